/*
 * Serves a remote debugger over a TCP link. Debug_InitRemoteInterface opens the server, writes the
 * login words to a file and installs the hooks the interpreter, console and error code call;
 * afterwards Debug_Tick, Debug_PausedLoop or the keep-alive thread services the sockets, and
 * ProcessDebugPacket acts on a request. Breakpoints are patched into the bytecode itself while
 * g_Breakpoints keeps the original words, so requests that read code or edit the table need them
 * disarmed. g_DebugLink, Run_Paused and VM_Debugger hold the state these paths share.
 */
#include "runner/debug/debugger.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/code/vm.h"
#include "runner/code/value_serialise.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/debug/overlay_timing.h"
#include "runner/debug/profiler.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/debugger_link.h"
#include "runner/io/network.h"
#include "runner/io/socket.h"
#include "runner/object/commands.h"
#include "runner/core/game_file.h"
#include "runner/graphics/window.h"
#include "runner/run/room.h"
#include "runner/core/runstate.h"

DebugLinkSettings g_DebugLinkSettings;
DebugLinkState g_DebugLink;
void (*Debug_PausedLoopHook)(int32_t) = nullptr;

namespace {

constexpr uint32_t kDebugSignature = 0xbe11c0de;
constexpr int32_t kDebugPacketHeader = 16;
// Written over the first four bytes of an instruction to make it a breakpoint.
constexpr uint32_t kBreakWord = 0xffff0000u;
constexpr uint8_t* kFreeEntry = nullptr;
// Adding, lookup and removal leave the last slot of the table out; arming, disarming, clearing and
// counting walk the whole table.
constexpr int32_t kLookupSlots = kDebugBreakpointSlots - 1;
// In microseconds, so half a second.
constexpr int64_t kPingInterval = 500000;
constexpr uint32_t kObjectsAsValuesFlag = 0x8000;
// A handle's high word with this bit names a code index + 1; without it, a
// place in the code table + 1 (units made without a code index).
constexpr uint32_t kByCodeIndex = 0x80000000u;

// One breakpoint. The address points into live bytecode and doubles as the in-use mark, and
// vm.savedWord is the instruction word that stood there. vm.condition points at conditionUnit in
// this same entry, so copying an entry that has a condition to another slot would leave the
// pointer aimed at the old one.
struct BreakpointEntry {
    VMBreakpoint vm{0, nullptr};
    uint8_t* address = kFreeEntry;
    std::vector<uint8_t> condition;
    // What the interpreter is handed for the condition: it finds the bytes.
    CCode conditionUnit{};
};
BreakpointEntry g_Breakpoints[kDebugBreakpointSlots];
// Whether the break words are in the bytecode right now. It lets arming and disarming be called
// repeatedly without harm to the code.
bool g_Armed = false;

uint32_t ReadWord(const uint8_t* at)
{
    uint32_t v;
    // Copied rather than read through a cast, because a word in a packet may not be aligned.
    std::memcpy(&v, at, 4);
    return v;
}

void WriteWord(IBuffer* b, uint32_t v) { Debug_WriteUInt(b, v); }

// Reads little-endian fields from a packet, never past its end; a field
// that does not fit reads as 0 and marks the request as run out.
class PacketReader {
public:
    PacketReader(const uint8_t* data, int32_t size) : data_(data), size_(size < 0 ? 0 : size) {}
    bool U32(uint32_t* out)
    {
        if (!Has(4)) return Fail(out);
        *out = ReadWord(data_ + at_);
        at_ += 4;
        return true;
    }
    bool U64(uint64_t* out)
    {
        uint32_t lo = 0, hi = 0;
        // Room for both halves is checked first, so a handle is read whole or not at all; the low
        // word comes first in the packet.
        if (!Has(8)) {
            *out = 0;
            at_ = size_;
            return false;
        }
        U32(&lo);
        U32(&hi);
        *out = uint64_t(hi) << 32 | lo;
        return true;
    }
    const uint8_t* Bytes(uint32_t n)
    {
        // Null means the packet ran out. A length of 0 fits even at the very end and returns a
        // pointer that must not be read.
        if (!Has(int64_t(n))) {
            at_ = size_;
            return nullptr;
        }
        const uint8_t* p = data_ + at_;
        at_ += int32_t(n);
        return p;
    }
    // A count that no more than the bytes left could hold, at least perItem
    // bytes each; a negative count reads 0.
    int32_t Count(int32_t perItem)
    {
        uint32_t raw = 0;
        if (!U32(&raw)) return 0;
        const int32_t n = int32_t(raw);
        if (n <= 0) return 0;
        // With 30 bytes left and 12 per item, a claimed count of 1000 becomes 2, so a caller's
        // loop is bounded by the packet and not by what the sender wrote.
        const int32_t most = Left() / (perItem > 0 ? perItem : 1);
        return n < most ? n : most;
    }
    int32_t Left() const { return size_ - at_; }
    void Seek(int32_t at) { at_ = at < size_ ? at : size_; }

private:
    // Summed in 64 bits, so a length near the top of the 32-bit range cannot wrap round and appear
    // to fit.
    bool Has(int64_t n) const { return n >= 0 && int64_t(at_) + n <= int64_t(size_); }
    bool Fail(uint32_t* out)
    {
        *out = 0;
        at_ = size_;
        return false;
    }
    const uint8_t* data_;
    int32_t size_;
    int32_t at_ = 0;
};

// ---- the interpreter's side ----

bool ServiceIsConnected() { return g_DebugLink.connected; }
void ServicePausedLoop() { Debug_PausedLoop(); }
VMBreakpoint* ServiceFind(const uint8_t* address)
{
    // The pointer returned is into the table itself, so it describes this breakpoint only until
    // the slot is cleared or reused.
    for (int32_t i = 0; i < kLookupSlots; ++i)
        if (g_Breakpoints[i].address && g_Breakpoints[i].address == address) return &g_Breakpoints[i].vm;
    return nullptr;
}
int64_t ServiceNow() { return Clock_Microseconds(); }
bool ServiceEvaluate(CCode* condition, Value* result)
{
    // The condition is recognised by the address of its conditionUnit; the bytes to evaluate come
    // from the entry around it.
    for (const BreakpointEntry& e : g_Breakpoints)
        if (condition == &e.conditionUnit && !e.condition.empty()) {
            // The bytes are copied: the evaluation may serve the link, which
            // can change the table.
            const std::vector<uint8_t> bytes = e.condition;
            Value_Free(result);
            return Debug_EvaluateCondition(bytes.data(), uint32_t(bytes.size()), result);
        }
    return false;
}

VMDebuggerServices g_Services{};

void InstallServices()
{
    // Starts from a blank structure so that no step of an earlier session survives. In stepRequest
    // -1 stands for no step, since Debug_PausedLoop takes 0 and above as one.
    g_Services = VMDebuggerServices{};
    g_Services.isConnected = ServiceIsConnected;
    g_Services.pausedLoop = ServicePausedLoop;
    g_Services.tick = Debug_Tick;
    g_Services.findBreakpoint = ServiceFind;
    g_Services.armBreakpoints = Debug_ArmBreakpoints;
    g_Services.disarmBreakpoints = Debug_DisarmBreakpoints;
    g_Services.setProfilerPaused = Profiler_SetPaused;
    g_Services.polling = true;
    g_Services.nowMicros = ServiceNow;
    g_Services.evaluate = ServiceEvaluate;
    g_Services.stepRequest = -1;
    g_Services.stepLine = -1;
    g_Services.stepUnit = nullptr;
    g_Services.stepDepth = 0;
    g_Services.majorVersion = int32_t(Game_Header.majorVersion);
    VM_Debugger = &g_Services;
}

void ResetStepPlace()
{
    // VM_Debugger is null while no link is installed. A pending stepRequest is left alone; only
    // the place a step is measured from is forgotten.
    if (!VM_Debugger) return;
    VM_Debugger->stepUnit = nullptr;
    VM_Debugger->stepLine = -1;
}

// ---- the login secret ----

bool MakeSecret(uint32_t* word1, uint32_t* word2)
{
    uint32_t words[2];
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 8 are in. Another error fails the whole call, and then no server is opened.
    while (got < sizeof words) {
        const ssize_t n = getrandom(reinterpret_cast<uint8_t*>(words) + got, sizeof words - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += size_t(n);
    }
    *word1 = words[0];
    *word2 = words[1];
    return true;
}

std::string SecretFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path is taken from the environment; otherwise the file goes into the save
    // folder.
    if (runtime && runtime[0] == '/') return runtime;
    return Win32_GetSavePrefix();
}

// The two login words as 16 hexadecimal digits, first word first, in a file
// made for this run alone.
bool WriteSecretFile(uint32_t word1, uint32_t word2, std::string* path)
{
    std::string folder = SecretFolder();
    if (folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    *path = folder + "runner-debug-" + std::to_string(long(getpid())) + ".login";
    // O_EXCL makes the call fail if the name already exists, a symbolic link included, so the
    // words go only into a file created here, readable by its owner alone.
    const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    char text[32];
    // Both words are padded to eight digits, so 0x1a and 2 give 0000001a00000002 and a reader can
    // split the text in the middle. With the newline that is 17 characters.
    const int n = std::snprintf(text, sizeof text, "%08x%08x\n", word1, word2);
    // The mode given to open is cut by the process umask; fchmod sets it exactly. A short write
    // counts as failure, and the partial file is removed below.
    const bool ok = fchmod(fd, 0600) == 0 && write(fd, text, size_t(n)) == n;
    close(fd);
    if (!ok) unlink(path->c_str());
    return ok;
}

int32_t CreatePingSocket()
{
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) return -1;
    auto* socket = new qxSocket(kSocketUdp);
    if (socket->CreateDescriptor() != 0) {
        delete socket;
        // The slot goes back to its empty state, and the caller gets -1, which Debug_SendPing
        // treats as having no socket.
        g_SocketSlots[slot] = SocketSlot{false, false, nullptr, nullptr};
        return -1;
    }
    g_SocketSlots[slot] = SocketSlot{true, false, socket, nullptr};
    socket->id = slot;
    return slot;
}

// Sockets dropped during the pass are freed when it ends.
void ServiceServer()
{
    if (!g_DebugLink.server) return;
    NetworkPassScope pass;
    g_DebugLink.server->Process();
}

// The server and the client sockets it holds.
void DestroyServer()
{
    qxServer* server = g_DebugLink.server;
    // Cleared before the teardown, so whatever checks g_DebugLink.server meanwhile finds the link
    // already gone.
    g_DebugLink.server = nullptr;
    if (!server) return;
    NetworkPassScope pass;
    // Only the accepted clients are retired one by one; the listener is passed over. The list is
    // then emptied, so the server is handed on without pointers to retired sockets.
    for (qxSocket* s : server->sockets)
        if (s && s != server->listener) Network_Retire(s);
    server->sockets.clear();
    Network_Retire(server);
}

void CloseServer()
{
    DestroyServer();
    // DestroyServer alone leaves the login file in place, which is the state after a quit command
    // until shutdown calls this.
    if (!g_DebugLink.loginFile.empty()) {
        unlink(g_DebugLink.loginFile.c_str());
        g_DebugLink.loginFile.clear();
    }
}

}  // namespace

// ---- opening and closing ----

void Debug_InitRemoteInterface()
{
    const DebugLinkSettings& s = g_DebugLinkSettings;
    // A negative port switches the link off, and a call while a server is open changes nothing.
    if (s.port < 0 || Game_Header.debugOff || g_DebugLink.server) return;
    uint32_t address = 0;
    int error = 0;
    if (!Net_ResolveIPv4(s.address.c_str(), &address, &error)) {
        g_DebugConsole->Output("Debugger address %s does not resolve\n", s.address.c_str());
        return;
    }
    uint32_t word1 = 0, word2 = 0;
    std::string path;
    // The login file is made before the port is opened, so a failure here leaves nothing
    // listening. If the server then cannot be created, the file is removed again.
    if (!MakeSecret(&word1, &word2) || !WriteSecretFile(word1, word2, &path)) {
        g_DebugConsole->Output("Debugger login file could not be made; no debugger link\n");
        return;
    }
    auto* server = new qxServer(false);
    if (server->Create(kSocketTcp, s.port, 1, true, address) != 0) {
        delete server;
        unlink(path.c_str());
        return;
    }
    // Set before the server is put in g_DebugLink: ServiceServer works only from there, so no
    // client is processed without a secret in place.
    server->SetLoginSecret(word1, word2);
    // Replaces the whole state, so fields set for this session have to be assigned after it.
    g_DebugLink = DebugLinkState{};
    g_DebugLink.server = server;
    g_DebugLink.loginFile = path;
    g_DebugLink.waitForDebugger = s.waitForDebugger;
    g_DebugLink.lastServiceTime = Clock_Microseconds();
    if (s.pingPort >= 0) {
        g_DebugLink.pingSocket = CreatePingSocket();
        g_DebugLink.pingOn = true;
        g_DebugLink.pingAddress = "127.0.0.1";
        g_DebugLink.pingPort = s.pingPort;
    }
    Debug_InitBreakpoints();
    InstallServices();
    Debug_ResetUpdateState();
    Console_DebuggerSink = Debug_CaptureOutput;
    Error_DebuggerHook = Debug_TakeError;
    g_DebugConsole->Output("Debugger listening on %s:%d, login in %s\n", s.address.c_str(), Debug_ServerPort(),
                           path.c_str());
}

void Debug_ShutdownRemoteInterface()
{
    // After a quit command the server is already gone but the login file is not, so both are
    // tested before leaving early.
    if (!g_DebugLink.server && g_DebugLink.loginFile.empty()) return;
    // The original words go back while the table still knows them. The ping slot, server and login
    // file are released next, because resetting g_DebugLink loses the values needed to find them.
    Debug_DisarmBreakpoints();
    Debug_ClearBreakpoints();
    Debug_DestroyPingSocket();
    CloseServer();
    Console_DebuggerSink = nullptr;
    Error_DebuggerHook = nullptr;
    g_DebugLink = DebugLinkState{};
    VM_Debugger = nullptr;
}

int32_t Debug_ServerPort()
{
    if (!g_DebugLink.server || !g_DebugLink.server->listener) return -1;
    int port = -1;
    // Asks the system for the port really bound, which differs from the setting when that was 0
    // and the system picked one.
    if (!Net_LocalName(g_DebugLink.server->listener->descriptor, nullptr, &port)) return -1;
    return port;
}

// ---- link state ----

bool Debug_IsConnected() { return g_DebugLink.connected; }

void Debug_SetConnected(bool connected)
{
    g_DebugLink.connected = connected;
    if (connected) {
        g_MainConsole->Output("Debugger connected\n");
        return;
    }
    g_MainConsole->Output("Debugger disconnected\n");
    // Reached on disconnect only: frame pacing goes back on and the profiler off, whatever the
    // debugger had them at.
    FramePacing_Enabled = 1;
    Profiler_SetEnabled(false);
}

void Debug_SetPaused(bool paused)
{
    Profiler_SetPaused(paused);
    Run_Paused = paused ? 1 : 0;
    ResetStepPlace();
    if (!paused) Window_BringToFront();
}

void Debug_Quit()
{
    // Only a request. Debug_Tick destroys the server later, once the link has also dropped.
    g_DebugLink.quitRequested = true;

    g_MainConsole->Output("Got Debugger quit command\n");
}

void Debug_ResetBreakpoints() { Debug_ClearBreakpoints(); }

void Debug_StartStep(int32_t kind)
{
    if (!VM_Debugger) return;
    const CCode* unit = nullptr;
    int32_t line = -1, depth = 0;
    // Without a current script position the step starts from no unit, line -1 and depth 0.
    if (!VM_DebugPosition(&unit, &line, &depth)) {
        unit = nullptr;
        line = -1;
        depth = 0;
    }
    VM_Debugger->stepUnit = unit;
    VM_Debugger->stepLine = line;
    VM_Debugger->stepDepth = depth;
    // Clearing the pause and setting the request both end Debug_PausedLoop. It tests the request
    // first, so it reports a step and not a plain resume.
    Run_Paused = 0;
    VM_Debugger->stepRequest = kind;
}

void Debug_SocketSend(qxSocket* client, const void* data, int32_t length)
{
    if (!client || length <= 0) return;
    // The connection does not wait: a reply larger than the send queue goes
    // out as the debugger reads it, within a bounded wait for each part.
    constexpr int32_t kWouldBlock = 10035;
    constexpr int kWaitMs = 2000;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t sent = 0;
    while (sent < length) {
        // Send may take only part: if 65536 of 100000 bytes go out, the next round offers the
        // remaining 34464 from where it stopped.
        const int64_t n = client->Send(bytes + sent, length - sent);
        if (n > 0) {
            sent += int32_t(n);
            continue;
        }
        if (n < 0 && Net_LastError() != kWouldBlock) break;
        // Reached when nothing was taken or the send would block. The time limit applies to each
        // wait, so a slow reader that keeps making progress is not cut off, while a timeout or an
        // error ends the loop.
        if (Net_WaitWritable(client->descriptor, kWaitMs) != 1) break;
    }
    if (sent == length) return;
    // Half a reply would leave the debugger reading garbage: the link is
    // shut so that the service sees it gone.
    g_MainConsole->Output("Debugger reply cut short (%d of %d bytes); the debugger is dropped\n", sent, length);
    Net_Shutdown(client->descriptor);
}

// ---- the ping ----

void Debug_SendPing()
{
    if (!g_DebugLink.pingOn) return;
    const int64_t now = Clock_Microseconds();
    if (now - g_DebugLink.lastPingTime <= kPingInterval) return;
    // Stored before anything is sent, so an attempt that fails also waits out the interval instead
    // of repeating on the next tick.
    g_DebugLink.lastPingTime = now;
    g_MainConsole->Output("PingIP %s Port:%d\n", g_DebugLink.pingAddress.c_str(), g_DebugLink.pingPort);
    qxSocket* socket = g_DebugLink.pingSocket >= 0 ? Network_SocketOf(g_DebugLink.pingSocket) : nullptr;
    if (!socket) return;
    static const char kPing[] = "ZKC:Ping";
    const int32_t sent =
        socket->SendPacketUdp(g_DebugLink.pingAddress.c_str(), g_DebugLink.pingPort, kPing, 8, true);
    g_DebugConsole->Output("---sent= %d\n", sent);
}

void Debug_DestroyPingSocket()
{
    if (g_DebugLink.pingSocket >= 0) {
        g_MainConsole->Output("DebuggerDestroyIPSocket %d\n", g_DebugLink.pingSocket);
        Network_DestroySlot(g_DebugLink.pingSocket);
        // Marks the slot as released, so a second call does not destroy a slot that may since
        // belong to another socket.
        g_DebugLink.pingSocket = -1;
    }
    g_DebugLink.pingOn = false;
}

// ---- breakpoints ----

uint64_t Debug_CodeHandle(int32_t codePosition, int32_t offset)
{
    return Debug_UnitHandle(Code_GetByIndex(codePosition), offset);
}

uint64_t Debug_UnitHandle(const CCode* unit, int32_t offset)
{
    // 0 means no handle. Both forms below store their number plus one, so a real handle differs
    // from 0 even for the first unit at offset 0.
    if (!unit || !unit->vm || offset < 0) return 0;
    // Index 4 at offset 24 becomes 0x8000000500000018. The upper bound keeps index + 1 out of the
    // flag bit.
    if (unit->index >= 0 && unit->index < int32_t(kByCodeIndex - 1))
        return (uint64_t(kByCodeIndex | uint32_t(unit->index + 1)) << 32) | uint32_t(offset);
    // For a unit without a usable code index its table place is searched; place 4 at offset 24
    // gives 0x0000000500000018, with the flag bit clear.
    for (int32_t i = 0, n = Code_TableCount(); i < n && i < int32_t(kByCodeIndex - 1); ++i)
        if (Code_GetByIndex(i) == unit) return (uint64_t(uint32_t(i) + 1) << 32) | uint32_t(offset);
    return 0;
}

namespace {

// The bytecode a handle's high word names: a live unit of that code index
// (every unit of one index runs the same bytes), or a place in the table.
const VMBuffer* HandleBytecode(uint32_t high)
{
    const CCode* unit = nullptr;
    if (high & kByCodeIndex) {
        const int32_t index = int32_t(high & ~kByCodeIndex) - 1;
        // The first live unit of that index with bytecode ends the search.
        for (const CCode* u = CCode_First(); u && !unit; u = u->next)
            if (u->index == index && u->vm && u->vm->code) unit = u;
    } else if (high != 0) {
        unit = Code_GetByIndex(int32_t(high - 1));
    }
    return unit && unit->vm && unit->vm->code ? unit->vm : nullptr;
}

}  // namespace

uint8_t* Debug_ResolveCodeHandle(uint64_t handle)
{
    const uint32_t offset = uint32_t(handle);
    const VMBuffer* b = HandleBytecode(uint32_t(handle >> 32));
    if (!b) return nullptr;
    // A whole instruction word must fit at the offset. The sum is 64-bit, so a huge offset from a
    // packet cannot wrap.
    if (int64_t(offset) + 4 > int64_t(b->length)) return nullptr;
    // Walk the instructions with the real words back in place.
    for (int32_t o = 0; o + 4 <= b->length;) {
        if (uint32_t(o) == offset) return b->code + o;
        // Stepping over the offset means it lies inside an instruction: with instructions at 0, 4
        // and 12, offset 8 is refused. A break word written there would corrupt an operand.
        if (uint32_t(o) > offset) return nullptr;
        uint32_t word = ReadWord(b->code + o);
        if (const BreakpointEntry* e = nullptr; word == kBreakWord) {
            for (const BreakpointEntry& x : g_Breakpoints)
                if (x.address == b->code + o) e = &x;
            // The size has to come from the original word; taken from the break word it could send
            // the walk off the instruction boundaries.
            if (e) word = e->vm.savedWord;
        }
        o += VM_InstructionSize(word);
    }
    return nullptr;
}

void Debug_InitBreakpoints()
{
    // Wipes the entries without restoring any bytecode, so it fits only when no break word is in
    // the code. Debug_ClearBreakpoints is the one that disarms first.
    for (BreakpointEntry& e : g_Breakpoints) e = BreakpointEntry{};
    g_Armed = false;
}

void Debug_AddBreakpoint(uint8_t* address, uint32_t conditionLength, const uint8_t* condition)
{
    // Call this while disarmed: the break word is not written here, and Debug_ArmBreakpoints does
    // nothing if g_Armed is already set. A null or duplicate address is ignored, and so is a new
    // one when the slots are full.
    if (!address || Debug_HasBreakpoint(address)) return;
    for (int32_t i = 0; i < kLookupSlots; ++i) {
        BreakpointEntry& e = g_Breakpoints[i];
        if (e.address) continue;
        e.address = address;
        e.vm.savedWord = ReadWord(address);
        e.vm.condition = nullptr;
        // A null condition gives an empty range, which leaves the breakpoint unconditional.
        e.condition.assign(condition, condition ? condition + conditionLength : condition);
        e.vm.condition = e.condition.empty() ? nullptr : &e.conditionUnit;
        return;
    }
}

bool Debug_HasBreakpoint(const uint8_t* address) { return address && ServiceFind(address); }

void Debug_RemoveBreakpoint(const uint8_t* address)
{
    // Drops the saved word without putting it back, so the code must be disarmed first or the
    // break word would stay in it for good.
    for (int32_t i = 0; i < kLookupSlots; ++i)
        if (address && g_Breakpoints[i].address == address) g_Breakpoints[i] = BreakpointEntry{};
}

void Debug_ClearBreakpoints()
{
    // The code must not keep break words whose entries are gone.
    Debug_DisarmBreakpoints();
    for (BreakpointEntry& e : g_Breakpoints) e = BreakpointEntry{};
}

void Debug_ArmBreakpoints()
{
    if (g_Armed) return;
    for (BreakpointEntry& e : g_Breakpoints)
        if (e.address) std::memcpy(e.address, &kBreakWord, 4);
    g_Armed = true;
}

void Debug_DisarmBreakpoints()
{
    // Without this test a second call would write saved words into the code again, though nothing
    // is patched.
    if (!g_Armed) return;
    for (int32_t i = kDebugBreakpointSlots - 1; i >= 0; --i) {
        BreakpointEntry& e = g_Breakpoints[i];
        if (e.address) std::memcpy(e.address, &e.vm.savedWord, 4);
    }
    g_Armed = false;
}

void Debug_CopyCode(const uint8_t* code, int32_t length, uint8_t* out)
{
    std::memcpy(out, code, size_t(length));
    if (!g_Armed) return;
    // The copy gets the original words while the live code stays armed. A breakpoint 12 bytes into
    // the range is mended at out + 12; one whose word is not wholly inside the range is skipped.
    for (const BreakpointEntry& e : g_Breakpoints)
        if (e.address && e.address >= code && e.address + 4 <= code + length)
            std::memcpy(out + (e.address - code), &e.vm.savedWord, 4);
}

int32_t Debug_BreakpointCount()
{
    int32_t n = 0;
    for (const BreakpointEntry& e : g_Breakpoints) n += e.address ? 1 : 0;
    return n;
}

void Debug_CmdSetBreakpoints(const uint8_t* packet, int32_t size)
{
    PacketReader r(packet, size);
    r.Seek(kDebugPacketHeader);
    const bool withConditions = Run_LayeredRooms;
    // An entry is an 8-byte handle and a 4-byte enabled word. With conditions a length word makes
    // it at least 16, and that many condition bytes follow.
    const int32_t n = r.Count(withConditions ? 16 : 12);
    g_DebugLink.breakpointsReceived = true;
    const bool wasArmed = g_Armed;
    // Entries are added and removed on unpatched code, so the words saved are the real ones.
    // Arming is restored at the end only if it was on at the start.
    Debug_DisarmBreakpoints();
    for (int32_t i = 0; i < n; ++i) {
        uint64_t handle = 0;
        uint32_t enabled = 0, length = 0;
        if (!r.U64(&handle) || !r.U32(&enabled)) break;
        const uint8_t* condition = nullptr;
        if (withConditions) {
            if (!r.U32(&length)) break;
            condition = r.Bytes(length);
            // A packet that runs out ends the list, and the entries already handled stay in
            // effect.
            if (length && !condition) break;
        }
        uint8_t* address = Debug_ResolveCodeHandle(handle);
        // A handle that names no instruction skips this entry alone; its fields are already
        // consumed, so the next one is read from the right place.
        if (!address) continue;
        if (enabled)
            Debug_AddBreakpoint(address, condition ? length : 0, condition);
        else
            Debug_RemoveBreakpoint(address);
    }
    if (wasArmed) Debug_ArmBreakpoints();
}

bool Debug_PausedLoop()
{
    // Holds the caller here, serving the link, until something ends the pause. True means a step
    // was requested; false means a resume, a quit or a closed server.
    Run_Paused = 1;
    for (int32_t pass = 0;; ++pass) {
        g_DebugLink.lastServiceTime = Clock_Microseconds();
        Run_PumpMessages();
        if (Debug_PausedLoopHook) Debug_PausedLoopHook(pass);
        Debug_PickInstance();
        ServiceServer();
        if (VM_Debugger && VM_Debugger->stepRequest >= 0) return true;
        if (!Run_Paused || Run_QuitReceived || !g_DebugLink.server) return false;
        // Gives up the processor between passes; a packet waits about a millisecond longer at most
        // for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// ---- the modal keep-alive ----

namespace {
CThread* g_KeepAlive = nullptr;
// Set only on the keep-alive thread, which is how Debug_OnKeepAliveThread tells it from the
// others.
thread_local bool t_KeepAlive = false;

uint32_t KeepAliveBody(CThread* self)
{
    t_KeepAlive = true;
    for (;;) {
        // Requests must see real instruction words, so each pass disarms, serves and arms again.
        // The stop request is tested after a full pass, so the thread ends with the breakpoints
        // armed. No lock guards the table or g_DebugLink here, so the interpreter and the other
        // service paths have to stand still while this runs.
        Debug_DisarmBreakpoints();
        ServiceServer();
        Debug_ArmBreakpoints();
        if (CThread_StopRequested(self)) return 0;
        Thread_Sleep(16);
    }
}
}  // namespace

void Debug_StartModalKeepAlive()
{
    if (!g_DebugLink.connected) return;
    Profiler_SetPaused(true);
    // A second start pauses the profiler again but keeps the one thread.
    if (g_KeepAlive) return;
    g_KeepAlive = new CThread;
    CThread_Construct(g_KeepAlive);
    if (!CThread_Start(g_KeepAlive, KeepAliveBody, nullptr, 0)) {
        delete g_KeepAlive;
        g_KeepAlive = nullptr;
    }
}

void Debug_StopModalKeepAlive()
{
    if (!g_KeepAlive) return;
    Profiler_SetPaused(false);
    // Waits for the body to return, which can take one 16 ms sleep and a service pass. The object
    // is freed only afterwards, because the body still polls it.
    CThread_Stop(g_KeepAlive);
    delete g_KeepAlive;
    g_KeepAlive = nullptr;
}

bool Debug_KeepAliveRunning() { return g_KeepAlive != nullptr; }

bool Debug_OnKeepAliveThread() { return t_KeepAlive; }

// ---- packets ----

namespace {

// The request's fields from its position on, bounded by its size.
PacketReader RequestReader(IBuffer* request)
{
    PacketReader r(request->data, request->size);
    // The reader keeps its own position; a handler using it must move the request on itself, as
    // CmdDsPages does.
    r.Seek(request->position);
    return r;
}

void CmdDsPages(IBuffer* reply, IBuffer* request)
{
    PacketReader r = RequestReader(request);
    const int32_t n = r.Count(12);
    WriteWord(reply, uint32_t(n));
    for (int32_t i = 0; i < n; ++i) {
        uint32_t kind = 0, index = 0, start = 0;
        r.U32(&kind);
        r.U32(&index);
        r.U32(&start);
        WriteWord(reply, kind);
        WriteWord(reply, index);
        // A negative start is reported as 0, while Debug_WriteDsPage is given the value as it
        // came.
        WriteWord(reply, int32_t(start) < 0 ? 0 : start);
        Debug_WriteDsPage(reply, int32_t(kind), int32_t(index), int32_t(start));
    }
    // Size less what is left is where the reader stopped: 60 bytes with 20 left puts the request
    // at 40. In a batch the next command number is read from there.
    request->Seek(kSeekStart, request->size - r.Left());
}

}  // namespace

void Debug_ReadCommand(int32_t command, IBuffer* reply, IBuffer* request)
{
    switch (command) {
    case 1:
        Debug_CmdUpdate(reply, request);
        break;
    case 7:
        Debug_CmdInstanceDetail(reply, request);
        break;
    case 8:
        Debug_CmdObjectProperties(reply, request);
        break;
    case 10:
        // This handler takes the request first and the reply second, the reverse of the others.
        Debug_CmdEvaluateWatches(request, reply);
        break;
    case 11:
        Debug_CmdDebugState(reply, request);
        break;
    case 12:
        Debug_CmdArrayRows(reply, request);
        break;
    case 18:
        Debug_CmdImages(reply, request);
        break;
    case 13:
        CmdDsPages(reply, request);
        break;
    case 16:
        Debug_CmdBufferPage(reply, request);
        break;
    case 17:
        Debug_CmdSetDsElement(reply, request);
        break;
    case 15:
        WriteWord(reply, uint32_t(g_DebugLink.selectedInstance));
        break;
    default:
        g_DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", command);
        break;
    }
}

void Debug_BeginReply(IBuffer* reply)
{
    reply->Seek(kSeekStart, 0);
    WriteWord(reply, kDebugSignature);
    // Holds the place of the length, which Debug_EndReply fills in once it is known.
    WriteWord(reply, 0);
}

int32_t Debug_EndReply(IBuffer* reply)
{
    // The length counts from the signature on: a command 15 reply is signature, length, command
    // and one value, 16 in all. The position is put back to the end after the patch.
    const int32_t length = reply->position;
    reply->Seek(kSeekStart, 4);
    WriteWord(reply, uint32_t(length));
    reply->Seek(kSeekStart, length);
    return length;
}

void Debug_HandleReadCommand(int32_t command, qxSocket* client, IBuffer* reply, const uint8_t* packet, int32_t size)
{
    if (!reply) return;
    Debug_BeginReply(reply);
    WriteWord(reply, uint32_t(command));
    IBuffer request(const_cast<uint8_t*>(packet), size, kBufferFixed, 1, false);
    request.Seek(kSeekStart, kDebugPacketHeader);
    // Command 19 is a batch: a count, then for each item a command number followed by that
    // command's own fields. The answers are joined in one reply, each behind its number.
    if (command == 19) {
        PacketReader r(packet, size);
        r.Seek(kDebugPacketHeader);
        const int32_t n = r.Count(4);
        // The count was read through a separate reader, so the request itself still has to be
        // moved past it.
        request.Seek(kSeekStart, kDebugPacketHeader + 4);
        WriteWord(reply, uint32_t(n));
        for (int32_t i = 0; i < n; ++i) {
            if (request.position + 4 > size) break;
            uint32_t sub = 0;
            std::memcpy(&sub, packet + request.position, 4);
            request.Seek(kSeekRelative, 4);
            WriteWord(reply, sub);
            Debug_ReadCommand(int32_t(sub), reply, &request);
        }
    } else {
        Debug_ReadCommand(command, reply, &request);
    }
    const int32_t length = Debug_EndReply(reply);
    Debug_SocketSend(client, reply->data, length);
}

void Debug_SendQXDebug(qxSocket* client, IBuffer* reply)
{
    if (!reply) return;
    Debug_BeginReply(reply);
    // With no debug file loaded, a single 0 word stands in for its contents.
    if (Debug_File && Debug_FileSize > 0)
        reply->WriteBytes(Debug_File, 1, int32_t(Debug_FileSize));
    else
        WriteWord(reply, 0);
    const int32_t length = Debug_EndReply(reply);
    g_DebugConsole->Output("Debug_SendQXDebug: packet size %d\n", length);
    Debug_SocketSend(client, reply->data, length);
}

void ProcessDebugPacket(IBuffer* reply, const uint8_t* packet, int32_t size, qxSocket* client)
{
    if (!packet || size < kDebugPacketHeader) return;
    // The header's first word is the signature, the second must equal kDebugHeaderSize and the
    // fourth is the command. A packet that does not fit is dropped without an answer.
    if (ReadWord(packet) != kDebugSignature || ReadWord(packet + 4) != kDebugHeaderSize) return;
    const int32_t command = int32_t(ReadWord(packet + 12));
    // The argument is optional: a bare 16-byte header is accepted and reads as argument 0, which
    // only the step command uses.
    const int32_t argument = size >= 20 ? int32_t(ReadWord(packet + 16)) : 0;
    switch (command) {
    case 3:
        Profiler_SetPaused(true);
        ResetStepPlace();
        Run_Paused = 1;
        break;
    case 4:
        Profiler_SetPaused(false);
        Run_Paused = 0;
        ResetStepPlace();
        Window_BringToFront();
        break;
    case 6:
        Debug_StartStep(argument);
        break;
    case 9:
        Debug_CmdSetBreakpoints(packet, size);
        break;
    case 14:
        Command_GameRestart();
        break;
    case 20:
        Debug_Quit();
        break;
    case 2:
        Debug_SendGameStructure(client, reply);
        break;
    case 21:
        Debug_SendQXDebug(client, reply);
        break;
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        Debug_HandleReadCommand(command, client, reply, packet, size);
        break;
    default:
        g_MainConsole->Output("ProcessDebugPacket called with unknown command %d\n", command);
        break;
    }
}

// ---- the per-frame service ----

void Debug_Tick()
{
    if (!g_DebugLink.server) return;
    ++g_DebugLink.services;
    g_DebugLink.lastServiceTime = Clock_Microseconds();
    // While this pass runs g_Armed is false, so Debug_CmdSetBreakpoints finds nothing to re-arm,
    // and the arming below is what puts its new breakpoints into the code.
    Debug_DisarmBreakpoints();
    ServiceServer();
    Debug_ArmBreakpoints();
    // The held start happens on the first tick that is not paused, and clearing the flag makes it
    // happen once. Pausing first lets a debugger delay it further.
    if (g_DebugLink.waitForDebugger && !Run_Paused) {
        g_DebugLink.waitForDebugger = false;
        if (!(Game_Header.infoFlags & kObjectsAsValuesFlag)) Run_StartGame();
        Run_Paused = 0;
    }
    Debug_SendPing();
    if (Run_Paused) Debug_PickInstance();
    if (!Run_Paused) Debug_RecordSpeedSample(Overlay_Figures().fpsReal);
    // Both are needed: a quit while still connected waits for the disconnect, and a disconnect
    // without a quit leaves the server open for another debugger.
    if (!g_DebugLink.connected && g_DebugLink.quitRequested) {
        g_MainConsole->Output("Killing debug server\n");
        g_DebugLink.quitRequested = false;
        Debug_DisarmBreakpoints();
        // The entries go along with the server; the login file stays for
        // Debug_ShutdownRemoteInterface to remove.
        Debug_ClearBreakpoints();
        DestroyServer();
    }
}
