// The ground enemies: what makes one, and the caterpillar's views, ripple
// and lasers.
#include <algorithm>
#include <cmath>

#include "tests/game_enemies/kind_fixture.h"

namespace {

// Pins down how ground enemies are set up and how the caterpillar draws, crawls and fires. Each
// test makes instances in the room from KindRoom, then sets variables directly or runs frames, and
// reads back instance fields or the parts that Drawn returns in drawing order. Views and ripple
// are read without running a frame in between, so they depend only on the direction and mc just
// set. The laser test follows one caterpillar through four alarms, so each shot is judged against
// the one before.
class Ground : public KindRoom {};

TEST_F(Ground, BothGroundKindsKeepTheGroundConventions)
{
    for (int32_t object : {obj::bug_base, obj::bug_st1_a, obj::lotus_base}) {
        CInstance* e = Make(object, 200, 200);
        EXPECT_EQ(Number(e, var::hit_flag), 0) << object;
        EXPECT_EQ(Number(e, var::shadow_type), 1) << object;
        EXPECT_EQ(Number(e, var::shadow_size), 48) << object;
        EXPECT_EQ(Number(e, var::depth_gap_y), 4) << object;
        EXPECT_EQ(Number(e, var::count), 0) << object;
        EXPECT_EQ(e->sprite_index, spr::s_fairy_dummy) << object;
        EXPECT_TRUE(Object_IsDescendantOf(e->object_index, obj::ground_enemy)) << object;
    }
    CInstance* bug = Make(obj::bug_base, 200, 200);
    EXPECT_EQ(Number(bug, var::sprite_side), spr::s_imo_s_ao);
    EXPECT_EQ(Number(bug, var::sprite_front), spr::s_imo_f_ao);
    EXPECT_EQ(Number(bug, var::sprite_back), spr::s_imo_b_ao);
    EXPECT_EQ(Number(bug, var::break_ef_obj), obj::enemy_break_bug);
    EXPECT_EQ(Number(bug, var::mc), 0);
    // The parent object made directly keeps hit_flag 1, so the 0 seen above comes from the kinds'
    // own creation and not from ground_enemy.
    CInstance* plain = Make(obj::ground_enemy, 200, 200);
    EXPECT_EQ(Number(plain, var::hp), 50) << "only the enemy defaults";
    EXPECT_EQ(Number(plain, var::hit_flag), 1);
    ExpectNoError();
}

TEST_F(Ground, TheCaterpillarShowsTheViewOfItsDirection)
{
    // The cases sit on the sector edges: 29 is still the side view but 30 is the back view, 150
    // still belongs to the back, and 330 is the front while 331 is the side again. Only the side
    // view facing right is mirrored.
    const struct {
        double direction;
        int sprite;
        double xscale;
    } cases[] = {
        {0, spr::s_imo_s_ao, -1},   {29, spr::s_imo_s_ao, -1},  {30, spr::s_imo_b_ao, 1},  {90, spr::s_imo_b_ao, 1},
        {200, spr::s_imo_s_ao, 1},  {180, spr::s_imo_s_ao, 1},  {260, spr::s_imo_f_ao, 1}, {331, spr::s_imo_s_ao, -1},
        {330, spr::s_imo_f_ao, 1},  {150, spr::s_imo_b_ao, 1},
    };
    CInstance* bug = Make(obj::bug_base, 200, 200);
    for (const auto& c : cases) {
        Inst(bug).set_direction(c.direction);
        const auto parts = Drawn(bug);
        ASSERT_EQ(parts.size(), 6u) << c.direction;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(parts[i].sprite, c.sprite) << c.direction;
            // Part 0 is frame 5 and part 5 is frame 0, so later segments cover earlier ones.
            EXPECT_EQ(parts[i].frame, 5 - i) << "the head last, on top";
            EXPECT_EQ(parts[i].xscale, c.xscale) << c.direction;
            EXPECT_EQ(parts[i].rotation, 0);
        }
    }
    ExpectNoError();
}

TEST_F(Ground, TheSegmentsRippleAlongTheWayItCrawls)
{
    CInstance* bug = Make(obj::bug_base, 200, 200);
    // At mc 60 segment i is lengthdir_y(1, 60 + 60 i) off, rounded: -1, -1, 0, 1, 1, 0.
    Set(bug, var::mc, 60);
    const double ripple[] = {-1, -1, 0, 1, 1, 0};
    const struct {
        double direction;
        // ax and ay carry the ripple onto the screen axes, where y grows downward. Segment 0 with
        // ripple -1 lands at x 199 for direction 0, at x 201 for 180 and at y 199 for 90.
        int ax, ay;
    } views[] = {{0, 1, 0}, {180, -1, 0}, {270, 0, -1}, {90, 0, 1}};
    for (const auto& v : views) {
        Inst(bug).set_direction(v.direction);
        const auto parts = Drawn(bug);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(parts[i].x, 200 + ripple[i] * v.ax) << v.direction << " segment " << i;
            EXPECT_EQ(parts[i].y, 200 + ripple[i] * v.ay) << v.direction << " segment " << i;
        }
    }
    // Standing still it keeps its phase; crawling at 2 it moves 32 a frame.
    Frames(3);
    EXPECT_EQ(Number(bug, var::mc), 60);
    Inst(bug).set_speed(2);
    Frames(2);
    EXPECT_NEAR(Number(bug, var::mc), 124, 1e-4);
    ExpectNoError();
}

TEST_F(Ground, EachLaserTurnsAtLeastHalfATurnFromTheLast)
{
    CInstance* bug = Make(obj::bug_base, 200, 200);
    Inst(bug).set_alarm(0, 1);
    // Starts at 0 like the caterpillar's own count, so the first shot must also turn by at least
    // 180.
    double last = 0;
    for (int shot = 1; shot <= 4; ++shot) {
        // The alarm set to 1 fires in the first frame; after that the shots follow the 8 that the
        // alarm re-arms itself with.
        Frames(shot == 1 ? 1 : 8);
        const auto emitters = All(obj::laser_de);
        ASSERT_EQ(emitters.size(), size_t(shot)) << "one more every 8 frames";
        // The count keeps growing instead of wrapping at 360, so plain subtraction gives the turn
        // between shots. Only the emitter's direction is reduced, hence the fmod below.
        const double count = Number(bug, var::count);
        EXPECT_GE(count - last, 180);
        EXPECT_LT(count - last, 360);
        last = count;
        // Ids grow as instances are created, so the highest id is the emitter just fired.
        CInstance* newest = *std::max_element(emitters.begin(), emitters.end(),
                                               [](CInstance* a, CInstance* b) { return a->id < b->id; });
        EXPECT_NEAR(newest->x, 200 + 32 * std::cos(count * M_PI / 180), 1e-3);
        EXPECT_NEAR(newest->y, 200 - 32 * std::sin(count * M_PI / 180), 1e-3);
        EXPECT_EQ(newest->speed, 0);
        EXPECT_NEAR(newest->direction, std::fmod(count, 360), 1e-3);
        EXPECT_EQ(Number(newest, var::laser_index), obj::laser_mid);
        EXPECT_EQ(Number(newest, var::laser_count), 80);
        EXPECT_EQ(Number(newest, var::laser_speed), 4);
        EXPECT_EQ(bug->alarm[0], 8);
    }
    ExpectNoError();
}

}  // namespace
