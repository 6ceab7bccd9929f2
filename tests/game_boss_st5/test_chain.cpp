// The stage-5 boss's chain: each phase's values as its Create leaves them,
// where each stands once it has begun, the talk that brings the boss in and
// the whole chain walked to the closing talk with each phase given 1 life
// and hit every step, the spell cards taking no harm in their first 240
// steps but the third.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

const std::vector<std::string> kPhases = {"boss_st5_n1",   "boss_st5_sp1a", "boss_st5_sp1b", "boss_st5_n2",
                                          "boss_st5_sp2a", "boss_st5_sp2b", "boss_st5_n3",   "boss_st5_sp3a",
                                          "boss_st5_sp3b", "boss_st5_sp4a", "boss_st5_sp4b"};

// Every phase given 1 life as it begins and hit hard every step after.
std::vector<std::string> HitEveryPhase()
{
    std::vector<std::string> out;
    for (const std::string& p : kPhases) out.insert(out.end(), {"set=" + p + ":0:hp=1", "hurt=" + p + ":1000"});
    return out;
}

TEST(BossSt5Chain, EachPhaseOpensWithItsValues)
{
    // The time as set, before its first step's End Step counts it down.
    const std::vector<std::string> fields = {"special_id", "timer_flag", "hp", "max_hp", "max_time",
                                             "next_instance", "next_boss", "item_num", "item_rate",
                                             "item_margin_count", "time_rate", "time_rate_start", "time_rate_add",
                                             "default_rate", "straight_rate"};
    // boss_st5_wait 726, boss_st5_wait_s 727, boss_break 516, talk_st5_b 749;
    // sp1a/b 529/530, n2 588, sp2a/b 277/278, n3 532, sp3a/b 592/593, sp4a/b 594/595
    const struct {
        const char* phase;
        int def;
        std::vector<std::string> values;
    } cases[] = {
        {"boss_st5_n1", 1, {"-1", "0", "920", "920", "35", "727", "529", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_n1", 2, {"-1", "0", "920", "920", "35", "727", "530", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_sp1a", 1, {"19", "0", "900", "900", "40", "726", "588", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st5_sp1b", 2, {"20", "0", "900", "900", "40", "726", "588", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st5_n2", 0, {"-1", "0", "980", "980", "35", "727", "277", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_n2", 3, {"-1", "0", "980", "980", "35", "727", "278", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_sp2a", 1, {"21", "0", "968", "968", "48", "726", "532", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st5_sp2b", 2, {"22", "0", "968", "968", "48", "726", "532", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st5_n3", 1, {"-1", "0", "980", "980", "35", "727", "592", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_n3", 2, {"-1", "0", "980", "980", "35", "727", "593", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_sp3a", 0, {"23", "0", "980", "980", "45", "726", "594", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_sp3b", 3, {"24", "0", "980", "980", "45", "726", "595", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st5_sp4a", 1, {"25", "0", "1280", "1280", "64", "516", "749", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st5_sp4b", 2, {"26", "0", "1320", "1320", "66", "516", "749", "24", "0", "30", "0", "240", "0.01", "1", "1"}},
    };
    for (const auto& c : cases) {
        const std::string phase = c.phase;
        SCOPED_TRACE(phase + " def " + std::to_string(c.def));
        std::vector<std::string> tokens = {"make=1:" + phase + ":240:160", "def=" + std::to_string(c.def), "-watch",
                                           "boss_gauge.boss_obj", "-watch", "cutin.image_index"};
        for (const std::string& f : fields) tokens.insert(tokens.end(), {"-watch", phase + "." + f});
        tokens.insert(tokens.end(), {"-watch", phase + ".time"});
        const HarnessTrace t = PlaySt5(1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made made = t.MadeOf(phase).at(0);
        EXPECT_EQ(made.frame, kMade);
        for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(t.Watched(1, phase + "." + fields[k]), c.values[k]) << fields[k];
        // One step counted down, written to two places.
        EXPECT_NEAR(std::stod(t.Watched(1, phase + ".time")), std::stod(c.values[4]) - 0.0166667, 0.005);
        EXPECT_EQ(t.Watched(1, "boss_gauge.boss_obj"), std::to_string(made.id));
        // A spell card opens over its background with its ring and names; the
        // last also shows the boss's portrait.
        const bool spell = phase.find("_sp") != std::string::npos;
        const bool last = phase.find("_sp4") != std::string::npos;
        EXPECT_EQ(t.MadeIn("bossback_raveda", kMade).size(), spell ? 1u : 0u);
        EXPECT_EQ(t.MadeIn("boss_ring", kMade).size(), spell ? 1u : 0u);
        EXPECT_EQ(t.MadeIn("sp_name_effect", kMade).size(), spell ? 2u : 0u);
        EXPECT_EQ(t.MadeIn("cutin", kMade).size(), last ? 1u : 0u);
        if (last) {
            EXPECT_EQ(t.Watched(1, "cutin.image_index"), "4");
        }
        if (spell) {
            const Made back = t.MadeIn("bossback_raveda", kMade).at(0);
            EXPECT_EQ(back.x, 240);
            EXPECT_EQ(back.y, 160);
        }
    }
}

// The spell cards glide in 90 steps to their places, easing out; the normal
// attacks stay where the boss was left.
TEST(BossSt5Chain, EachPhaseStandsWhereItBelongs)
{
    const struct {
        const char* phase;
        double x, y;
    } cases[] = {
        {"boss_st5_sp1a", 240, 100}, {"boss_st5_sp1b", 240, 100}, {"boss_st5_sp2a", 240, 70},
        {"boss_st5_sp2b", 240, 70},  {"boss_st5_sp3a", 240, 120}, {"boss_st5_sp3b", 240, 120},
        {"boss_st5_sp4a", 240, 160}, {"boss_st5_sp4b", 240, 160}, {"boss_st5_n2", 200, 130},
        {"boss_st5_n3", 200, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // Made off its place, near the player's side for the attacks' moves.
        std::vector<std::string> tokens = {"make=1:" + std::string(c.phase) + ":200:130"};
        Append(tokens, Watching(c.phase, {"x", "y"}));
        const HarnessTrace t = PlaySt5(1 + 59, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(c.phase).at(0).id;
        double x = 0, y = 0;
        ASSERT_TRUE(t.StoodAt(1 + 59, id, &x, &y));
        if (std::string(c.phase).find("_n") != std::string::npos) {
            // Their first moves come later: both wander from step 330.
            for (long f = 1; f <= 60; ++f) {
                ASSERT_TRUE(t.StoodAt(f, id, &x, &y)) << f;
                EXPECT_EQ(x, 200) << f;
                EXPECT_EQ(y, 130) << f;
            }
            continue;
        }
        EXPECT_GT(std::hypot(x - 200, y - 130), 1) << "on its way";
        const HarnessTrace done = PlaySt5(1 + 95, tokens);
        ASSERT_EQ(done.status, 0) << done.errors;
        ASSERT_TRUE(done.StoodAt(1 + 95, id, &x, &y));
        EXPECT_NEAR(x, c.x, 0.5);
        EXPECT_NEAR(y, c.y, 0.5);
    }
}

TEST(BossSt5Chain, TheTalkBringsTheBossInAndBuildsFourBars)
{
    for (int def : {0, 3}) {
        SCOPED_TRACE(def);
        std::vector<std::string> tokens = {"make=1:talk_st5_a:0:0:button_flag=0:auto_frame=40",
                                           "def=" + std::to_string(def), "-watch", "boss_gauge.pattern_num"};
        Append(tokens, Watching("boss_st5_appear", {"x", "y", "default_rate", "straight_rate", "next_boss"}));
        Append(tokens, Watching("boss_st5_n1", {"x", "y", "hp"}));
        const HarnessTrace t = PlaySt5(260, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> appear = t.MadeOf("boss_st5_appear");
        ASSERT_EQ(appear.size(), 1u);
        EXPECT_EQ(appear[0].x, 380);
        EXPECT_EQ(appear[0].y, -16);
        const int id = appear[0].id;
        // It cannot be hurt while it talks; its alarm finds no next phase.
        const long talking = appear[0].frame + 130;
        EXPECT_EQ(t.EachNumber(talking, "boss_st5_appear.default_rate", id), 0);
        EXPECT_EQ(t.EachNumber(talking, "boss_st5_appear.straight_rate", id), 0);
        EXPECT_EQ(t.EachNumber(talking, "boss_st5_appear.next_boss", id), -4);
        EXPECT_NEAR(t.EachNumber(appear[0].frame + 95, "boss_st5_appear.x", id), 240, 0.5) << "moved in over 90 steps";
        EXPECT_NEAR(t.EachNumber(appear[0].frame + 95, "boss_st5_appear.y", id), 160, 0.5);
        // The talk's end: a gauge of four bars, and the same instance as the first attack at (240, 160).
        const long ended = t.DestroyedAt(t.MadeOf("talk_st5_a").at(0).id);
        ASSERT_GT(ended, talking);
        EXPECT_EQ(t.MadeIn("boss_gauge", ended).size(), 1u);
        EXPECT_EQ(t.Watched(ended - 1, "boss_gauge.pattern_num"), "1") << "the room's own gauge";
        EXPECT_EQ(t.Watched(ended, "boss_gauge.pattern_num"), "4");
        EXPECT_TRUE(t.EachOf(ended, "boss_st5_appear.x").empty());
        EXPECT_EQ(t.EachNumber(ended, "boss_st5_n1.hp", id), 920);
        EXPECT_EQ(t.EachNumber(ended, "boss_st5_n1.x", id), 240);
        EXPECT_EQ(t.EachNumber(ended, "boss_st5_n1.y", id), 160);
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{ended + 1}));
    }
}

// Whether beaten in its damage settling (the interlude made before the
// alarms counts that step) the chain goes on the same way on every
// difficulty, the variants by difficulty, to the break and the closing talk.
TEST(BossSt5Chain, EveryPhaseBeatenLeadsToTheNextToTheClosingTalk)
{
    for (int def : {0, 1, 2, 3}) {
        SCOPED_TRACE(def);
        const char v = def <= 1 ? 'a' : 'b';
        std::vector<std::string> tokens = {"make=1:talk_st5_a:0:0:button_flag=0:auto_frame=40",
                                           "def=" + std::to_string(def), "backs=0", "-calls", "instance_create"};
        Append(tokens, HitEveryPhase());
        Append(tokens, Watching("boss_base", {"special_id"}));
        Append(tokens, Watching("boss_st5_n1", {"max_hp"}));
        const HarnessTrace t = PlaySt5(1600, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;

        const std::vector<std::string> want = {
            "boss_st5_wait_s", std::string("boss_st5_sp1") + v, "boss_st5_wait", "boss_st5_n2", "boss_st5_wait_s",
            std::string("boss_st5_sp2") + v, "boss_st5_wait", "boss_st5_n3", "boss_st5_wait_s",
            std::string("boss_st5_sp3") + v, "boss_st5_wait", std::string("boss_st5_sp4") + v, "boss_break",
            "talk_st5_b"};
        // How long the one before each lived: the attacks die in their
        // first step, the interludes and the break one step short of their
        // pause, the spells in the first step they can be hurt, but the third.
        const long lasts[] = {1, 29, 241, 119, 1, 29, 241, 119, 1, 29, 1, 119, 241, 149};
        std::vector<Made> chain;
        for (const Made& m : t.made)
            if ((m.object.rfind("boss_st5_", 0) == 0 && m.object.find("_shot") == std::string::npos &&
                 m.object != "boss_st5_appear") ||
                m.object == "boss_break" || m.object == "talk_st5_b")
                chain.push_back(m);
        ASSERT_EQ(chain.size(), want.size());
        // The entrance became the first attack where the talk ended.
        const Made appear = t.MadeOf("boss_st5_appear").at(0);
        const long first = t.DestroyedAt(t.MadeOf("talk_st5_a").at(0).id);
        EXPECT_EQ(t.EachNumber(first, "boss_st5_n1.max_hp", appear.id), 920);
        EXPECT_EQ(t.DestroyedAt(appear.id), chain[0].frame);
        long before = first;
        int before_id = appear.id;
        for (size_t k = 0; k < want.size(); ++k) {
            SCOPED_TRACE(want[k]);
            EXPECT_EQ(chain[k].object, want[k]);
            EXPECT_EQ(chain[k].frame - before, lasts[k]);
            EXPECT_EQ(t.DestroyedAt(before_id), chain[k].frame);
            double x, y;
            ASSERT_TRUE(t.StoodAt(chain[k].frame - 1, before_id, &x, &y));
            EXPECT_NEAR(chain[k].x, x, 0.01) << "made where the one before stood";
            EXPECT_NEAR(chain[k].y, y, 0.01);
            before = chain[k].frame;
            before_id = chain[k].id;
        }
        // The spell numbers, the variant's by difficulty.
        const int shift = def <= 1 ? 0 : 1;
        for (const auto& [k, number] : std::vector<std::pair<size_t, int>>{{1, 19}, {5, 21}, {9, 23}, {11, 25}})
            EXPECT_EQ(t.EachNumber(chain[k].frame, "boss_base.special_id", chain[k].id), number + shift)
                << chain[k].object;
        // Each phase ends beaten, with its break; only the spell cards send
        // the player a collector (gold_getter, 276), which ends at once, the
        // field's player being out of play.
        auto collectors = [&](long frame) {
            int n = 0;
            for (const std::string& c : t.CallsNamed(frame, "instance_create"))
                n += c.size() > 4 && c.compare(c.size() - 4, 4, " 276") == 0;
            return n;
        };
        for (size_t k : {0, 2, 4, 6, 8, 10, 12}) {
            EXPECT_EQ(t.MadeIn("enemy_break_boss", chain[k].frame).size(), 1u) << k;
            const bool spell = k == 2 || k == 6 || k == 10 || k == 12;
            EXPECT_EQ(collectors(chain[k].frame), spell ? 1 : 0) << k;
        }
        for (const char* other : {"sp1", "sp2", "sp3", "sp4"})
            EXPECT_TRUE(t.MadeOf(std::string("boss_st5_") + other + (v == 'a' ? "b" : "a")).empty()) << other;
    }
}

// Hit from its first step, a spell card keeps its life for 240 steps and
// takes the full blow 100 steps later; the third spell card takes it at
// once, as the attacks do.
TEST(BossSt5Chain, ASpellHitInItsFirst240StepsKeepsItsLife)
{
    const struct {
        const char* phase;
        double hp;
        bool shielded;
    } cases[] = {
        {"boss_st5_sp1a", 900, true},  {"boss_st5_sp1b", 900, true},   {"boss_st5_sp2a", 968, true},
        {"boss_st5_sp2b", 968, true},  {"boss_st5_sp3a", 980, false},  {"boss_st5_sp3b", 980, false},
        {"boss_st5_sp4a", 1280, true}, {"boss_st5_sp4b", 1320, true},  {"boss_st5_n1", 920, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        std::vector<std::string> tokens = {"hurt=" + std::string(c.phase) + ":1"};
        Append(tokens, Watching(c.phase, {"hp", "time_rate"}));
        const HarnessTrace t = PlayPhase(c.phase, 345, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(c.phase).at(0).id;
        auto hp = [&](long step) { return t.EachNumber(kMade + step, std::string(c.phase) + ".hp", id); };
        if (c.shielded) {
            EXPECT_EQ(hp(240), c.hp);
            EXPECT_LT(hp(241), c.hp);
            EXPECT_NEAR(hp(340) - hp(341), 1, 1e-9) << "full harm 100 steps on";
        } else {
            EXPECT_NEAR(hp(1), c.hp - 1, 1e-9);
            EXPECT_NEAR(hp(240), c.hp - 240, 1e-6);
        }
    }
}

}  // namespace
