// The stage-1 midboss from its entrance to its escape, both attacks timing
// out: each link at its step, no items from a time-out, the player's grace
// after each end, and nothing left once it has flown.
#include "tests/game_boss/midboss_fixture.h"

namespace {

// Plays the stage-1 midboss from start to finish without touching its hit points, so each attack
// ends by time alone. Until steps the game and reports how long the next object took to appear,
// which ties every link to an exact step and also moves the run forward to it. Between links the
// player's grace is set back to 0 and the new items are read, so that each ending is judged by
// what it did itself. The links depend on each other and cannot be reordered.
class MidbossChain : public Midboss {
protected:
    // Steps until an instance of the object exists, at most `limit`.
    int Until(int32_t object, int limit)
    {
        // The check follows the step, so the result counts from 1; -1 means that the limit passed
        // without the object.
        for (int step = 1; step <= limit; ++step) {
            Frames(1);
            if (!All(object).empty()) return step;
        }
        return -1;
    }
};

TEST_F(MidbossChain, BothAttacksTimeOutAndTheMidbossEscapes)
{
    Rank(1);
    // Two patterns of one segment, one for each attack.
    CInstance* gauge = Gauge("Lamplighter", {{1, 1}, {1, 1}});
    // As the stage's moment brings it in.
    CInstance* appear = Make(obj::boss_st1_appear, 128, 0);
    Set(appear, var::next_boss, obj::boss_st1_m_n1);
    // The travel takes 120 steps, and the first attack has to start exactly when it ends.
    Run(tsl_Script_move_set_pos_frame, appear, 240, 160, 120);

    EXPECT_EQ(Until(obj::boss_st1_m_n1, 200), 120);
    EXPECT_FALSE(Alive(appear));
    CInstance* first = All(obj::boss_st1_m_n1)[0];
    const int32_t first_id = first->id;
    EXPECT_NEAR(first->x, 240, 1);
    EXPECT_NEAR(first->y, 160, 1);
    EXPECT_EQ(Number(first, var::hp), 500);
    EXPECT_EQ(Number(gauge, var::boss_obj), first->id);
    // The result is dropped on purpose: NewOf reports each instance once, so later calls see only
    // items made after this point.
    NewOf(obj::item_green);

    Set(player_, var::muteki, 0);
    // 18 seconds are 1080 steps, and the step that made the phase already used one.
    EXPECT_EQ(Until(obj::boss_st1_wait, 1200), 1079) << "18 seconds: its first end step ran as it was made";
    EXPECT_FALSE(Alive(first_id));
    EXPECT_TRUE(NewOf(obj::item_green).empty()) << "a time-out drops nothing";
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Number(player_, var::muteki), 120);
    EXPECT_EQ(Text(gauge, var::boss_subname), "");

    EXPECT_EQ(Until(obj::boss_st1_m_n2, 200), 120);
    CInstance* second = All(obj::boss_st1_m_n2)[0];
    EXPECT_EQ(Number(second, var::hp), 560);
    EXPECT_EQ(Number(second, var::time), 17 - 0.0166667) << "one end step run";
    Frames(200);
    EXPECT_EQ(All(obj::sv_st1_a).size(), 3u);

    Set(player_, var::muteki, 0);
    NewOf(obj::item_green);
    // 17 * 60 = 1020 steps, less the 200 just run and the one used in the step of its making: 819.
    EXPECT_EQ(Until(obj::boss_st1_wait_s, 1200), 1020 - 200 - 1) << "17 seconds";
    EXPECT_TRUE(All(obj::sv_st1_a).empty()) << "the servants go with it";
    EXPECT_TRUE(NewOf(obj::item_green).empty()) << "without their items";
    EXPECT_EQ(Number(player_, var::muteki), 120);

    EXPECT_EQ(Until(obj::boss_st1_escape, 100), 30);
    CInstance* escape = All(obj::boss_st1_escape)[0];
    // The id is kept because the instance will be destroyed before the last look at it.
    const int32_t escape_id = escape->id;
    Frames(129);
    EXPECT_TRUE(Alive(escape_id));
    EXPECT_NEAR(escape->x, -16, 1e-3);
    EXPECT_NEAR(escape->y, -32, 1e-3);
    Frames(1);
    EXPECT_FALSE(Alive(escape_id)) << "gone at its step 130";
    EXPECT_TRUE(Call("instance_exists", obj::boss_base).real() < 0.5);
    // Walks every instance by ancestry and names the object and place of each bullet or enemy that
    // stayed behind.
    for (CInstance* i : Instances())
        if (Call("object_is_ancestor", i->object_index, obj::tamade_base).real() > 0.5 ||
            Call("object_is_ancestor", i->object_index, obj::enemy_base).real() > 0.5)
            ADD_FAILURE() << "left: " << i->object_index << " at " << i->x << "," << i->y;
    ExpectNoError();
}

}  // namespace
