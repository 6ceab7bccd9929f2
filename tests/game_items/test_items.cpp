// The ordinary items: where they start, how they fall, when the player draws
// them in, how they home, and when they are gone.
#include <cmath>

#include "tests/game_items/items_fixture.h"

namespace {

// Nothing is added to the room fixture; the subclass only gives these tests a suite name of their
// own.
class Items : public ItemsRoom {};

// A white item is held to x 0 to 480 when made, so -5 becomes 0 and 500 becomes 480; a red one is
// tried on the left side only. Both begin in mode 0, homing, while the gold, green and
// item_korokke rows keep even an outside x and begin free, in mode 1.
TEST_F(Items, WhiteAndRedStartInsideTheFieldAndHomingTheOthersFreeWhereMade)
{
    const struct {
        int32_t object;
        double x, expected_x, mode;
    } cases[] = {
        {obj::item_white, -5, 0, 0},     {obj::item_white, 500, 480, 0},   {obj::item_red, -5, 0, 0},
        {obj::item_gold, 500, 500, 1},   {obj::item_green, -5, -5, 1},     {obj::item_green_s, 500, 500, 1},
        {obj::item_korokke, 500, 500, 1}, {obj::item_white, 100, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.object << " at " << c.x);
        CInstance* i = Make(c.object, c.x, 100);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->x, c.expected_x);
        EXPECT_EQ(N(i, var::mode), c.mode);
        EXPECT_EQ(N(i, var::chase), 16);
        EXPECT_EQ(N(i, var::count), 0);
        EXPECT_EQ(N(i, var::draw_count), 0);
        EXPECT_FLOAT_EQ(i->image_speed, 0.5);
    }
    EXPECT_FLOAT_EQ(Make(obj::item_red, 10, 10)->depth, -105.05f);
    EXPECT_EQ(Make(obj::item_white, 10, 10)->depth, -105);
}

// Single precision: the toss of -3 climbs 0.1 a step and stays short of 3
// after 60 steps.
TEST_F(Items, ATossedWhiteItemRisesThirtyStepsThenFallsAtThree)
{
    CInstance* i = Make(obj::item_white, 240, 300);
    // A white item starts out homing, so it is freed by hand here. The toss upward is a negative
    // vspeed, as y grows downward.
    SetN(i, var::mode, 1);
    Inst(i).set_hspeed(2);
    Inst(i).set_vspeed(-3);
    // The starting height goes in first, so ys[k] is the height after k steps and ys[k] - ys[k -
    // 1] is the move of step k.
    std::vector<double> ys{i->y};
    for (int k = 1; k <= 61; ++k) {
        Play();
        ys.push_back(i->y);
        if (k == 1) EXPECT_EQ(i->hspeed, 0) << "sideways motion is dropped on the first step";
        // A free item counts 0.25 a step: 16 steps give exactly 4, and the 17th gives 4.25, the
        // first value past the limit.
        if (k == 16) EXPECT_EQ(N(i, var::count), 4) << "not yet old enough to be taken";
        if (k == 17) EXPECT_GT(N(i, var::count), 4);
        if (k == 60) EXPECT_EQ(i->vspeed, 2.9999988f);
    }
    EXPECT_EQ(i->vspeed, 3.0999987f);
    for (int k = 1; k < 30; ++k) EXPECT_LT(ys[k], ys[k - 1]) << "step " << k;
    // Thirty times 0.1 has used up the -3 by now, so step 30 hardly moves the item, and rounding
    // decides which way. That is why it gets a tolerance while its neighbours get a direction.
    EXPECT_NEAR(ys[30], ys[29], 1e-4);
    for (int k = 31; k <= 61; ++k) EXPECT_GT(ys[k], ys[k - 1]) << "step " << k;
    EXPECT_EQ(i->x, 240);
    EXPECT_EQ(N(i, var::draw_count), 10) << "a free item's look counter holds at 10";
}

TEST_F(Items, AFreeItemHomesWithinTheReachOfAnEnabledPlayer)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(N(p, var::enable_flag), 1);
    ASSERT_EQ(N(p, var::item_get_area), 40);
    CInstance* near = Make(obj::item_gold, 240 - 39, 432);
    CInstance* far = Make(obj::item_gold, 240 + 41, 432);
    // The ids are copied first so that Alive can be asked before the pointers are read again after
    // the step.
    const int32_t near_id = near->id, far_id = far->id;
    Play();
    ASSERT_TRUE(Alive(near_id) && Alive(far_id));
    EXPECT_EQ(N(near, var::mode), 0);
    EXPECT_EQ(N(far, var::mode), 1);
}

TEST_F(Items, TheReachGrowsWithTheRateAndNotWhileThePlayerIsOut)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    // A rate of 2 doubles the reach of 40 to 80, so an item 79 pixels to the side, far outside the
    // plain reach, is drawn in.
    SetN(p, var::item_get_rate, 2);
    CInstance* reached = Make(obj::item_gold, 240 - 79, 432);
    Play();
    EXPECT_EQ(N(reached, var::mode), 0);

    SetN(p, var::enable_flag, 0);
    // At 20 pixels this item is well inside the reach, so only the cleared enable_flag can keep it
    // free.
    CInstance* out = Make(obj::item_gold, 240 + 20, 432);
    Play();
    EXPECT_EQ(N(out, var::mode), 1) << "a player out of play draws nothing in";
}

TEST_F(Items, HoldingSlowEasesTheReachTowardEighty)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    IO_OnKeyDown(16, false);  // shift
    // The gap to 80 shrinks to 0.7 of itself each step, so 30 steps leave far less than the one
    // pixel allowed below. The item at 70 pixels is then inside the widened reach but outside the
    // plain 40.
    Play(30);
    ASSERT_GT(N(p, var::item_get_area), 79);
    CInstance* i = Make(obj::item_gold, 240 - 70, 432);
    Play();
    EXPECT_EQ(N(i, var::mode), 0);
    IO_OnKeyUp(16);
    Play(30);
    EXPECT_LT(N(p, var::item_get_area), 41) << "and back toward forty when let go";
}

TEST_F(Items, AHomingItemTurnsSixteenDegreesAStepUntilItsCountPassesForty)
{
    // The turn grows by a degree in the step after one that began with a count above 40. A start
    // at 40 passes the limit only in its second step and gives 16, 16, 17, 18; a start at 41 gives
    // 16, 17, 18, 19.
    const struct {
        double count;
        double turns[4];
    } cases[] = {{0, {16, 16, 16, 16}}, {40, {16, 16, 17, 18}}, {41, {16, 17, 18, 19}}};
    CInstance* p = Player(240, 500);
    ASSERT_NE(p, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        CInstance* i = Make(obj::item_white, 240, 100);
        // The player lies at 270 degrees, and four turns add at most 70 to the 90, so the item
        // never reaches its heading and the angle never wraps. Plain subtraction therefore
        // measures each turn.
        Inst(i).set_direction(90);  // straight away from the player
        SetN(i, var::count, c.count);
        double before = i->direction;
        for (double turn : c.turns) {
            Play();
            EXPECT_NEAR(i->direction - before, turn, 1e-4);
            before = i->direction;
        }
        // An item survives above the field, so this parks it far from the player before the next
        // case makes its own.
        Inst(i).set_position(240, -1000);
    }
}

TEST_F(Items, AtThePlayersDeathHomingItemsStopAndFall)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    CInstance* i = Make(obj::item_white, 240, 200);
    // Five homing steps bring the count to 5. Had it not restarted at the player's death, the
    // check below would find 6.25 instead of 1.25.
    Play(5);
    ASSERT_GT(i->speed, 0);
    SetN(p, var::enable_flag, 0);
    Play();
    EXPECT_EQ(N(i, var::mode), 1);
    EXPECT_EQ(N(i, var::count), 1.25) << "counted again from 0, then the homing and the free count of the step";
    EXPECT_EQ(i->hspeed, 0);
    EXPECT_FLOAT_EQ(i->vspeed, 0.1f);
    Play(20);
    EXPECT_EQ(N(i, var::mode), 1);
}

TEST_F(Items, AfterABombItemsBackAwayRestAndReachSevenPointOne)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    CInstance* i = Make(obj::item_gold, 240, 60);
    // What the player's bomb does to every item.
    SetN(i, var::mode, 0);
    Inst(i).set_direction(270);
    // Facing the player with a negative speed moves the item backward, so it retreats without
    // turning round.
    Inst(i).set_speed(-2);
    Play();
    EXPECT_LT(i->y, 60) << "backing away from the player first";
    Play(19);
    EXPECT_NEAR(i->speed, 0, 1e-5);
    // That makes 90 steps of 0.1 from -2. In single precision the sum lands just short of 7, so
    // one more step is still added, and the speed then holds at 7.0999956.
    Play(70);
    EXPECT_LT(i->speed, 7.05);
    Play();
    EXPECT_EQ(i->speed, 7.0999956f);
    Play();
    EXPECT_EQ(i->speed, 7.0999956f);
}

TEST_F(Items, WithNoPlayerAHomingItemFliesStraightOn)
{
    CInstance* i = Make(obj::item_white, 100, 100);
    Inst(i).set_direction(30);
    Inst(i).set_speed(3);
    // Ten steps at speed 3 cover 30 pixels along 30 degrees. With no player to home on, neither
    // the speed nor the count advances.
    Play(10);
    EXPECT_NEAR(i->x, 100 + 30 * std::cos(M_PI / 6), 1e-3);
    EXPECT_NEAR(i->y, 100 - 30 * std::sin(M_PI / 6), 1e-3);
    EXPECT_FLOAT_EQ(i->speed, 3);
    EXPECT_EQ(N(i, var::count), 0);
}

TEST_F(Items, ItemsGoBelowTheFieldButNotAboveOrBeside)
{
    CInstance* falling = Make(obj::item_gold, 240, 539);
    // A white item is homing and has no player here, so it stands still above the field for the
    // whole test.
    CInstance* above = Make(obj::item_white, 240, -40);
    CInstance* beside = Make(obj::item_gold, -40, 100);
    const int32_t falling_id = falling->id, above_id = above->id, beside_id = beside->id;
    Play(4);  // 539 + 0.1 + 0.2 + 0.3 + 0.4: not yet past 540
    EXPECT_TRUE(Alive(falling_id));
    Play();
    EXPECT_FALSE(Alive(falling_id));
    EXPECT_TRUE(Alive(above_id));
    EXPECT_TRUE(Alive(beside_id));
    EXPECT_LT(beside->bbox_right, 0) << "wholly outside the view";
}

TEST_F(Items, TheGlowOfYoungItemsIsAdditiveAndFades)
{
    CInstance* small = Make(obj::item_ef_drawer_s, 0, 0);
    CInstance* large = Make(obj::item_ef_drawer_l, 0, 0);
    CInstance* white = Make(obj::item_white, 100.5, 200.25);
    CInstance* gold = Make(obj::item_gold, 300, 200);
    EXPECT_FLOAT_EQ(small->depth, -105.1f);
    EXPECT_FLOAT_EQ(large->depth, -0.1f);

    auto calls = DrawOf(small);
    ASSERT_GE(calls.size(), 3u);
    // The additive mode must be set before the glow and put back to 0 after it, since the blend
    // mode stays in force for later drawing.
    EXPECT_EQ(calls.front().name, "draw_set_blend_mode");
    EXPECT_EQ(calls.front().args[0], 1);
    EXPECT_EQ(calls.back().name, "draw_set_blend_mode");
    EXPECT_EQ(calls.back().args[0], 0);
    // In a draw_sprite_ext call arguments 2 and 3 are the position, 4 and 5 the scales and 8 the
    // alpha. One glow from each drawer shows that the small one serves the white item and the
    // large one the gold.
    auto glows = Only(calls, "draw_sprite_ext");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_FLOAT_EQ(glows[0].args[2], 100.5) << "at the exact position";
    EXPECT_FLOAT_EQ(glows[0].args[3], 200.25);
    EXPECT_EQ(glows[0].args[4], 2);
    EXPECT_EQ(glows[0].args[5], 2);
    EXPECT_EQ(glows[0].args[8], 1);

    glows = Only(DrawOf(large), "draw_sprite_ext");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0].args[4], 1.5);
    EXPECT_EQ(glows[0].args[8], 1);

    // The alpha is 1 - n / 16, but n differs: draw_count for the white item and count for the gold
    // one. So 8 gives 0.5 and 15 gives 1/16, both exact in binary.
    SetN(white, var::draw_count, 8);
    SetN(gold, var::count, 15);
    glows = Only(DrawOf(small), "draw_sprite_ext");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0].args[8], 0.5);
    glows = Only(DrawOf(large), "draw_sprite_ext");
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0].args[8], 1.0 / 16);

    // At 16 the alpha would be 0, and the drawers make no sprite call at all.
    SetN(white, var::draw_count, 16);
    SetN(gold, var::count, 16);
    EXPECT_TRUE(Only(DrawOf(small), "draw_sprite_ext").empty());
    EXPECT_TRUE(Only(DrawOf(large), "draw_sprite_ext").empty());
}

TEST_F(Items, AFreeWhiteItemKeepsAGlowOfSixSixteenthsAndAHomingOneLosesIt)
{
    CInstance* drawer = Make(obj::item_ef_drawer_s, 0, 0);
    CInstance* free = Make(obj::item_white, 100, 100);
    SetN(free, var::mode, 1);
    CInstance* homing = Make(obj::item_white, 300, 100);
    (void)Player(240, 500);  // one step already
    // With the player's own step this makes 16. The homing item's counter reaches 16 and its glow
    // ends, while the free one's stops at 10, which leaves 1 - 10/16.
    Play(15);
    auto glows = Only(DrawOf(drawer), "draw_sprite_ext");
    ASSERT_EQ(glows.size(), 1u) << "the homing one has counted 16";
    EXPECT_EQ(glows[0].args[2], free->x);
    EXPECT_EQ(glows[0].args[8], 6.0 / 16);
    EXPECT_EQ(N(homing, var::draw_count), 16);
}

TEST_F(Items, DrawersMadeAgainLeaveOneOfEach)
{
    for (int k = 0; k < 2; ++k) {
        Make(obj::item_ef_drawer_s, 0, 0);
        Make(obj::item_ef_drawer_l, 0, 0);
    }
    // All goes by the object itself: a large drawer is a descendant of the small one, yet it is
    // not listed here.
    EXPECT_EQ(All(obj::item_ef_drawer_s).size(), 1u);
    EXPECT_EQ(All(obj::item_ef_drawer_l).size(), 1u);
}

// The count takes the object's descendants: a small drawer made after a large
// one sees two of its kind, a large one made after a small one only itself.
TEST_F(Items, ASmallDrawerGivesWayToALargeOneButNotTheOtherWayRound)
{
    Make(obj::item_ef_drawer_l, 0, 0);
    Make(obj::item_ef_drawer_s, 0, 0);
    EXPECT_TRUE(All(obj::item_ef_drawer_s).empty());
    Make(obj::item_ef_drawer_l, 0, 0);
    EXPECT_EQ(All(obj::item_ef_drawer_l).size(), 1u);
}

// A falling power item is drawn in, flies to the player, and is taken: the
// score it pays shows where it was, and it leaves its vanish effect.
TEST_F(Items, AFallingGreenItemIsDrawnInTakenAndShowsItsScore)
{
    CInstance* p = Player();
    ASSERT_NE(p, nullptr);
    // The item pays whatever item_score holds, so starting now_score at 0 lets the payment be
    // checked exactly.
    SetGlobal(gvar::item_score, 500);
    SetGlobal(gvar::now_score, 0);
    CInstance* item = Make(obj::item_green, 240, 300);
    const int32_t id = item->id;
    int steps = 0;
    double homing_from = -1;
    // The limit of 200 steps ends the loop if the item is never taken. Inside, Alive is asked
    // before the mode is read, because the step may have removed the item.
    while (Alive(id) && steps < 200) {
        Play(), ++steps;
        if (homing_from < 0 && Alive(id) && N(item, var::mode) == 0) homing_from = steps;
    }
    ASSERT_FALSE(Alive(id));
    EXPECT_GT(homing_from, 1) << "it fell free first";
    EXPECT_EQ(G(gvar::now_score), 500);
    const auto pops = All(obj::item_score_a);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(N(pops[0], var::dscore), 500);
    const auto vanish = All(obj::item_m_kie_g);
    ASSERT_EQ(vanish.size(), 1u);
    Play(6);
    EXPECT_TRUE(All(obj::item_m_kie_g).empty());
    EXPECT_EQ(All(obj::item_score_a).size(), 1u);
}

TEST_F(Items, AnItemIsDrawnAtItsFlooredPosition)
{
    // The fraction .75 tells flooring from rounding, which would give 101. The glow, by contrast,
    // keeps the exact position.
    CInstance* i = Make(obj::item_green, 100.75, 200.5);
    const auto calls = Only(DrawOf(i), "draw_sprite");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], spr::s_item_green);
    EXPECT_EQ(calls[0].args[2], 100);
    EXPECT_EQ(calls[0].args[3], 200);
}

}  // namespace
