// Instructions per second of the bytecode interpreter on four loops: plain
// arithmetic on a local, instance variable reads and writes, builtin calls,
// and script calls; the first also with the debugger link listening and with
// a debugger logged in over loopback (the per-instruction step check and the
// link's service during long runs).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <cstring>
#include <memory>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/variables.h"
#include "runner/code/vm_load.h"
#include "runner/debug/debugger.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/app/game_data.h"
#include "runner/code/scripts.h"
#include "tests/code/vm_assembler.h"

namespace {
// Times small hand-assembled bytecode loops. Each benchmark hands a body emitter to RunLoop, which
// assembles it into a counted loop, runs the unit once per benchmark iteration and derives the
// rate from an instruction count taken beforehand. They share one World, built on first use, whose
// instance serves as self and other. The debugger and script benchmarks change process-wide state
// around that run, so the link or the script table has to be up before RunLoop starts and is taken
// down after it.
constexpr int16_t kLoops = 10000;
constexpr int32_t kCounter = kVariableSlotBase;

// Copies the Value struct as it is, which is enough for the loop counter it is given here. With no
// argument the result keeps what the caller put there.
void Identity(Value* result, CInstance*, CInstance*, int32_t n, Value* args)
{
    if (n > 0) *result = args[0];
}

// The body is repeated 10,000 times inside one execution, so it must leave the stack as deep as it
// found it; hence the Popz or PopV that ends each emitter.
void RunLoop(benchmark::State& state, void (*body)(VmAsm&), CInstance* self)
{
    VmAsm a;
    a.CountedLoop(kCounter, kLoops, body);
    CCode* unit = a.Unit("bench", 4);
    VM_SetLocalCount(4);
    // Every instruction of the loop runs once per pass; the set-up ones once.
    int64_t perRun = 0;
    // Walks the code by instruction size, since instructions differ in length. One that starts
    // below byte 12 adds 1 and a later one adds 10,000, so ten instructions after the set-up add
    // 100,000. The count is right only while CountedLoop's set-up fills exactly the first 12
    // bytes.
    for (int32_t o = 0; o < int32_t(a.bytes.size());) {
        uint32_t w;
        std::memcpy(&w, &a.bytes[size_t(o)], 4);
        perRun += o < 12 ? 1 : kLoops;
        o += VM_InstructionSize(w);
    }
    for (auto _ : state) {
        Value r;
        Value_SetUndefined(&r);
        VM_ExecuteBytecode(unit, self, self, &r, nullptr, 0, nullptr, 0, nullptr);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * perRun);
    // This counter kind multiplies by the iterations and divides by the time, so it is given the
    // count of a single run.
    state.counters["instructions/s"] =
        benchmark::Counter(double(perRun), benchmark::Counter::kIsIterationInvariantRate);
    CCode_Destroy(unit);
}

// Computes 3.5 * 2.0 = 7.0, converts the integer 7 to a double, adds them to 14.0 and drops the
// result.
void Arithmetic(VmAsm& a)
{
    a.PushD(3.5);
    a.PushD(2.0);
    a.Binary(kOpMul, kVMDouble, kVMDouble);
    a.PushI(7);
    a.Conv(kVMInt32, kVMDouble);
    a.Binary(kOpAdd, kVMDouble, kVMDouble);
    a.Popz(kVMDouble);
}

// Adds 1 to an instance variable that World set to 0. Nothing resets it between runs, so it rises
// by 10,000 with each execution.
void Variables(VmAsm& a)
{
    a.PushV(kTargetSelf, kVariableSlotBase + 1);
    a.PushI(1);
    a.Binary(kOpAdd, kVMInt32, kVMVariable);
    a.PopV(kTargetSelf, kVariableSlotBase + 1);
}

// Id 0 is the first entry of the builtin table, which is Identity as long as World registers it
// before any other builtin.
void Builtins(VmAsm& a)
{
    a.PushLocal(kCounter);
    a.Call(0, 1);
    a.Popz(kVMVariable);
}

// The first script id, so a script must be loaded before this loop runs; BM_ScriptCalls does that.
void Scripts(VmAsm& a)
{
    a.PushLocal(kCounter);
    a.Call(kFunctionIdScriptBase, 1);
    a.Popz(kVMVariable);
}

// The slot count and name tables are set before the instance is created and its variable written,
// because both depend on them.
struct World {
    World()
    {
        g_InstanceSlotCount = 4;
        Variable_InitNameTables(4, 4);
        g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
        self = std::make_unique<CInstance>(0.0f, 0.0f, 100001, 0, false);
        Value zero;
        zero.real = 0;
        zero.flags = 0;
        zero.kind = KIND_NUMBER;
        Variable_Set(self.get(), kVariableSlotBase + 1, INT32_MIN, &zero);
        Builtin_Register("identity", Identity, 1, 0);
    }
    std::unique_ptr<CInstance> self;
};

// A function-local static: the set-up runs once, at the first benchmark that asks for it, and not
// during static initialisation.
World& TheWorld()
{
    static World w;
    return w;
}

void BM_Arithmetic(benchmark::State& s) { RunLoop(s, Arithmetic, TheWorld().self.get()); }
void BM_Variables(benchmark::State& s) { RunLoop(s, Variables, TheWorld().self.get()); }
void BM_BuiltinCalls(benchmark::State& s) { RunLoop(s, Builtins, TheWorld().self.get()); }

// A debugger on loopback, logged in with the run's secret; false when the
// link could not be opened or the login failed.
bool LogInDebugger(int* fd)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/bench_debug_XXXXXX";
    if (!mkdtemp(folder)) return false;
    setenv("XDG_RUNTIME_DIR", folder, 1);
    Game_Header.debugOff = false;
    // Port 0 lets the system pick a free port; Debug_ServerPort then tells which one to connect
    // to.
    g_DebugLinkSettings.port = 0;
    Debug_InitRemoteInterface();
    if (!g_DebugLink.server) return false;
    *fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(Debug_ServerPort()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(*fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return false;
    std::string secret;
    std::ifstream(g_DebugLink.loginFile) >> secret;
    // The secret is 16 hex digits, sent as two 32-bit words: "0123456789abcdef" becomes 0x01234567
    // and 0x89abcdef.
    if (secret.size() != 16) return false;
    const uint32_t login[3] = {uint32_t(std::stoul(secret.substr(0, 8), nullptr, 16)),
                               uint32_t(std::stoul(secret.substr(8), nullptr, 16)), 16};
    // The link is served by Debug_Tick on this same thread, so a blocking wait for the login would
    // never end. The loop ticks and sleeps 1 ms up to 200 times, about 0.2 s, and sends the login
    // once, after the sixth tick.
    for (int i = 0; i < 200 && !Debug_IsConnected(); ++i) {
        Debug_Tick();
        if (i == 5) send(*fd, login, sizeof login, MSG_NOSIGNAL);
        usleep(1000);
    }
    std::filesystem::remove_all(folder);
    return Debug_IsConnected();
}

void BM_ArithmeticDebuggerConnected(benchmark::State& s)
{
    int fd = -1;
    if (!LogInDebugger(&fd)) {
        s.SkipWithError("no debugger link");
    } else {
        // The service counter is cumulative, so the difference gives the services made during this
        // run.
        const uint64_t before = g_DebugLink.services;
        RunLoop(s, Arithmetic, TheWorld().self.get());
        s.counters["services"] = double(g_DebugLink.services - before);
    }
    Debug_ShutdownRemoteInterface();
    if (fd >= 0) close(fd);
    // Puts the switch and the settings back so that later benchmarks run without a link.
    Game_Header.debugOff = true;
    g_DebugLinkSettings = DebugLinkSettings{};
}

// The link open and listening, no debugger logged in: the interpreter's
// step check stays off and only the frame's service would run.
void BM_ArithmeticLinkListening(benchmark::State& s)
{
    char folder[] = "/tmp/bench_debug_XXXXXX";
    if (!mkdtemp(folder)) {
        s.SkipWithError("no folder for the login file");
        return;
    }
    setenv("XDG_RUNTIME_DIR", folder, 1);
    Game_Header.debugOff = false;
    g_DebugLinkSettings.port = 0;
    Debug_InitRemoteInterface();
    if (!g_DebugLink.server) {
        s.SkipWithError("no debugger link");
    } else {
        const uint64_t before = g_DebugLink.services;
        RunLoop(s, Arithmetic, TheWorld().self.get());
        s.counters["services"] = double(g_DebugLink.services - before);
    }
    Debug_ShutdownRemoteInterface();
    std::filesystem::remove_all(folder);
    Game_Header.debugOff = true;
    g_DebugLinkSettings = DebugLinkSettings{};
}

// A data file in memory with one script "scr_arg" returning its argument.
void BM_ScriptCalls(benchmark::State& s)
{
    World& w = TheWorld();
    VmAsm body;
    body.PushV(-13, 0);
    body.Ret(kVMVariable);
    std::vector<uint8_t> file(8, 0);
    // Appends four bytes in the machine's byte order. The offset is taken before the resize, which
    // may move the storage.
    auto u32 = [&](uint32_t v) {
        const size_t at = file.size();
        file.resize(at + 4);
        std::memcpy(&file[at], &v, 4);
    };
    // The name is stored as its length, 7, then the letters and a zero. After the 8 leading zero
    // bytes the length sits at 8, the letters at 12 and the code at 20.
    u32(7);
    const uint32_t name = uint32_t(file.size());
    file.insert(file.end(), {'s', 'c', 'r', '_', 'a', 'r', 'g', 0});
    const uint32_t code = uint32_t(file.size());
    file.insert(file.end(), body.bytes.begin(), body.bytes.end());
    const uint32_t entry = uint32_t(file.size());
    u32(name);
    u32(uint32_t(body.bytes.size()));
    u32(0);
    // The code's place is stored relative to this field, which lies 12 bytes into the entry. With
    // the code at 20 and a 12-byte body, the entry is at 32, the field at 44 and the value is -24.
    u32(uint32_t(int32_t(code) - int32_t(entry + 12)));
    u32(0);
    const uint32_t record = uint32_t(file.size());
    u32(name);
    u32(0);
    const uint32_t scpt = uint32_t(file.size());
    u32(1);
    u32(record);
    const uint32_t codeChunk = uint32_t(file.size());
    u32(1);
    u32(entry);
    // These globals point into the local vector, so it must not grow from here on, and they are
    // cleared before it goes out of scope.
    Game_Data = file.data();
    Game_DataSize = file.size();
    Game_HasBytecode = true;
    Game_Header.formatVersion = 16;
    std::string error;
    if (!Bytecode_LoadCode(file.data(), file.size(), codeChunk, 8, &error)) {
        s.SkipWithError(error.c_str());
        return;
    }
    Script_LoadChunk(file.data() + scpt, 8, file.data());
    Script_Prepare();
    RunLoop(s, Scripts, w.self.get());
    Script_Free();
    Game_Data = nullptr;
    Game_DataSize = 0;
}
}  // namespace

BENCHMARK(BM_Arithmetic);
BENCHMARK(BM_ArithmeticLinkListening);
BENCHMARK(BM_ArithmeticDebuggerConnected);
BENCHMARK(BM_Variables);
BENCHMARK(BM_BuiltinCalls);
BENCHMARK(BM_ScriptCalls);
