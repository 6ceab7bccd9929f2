// The game-structure packet a debugger asks for once: every section laid out
// field by field from a small game built in memory.
#include <atomic>
#include <thread>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"
#include "runner/object/game_object.h"
#include "runner/core/datafile_format.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "tests/debugger/link_fixture.h"

namespace {

// Expected reply fields, appended in wire order.
struct Wire {
    std::string bytes;
    // Each appender returns the object itself, so a record can be written as one chain in the
    // order of its fields.
    Wire& W(uint32_t v)
    {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // Handles are 64 bits wide and are appended without padding, whatever the offset.
    Wire& Q(uint64_t v)
    {
        bytes.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    // Writes the length with the closing zero included, then the text and the zero. Texts are not
    // padded, so later fields may start at an odd offset.
    Wire& T(const std::string& s)
    {
        W(uint32_t(s.size() + 1));
        bytes += s;
        bytes.push_back('\0');
        return *this;
    }
    // The length word gives the true size and the padding is not counted: 10 bytes are followed by
    // (4 - 2) % 4 = 2 zeros, 8 bytes by none.
    Wire& B(const std::vector<uint8_t>& data)
    {
        W(uint32_t(data.size()));
        bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
        bytes.append((4 - data.size() % 4) % 4, '\0');
        return *this;
    }
};

// A breakpoint packet enabling each handle, without conditions (the
// fixture's games have the layer format, whose records carry a length).
std::vector<uint8_t> Breakpoints(const std::vector<uint64_t>& handles)
{
    std::vector<uint32_t> words{uint32_t(handles.size())};
    // Four words for each breakpoint: the handle's low and high halves, 1 to enable it, and 0 as
    // the length of its condition.
    for (uint64_t h : handles) {
        words.push_back(uint32_t(h));
        words.push_back(uint32_t(h >> 32));
        words.push_back(1);
        words.push_back(0);
    }
    return DebugPacket(9, words);
}

// Runs one section writer alone on an empty buffer, so a section can be compared without the
// packet's header or its neighbours.
std::string Written(void (*writer)(IBuffer*))
{
    IBuffer reply(64, kBufferGrow, 1);
    writer(&reply);
    return std::string(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
}

// Builds the complete packet with no connection. Apart from the returned bytes, this also resets
// the table of names already sent.
std::string Packet()
{
    IBuffer reply(64, kBufferGrow, 1);
    Debug_SendGameStructure(nullptr, &reply);
    return std::string(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
}

// The builtin names as the registry holds them (whatever this process
// registered before), in registry order.
Wire& BuiltinNames(Wire& w)
{
    w.W(uint32_t(Builtin_Count()));
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        int32_t arguments = 0, flag = 0;
        Builtin_GetEntry(i, &entry, &fn, &arguments, &flag);
        w.T(entry->name);
    }
    return w;
}

void DefineName(const char* name, int32_t scope, int32_t slot) { Variable_Define(name, scope, slot); }

// Starts every test from an empty game in the layer format, with no objects, rooms, timelines,
// scripts or named slots. What a test adds is therefore all that the sections can list, apart from
// the builtin names.
class GameStructureTest : public DebugLinkTest {
protected:
    void SetUp() override
    {
        DebugLinkTest::SetUp();
        layered_ = Run_LayeredRooms;
        Run_LayeredRooms = true;
        globals_ = g_GlobalSlotCount;
        instances_ = g_InstanceSlotCount;
        g_GlobalSlotCount = 0;
        g_InstanceSlotCount = 0;
        Variable_InitNameTables(0, 0);
        Object_Init();
        Room_Init();
        TimeLine_Init();
        Script_Init();
        // The code section lists units from the whole process, so one left over from another test
        // would change the expected bytes.
        ASSERT_EQ(CCode_Count(), 0) << "no unit is left from elsewhere";
    }
    void TearDown() override
    {
        FreeLentScripts();
        TimeLine_Free();
        Room_Init();
        Object_FreeAll();
        Code_FreeTable();
        Variable_FreeNameTables();
        // Both the debug file and the strings may come from memory owned by the finished test, so
        // they are dropped here.
        Runner_LoadDebugInfo(nullptr, 0);
        Game_Strings.clear();
        g_GlobalSlotCount = globals_;
        g_InstanceSlotCount = instances_;
        Run_LayeredRooms = layered_;
        DebugLinkTest::TearDown();
    }
    // A unit of the code table with bytecode; its position.
    int32_t TableUnit(int32_t index, const char* name, std::vector<uint8_t>* code, int32_t startOffset = 0)
    {
        // The returned position in the table is not the code index: Debug_CodeHandle takes the
        // position, while the packet's records show the index. The unit borrows the caller's
        // bytes, so the vector must not be resized while the unit is in use.
        CCode* unit = CCode_Create(index, 0);
        unit->name = name;
        unit->vm = new VMBuffer;
        unit->vm->code = code->data();
        unit->vm->length = int32_t(code->size());
        unit->vm->startOffset = startOffset;
        return Code_AddUnit(unit);
    }
    // A unit of compiled code, owned by whoever holds it.
    static CCode* CompiledUnit(int32_t index, const char* name)
    {
        // No bytecode buffer is attached, which is why such a unit is sent with handle 0 or a
        // length of 0.
        CCode* unit = CCode_Create(index, 0);
        unit->name = name;
        return unit;
    }
    static void AddEvent(CGameObject* o, int32_t type, int32_t sub, CCode* unit)
    {
        EventArray& a = o->events[type];
        // The array reaches just as far as the highest sub-number used. Adding sub 2 first makes
        // three slots with 0 and 1 null, and a later sub 0 fills its slot without growing the
        // array.
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            // MEM_REALLOC is not relied on to clear the new slots: a gap left unset would be read
            // as an event pointer.
            for (int32_t i = a.count; i <= sub; ++i) a.items[i] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        // The unit may be null; the event then exists without code, and the object section still
        // has to list it.
        a.items[sub]->code = unit;
    }
    void LoadScripts(const std::vector<std::pair<const char*, int32_t>>& scripts)
    {
        // The chunk's bytes are kept in a member, so they outlive the test body and last until the
        // fixture goes.
        LoadScriptChunk(&scriptData_, scripts);
    }

    bool layered_ = false;
    int32_t globals_ = 0, instances_ = 0;
    std::vector<uint8_t> scriptData_;
};

TEST_F(GameStructureTest, AnEmptyGameSendsEveryTagAndItsSize)
{
    Open();
    DebugClient c(port_);
    LogIn(&c);
    // Command 2 asks for the game structure and takes no arguments.
    ASSERT_TRUE(c.Send(DebugPacket(2, {})));
    const std::string sent = c.TakeReply();

    Wire want;
    // The header is six words. The second is the packet's size, left 0 here until the rest has
    // been put together.
    want.W(0xbe11c0de).W(0).W(2).W(0x5645525F).W(9).W(0);
    want.W(0x434F4445).W(0);
    want.W(0x4F424A5F).W(0);
    want.W(0x53435254).W(0);
    // The section with the names holds the builtin functions even in an empty game; its globals,
    // instance variables and local tables count zero.
    want.W(0x46554E43);
    BuiltinNames(want).W(0).W(0).W(0);
    want.W(0x43434F44).W(0);
    want.W(0x544D4C4E).W(0);
    const uint32_t size = uint32_t(want.bytes.size());
    // The size covers the whole packet, the marker and the size word included, as the check
    // against sent.size() shows.
    std::memcpy(want.bytes.data() + 4, &size, 4);
    EXPECT_EQ(sent, want.bytes);
    EXPECT_EQ(Le32(sent, 4), sent.size());
    // The tags reach the wire spelled backwards.
    EXPECT_EQ(sent.substr(24, 4), "EDOC");
    // 32 is the buffer position after the section: 24 bytes of header, the tag and a zero count.
    EXPECT_TRUE(debug_.Saw("0 code buffers added (32)\n"));
    EXPECT_TRUE(debug_.Saw("Debug_SendGameStructure: packet size " + std::to_string(sent.size()) + "\n"));
}

TEST_F(GameStructureTest, CodeUnitsComeNewestFirstWithTheirBytecode)
{
    // Two instructions of four bytes each, and a cut one.
    std::vector<uint8_t> block{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<uint8_t> inner(16, 0xAB);
    const int32_t first = TableUnit(4, "gml_first", &block);
    // This unit starts 8 bytes into its block, so it is listed with a length of 0 and its bytes
    // are not sent.
    TableUnit(6, "gml_inside", &inner, 8);
    // In no code table and without a name, yet it is still listed, since the section covers all
    // living units.
    CCode* compiled = CompiledUnit(9, nullptr);
    Wire want;
    want.W(3);
    want.W(9).T("<null>").W(0);
    want.W(6).T("gml_inside").W(0);
    // The ten bytes are sent whole, including the two of the cut instruction, and padded to
    // twelve.
    want.W(4).T("gml_first").B(block);
    EXPECT_EQ(Written(Debug_WriteCodeSection), want.bytes);
    EXPECT_TRUE(debug_.Saw("3 code buffers added (" + std::to_string(want.bytes.size()) + ")\n"));
    // An armed breakpoint's word is not what the debugger is told.
    std::vector<uint8_t> bytes = Breakpoints({Debug_CodeHandle(first, 4)});
    Debug_CmdSetBreakpoints(bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(Debug_BreakpointCount(), 1);
    Debug_ArmBreakpoints();
    // Arming writes over the bytecode in place. This check makes sure the comparison below really
    // runs against a patched block.
    ASSERT_NE(block[4], 5);
    EXPECT_EQ(Written(Debug_WriteCodeSection), want.bytes);
    Debug_DisarmBreakpoints();
    Debug_ClearBreakpoints();
    // Disarming must put the original byte back, or the game would go on running the breakpoint's
    // word.
    EXPECT_EQ(block[4], 5);
    // The unit is in no table, so no table frees it and the test has to.
    CCode_Destroy(compiled);
}

TEST_F(GameStructureTest, ObjectsListTheirEventsByKindAndSubNumber)
{
    std::vector<uint8_t> block(8, 0);
    const int32_t rock = Object_Add();
    const int32_t ship = Object_Add();
    CGameObject* o = Object_Find(ship);
    Object_SetName(o, "ship");
    o->flags = kObjectSolid | kObjectPersistent | kObjectCollisionsEnabled;
    o->sprite_index = 5;
    o->mask_index = -1;
    o->depth = -20;
    o->parent_index = rock;
    AddEvent(o, 0, 0, CompiledUnit(11, "ship_Create_0"));
    // Sub 2 is added before sub 0 to show that the reply goes by sub-number and not by the order
    // of adding.
    AddEvent(o, 3, 2, CompiledUnit(12, "ship_Step_2"));
    AddEvent(o, 3, 0, CompiledUnit(13, "ship_Step_0"));
    AddEvent(o, 14, 0, nullptr);
    Object_SetName(Object_Find(rock), "rock");

    auto object = [](Wire& w, int32_t index, uint32_t flags, int32_t sprite, int32_t mask, int32_t depth,
                     int32_t parent, const char* name) -> Wire& {
        return w.W(uint32_t(index)).W(flags).W(uint32_t(sprite)).W(uint32_t(mask)).W(uint32_t(depth))
            .W(uint32_t(parent)).T(name);
    };
    Wire want;
    // Objects come in index order. The rock was given a name and nothing else, so its record shows
    // the values of a fresh object.
    want.W(2);
    object(want, rock, 2, -1, -1, 0, -1, "rock");
    // After its name an object always has fifteen event counts, one for each kind, even when all
    // of them are zero.
    for (int k = 0; k < 15; ++k) want.W(0);
    object(want, ship, 5, 5, -1, -20, rock, "ship");
    // An event is its sub-number, code index, handle and name. Compiled units have no bytecode, so
    // their handle is 0.
    want.W(1).W(0).W(11).Q(0).T("ship_Create_0");
    want.W(0).W(0);
    // The null slot for sub 1 is neither counted nor sent, so kind 3 has two events.
    want.W(2).W(0).W(13).Q(0).T("ship_Step_0").W(2).W(12).Q(0).T("ship_Step_2");
    for (int k = 4; k < 14; ++k) want.W(0);
    // An event without code keeps its place with index -1, handle 0 and the name "<null>".
    want.W(1).W(0).W(0xFFFFFFFFu).Q(0).T("<null>");
    EXPECT_EQ(Written(Debug_WriteObjectSection), want.bytes);
}

TEST_F(GameStructureTest, ScriptsSendTheirUnitAndEntryPoint)
{
    std::vector<uint8_t> block(24, 0);
    const int32_t position = TableUnit(7, "gml_scripts", &block, 12);
    // The five scripts cover no code index, an index with no unit, a unit from the table, an empty
    // slot and a unit in no table.
    LoadScripts({{"scr_none", -1}, {"scr_compiled", 3}, {"scr_run", 7}, {nullptr, 0}, {"scr_own", 8}});
    Script_Get(2)->code = Code_GetByIndex(position);
    // A script's own unit, in no table, is reached through its code index.
    std::vector<uint8_t> own(16, 0);
    CCode* unit = CompiledUnit(8, "gml_own");
    unit->vm = new VMBuffer;
    unit->vm->code = own.data();
    unit->vm->length = int32_t(own.size());
    unit->vm->startOffset = 4;
    Script_Get(4)->code = unit;
    const uint64_t base = Debug_CodeHandle(position, 0), ownBase = Debug_UnitHandle(unit);
    ASSERT_NE(base, 0u);
    ASSERT_NE(ownBase, 0u);
    Wire want;
    want.W(5);
    // A code index of -1 is followed directly by the name. The two handles are sent only when
    // there is an index.
    want.W(0xFFFFFFFFu).T("scr_none");
    want.W(3).Q(0).Q(0).T("scr_compiled");
    // The first handle stands for the start of the bytecode, the second for the entry point, 12
    // bytes further on.
    want.W(7).Q(base).Q(base + 12).T("scr_run");
    // An empty script slot still takes its place, so the debugger can go on counting scripts by
    // position.
    want.W(0xFFFFFFFFu).T("<undefined>");
    want.W(8).Q(ownBase).Q(ownBase + 4).T("scr_own");
    EXPECT_EQ(Written(Debug_WriteScriptSection), want.bytes);
    // Both entry points are instruction starts a breakpoint can name.
    EXPECT_EQ(Debug_ResolveCodeHandle(base + 12), Code_GetByIndex(position)->vm->code + 12);
    EXPECT_EQ(Debug_ResolveCodeHandle(ownBase + 4), own.data() + 4);
    // The script lets go of the unit before it is destroyed, otherwise teardown would find a
    // dangling pointer.
    Script_Get(4)->code = nullptr;
    CCode_Destroy(unit);
}

TEST_F(GameStructureTest, NamesFollowTheLayerFormat)
{
    Variable_InitNameTables(4, 3);
    g_GlobalSlotCount = 4;
    g_InstanceSlotCount = 3;
    DefineName("score", kTargetGlobal, 0);
    DefineName("stage", kTargetGlobal, 2);
    DefineName("hp", kTargetSelf, 1);
    DefineName("late", kTargetGlobal, 6);  // beyond the slot count: not sent
    // The texts start at 1 for "scr_a", 7 for "i" and 9 for "count"; the locals table below refers
    // to them by these offsets.
    const std::string texts("\0scr_a\0i\0count\0", 15);
    // One script with two locals, its name at 1, then pairs of local number and name offset: 0 at
    // 7 and 1 at 9.
    const std::vector<uint32_t> locals{1, 2, 1, 0, 7, 1, 9};
    ASSERT_TRUE(Variable_LoadCodeLocals(locals.data(), uint32_t(locals.size()),
                                        reinterpret_cast<const uint8_t*>(texts.data()), uint32_t(texts.size())));
    Game_Strings = {"alpha", "beta"};

    // Shared by both formats. Globals go by their slot, instance variables by 100000 plus the
    // slot, locals by 200000 plus the number, so "hp" in slot 1 becomes 100001.
    auto common = [](Wire& w) -> Wire& {
        w.W(2).W(0).T("score").W(2).T("stage");
        w.W(1).W(100001).T("hp");
        return w.W(1).T("scr_a").W(2).W(200000).T("i").W(200001).T("count");
    };
    Wire layered;
    BuiltinNames(layered);
    common(layered);
    EXPECT_EQ(Written(Debug_WriteNameSection), layered.bytes);

    // The older format adds two things: the builtin variables' names after the functions, and the
    // string table at the end.
    Run_LayeredRooms = false;
    const std::string older = Written(Debug_WriteNameSection);
    Wire want;
    BuiltinNames(want);
    int32_t named = 0;
    // Counts the entries that have a name. The loop after it reads that many from the front, so
    // entries without a name are expected at the back.
    for (int32_t i = 0; i < Variable_BuiltinCount(); ++i) named += Variable_GetBuiltinName(i) ? 1 : 0;
    want.W(uint32_t(named));
    for (int32_t i = 0; i < named; ++i) want.T(Variable_GetBuiltinName(i));
    common(want);
    ASSERT_GE(older.size(), want.bytes.size() + 8);
    EXPECT_EQ(older.substr(0, want.bytes.size()), want.bytes);
    // The string table: an opaque handle, then the texts.
    Wire strings;
    strings.W(2).T("alpha").T("beta");
    // The handle's value cannot be predicted, so the test asks only that its two halves are not
    // both zero.
    EXPECT_NE(Le32(older, want.bytes.size()) | Le32(older, want.bytes.size() + 4), 0u);
    EXPECT_EQ(older.substr(want.bytes.size() + 8), strings.bytes);
    Variable_FreeCodeLocals();
}

TEST_F(GameStructureTest, EachPacketStartsAClearTableOfGlobalNames)
{
    Variable_InitNameTables(3, 0);
    g_GlobalSlotCount = 3;
    DefineName("score", kTargetGlobal, 0);
    DefineName("stage", kTargetGlobal, 2);
    Packet();
    // Debug_MarkNameSent answers whether the name still has to go with the next value. False here
    // means the debugger already has it.
    EXPECT_FALSE(Debug_MarkNameSent(0)) << "named by the packet";
    EXPECT_FALSE(Debug_MarkNameSent(2));
    EXPECT_TRUE(Debug_MarkNameSent(1)) << "the packet did not know it";
    EXPECT_FALSE(Debug_MarkNameSent(1));
    // Slot 70 lies beyond the three global slots. The first call makes room and marks it, so the
    // second finds it sent.
    EXPECT_TRUE(Debug_MarkNameSent(70)) << "beyond the table it grows";
    EXPECT_FALSE(Debug_MarkNameSent(70));
    Packet();
    EXPECT_TRUE(Debug_MarkNameSent(1)) << "a new packet clears what was marked";
    EXPECT_FALSE(Debug_MarkNameSent(0));
}

TEST_F(GameStructureTest, RoomsSendCreationCodesAndInstanceNamesAcrossRooms)
{
    // The debug file's instance table: five records naming i0 .. i4.
    std::vector<uint8_t> file;
    // The count is at 16, the five offsets from 20, the records from 40 and the text header at 60.
    // The names start at 68, three bytes apart.
    const std::vector<uint32_t> inst{5, 40, 44, 48, 52, 56, 68, 71, 74, 77, 80};
    PutLe32(&file, datafile::kTagFORM);
    PutLe32(&file, 0);
    PutLe32(&file, datafile::Tag("INST"));
    PutLe32(&file, uint32_t(inst.size() * 4));
    for (uint32_t w : inst) PutLe32(&file, w);
    PutLe32(&file, datafile::Tag("TEXT"));
    PutLe32(&file, 15);
    const std::string names("i0\0i1\0i2\0i3\0i4\0", 15);
    file.insert(file.end(), names.begin(), names.end());
    const uint32_t length = uint32_t(file.size() - 8);
    std::memcpy(&file[4], &length, 4);
    ASSERT_TRUE(Runner_LoadDebugInfo(file.data(), file.size()));

    std::vector<uint8_t> block(8, 0);
    const int32_t roomCode = TableUnit(20, "room_a_create", &block);
    const int32_t a = TableUnit(21, "inst_a", &block);
    const int32_t b = TableUnit(22, "inst_b", &block);
    // This unit exists in the table but has the code index -1, which the room section treats as no
    // code.
    const int32_t none = Code_Add(-1, 0);
    const int32_t first = Room_Add();
    const int32_t second = Room_Add();
    const int32_t bare = Room_Add();
    CGameRoom* ra = Room_Get(first);
    CGameRoom* rb = Room_Get(second);
    Room_SetName(ra, "stage_a");
    Room_SetName(rb, "stage_b");
    Room_SetName(Room_Get(bare), "bare");
    ra->creationCode = Code_GetByIndex(roomCode);
    auto place = [](CGameRoom* room, int32_t object, int32_t code) {
        RoomInstanceEntry e;
        e.object = object;
        e.creationCode = code;
        room->instanceEntries.push_back(e);
    };
    place(ra, 1, a);
    place(ra, -1, a);    // no object: skipped
    place(ra, 2, -1);    // no creation code: skipped
    place(ra, 3, none);  // a unit of no code index: skipped
    place(ra, 4, b);
    place(ra, 5, a);
    place(rb, 6, b);
    place(rb, 7, a);
    place(rb, 8, b);  // beyond the instance table
    // Instance names are matched by counting the entries that are sent, across rooms: objects 1, 4
    // and 5 take i0 to i2, then 6 and 7 take i3 and i4. A skipped entry uses up no name.
    const uint64_t ha = Debug_CodeHandle(a, 0), hb = Debug_CodeHandle(b, 0);

    Wire want;
    want.W(3);
    want.T("stage_a").W(20).Q(Debug_CodeHandle(roomCode, 0));
    // Each entry is the code index, the handle, the instance name and the object index.
    want.W(3).W(21).Q(ha).T("i0").W(1).W(22).Q(hb).T("i1").W(4).W(21).Q(ha).T("i2").W(5);
    want.T("stage_b").W(0xFFFFFFFFu);
    want.W(3).W(22).Q(hb).T("i3").W(6).W(21).Q(ha).T("i4").W(7).W(22).Q(hb).T("<null>").W(8);
    want.T("bare").W(0xFFFFFFFFu).W(0);
    EXPECT_EQ(Written(Debug_WriteRoomCodeSection), want.bytes);
    // The room lets go of the unit, which belongs to the code table and is freed with it.
    ra->creationCode = nullptr;
}

TEST_F(GameStructureTest, TimelinesSendEveryMomentAndEmptySlots)
{
    std::vector<uint8_t> block(8, 0);
    const int32_t position = TableUnit(30, "scr_wave", &block);
    LoadScripts({{"scr_wave", 30}});
    Script_Get(0)->code = Code_GetByIndex(position);
    const int32_t waves = TimeLine_Add();
    const int32_t gone = TimeLine_Add();
    const int32_t empty = TimeLine_Add();
    ASSERT_TRUE(TimeLine_Delete(gone));
    CTimeLine* t = TimeLine_Get(waves);
    // The moment at step 60 runs script 0, so its code is found through the script and has
    // bytecode, unlike the one added next.
    CTimeLine_InsertMoment(t, 60, 0);
    CEvent* moment = CEvent_Construct();
    moment->code = CompiledUnit(31, "tl_moment");
    // entries and steps are parallel lists sorted by step. Both get their new element at the
    // front, because 10 comes before 60.
    t->entries.insert(t->entries.begin(), MomentEntry(moment));
    t->steps.insert(t->steps.begin(), 10);
    CEvent* bare = CEvent_Construct();  // a moment with no code
    t->entries.push_back(MomentEntry(bare));
    t->steps.push_back(90);

    Wire want;
    want.W(3);
    want.T(TimeLine_GetName(waves)).W(3);
    want.W(10).W(31).Q(0);
    want.W(60).W(30).Q(Debug_CodeHandle(position, 0));
    // A moment with no code is sent with index -1 and handle 0, and its step is kept.
    want.W(90).W(0xFFFFFFFFu).Q(0);
    // A deleted timeline keeps its slot, so the indices of the ones after it stay valid for the
    // debugger.
    want.T("<undefined>").W(0);
    want.T(TimeLine_GetName(empty)).W(0);
    EXPECT_EQ(Written(Debug_WriteTimelineSection), want.bytes);
}

}  // namespace

namespace {

// A reply larger than the socket's queue reaches a debugger that reads it
// while the game goes on serving the link.
TEST_F(GameStructureTest, APacketLargerThanTheSendQueueArrivesWhole)
{
    // The string table is sent only in the older format, and it is what makes this packet large.
    Run_LayeredRooms = false;
    std::vector<std::string> texts;
    // Far more than the kernel queues on both ends of a loopback connection.
    for (int i = 0; i < 300000; ++i) texts.push_back("string number " + std::to_string(i) + std::string(40, 'x'));
    for (const std::string& t : texts) Game_Strings.push_back(t.c_str());
    const std::string direct = Packet();
    // Each string takes about 65 bytes with its length and closing zero, so 300000 of them come to
    // some 19 million, above the 16 MiB asked for here.
    ASSERT_GT(direct.size(), 16u << 20);
    Open();
    DebugClient c(port_);
    LogIn(&c);
    std::string got;
    std::atomic<bool> done{false};
    // Reading has its own thread because this one must keep calling Debug_Tick to serve the link.
    // If both were done in turn, a send that waits for room would block the reader it waits for.
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char buf[65536];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{c.fd(), POLLIN, 0};
            // The short wait lets the loop look at its deadline again even when no bytes arrive.
            if (poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = recv(c.fd(), buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, size_t(n));
            // The packet carries its own size at offset 4, so the reader knows when to stop
            // without waiting for the connection to close.
            if (got.size() >= 8 && got.size() >= Le32(got, 4)) break;
        }
        // Set on every way out of the loop, success or not, so the main thread cannot wait for
        // ever.
        done = true;
    });
    ASSERT_TRUE(c.Send(DebugPacket(2, {})));
    while (!done) {
        Debug_Tick();
        usleep(1000);
    }
    // After the join no other thread touches got, so it can be read without a lock.
    reader.join();
    ASSERT_EQ(got.size(), direct.size());
    // Compared as a bool, so a mismatch does not print megabytes of text.
    EXPECT_TRUE(got == direct);
    EXPECT_TRUE(Debug_IsConnected());
}

// A debugger that stops reading is dropped after a bounded wait rather
// than left with half a reply.
TEST_F(GameStructureTest, ADebuggerThatStopsReadingIsDropped)
{
    Run_LayeredRooms = false;
    std::vector<std::string> texts;
    for (int i = 0; i < 300000; ++i) texts.push_back("string number " + std::to_string(i) + std::string(40, 'x'));
    for (const std::string& t : texts) Game_Strings.push_back(t.c_str());
    Open();
    DebugClient c(port_);
    LogIn(&c);
    ASSERT_TRUE(c.Send(DebugPacket(2, {})));
    // The client sends its request and then reads nothing. The loop gives the link up to 2000
    // ticks to run out of patience and report the cut.
    for (int i = 0; i < 2000 && !main_.Saw("Debugger reply cut short"); ++i) {
        Debug_Tick();
        usleep(1000);
    }
    EXPECT_TRUE(main_.Saw("the debugger is dropped\n"));
    // The message and the closing of the connection may fall in different ticks, so the link is
    // served a while longer before the final check.
    for (int i = 0; i < 2000 && Debug_IsConnected(); ++i) {
        Debug_Tick();
        usleep(1000);
    }
    EXPECT_FALSE(Debug_IsConnected());
}

}  // namespace
