// The stage-2 boss's chain in the play harness: each phase's opening
// values, the phases and interludes in turn when each phase is beaten, the
// emitters gone with their phase, and one seed giving one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// Every phase made at once, by their Create's values.
TEST(BossSt2Chain, EachPhaseOpensWithItsValues)
{
    const char* phases[] = {"boss_st2_n1",   "boss_st2_sp1a", "boss_st2_sp1b", "boss_st2_n2",
                            "boss_st2_sp2a", "boss_st2_sp3a"};
    const char* fields[] = {"special_id", "hp", "max_hp", "max_time", "next_instance", "next_boss", "item_num",
                            "time_rate", "time_rate_start", "time_rate_add", "default_rate", "straight_rate"};
    std::vector<std::string> tokens = {Rank(1), "def=1"};
    for (const char* p : phases) tokens.push_back(std::string("boss=1:") + p);
    for (const char* f : fields) {
        tokens.push_back("-watch-each");
        tokens.push_back(std::string("boss_base.") + f);
    }
    const HarnessTrace t = PlayField(2, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;

    // The table's indices: boss_st2_wait_s 26, boss_st2_wait 22, boss_break
    // 516, and the next phases.
    const std::vector<std::vector<std::string>> rows = {
        {"-1", "720", "720", "40", "26", "312", "20", "1", "0", "0.01", "1", "1"},
        {"5", "760", "760", "36", "22", "622", "20", "0", "240", "0.01", "1", "1"},
        {"6", "760", "760", "36", "22", "622", "20", "0", "240", "0.01", "1", "1"},
        {"-1", "760", "760", "40", "26", "558", "20", "1", "0", "0.01", "1", "1"},
        {"7", "840", "840", "44", "22", "560", "20", "0", "240", "0.01", "1", "1"},
        {"8", "520", "520", "60", "516", "743", "20", "0", "240", "0.002", "1", "1"},
    };
    for (size_t p = 0; p < 6; ++p) {
        const std::vector<Made> made = MadeIn(t, phases[p], kMade);
        ASSERT_EQ(made.size(), 1u) << phases[p];
        for (size_t f = 0; f < std::size(fields); ++f)
            EXPECT_EQ(t.EachOf(kMade, std::string("boss_base.") + fields[f]).at(made[0].id), rows[p][f])
                << phases[p] << "." << fields[f];
    }
    // The spells each bring the stage's background; only the last the cut-in.
    EXPECT_EQ(MadeIn(t, "bossback_didi", kMade).size(), 4u);
    EXPECT_EQ(MadeIn(t, "cutin", kMade).size(), 1u);
}

// The objects made, in order, that the chain is built of.
std::vector<std::string> ChainOf(const HarnessTrace& t)
{
    static const std::vector<std::string> links = {
        "boss_st2_n1",   "boss_st2_wait_s", "boss_st2_sp1a", "boss_st2_sp1b", "boss_st2_wait", "boss_st2_n2",
        "boss_st2_sp2a", "boss_st2_sp3a",   "boss_break",    "talk_st2_b"};
    std::vector<std::string> out;
    for (const Made& m : t.made)
        if (std::count(links.begin(), links.end(), m.object)) out.push_back(m.object);
    return out;
}

// A probe beats every phase 200 steps into it.
HarnessTrace PlayChain(int rank, int def)
{
    return PlayPhase("boss_st2_n1", 1600,
                     {Rank(rank), "def=" + std::to_string(def), "end_after=200", "-calls", "instance_create"});
}

// The rank 16 run sees the first attack's back sweep and the first spell's
// emitter still at work when their phases end.
void ExpectChain(int def, const char* variant)
{
    const HarnessTrace t = PlayChain(def == 1 ? 16 : 1, def);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(ChainOf(t), (std::vector<std::string>{"boss_st2_n1", "boss_st2_wait_s", variant, "boss_st2_wait",
                                                     "boss_st2_n2", "boss_st2_wait_s", "boss_st2_sp2a",
                                                     "boss_st2_wait", "boss_st2_sp3a", "boss_break", "talk_st2_b"}))
        << "def " << def;

    // The interludes wait 30 and 120 steps, counting the step of the
    // phase's end that made them; a spell beaten leaves its reward
    // at the player (who, out of play here, takes none).
    for (const auto& [wait, steps] : {std::pair{"boss_st2_wait_s", 30}, std::pair{"boss_st2_wait", 120}})
        for (const Made& m : t.MadeOf(wait)) EXPECT_EQ(GoneAt(t, m.id), m.frame + steps - 1) << wait;
    size_t rewards = 0;
    for (const auto& [frame, calls] : t.calls)
        for (const std::string& c : calls) rewards += c == "instance_create 240 420 276";
    EXPECT_EQ(rewards, 3u) << "three spells beaten";

    // The emitters left when their phase ends go within three steps.
    for (const auto& [phase, emitters] :
         {std::pair{"boss_st2_n1", std::vector<std::string>{"boss_st2_n1_shot_a", "boss_st2_n1_shot_b"}},
          std::pair{"boss_st2_sp1a", std::vector<std::string>{"boss_st2_sp1a_shot_a"}}}) {
        const std::vector<Made> made = t.MadeOf(phase);
        if (made.empty()) continue;
        const long ended = GoneAt(t, made[0].id);
        ASSERT_GT(ended, 0);
        for (const std::string& emitter : emitters)
            for (const Made& e : t.MadeOf(emitter)) EXPECT_LE(GoneAt(t, e.id), ended + 3) << emitter;
    }
    if (def == 1) {
        // At rank 16 the back sweep and the emitter are still at work.
        const long n1 = GoneAt(t, t.MadeOf("boss_st2_n1").at(0).id);
        const long sp1 = GoneAt(t, t.MadeOf("boss_st2_sp1a").at(0).id);
        EXPECT_GE(GoneAt(t, t.MadeOf("boss_st2_n1_shot_b").at(0).id), n1);
        EXPECT_GE(GoneAt(t, t.MadeOf("boss_st2_sp1a_shot_a").at(0).id), sp1);
    }
    // The servants, still falling or far from done, die with their phase.
    for (const auto& [phase, servant] :
         {std::pair{"boss_st2_sp2a", "sv_st2_a"}, std::pair{"boss_st2_sp3a", "sv_st2_b"}}) {
        const long ended = GoneAt(t, t.MadeOf(phase).at(0).id);
        const std::vector<Made> made = t.MadeOf(servant);
        EXPECT_FALSE(made.empty()) << servant;
        for (const Made& s : made) {
            EXPECT_GE(GoneAt(t, s.id), ended) << servant;
            EXPECT_LE(GoneAt(t, s.id), ended + 1) << servant;
        }
    }
}

TEST(BossSt2Chain, OnNormalEveryPhaseBeatenLeadsOnToTheBreakAndTheTalk) { ExpectChain(1, "boss_st2_sp1a"); }
TEST(BossSt2Chain, OnHardTheOtherFirstSpell) { ExpectChain(2, "boss_st2_sp1b"); }

// The same seed gives the same run.
TEST(BossSt2Chain, OneSeedGivesOneTrace)
{
    const std::vector<std::string> tokens = {Rank(16), "def=1"};
    const HarnessTrace a = PlayPhase("boss_st2_sp2a", 300, tokens), b = PlayPhase("boss_st2_sp2a", 300, tokens);
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    ASSERT_GT(a.MadeOf("tama_km_boss2_break").size(), 100u);
    EXPECT_EQ(a.random, b.random);
    ASSERT_EQ(a.made.size(), b.made.size());
    for (size_t k = 0; k < a.made.size(); ++k) {
        EXPECT_EQ(a.made[k].object, b.made[k].object) << k;
        EXPECT_EQ(a.made[k].x, b.made[k].x) << k;
        EXPECT_EQ(a.made[k].y, b.made[k].y) << k;
    }
}

}  // namespace
