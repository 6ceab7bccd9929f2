// The midboss's attack in stage 5 and its spell card in stage 6, each brought
// in by the entrance as their stages' timelines do: their cycles, their
// options' rings by rank, the stage-5 extend left by a defeat only, the
// stage-6 options' stages and close-range burst; and how each midboss
// leaves.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// The entrance waits 120 steps and makes the attack in its alarm pass.
constexpr long kPhaseMade = 120;

std::vector<std::string> Entrance(const char* phase_index, int rank)
{
    return {"make=0:boss_st4m_appear:240:120:next_boss=" + std::string(phase_index), "rank=" + std::to_string(rank)};
}

// ---- stage 5 ----

struct St5Rank {
    int rank;
    int down, drops;
};
const St5Rank kSt5Ranks[] = {{1, 12, 1},  {3, 12, 1},  {4, 12, 1},  {5, 14, 1},
                             {9, 16, 2},  {10, 16, 2}, {15, 20, 2}, {16, 20, 3}};
void PrintTo(const St5Rank& r, std::ostream* os) { *os << r.rank; }

class MidbossSt5 : public testing::TestWithParam<St5Rank> {};

TEST_P(MidbossSt5, TheCycleAndTheOptionsRingsByRank)
{
    const St5Rank r = GetParam();
    constexpr int kFrames = int(kPhaseMade) + 541;
    std::vector<std::string> tokens = Entrance("574", r.rank);
    for (const char* watched :
         {"op_boss_st5m_n1.dir", "tama_dd_ki.direction", "tama_dd_ki.mf_orig_speed", "tama_dd_ki.mf_change_frame",
          "tama_dd_ki.mf_set_speed_rate", "tama_drop_dai.direction", "tama_drop_dai.mf_orig_speed",
          "tama_drop_dai.bullet_add_speed", "tama_drop_dai.bullet_speed_frame", "tama_drop_dai.bullet_add_dir",
          "tama_drop_dai.mf_change_frame", "tama_drop_bp.direction", "tama_drop_bp.bullet_add_dir",
          "tama_drop_bp.bullet_add_speed"})
        tokens.insert(tokens.end(), {"-watch-each", watched});
    tokens.insert(tokens.end(), {"-watch", "boss_st5m_n1.hp", "-watch", "boss_st5m_n1.max_time", "-watch",
                                 "boss_st5m_n1.next_instance", "-watch", "boss_st5m_n1.next_boss"});
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st5m_n1");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    const int boss = phase[0].id;
    ASSERT_EQ(base, kPhaseMade);
    // 1234 points, 24 seconds, then boss_st4m_wait_s (28) and boss_st4m_escape (30).
    EXPECT_EQ(t.Watched(base, "boss_st5m_n1.hp"), "1234");
    EXPECT_EQ(t.Watched(base, "boss_st5m_n1.max_time"), "24");
    EXPECT_EQ(t.Watched(base, "boss_st5m_n1.next_instance"), "28");
    EXPECT_EQ(t.Watched(base, "boss_st5m_n1.next_boss"), "30");

    // Charge at 1 and 540, the option at 61 for 360 steps, the wander at 421.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 1, base + 540}));
    const std::vector<Made> options = t.MadeOf("op_boss_st5m_n1");
    ASSERT_EQ(options.size(), 1u);
    const Made& op = options[0];
    EXPECT_EQ(op.frame, base + 61);
    EXPECT_EQ(t.DestroyedAt(op.id), base + 421);
    EXPECT_EQ(FirstMove(t, boss, base + 2, kFrames), base + 421);

    // Downward rings at the option's steps 1, 7, ... 355: even, straight down
    // in a gap, 24 px out at 8.
    std::vector<long> want;
    for (long k = 1; k <= 355; k += 6) want.push_back(op.frame + k);
    ASSERT_EQ(FramesMaking(t, "tama_dd_ki"), want);
    for (long f : want) {
        const std::vector<Made> ring = MadeIn(t, "tama_dd_ki", f);
        ASSERT_EQ(int(ring.size()), r.down) << f;
        const std::vector<double> headings = ValuesOf(t, ring, "tama_dd_ki.direction");
        ASSERT_TRUE(IsRing(headings, 270, false, 1e-4)) << f;
        double nearest = 360;
        for (double h : headings) nearest = std::min(nearest, std::fabs(TurnOf(270, h)));
        EXPECT_NEAR(nearest, 180.0 / r.down, 1e-4);
        double x, y;
        ASSERT_TRUE(StoodAt(t, f - 1, op.id, &x, &y));
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 24, 3e-3);
            EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_orig_speed", b.id), 8);
            EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_change_frame", b.id), 16);
            EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_set_speed_rate", b.id), 0.25);
        }
    }

    // Drop volleys at its steps 80, 82, ... 358, none on 360: two rings on
    // the axis, turned 13.7 a volley for the first option, one bullet on it,
    // slowing by 3 over 30 steps and curling apart.
    want.clear();
    for (long k = 80; k <= 358; k += 2) want.push_back(op.frame + k);
    ASSERT_EQ(FramesMaking(t, "tama_drop_dai"), want);
    ASSERT_EQ(FramesMaking(t, "tama_drop_bp"), want);
    for (size_t k = 0; k < want.size(); ++k) {
        const long f = want[k];
        const double axis = t.EachNumber(f, "op_boss_st5m_n1.dir", op.id);
        if (k > 0) EXPECT_NEAR(axis - t.EachNumber(want[k - 1], "op_boss_st5m_n1.dir", op.id), 13.7, 1e-4) << f;
        const std::vector<Made> one = MadeIn(t, "tama_drop_dai", f), other = MadeIn(t, "tama_drop_bp", f);
        ASSERT_EQ(int(one.size()), r.drops) << f;
        ASSERT_EQ(int(other.size()), r.drops) << f;
        EXPECT_TRUE(IsRing(ValuesOf(t, one, "tama_drop_dai.direction"), axis, true, 1e-3)) << f;
        EXPECT_TRUE(IsRing(ValuesOf(t, other, "tama_drop_bp.direction"), axis, true, 1e-3)) << f;
        double x, y;
        ASSERT_TRUE(StoodAt(t, f - 1, op.id, &x, &y));
        for (const Made& b : one) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 80, 3e-3);
            EXPECT_NEAR(t.EachNumber(f, "tama_drop_dai.mf_orig_speed", b.id), 4.3 + r.rank / 20.0, 1e-6);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_dai.bullet_add_speed", b.id), -3);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_dai.bullet_speed_frame", b.id), 30);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_dai.bullet_add_dir", b.id), -1);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_dai.mf_change_frame", b.id), 12);
        }
        for (const Made& b : other) {
            EXPECT_EQ(t.EachNumber(f, "tama_drop_bp.bullet_add_dir", b.id), 1);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_bp.bullet_add_speed", b.id), -3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, MidbossSt5, testing::ValuesIn(kSt5Ranks));

// The options alternate their axis's turn: 13.7, 10.3, then 13.7 again.
TEST(MidbossSt5Options, EachOptionTurnsTheOtherWayRound)
{
    std::vector<std::string> tokens = Entrance("574", 1);
    tokens.insert(tokens.end(), {"-watch-each", "op_boss_st5m_n1.dir"});
    const HarnessTrace t = PlaySt3(int(kPhaseMade) + 1139 + 84, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> options = t.MadeOf("op_boss_st5m_n1");
    ASSERT_EQ(options.size(), 3u);
    const double turns[] = {13.7, 10.3, 13.7};
    const long offsets[] = {61, 600, 1139};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(options[k].frame, kPhaseMade + offsets[k]);
        const long first = options[k].frame + 80;
        EXPECT_NEAR(t.EachNumber(first + 2, "op_boss_st5m_n1.dir", options[k].id) -
                        t.EachNumber(first, "op_boss_st5m_n1.dir", options[k].id),
                    turns[k], 1e-4)
            << k;
        const double start = t.EachNumber(options[k].frame, "op_boss_st5m_n1.dir", options[k].id);
        EXPECT_GE(start, 0);
        EXPECT_LT(start, 360);
    }
}

// Beaten, it leaves one extend where it stood; timed out, none.
TEST(MidbossSt5Options, ADefeatLeavesAnExtendATimeOutNone)
{
    for (const char* ending : {"end", "expire"}) {
        std::vector<std::string> tokens = Entrance("574", 1);
        tokens.push_back(std::string(ending) + "=boss_st5m_n1:100");
        const HarnessTrace t = PlaySt3(int(kPhaseMade) + 140, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made boss = t.MadeOf("boss_st5m_n1").at(0);
        const long gone = t.DestroyedAt(boss.id);
        ASSERT_EQ(gone, boss.frame + 101) << ending;
        ASSERT_EQ(MadeIn(t, "boss_st4m_wait_s", gone).size(), 1u) << ending;
        const std::vector<Made> extends = t.MadeOf("item_extend");
        if (std::string(ending) == "expire") {
            EXPECT_TRUE(extends.empty());
            continue;
        }
        ASSERT_EQ(extends.size(), 1u);
        EXPECT_EQ(extends[0].frame, gone);
        double x, y;
        ASSERT_TRUE(StoodAt(t, gone - 1, boss.id, &x, &y));
        EXPECT_NEAR(extends[0].x, x, 0.01);
        EXPECT_NEAR(extends[0].y, y, 0.01);
    }
}

// ---- the midboss's way out ----

// Beaten 100 steps in, the stage-4 and stage-5 attacks hand over through
// the short interlude to the escape, which is gone at its step 130 with
// nothing after it.
TEST(MidbossChains, TheAttackTheInterludeAndTheEscape)
{
    for (const char* phase : {"boss_st4m_m_n1", "boss_st5m_n1"}) {
        SCOPED_TRACE(phase);
        std::vector<std::string> tokens =
            Entrance(std::string(phase) == "boss_st4m_m_n1" ? "572" : "574", 1);
        tokens.push_back(std::string("end=") + phase + ":100");
        const HarnessTrace t = PlaySt3(int(kPhaseMade) + 300, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        std::vector<Made> chain;
        for (const Made& m : t.made)
            if (m.object == "boss_st4m_appear" || m.object == phase || m.object == "boss_st4m_wait_s" ||
                m.object == "boss_st4m_escape")
                chain.push_back(m);
        ASSERT_EQ(chain.size(), 4u);
        EXPECT_EQ(chain[0].object, "boss_st4m_appear");
        EXPECT_EQ(chain[1].object, phase);
        EXPECT_EQ(chain[2].object, "boss_st4m_wait_s");
        EXPECT_EQ(chain[3].object, "boss_st4m_escape");
        EXPECT_EQ(chain[1].frame, kPhaseMade);
        EXPECT_EQ(chain[2].frame, kPhaseMade + 101);
        EXPECT_EQ(chain[3].frame, chain[2].frame + 29);
        for (size_t k = 1; k < 4; ++k) EXPECT_EQ(t.DestroyedAt(chain[k - 1].id), chain[k].frame) << k;
        EXPECT_EQ(t.DestroyedAt(chain[3].id), chain[3].frame + 130);
        for (const Made& m : t.made)
            if (m.frame > chain[3].frame && m.object != "boss_aura")
                EXPECT_EQ(m.object.rfind("boss_", 0), std::string::npos) << m.object;
    }
}

// ---- stage 6 ----

struct St6Rank {
    int rank;
    int ring, gap;
};
const St6Rank kSt6Ranks[] = {{1, 12, 8},  {3, 16, 8},  {4, 16, 6},  {5, 20, 6},
                             {9, 22, 6},  {10, 22, 6}, {15, 24, 5}, {16, 24, 5}};
void PrintTo(const St6Rank& r, std::ostream* os) { *os << r.rank; }

class MidbossSt6 : public testing::TestWithParam<St6Rank> {};

// With the player out of reach: the spell's start, the cycle, and the first
// option's steady, wobbling and turning rings.
TEST_P(MidbossSt6, TheCycleAndTheOptionsStagesByRank)
{
    const St6Rank r = GetParam();
    constexpr int kFrames = int(kPhaseMade) + 434 + 240;
    std::vector<std::string> tokens = Entrance("576", r.rank);
    for (const char* watched : {"op_boss_st6m_sp1a.dir", "op_boss_st6m_sp1a.add_dir", "tama_dd_ki.direction",
                                "tama_dd_ki.mf_orig_speed", "tama_dd_ki.shine_flag", "tama_dd_ki.mf_change_frame"})
        tokens.insert(tokens.end(), {"-watch-each", watched});
    tokens.insert(tokens.end(), {"-watch", "boss_st6m_sp1a.special_id", "-watch", "boss_st6m_sp1a.hp", "-watch",
                                 "boss_st6m_sp1a.max_time", "-watch", "boss_st6m_sp1a.next_instance", "-watch",
                                 "boss_st6m_sp1a.next_boss", "-watch", "cutin.image_index"});
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st6m_sp1a");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    const int boss = phase[0].id;
    ASSERT_EQ(base, kPhaseMade);
    // Spell 27, 990 points, 20 seconds, enemy_break_boss (369) and nothing.
    EXPECT_EQ(t.Watched(base, "boss_st6m_sp1a.special_id"), "27");
    EXPECT_EQ(t.Watched(base, "boss_st6m_sp1a.hp"), "990");
    EXPECT_EQ(t.Watched(base, "boss_st6m_sp1a.max_time"), "20");
    EXPECT_EQ(t.Watched(base, "boss_st6m_sp1a.next_instance"), "369");
    EXPECT_EQ(t.Watched(base, "boss_st6m_sp1a.next_boss"), "-4");
    EXPECT_EQ(MadeIn(t, "bossback_zeri", base).size(), 1u);
    ASSERT_EQ(MadeIn(t, "cutin", base).size(), 1u);
    EXPECT_EQ(t.Watched(base, "cutin.image_index"), "7");

    // To (240, 140) and staying there; charges at 90 and 394, options at 130
    // and 434, each gone at its step 270.
    double x, y;
    for (long f : {base + 90, base + 300, long(kFrames)}) {
        ASSERT_TRUE(StoodAt(t, f, boss, &x, &y));
        EXPECT_NEAR(x, 240, 1e-3) << f;
        EXPECT_NEAR(y, 140, 1e-3) << f;
    }
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 90, base + 394}));
    const std::vector<Made> options = t.MadeOf("op_boss_st6m_sp1a");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].frame, base + 130);
    EXPECT_EQ(options[1].frame, base + 434);
    const Made& op = options[0];
    EXPECT_EQ(t.DestroyedAt(op.id), op.frame + 270);
    EXPECT_TRUE(t.MadeOf("tama_drop_ki").empty()) << "the player is never close";

    // Rings from step 1 at the rank's interval, all about straight down in a
    // gap for 100 steps, wobbling by less than the growing width for 120,
    // then turning a degree a step with 4 more bullets.
    std::vector<long> rings;
    for (long f : FramesMaking(t, "tama_dd_ki"))
        if (f > op.frame && f < op.frame + 270) rings.push_back(f);
    ASSERT_FALSE(rings.empty());
    for (size_t k = 0; k < rings.size(); ++k) ASSERT_EQ(rings[k], op.frame + 1 + long(k) * r.gap) << k;
    for (long f : rings) {
        const long age = f - op.frame;
        const std::vector<Made> ring = MadeIn(t, "tama_dd_ki", f);
        const std::vector<double> headings = ValuesOf(t, ring, "tama_dd_ki.direction");
        ASSERT_EQ(int(ring.size()), age < 220 ? r.ring : r.ring + 4) << age;
        if (age < 100) {
            EXPECT_TRUE(IsRing(headings, 270, false, 1e-4)) << age;
        } else if (age < 220) {
            // The reference lies 0 to add_dir past 270: some bullet within
            // half a gap past 270 - 180/N.
            const double width = t.EachNumber(f - 1, "op_boss_st6m_sp1a.add_dir", op.id);
            EXPECT_NEAR(width, 0.15 * (age - 100), 1e-6) << age;
            bool found = false;
            for (double h : headings) {
                const double past = TurnOf(270 + 180.0 / r.ring, h);
                found = found || (past >= -1e-4 && past < width + 1e-4);
            }
            EXPECT_TRUE(found) << age;
        } else {
            const double turned = t.EachNumber(f - 1, "op_boss_st6m_sp1a.dir", op.id);
            EXPECT_NEAR(turned, age - 220, 1e-9) << "counter-clockwise for the first option";
            EXPECT_EQ(t.EachNumber(f - 1, "op_boss_st6m_sp1a.add_dir", op.id), 0);
            EXPECT_TRUE(IsRing(headings, 270 + turned, false, 1e-4)) << age;
        }
        ASSERT_TRUE(StoodAt(t, f - 1, op.id, &x, &y));
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 32, 3e-3);
            EXPECT_NEAR(t.EachNumber(f, "tama_dd_ki.mf_orig_speed", b.id), 5 + r.rank / 12.0, 1e-6);
            EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.shine_flag", b.id), 1);
            EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_change_frame", b.id), 10);
        }
    }
    // The second option turns the other way in its last stage.
    const long late = options[1].frame + 240;
    ASSERT_LE(late, kFrames);
    EXPECT_EQ(t.EachNumber(late, "op_boss_st6m_sp1a.dir", options[1].id), -21) << "steps 220 to 240";
}

INSTANTIATE_TEST_SUITE_P(Ranks, MidbossSt6, testing::ValuesIn(kSt6Ranks));

// The distance to the player is tested at the option's steps 1, 31, 61 ...:
// found within 64 px at one, a ring of 24 drops in shine 0 bursts out with
// its sound; passing close between two tests sets nothing off.
TEST(MidbossSt6Burst, OnlyAPlayerFoundCloseAtATestSetsItOff)
{
    const long op = kPhaseMade + 130;
    std::vector<std::string> tokens = Entrance("576", 1);
    tokens.insert(tokens.end(),
                  {"moveto=" + std::to_string(op) + ":boss_fx_player:240:180",
                   "moveto=" + std::to_string(op + 1) + ":boss_fx_player:240:420",
                   "moveto=" + std::to_string(op + 30) + ":boss_fx_player:280:150",
                   "moveto=" + std::to_string(op + 31) + ":boss_fx_player:240:420",
                   "moveto=" + std::to_string(op + 40) + ":boss_fx_player:250:150",
                   "moveto=" + std::to_string(op + 50) + ":boss_fx_player:240:420", "-watch-each",
                   "tama_drop_ki.direction", "-watch-each", "tama_drop_ki.mf_orig_speed", "-watch-each",
                   "tama_drop_ki.shine_flag", "-watch-each", "tama_drop_ki.mf_change_frame", "-watch-each",
                   "tama_drop_ki.bullet_add_speed", "-watch-each", "tama_dd_ki.shine_flag"});
    const HarnessTrace t = PlaySt3(int(op) + 100, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.MadeOf("op_boss_st6m_sp1a").at(0).frame, op);
    EXPECT_EQ(FramesMaking(t, "tama_drop_ki"), (std::vector<long>{op + 1, op + 31}));
    EXPECT_EQ(FramesSounding(t, "se_shot_f"), (std::vector<long>{op + 1, op + 31}));
    // On the first step the shining ring comes first; the burst has a fresh
    // parameter set.
    for (const Made& b : MadeIn(t, "tama_dd_ki", op + 1)) EXPECT_EQ(t.EachNumber(op + 1, "tama_dd_ki.shine_flag", b.id), 1);
    for (long f : {op + 1, op + 31}) {
        const std::vector<Made> burst = MadeIn(t, "tama_drop_ki", f);
        ASSERT_EQ(burst.size(), 24u) << f;
        const std::vector<double> headings = ValuesOf(t, burst, "tama_drop_ki.direction");
        EXPECT_TRUE(IsRing(headings, headings[0], true, 1e-4)) << f;
        for (const Made& b : burst) {
            EXPECT_NEAR(b.x, 240, 1e-3);
            EXPECT_NEAR(b.y, 140, 1e-3);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_ki.mf_orig_speed", b.id), 3);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_ki.shine_flag", b.id), 0);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_ki.mf_change_frame", b.id), 8);
            EXPECT_EQ(t.EachNumber(f, "tama_drop_ki.bullet_add_speed", b.id), 0);
        }
    }
}

// Ended, the spell leaves the midboss's break as its successor, and no boss
// after it; beaten, the break effect of every defeat comes too.
TEST(MidbossSt6Burst, TheEndLeavesTheBreakAndNothingAfter)
{
    for (const auto& [ending, breaks] : {std::pair{"end", 2u}, std::pair{"expire", 1u}}) {
        SCOPED_TRACE(ending);
        std::vector<std::string> tokens = Entrance("576", 1);
        tokens.push_back(std::string(ending) + "=boss_st6m_sp1a:150");
        const HarnessTrace t = PlaySt3(int(kPhaseMade) + 400, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made boss = t.MadeOf("boss_st6m_sp1a").at(0);
        const long gone = t.DestroyedAt(boss.id);
        ASSERT_EQ(gone, boss.frame + 151);
        EXPECT_EQ(MadeIn(t, "enemy_break_boss", gone).size(), breaks);
        EXPECT_EQ(t.MadeOf("enemy_break_boss").size(), breaks);
        EXPECT_LE(t.DestroyedAt(t.MadeOf("op_boss_st6m_sp1a").at(0).id), gone + 3) << "its option goes with it";
        for (const Made& m : t.made)
            if (m.frame >= gone && m.object != "boss_aura")
                EXPECT_EQ(m.object.rfind("boss_", 0), std::string::npos) << m.object << " at " << m.frame;
    }
}

}  // namespace
