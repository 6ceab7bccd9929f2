/*
 * Drives the debugger's remote link from both ends: the tests place small hand-assembled bytecode
 * units, set breakpoints on them and check what the virtual machine and the link report. A typical
 * test opens the link, logs a client in, sends a breakpoint packet, runs the unit with breakpoints
 * armed, and acts from Debug_PausedLoopHook while the run is stopped. Since that hook is a plain
 * function pointer, whatever it shares with a test body sits in static variables, which need
 * resetting before use. The expected replies are built as byte strings from the same little-endian
 * helpers and compared as prefixes or in full.
 */
#include <thread>

#include "code/vm_assembler.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/io/buffer.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "tests/debugger/link_fixture.h"

namespace {

// Builds the command 9 packet: a record count, then three words per record, the 64-bit handle
// split low half first and the enabled flag. A handle of (1 << 32) + 40 with enabled 1 becomes the
// words 1, 40, 1, 1. The records have no condition field; the test for conditions appends its own.
std::vector<uint8_t> SetBreakpoints(const std::vector<std::pair<uint64_t, uint32_t>>& records)
{
    std::vector<uint32_t> words{uint32_t(records.size())};
    for (const auto& [handle, enabled] : records) {
        words.push_back(uint32_t(handle));
        words.push_back(uint32_t(handle >> 32));
        words.push_back(enabled);
    }
    return DebugPacket(9, words);
}

// Fixture that adds a code table, a scripted client and a pause hook to the link fixture. A test
// that wants the scripted replies must set client_ after logging in, because the default hook does
// nothing while it is null.
class BreakpointTest : public DebugLinkTest {
protected:
    // The script, the noted lines and the client are static and so outlive a test; they are reset
    // here to keep one test's leftovers out of the next.
    void SetUp() override
    {
        DebugLinkTest::SetUp();
        Error_Catching = true;
        VM_SetLocalCount(4);
        script_.clear();
        lines_.clear();
        client_ = nullptr;
        Debug_PausedLoopHook = Hook;
    }
    void TearDown() override
    {
        // The hook goes first so that shutting the link down cannot call into a test's finished
        // state.
        Debug_PausedLoopHook = nullptr;
        Debug_ShutdownRemoteInterface();
        // These buffers point into vectors owned by the tests, not at memory of their own. The
        // pointers are dropped while the buffers still exist, before the code table that holds
        // their units is freed.
        for (VMBuffer* b : debugTables_) b->code = nullptr;
        Code_FreeTable();
        QXObjectBase_FreePool();
        VM_FreeStackPool();
        Error_Catching = false;
        DebugLinkTest::TearDown();
    }
    // A unit in the code table; its position.
    int32_t Place(VmAsm& a, const char* source = nullptr, const std::vector<int32_t>* table = nullptr)
    {
        // The debug table is attached when both a source and a table are given; without them the
        // unit has no lines to step by.
        CCode* unit = a.Unit();
        if (source && table) {
            unit->debug = new VMBuffer;
            unit->debug->code = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(table->data()));
            // The length is in bytes, not entries: a table of three pairs is six int32 values, so
            // 24. The data is borrowed, so the vector has to live until TearDown, after the test
            // body has returned.
            unit->debug->length = int32_t(table->size() * sizeof(int32_t));
            unit->source = source;
            debugTables_.push_back(unit->debug);
        }
        return Code_AddUnit(unit);
    }
    // Runs a unit from the table without self, other, locals or arguments, and returns its numeric
    // result. Arming writes the break words into the code just before the run and disarming takes
    // them out after it, so between runs the code holds its real instructions.
    double Run(int32_t position)
    {
        Value r;
        Value_SetUndefined(&r);
        Debug_ArmBreakpoints();
        VM_ExecuteBytecode(Code_GetByIndex(position), nullptr, nullptr, &r, nullptr, 0, nullptr, 0, nullptr);
        Debug_DisarmBreakpoints();
        return r.real;
    }
    // At each pause: the line it stopped on is noted and the next packet of
    // the script is sent (resume once the script is done).
    static void Hook(int32_t pass)
    {
        // The paused loop calls the hook repeatedly with a rising pass number. Acting on pass 0
        // alone gives one noted line and one packet per pause.
        if (pass != 0 || !client_) return;
        const CCode* unit = nullptr;
        int32_t line = -1, depth = 0;
        VM_DebugPosition(&unit, &line, &depth);
        lines_.push_back(line);
        // Command 4 resumes. Without this fallback a pause beyond the end of the script would get
        // no answer and the run would keep waiting.
        if (script_.empty()) {
            client_->Send(DebugPacket(4, {}));
            return;
        }
        // The packet is sent before it is erased, since front() refers to the element that the
        // erase removes.
        client_->Send(script_.front());
        script_.erase(script_.begin());
    }

    // Packets still to be sent, front first; one is used up at each pause.
    static inline std::vector<std::vector<uint8_t>> script_;
    static inline std::vector<int32_t> lines_;
    static inline DebugClient* client_ = nullptr;
    std::vector<VMBuffer*> debugTables_;
};

TEST_F(BreakpointTest, HandlesNameInstructionStartsOfLoadedUnitsOnly)
{
    VmAsm a;
    a.PushD(1);  // 12 bytes
    const int32_t second = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    const uint64_t base = Debug_CodeHandle(unit, 0);
    // The high half of a handle is the table position plus one and the low half is the byte offset
    // in the code. Position 0 thus starts at 1 << 32, which leaves 0 free to mean no handle.
    EXPECT_EQ(base, uint64_t(unit + 1) << 32);
    EXPECT_EQ(Debug_ResolveCodeHandle(base), Code_GetByIndex(unit)->vm->code);
    EXPECT_EQ(Debug_ResolveCodeHandle(base + uint64_t(second)), Code_GetByIndex(unit)->vm->code + second);
    // Each value breaks a different rule of resolving. base + 4 is aligned and inside the code,
    // yet falls in the 12-byte push, so a range check alone would accept it; the instruction
    // starts have to be known.
    const uint64_t refused[] = {0,
                                base + 4,                             // the operand of the first instruction
                                base + uint64_t(a.Here()),            // past the end
                                base + 2,                             // not word-aligned
                                uint64_t(unit + 2) << 32,             // no such unit
                                (uint64_t(0xffffffffu) << 32) | 0,   // a wild one
                                uintptr_t(Code_GetByIndex(unit)->vm->code)};  // an address
    for (uint64_t h : refused) EXPECT_EQ(Debug_ResolveCodeHandle(h), nullptr) << std::hex << h;
}

TEST_F(BreakpointTest, TheTableHoldsTwoHundredAndFiftyFive)
{
    VmAsm a;
    // Popz takes four bytes, so instruction i starts at 4 * i and each offset used below is a
    // valid place for a breakpoint.
    for (int i = 0; i < 300; ++i) a.Popz(kVMVariable);
    const int32_t unit = Place(a);
    uint8_t* code = Code_GetByIndex(unit)->vm->code;
    std::vector<std::pair<uint64_t, uint32_t>> records;
    // One record more than the table holds. The entries are taken in order, so the one at index
    // 255 is left out while index 254 is still kept.
    for (int i = 0; i < 256; ++i) records.push_back({Debug_CodeHandle(unit, 4 * i), 1});
    const auto all = SetBreakpoints(records);
    // The handler is called directly, with no client or link, so the whole packet is seen in one
    // go.
    Debug_CmdSetBreakpoints(all.data(), int32_t(all.size()));
    EXPECT_EQ(Debug_BreakpointCount(), 255);
    EXPECT_TRUE(Debug_HasBreakpoint(code + 4 * 254));
    EXPECT_FALSE(Debug_HasBreakpoint(code + 4 * 255));
    // Armed, the words are break words; disarmed, the instructions are back.
    uint32_t word = 0;
    // Arming patches the code in place: index 10 is in the table and reads as the break word,
    // index 255 was turned away and keeps its instruction.
    Debug_ArmBreakpoints();
    std::memcpy(&word, code + 4 * 10, 4);
    EXPECT_EQ(word, 0xffff0000u);
    std::memcpy(&word, code + 4 * 255, 4);
    EXPECT_NE(word, 0xffff0000u);
    // A packet while armed finds the real instruction for its new entry.
    const auto remove = SetBreakpoints({{Debug_CodeHandle(unit, 40), 0}});
    const auto add = SetBreakpoints({{Debug_CodeHandle(unit, 4 * 270), 1}});
    Debug_CmdSetBreakpoints(remove.data(), int32_t(remove.size()));
    Debug_CmdSetBreakpoints(add.data(), int32_t(add.size()));
    EXPECT_TRUE(Debug_HasBreakpoint(code + 4 * 270));
    Debug_DisarmBreakpoints();
    // Every one of the 300 words must be a Popz again, 0x9E in the top byte. That covers the word
    // whose breakpoint was removed while armed and the one added while armed, the two cases where
    // the saved instruction is easiest to lose.
    for (int i = 0; i < 300; ++i) {
        std::memcpy(&word, code + 4 * i, 4);
        ASSERT_EQ(word >> 24, 0x9Eu) << i;
    }
    EXPECT_TRUE(g_DebugLink.breakpointsReceived);
}

TEST_F(BreakpointTest, PausesAtABreakpointThenStepsIntoAndOverLines)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    client_ = &c;
    VmAsm a;
    a.PushD(1);  // line 1
    a.Popz(kVMDouble);
    const int32_t line2 = a.Here();
    a.PushD(2);  // line 2
    a.Popz(kVMDouble);
    const int32_t line3 = a.Here();
    a.PushD(3);  // line 3
    a.Conv(kVMDouble, kVMVariable);
    static const char* source = "one\ntwo\nthree";
    // Pairs of code offset and source offset: code 16 maps to character 4, the "t" of "two", and
    // code 32 to character 8. It is static because the unit keeps a pointer into it until
    // TearDown.
    static const std::vector<int32_t> table = {0, 0, line2, 4, line3, 8};
    const int32_t unit = Place(a, source, &table);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, 0), 1}})));
    c.Settle();
    // Checked before the run, so a packet that did not arrive shows up here and not as a missing
    // pause later.
    ASSERT_EQ(Debug_BreakpointCount(), 1);
    script_ = {DebugPacket(6, {0}), DebugPacket(6, {1})};
    EXPECT_EQ(Run(unit), 3.0);
    EXPECT_EQ(lines_, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Run_Paused, 0);
    // Removed, the breakpoint stops nothing.
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, 0), 0}})));
    c.Settle();
    // The first run's lines would otherwise still be there and hide whether the second run paused.
    lines_.clear();
    EXPECT_EQ(Run(unit), 3.0);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(BreakpointTest, ADisconnectWhilePausedResumesAndClearsTheTable)
{
    Open();
    // Held by pointer so that the hook can reach the client through a static and close it in the
    // middle of the run.
    auto c = std::make_unique<DebugClient>(port_);
    LogIn(c.get());
    VmAsm a;
    a.PushD(5);
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    ASSERT_TRUE(c->Send(SetBreakpoints({{Debug_CodeHandle(unit, 0), 1}})));
    c->Settle();
    static DebugClient* closing = nullptr;
    closing = c.get();
    // No resume is sent: losing the connection must itself end the pause, or the run below would
    // not return.
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass == 0) closing->Close();
    };
    EXPECT_EQ(Run(unit), 5.0);
    EXPECT_EQ(Run_Paused, 0);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(Debug_BreakpointCount(), 0);
    // The table is emptied while the code is armed, so the break word has to leave the code along
    // with its entry; a later disarm finds no entry to restore from.
    uint32_t word = 0;
    std::memcpy(&word, Code_GetByIndex(unit)->vm->code, 4);
    EXPECT_NE(word, 0xffff0000u);
}

TEST_F(BreakpointTest, AScriptErrorWaitsForTheDebuggerWithItsText)
{
    // With no debugger connected the error is declined, which leaves it to the caller to report.
    EXPECT_FALSE(Debug_TakeError("nobody listens"));
    Open();
    DebugClient c(port_);
    LogIn(&c);
    static DebugClient* resumer = nullptr;
    static std::string seen;
    resumer = &c;
    seen.clear();
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        // The reply is read inside the pause, as the debugger would ask for it, and copied out
        // because the buffer ends with the hook.
        IBuffer reply(16, kBufferGrow, 1);
        Debug_WriteLastError(&reply);
        seen.assign(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
        resumer->Send(DebugPacket(4, {}));
    };
    // The call does not return until the hook's resume has been handled, so seen is filled by the
    // time it is compared.
    EXPECT_TRUE(Debug_TakeError("DoDiv :: Divide by zero"));
    // The message has 23 characters and its length word counts the closing zero: 24, or 0x18. The
    // explicit size is needed because the string would otherwise end at the first zero byte.
    EXPECT_EQ(seen.substr(0, 4), std::string("\x18\0\0\0", 4));
    EXPECT_EQ(seen.substr(4), std::string("DoDiv :: Divide by zero", 24));
    EXPECT_EQ(Run_Paused, 0);
    // Once read, the error is gone.
    IBuffer reply(16, kBufferGrow, 1);
    Debug_WriteLastError(&reply);
    // An empty text still has a length word and its closing zero, 4 + 1 bytes.
    EXPECT_EQ(reply.position, 5);
    // The error window's path hands the text over.
    EXPECT_EQ(Error_DebuggerHook, &Debug_TakeError);
}

}  // namespace

namespace {

// Packs words as little-endian bytes into a string, so that expected replies can be joined with +
// and compared whole, zero bytes included.
std::string Le(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}
// A number as the link writes it: kind word 0, then the eight bytes of the double, 12 bytes in
// all.
std::string Real(double d) { return Le({0}) + std::string(reinterpret_cast<const char*>(&d), 8); }

TEST_F(BreakpointTest, TheFullStateShowsTheRunWhereItStopped)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    VmAsm a;
    a.PushD(1);
    const int32_t stop = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, stop), 1}})));
    c.Settle();
    ASSERT_EQ(Debug_BreakpointCount(), 1);

    // Two copies of the state taken in the same pause, with and without the selecting bits, so any
    // difference comes from the selection.
    static std::string state, hidden;
    state.clear();
    hidden.clear();
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        IBuffer b(64, kBufferGrow, 1);
        Debug_WriteState(&b, 16 | 64);
        state.assign(reinterpret_cast<const char*>(b.data), size_t(b.position));
        IBuffer h(64, kBufferGrow, 1);
        Debug_WriteState(&h, 0);
        hidden.assign(reinterpret_cast<const char*>(h.data), size_t(h.position));
        // Clearing the flag directly ends the pause without a packet from the client.
        Run_Paused = 0;
    };
    // Slot 3 is filled and the other slots stay unset, so the state should list exactly one local.
    // The object belongs to the test, which releases it after the run.
    QXObjectBase* locals = QXObjectBase_Allocate(8, KIND_UNSET, false);
    Value seven{};
    seven.kind = KIND_NUMBER;
    seven.real = 7;
    *locals->GetVarSlot(3) = seven;
    Value args[2] = {seven, seven};
    args[0].real = 1.5;
    args[1].real = 2.5;
    Value r;
    Value_SetUndefined(&r);
    // Done by hand in place of Run, which passes neither locals nor arguments.
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(Code_GetByIndex(unit), nullptr, nullptr, &r, locals, 2, args, 0, nullptr);
    Debug_DisarmBreakpoints();
    EXPECT_EQ(r.real, 1.0);

    const uint64_t base = Debug_CodeHandle(unit, 0);
    // Handle low, handle high and the stopped position, then zero for self and for other, since
    // the run was given neither.
    const std::string head = Le({uint32_t(base), uint32_t(base >> 32), uint32_t(stop), 0, 0});
    // One local comes first, slot 3 written as id 200003 with its value 7. The two arguments
    // follow a zero word, as a count of 2 and the values in call order.
    const std::string withLists = head + Le({1, 200003}) + Real(7) + Le({0}) + Le({2}) + Real(1.5) + Real(2.5) +
                                  Le({0}) + Le({0});
    // The payload goes on after this part, so it is compared as a prefix; the size check comes
    // first to make a short reply fail plainly.
    ASSERT_GE(state.size(), withLists.size());
    EXPECT_EQ(state.substr(0, withLists.size()), withLists);
    // Not selected: each list is its count or marker alone.
    const std::string bare = head + Le({0, 0, 0xffffffffu, 0});
    ASSERT_GE(hidden.size(), bare.size());
    EXPECT_EQ(hidden.substr(0, bare.size()), bare);
    QXObjectBase_Release(locals);
}

}  // namespace

namespace {

void Put32(std::vector<uint8_t>* out, uint32_t v) { PutLe32(out, v); }
// Text is a length word that counts the closing zero, the characters, then the zero: "w" gives 2,
// 'w', 0.
void PutText(std::vector<uint8_t>* out, const std::string& s)
{
    Put32(out, uint32_t(s.size() + 1));
    out->insert(out->end(), s.begin(), s.end());
    out->push_back(0);
}

// A name and the places in the expression's code that refer to it. For functions the list is plain
// offsets, not pairs.
struct Fixup {
    std::string name;
    std::vector<uint32_t> offsets;  // variables: scope, offset pairs
};

// An expression record as the debugger writes it.
std::vector<uint8_t> Expression(const std::vector<uint8_t>& code, const std::vector<std::string>& strings = {},
                                const std::vector<uint32_t>& pushes = {}, const std::vector<Fixup>& variables = {},
                                const std::vector<Fixup>& functions = {}, int32_t declaredSize = -1)
{
    std::vector<uint8_t> r;
    // The record opens with a text, then the code size and code. After that come variables,
    // functions, strings and pushes, in this order, each with its own count even when empty.
    PutText(&r, "w");
    // A declaredSize of zero or more replaces the true size, which lets a test claim more code
    // than the record contains.
    Put32(&r, declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(code.size()));
    r.insert(r.end(), code.begin(), code.end());
    Put32(&r, uint32_t(variables.size()));
    for (const Fixup& f : variables) {
        PutText(&r, f.name);
        // Two words make one use of a variable, so {scope, offset} counts as 1; functions below
        // count each word.
        Put32(&r, uint32_t(f.offsets.size() / 2));
        for (uint32_t w : f.offsets) Put32(&r, w);
    }
    Put32(&r, uint32_t(functions.size()));
    for (const Fixup& f : functions) {
        PutText(&r, f.name);
        Put32(&r, uint32_t(f.offsets.size()));
        for (uint32_t w : f.offsets) Put32(&r, w);
    }
    Put32(&r, uint32_t(strings.size()));
    for (const std::string& s : strings) PutText(&r, s);
    // Offsets of the string operands inside the code. The operand found there is the index into
    // the strings just written.
    Put32(&r, uint32_t(pushes.size()));
    for (uint32_t p : pushes) Put32(&r, p);
    return r;
}

// Sends the watches through the evaluate command and returns the raw reply. A declared count of
// zero or more replaces the true one; a negative value means the true count.
std::string Watches(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& watches, int32_t declared = -1)
{
    std::vector<uint8_t> request;
    Put32(&request, declared >= 0 ? uint32_t(declared) : uint32_t(watches.size()));
    for (const auto& [id, record] : watches) {
        Put32(&request, id);
        request.insert(request.end(), record.begin(), record.end());
    }
    // The input is a fixed-size view of exactly the request's bytes, so reading beyond the last
    // record meets the end of the buffer. The output grows, and its position is the number of
    // bytes written.
    IBuffer in(request.data(), int32_t(request.size()), kBufferFixed, 1, false);
    IBuffer out(64, kBufferGrow, 1);
    Debug_CmdEvaluateWatches(&in, &out);
    return std::string(reinterpret_cast<const char*>(out.data), size_t(out.position));
}

// A string value: kind word 1, then a text whose length includes the closing zero. "hello" gives
// 1, 6 and six bytes.
std::string StringValue(const char* s)
{
    return Le({1, uint32_t(std::strlen(s) + 1)}) + std::string(s, std::strlen(s) + 1);
}
// Failure is reported as an ordinary string value, so a failed watch still fills its place after
// its id and the replies behind it stay readable.
const std::string kUnable = StringValue("Unable to evaluate");

TEST_F(BreakpointTest, WatchesRunOverThePausedRunAndReportErrorsAsText)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    VmAsm a;
    a.PushD(1);
    const int32_t stop = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, stop), 1}})));
    c.Settle();

    VmAsm local;
    // Ids from 100000 up name slots, so this reads slot 3 of whatever frame is current when the
    // watch runs.
    local.PushLocal(100003);
    VmAsm text;
    text.PushS(0);  // made a push of the expression's own string 0
    text.Conv(kVMString, kVMVariable);
    VmAsm divide;
    // The push of the double fills bytes 0 to 11 and the string push starts at 12, so its operand
    // is at 16, the fix-up given below. Dividing by the text "two" then raises a script error
    // inside the watch.
    divide.PushD(1);
    divide.PushS(0);
    divide.Binary(kOpDiv, kVMString, kVMDouble);
    divide.Conv(kVMDouble, kVMVariable);
    static std::string answer;
    static std::vector<std::pair<uint32_t, std::vector<uint8_t>>> watches;
    answer.clear();
    watches = {{11, Expression(local.bytes)},
               {12, Expression(text.bytes, {"hello"}, {4})},
               {13, Expression(divide.bytes, {"two"}, {16})}};
    // The watches run while the outer run is stopped in the middle of its unit, so they execute on
    // top of its frame and must leave its stack as it was.
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        answer = Watches(watches);
        Run_Paused = 0;
    };
    QXObjectBase* locals = QXObjectBase_Allocate(8, KIND_UNSET, false);
    Value seven{};
    seven.kind = KIND_NUMBER;
    seven.real = 7;
    *locals->GetVarSlot(3) = seven;
    Value r;
    Value_SetUndefined(&r);
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(Code_GetByIndex(unit), nullptr, nullptr, &r, locals, 0, nullptr, 0, nullptr);
    Debug_DisarmBreakpoints();
    EXPECT_EQ(r.real, 1.0) << "the run goes on after the watches";
    // The reply is a count and then id and value per watch, in request order. The error in 13 is
    // last and changes nothing in 11 and 12.
    EXPECT_EQ(answer, Le({3, 11}) + Real(7) + Le({12}) + StringValue("hello") + Le({13}) + kUnable);
    // An error inside a watch must not stay set, or the interrupted run would be treated as
    // failed.
    EXPECT_FALSE(Code_ErrorFlag);
    EXPECT_EQ(Run_Paused, 0);
    QXObjectBase_Release(locals);
}

TEST_F(BreakpointTest, WatchesNameTheLocalsOfThePausedCode)
{
    // The code locals as the data file lists them: "test_code" has "lives"
    // in slot 3 and "bombs" in slot 1; "other_code" has its own "lives".
    const std::string texts("\0test_code\0lives\0bombs\0other_code\0", 34);
    // Two codes. The first has 2 locals and its name at text offset 1, then slot and name pairs: 3
    // at 11 ("lives") and 1 at 17 ("bombs"). The second has 1 local, its name at 23, and "lives"
    // in slot 0. A lookup that picked the wrong code would therefore read slot 0 and not slot 3.
    const std::vector<uint32_t> words{2, 2, 1, 3, 11, 1, 17, 1, 23, 0, 11};
    ASSERT_TRUE(Variable_LoadCodeLocals(words.data(), uint32_t(words.size()),
                                        reinterpret_cast<const uint8_t*>(texts.data()), uint32_t(texts.size())));
    Open();
    DebugClient c(port_);
    LogIn(&c);
    VmAsm a;
    a.PushD(1);
    const int32_t stop = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, stop), 1}})));
    c.Settle();

    VmAsm local;
    local.PushLocal(0);  // the id comes from the fix-up
    // The four watches share the same code and differ in the name and scope of a single fix-up at
    // offset 0, so a difference in the answers comes from the lookup alone.
    auto byName = [&](const char* name, uint32_t scope) {
        return Expression(local.bytes, {}, {}, {{name, {scope, 0}}});
    };
    static std::string answer;
    static std::vector<std::pair<uint32_t, std::vector<uint8_t>>> watches;
    answer.clear();
    // Scopes 2 and 3 both reach a local. Watch 3 asks for an existing name in the wrong scope and
    // watch 4 for a name that no code has.
    watches = {{1, byName("lives", 2)}, {2, byName("bombs", 3)}, {3, byName("lives", 1)}, {4, byName("nothing", 2)}};
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        answer = Watches(watches);
        Run_Paused = 0;
    };
    QXObjectBase* locals = QXObjectBase_Allocate(8, KIND_UNSET, false);
    Value v{};
    v.kind = KIND_NUMBER;
    v.real = 7;
    *locals->GetVarSlot(3) = v;
    v.real = 2;
    *locals->GetVarSlot(1) = v;
    Value r;
    Value_SetUndefined(&r);
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(Code_GetByIndex(unit), nullptr, nullptr, &r, locals, 0, nullptr, 0, nullptr);
    Debug_DisarmBreakpoints();
    // Instance scope never reaches a local; an unknown name is no slot.
    EXPECT_EQ(answer, Le({4, 1}) + Real(7) + Le({2}) + Real(2) + Le({3}) + kUnable + Le({4}) + kUnable);
    // Outside a running frame no local is found.
    EXPECT_EQ(Variable_FindForDebugger("lives", 2), -1);
    QXObjectBase_Release(locals);
    // The names were loaded at the top of this test, so they are dropped at its end.
    Variable_FreeCodeLocals();
}

TEST_F(BreakpointTest, MalformedExpressionsAreUnableToEvaluateAndPatchNothing)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    VmAsm two;
    two.PushD(2);
    two.Conv(kVMDouble, kVMVariable);
    // The well-formed expression has to work first, or the failures below would prove nothing. It
    // also shows that a watch needs a logged-in debugger but no paused run.
    EXPECT_EQ(Watches({{1, Expression(two.bytes)}}), Le({1, 1}) + Real(2));
    const std::vector<uint8_t> ok = two.bytes;
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
    } cases[] = {
        {"code size past the packet", Expression(two.bytes, {}, {}, {}, {}, 4000)},
        {"push fix-up past the code", Expression(two.bytes, {"x"}, {uint32_t(two.bytes.size() + 8)})},
        {"push fix-up before the code", Expression(two.bytes, {"x"}, {2})},
        {"variable fix-up past the code", Expression(two.bytes, {}, {}, {{"score", {0, uint32_t(two.bytes.size())}}})},
        {"function fix-up far away", Expression(two.bytes, {}, {}, {}, {{"abs", {0xfffffff0u}}})},
    };
    VmAsm shortWord;
    shortWord.PushD(1);
    // Four bytes remain of a 12-byte push, so executing it would read its operand from beyond the
    // code.
    shortWord.bytes.resize(4);  // the word without its operand
    VmAsm intoOperand;
    intoOperand.PushD(1);
    const int32_t jump = intoOperand.Branch(0xB6);
    // The branch is aimed at offset 4, inside the first push's double. The target is word-aligned
    // and within the code, so it takes a check against the instruction starts to refuse it.
    intoOperand.Bind(jump, 4);
    intoOperand.Conv(kVMDouble, kVMVariable);
    const Case shapes[] = {
        {"an instruction cut short", Expression(shortWord.bytes)},
        {"a jump into an operand", Expression(intoOperand.bytes)},
        {"a size that is no whole word", Expression(std::vector<uint8_t>(two.bytes.begin(), two.bytes.end() - 2))},
    };
    // A bad expression still gets an answer under its own id, with the count at 1.
    for (const Case& k : cases) {
        EXPECT_EQ(Watches({{9, k.record}}), Le({1, 9}) + kUnable) << k.what;
    }
    for (const Case& k : shapes) {
        EXPECT_EQ(Watches({{9, k.record}}), Le({1, 9}) + kUnable) << k.what;
    }
    EXPECT_EQ(two.bytes, ok);
    // A count past the request's end reads only what is there.
    EXPECT_EQ(Watches({{4, Expression(two.bytes)}}, 1000), Le({1, 4}) + Real(2));
    // One cut short ends the command with what was answered.
    std::vector<uint8_t> cut = Expression(two.bytes);
    // A record without fix-ups ends in four zero counts, 16 bytes. Taking off 6 removes the push
    // count and half of the string count, so the record cannot be read to its end and watch 5 gets
    // no entry.
    cut.resize(cut.size() - 6);
    EXPECT_EQ(Watches({{4, Expression(two.bytes)}, {5, cut}}), Le({1, 4}) + Real(2));
    EXPECT_EQ(Watches({}, -2), Le({0}));
    // Without a logged-in debugger nothing runs.
    c.Close();
    // The link has to notice the closed connection before the same expression can be refused for
    // that reason.
    c.Settle();
    ASSERT_FALSE(Debug_IsConnected());
    EXPECT_EQ(Watches({{1, Expression(two.bytes)}}), Le({1, 1}) + kUnable);
}

TEST_F(BreakpointTest, ConditionsStopAboveOneHalf)
{
    // Both settings are global to the runner, so they are saved here and put back after the cases.
    const bool layered = Run_LayeredRooms;
    const auto major = Game_Header.majorVersion;
    // With these two set, a breakpoint record goes on after the enabled word with a condition size
    // and that many bytes of expression.
    Run_LayeredRooms = true;
    Game_Header.majorVersion = 2;
    Open();
    DebugClient d(port_);
    LogIn(&d);
    VmAsm a;
    a.PushD(1);
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    static int stops = 0;
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        ++stops;
        Run_Paused = 0;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> condition;
        int stops;
    };
    // An expression that pushes a constant and makes it a variable value, so the condition's
    // result is exactly v.
    auto number = [](double v) {
        VmAsm e;
        e.PushD(v);
        e.Conv(kVMDouble, kVMVariable);
        return Expression(e.bytes);
    };
    VmAsm bad;
    bad.PushD(1);
    bad.PushS(0);
    bad.Binary(kOpDiv, kVMString, kVMDouble);
    bad.Conv(kVMDouble, kVMVariable);
    // The limit is strict: 0.5 itself runs on and 0.51 stops. A condition that fails counts as
    // met, so a mistyped one is noticed, and an empty one has size 0 and stops like a plain
    // breakpoint.
    const Case cases[] = {
        {"0.5 does not stop", number(0.5), 0},
        {"0.51 stops", number(0.51), 1},
        {"an error stops", Expression(bad.bytes, {"s"}, {16}), 1},
        {"no condition stops", {}, 1},
    };
    for (const Case& k : cases) {
        // The packet is built with just its count and the record is appended by hand, as the
        // condition is not made of whole words.
        std::vector<uint8_t> p = DebugPacket(9, {1});
        const uint64_t h = Debug_CodeHandle(unit, 0);
        Put32(&p, uint32_t(h));
        Put32(&p, uint32_t(h >> 32));
        Put32(&p, 1);
        Put32(&p, uint32_t(k.condition.size()));
        p.insert(p.end(), k.condition.begin(), k.condition.end());
        const uint32_t size = uint32_t(p.size());
        // The header's size was computed before the record was added. It sits at byte 8 and covers
        // the whole packet, so it is rewritten once the length is final.
        std::memcpy(p.data() + 8, &size, 4);
        // The previous case's breakpoint is at the same place; clearing it makes each case start
        // from an empty table.
        Debug_ClearBreakpoints();
        Debug_CmdSetBreakpoints(p.data(), int32_t(p.size()));
        ASSERT_EQ(Debug_BreakpointCount(), 1) << k.what;
        stops = 0;
        // The result is 1 with or without a stop, so a condition leaves nothing behind in the run
        // it interrupts.
        EXPECT_EQ(Run(unit), 1.0) << k.what;
        EXPECT_EQ(stops, k.stops) << k.what;
    }
    Run_LayeredRooms = layered;
    Game_Header.majorVersion = major;
}

}  // namespace

namespace {

// Script 0 counts global 0 down and calls itself while it stays above 0;
// the deepest call stops at the breakpoint first.
TEST_F(BreakpointTest, ADeepCallStackSendsAtMostOneHundredFramesOfARun)
{
    constexpr int32_t kDepth = 150;
    g_GlobalObject = QXObjectBase_Allocate(2, KIND_UNSET, false);
    Value start{};
    start.kind = KIND_NUMBER;
    // Run n leaves 150 - n in the global: 149 after the first, 0 after the 150th. The 150th
    // therefore skips the call and is the first to reach the breakpoint.
    start.real = kDepth;  // the first run counts as depth 1
    *g_GlobalObject->GetVarSlot(0) = start;
    VmAsm a;
    a.PushGlobal(100000);
    a.PushI(1);
    a.Binary(kOpSub, kVMInt32, kVMVariable);
    a.PopV(kTargetGlobal, 100000);
    a.PushGlobal(100000);
    a.PushI(0);
    a.Conv(kVMInt32, kVMVariable);
    a.Set(6, kVMVariable, kVMVariable);  // above 0
    // Taken when the comparison is false, which jumps over the call and the Popz that discards its
    // result.
    const int32_t done = a.Branch(0xB8);
    a.Call(100000, 0);
    a.Popz(kVMVariable);
    a.BindHere(done);
    const int32_t stop = a.Here();
    a.PushD(1);
    a.Conv(kVMDouble, kVMVariable);
    a.Ret(kVMVariable);
    const int32_t unit = Place(a, nullptr, nullptr);
    std::vector<uint8_t> scripts;
    LoadScriptChunk(&scripts, {{"scr_deep", 0}});
    // The script runs the very unit it is called from, which makes the call recursive. The chunk
    // must be loaded first, since Script_Get(0) needs the script to exist.
    Script_Get(0)->code = Code_GetByIndex(unit);
    Open();
    DebugClient c(port_);
    LogIn(&c);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, stop), 1}})));
    c.Settle();

    static std::string stack;
    static int32_t depth = 0;
    stack.clear();
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        const CCode* where = nullptr;
        int32_t line = 0;
        VM_DebugPosition(&where, &line, &depth);
        IBuffer b(64, kBufferGrow, 1);
        Debug_WriteVMCallStack(&b, VM_CurrentRun(), true);
        stack.assign(reinterpret_cast<const char*>(b.data), size_t(b.position));
        // The 149 callers pass the same instruction as they return. Without clearing the table
        // here, each would pause again and overwrite the captured stack.
        Debug_ClearBreakpoints();
        Run_Paused = 0;
    };
    EXPECT_EQ(Run(unit), 1.0);
    // The depth counts all 150 runs, while the list below is cut at 100.
    EXPECT_EQ(depth, kDepth);
    // No arguments, then 100 entries of this one run.
    ASSERT_GE(stack.size(), 8u);
    EXPECT_EQ(Le32(stack, 0), 0u);
    EXPECT_EQ(Le32(stack, 4), 100u);
    // Each entry: the handle, the position after the call, two ids, no
    // arguments, no locals.
    const uint64_t base = Debug_CodeHandle(unit, 0);
    // done is where the branch starts; 4 bytes for the branch and 8 for the call give the place a
    // caller continues at. All callers wait in the same call, so their entries are identical.
    const std::string entry = Le({uint32_t(base), uint32_t(base >> 32), uint32_t(done + 4 + 8), 0, 0, 0, 0});
    std::string entries;
    for (int i = 0; i < 100; ++i) entries += entry;
    EXPECT_EQ(stack.substr(8), entries);
    // The script points at a unit of the code table, so it lets go before TearDown frees that
    // table.
    FreeLentScripts();
    QXObjectBase_Release(g_GlobalObject);
    g_GlobalObject = nullptr;
}

TEST_F(BreakpointTest, SelfAndOtherAreObjectValuesWhenObjectsAreValues)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    VmAsm a;
    a.PushD(1);
    const int32_t stop = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    const int32_t unit = Place(a);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, stop), 1}})));
    c.Settle();
    static std::string values, ids;
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        IBuffer b(64, kBufferGrow, 1);
        // Both forms are written within one pause, so the two payloads describe the same moment.
        // The switch is left off afterwards.
        ObjectsAsValues = true;
        Debug_WriteState(&b, 0);
        values.assign(reinterpret_cast<const char*>(b.data), size_t(b.position));
        IBuffer d(64, kBufferGrow, 1);
        ObjectsAsValues = false;
        Debug_WriteState(&d, 0);
        ids.assign(reinterpret_cast<const char*>(d.data), size_t(d.position));
        Run_Paused = 0;
    };
    CInstance* self = new CInstance(0, 0, 100777, -1, false);
    Value r;
    Value_SetUndefined(&r);
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(Code_GetByIndex(unit), self, nullptr, &r, nullptr, 0, nullptr, 0, nullptr);
    Debug_DisarmBreakpoints();
    const uint64_t base = Debug_CodeHandle(unit, 0);
    // Asked for after the run and compared with the handle written during the pause, so an object
    // must keep its handle between calls.
    const uint64_t handle = Debug_HandleOf(self);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(Debug_Lookup(handle), self);
    const std::string head = Le({uint32_t(base), uint32_t(base >> 32), uint32_t(stop)});
    // Two values of the object kind: self's handle, then none for other.
    const std::string asValues = head + Le({6, uint32_t(handle), uint32_t(handle >> 32), 6, 0, 0});
    ASSERT_GE(values.size(), asValues.size());
    EXPECT_EQ(values.substr(0, asValues.size()), asValues);
    const std::string asIds = head + Le({100777, 0});
    ASSERT_GE(ids.size(), asIds.size());
    EXPECT_EQ(ids.substr(0, asIds.size()), asIds);
    // The rest of the payload does not depend on the mode.
    EXPECT_EQ(values.substr(asValues.size()), ids.substr(asIds.size()));
    delete self;
}

}  // namespace

namespace {

TEST_F(BreakpointTest, UnitsOutsideTheTableAreNamedByTheirCodeIndex)
{
    VmAsm a;
    a.PushD(4);
    const int32_t stop = a.Here();
    a.Conv(kVMDouble, kVMVariable);
    // A script's or an event's unit: made from a code index, in no table.
    CCode* unit = CCode_Create(9, 0);
    unit->name = "gml_event";
    unit->vm = new VMBuffer;
    // The unit runs directly on the assembler's bytes and breakpoints are patched into them, so
    // nothing may be appended to a from here on; the vector could move.
    unit->vm->code = a.bytes.data();
    unit->vm->length = int32_t(a.bytes.size());
    const uint64_t base = Debug_UnitHandle(unit);
    ASSERT_NE(base, 0u);
    // A position is simply added to the base, as for units in the table, and the result resolves
    // by the same rules.
    EXPECT_EQ(Debug_UnitHandle(unit, stop), base + uint64_t(stop));
    EXPECT_EQ(Debug_ResolveCodeHandle(base + uint64_t(stop)), a.bytes.data() + stop);
    EXPECT_EQ(Debug_ResolveCodeHandle(base + 4), nullptr) << "an operand";
    EXPECT_EQ(Debug_ResolveCodeHandle(base + (uint64_t(1) << 32)), nullptr) << "no unit of that index";

    Open();
    DebugClient c(port_);
    LogIn(&c);
    ASSERT_TRUE(c.Send(SetBreakpoints({{base + uint64_t(stop), 1}})));
    c.Settle();
    ASSERT_EQ(Debug_BreakpointCount(), 1);
    static std::string state;
    state.clear();
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        IBuffer b(64, kBufferGrow, 1);
        Debug_WriteState(&b, 0);
        state.assign(reinterpret_cast<const char*>(b.data), size_t(b.position));
        Run_Paused = 0;
    };
    Value r;
    Value_SetUndefined(&r);
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(unit, nullptr, nullptr, &r, nullptr, 0, nullptr, 0, nullptr);
    Debug_DisarmBreakpoints();
    EXPECT_EQ(r.real, 4.0);
    // The paused state names the same handle and the position it stopped at.
    EXPECT_EQ(state.substr(0, 12), Le({uint32_t(base), uint32_t(base >> 32), uint32_t(stop)}));
    // The breakpoint refers to this unit's code, so it is removed while the code is still there.
    Debug_ClearBreakpoints();
    // Once the unit is gone its handle names nothing.
    CCode_Destroy(unit);
    EXPECT_EQ(Debug_ResolveCodeHandle(base + uint64_t(stop)), nullptr);
}

}  // namespace

namespace {

// The caller calls script 0 on its first line; the script has two lines.
// From a breakpoint on the script's first line each step kind stops where
// it should.
TEST_F(BreakpointTest, StepsIntoOverAndOutOfAScript)
{
    VmAsm caller;
    caller.Call(100000, 0);
    const int32_t afterCall = caller.Here();
    caller.Popz(kVMVariable);
    const int32_t callerLine2 = caller.Here();
    caller.PushD(5);
    caller.Conv(kVMDouble, kVMVariable);
    static const char* callerSource = "scr_inner();\nreturn 5;";
    static const std::vector<int32_t> callerTable = {0, 0, callerLine2, 13};
    const int32_t outer = Place(caller, callerSource, &callerTable);

    VmAsm inner;
    const int32_t first = inner.Here();
    inner.PushD(2);
    inner.Popz(kVMDouble);
    const int32_t innerLine2 = inner.Here();
    inner.PushD(3);
    inner.Conv(kVMDouble, kVMVariable);
    inner.Ret(kVMVariable);
    static const char* innerSource = "var a = 2;\nreturn 3;";
    // Code 16, after a 12-byte push and a Popz, maps to character 11, just past "var a = 2;" and
    // its newline.
    static const std::vector<int32_t> innerTable = {0, 0, innerLine2, 11};
    const int32_t callee = Place(inner, innerSource, &innerTable);
    std::vector<uint8_t> scripts;
    LoadScriptChunk(&scripts, {{"scr_inner", 0}});
    Script_Get(0)->code = Code_GetByIndex(callee);

    Open();
    DebugClient c(port_);
    LogIn(&c);
    client_ = &c;
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(callee, first), 1}})));
    c.Settle();
    ASSERT_EQ(Debug_BreakpointCount(), 1);

    struct Stop {
        uint64_t handle;
        uint32_t position;
        int32_t depth;
        bool operator==(const Stop&) const = default;
    };
    static std::vector<Stop> stops;
    // Replaces the fixture's hook but follows the same script: one packet per pause, then a
    // resume.
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass != 0) return;
        const CCode* unit = nullptr;
        int32_t line = 0, depth = 0;
        VM_DebugPosition(&unit, &line, &depth);
        stops.push_back({Debug_UnitHandle(unit), uint32_t(VM_CurrentRun()->current), depth});
        if (script_.empty()) {
            client_->Send(DebugPacket(4, {}));
            return;
        }
        client_->Send(script_.front());
        script_.erase(script_.begin());
    };
    const uint64_t inHandle = Debug_CodeHandle(callee, 0), outHandle = Debug_CodeHandle(outer, 0);
    // The caller runs at depth 1, so the script it calls is at 2.
    const Stop atBreak{inHandle, uint32_t(first), 2};
    // Into and over agree because the script's first line calls nothing. Out stops right after the
    // call, still in the middle of the caller's first line, and not at the start of its next.
    const struct {
        const char* what;
        uint32_t kind;
        Stop then;
    } cases[] = {
        {"into: the script's next line", 0, {inHandle, uint32_t(innerLine2), 2}},
        {"over: the script's next line", 1, {inHandle, uint32_t(innerLine2), 2}},
        {"out: back in the caller", 2, {outHandle, uint32_t(afterCall), 1}},
    };
    for (const auto& k : cases) {
        stops.clear();
        script_ = {DebugPacket(6, {k.kind})};
        EXPECT_EQ(Run(outer), 5.0) << k.what;
        // The breakpoint and one step make two stops, and then the empty script resumes. The count
        // is asserted because the comparisons below index both entries.
        ASSERT_EQ(stops.size(), 2u) << k.what;
        EXPECT_TRUE(stops[0] == atBreak) << k.what;
        EXPECT_TRUE(stops[1] == k.then) << k.what << ": stopped at " << std::hex << stops[1].handle << " + "
                                        << stops[1].position << " depth " << std::dec << stops[1].depth;
    }
    Debug_ClearBreakpoints();
    FreeLentScripts();
}

}  // namespace
