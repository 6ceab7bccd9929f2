// The spinning seed: it faces the way it moves, and its seed and whirl
// animate and bob on the frame counter.
#include "tests/game_enemies/kind_fixture.h"

namespace {

// Covers the seed's creation, the facing it takes from its sideways speed, and the two layers it
// draws. Facing lives in the sign of image_xscale and is updated by the step, so that test runs
// frames. The drawing test sets anim_count and the facing by hand and draws at once, so no step
// changes the counter in between.
class Seed : public KindRoom {};

TEST_F(Seed, CreateKeepsTheSeedAndCollidesThroughTheSquare)
{
    CInstance* g = Make(obj::guru_base, 200, 200);
    EXPECT_EQ(Number(g, var::orig_sprite), spr::s_guru_seed);
    EXPECT_EQ(Number(g, var::cap_sprite), spr::s_guru_l_em);
    EXPECT_EQ(g->sprite_index, spr::s_32_dummy);
    EXPECT_EQ(Number(g, var::break_ef_obj), obj::enemy_break_fairy);
    EXPECT_EQ(g->image_speed, 0);
    ExpectNoError();
}

TEST_F(Seed, OnlyAClearSidewaysMotionTurnsTheSeed)
{
    // Moving right makes the scale negative and moving left positive, with the size kept, so 1.5
    // becomes -1.5. The limit lies between 0.04 and 0.06: slower drift leaves the facing alone,
    // which stops it from flickering near rest.
    const struct {
        double hspeed, from, to;
    } cases[] = {
        {0.04, 1, 1}, {-0.04, -1, -1}, {0.06, 1.5, -1.5}, {-0.06, -1.5, 1.5},
        {0, -1, -1},  {3, -2, -2},     {-3, -2, 2},       {0.06, -1, -1},
    };
    for (const auto& c : cases) {
        CInstance* g = Make(obj::guru_base, 0, 200);
        Inst(g).set_image_xscale(c.from);
        Move(g, c.hspeed, 0);
        Frames(1);
        EXPECT_EQ(g->image_xscale, c.to) << c.hspeed << " from " << c.from;
        // Stopping must not be read as a direction, so a second step at speed 0 leaves the scale
        // untouched.
        Move(g, 0, 0);
        Frames(1);
        EXPECT_EQ(g->image_xscale, c.to) << "a seed that stops keeps its facing";
        Instance_Destroy(g);
    }
    ExpectNoError();
}

TEST_F(Seed, SeedAndWhirlAnimateAndBobOnTheFrameCounter)
{
    // The seed shows each of its four frames for eight counts, so 31 is the last count of frame 3
    // and 32 starts again at 0. The whirl runs faster: at count 8 it is already on frame 2 while
    // the seed is on 1. The dy values are whole pixels from the seed's y of 200.
    const struct {
        double count;
        int seed_frame, seed_dy, whirl_frame, whirl_dy;
    } cases[] = {
        {0, 0, -1, 0, -22},
        {31, 3, 0, 1, -23},
        {32, 0, 0, 2, -23},
        {8, 1, -1, 2, -23},
    };
    CInstance* g = Make(obj::guru_base, 200, 200);
    Inst(g).set_image_xscale(-1);
    for (const auto& c : cases) {
        Set(g, var::anim_count, c.count);
        const auto parts = Drawn(g);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].sprite, spr::s_guru_seed);
        EXPECT_EQ(Shown(parts[0]), c.seed_frame) << c.count;
        EXPECT_EQ(parts[0].x, 200);
        EXPECT_EQ(parts[0].y, 200 + c.seed_dy) << c.count;
        EXPECT_EQ(parts[1].sprite, spr::s_guru_l_em);
        EXPECT_EQ(Shown(parts[1]), c.whirl_frame) << c.count;
        EXPECT_EQ(parts[1].y, 200 + c.whirl_dy) << c.count;
        for (const Part& p : parts) EXPECT_EQ(p.xscale, -1) << "both mirrored with the facing";
    }
    ExpectNoError();
}

}  // namespace
