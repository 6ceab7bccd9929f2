// A spell card's start: the ring, the names read from the spell list on two
// banners, the subtitle 20 steps later, the unlock outside replays; and the
// challenge cut after its one spell.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Builds gauges and phases, lets steps run, and reads the result from live instances, their
// variables, the globals and the recorded runtime calls. special_id decides the path: -1 plays as
// a normal attack, while 5, 12, 30 and the unlisted 99 start a spell. Where the link to the gauge
// matters, the gauge is made first, so the new phase can enter itself as its boss_obj. The call
// record keeps growing until cleared, which matters to each check that counts calls.
class Spells : public BossRoom {
protected:
    // Counts the ds_map_set calls recorded since the last GameCalls().clear() whose first string
    // is the key. Calls that carried no string are passed over before texts[0] is read.
    static int KeyWrites(const std::string& key)
    {
        int n = 0;
        for (const CallLine& c : CallsNamed("ds_map_set"))
            if (!c.texts.empty() && c.texts[0] == key) ++n;
        return n;
    }
};

TEST_F(Spells, ASpellStartsWithItsRingBannersAndNames)
{
    CInstance* gauge = Gauge("Heron", {{1, 1, 2, 1}});
    CInstance* phase = Phase({.special_id = 5, .time = 40}, 250, 150);
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);

    const auto rings = All(obj::boss_ring);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->x, 250);
    EXPECT_EQ(rings[0]->y, 150);
    EXPECT_EQ(Number(rings[0], var::parent), phase->id);

    const auto opens = CallsNamed("ini_open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].texts, (std::vector<std::string>{"language/jpn/sp_list"}));
    EXPECT_EQ(CallsNamed("ini_close").size(), 1u);
    EXPECT_EQ(Text(phase, var::sp_name), "Seven Lanterns Adrift");
    EXPECT_EQ(Text(phase, var::sp_name_full), "Lamp Art: Seven Lanterns Adrift");

    // Lower depth draws in front, so the full name is on the near banner (-100) and the short name
    // on the far one (2999). Both point at 10 degrees: the negative speed moves the first down and
    // left, the positive one moves the second up and right.
    const struct {
        double x, y, speed, depth;
        const char* name;
    } banners[] = {{44, 384, -0.5, -100, "Lamp Art: Seven Lanterns Adrift"},
                   {-76, 64, 0.5, 2999, "Seven Lanterns Adrift"}};
    const auto made = All(obj::sp_name_effect);
    ASSERT_EQ(made.size(), 2u);
    // Matched by position, so the order the two were made in does not matter.
    for (const auto& b : banners) {
        const CInstance* found = nullptr;
        for (CInstance* m : made)
            if (m->x == b.x && m->y == b.y) found = m;
        ASSERT_NE(found, nullptr) << b.x;
        EXPECT_FLOAT_EQ(found->direction, 10);
        EXPECT_FLOAT_EQ(found->speed, b.speed);
        EXPECT_EQ(found->depth, b.depth);
        EXPECT_EQ(Text(const_cast<CInstance*>(found), var::sp_name), b.name);
    }

    Frames(19);
    EXPECT_EQ(Text(gauge, var::boss_subname), "");
    Frames(1);
    EXPECT_EQ(Text(gauge, var::boss_subname), "Seven Lanterns Adrift");
    ExpectNoError();
}

TEST_F(Spells, ANormalAttackOnlyNamesItselfToTheGauge)
{
    CInstance* gauge = Gauge("Heron", {{1, 1, 2, 1}});
    CInstance* phase = Phase({.special_id = -1, .time = 40});
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
    EXPECT_TRUE(All(obj::boss_ring).empty());
    EXPECT_TRUE(All(obj::sp_name_effect).empty());
    EXPECT_TRUE(CallsNamed("ini_open").empty());
    // Runs past step 20, when a spell would have set the subtitle.
    Frames(30);
    EXPECT_EQ(Text(gauge, var::boss_subname), "");
    ExpectNoError();
}

TEST_F(Spells, ASpellMissingFromTheListIsNamedErrorAndStillStarts)
{
    CInstance* gauge = Gauge("Heron", {{2, 1}});
    CInstance* phase = Phase({.special_id = 99, .time = 40});
    EXPECT_EQ(Text(phase, var::sp_name), "error");
    EXPECT_EQ(Text(phase, var::sp_name_full), "error");
    EXPECT_EQ(All(obj::boss_ring).size(), 1u);
    EXPECT_EQ(All(obj::sp_name_effect).size(), 2u);
    Frames(20);
    EXPECT_EQ(Text(gauge, var::boss_subname), "error");
    ExpectNoError();
}

TEST_F(Spells, OnlyALiveSpellStartUnlocksTheSpellOnce)
{
    // The replay case has to come first: the live one writes challenge_open12, which would then no
    // longer be undefined for the replay check.
    const struct {
        double replay;
        int writes;
    } cases[] = {{1, 0}, {0, 1}};
    for (const auto& c : cases) {
        SetGlobal(gvar::replay, c.replay);
        GameCalls().clear();
        CInstance* phase = Phase({.special_id = 12, .time = 40});
        EXPECT_EQ(KeyWrites("challenge_open12"), c.writes) << c.replay;
        if (c.writes) EXPECT_EQ(ScoreKey("challenge_open12").real(), 1);
        else EXPECT_TRUE(ScoreKey("challenge_open12").is_undefined());
        Frames(60);
        EXPECT_EQ(KeyWrites("challenge_open12"), c.writes) << "only at the start";
        Instance_Destroy(phase);
    }
    ExpectNoError();
}

TEST_F(Spells, AChallengeEndsAfterItsSpellThroughABreak)
{
    const struct {
        const char* name;
        bool capture;
        double cleared;
        int32_t breaker;
        int steps;  // after the ending's step; a break made in a begin step counts that step
    } cases[] = {{"capture", true, 1, obj::boss_break, 149}, {"time-out", false, 0, obj::boss_break_s, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobal(gvar::mode, 3);
        Gauge("Heron", {{2, 1}});
        // Both endings fall in the first step: 0.01 s is less than one step's sixtieth of a
        // second, and the capture takes 100 damage against 100 hp. The next instance and boss are
        // named so that their absence afterwards shows the chain was replaced.
        CInstance* phase = Phase({.special_id = 30, .time = c.capture ? 30 : 0.01, .hp = 100,
                                  .next_instance = obj::boss_fx_wait, .next_boss = obj::boss_fx_phase},
                                 200, 120);
        if (c.capture) Set(phase, var::straight_damage, 100);
        Frames(1);
        EXPECT_FALSE(Alive(phase));
        EXPECT_EQ(Global(gvar::challenge_clear).real(), c.cleared);
        EXPECT_TRUE(All(obj::boss_fx_wait).empty()) << "the chain is cut";
        const auto breaks = All(c.breaker);
        ASSERT_EQ(breaks.size(), 1u);
        EXPECT_EQ(breaks[0]->x, 200);
        EXPECT_EQ(breaks[0]->y, 120);
        EXPECT_EQ(Number(breaks[0], var::next_boss), obj::challenge_end);
        // No challenge_end may exist through step 148 after a capture, or 89 after a time-out; the
        // following step makes it.
        Frames(c.steps - 1);
        EXPECT_TRUE(All(obj::challenge_end).empty());
        Frames(1);
        EXPECT_EQ(All(obj::challenge_end).size(), 1u);
        ExpectNoError();
        // A challenge_end left over would fail the next case's check that none exists yet.
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
        Frames(1);
    }
}

}  // namespace
