/*
 * Checks, byte for byte, what the debugger's state writers and read commands put into a reply.
 * Built hands a fresh buffer to a single writer, while Command sends a whole request through
 * Debug_ReadCommand, and several tests compare the two paths with each other. The expected bytes
 * are put together from the small packers W, D, F and Text. Much of the state under test is
 * global, such as the paused flag, the layer format, the name tables and the table of names
 * already sent, so the fixture sets it up and puts it back around each test. Objects and arrays
 * are named to the debugger by handles, which must stop resolving once the value is freed.
 */
#include <cmath>

#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/texture.h"
#include "runner/core/input_state.h"
#include "runner/io/buffer.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/object/world.h"
#include "runner/objectmodel/object_model.h"
#include "runner/core/game_options.h"
#include "tests/debugger/link_fixture.h"

namespace {

// Gives the writer an empty buffer that can grow and returns the bytes up to its position, not the
// whole allocation.
template <class Fill>
std::string Built(Fill fill)
{
    IBuffer b(64, kBufferGrow, 1);
    fill(&b);
    return std::string(reinterpret_cast<const char*>(b.data), size_t(b.position));
}
std::string W(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}
// D and F copy the number's memory as it stands, so the expected bytes follow the byte order of
// the machine that runs the test.
std::string D(double d) { return std::string(reinterpret_cast<const char*>(&d), 8); }
std::string F(float f) { return std::string(reinterpret_cast<const char*>(&f), 4); }
// The length word counts the closing zero: "hi" becomes 3, then three bytes. An empty string still
// takes a length of 1 and one byte.
std::string Text(const char* s) { return W({uint32_t(std::strlen(s) + 1)}) + std::string(s, std::strlen(s) + 1); }

// The value is zeroed before kind and real are set, so no other field holds leftover bytes.
Value Num(double d)
{
    Value v{};
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

// A request for one read command: its argument words after the header.
std::string Command(int32_t command, const std::vector<uint32_t>& words)
{
    const auto packet = DebugPacket(uint32_t(command), words);
    IBuffer reply(64, kBufferGrow, 1);
    IBuffer request(const_cast<uint8_t*>(packet.data()), int32_t(packet.size()), kBufferFixed, 1, false);
    // Moves past the 16-byte header to the first argument word, where the command expects to read.
    request.Seek(kSeekStart, 16);
    Debug_ReadCommand(command, &reply, &request);
    return std::string(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
}

// Runs each test with the older room format and small name tables of its own. Tests may set
// Run_Paused and Run_LayeredRooms freely, because TearDown restores both from the saved copies.
class DebugStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        paused_ = Run_Paused;
        layered_ = Run_LayeredRooms;
        Run_LayeredRooms = false;
        Debug_ResetUpdateState();
        Variable_InitNameTables(4, 4);
    }
    void TearDown() override
    {
        // Some tests create the global object and others do not, so it is released only if
        // present. The pointer is then cleared so the next test does not meet a released object.
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        Variable_FreeNameTables();
        Run_Paused = paused_;
        Run_LayeredRooms = layered_;
        Debug_ResetNamesSent(0);
    }
    int32_t paused_ = 0;
    bool layered_ = false;
};

const std::string kCounts = std::string(24, '\0');

TEST_F(DebugStateTest, BriefPayloadWhileRunningIsGlobalsCountsAndInstances)
{
    Run_Paused = 0;
    const std::string reply = Command(11, {0});
    // The paused flag, then 32 bytes: globals, six counts, instances.
    ASSERT_EQ(reply.size(), 36u);
    EXPECT_EQ(reply.substr(0, 4), W({0}));
    EXPECT_EQ(reply.substr(4, 4), W({0}));
    EXPECT_EQ(reply.substr(32, 4), W({0}));
    // The writer leaves out the paused flag, which the command adds in front, so its bytes match
    // the reply from offset 4 on.
    const std::string direct = Built([](IBuffer* b) { Debug_WriteStateBrief(b, 0); });
    EXPECT_EQ(direct, reply.substr(4));
}

TEST_F(DebugStateTest, FullPayloadWithoutBytecodeRunning)
{
    // Captured output is held until a full payload carries it. The first payload below contains
    // "hello\n", and the later one an empty text.
    Debug_CaptureOutput("hello\n");
    const std::string s = Built([](IBuffer* b) { Debug_WriteState(b, 0); });
    const std::string counts = Built([](IBuffer* b) { Debug_WriteDsCounts(b); });
    const std::string want = std::string(8, '\xff') + W({0}) + Text("hello\n") + counts + W({0, 0, 0}) + Text("");
    EXPECT_EQ(s, want);
    // Paused, the command puts the paused flag and the memory figure first.
    Run_Paused = 1;
    const std::string reply = Command(11, {0});
    // The flag takes bytes 0 to 3. Bytes 4 to 7 are left unchecked, 8 to 15 are zero, and the
    // state payload starts at 16.
    ASSERT_GE(reply.size(), 16u);
    EXPECT_EQ(reply.substr(0, 4), W({1}));
    EXPECT_EQ(reply.substr(8, 8), std::string(8, '\0'));
    EXPECT_EQ(reply.substr(16, 8), std::string(8, '\xff'));
    // The output went with the first payload.
    EXPECT_EQ(reply.substr(16), std::string(8, '\xff') + W({0}) + Text("") + counts + W({0, 0, 0}) + Text(""));
}

TEST_F(DebugStateTest, GlobalsNamesGoOnceAfterAGameStructurePacket)
{
    // Slot 2 will hold a string and slot 1 stays unset, so one global out of two should reach the
    // reply.
    g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
    Variable_Define("greeting", kTargetGlobal, 2);
    Variable_Define("unset", kTargetGlobal, 1);
    Value s{};
    Value_InitString(&s, "hi");
    Value_Copy(g_GlobalObject->GetVarSlot(2), &s);
    // The slot got its contents through Value_Copy, so the test gives up its own hold on the
    // string here.
    Value_Free(&s);
    g_GlobalObject->GetVarSlot(1);  // made, never set: not sent

    // An entry with its name: slot 2, the name, kind 1 for a string, then the text.
    const std::string entry = W({2}) + Text("greeting") + W({1}) + Text("hi");
    // Without the layer format no names go at all.
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGlobals(b, true); }), W({1, 2, 1}) + Text("hi"));
    // When globals are not wanted, a zero count still goes out, so the fields after it keep their
    // place.
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGlobals(b, false); }), W({0}));

    Run_LayeredRooms = true;
    // No game-structure packet yet: the name goes every time.
    Debug_ResetNamesSent(0);
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGlobals(b, true); }), W({1}) + entry);
    // A fresh table that did not know the slot: once with the name, then 0.
    Debug_ResetNamesSent(1);
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGlobals(b, true); }), W({1}) + entry);
    // Once the name has been sent, a zero length stands in its place, so the entry reads slot 2,
    // 0, kind 1, "hi".
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGlobals(b, true); }), W({1, 2, 0, 1}) + Text("hi"));
    EXPECT_TRUE(Debug_MarkNameSent(100000)) << "slots past the named range always send";
    // Asked again on purpose: the second call answers true as well, so a slot this high is not
    // remembered as sent.
    EXPECT_TRUE(Debug_MarkNameSent(100000));
}

TEST_F(DebugStateTest, LocalsKeepUnsetCellsUnderTheirLocalIds)
{
    QXObjectBase* locals = QXObjectBase_Allocate(8, KIND_UNSET, false);
    *locals->GetVarSlot(3) = Num(4.5);
    // Ids are the base plus the slot: 200000 + 3 gives 200003. Then come kind 0 for a number and
    // the eight bytes of 4.5.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteVarSlots(b, locals, true, 200000); }),
              W({1, 200003, 0}) + D(4.5));
    // Asking for slot 5 creates its cell without giving it a value, which raises the count to 2.
    locals->GetVarSlot(5);
    const std::string both = Built([&](IBuffer* b) { Debug_WriteVarSlots(b, locals, true, 200000); });
    EXPECT_EQ(both.substr(0, 4), W({2}));
    // The pair is searched for anywhere in the reply, so the test does not depend on the order of
    // the cells.
    EXPECT_NE(both.find(W({200005, KIND_UNSET})), std::string::npos);
    // Locals that are not wanted and a null object both come out as a lone zero count.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteVarSlots(b, locals, false, 200000); }), W({0}));
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteVarSlots(b, nullptr, true, 200000); }), W({0}));
    // Instance variables leave the unset out.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteInstanceVars(b, locals, true, 100000); }),
              W({1, 100003, 0}) + D(4.5));
    QXObjectBase_Release(locals);
}

TEST_F(DebugStateTest, CallStackNotSelectedIsOneMarker)
{
    // Here a call stack that was not asked for is marked by -1, unlike the other writers, which
    // use a zero count.
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteVMCallStack(b, nullptr, false); }), W({0xffffffffu}));
}

TEST_F(DebugStateTest, GameInfoCarriesRenderStatesColourAlphaAnd3D)
{
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGameInfo(b, false); }), W({0}));
    // The colour and alpha belong to the whole process, so they are saved here and put back at the
    // end.
    const uint32_t colour = Draw_Colour, alpha = Draw_Alpha;
    Draw_Colour = 0x80112233u;
    Draw_Alpha = 200;
    const std::string info = Built([](IBuffer* b) { Debug_WriteGameInfo(b, true); });
    // 156 bytes are one count word and 38 values of four bytes: 35 render states, then colour,
    // alpha and the 3D flag.
    ASSERT_EQ(info.size(), 156u);
    EXPECT_EQ(info.substr(0, 4), W({38}));
    uint8_t states[140];
    // The cache is read directly to get the expected states, so the test does not depend on their
    // current values. 35 states of four bytes fill the 140-byte array exactly.
    ASSERT_EQ(g_RenderStateCache.WriteRenderStates(states), 35);
    EXPECT_EQ(info.substr(4, 140), std::string(reinterpret_cast<const char*>(states), 140));
    EXPECT_EQ(info.substr(144), W({0x80112233u, 200, g_DrawState.mode3d ? 1u : 0u}));
    Draw_Colour = colour;
    Draw_Alpha = alpha;
}

TEST_F(DebugStateTest, GraphicsIdsMarkerWhenNotWanted)
{
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteGraphicsIds(b, false); }), W({0}));
    const std::string ids = Built([](IBuffer* b) { Debug_WriteGraphicsIds(b, true); });
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids.substr(0, 4), W({uint32_t(Texture_Count())}));
}

// ---- instances and runtime objects ----

class InstanceDetailTest : public DebugStateTest {
protected:
    void SetUp() override
    {
        DebugStateTest::SetUp();
        // A function-local static is initialised once, so the builtins are registered a single
        // time however many tests use this fixture.
        static const bool registered = (Variable_RegisterInstanceBuiltins(), true);
        (void)registered;
        instance_ = new CInstance(12.5f, -3, 100321, 4, false);
        // Command 7 looks instances up by id, so the new instance has to be in the map and not
        // just exist.
        InstanceMap_Insert(&g_InstanceMap, instance_->id, instance_);
    }
    void TearDown() override
    {
        // The instance leaves the map before it is deleted, otherwise the map would hold a pointer
        // to freed memory.
        InstanceMap_Remove(&g_InstanceMap, instance_->id);
        delete instance_;
        DebugStateTest::TearDown();
    }
    CInstance* instance_ = nullptr;
};

// Reads the record by word number: field 13 is at byte 52, field 22 at byte 88.
uint32_t WordAt(const std::string& s, int field) { return Le32(s, size_t(field) * 4); }

TEST_F(InstanceDetailTest, RecordFieldsInOrderWithoutAndWithLayer)
{
    Value minus = Num(-1);
    const int32_t alarm = Variable_FindBuiltin("alarm");
    ASSERT_GE(alarm, 0);
    // Sets alarm 3 through the builtin's own setter with 3 as the array index. The alarms start at
    // word 22 of the record, so it is checked at word 25.
    Variable_GetBuiltin(alarm)->setter(instance_, 3, &minus);
    const std::string plain = Built([&](IBuffer* b) { Debug_WriteInstanceDetail(b, instance_); });
    // The record is 79 words, or 316 bytes, and the last four bytes are the count of instance
    // variables, zero here.
    ASSERT_EQ(plain.size(), 316u + 4u);
    EXPECT_EQ(WordAt(plain, 0), 100321u);
    EXPECT_EQ(WordAt(plain, 1), 4u);
    EXPECT_EQ(plain.substr(8, 4), F(12.5f));
    EXPECT_EQ(plain.substr(12, 4), F(-3.0f));
    EXPECT_EQ(WordAt(plain, 13), 0xffffffffu) << "no sprite";
    EXPECT_EQ(WordAt(plain, 22 + 3), 0xffffffffu) << "alarm 3";
    // No sprite: width, height and offsets are zeros; no body: 72 zero bytes.
    EXPECT_EQ(plain.substr(52 * 4, 16), std::string(16, '\0'));
    EXPECT_EQ(plain.substr(56 * 4, 72), std::string(72, '\0'));
    EXPECT_EQ(plain.substr(316), W({0}));

    Run_LayeredRooms = true;
    const std::string layered = Built([&](IBuffer* b) { Debug_WriteInstanceDetail(b, instance_); });
    // The layer format puts one more word between the record and the variable count. The first 316
    // bytes must stay the same in both formats.
    ASSERT_EQ(layered.size(), 320u + 4u);
    EXPECT_EQ(layered.substr(0, 316), plain.substr(0, 316));
}

TEST_F(InstanceDetailTest, InstanceVariablesAndTheCommand)
{
    Value undefined{};
    // Undefined is a value that was set, so it is sent, while a slot that was never set is left
    // out. The entry is the id 100002 and the kind, with no data after it.
    Value_SetUndefined(&undefined);
    *instance_->GetVarSlot(2) = undefined;
    instance_->GetVarSlot(3);  // never set
    const std::string detail = Built([&](IBuffer* b) { Debug_WriteInstanceDetail(b, instance_); });
    EXPECT_EQ(detail.substr(316), W({1, 100002, KIND_UNDEFINED}));

    const std::string reply = Command(7, {3, 100321, uint32_t(-5), 99999});
    // Each id is answered with itself and a found flag. Details follow only after a 1, so the ids
    // -5 and 99999 take two words each.
    EXPECT_EQ(reply, W({3, 100321, 1}) + detail + W({uint32_t(-5), 0, 99999, 0}));
    // Counts past the request's end read only what is there.
    EXPECT_EQ(Command(7, {1000, 99999}), W({1, 99999, 0}));
    // An empty request has no count to read and is answered like a count of zero.
    EXPECT_EQ(Command(7, {}), W({0}));
}

TEST_F(DebugStateTest, ObjectPropertiesByHandleOnly)
{
    Value made{};
    JS_NewObject(&made);
    QXObjectBase* object = made.obj;
    QXObjectBase_AddVarReal(object, "speed", 3, 7);
    QXObjectBase_AddVarString(object, "name", "kite", 7);
    Value ref{};
    ref.kind = KIND_OBJECT;
    ref.obj = object;
    // Writing the value gives the object its handle. The reply starts with the kind word, so the
    // handle is the eight bytes at offset 4.
    const std::string named = Built([&](IBuffer* b) { Debug_WriteValue(&ref, b); });
    uint64_t handle = 0;
    std::memcpy(&handle, named.data() + 4, 8);
    ASSERT_NE(handle, 0u);

    // The writer is called directly first, and its bytes then serve as the expected part of the
    // command's reply.
    const std::string props = Built([&](IBuffer* b) { Debug_WriteObjectProperties(b, object, true); });
    ASSERT_EQ(props.substr(0, 4), W({2})) << testing::PrintToString(props);
    EXPECT_NE(props.find(Text("speed") + W({0}) + D(3)), std::string::npos);
    EXPECT_NE(props.find(Text("name") + W({1}) + Text("kite")), std::string::npos);
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteObjectProperties(b, object, false); }), W({0}));

    // Command 8: a named object, an address, and 0.
    const std::string reply = Command(8, {3, uint32_t(handle), uint32_t(handle >> 32), uint32_t(uintptr_t(object)),
                                          uint32_t(uint64_t(uintptr_t(object)) >> 32), 0, 0});
    // Each item repeats the 64-bit value it was asked for, low word first, then a found flag. The
    // object's real address is refused just like 0: only the handle resolves.
    const std::string want = W({3, uint32_t(handle), uint32_t(handle >> 32), 1}) + props +
                             W({uint32_t(uintptr_t(object)), uint32_t(uint64_t(uintptr_t(object)) >> 32), 0}) +
                             W({0, 0, 0});
    EXPECT_EQ(reply, want);

    // Freed, the handle names nothing.
    QXObjectBase_Release(object);
    // Lookup must fail after the release, or the debugger could reach freed memory through an old
    // handle.
    EXPECT_EQ(Debug_Lookup(handle, KIND_OBJECT), nullptr);
    EXPECT_EQ(Command(8, {1, uint32_t(handle), uint32_t(handle >> 32)}),
              W({1, uint32_t(handle), uint32_t(handle >> 32), 0}));
}

TEST_F(DebugStateTest, AnArrayHandleIsNoObject)
{
    Value arr{};
    arr.arr = Array_New(&arr);
    arr.kind = KIND_ARRAY;
    Value one = Num(1);
    Array_SetValue(&arr, &one, 0);
    // An array gets its handle the same way as an object, by being written once.
    const std::string named = Built([&](IBuffer* b) { Debug_WriteValue(&arr, b); });
    uint64_t handle = 0;
    std::memcpy(&handle, named.data() + 4, 8);
    EXPECT_NE(Debug_Lookup(handle, KIND_ARRAY), nullptr);
    // A handle resolves only under the kind it was made for. Without that check command 8 would
    // treat an array as an object.
    EXPECT_EQ(Debug_Lookup(handle, KIND_OBJECT), nullptr);
    EXPECT_EQ(Command(8, {1, uint32_t(handle), uint32_t(handle >> 32)}),
              W({1, uint32_t(handle), uint32_t(handle >> 32), 0}));
    Value_Free(&arr);
    EXPECT_EQ(Debug_Lookup(handle, KIND_ARRAY), nullptr) << "the freed array is forgotten";
}

}  // namespace

namespace {

// An array value with the given row lengths; cell (r, c) holds r * 100 + c.
Value Rows(const std::vector<int32_t>& lengths)
{
    Value arr{};
    arr.arr = Array_New(&arr);
    arr.kind = KIND_ARRAY;
    for (int32_t r = 0; r < int32_t(lengths.size()); ++r)
        for (int32_t c = 0; c < lengths[size_t(r)]; ++c) {
            // Cell (2, 0) holds 200, so a wrong row or column shows up in the number itself.
            Value v = Num(r * 100 + c);
            Array_SetValue(&arr, &v, Array_PackIndex(r, c));
        }
    return arr;
}

// Obtains a handle as the debugger does, by writing the value and reading the eight bytes after
// its kind word.
uint64_t HandleFor(const Value* v)
{
    const std::string named = Built([&](IBuffer* b) { Debug_WriteValue(v, b); });
    uint64_t handle = 0;
    std::memcpy(&handle, named.data() + 4, 8);
    return handle;
}

TEST_F(DebugStateTest, ArrayRowsPageByTen)
{
    Value eleven = Rows(std::vector<int32_t>(11, 1));
    // Row 1 has no cells, yet it still has to appear, with length 0, because later rows exist.
    Value ten = Rows({2, 0, 1, 1, 1, 1, 1, 1, 1, 1});
    const uint64_t h11 = HandleFor(&eleven), h10 = HandleFor(&ten);
    // A request item is the handle in two words and the first row wanted; -1 leaves the choice to
    // the command.
    auto ask = [](uint64_t h, int32_t start) {
        return Command(12, {1, uint32_t(h), uint32_t(h >> 32), uint32_t(start)});
    };
    const auto head = [](uint64_t h, uint32_t rows, uint32_t start, uint32_t count) {
        // The leading 1 is cut off again by substr(4), as this reply starts with the handle and
        // not with an item count.
        return W({1, uint32_t(h), uint32_t(h >> 32), rows, start, count}).substr(4);
    };
    // With -1, eleven rows are too many: the row count is sent with no rows. The array of ten rows
    // below comes whole.
    EXPECT_EQ(ask(h11, -1), head(h11, 11, 0, 0));
    // A row is its length, then a kind and a number for each cell. Row 0 holds 0 and 1, and the
    // last zero word is the empty row 1.
    std::string all = head(h10, 10, 0, 10) + W({2, 0}) + D(0) + W({0}) + D(1) + W({0});
    for (int r = 2; r < 10; ++r) all += W({1, 0}) + D(r * 100);
    EXPECT_EQ(ask(h10, -1), all);
    // From row 9 of 11 two rows remain, 9 and 10, whose cells hold 900 and 1000.
    std::string tail = head(h11, 11, 9, 2);
    for (int r = 9; r < 11; ++r) tail += W({1, 0}) + D(r * 100);
    EXPECT_EQ(ask(h11, 9), tail);
    // A start beyond the last row is repeated as asked, with a row count of 11 and no rows after
    // it.
    EXPECT_EQ(ask(h11, 40), head(h11, 11, 40, 0));
    // Handles that name no array: an address, an object's handle, a freed one.
    int object = 0;
    const uint64_t asObject = Debug_HandleOf(&object, KIND_OBJECT);
    EXPECT_EQ(ask(asObject, 0), head(asObject, 0, 0, 0));
    const uint64_t address = uintptr_t(eleven.arr);
    EXPECT_EQ(ask(address, 0), head(address, 0, 0, 0));
    Value_Free(&eleven);
    EXPECT_EQ(ask(h11, 0), head(h11, 0, 0, 0));
    Value_Free(&ten);
    // A count past the request's end reads only the items there.
    EXPECT_EQ(Command(12, {50, uint32_t(h10), uint32_t(h10 >> 32), 0}), head(h10, 0, 0, 0));
    // A negative count gives no reply bytes at all, not even a header.
    EXPECT_EQ(Command(12, {uint32_t(-3), uint32_t(h10), uint32_t(h10 >> 32), 0}), std::string());
}

TEST_F(DebugStateTest, ImagesWithoutADeviceFail)
{
    // Two items, surface 0 and texture 3, each fail with a single -1 and no size or pixel fields.
    EXPECT_EQ(Command(18, {2, 0, 0, 3, 1}), W({0xffffffffu, 0xffffffffu}));
    EXPECT_EQ(Command(18, {uint32_t(-4)}), std::string());
}

}  // namespace

namespace {

// The pick acts on the change from up to down, which it notices by remembering the button from its
// previous call. With nothing under the mouse a pick sets -1, so a selection that survives shows
// that no pick took place.
TEST_F(DebugStateTest, APressNotAHoldPicksAgain)
{
    const int32_t before = g_DebugLink.selectedInstance;
    g_DebugLink.selectedInstance = 5;
    IO_Frame.mouseHeld[0][0] = 1;
    Debug_PickInstance();
    EXPECT_EQ(g_DebugLink.selectedInstance, -1) << "nothing under the mouse";
    g_DebugLink.selectedInstance = 7;
    Debug_PickInstance();
    EXPECT_EQ(g_DebugLink.selectedInstance, 7) << "held, not pressed again";
    IO_Frame.mouseHeld[0][0] = 0;
    // This call with the button up lets the release be noticed. Without it the next press would
    // count as the same hold.
    Debug_PickInstance();
    EXPECT_EQ(g_DebugLink.selectedInstance, 7);
    EXPECT_EQ(Command(15, {}), W({7}));
    IO_Frame.mouseHeld[0][0] = 1;
    Debug_PickInstance();
    EXPECT_EQ(g_DebugLink.selectedInstance, -1);
    IO_Frame.mouseHeld[0][0] = 0;
    // A last call with the button up leaves the remembered state released for whichever test comes
    // next.
    Debug_PickInstance();
    g_DebugLink.selectedInstance = before;
}

}  // namespace
