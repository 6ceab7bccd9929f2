// A run saved with two running rooms (one asleep), played on, loaded and
// played again gives the same frames; damaged saves change nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/input/virtual_buttons.h"
#include "runner/code/array.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/code/variables_save.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/layer/layers.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/app/frame_step.h"
#include "runner/library/game_variables.h"
#include "runner/run/room.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/app/saved_game.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

// Room and object numbers of the fixture. Title comes first in the room order, so the game starts
// there, and slot 2 of the table is empty.
constexpr int32_t kStage = 0;
constexpr int32_t kTitle = 1;
constexpr int32_t kEnd = 3;
constexpr int32_t kShip = 0;
constexpr int32_t kRock = 2;
// Variable slots per instance while these tests run. The tests write slots 0 to 2, so a smaller
// number would leave them without a cell.
constexpr int32_t kSlots = 3;

using Bytes = std::vector<uint8_t>;

// Appends a text form of a script value, going down into arrays by calling itself. Two values
// count as equal in a snapshot if their texts are equal, so whatever is not printed here is not
// compared.
void Describe(std::string* out, const Value* v)
{
    char text[64];
    switch (Value_Kind(v)) {
    // Seventeen significant digits tell any two different doubles apart, so a number that lost its
    // last bit in the save would show.
    case KIND_NUMBER: std::snprintf(text, sizeof text, "%.17g", v->real); *out += text; break;
    case KIND_STRING: *out += "'" + std::string(Value_StringText(v) ? Value_StringText(v) : "") + "'"; break;
    case KIND_ARRAY:
        *out += "[";
        // A value can be of the array kind and still have no array behind it; the loop condition
        // tests the pointer first and prints empty brackets.
        for (int32_t r = 0; v->arr && r < v->arr->rowCount; ++r) {
            *out += "(";
            for (int32_t c = 0; c < v->arr->rows[r].length; ++c) {
                Describe(out, &v->arr->rows[r].items[c]);
                *out += " ";
            }
            *out += ")";
        }
        *out += "]";
        break;
    // Other kinds leave only their number in the text, which is enough to notice a change of kind.
    default: *out += "kind" + std::to_string(Value_Kind(v)); break;
    }
}

// Puts on one line what a save has to bring back for an instance: motion, alarms, path, flags and
// variable slots. Nine digits suffice for the floats. The last field tells whether the id lookup
// leads to this very object, which fails if loading rebuilds the instance but not the lookup.
std::string DescribeInstance(CInstance* i)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "inst %d obj %d at %.9g,%.9g prev %.9g,%.9g speed %.9g,%.9g alarms %d %d path %d %.9g %.9g "
                  "depth %.9g marked %d deact %d found %d",
                  i->id, i->object_index, i->x, i->y, i->xprevious, i->yprevious, i->hspeed, i->vspeed, i->alarm[0],
                  i->alarm[1], i->path_index, i->path_position, i->path_speed, i->depth, i->marked, i->deactivated,
                  Instance_Find(i->id) == i);
    std::string s = text;
    for (int32_t slot = 0; slot < i->slot_count; ++slot) {
        s += " v";
        Describe(&s, i->GetVarSlot(slot));
    }
    return s;
}

// Every running room, its tiles and instances, the counters and game globals.
std::vector<std::string> Snapshot()
{
    // The snapshot is a list of lines, so a failed comparison shows the one that differs. Order
    // matters: instances appear as their lists hold them, and a changed list order counts as a
    // difference.
    std::vector<std::string> lines;
    char text[256];
    // The id counters belong to the state: if a load did not restore them, the next instance or
    // tile would get another id than in the first run.
    std::snprintf(text, sizeof text, "current %d pending %d next %d tile %d score %d lives %d health %.9g",
                  Run_CurrentRoomIndex, Run_PendingRoom, NextInstanceId, NextTileId, Run_Score, Run_Lives,
                  Run_Health);
    lines.push_back(text);
    const std::vector<CGameRoom*>& copies = Run_RoomCopies();
    for (size_t s = 0; s < copies.size(); ++s) {
        const CGameRoom* room = copies[s];
        // Empty slots give no line, but each room's line begins with its slot number, so a room
        // that came back in the wrong slot is noticed.
        if (!room) continue;
        std::snprintf(text, sizeof text, "room %zu %s persistent %d size %dx%d speed %d caption %s", s,
                      room->name ? room->name : "?", room->persistent, room->width, room->height, room->speed,
                      room->caption ? room->caption : "");
        lines.push_back(text);
        for (const RoomTile& t : room->tiles) {
            std::snprintf(text, sizeof text, "  tile %d at %.9g,%.9g depth %.9g bg %d", t.id, t.x, t.y, t.depth,
                          t.background);
            lines.push_back(text);
        }
        for (CInstance* i = room->activeInstances.head; i; i = i->next) lines.push_back("  " + DescribeInstance(i));
        // Deactivated instances are in a list of their own and are marked "off", so one that came
        // back active would change the text.
        for (CInstance* i = room->deactivatedInstances.head; i; i = i->next)
            lines.push_back("  off " + DescribeInstance(i));
    }
    // The global object may be missing, in which case the snapshot simply has no global lines.
    if (g_GlobalObject)
        for (int32_t slot = 0; slot < g_GlobalSlotCount; ++slot) {
            std::string g = "global ";
            Describe(&g, QXObjectBase_GetVarSlot(g_GlobalObject, slot));
            lines.push_back(g);
        }
    return lines;
}

void SetString(Value* cell, const char* text)
{
    // The old content is released before the cell is overwritten, because a string or an array
    // held there could not be reached afterwards.
    if (Value_NeedsFree(cell)) Value_Free(cell);
    cell->flags = 0;
    cell->kind = KIND_STRING;
    Value_SetString(cell, text);
}

// Writes the fields by hand, and like SetString gives up the old content first.
void SetNumber(Value* cell, double d)
{
    if (Value_NeedsFree(cell)) Value_Free(cell);
    cell->real = d;
    cell->flags = 0;
    cell->kind = KIND_NUMBER;
}

// Builds a game in the middle of play: the title room asleep with one instance, the stage running
// with a moving ship, a rock on a path, a deactivated instance, nested arrays and two tiles. Tests
// save, change and load this state and compare snapshots of it.
class SavedGame : public LoadedGame {
protected:
    void SetUp() override
    {
        LoadedGame::SetUp();
        Load(RewriteFixture([](datafile::DataFileContent& c) {
            auto& stage = *c.rooms[kStage];
            // The stage runs without a physics world in these tests.
            stage.physicsWorld = false;
            // Makes two tiles: the first at 0, 64 with depth 1000 and id 10000001, the second at
            // 32, 64 with depth 999 and id 10000002.
            for (int32_t k = 0; k < 2; ++k) {
                datafile::RoomTile t;
                t.x = 32 * k;
                t.y = 64;
                t.background = 0;
                t.width = t.height = 16;
                t.depth = 1000 - k;
                t.id = 10000001 + k;
                stage.tiles.push_back(t);
            }
        }));
        // The slot count is a global, so the old value is kept for TearDown. The new one is set
        // before the game starts, ahead of the instances that the rooms make.
        savedSlots_ = g_InstanceSlotCount;
        g_InstanceSlotCount = kSlots;
        Run_StartGame();
        ASSERT_EQ(Run_CurrentRoomIndex, kTitle);
        // One instance sleeps in the persistent title room.
        CInstance* sleeper = Room_CreateInstance(Run_CurrentRoom, 10, 20, kRock);
        SetString(sleeper->GetVarSlot(0), "asleep");
        sleeper->alarm[0] = 40;
        SwitchRoom(kStage);
        ASSERT_EQ(Run_CurrentRoomIndex, kStage);

        CInstance* rock = Instance_Find(100011);
        ASSERT_NE(rock, nullptr);
        SetString(rock->GetVarSlot(0), "rock");
        // An array within an array, holding a number and a string, makes the save go down more
        // than one level and write both kinds.
        Value* nested = Array_ElementForWrite(rock->GetVarSlot(1), Array_PackIndex(0, 1));
        SetNumber(Array_ElementForWrite(nested, Array_PackIndex(1, 0)), 2.5);
        SetString(Array_ElementForWrite(nested, Array_PackIndex(1, 2)), "cell");
        SetNumber(Array_ElementForWrite(rock->GetVarSlot(1), 0), 1);
        rock->alarm[1] = 3;
        CInstance_StartPath(rock, 0, 4, 1, 0, true, 1);
        CInstance* ship = Instance_Find(100010);
        ASSERT_NE(ship, nullptr);
        CInstance_SetHspeed(ship, 1.5f);
        CInstance* off = Room_CreateInstance(Run_CurrentRoom, 300, 300, kRock);
        SetNumber(off->GetVarSlot(2), 9);
        CInstance_SetDeactivated(off, true);
        // The pending changes are carried out now, so that the tests start from settled lists and
        // not with work left over from the setup.
        Run_ProcessPending();
        Run_Score = 1234;
        Run_Lives = 2;
        if (g_GlobalObject && g_GlobalSlotCount > 0) SetString(QXObjectBase_GetVarSlot(g_GlobalObject, 0), "g");
    }
    void TearDown() override
    {
        // A load that a test queued but never applied must not reach the next test, so it is
        // dropped first. The rest undoes SetUp: the rooms end, the buffers go, and only then does
        // the slot count change back, when no instance of this game is left.
        Run_ForgetPendingLoad();
        Run_End();
        Buffer_DeleteAll();
        g_InstanceSlotCount = savedSlots_;
        LoadedGame::TearDown();
    }

    // Frames with a new instance and a new tile on the way, each snapshot
    // taken after the step.
    static std::vector<std::vector<std::string>> Play(int frames)
    {
        // One snapshot per frame, so that a comparison shows the first frame in which two runs
        // part and not only that they end differently.
        std::vector<std::vector<std::string>> trace;
        for (int f = 0; f < frames; ++f) {
            Run_FrameStep();
            // Creation draws on the id counters: the new instance takes the next instance id and
            // the tile below the next tile id. Play(2) adds only the instance; the tile needs a
            // third frame.
            if (f == 1) Room_CreateInstance(Run_CurrentRoom, 50, 60, kShip);
            if (f == 2) {
                RoomTile t;
                t.x = 5;
                t.depth = 7;
                Room_AddRuntimeTile(Run_CurrentRoom, t);
            }
            trace.push_back(Snapshot());
        }
        return trace;
    }

    // Saves into a temporary buffer and returns exactly the bytes written. The write position
    // marks their end, as the buffer itself may have grown larger, and the bytes are copied before
    // the buffer is deleted.
    static Bytes SaveBytes()
    {
        const int32_t index = Buffer_Create(1024, kBufferGrow, 1);
        EXPECT_TRUE(Run_SaveGameBuffer(index));
        IBuffer* b = Buffer_GetByIndex(index);
        Bytes bytes(b->data, b->data + b->position);
        Buffer_DeleteByIndex(index);
        return bytes;
    }

    static int32_t BufferOf(const Bytes& bytes)
    {
        // An exact-size block lets the sanitizer see any read past the end.
        auto* block = static_cast<uint8_t*>(MEM_ALLOC(bytes.size() ? bytes.size() : 1));
        // An empty save still gets a block of one byte, and the copy is left out, since an empty
        // vector may have no data pointer to pass to memcpy.
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        return Buffer_CreateFromMemory(block, int32_t(bytes.size()), true);
    }

    int32_t savedSlots_ = 0;
};

TEST_F(SavedGame, PlayAfterALoadRepeatsPlayAfterTheSave)
{
    // Some frames pass before saving, so the save also holds an instance created during play.
    Play(2);
    const int32_t index = Buffer_Create(1024, kBufferGrow, 1);
    ASSERT_TRUE(Run_SaveGameBuffer(index));
    const std::vector<std::string> atSave = Snapshot();
    const auto afterSave = Play(6);
    // Guards the test itself: if playing changed nothing, the comparison below would succeed even
    // with a load that did nothing.
    ASSERT_NE(afterSave.back(), atSave) << "the frames must change something";

    // This only queues the load. The first Run_FrameStep inside Play has to apply it and still run
    // a full frame, or the two traces would be one frame apart.
    ASSERT_TRUE(Run_LoadGameBuffer(index));
    const auto afterLoad = Play(6);
    ASSERT_EQ(afterLoad.size(), afterSave.size());
    for (size_t f = 0; f < afterSave.size(); ++f) EXPECT_EQ(afterLoad[f], afterSave[f]) << "frame " << f;

    // The sleeping room wakes with its instance as saved.
    SwitchRoom(kTitle);
    // The sleeper took the first id after the fixture's 100011, so 100012. The deactivated rock
    // got 100013, the ship from Play(2) 100014, and the one from the Play(6) after the load
    // 100015; 100015 - 3 is the sleeper again.
    CInstance* sleeper = Instance_Find(NextInstanceId - 3);
    ASSERT_NE(sleeper, nullptr);
    EXPECT_STREQ(Value_StringText(sleeper->GetVarSlot(0)), "asleep");
    // The alarm still stands at 40 although frames have passed: a sleeping room does not count
    // down.
    EXPECT_EQ(sleeper->alarm[0], 40);
}

TEST_F(SavedGame, ASavedFileIsLoadedThroughTheMainLoopRequest)
{
    char d[] = "/tmp/savedgameXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    // Points the save folder at the temporary directory. The caches are reset after the name and
    // the variable are set, so that a folder worked out earlier is not used again.
    setenv("XDG_DATA_HOME", d, 1);
    Game_Name = "saves";
    Win32_ResetCaches();
    IO_VirtualButtonsInit();
    // The slot's own index is read back into the new content below, because the assignment
    // replaces the whole entry.
    VirtualButton* button = IO_VirtualButtonAdd();
    *button = VirtualButton{kButtonInUse | kButtonVisible, button->index, 1, 2, 11, 22, 10, 20, 0, 0, 65, 0};
    Run_SaveGame("slot\\one.sav");
    const std::vector<std::string> atSave = Snapshot();
    Play(3);
    ASSERT_NE(Snapshot(), atSave);
    // Emptied before loading, so that a button found afterwards can only have come from the file.
    IO_VirtualButtonClearAll();

    Run_RequestLoadGame("slot\\one.sav");
    EXPECT_EQ(Run_PendingRoom, kPendingLoadGame);
    // The test stands in for the main loop here: it sees the request, resets it and then loads the
    // file remembered in Run_SaveGameFile. The reset also matters for the comparison, since the
    // snapshot prints the pending room.
    Run_PendingRoom = kPendingNone;
    ASSERT_TRUE(Run_LoadGame(Run_SaveGameFile.c_str()));
    EXPECT_FALSE(Run_LoadGame(Run_SaveGameFile.c_str())) << "one load at a time";
    EXPECT_NE(Console().find("WARNING: Load game being ignored due to load game already queued\n"), std::string::npos);
    // Loading has two steps: Run_LoadGame reads and queues, and this call replaces the running
    // state. Until it runs, a second load is refused with a warning.
    EXPECT_TRUE(Run_ApplyPendingLoad());
    EXPECT_EQ(Snapshot(), atSave);
    EXPECT_EQ(IO_VirtualButton(0)->flags, kButtonInUse | kButtonVisible) << "the buttons come back";
    EXPECT_EQ(IO_VirtualButton(0)->key, 65);
    EXPECT_EQ(IO_VirtualButton(0)->bottom, 22);
    IO_VirtualButtonClearAll();
    EXPECT_FALSE(Run_ApplyPendingLoad()) << "nothing queued any more";

    EXPECT_FALSE(Run_LoadGame("slot\\missing.sav"));
    EXPECT_NE(Console().find("WARNING: Game load failed, slot\\missing.sav not found\n"), std::string::npos);
    EXPECT_FALSE(Run_LoadGameBuffer(12345));
    EXPECT_NE(Console().find("WARNING: No buffer available for 12345\n"), std::string::npos);
    std::system((std::string("rm -rf '") + d + "'").c_str());
    // The directory is gone, so whatever was cached about it is dropped as well.
    Win32_ResetCaches();
}

// Gives the offset of the first match, so a pattern must be distinctive enough not to occur
// earlier by chance. The sum in the loop condition avoids a subtraction that would wrap around
// when the pattern is longer than the data.
size_t Find(const Bytes& bytes, const Bytes& pattern)
{
    for (size_t at = 0; at + pattern.size() <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, pattern.data(), pattern.size()) == 0) return at;
    ADD_FAILURE() << "pattern not found";
    return 0;
}

// Writes each number as four bytes, lowest first, as the save does: 852 is 0x354 and becomes 54 03
// 00 00. The cast to unsigned makes negative numbers come out as their two's complement bytes.
Bytes Words(std::initializer_list<int32_t> words)
{
    Bytes b;
    for (int32_t w : words)
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(w) >> (8 * k)));
    return b;
}

TEST_F(SavedGame, DamagedSavesAreRefusedAndChangeNothing)
{
    // A marker string followed by arrays nested as deep as they can be written.
    CInstance* rock = Instance_Find(100011);
    SetString(rock->GetVarSlot(0), "DEEP");
    Value* at = rock->GetVarSlot(1);
    // Goes three levels past the limit, so the writer has to cut the nesting off and the save
    // contains the deepest form it can produce.
    for (int k = 0; k < kValueNestingLimit + 3; ++k) at = Array_ElementForWrite(at, 0);
    const Bytes good = SaveBytes();
    const std::vector<std::string> before = Snapshot();

    // Offsets are found by searching for known values, not written as constants. These three words
    // begin the rooms section: number of slots, next instance id, next tile id.
    const size_t rooms = Find(good, Words({int32_t(Run_RoomCopies().size()), NextInstanceId, NextTileId}));
    const size_t firstActive = Find(good, Words({Run_CurrentRoom->activeInstances.count,
                                                 Run_CurrentRoom->activeInstances.head->id, 0}));
    // Skips the four letters and their terminator, then twelve bytes for each outer level: kind,
    // number of rows, length of the row. This lands on the kind word of the innermost array
    // written.
    const size_t deepEnd = Find(good, Bytes{'D', 'E', 'E', 'P', 0}) + 5 + 12 * (kValueNestingLimit - 1);
    // Confirms that the offset really is at an array's kind word before the nesting case is built
    // on it.
    ASSERT_EQ(good[deepEnd], 2);

    std::vector<std::pair<std::string, Bytes>> cases;
    // The cuts fall at the very start, inside the first word, at byte 40, in the middle and just
    // before the last byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(40), good.size() / 2, good.size() - 1}) {
        cases.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + long(cut)));
    }
    Bytes b = good;
    SetWord(&b, 0, 852);
    cases.emplace_back("wrong mark", b);
    b = good;
    // A count this large must be refused by comparing it with the bytes left, before anything is
    // allocated for it.
    SetWord(&b, rooms, 0x7fffffff);
    cases.emplace_back("room slots past the end", b);
    b = good;
    SetWord(&b, rooms, uint32_t(-2));
    cases.emplace_back("negative room slots", b);
    b = good;
    SetWord(&b, firstActive, 0x01000000);
    cases.emplace_back("instances past the end", b);
    b = good;
    // This count is small enough to be plausible for the file's length, but there may not be more
    // running slots than rooms in the table.
    SetWord(&b, rooms, uint32_t(Room_Count() + 1));
    cases.emplace_back("more room slots than rooms", b);
    b = good;
    // Twelve bytes on, past the count, the id and a zero word, comes the object index of the first
    // instance.
    SetWord(&b, firstActive + 12, 9999);
    cases.emplace_back("instance of no object", b);
    b = good;
    SetWord(&b, rooms - 4, 1);
    cases.emplace_back("saved cameras", b);
    b = good;
    SetWord(&b, firstActive - 4, 0x01000000);
    cases.emplace_back("saved layers past the end", b);
    // The on-screen buttons end the file: a mark, a count and the entries.
    const size_t buttons = good.size() - (8 + size_t(kVirtualButtons) * 44);
    // The input state has a fixed size: eight bytes for mark and count, then 44 for each button.
    // That is why it can be located from the end of the file.
    b = good;
    SetWord(&b, buttons, 852);
    cases.emplace_back("wrong mark of the input state", b);
    b = good;
    SetWord(&b, buttons + 4, kVirtualButtons + 1);
    cases.emplace_back("more saved virtual buttons than the table holds", b);
    b = good;
    b.resize(b.size() - 1);
    cases.emplace_back("saved virtual buttons run past the end", b);
    b = good;
    // Behind the three words of the section stands the flag of slot 0, which says whether a room
    // follows: 0 for empty, 1 for saved.
    SetWord(&b, rooms + 12, 2);
    cases.emplace_back("room flag neither 0 nor 1", b);
    b = good;
    // The innermost array gets one row, and the inserted words supply it: length 1, then an
    // element that is itself an array with no rows. The bytes are well formed and only one level
    // too deep, so nothing but the depth check can refuse them.
    SetWord(&b, deepEnd + 4, 1);
    const Bytes oneMore = Words({1, 2, 0});
    b.insert(b.begin() + long(deepEnd + 8), oneMore.begin(), oneMore.end());
    cases.emplace_back("arrays nested too deep", b);
    // The word at offset 8 is the current room. kEnd exists in the game but was not running, while
    // 99 and -1 name no room; a load must not leave the game without a current room.
    for (int32_t room : {kEnd, 99, -1}) {
        b = good;
        SetWord(&b, 8, uint32_t(room));
        cases.emplace_back("current room " + std::to_string(room) + " not saved", b);
    }

    for (const auto& [what, bytes] : cases) {
        const int32_t index = BufferOf(bytes);
        // Queueing succeeds for damaged bytes too, because the content is examined only when the
        // load is applied.
        ASSERT_TRUE(Run_LoadGameBuffer(index)) << what;
        EXPECT_FALSE(Run_ApplyPendingLoad()) << what;
        // A refused load must leave the running game alone, so reading has to be finished and
        // checked before the first running room is replaced. Each case is held against the same
        // snapshot, which also catches small changes that add up.
        EXPECT_EQ(Snapshot(), before) << what;
        Buffer_DeleteByIndex(index);
    }
    EXPECT_NE(Console().find("Game load failed: wrong format mark\n"), std::string::npos);
    EXPECT_NE(Console().find("Game load failed: arrays nested too deep\n"), std::string::npos);
    EXPECT_NE(Console().find("Game load failed: the current room was not saved\n"), std::string::npos);
    EXPECT_NE(Console().find("Game load failed: an instance of no object\n"), std::string::npos);
    EXPECT_NE(Console().find("Game load failed: layer count\n"), std::string::npos);

    // The undamaged bytes still load, and save again to the same bytes.
    const int32_t index = BufferOf(good);
    ASSERT_TRUE(Run_LoadGameBuffer(index));
    EXPECT_TRUE(Run_ApplyPendingLoad());
    // Saving again compares the whole file, including what the snapshot does not print.
    EXPECT_EQ(SaveBytes(), good);
}

// A layered room keeps its layers, and its instances come back on theirs.
TEST_F(SavedGame, LayersOfALayeredRoomComeBackWithTheirInstances)
{
    // The switch is a global. Its destructor turns it off even when a failed ASSERT leaves the
    // test early, so later tests do not run with layered rooms.
    struct Layered {
        Layered() { Run_LayeredRooms = true; }
        ~Layered() { Run_LayeredRooms = false; }
    } layered;
    CLayer* scenery = Layer_Create(Run_CurrentRoom, 50, "scenery");
    ASSERT_NE(scenery, nullptr);
    // The id is kept by value, since the layer is destroyed below and its pointer is no longer
    // usable then.
    const int32_t sceneryId = scenery->id;
    CInstance* ship = Instance_Find(100010);
    Layer_AddInstance(Run_CurrentRoom, scenery, ship);
    // Runs over each active instance, the ship included. The ship already has a layer and must
    // stay on scenery, as the check after loading shows.
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) Layer_PlaceInstance(Run_CurrentRoom, i);
    const int32_t layers = Room_Layers(Run_CurrentRoom)->count;
    ASSERT_GE(layers, 2) << "scenery and the dynamic layers of the other instances";
    const Bytes good = SaveBytes();

    // With the layer gone from the running room, finding it later proves that it came out of the
    // save.
    Layer_Destroy(Run_CurrentRoom, sceneryId);
    ASSERT_EQ(Layer_FindByName(Run_CurrentRoom, "scenery"), nullptr);
    const int32_t index = BufferOf(good);
    ASSERT_TRUE(Run_LoadGameBuffer(index));
    ASSERT_TRUE(Run_ApplyPendingLoad());

    CLayer* back = Layer_FindByName(Run_CurrentRoom, "scenery");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, sceneryId);
    EXPECT_EQ(back->depth, 50);
    EXPECT_EQ(Room_Layers(Run_CurrentRoom)->count, layers);
    // The ship is looked up by id again, as a pointer from before the load need not be the
    // instance that is in the room now.
    ship = Instance_Find(100010);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(ship->on_layer);
    EXPECT_EQ(ship->layer, sceneryId);
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
        EXPECT_TRUE(i->on_layer) << "instance " << i->id;
    EXPECT_EQ(SaveBytes(), good);
}

TEST_F(SavedGame, GlobalCountsThatDifferKeepWhatFits)
{
    if (!g_GlobalObject) GTEST_SKIP() << "the fixture binds no global object";
    Bytes b;
    // Two more values saved than the game has slots: the rest is dropped.
    const int32_t index = Buffer_Create(64, kBufferGrow, 1);
    IBuffer* buffer = Buffer_GetByIndex(index);
    // The section is written by hand: the number of values, the values, the number of flags, the
    // flags.
    IBuffer_WriteS32(buffer, g_GlobalSlotCount + 2);
    for (int32_t k = 0; k < g_GlobalSlotCount + 2; ++k) {
        Value v;
        v.real = 10 + k;
        v.flags = 0;
        v.kind = KIND_NUMBER;
        Value_Serialise(&v, buffer);
    }
    IBuffer_WriteS32(buffer, 2);
    IBuffer_WriteS32(buffer, 1);
    IBuffer_WriteS32(buffer, 0);
    const int32_t end = buffer->position;
    buffer->Seek(kSeekStart, 0);
    EXPECT_TRUE(Variable_LoadGlobals(buffer));
    // The surplus values have to be read as well as dropped. Otherwise the reader would take the
    // first dropped value for the flag count and everything behind it would be out of step.
    EXPECT_EQ(buffer->position, end) << "the whole section is read";
    for (int32_t k = 0; k < g_GlobalSlotCount; ++k)
        EXPECT_EQ(QXObjectBase_GetVarSlot(g_GlobalObject, k)->real, 10 + k);
    EXPECT_EQ(Variable_GlobalFlagCount(), 2);
    // Flags are addressed by variable number, which starts at kVariableSlotBase, and not from 0.
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase), 1);
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase + 1), 0);
    // A differing count is reported but does not make the load fail: the call above returned true.
    EXPECT_NE(LastError().find("Save game format has changed"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SavedGame, WithoutRunningRoomsEverySlotIsWrittenEmpty)
{
    Run_End();
    // Three slots without a room, so the save has something to count but no room to write.
    Run_RoomCopies().assign(3, nullptr);
    const Bytes b = SaveBytes();
    // Expected right after each other: three slots, the two id counters, a 0 flag for each empty
    // slot, then the mark and count of the input state. Nothing may be written for an empty slot
    // beyond its flag.
    const Bytes tail = Words({3, NextInstanceId, NextTileId, 0, 0, 0, kSaveFormatMark, kVirtualButtons});
    const size_t entries = size_t(kVirtualButtons) * 44;
    // Checked first, because stepping back further than the start of the vector would be
    // undefined.
    ASSERT_GE(b.size(), tail.size() + entries);
    EXPECT_EQ(Bytes(b.end() - long(tail.size() + entries), b.end() - long(entries)), tail);
    const int32_t index = BufferOf(b);
    ASSERT_TRUE(Run_LoadGameBuffer(index));
    EXPECT_FALSE(Run_ApplyPendingLoad()) << "no current room to come back to";
    // Leaves no empty slots behind for TearDown, which ends the run once more.
    Run_RoomCopies().clear();
}

}  // namespace
