// The scroll: the controller's own travel goes to the tile layers and the
// scenery in whole pixels, the remainder kept.
#include <cmath>

#include "tests/game_stage/stage_fixture.h"

namespace {

// Compares the stage controller's own movement with what it does to a piece of scenery and to
// tiles at several depths, which Begin places at the same y so their positions can be compared
// directly. The controller's travel is added to move_y in the End Step, and the next Begin Step
// pays out its whole pixels, so the scenery runs a frame behind. At a third of a pixel a frame, 30
// frames have therefore moved it by 29 / 3, cut to 9 pixels. Begin has to run first in a test, as
// it fills the members the checks use.
constexpr int32_t kTileSet = 1;  // any background serves as a tile set here

class Scroll : public StageRun {
protected:
    void Begin(int32_t room)
    {
        StartRun(0, 1, 0);
        roomInput = true;
        Enter(room);
        stage_ = Controller();
        ASSERT_NE(stage_, nullptr);
        // The stage's waves fire at the idle player: it must outlast the
        // scroll for the run to go on.
        CInstance* player = First(obj::player);
        ASSERT_NE(player, nullptr);
        Inst(player).my(var::muteki) = 1e9;
        scenery_ = Make(obj::map_obj, 100, 100);
        // The depths decide which tiles scroll: this one and the next move with the scenery, the
        // one at 500 stays where it is.
        tile_ = Call("tile_add", kTileSet, 0, 0, 16, 16, 100, 100, 1000000).i32();
        back_tile_ = Call("tile_add", kTileSet, 0, 0, 16, 16, 100, 100, 999998).i32();
        other_tile_ = Call("tile_add", kTileSet, 0, 0, 16, 16, 100, 100, 500).i32();
    }
    CInstance* Make(int32_t object, double x, double y) const
    {
        const int32_t id = Call("instance_create", x, y, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    double TileY(int32_t tile) const { return Call("tile_get_y", tile).real(); }
    // Positive when the controller has moved up, since y grows downwards; the scenery then moves
    // down by the same amount.
    double Travel() const { return double(stage_->ystart) - double(stage_->y); }

    CInstance* stage_ = nullptr;
    CInstance* scenery_ = nullptr;
    int32_t tile_ = -1, back_tile_ = -1, other_tile_ = -1;
};

TEST_F(Scroll, UpwardTravelShiftsTheSceneryDownAPixelAtATime)
{
    Begin(rm::rm_stage_1);
    ASSERT_NE(scenery_, nullptr);
    double last = scenery_->y;
    int shifts = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        const double before = stage_->y;
        Frame();
        const double step = scenery_->y - last;
        last = scenery_->y;
        ASSERT_TRUE(step == 0 || step == 1) << frame << ": " << step;
        if (step == 1) ++shifts;
        const double owed = Number(stage_, var::move_y);
        // What the Begin Step left, before the End Step added this frame's travel.
        const double left = owed - (before - double(stage_->y));
        ASSERT_GE(left, 0) << frame;
        ASSERT_LT(left, 1) << frame;
        // Nothing is lost between shifts: pixels paid plus pixels owed equal the travel. After
        // five frames the travel is 1.67, of which 1 is paid and 0.67 owed.
        EXPECT_NEAR(scenery_->y - 100 + owed, Travel(), 1e-3) << frame;
        ASSERT_EQ(TileY(tile_), scenery_->y) << frame;
        ASSERT_EQ(TileY(back_tile_), scenery_->y) << frame;
        EXPECT_EQ(Number(stage_, var::move_x), 0);
    }
    // 300 frames make 100 pixels of travel, but the last frame's is still owed: 299 / 3 = 99.67
    // gives 99 shifts. One either way allows for rounding.
    EXPECT_GE(shifts, 98);
    EXPECT_LE(shifts, 100);
    EXPECT_EQ(TileY(other_tile_), 100) << "only the four scenery depths";
    EXPECT_EQ(scenery_->x, 100);
    ExpectNoError();
}

TEST_F(Scroll, StageOneStopsAtItsScrollLength)
{
    Begin(rm::rm_stage_1);
    Frames(5567);
    EXPECT_NEAR(stage_->speed, 0.3333333, 1e-6);
    Frame();
    EXPECT_EQ(stage_->speed, 0);
    EXPECT_EQ(stage_->direction, 90);
    const double travel = Travel();
    // 5568 frames at a third of a pixel make 1856; the margin takes up single-precision drift and
    // the frame of the stop.
    EXPECT_NEAR(travel, 1856, 2);
    Frames(30);
    EXPECT_EQ(Travel(), travel);
    EXPECT_EQ(scenery_->y - 100, std::trunc(travel)) << "the whole part of the controller's travel";
    ExpectNoError();
}

TEST_F(Scroll, StageSixScrollsTheOtherWay)
{
    Begin(rm::rm_stage_6);
    Frames(30);
    EXPECT_LT(Number(stage_, var::move_y), 0) << "owed upward";
    // The remainder is cut towards zero in this direction too: -9.67 owed moves the scenery 9
    // pixels, not 10.
    EXPECT_EQ(scenery_->y, 100 - 9) << "about a pixel up every third frame";
    EXPECT_EQ(TileY(tile_), scenery_->y);
    ExpectNoError();
}

TEST_F(Scroll, MovingTheStoppedControllerScrollsAgain)
{
    Begin(rm::rm_stage_2);
    // Alarm 0 is what stops the scroll; set to 1 it goes off in the next frame, which spares the
    // test the whole stage length.
    Inst(stage_).set_alarm(0, 1);
    Frame();
    ASSERT_EQ(stage_->speed, 0);
    // Lets any whole pixel still owed be paid before the resting position is noted.
    Frames(10);
    const double still = scenery_->y;
    Frames(10);
    EXPECT_EQ(scenery_->y, still) << "a stopped controller leaves its remainder owed";
    Inst(stage_).set_vspeed(-0.2);
    Frames(20);
    // 20 frames at 0.2 make 4 pixels, with the last frame's still owed: 3.8 plus a remainder below
    // 1 comes to 3 or 4.
    EXPECT_GE(scenery_->y - still, 3);
    EXPECT_LE(scenery_->y - still, 4);
}

TEST_F(Scroll, FloorEffectsMoveOnlyWhileOnTheFloor)
{
    Begin(rm::rm_stage_1);
    CInstance* floor = Make(obj::enemy_de_base, 50, 50);
    CInstance* air = Make(obj::enemy_de_base, 60, 50);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(air, nullptr);
    Inst(floor).my(var::floor_flag) = 1;
    Inst(air).my(var::floor_flag) = 0;
    Frames(30);
    EXPECT_EQ(floor->y, 50 + (scenery_->y - 100));
    // Guards against a pass with nothing moving, where the comparison above would hold at 50 as
    // well.
    EXPECT_GE(floor->y, 59);
    EXPECT_EQ(air->y, 50);
    ExpectNoError();
}

TEST_F(Scroll, GroundEnemiesRideTheGroundEvenStandingStill)
{
    Begin(rm::rm_stage_1);
    CInstance* still = Make(obj::bug_base, 100, 100);
    CInstance* crawler = Make(obj::bug_base, 200, 100);
    CInstance* lotus = Make(obj::lotus_base, 300, 100);
    CInstance* flyer = Make(obj::fairy_base, 400, 100);
    ASSERT_NE(still, nullptr);
    // Own speed of one pixel a frame: 120 frames take it from 200 to 320, while its y has to stay
    // level with the scenery's.
    Inst(crawler).set_hspeed(1);
    Frames(120);
    EXPECT_GT(scenery_->y, 130) << "the ground has scrolled";
    EXPECT_EQ(still->y, scenery_->y);
    EXPECT_EQ(still->x, 100);
    EXPECT_EQ(lotus->y, scenery_->y);
    EXPECT_EQ(crawler->y, scenery_->y);
    EXPECT_EQ(crawler->x, 320) << "its own motion on top of the ground's";
    EXPECT_EQ(flyer->y, 100) << "a flying enemy stays";
    ExpectNoError();
}

}  // namespace
