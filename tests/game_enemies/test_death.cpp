// An enemy's death, its dependants, its hidden bullets, its items, the hit
// score and the leaving of the view.
#include <cmath>

#include "tests/game_enemies/enemy_fixture.h"

namespace {

// Follows enemies out of the game by two routes: death through their own event, and plain removal
// when they leave the view. Most tests build enemies with Make, set a few variables, then either
// raise event Other 20 through Kill or step whole frames, and count what is left in the room. The
// break sequence, the item dropper and the rank counter are checked together, because their
// combination tells a killed enemy from one whose owner vanished or one that merely went off
// screen. The order of making matters where the global parent is set, since later enemies take
// their owner from it.
class Death : public EnemyRoom {
protected:
    // Raises the event with the enemy as both self and other and lets no frame pass, so the checks
    // after it see the event's work alone. The instance's variables can still be read afterwards,
    // which the item rate test relies on.
    static void Kill(CInstance* e) { PerformInstanceEvent(e, e, kEventOther, 20); }
};

TEST_F(Death, AKilledEnemyLeavesItsSequenceAndItemsAndMovesTheRank)
{
    CInstance* e = Make(obj::enemy_test_target, 150, 260);
    Frames(19);
    // Only hp is changed here, so the enemy's own step has to notice it and start the death.
    Set(e, var::hp, 0);
    Frames(1);
    EXPECT_FALSE(Alive(e));
    const auto sequences = All(obj::enemy_break_fairy_s);
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0]->xstart, 150);
    EXPECT_EQ(sequences[0]->ystart, 260);
    const auto droppers = All(obj::item_de);
    ASSERT_EQ(droppers.size(), 1u);
    EXPECT_EQ(droppers[0]->x, 150);
    EXPECT_EQ(droppers[0]->y, 260);
    EXPECT_EQ(Number(droppers[0], var::num), 4);
    EXPECT_EQ(Number(droppers[0], var::plus), 4) << "4.5 rounds to the even 4";
    EXPECT_EQ(Global(gvar::rank_count).real(), 1);
    ExpectNoError();
}

TEST_F(Death, TheItemRateIsClampedForTheDropper)
{
    // The rate is clamped to 0..16 and then rounded half to even for the dropper. 18 becomes 16 on
    // both sides, while 7.5 stays 7.5 on the enemy and reaches the dropper as 8.
    const struct {
        double rate, plus, kept;
    } cases[] = {{18, 16, 16}, {-1, 0, 0}, {7.5, 8, 7.5}};
    for (const auto& c : cases) {
        CInstance* e = Make(obj::enemy_test_target, 100, 100);
        Set(e, var::item_rate, c.rate);
        Kill(e);
        const auto droppers = All(obj::item_de);
        ASSERT_FALSE(droppers.empty());
        // Droppers of earlier cases can still be in the room, so the last one listed is taken as
        // this case's.
        EXPECT_EQ(Number(droppers.back(), var::plus), c.plus) << c.rate;
        EXPECT_EQ(Number(e, var::item_rate), c.kept) << "the enemy's own rate is left clamped";
    }
    ExpectNoError();
}

// The rank moves with the items, not with the death: clearing item_make_flag stops both, yet the
// break sequence still appears.
TEST_F(Death, WithoutItemsTheRankStaysAndNothingDrops)
{
    CInstance* e = Make(obj::enemy_test_target, 100, 100);
    Set(e, var::item_make_flag, 0);
    Kill(e);
    EXPECT_FALSE(Alive(e));
    EXPECT_EQ(All(obj::enemy_break_fairy_s).size(), 1u);
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Global(gvar::rank_count).real(), 0);
}

TEST_F(Death, DependantsDieWithTheirOwnerAndFreeServantsStay)
{
    CInstance* owner = Make(obj::enemy_test_target, 100, 100);
    // Enemies made from here on get this owner; nothing else links bound and free to it.
    SetGlobal(gvar::parent, owner->id);
    CInstance* bound = Make(obj::enemy_test_target, 150, 100);
    CInstance* free = Make(obj::enemy_test_target, 200, 100);
    Set(bound, var::depend_flag, 1);
    Set(bound, var::del_flag, 1);  // the owner's death takes it all the same
    Set(free, var::parent_rate, 0.5);
    Kill(owner);
    EXPECT_FALSE(Alive(bound));
    EXPECT_TRUE(Alive(free));
    // The owner and bound leave one sequence and one dropper each, so a dependant taken by its
    // owner's death dies in full, items included.
    EXPECT_EQ(All(obj::enemy_break_fairy_s).size(), 2u);
    EXPECT_EQ(All(obj::item_de).size(), 2u);
    // The survivor has parent_rate set and an owner that is gone. Its damage step must still work:
    // the 2 comes off its own hp, leaving 48.
    Set(free, var::now_frame_damage, 2);
    Frames(1);
    EXPECT_EQ(Number(free, var::hp), 48);
    ExpectNoError();
}

TEST_F(Death, ADependantWhoseOwnerLeftDiesAtItsNextEndStepWithoutItems)
{
    CInstance* owner = Make(obj::enemy_test_target, 100, 100);
    SetGlobal(gvar::parent, owner->id);
    CInstance* bound = Make(obj::enemy_test_target, 150, 100);
    CInstance* asked = Make(obj::enemy_test_target, 200, 100);
    Set(bound, var::depend_flag, 1);
    Set(asked, var::depend_flag, 1);
    Set(asked, var::del_flag, 1);
    // Destroying the owner directly skips event Other 20, so nothing is passed on at that moment.
    // The dependants find the owner missing in their own step, and that death gives a sequence but
    // neither items nor rank.
    Instance_Destroy(owner);
    Frames(1);
    EXPECT_FALSE(Alive(bound));
    EXPECT_TRUE(Alive(asked)) << "a servant asked to go is not killed for its lost owner";
    EXPECT_EQ(All(obj::enemy_break_fairy_s).size(), 1u);
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Global(gvar::rank_count).real(), 0);
    ExpectNoError();
}

TEST_F(Death, OwnersInACycleDieOnceEach)
{
    CInstance* a = Make(obj::enemy_test_target, 100, 100);
    CInstance* b = Make(obj::enemy_test_target, 200, 100);
    // The ids exist only once both are made, so the owners are set by hand instead of through the
    // global.
    Set(a, var::parent, b->id);
    Set(b, var::parent, a->id);
    Set(a, var::depend_flag, 1);
    Set(b, var::depend_flag, 1);
    // Killing a takes b, whose owner's link leads back to a. Two sequences, two droppers and a
    // rank of 2 show that neither death ran a second time.
    Kill(a);
    EXPECT_FALSE(Alive(a));
    EXPECT_FALSE(Alive(b));
    EXPECT_EQ(All(obj::enemy_break_fairy_s).size(), 2u);
    EXPECT_EQ(All(obj::item_de).size(), 2u);
    EXPECT_EQ(Global(gvar::rank_count).real(), 2);
    ExpectNoError();
}

TEST_F(Death, HiddenBulletsVanishAndRevealedOnesFlyOn)
{
    CInstance* e = Make(obj::enemy_test_target, 100, 100);
    CInstance* other = Make(obj::enemy_test_target, 300, 100);
    CInstance* hidden = Make(obj::tama_m_ao, 100, 100);
    CInstance* shown = Make(obj::tama_m_ao, 100, 100);
    CInstance* elsewhere = Make(obj::tama_m_ao, 300, 100);
    // A bullet vanishes only if it is in mode 4 and belongs to the dead enemy. The second bullet
    // fails the first condition and the third fails the other.
    Set(hidden, var::mf_mode, 4);
    Set(hidden, var::bullet_parent, e->id);
    Set(shown, var::mf_mode, 0);
    Set(shown, var::bullet_parent, e->id);
    Set(elsewhere, var::mf_mode, 4);
    Set(elsewhere, var::bullet_parent, other->id);
    Kill(e);
    EXPECT_FALSE(Alive(hidden));
    EXPECT_TRUE(Alive(shown));
    EXPECT_TRUE(Alive(elsewhere));
    ExpectNoError();
}

TEST_F(Death, EachHitScoresFiftyAndRestoresTheGrace)
{
    CInstance* e = Make(obj::enemy_test_target, 100, 100);
    Set(e, var::item_margin_count, 25);
    for (int k = 0; k < 3; ++k) Shot(e, 1, 0.5);
    Frames(1);
    // Three hits in one frame at 50 points each; their rates add up as well, 4.5 + 3 * 0.5 = 6.
    EXPECT_EQ(Global(gvar::now_score).real(), 150);
    EXPECT_DOUBLE_EQ(Number(e, var::item_margin_count), 24) << "25 stays, then the begin step counts";
    EXPECT_DOUBLE_EQ(Number(e, var::item_rate), 6);

    CInstance* low = Make(obj::enemy_test_target, 300, 300);
    Set(low, var::item_margin_count, 3);
    Set(low, var::rate_add, 30);
    // The hit event is raised directly, so no begin step lowers the 8 again. The rate would be 4.5
    // + 30 = 34.5 and stops at 20, a higher limit than the 16 applied at death.
    PerformInstanceEvent(low, low, kEventOther, 21);
    EXPECT_EQ(Number(low, var::item_margin_count), 8);
    EXPECT_EQ(Number(low, var::item_rate), 20);
    ExpectNoError();
}

TEST_F(Death, AnEnemyOffScreenStaysUntilItsThirtyFirstFrame)
{
    CInstance* e = Make(obj::enemy_test_target, 240, 200);
    Frames(9);
    Inst(e).set_x(-100);
    // 9 + 21 makes 30 frames of life, 21 of them out of view, and the enemy is still there; the
    // next frame removes it without sequence, items or score.
    Frames(21);
    EXPECT_TRUE(Alive(e));
    Frames(1);
    EXPECT_FALSE(Alive(e));
    EXPECT_TRUE(All(obj::enemy_break_fairy_s).empty());
    EXPECT_TRUE(All(obj::item_de).empty());
    EXPECT_EQ(Global(gvar::now_score).real(), 0);
}

TEST_F(Death, LeavingTheViewCountsTheSpriteWidth)
{
    // The limits lie 32 pixels outside the 480 wide view, at -32 and 512, and each is tried one
    // pixel to either side.
    const struct {
        double x;
        bool stays;
    } cases[] = {{-31, true}, {-33, false}, {511, true}, {513, false}};
    for (const auto& c : cases) {
        CInstance* e = Make(obj::enemy_test_target, c.x, 200);
        // A count of 40 puts the enemy past its waiting time, so a single frame decides.
        Set(e, var::anim_count, 40);
        Frames(1);
        EXPECT_EQ(Alive(e), c.stays) << c.x;
        if (Alive(e)) Instance_Destroy(e);
    }
}

}  // namespace
