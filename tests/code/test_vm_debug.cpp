/*
 * Short bytecode units are assembled with VmAsm to check what the virtual machine shows a
 * developer: the instruction listing, the lookup from code offset to source line, debugger pauses
 * and steps, and the text of an error report. The listing and lookup tests call the functions
 * directly; the others run a unit through VM_ExecuteBytecode. The debugger tests share a fixture
 * that installs callbacks through the global VM_Debugger and removes them afterwards.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "code/vm_assembler.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/object/objectbase.h"
#include "runner/core/options.h"

namespace {

// Keeps one string for each Output call, so the listing can be checked line by line. vsnprintf
// cuts text beyond 1023 characters.
class Lines : public tagIConsole {
public:
    std::vector<std::string> lines;
    void Output(const char* format, ...) override
    {
        char buf[1024];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        lines.emplace_back(buf);
    }
};

void Nothing(Value*, CInstance*, CInstance*, int32_t, Value*) {}

TEST(VmListing, MnemonicsSuffixesAndOperands)
{
    // The listing has to find this name under function id 0, so it must be the first one
    // registered.
    Builtin_Register("show_nothing", Nothing, 0, 0);
    VmAsm a;
    a.Call(0, 0);
    a.Call(100003, 0);
    a.PushV(kTargetSelf, kVariableSlotBase, kVarNoIndex);  // instance from the stack
    a.Binary(kOpAdd, kVMInt32, kVMDouble);
    a.BranchTo(0xB6, 0);
    a.Ret(kVMVariable);
    VMBuffer buffer;
    buffer.code = a.bytes.data();
    buffer.length = int32_t(a.bytes.size());
    Lines out;
    VM_ListCode("x", &buffer, &out);
    // The bytes belong to the assembler's vector; the buffer only borrowed them and must let go
    // before it leaves scope.
    buffer.code = nullptr;
    ASSERT_EQ(out.lines.size(), 6u);
    // Address, offset, bytes, then the mnemonic at column 36 and the operand at 46.
    EXPECT_EQ(out.lines[0].substr(11), "00000000 : 000002d900000000         call.i    show_nothing\n");
    // No name is known for this id, so the number itself is printed. The bytes appear in memory
    // order: 100003 is 0x000186a3, stored as a3860100.
    EXPECT_EQ(out.lines[1].substr(11), "00000008 : 000002d9a3860100         call.i    100003\n");
    EXPECT_EQ(out.lines[2].substr(11).substr(0, 11), "00000010 : ");
    EXPECT_NE(out.lines[2].find("push.v    $unknown$"), std::string::npos);
    EXPECT_NE(out.lines[3].find("add.i.d"), std::string::npos);
    EXPECT_NE(out.lines[4].find("b         0x00000000"), std::string::npos);
    EXPECT_NE(out.lines[5].find("ret.v"), std::string::npos);
    Builtin_FreeAll();
}

TEST(VmSourceLines, TableLookupLineNumbersAndText)
{
    // Pairs of code offset and source position, sorted by offset. The lookup takes the last pair
    // that does not start after the offset asked for: 39 lies between 16 and 40 and gives {16, 9},
    // while 4 lies before the first pair and gives null.
    const int32_t table[] = {8, 2, 16, 9, 40, 30};
    const auto* bytes = reinterpret_cast<const uint8_t*>(table);
    EXPECT_EQ(LineTable_Find(bytes, sizeof table, 4), nullptr);
    EXPECT_EQ(LineTable_Find(bytes, sizeof table, 8), table);
    EXPECT_EQ(LineTable_Find(bytes, sizeof table, 39), table + 2);
    EXPECT_EQ(LineTable_Find(bytes, sizeof table, 1000), table + 4);
    EXPECT_EQ(LineTable_Find(nullptr, 0, 8), nullptr);

    const char* source = "a = 1;\nb = 2;\nc = 3;";
    const int32_t first[] = {0, 2}, second[] = {0, 9}, past[] = {0, 500};
    EXPECT_EQ(Source_LineNumber(first, source, nullptr), 1);
    EXPECT_EQ(Source_LineNumber(second, source, nullptr), 2);
    EXPECT_EQ(Source_LineNumber(past, source, nullptr), 3);
    EXPECT_STREQ(Source_LineText(second, source), "b = 2;");
    EXPECT_STREQ(Source_LineText(past, source), "c = 3;");
    EXPECT_STREQ(Source_LineText(nullptr, source), "<unknown source line>");

    const char* directed = "x\n#line scr_move 40\ny\nz";
    // Position 20 is the y and 22 the z. The directive numbers the line after it 40, so z is on
    // 41.
    const int32_t onY[] = {0, 20}, onZ[] = {0, 22};
    EXPECT_EQ(Source_LineNumber(onZ, directed, nullptr), 41);
    char* name = nullptr;
    EXPECT_EQ(Source_LineNumber(onY, directed, &name), 40);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "scr_move");
    // The name comes back as an array the caller must delete.
    delete[] name;
}

// A debugger double: counts pauses, keeps one breakpoint.
struct Double {
    // The callbacks are called without an object, so what they count and look up has to be static.
    // SetUp puts the counters back to zero.
    static inline int pauses = 0, arms = 0, disarms = 0;
    static inline VMBreakpoint breakpoint{};
    static inline const uint8_t* where = nullptr;
    static bool Connected() { return true; }
    static void Paused() { ++pauses; }
    static VMBreakpoint* Find(const uint8_t* address) { return address == where ? &breakpoint : nullptr; }
    static void Arm() { ++arms; }
    static void Disarm() { ++disarms; }
};

class VmDebugTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Error_Catching = true;
        VM_ClearLastError();
        Double::pauses = Double::arms = Double::disarms = 0;
        services_ = VMDebuggerServices{};
        services_.isConnected = Double::Connected;
        services_.pausedLoop = Double::Paused;
        services_.findBreakpoint = Double::Find;
        services_.armBreakpoints = Double::Arm;
        services_.disarmBreakpoints = Double::Disarm;
        // -1 means that no step is pending; the tests below set 0 to step into and 1 to step over.
        services_.stepRequest = -1;
        services_.majorVersion = 1;
        VM_Debugger = &services_;
        VM_SetLocalCount(4);
    }
    void TearDown() override
    {
        // The services are a member of the fixture, so the global pointer has to go before they
        // do.
        VM_Debugger = nullptr;
        for (CCode* u : units_) CCode_Destroy(u);
        QXObjectBase_FreePool();
        VM_FreeStackPool();
        Error_Catching = false;
    }
    CCode* Keep(CCode* unit)
    {
        units_.push_back(unit);
        return unit;
    }
    // The units run here have no ret: they leave one number of variable type on the stack, and
    // that becomes the result.
    double Run(CCode* unit)
    {
        Value r;
        Value_SetUndefined(&r);
        VM_ExecuteBytecode(unit, nullptr, nullptr, &r, nullptr, 0, nullptr, 0, nullptr);
        return r.real;
    }
    VMDebuggerServices services_{};
    std::vector<CCode*> units_;
};

TEST_F(VmDebugTest, BreakpointPausesThenRunsTheReplacedInstruction)
{
    VmAsm a;
    a.PushD(4);
    const int32_t at = a.Here();
    a.PushD(6);
    a.Binary(kOpAdd, kVMDouble, kVMDouble);
    a.Conv(kVMDouble, kVMVariable);
    // The debugger writes the break word over the instruction and keeps it.
    uint32_t saved;
    // Only the instruction word is replaced; the double behind it stays in place. Running the
    // saved word must still push 6, which gives 4 + 6 = 10.
    std::memcpy(&saved, &a.bytes[size_t(at)], 4);
    const uint32_t breakWord = 0xFFFF0000u;
    std::memcpy(&a.bytes[size_t(at)], &breakWord, 4);
    Double::breakpoint = VMBreakpoint{saved, nullptr};
    CCode* unit = Keep(a.Unit());
    // Breakpoints are found by address, so this must point into the unit's code, not into the
    // assembler's bytes.
    Double::where = unit->vm->code + at;
    EXPECT_EQ(Run(unit), 10.0);
    EXPECT_EQ(Double::pauses, 1);
    EXPECT_EQ(Double::disarms, 1);
    EXPECT_EQ(Double::arms, 1);
}

TEST_F(VmDebugTest, StepIntoStopsOnANewLineOnly)
{
    VmAsm a;
    a.PushD(1);  // line 1
    a.Popz(kVMDouble);
    a.PushD(2);  // line 2
    a.Conv(kVMDouble, kVMVariable);
    CCode* unit = Keep(a.Unit());
    // The first push takes 12 bytes and the popz 4, so the second push starts at 16. Position 5
    // lies in "two", which starts at 4.
    static const int32_t table[] = {0, 0, 16, 5};
    unit->debug = new VMBuffer;
    unit->debug->code = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(table));
    unit->debug->length = sizeof table;
    unit->source = "one\ntwo";
    services_.stepRequest = 0;
    services_.stepUnit = unit;
    services_.stepLine = 1;
    EXPECT_EQ(Run(unit), 2.0);
    EXPECT_EQ(Double::pauses, 1);  // only when line 2 begins
    EXPECT_EQ(services_.stepRequest, -1);
    // The table is static storage, so the unit has to drop it before TearDown destroys the unit.
    unit->debug->code = nullptr;
}

TEST_F(VmDebugTest, StepOverDoesNotStopInsideADeeperRun)
{
    VmAsm a;
    a.PushD(1);
    a.Conv(kVMDouble, kVMVariable);
    CCode* unit = Keep(a.Unit());
    static const int32_t table[] = {0, 0};
    unit->debug = new VMBuffer;
    unit->debug->code = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(table));
    unit->debug->length = sizeof table;
    unit->source = "one";
    services_.stepRequest = 1;
    // A different unit and line would both allow a stop, which leaves the depth as the only thing
    // that prevents one.
    services_.stepUnit = nullptr;  // began elsewhere
    services_.stepLine = 7;
    services_.stepDepth = 0;  // shallower than this run
    Run(unit);
    EXPECT_EQ(Double::pauses, 0);
    // Now the step began at the depth of this run, so it stops. The request is still pending
    // because the first run did not pause.
    services_.stepDepth = 1;
    Run(unit);
    EXPECT_EQ(Double::pauses, 1);
    unit->debug->code = nullptr;
}

TEST(VmErrorReport, CarriesTheCodeLineAndText)
{
    // The sink is a lambda without captures, so the text it gathers has to be static.
    static std::string report;
    report.clear();
    Console_StdoutSink = [](const char* text, size_t length) { report.append(text, length); };
    Error_Catching = false;
    g_Options.errorDialogs = false;
    Error_ExitHook = [](int) {};
    VmAsm a;
    a.PushD(1);
    a.PushI(0);
    a.Binary(kOpDiv, kVMInt32, kVMInt32);
    CCode* unit = a.Unit("obj_ship_step");
    // The division at 16 has no pair of its own and takes the one at 12. Position 14 lies in the
    // second line, which starts at 7.
    static const int32_t table[] = {0, 0, 12, 14};
    unit->debug = new VMBuffer;
    unit->debug->code = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(table));
    unit->debug->length = sizeof table;
    unit->source = "x = 1;\nh = 8 / 0;\n";
    Value r;
    Value_SetUndefined(&r);
    VM_ExecuteBytecode(unit, nullptr, nullptr, &r, nullptr, 0, nullptr, 0, nullptr);
    Error_ExitHook = nullptr;
    Console_StdoutSink = nullptr;
    g_Options.errorDialogs = true;
    unit->debug->code = nullptr;
    CCode_Destroy(unit);
    QXObjectBase_FreePool();
    VM_FreeStackPool();
    EXPECT_NE(report.find("DoDiv :: Divide by zero"), std::string::npos) << report;
    EXPECT_NE(report.find("at obj_ship_step (line 2) - h = 8 / 0;"), std::string::npos) << report;
}

}  // namespace

namespace {

// The debug loop (a debugger connected, nothing to stop at) computes what
// the prepared loop computes.
TEST_F(VmDebugTest, BothDispatchLoopsAgree)
{
    // Each of the 12 passes sets acc to (acc * 3 - i) mod 1000. The first type given to Binary
    // belongs to the value on top of the stack, so the integer 3 comes before the variable beneath
    // it.
    auto loop = [](VmAsm& a) {
        const int32_t i = kVariableSlotBase, acc = kVariableSlotBase + 1;
        a.PushD(1.5);
        a.PopV(kTargetLocal, acc, kVMDouble);
        a.CountedLoop(i, 12, [&](VmAsm& b) {
            b.PushLocal(acc);
            b.PushI(3);
            b.Binary(kOpMul, kVMInt32, kVMVariable);
            b.PushLocal(i);
            b.Binary(kOpSub, kVMVariable, kVMVariable);
            b.PushI(1000);
            b.Binary(kOpMod, kVMInt32, kVMVariable);
            b.PopV(kTargetLocal, acc);
        });
        a.PushLocal(acc);
    };
    VmAsm fast, debug;
    loop(fast);
    loop(debug);
    // Without a debugger the prepared loop runs; putting the services back selects the debug loop
    // for the second unit.
    VM_Debugger = nullptr;
    const double expected = Run(Keep(fast.Unit("loop", 4)));
    VM_Debugger = &services_;
    const double viaDebugLoop = Run(Keep(debug.Unit("loop", 4)));
    EXPECT_EQ(viaDebugLoop, expected);
    // Two runs that both came to nothing would also agree, so the result must not be 0.
    EXPECT_NE(expected, 0.0);
    EXPECT_EQ(Double::pauses, 0);
    EXPECT_STREQ(VM_LastErrorText(), "");
}

}  // namespace
