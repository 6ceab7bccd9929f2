// The stage-4 boss's chain: each phase's values as its Create leaves them,
// the talk that brings the boss in, the whole chain walked to the closing
// talk with each phase given 1 life and hit every step, the hand-over on a
// time-out, and the spell cards taking no harm in their first 240 steps.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

const std::vector<std::string> kPhases = {"boss_st4_n1",   "boss_st4_sp1a", "boss_st4_sp1b", "boss_st4_n2",
                                          "boss_st4_sp2a", "boss_st4_n3",   "boss_st4_sp3a", "boss_st4_sp4a"};

std::vector<std::string> HitEveryPhase()
{
    std::vector<std::string> out;
    for (const std::string& p : kPhases) out.insert(out.end(), {"set=" + p + ":0:hp=1", "hurt=" + p + ":1000"});
    return out;
}

TEST(BossSt4Chain, EachPhaseOpensWithItsValues)
{
    const std::vector<std::string> fields = {"special_id", "timer_flag", "hp", "max_hp", "max_time",
                                             "next_instance", "next_boss", "item_num", "item_rate",
                                             "item_margin_count", "time_rate", "time_rate_start", "time_rate_add",
                                             "default_rate", "straight_rate"};
    // boss_st4_wait 722, boss_st4_wait_s 723, boss_break 516, talk_st4_b 747;
    // sp1a/b 624/625, n2 526, sp2a 580, n3 626, sp3a 627, sp4a 584
    const struct {
        const char* phase;
        int def;
        std::vector<std::string> values;
    } cases[] = {
        {"boss_st4_n1", 1, {"-1", "0", "800", "800", "33", "723", "624", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st4_n1", 2, {"-1", "0", "800", "800", "33", "723", "625", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st4_sp1a", 0, {"14", "0", "790", "790", "46", "722", "526", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st4_sp1b", 3, {"15", "0", "720", "720", "46", "722", "526", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st4_n2", 0, {"-1", "0", "790", "790", "33", "723", "580", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st4_sp2a", 3, {"16", "0", "790", "790", "46", "723", "626", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st4_n3", 2, {"-1", "0", "730", "730", "40", "723", "627", "24", "0", "30", "1", "0", "0.01", "1", "1"}},
        {"boss_st4_sp3a", 2, {"17", "0", "1100", "1100", "60", "516", "747", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st4_sp3a", 3, {"17", "0", "1100", "1100", "60", "722", "584", "20", "0", "30", "0", "240", "0.01", "1", "1"}},
        {"boss_st4_sp4a", 3, {"18", "1", "114514810", "114514810", "25", "516", "747", "24", "0", "30", "0", "2400", "0.01", "1", "1"}},
    };
    for (const auto& c : cases) {
        const std::string phase = c.phase;
        SCOPED_TRACE(phase + " def " + std::to_string(c.def));
        std::vector<std::string> tokens = {"make=1:" + phase + ":240:160", "def=" + std::to_string(c.def), "-watch",
                                           "boss_gauge.boss_obj", "-watch", "cutin.image_index"};
        for (const std::string& f : fields) tokens.insert(tokens.end(), {"-watch", phase + "." + f});
        Append(tokens, Watching(phase, {"sprite_index", "shot_hit_flag", "aura_color", "depth_gap_y",
                                        "move_speed", "moving_speed", "moved_speed", "sprite_moving_r"}));
        const HarnessTrace t = PlaySt5(1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made made = t.MadeOf(phase).at(0);
        EXPECT_EQ(made.frame, kMade);
        for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(t.Watched(1, phase + "." + fields[k]), c.values[k]) << fields[k];
        EXPECT_EQ(t.Watched(1, "boss_gauge.boss_obj"), std::to_string(made.id));
        // The body: plum afterimages (128 + 48 * 65536), its own move pictures
        // and paces.
        EXPECT_EQ(t.EachNumber(1, phase + ".aura_color", made.id), 128 + 48 * 65536);
        EXPECT_EQ(t.EachNumber(1, phase + ".move_speed", made.id), 0.25);
        EXPECT_EQ(t.EachNumber(1, phase + ".moving_speed", made.id), 0.5);
        EXPECT_EQ(t.EachNumber(1, phase + ".moved_speed", made.id), 0.25);
        EXPECT_GE(t.EachNumber(1, phase + ".sprite_moving_r", made.id), 0);
        const bool spell = phase.find("_sp") != std::string::npos;
        const bool portrait = phase == "boss_st4_sp3a" || phase == "boss_st4_sp4a";
        EXPECT_EQ(t.MadeIn("bossback_voror", kMade).size(), spell ? 1u : 0u);
        EXPECT_EQ(t.MadeIn("boss_ring", kMade).size(), spell ? 1u : 0u);
        EXPECT_EQ(t.MadeIn("sp_name_effect", kMade).size(), spell ? 2u : 0u);
        EXPECT_EQ(t.MadeIn("cutin", kMade).size(), portrait ? 1u : 0u);
        if (portrait) EXPECT_EQ(t.Watched(1, "cutin.image_index"), "3");
        if (phase == "boss_st4_sp4a") EXPECT_EQ(t.EachNumber(1, phase + ".shot_hit_flag", made.id), 1);
    }
}

// The spell cards and the later attacks glide in 90 steps to their places;
// the first attack stays where the talk left it.
TEST(BossSt4Chain, EachPhaseStandsWhereItBelongs)
{
    const struct {
        const char* phase;
        double x, y;
    } cases[] = {
        {"boss_st4_sp1a", 240, 140}, {"boss_st4_sp1b", 240, 140}, {"boss_st4_n2", 240, 140},
        {"boss_st4_sp2a", 240, 140}, {"boss_st4_n3", 240, 140},   {"boss_st4_sp3a", 240, 200},
        {"boss_st4_sp4a", 240, 200}, {"boss_st4_n1", 200, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        std::vector<std::string> tokens = {"make=1:" + std::string(c.phase) + ":200:130"};
        Append(tokens, Watching(c.phase, {"x"}));
        // Before any of their own moves: the first attack wanders from step
        // 60, the second and third from step 90.
        const long at = std::string(c.phase) == "boss_st4_n1" ? 59 : 89;
        const HarnessTrace t = PlaySt5(int(1 + at), tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(c.phase).at(0).id;
        double x = 0, y = 0;
        ASSERT_TRUE(t.StoodAt(1 + at, id, &x, &y));
        EXPECT_NEAR(x, c.x, 0.5);
        EXPECT_NEAR(y, c.y, 0.5);
        if (std::string(c.phase) != "boss_st4_n1") {
            ASSERT_TRUE(t.StoodAt(1 + 30, id, &x, &y));
            EXPECT_GT(std::hypot(x - 200, y - 130), 1) << "on its way";
        }
    }
}

TEST(BossSt4Chain, TheTalkBringsTheBossInAndBuildsItsBars)
{
    for (const auto& [def, bars] : {std::pair{1, "3"}, std::pair{3, "4"}}) {
        SCOPED_TRACE(def);
        std::vector<std::string> tokens = {"make=1:talk_st4_a:0:0:button_flag=0:auto_frame=40",
                                           "def=" + std::to_string(def), "-watch", "boss_gauge.pattern_num"};
        Append(tokens, Watching("boss_st4_appear", {"default_rate", "straight_rate", "next_boss"}));
        Append(tokens, Watching("boss_st4_n1", {"hp"}));
        const HarnessTrace t = PlaySt5(300, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> appear = t.MadeOf("boss_st4_appear");
        ASSERT_EQ(appear.size(), 1u);
        EXPECT_EQ(appear[0].x, 380);
        EXPECT_EQ(appear[0].y, -16);
        const int id = appear[0].id;
        const long talking = appear[0].frame + 130;
        EXPECT_EQ(t.EachNumber(talking, "boss_st4_appear.default_rate", id), 0);
        EXPECT_EQ(t.EachNumber(talking, "boss_st4_appear.straight_rate", id), 0);
        EXPECT_EQ(t.EachNumber(talking, "boss_st4_appear.next_boss", id), -4) << "its alarm finds nothing to make";
        double x, y;
        ASSERT_TRUE(t.StoodAt(appear[0].frame + 95, id, &x, &y));
        EXPECT_NEAR(x, 240, 0.5);
        EXPECT_NEAR(y, 160, 0.5);
        const long ended = t.DestroyedAt(t.MadeOf("talk_st4_a").at(0).id);
        ASSERT_GT(ended, talking);
        EXPECT_EQ(t.Watched(ended, "boss_gauge.pattern_num"), bars);
        EXPECT_EQ(t.EachNumber(ended, "boss_st4_n1.hp", id), 800);
        ASSERT_TRUE(t.StoodAt(ended, id, &x, &y));
        EXPECT_EQ(x, 240);
        EXPECT_EQ(y, 160);
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{ended + 1}));
    }
}

// The items of a phase beaten: an attack's 24, a spell card's 20; the
// third spell card's cat, beaten with it 141 steps after it came, gives its
// 20 and its three hands thrown so far 2 each; the eight small cats of the
// survival spell 8 each besides its own 24.
size_t Items(const std::string& phase)
{
    if (phase == "boss_st4_sp3a") return 20 + 20 + 3 * 2;
    if (phase == "boss_st4_sp4a") return 24 + 8 * 8;
    return phase.find("_sp") != std::string::npos ? 20 : 24;
}

// Beaten in its damage settling, each phase hands over to the next on its
// difficulty, the picture carried on, to the break and the closing talk.
TEST(BossSt4Chain, EveryPhaseBeatenLeadsToTheNextToTheClosingTalk)
{
    for (int def : {1, 3}) {
        SCOPED_TRACE(def);
        std::vector<std::string> tokens = {"make=1:talk_st4_a:0:0:button_flag=0:auto_frame=40",
                                           "def=" + std::to_string(def), "backs=0"};
        Append(tokens, HitEveryPhase());
        Append(tokens, Watching("boss_base", {"special_id", "sprite_index", "image_index", "anim_mode"}));
        const HarnessTrace t = PlaySt5(def == 3 ? 3200 : 1400, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;

        std::vector<std::string> want = {"boss_st4_wait_s", "boss_st4_sp1a", "boss_st4_wait", "boss_st4_n2",
                                         "boss_st4_wait_s", "boss_st4_sp2a", "boss_st4_wait_s", "boss_st4_n3",
                                         "boss_st4_wait_s", "boss_st4_sp3a", "boss_break", "talk_st4_b"};
        // The attacks die in their first step, the interludes and the break
        // one step short of their pause, the spells in the first step they
        // can be hurt; the survival spell lasts its 25 seconds.
        std::vector<long> lasts = {1, 29, 241, 119, 1, 29, 241, 29, 1, 29, 241, 149};
        if (def == 3) {
            want[1] = "boss_st4_sp1b";
            want.insert(want.begin() + 10, {"boss_st4_wait", "boss_st4_sp4a"});
            lasts.insert(lasts.begin() + 10, {241, 119});
            lasts[12] = 1499;
            // Its end comes in its End Step, after the alarms.
            lasts[13] = 150;
        }
        std::vector<Made> chain;
        for (const Made& m : t.made)
            if ((m.object.rfind("boss_st4_", 0) == 0 && m.object != "boss_st4_appear" &&
                 m.object.find("neko") == std::string::npos && m.object.find("hand") == std::string::npos &&
                 m.object.find("_shot") == std::string::npos) ||
                m.object == "boss_break" || m.object == "talk_st4_b")
                chain.push_back(m);
        ASSERT_EQ(chain.size(), want.size());
        const Made appear = t.MadeOf("boss_st4_appear").at(0);
        long before = t.DestroyedAt(t.MadeOf("talk_st4_a").at(0).id);
        int before_id = appear.id;
        for (size_t k = 0; k < want.size(); ++k) {
            SCOPED_TRACE(want[k]);
            EXPECT_EQ(chain[k].object, want[k]);
            EXPECT_EQ(chain[k].frame - before, lasts[k]);
            EXPECT_EQ(t.DestroyedAt(before_id), chain[k].frame);
            double x, y;
            ASSERT_TRUE(t.StoodAt(chain[k].frame - 1, before_id, &x, &y));
            // The survival spell brings the boss back for its break.
            if (k > 0 && want[k - 1] == "boss_st4_sp4a") x = 240, y = 150;
            EXPECT_NEAR(chain[k].x, x, 0.01) << "made where the one before stood";
            EXPECT_NEAR(chain[k].y, y, 0.01);
            if (chain[k].object.rfind("boss_st4_", 0) == 0) {
                // The picture goes on: in the same part of a move the sprite of
                // the one before, its frame at most one step further on.
                const long f = chain[k].frame;
                if (t.EachNumber(f, "boss_base.anim_mode", chain[k].id) ==
                    t.EachNumber(f - 1, "boss_base.anim_mode", before_id))
                    EXPECT_EQ(t.EachNumber(f, "boss_base.sprite_index", chain[k].id),
                              t.EachNumber(f - 1, "boss_base.sprite_index", before_id));
                const double was = t.EachNumber(f - 1, "boss_base.image_index", before_id);
                const double now = t.EachNumber(f, "boss_base.image_index", chain[k].id);
                const bool settled = before < f - 1;  // the one before had a step of its own
                if (settled) EXPECT_TRUE(std::abs(now - was) <= 0.5 || now < 0.5) << was << " then " << now;
            }
            before = chain[k].frame;
            before_id = chain[k].id;
        }
        // The spell numbers, 14 or 15 by difficulty, then 16, 17 and 18.
        for (const Made& m : chain) {
            const double id = t.EachNumber(m.frame, "boss_base.special_id", m.id);
            if (m.object == "boss_st4_sp1a") EXPECT_EQ(id, 14);
            if (m.object == "boss_st4_sp1b") EXPECT_EQ(id, 15);
            if (m.object == "boss_st4_sp2a") EXPECT_EQ(id, 16);
            if (m.object == "boss_st4_sp3a") EXPECT_EQ(id, 17);
            if (m.object == "boss_st4_sp4a") EXPECT_EQ(id, 18);
        }
        // Each phase ends beaten with its items.
        for (size_t k = 0; k + 1 < want.size(); ++k) {
            if (want[k].find("wait") != std::string::npos || want[k] == "boss_break") continue;
            const long end = chain[k + 1].frame;
            EXPECT_EQ(t.MadeIn("enemy_break_boss", end).size(), 1u) << want[k + 1];
            EXPECT_EQ(ItemsDropped(t, end), Items(want[k])) << want[k + 1];
        }
    }
}

// Run out of time, a phase hands over the same way but drops nothing, and
// its interlude stands one step longer than after a win.
TEST(BossSt4Chain, ATimedOutPhaseHandsOverWithoutItems)
{
    const struct {
        const char* phase;
        const char* interlude;
        long beaten_stands, timed_out_stands;
        long age;  // where the boss is clear of the edges
    } cases[] = {
        {"boss_st4_n1", "boss_st4_wait_s", 29, 30, 300},
        {"boss_st4_sp1a", "boss_st4_wait", 119, 120, 500},
        {"boss_st4_sp2a", "boss_st4_wait_s", 29, 30, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        for (const bool beaten : {true, false}) {
            SCOPED_TRACE(beaten);
            const std::string phase = c.phase;
            std::vector<std::string> tokens = {"set=" + phase + ":" + std::to_string(c.age) + ":" +
                                               (beaten ? "hp=0" : "time=0")};
            const HarnessTrace t = PlayPhase(phase, c.age + 200, 1, tokens);
            ASSERT_EQ(t.status, 0) << t.errors;
            const std::vector<Made> wait = t.MadeOf(c.interlude);
            ASSERT_EQ(wait.size(), 1u);
            EXPECT_EQ(wait[0].frame, kMade + c.age + 1);
            EXPECT_EQ(t.DestroyedAt(t.MadeOf(phase).at(0).id), wait[0].frame);
            EXPECT_EQ(t.DestroyedAt(wait[0].id) - wait[0].frame, beaten ? c.beaten_stands : c.timed_out_stands);
            EXPECT_EQ(ItemsDropped(t, wait[0].frame), beaten ? (phase == "boss_st4_n1" ? 24u : 20u) : 0u);
            EXPECT_EQ(t.MadeIn("enemy_break_boss", wait[0].frame).size(), beaten ? 1u : 0u);
        }
    }
}

// Hit from its first step, a spell card keeps its life for 240 steps and
// takes the full blow 100 steps later; an attack takes it at once; the
// survival spell never.
TEST(BossSt4Chain, ASpellHitInItsFirst240StepsKeepsItsLife)
{
    const struct {
        const char* phase;
        double hp;
        int kind;  // 0 attack, 1 spell card, 2 survival
    } cases[] = {
        {"boss_st4_sp1a", 790, 1}, {"boss_st4_sp1b", 720, 1}, {"boss_st4_sp2a", 790, 1},
        {"boss_st4_sp3a", 1100, 1}, {"boss_st4_sp4a", 114514810, 2}, {"boss_st4_n1", 800, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        std::vector<std::string> tokens = {"hurt=" + std::string(c.phase) + ":1", "shoot=" + std::string(c.phase) + ":2"};
        Append(tokens, Watching(c.phase, {"hp"}));
        const HarnessTrace t = PlayPhase(c.phase, 345, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(c.phase).at(0).id;
        auto hp = [&](long step) { return t.EachNumber(kMade + step, std::string(c.phase) + ".hp", id); };
        if (c.kind == 1) {
            EXPECT_EQ(hp(240), c.hp);
            EXPECT_LT(hp(241), c.hp);
            EXPECT_NEAR(hp(340) - hp(341), 3, 1e-9) << "full harm 100 steps on";
        } else if (c.kind == 2) {
            EXPECT_EQ(hp(345), c.hp);
        } else {
            EXPECT_NEAR(hp(1), c.hp - 3, 1e-9);
        }
    }
}

}  // namespace
