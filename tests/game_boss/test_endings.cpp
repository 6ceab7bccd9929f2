// How a phase ends: by time-out or defeat, each with its reward or none, and
// the field cleared the same way after every ending.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Ends a boss phase in different ways and compares what is left in the room. Field fills the room
// with things an ending must clear, change or spare, and keeps pointers to those that are checked
// afterwards. A phase is then given too little time, deadly damage, or both, and a single step
// carries it through its ending, the hand-over to the next object and the clearing. The remaining
// cases take away the surroundings or move the phase out of sight.
class Endings : public BossRoom {
protected:
    // A field around the phase: a plain enemy, a laser with pending actions,
    // the ring and a spell background, another boss, and the player.
    void Field(double muteki)
    {
        enemy_ = Make(obj::boss_fx_enemy, 60, 60);
        laser_ = Make(obj::boss_fx_laser, 100, 300);
        // Every alarm gets at least 40 steps, so none can run out during the one step of an
        // ending; a value of -1 afterwards means that it was cleared.
        for (int a = 0; a < 12; ++a) Inst(laser_).set_alarm(a, 40 + a);
        Make(obj::boss_ring, 240, 160);
        Make(obj::bossback_base, 0, 0);
        partner_ = Make(obj::boss_fx_draw, 400, 100);
        player_ = Make(obj::boss_fx_player, 240, 420);
        Set(player_, var::muteki, muteki);
    }
    CInstance* enemy_ = nullptr;
    CInstance* laser_ = nullptr;
    CInstance* partner_ = nullptr;
    CInstance* player_ = nullptr;
};

TEST_F(Endings, EachEndingRewardsOrNotAndClearsTheField)
{
    // A time-out counts as a defeat only when timer_flag is 1. Gold needs both the death event and
    // a special_id other than -1, which is why the defeated normal attack gives items and rank but
    // no gold.
    const struct {
        const char* name;
        double special_id, timer_flag, time;
        bool defeat;      // its life is taken in its first step
        double muteki;    // the player's before the end
        bool death;       // the enemy base's death event ran
        double gold;      // the bullet cancel's item_make_flag
        bool gold_getter;
    } cases[] = {
        {"ordinary time-out", -1, 0, 0.01, false, 10, false, 0, false},
        {"spell time-out", 7, 0, 0.01, false, 10, false, 0, false},
        {"survival time-out", 7, 1, 0.01, false, 10, true, 1, true},
        {"spell defeated", 7, 0, 30, true, 300, true, 1, true},
        {"normal attack defeated", -1, 0, 30, true, 10, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One pattern of two segments: gauge_now starts at 1 and one ending brings it to 0, still
        // inside the pattern, so the gauge lives on to be checked.
        CInstance* gauge = Gauge("Heron", {{1, 1, 1, 1}});
        Field(c.muteki);
        CInstance* phase =
            Phase({.special_id = c.special_id, .time = c.time, .hp = 500, .next_instance = obj::boss_fx_wait_s,
                   .next_boss = obj::boss_fx_phase, .timer_flag = c.timer_flag},
                  250, 170);
        // The counter is global and carries over from case to case, so only its change is
        // compared.
        const double rank_before = Global(gvar::rank_count).real();
        // Equal to the phase's 500 hit points, so the first step already takes its whole life. In
        // the other cases 0.01 seconds is less than one step of 1/60, and the time runs out just
        // as soon.
        if (c.defeat) Set(phase, var::straight_damage, 500);
        GameCalls().clear();
        Frames(1);
        ASSERT_FALSE(Alive(phase)) << Number(phase, var::time) << " " << Number(phase, var::timer_flag) << " "
                                   << Number(phase, var::hp) << " " << LastKept();

        // The next object of the chain, where the phase was.
        const auto next = All(obj::boss_fx_wait_s);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0]->x, 250);
        EXPECT_EQ(next[0]->y, 170);
        EXPECT_EQ(Number(next[0], var::next_boss), obj::boss_fx_phase);

        // The reward.
        EXPECT_EQ(All(obj::enemy_break_boss).size(), c.death ? 1u : 0u);
        // The plain enemy of the field dies in the same step. A second dropper here would mean
        // that it had left items too.
        EXPECT_EQ(All(obj::item_de).size(), c.death ? 1u : 0u) << "only the phase's own items";
        EXPECT_EQ(Global(gvar::rank_count).real() - rank_before, c.death ? 1 : 0);
        const auto cancel = All(obj::tamakeshi_break);
        ASSERT_EQ(cancel.size(), 1u);
        EXPECT_EQ(cancel[0]->x, 250);
        EXPECT_EQ(cancel[0]->y, 170);
        EXPECT_EQ(Number(cancel[0], var::item_make_flag), c.gold);
        const auto getters = All(obj::gold_getter);
        ASSERT_EQ(getters.size(), c.gold_getter ? 1u : 0u);
        if (c.gold_getter) {
            // The getter starts where the player stands, not where the phase ended.
            EXPECT_EQ(getters[0]->xstart, 240);
            EXPECT_EQ(getters[0]->ystart, 420);
        }

        // The clearing.
        EXPECT_EQ(Number(player_, var::muteki), std::max(120.0, c.muteki));
        EXPECT_FALSE(Alive(enemy_)) << "died, without items (the droppers are counted above)";
        for (int a = 0; a < 12; ++a) EXPECT_EQ(Inst(laser_).alarm(a), -1) << a;
        EXPECT_EQ(All(obj::tamade_deleater).size(), 1u);
        EXPECT_TRUE(All(obj::boss_ring).empty());
        EXPECT_TRUE(All(obj::bossback_base).empty());
        EXPECT_EQ(Number(gauge, var::gauge_now), 0) << "one segment on";
        EXPECT_TRUE(Alive(partner_)) << "bosses are left alone";
        ExpectNoError();

        // The next case counts instances again, so nothing from this one may remain except the
        // save data and sound objects.
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
        Frames(1);
    }
}

TEST_F(Endings, APhaseLosingItsLastLifeAsItsTimeRunsOutIsDefeatedOnce)
{
    CInstance* gauge = Gauge("Heron", {{1, 1, 1, 1, 1, 1}});
    // Both reasons to end fall into the same step: 0.01 seconds are left, and the damage equals
    // the 100 hit points.
    CInstance* phase = Phase({.special_id = 4, .time = 0.01, .hp = 100, .next_instance = obj::boss_fx_wait});
    Set(phase, var::straight_damage, 100);
    Frames(1);
    EXPECT_FALSE(Alive(phase));
    EXPECT_EQ(All(obj::enemy_break_boss).size(), 1u) << "the death event ran";
    EXPECT_EQ(All(obj::boss_fx_wait).size(), 1u) << "one hand-over";
    EXPECT_EQ(All(obj::tamade_deleater).size(), 1u);
    // Three segments start gauge_now at 2. Handling both reasons would have brought it to 0 and
    // doubled the objects counted above.
    EXPECT_EQ(Number(gauge, var::gauge_now), 1) << "the gauge moved on once";
    ExpectNoError();
}

TEST_F(Endings, WithoutANextObjectTheChainEndsAndAMissingPlayerOrGaugeIsSkipped)
{
    // No gauge, player or next object is made here. The special_id would earn a gold getter on
    // defeat, but that getter belongs at a player's position, so none appears.
    CInstance* phase = Phase({.special_id = 9, .time = 30, .hp = 10});
    Set(phase, var::straight_damage, 10);
    Frames(1);
    EXPECT_FALSE(Alive(phase));
    EXPECT_TRUE(All(obj::gold_getter).empty());
    // Looks at the ancestry of everything left, so a boss of whatever kind handed on by mistake
    // would be found.
    for (CInstance* i : Instances())
        EXPECT_FALSE(Call("object_is_ancestor", i->object_index, obj::boss_base).real() > 0.5) << i->object_index;
    ExpectNoError();
}

TEST_F(Endings, ABossLeavingTheViewAndTheRoomStays)
{
    CInstance* phase = Phase({.time = 30});
    // Far to the left of the room and below it. The 80 steps that follow use about 1.3 of its 30
    // seconds, so a time-out cannot be what removes it.
    Inst(phase).set_position(-300, 900);
    Frames(40);
    EXPECT_TRUE(Alive(phase));
    Inst(phase).set_hspeed(-8);
    Frames(40);
    EXPECT_TRUE(Alive(phase));
    ExpectNoError();
}

}  // namespace
