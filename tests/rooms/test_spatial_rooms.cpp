// The spatial index across room changes: instances enter it with their room,
// a persistent room's sleeping instances leave it and come back with the
// room.
#include <gtest/gtest.h>

#include <vector>

#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/spatial_index.h"
#include "runner/core/game_options.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

class RoomsWithIndex : public LoadedGame {
protected:
    void SetUp() override
    {
        LoadedGame::SetUp();
        saved_ = g_GameOptions.spatialIndex;
        Load(FixtureBytes());
        g_GameOptions.spatialIndex = true;
    }
    void TearDown() override
    {
        Run_End();
        SpatialIndex_Delete();
        g_GameOptions.spatialIndex = saved_;
        LoadedGame::TearDown();
    }
    static std::vector<int32_t> IdsAt(int32_t x, int32_t y)
    {
        std::vector<int32_t> ids;
        SpatialIndex_Update();
        if (!SpatialIndex) return ids;
        const int32_t at[2] = {x, y};
        SpatialIndex_Search(
            SpatialIndex, at, at,
            [](CInstance* i, void* c) {
                static_cast<std::vector<int32_t>*>(c)->push_back(i->id);
                return true;
            },
            &ids);
        return ids;
    }
    bool saved_ = false;
};

TEST_F(RoomsWithIndex, APersistentRoomsInstancesLeaveTheIndexAndReturnWithTheRoom)
{
    Run_StartGame();
    ASSERT_EQ(Run_CurrentRoomIndex, 1);  // rm_title, persistent
    CInstance* sleeper = Instance_Create(0, 10, 10);
    ASSERT_NE(sleeper, nullptr);
    const int32_t id = sleeper->id;
    EXPECT_EQ(IdsAt(10, 10), std::vector<int32_t>{id});

    SwitchRoom(0);  // rm_stage: its two instances enter the index at room start
    ASSERT_EQ(Run_CurrentRoomIndex, 0);
    EXPECT_TRUE(IdsAt(10, 10).empty());
    EXPECT_EQ(IdsAt(480, 400), std::vector<int32_t>{100010});

    SwitchRoom(1);  // back: the index is rebuilt from the room's instances
    ASSERT_EQ(Run_CurrentRoomIndex, 1);
    EXPECT_EQ(IdsAt(10, 10), std::vector<int32_t>{id});
    EXPECT_TRUE(IdsAt(480, 400).empty());
}

}  // namespace
