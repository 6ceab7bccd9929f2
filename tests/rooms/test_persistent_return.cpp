// A persistent instance that comes back to the room that placed it takes the
// place of that room's new instance with its id, and keeps its place among
// the instances of equal depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/input/virtual_buttons.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

// These are positions in the fixture's object and room lists, so reordering rooms.json means
// changing them too.
constexpr int32_t kRock = 2;
constexpr int32_t kStage = 0;
constexpr int32_t kTitle = 1;

// Replaces the stage's instances with three rocks of known ids and gives the rock a room start
// event that records each call. The order of those records is how the tests see the instance
// order.
class PersistentReturn : public LoadedGame {
protected:
    void SetUp() override
    {
        LoadedGame::SetUp();
        Load(RewriteFixture([](datafile::DataFileContent& c) {
            auto& stage = *c.rooms[kStage];
            stage.instances.clear();
            for (int32_t id : {100020, 100021, 100022}) {
                datafile::RoomInstance i;
                // Places the rocks at x = 100, 140 and 180.
                i.x = 100 + (id - 100020) * 40;
                i.y = 100;
                i.object = kRock;
                i.id = id;
                stage.instances.push_back(i);
            }
        }));
        // The rock notes its room start through a body that notes its calls.
        int32_t code = -1;
        // The entry is looked up by name because its index depends on the order of the code table.
        // A timeline body is borrowed since noting its call is all it does.
        for (int32_t i = 0; i < g_CodeTable->codeEntryCount; ++i)
            if (std::strcmp(g_CodeTable->codeEntries[i].name, "Timeline_tl_wave_0") == 0) code = i;
        ASSERT_GE(code, 0);
        EventArray& a = Object_Find(kRock)->events[kEventOther];
        // The object's event array may end before the room start slot. It is then extended just
        // far enough, with the new slots set to null so that they read as having no event.
        if (a.count <= kOtherRoomStart) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(kOtherRoomStart + 1)));
            for (int32_t k = a.count; k <= kOtherRoomStart; ++k) a.items[k] = nullptr;
            a.count = kOtherRoomStart + 1;
        }
        a.items[kOtherRoomStart] = CEvent_Construct();
        CEvent_Load(a.items[kOtherRoomStart], code);
        // Comes last, so the lists are rebuilt from events that include the new one.
        Object_RebuildLists();
    }
    void TearDown() override
    {
        // The game ends while its objects and rooms are still loaded; the base class then unloads
        // them.
        Run_End();
        LoadedGame::TearDown();
    }
    static std::vector<int32_t> RoomStartOrder()
    {
        std::vector<int32_t> ids;
        for (const BodyCall& c : BodyCalls())
            if (c.eventType == kEventOther && c.eventNumber == kOtherRoomStart) ids.push_back(c.self->id);
        return ids;
    }
};

TEST_F(PersistentReturn, RoomStartRunsInThePlacedOrderWhenItsDepthIsUnchanged)
{
    Run_StartGame();
    ASSERT_EQ(Run_CurrentRoomIndex, kTitle);
    SwitchRoom(kStage);
    EXPECT_EQ(RoomStartOrder(), (std::vector<int32_t>{100020, 100021, 100022}));
    // Set after the stage has been entered, so it marks this one instance and not the one the room
    // will place next time.
    Instance_Find(100020)->persistent = 1;

    SwitchRoom(kTitle);
    // Drops what was recorded up to here, so that the second visit to the stage is judged alone.
    BodyCalls().clear();
    SwitchRoom(kStage);
    // Three ids and not four: the returning 100020 replaced the newly placed one, and it comes
    // first again as placed.
    EXPECT_EQ(RoomStartOrder(), (std::vector<int32_t>{100020, 100021, 100022}));
    ASSERT_NE(Instance_Find(100020), nullptr);
    EXPECT_EQ(Instance_Find(100020)->persistent, 1);
}

TEST_F(PersistentReturn, ARoomChangeRemovesEveryOnScreenButton)
{
    Run_StartGame();
    IO_VirtualButtonsInit();
    for (int i = 0; i < 3; ++i) {
        VirtualButton* b = IO_VirtualButtonAdd();
        ASSERT_NE(b, nullptr);
        // Button 1 is visible while 0 and 2 are in use but hidden, so the test covers both kinds.
        b->flags = kButtonInUse | (i == 1 ? kButtonVisible : 0);
        b->key = 65 + i;
    }
    SwitchRoom(kStage);
    for (int i = 0; i < IO_VirtualButtonCount(); ++i) EXPECT_EQ(IO_VirtualButton(i)->flags, 0) << i;
}

TEST_F(PersistentReturn, ANewDepthTakesItsPlaceByDepth)
{
    Run_StartGame();
    SwitchRoom(kStage);
    CInstance* first = Instance_Find(100020);
    first->persistent = 1;
    first->depth = 10;  // deeper than the others: after them in the list
    SwitchRoom(kTitle);
    BodyCalls().clear();
    SwitchRoom(kStage);
    // Smaller depths come first, so 100020 at depth 10 moves to the end. The other two still share
    // a depth and keep their placed order.
    EXPECT_EQ(RoomStartOrder(), (std::vector<int32_t>{100021, 100022, 100020}));
}

}  // namespace
