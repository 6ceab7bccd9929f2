// The stage-1 boss from its first attack to the closing talk, each phase
// beaten: every link, the difficulty's variant, the spell cards' rewards;
// and a spell card that times out, which gives nothing.
#include "tests/game_boss/boss_st1_fixture.h"

namespace {

class BossSt1Chain : public BossSt1 {
protected:
    void SetUp() override
    {
        BossSt1::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::stage, 0);  // what the tally after the talk reads
        Set(player_, var::enable_flag, 0);  // it takes no items: the run's item globals are not set up here
    }
    // An interlude made by a defeat in the begin step already counts down in
    // that step's alarm pass, so it is one step shorter than its alarm.
    static constexpr int kShortAfterDefeat = 29, kLongAfterDefeat = 119;
    // Steps until an instance of the object exists, at most `limit`.
    int Until(int32_t object, int limit)
    {
        for (int step = 1; step <= limit; ++step) {
            if (step % 10 == 0) DropBullets();
            Frames(1);
            if (!All(object).empty()) return step;
        }
        return -1;
    }
    // Takes the phase's life after a few steps of its attack; says what the
    // end left: a cancel that turns bullets into items, and the gold getter.
    struct Ending {
        int cancels = 0, item_cancels = 0, gold = 0;
    };
    Ending Beat(int32_t phase_object)
    {
        Frames(5);
        EXPECT_EQ(All(phase_object).size(), 1u) << phase_object;
        if (All(phase_object).empty()) return {};
        NewOf(obj::tamakeshi_break);
        GameCalls().clear();
        Set(All(phase_object)[0], var::hp, 0);
        Frames(1);
        EXPECT_TRUE(All(phase_object).empty()) << phase_object;
        Ending e;
        for (CInstance* c : NewOf(obj::tamakeshi_break)) {
            ++e.cancels;
            e.item_cancels += Number(c, var::item_make_flag) > 0.5;
        }
        // It goes at once while the player takes no items, so count its making.
        for (const CallLine& m : CallsNamed("instance_create")) e.gold += m.args[2] == obj::gold_getter;
        return e;
    }
};

TEST_F(BossSt1Chain, EveryPhaseBeatenLeadsToTheBreakAndTheTalk)
{
    const struct {
        double def;
        int32_t last;
    } cases[] = {{0, obj::boss_st1_sp2a}, {1, obj::boss_st1_sp2a}, {2, obj::boss_st1_sp2b}, {3, obj::boss_st1_sp2c}};
    for (const auto& c : cases) {
        Def(c.def);
        Rank(1);
        CInstance* gauge = Gauge("Shepherd", {{1, 1}, {1, 1}, {1, 1}, {1, 1}});
        Make(obj::boss_st1_n1, 240, 160);
        Ending e = Beat(obj::boss_st1_n1);
        EXPECT_EQ(e.item_cancels, 0) << "a normal attack's bullets give nothing";
        EXPECT_EQ(e.cancels, 1);
        EXPECT_EQ(e.gold, 0);
        EXPECT_EQ(All(obj::boss_st1_wait_s).size(), 1u);
        EXPECT_EQ(Until(obj::boss_st1_sp1a, 100), kShortAfterDefeat);

        e = Beat(obj::boss_st1_sp1a);
        EXPECT_EQ(e.item_cancels, 1) << "a spell card's bullets turn into items";
        EXPECT_EQ(e.gold, 1);
        EXPECT_TRUE(All(obj::bossback_shal).empty());
        EXPECT_EQ(All(obj::boss_st1_wait).size(), 1u);
        EXPECT_EQ(Until(obj::boss_st1_n2, 200), kLongAfterDefeat);

        e = Beat(obj::boss_st1_n2);
        EXPECT_EQ(e.item_cancels, 0);
        EXPECT_EQ(e.gold, 0);
        EXPECT_EQ(Until(c.last, 100), kShortAfterDefeat) << "def " << c.def;
        EXPECT_EQ(Number(gauge, var::boss_obj), All(c.last)[0]->id);

        e = Beat(c.last);
        EXPECT_EQ(e.item_cancels, 1);
        EXPECT_EQ(e.gold, 1);
        EXPECT_EQ(All(obj::boss_break).size(), 1u);
        GameCalls().clear();
        Frames(148);  // its 150 steps, made in a begin step as the interludes are
        EXPECT_EQ(All(obj::boss_break).size(), 1u);
        Frames(1);
        EXPECT_TRUE(All(obj::boss_break).empty());
        int talks = 0;  // with no text here it is over as soon as it starts
        for (const CallLine& m : CallsNamed("instance_create")) talks += m.args[2] == obj::takl_st1_b;
        EXPECT_EQ(talks, 1) << "the closing talk follows the break";
        EXPECT_TRUE(Call("instance_exists", obj::boss_base).real() < 0.5) << "nothing of the boss is left";
        ExpectNoError();
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager &&
                i->object_index != obj::boss_fx_player)
                Instance_Destroy(i);
        Frames(1);
    }
}

TEST_F(BossSt1Chain, TheFirstSpellTimesOutWithoutARewardOrAnItem)
{
    Gauge("Shepherd", {{1, 1}});
    CInstance* phase = Make(obj::boss_st1_sp1a, 240, 160);
    const int32_t id = phase->id;
    NewOf(obj::tamakeshi_break);
    NewOf(obj::item_de);
    GameCalls().clear();
    const int at = Until(obj::boss_st1_wait, 2200);
    EXPECT_NEAR(at, 2100, 2) << "35 seconds";
    EXPECT_FALSE(Alive(id));
    const auto cancels = NewOf(obj::tamakeshi_break);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(Number(cancels[0], var::item_make_flag), 0);
    for (const CallLine& m : CallsNamed("instance_create")) EXPECT_NE(m.args[2], obj::gold_getter);
    EXPECT_TRUE(NewOf(obj::item_de).empty());
    EXPECT_EQ(Number(All(obj::boss_st1_wait)[0], var::next_boss), obj::boss_st1_n2);
    ExpectNoError();
}

}  // namespace
