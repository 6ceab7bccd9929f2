#include <thread>

#include "code/vm_assembler.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/io/buffer.h"
#include "runner/object/objectbase.h"
#include "tests/debugger/link_fixture.h"

namespace {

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

class BreakpointTest : public DebugLinkTest {
protected:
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
        Debug_PausedLoopHook = nullptr;
        Debug_ShutdownRemoteInterface();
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
        CCode* unit = a.Unit();
        if (source && table) {
            unit->debug = new VMBuffer;
            unit->debug->code = reinterpret_cast<uint8_t*>(const_cast<int32_t*>(table->data()));
            unit->debug->length = int32_t(table->size() * sizeof(int32_t));
            unit->source = source;
            debugTables_.push_back(unit->debug);
        }
        return Code_AddUnit(unit);
    }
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
        if (pass != 0 || !client_) return;
        const CCode* unit = nullptr;
        int32_t line = -1, depth = 0;
        VM_DebugPosition(&unit, &line, &depth);
        lines_.push_back(line);
        if (script_.empty()) {
            client_->Send(DebugPacket(4, {}));
            return;
        }
        client_->Send(script_.front());
        script_.erase(script_.begin());
    }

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
    EXPECT_EQ(base, uint64_t(unit + 1) << 32);
    EXPECT_EQ(Debug_ResolveCodeHandle(base), Code_GetByIndex(unit)->vm->code);
    EXPECT_EQ(Debug_ResolveCodeHandle(base + uint64_t(second)), Code_GetByIndex(unit)->vm->code + second);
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
    for (int i = 0; i < 300; ++i) a.Popz(kVMVariable);
    const int32_t unit = Place(a);
    uint8_t* code = Code_GetByIndex(unit)->vm->code;
    std::vector<std::pair<uint64_t, uint32_t>> records;
    for (int i = 0; i < 256; ++i) records.push_back({Debug_CodeHandle(unit, 4 * i), 1});
    const auto all = SetBreakpoints(records);
    Debug_CmdSetBreakpoints(all.data(), int32_t(all.size()));
    EXPECT_EQ(Debug_BreakpointCount(), 255);
    EXPECT_TRUE(Debug_HasBreakpoint(code + 4 * 254));
    EXPECT_FALSE(Debug_HasBreakpoint(code + 4 * 255));
    // Armed, the words are break words; disarmed, the instructions are back.
    uint32_t word = 0;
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
    static const std::vector<int32_t> table = {0, 0, line2, 4, line3, 8};
    const int32_t unit = Place(a, source, &table);
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, 0), 1}})));
    c.Settle();
    ASSERT_EQ(Debug_BreakpointCount(), 1);
    script_ = {DebugPacket(6, {0}), DebugPacket(6, {1})};
    EXPECT_EQ(Run(unit), 3.0);
    EXPECT_EQ(lines_, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Run_Paused, 0);
    // Removed, the breakpoint stops nothing.
    ASSERT_TRUE(c.Send(SetBreakpoints({{Debug_CodeHandle(unit, 0), 0}})));
    c.Settle();
    lines_.clear();
    EXPECT_EQ(Run(unit), 3.0);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(BreakpointTest, ADisconnectWhilePausedResumesAndClearsTheTable)
{
    Open();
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
    Debug_PausedLoopHook = [](int32_t pass) {
        if (pass == 0) closing->Close();
    };
    EXPECT_EQ(Run(unit), 5.0);
    EXPECT_EQ(Run_Paused, 0);
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_EQ(Debug_BreakpointCount(), 0);
    uint32_t word = 0;
    std::memcpy(&word, Code_GetByIndex(unit)->vm->code, 4);
    EXPECT_NE(word, 0xffff0000u);
}

TEST_F(BreakpointTest, AScriptErrorWaitsForTheDebuggerWithItsText)
{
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
        IBuffer reply(16, kBufferGrow, 1);
        Debug_WriteLastError(&reply);
        seen.assign(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
        resumer->Send(DebugPacket(4, {}));
    };
    EXPECT_TRUE(Debug_TakeError("DoDiv :: Divide by zero"));
    EXPECT_EQ(seen.substr(0, 4), std::string("\x18\0\0\0", 4));
    EXPECT_EQ(seen.substr(4), std::string("DoDiv :: Divide by zero", 24));
    EXPECT_EQ(Run_Paused, 0);
    // Once read, the error is gone.
    IBuffer reply(16, kBufferGrow, 1);
    Debug_WriteLastError(&reply);
    EXPECT_EQ(reply.position, 5);
    // The error window's path hands the text over.
    EXPECT_EQ(Error_DebuggerHook, &Debug_TakeError);
}

}  // namespace

namespace {

std::string Le(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}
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
        Run_Paused = 0;
    };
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
    Debug_ArmBreakpoints();
    VM_ExecuteBytecode(Code_GetByIndex(unit), nullptr, nullptr, &r, locals, 2, args, 0, nullptr);
    Debug_DisarmBreakpoints();
    EXPECT_EQ(r.real, 1.0);

    const uint64_t base = Debug_CodeHandle(unit, 0);
    const std::string head = Le({uint32_t(base), uint32_t(base >> 32), uint32_t(stop), 0, 0});
    const std::string withLists = head + Le({1, 200003}) + Real(7) + Le({0}) + Le({2}) + Real(1.5) + Real(2.5) +
                                  Le({0}) + Le({0});
    ASSERT_GE(state.size(), withLists.size());
    EXPECT_EQ(state.substr(0, withLists.size()), withLists);
    // Not selected: each list is its count or marker alone.
    const std::string bare = head + Le({0, 0, 0xffffffffu, 0});
    ASSERT_GE(hidden.size(), bare.size());
    EXPECT_EQ(hidden.substr(0, bare.size()), bare);
    QXObjectBase_Release(locals);
}

}  // namespace
