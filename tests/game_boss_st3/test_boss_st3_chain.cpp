// The stage-3 boss's chain as far as its third attack: each phase emptied of
// life 100 steps in, the interludes between them, the spell card the
// difficulty picks, and the third attack made where the last interlude stood.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// Each phase's values as its Create leaves them, the gauge pointing at it;
// the spell cards with their background.
TEST(BossSt3Chain, EachPhaseOpensWithItsValues)
{
    const std::vector<std::string> fields = {"special_id", "timer_flag", "hp", "max_hp", "time", "max_time",
                                             "next_instance", "next_boss", "item_num", "item_rate",
                                             "item_margin_count", "time_rate", "time_rate_start", "time_rate_add",
                                             "default_rate", "straight_rate"};
    const struct {
        const char* phase;
        std::vector<std::string> values;
    } cases[] = {
        // boss_st3_wait_s 27, boss_st3_wait 23; boss_st3_sp1a 564, boss_st3_n2 314, boss_st3_n3 326
        {"boss_st3_n1", {"-1", "0", "720", "720", "40", "40", "27", "564", "20", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st3_sp1a",
         {"9", "0", "640", "640", "46", "46", "23", "314", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st3_n2", {"-1", "0", "750", "750", "40", "40", "27", "566", "20", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st3_sp2a",
         {"10", "0", "620", "620", "52", "52", "23", "326", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st3_sp2b",
         {"11", "0", "620", "620", "56", "56", "23", "326", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
    };
    for (const auto& c : cases) {
        const std::string phase = c.phase;
        std::vector<std::string> tokens = {"make=0:" + phase + ":240:160", "-watch", "boss_gauge.boss_obj"};
        for (const std::string& f : fields) tokens.insert(tokens.end(), {"-watch", phase + "." + f});
        const HarnessTrace t = PlaySt3(1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made made = t.MadeOf(phase).at(0);
        for (size_t k = 0; k < fields.size(); ++k)
            EXPECT_EQ(t.Watched(0, phase + "." + fields[k]), c.values[k]) << phase << "." << fields[k];
        EXPECT_EQ(t.Watched(0, "boss_gauge.boss_obj"), std::to_string(made.id)) << phase;
        EXPECT_EQ(t.MadeOf("bossback_diraz").size(), phase.find("_sp") != std::string::npos ? 1u : 0u) << phase;
    }
}

TEST(BossSt3Chain, EachPhaseBeatenLeadsToTheNext)
{
    const struct {
        int def;
        const char* variant;
    } cases[] = {{1, "boss_st3_sp2a"}, {2, "boss_st3_sp2b"}};
    for (const auto& c : cases) {
        std::vector<std::string> tokens = {"make=0:boss_st3_n1:240:160", "def=" + std::to_string(c.def)};
        for (const char* phase : {"boss_st3_n1", "boss_st3_sp1a", "boss_st3_n2", "boss_st3_sp2a", "boss_st3_sp2b"})
            tokens.push_back("end=" + std::string(phase) + ":100");
        const HarnessTrace t = PlaySt3(780, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;

        // The boss's bodies in the order made, with how long each lasted.
        const std::vector<std::string> want = {"boss_st3_n1", "boss_st3_wait_s", "boss_st3_sp1a", "boss_st3_wait",
                                               "boss_st3_n2", "boss_st3_wait_s", c.variant,       "boss_st3_wait",
                                               "boss_st3_n3"};
        // An interlude made by a defeat in the begin step counts that step.
        const long lasts[] = {101, 29, 101, 119, 101, 29, 101, 119};
        std::vector<Made> chain;
        for (const Made& m : t.made)
            if (m.object.rfind("boss_st3_", 0) == 0 && m.object != "boss_st3_n1_shot") chain.push_back(m);
        ASSERT_EQ(chain.size(), want.size()) << c.def;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(chain[k].object, want[k]) << c.def << " " << k;
            if (k == 0) continue;
            EXPECT_EQ(chain[k].frame - chain[k - 1].frame, lasts[k - 1]) << c.def << " " << want[k];
            EXPECT_EQ(t.DestroyedAt(chain[k - 1].id), chain[k].frame) << want[k - 1];
            // Made where the one before it stood.
            double x, y;
            ASSERT_TRUE(StoodAt(t, chain[k].frame - 1, chain[k - 1].id, &x, &y));
            EXPECT_NEAR(chain[k].x, x, 0.01) << want[k];
            EXPECT_NEAR(chain[k].y, y, 0.01) << want[k];
        }
        // The first attack's emitters, still laying at its end, go with it.
        const std::vector<Made> emitters = t.MadeOf("boss_st3_n1_shot");
        ASSERT_FALSE(emitters.empty());
        for (const Made& e : emitters) {
            EXPECT_GT(e.frame + 57, chain[1].frame) << "alive when the attack ended";
            EXPECT_EQ(t.DestroyedAt(e.id), chain[1].frame);
        }
        // Each ends beaten, with its break.
        for (size_t k : {1, 3, 5, 7}) EXPECT_EQ(MadeIn(t, "enemy_break_boss", chain[k].frame).size(), 1u) << k;
        // The third attack has no events of its own yet: it stays as made.
        const Made& third = chain.back();
        EXPECT_EQ(t.DestroyedAt(third.id), -1);
        EXPECT_EQ(t.Count(780, "boss_st3_n3"), 1);
        double x, y;
        ASSERT_TRUE(StoodAt(t, 780, third.id, &x, &y));
        EXPECT_NEAR(x, third.x, 1e-3);
        EXPECT_NEAR(y, third.y, 1e-3);
        for (const Made& m : t.made)
            if (m.frame > third.frame)
                EXPECT_TRUE(m.object == "boss_aura" || m.object.rfind("item_", 0) == 0 || m.object.rfind("ef_", 0) == 0)
                    << m.object << " at " << m.frame;
    }
}

}  // namespace
