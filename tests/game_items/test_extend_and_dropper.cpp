// The one-life item's drift, bounces and drawing; the dropper's rings, its
// scattered small items and its icon.
#include <cmath>

#include "tests/game_items/items_fixture.h"

namespace {

class Extend : public ItemsRoom {};

TEST_F(Extend, ItStartsDriftingIntoTheBox)
{
    // h and v are the signs of the drift, towards the middle from each start: right of it goes
    // left, above it goes down. The speed of 1.5 is split evenly, 1.5 / sqrt(2) = 1.0606602 on
    // each axis.
    const struct {
        double x, y, h, v;
    } cases[] = {{460, 200, -1, 1}, {460, 400, -1, -1}, {100, 100, 1, 1}, {100, 400, 1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        CInstance* i = Make(obj::item_extend, c.x, c.y);
        EXPECT_FLOAT_EQ(i->hspeed, float(c.h * 1.0606602));
        EXPECT_FLOAT_EQ(i->vspeed, float(c.v * 1.0606602));
        EXPECT_FLOAT_EQ(i->depth, -0.01f);
        EXPECT_EQ(N(i, var::mode), 1);
        EXPECT_EQ(i->image_speed, 0);
    }
}

TEST_F(Extend, ItBouncesOffTheWallByMirroring)
{
    // At x 30 the item is 2 past the wall line at 32, so mirroring puts it at 34; the reversed
    // speed of 1.06 then moves it to 35.06 in the same step.
    CInstance* i = Make(obj::item_extend, 30, 200);
    Inst(i).set_hspeed(-1.06);
    Play();
    EXPECT_EQ(N(i, var::bound), 1);
    EXPECT_FLOAT_EQ(i->hspeed, 1.06f);
    EXPECT_NEAR(i->x, 34 + 1.06, 1e-4) << "mirrored to 34, then moved";
    EXPECT_EQ(N(i, var::count), 0.25);
}

TEST_F(Extend, AfterTenBouncesItLeavesTheFieldAndIsGone)
{
    for (const double start_x : {100.0, 400.0}) {
        CInstance* i = Make(obj::item_extend, start_x, 300);
        const int32_t id = i->id;
        double bound = 0, last_x = 0, last_y = 0;
        int frames = 0;
        // The bounce count and the last position are taken while the instance exists, since
        // nothing can be read from it after its final step. The limit of 20000 frames turns an
        // item that stays into a failed assertion.
        while (Alive(id) && frames < 20000) {
            bound = N(i, var::bound);
            Play();
            ++frames;
            if (Alive(id)) last_x = i->x, last_y = i->y;
        }
        ASSERT_FALSE(Alive(id));
        EXPECT_GE(bound, 10);
        EXPECT_LE(bound, 11);
        // Its box wholly outside the field, 18 pixels either side of it.
        const bool outside = last_x < -16 || last_x > 496 || last_y < -16 || last_y > 528;
        EXPECT_TRUE(outside) << last_x << "," << last_y;
    }
}

TEST_F(Extend, ItHomesOnANearPlayerAndDriftsAgainWhenThePlayerDies)
{
    CInstance* p = Player(240, 370);
    CInstance* i = Make(obj::item_extend, 240 - 30, 370 - 20);
    Play();
    EXPECT_EQ(N(i, var::mode), 0);
    EXPECT_FLOAT_EQ(i->speed, 1.6f) << "accelerating from its drift speed";
    // Clearing enable_flag stands for the player's death. The item falls back to its drift speed
    // of 1.5, heading 315 degrees, which is right and down because angles run counter-clockwise.
    SetN(p, var::enable_flag, 0);
    Play();
    EXPECT_EQ(N(i, var::mode), 1);
    EXPECT_FLOAT_EQ(i->speed, 1.5f);
    EXPECT_FLOAT_EQ(i->direction, 315);
    EXPECT_EQ(N(i, var::count), 1.25);
}

// A recoloured bottom frame, the body, the purple glow and the top frame.
TEST_F(Extend, ItIsDrawnInFourLayers)
{
    CInstance* i = Make(obj::item_extend, 100.4, 200.6);
    // An anim of 75 puts the grey at 75 * 6 = 450 degrees. The glow counts it as 15 past 60, which
    // gives scale 1.5 and alpha 0.4.
    SetN(i, var::anim, 75);
    const auto calls = DrawOf(i);
    std::vector<Logged> drawn;
    std::vector<double> blends;
    for (const Logged& c : calls) {
        if (c.name == "draw_sprite_ext") drawn.push_back(c);
        if (c.name == "draw_set_blend_mode") blends.push_back(c.args[0]);
    }
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ((std::vector<double>{0, 1, 0}), blends);
    const double frames[] = {2, 0, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(drawn[k].args[1], frames[k]);
        EXPECT_EQ(drawn[k].args[2], 100);
        EXPECT_EQ(drawn[k].args[3], 201);
    }
    // g = 143 - 80 sin(450 degrees) = 63
    EXPECT_EQ(drawn[0].args[7], 63 + 63 * 256 + 63 * 65536);
    EXPECT_NEAR(drawn[2].args[4], 1 + 2 * 15.0 / 60, 1e-9);
    EXPECT_EQ(drawn[2].args[7], 0x800080);
    EXPECT_NEAR(drawn[2].args[8], 0.9 - 15.0 / 30, 1e-9);
    EXPECT_EQ(drawn[3].args[8], 1);
    // Sprites and blend changes were gathered in separate lists, so this shows that the top frame
    // comes after the return to normal blending.
    EXPECT_EQ(calls.back().name, "draw_sprite_ext");

    // g = 143 - 80 sin(6 degrees) = 134.64: each channel truncated.
    SetN(i, var::anim, 1);
    const auto under = Only(DrawOf(i), "draw_sprite_ext");
    ASSERT_EQ(under.size(), 4u);
    EXPECT_EQ(under[0].args[7], 134 + 134 * 256 + 134 * 65536);
    EXPECT_NEAR(under[2].args[8], 0.9 - 1.0 / 30, 1e-9);
}

class Dropper : public ItemsRoom {
protected:
    CInstance* Drop(double num, double plus)
    {
        CInstance* d = Make(obj::item_de, kCx, kCy);
        SetN(d, var::num, num);
        SetN(d, var::plus, plus);
        return d;
    }
    // Items have already moved by the time they are inspected, so distance and angle are taken
    // from xstart and ystart, where they were created.
    static double Distance(CInstance* i) { return std::hypot(i->xstart - kCx, i->ystart - kCy); }
    static double Angle(CInstance* i) { return std::atan2(-(i->ystart - kCy), i->xstart - kCx) * 180 / M_PI; }
    // Brings a difference into -180 to 180, so that angles a full circle apart, such as 359 and
    // -1, compare as equal.
    static double Turn(double a) { return std::remainder(a, 360.0); }
};

TEST_F(Dropper, RingsOfFourThenSmallItemsOverAWideningSquare)
{
    CInstance* d = Drop(4, 4);
    const int32_t id = d->id;
    // The ring's angle is drawn in the step, not at creation, so the seed is set just before it.
    Math_SetSeed(21);
    Play();
    const auto icons = All(obj::rate_icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->image_index, 4);
    const auto greens = All(obj::item_green);
    ASSERT_EQ(greens.size(), 4u);
    Math_SetSeed(21);
    const double theta = Random(360);
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(Distance(greens[j]), 24, 1e-3);
        EXPECT_NEAR(Turn(Angle(greens[j]) - (theta + 225 + 90 * j)), 0, 1e-3);
        EXPECT_FLOAT_EQ(greens[j]->direction, 90);
        EXPECT_FLOAT_EQ(greens[j]->vspeed, -2.4f) << "tossed up at 2.5, then its first step's gravity";
    }
    // Release k, counted from 1, falls in step 1 + 3k.
    const int release_steps[] = {4, 7, 10, 13};
    int step = 1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        while (step < release_steps[i] - 1) Play(), ++step;
        EXPECT_EQ(All(obj::item_green_s).size(), size_t(i));
        // Seeding right before the release makes its two draws the first ones, dy then dx. The
        // square's side is 40, 48, 56 and 64 for the four releases.
        Math_SetSeed(30 + i);
        Play(), ++step;
        Math_SetSeed(30 + i);
        const auto smalls = All(obj::item_green_s);
        ASSERT_EQ(smalls.size(), size_t(i + 1));
        const double width = 32 + 8 * (i + 1);
        const double dy = Random(width) - width / 2;
        const double dx = Random(width) - width / 2;
        EXPECT_NEAR(smalls[i]->xstart, kCx + dx, 1e-3);
        EXPECT_NEAR(smalls[i]->ystart, kCy + dy, 1e-3);
        EXPECT_LT(std::abs(dx), width / 2 + 1e-9);
        EXPECT_EQ(i == 3, !Alive(id)) << "gone in the step of the last release";
    }
}

TEST_F(Dropper, TheNumberOfPowerItemsMakesItsRings)
{
    // Each ring holds up to four items and lies 24 pixels outside the last; 20 items fill five
    // rings, out to 120. A fraction is dropped, 5.5 giving five items, and a negative number gives
    // none.
    const struct {
        double num;
        std::vector<double> distances;
    } cases[] = {
        {6, {24, 24, 24, 24, 48, 48}},
        {0, {}},
        {20, {24, 24, 24, 24, 48, 48, 48, 48, 72, 72, 72, 72, 96, 96, 96, 96, 120, 120, 120, 120}},
        {5.5, {24, 24, 24, 24, 48}},
        {-1, {}},
        {3, {24, 24, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num);
        // Power items left by the case before would be counted in this one.
        for (CInstance* g : All(obj::item_green)) Instance_Destroy(g);
        CInstance* d = Drop(c.num, 0);
        const int32_t id = d->id;
        Play();
        EXPECT_FALSE(Alive(id)) << "nothing to release";
        const auto greens = All(obj::item_green);
        ASSERT_EQ(greens.size(), c.distances.size());
        for (size_t k = 0; k < greens.size(); ++k) EXPECT_NEAR(Distance(greens[k]), c.distances[k], 1e-3);
        if (c.num == 6) EXPECT_NEAR(std::abs(Turn(Angle(greens[4]) - Angle(greens[5]))), 180, 1e-3);
        // A ring that is not full spreads its items evenly, 360 / 3 = 120 apart; the third, 240
        // from the first, reads as -120.
        if (c.num == 3) {
            EXPECT_NEAR(Turn(Angle(greens[1]) - Angle(greens[0])), 120, 1e-3);
            EXPECT_NEAR(Turn(Angle(greens[2]) - Angle(greens[0])), -120, 1e-3);
        }
    }
}

TEST_F(Dropper, SixteenSmallItemsEndAtStepFortyNine)
{
    CInstance* d = Drop(0, 16);
    const int32_t id = d->id;
    // The last of sixteen is released in step 1 + 3 * 16 = 49, and the fifteenth already in step
    // 46.
    Play(48);
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(All(obj::item_green_s).size(), 15u);
    Play();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(All(obj::item_green_s).size(), 16u);
}

TEST_F(Dropper, WithRateZeroTheIconShowsZeroAndTheDropperGoesAtOnce)
{
    CInstance* d = Drop(4, 0);
    const int32_t id = d->id;
    Play();
    EXPECT_FALSE(Alive(id));
    ASSERT_EQ(All(obj::rate_icon).size(), 1u);
    EXPECT_EQ(All(obj::rate_icon)[0]->image_index, 0);
    Play(10);
    EXPECT_TRUE(All(obj::item_green_s).empty());
}

TEST_F(Dropper, ItsDefaultsWaitForTheCreator)
{
    CInstance* d = Make(obj::item_de, kCx, kCy);
    EXPECT_EQ(N(d, var::num), 20);
    EXPECT_EQ(N(d, var::plus), 0);
    EXPECT_EQ(N(d, var::width), 32);
    // The alarm fires in the first step, which gives the creator time to replace num and plus once
    // the instance exists.
    EXPECT_EQ(d->alarm[1], 1);
}

}  // namespace
