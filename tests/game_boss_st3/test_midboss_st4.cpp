// The midboss's attack in stage 4, brought in by its entrance as the stage's
// timeline does: the 231-step cycle of wander, emitter and charge, the
// emitter's two mirrored spiral arms from points circling in, its rings
// around it with one bullet on the player, all by rank; and its way out
// through the short interlude and the escape.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

constexpr double kPlayerX = 240, kPlayerY = 420;

// The entrance with the attack to follow, as the timeline makes it.
std::vector<std::string> Entrance(const char* phase_index)
{
    return {"make=0:boss_st4m_appear:240:120:next_boss=" + std::string(phase_index)};
}

struct St4Rank {
    int rank;
    int rings, ring_gap, spiral_gap, per_arm;
    double turn, fastest;
    int ring;
    double speed_up;
};
const St4Rank kSt4Ranks[] = {
    {1, 1, 18, 4, 2, 5, 2.0, 12, 2.5},   {3, 1, 17, 4, 2, 5, 2.0, 12, 2.5},   {4, 3, 16, 3, 2, 5, 2.0, 12, 2.5},
    {5, 3, 16, 3, 2, 5, 2.0, 12, 2.5},   {9, 4, 14, 3, 3, 7, 2.1, 20, 2.8},   {10, 4, 13, 3, 4, 8, 2.2, 24, 3.1},
    {15, 6, 11, 2, 4, 8, 2.2, 24, 3.1},  {16, 6, 10, 2, 5, 12, 2.4, 32, 3.4},
};

// Named by its rank in the test list.
void PrintTo(const St4Rank& r, std::ostream* os) { *os << r.rank; }

class MidbossSt4 : public testing::TestWithParam<St4Rank> {};

TEST_P(MidbossSt4, TheCycleTheSpiralAndTheRingsByRank)
{
    const St4Rank r = GetParam();
    constexpr int kFrames = 600;
    std::vector<std::string> tokens = Entrance("572");
    tokens.push_back("rank=" + std::to_string(r.rank));
    for (const char* watched :
         {"boss_st4m_m_n1_shot.dir", "boss_st4m_m_n1_shot.len", "tama_drop_bp.direction", "tama_drop_bp.mf_orig_speed",
          "tama_drop_bp.mf_change_frame", "tama_drop_bp.mf_set_speed_rate", "tama_drop_dai.direction",
          "tama_drop_dai.mf_orig_speed", "tama_dd_ki.direction", "tama_dd_ki.mf_orig_speed",
          "tama_dd_ki.bullet_add_speed", "tama_dd_ki.bullet_speed_frame", "tama_dd_ki.mf_change_frame"})
        tokens.insert(tokens.end(), {"-watch-each", watched});
    tokens.insert(tokens.end(), {"-watch", "boss_st4m_m_n1.hp", "-watch", "boss_st4m_m_n1.max_time", "-watch",
                                 "boss_st4m_m_n1.next_boss", "-watch", "boss_st4m_m_n1.next_instance"});
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st4m_m_n1");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    const int boss = phase[0].id;
    // 666 points, 28 seconds, then boss_st4m_wait_s (28) and boss_st4m_escape (30).
    EXPECT_EQ(t.Watched(base, "boss_st4m_m_n1.hp"), "666");
    EXPECT_EQ(t.Watched(base, "boss_st4m_m_n1.max_time"), "28");
    EXPECT_EQ(t.Watched(base, "boss_st4m_m_n1.next_boss"), "30");
    EXPECT_EQ(t.Watched(base, "boss_st4m_m_n1.next_instance"), "28");

    // Wander and emitter at 1, 232, 463; charge at 172 and 403.
    EXPECT_EQ(FramesMaking(t, "boss_st4m_m_n1_shot"), (std::vector<long>{base + 1, base + 232, base + 463}));
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 172, base + 403}));
    EXPECT_EQ(FirstMove(t, boss, base + 1, base + 200), base + 1);
    EXPECT_EQ(FirstMove(t, boss, base + 125, base + 300), base + 232);

    const std::vector<Made> emitters = t.MadeOf("boss_st4m_m_n1_shot");
    for (size_t e = 0; e < 2; ++e) {
        const Made& em = emitters[e];
        SCOPED_TRACE("emitter " + std::to_string(e));
        double x, y;
        ASSERT_TRUE(StoodAt(t, em.frame - 1, boss, &x, &y));
        EXPECT_NEAR(em.x, x, 0.01);
        EXPECT_NEAR(em.y, y, 0.01);
        // Its rings from its step 120, the last one taking it away.
        const long life = 120 + (r.rings - 1) * r.ring_gap;
        EXPECT_EQ(t.DestroyedAt(em.id), em.frame + life);

        // The spiral from step 1 at the rank's interval, its last volley the
        // first one due after step 135 unless the emitter is gone first.
        std::vector<long> want;
        for (long v = 1; v <= life; v += r.spiral_gap) {
            want.push_back(em.frame + v);
            if (v > 135) break;
        }
        std::vector<long> volleys;
        for (long f : FramesMaking(t, "tama_drop_bp"))
            if (f > em.frame && f <= em.frame + life) volleys.push_back(f);
        EXPECT_EQ(volleys, want);
        if (r.rings == 1) EXPECT_LE(volleys.back(), em.frame + 117);

        for (size_t k = 0; k < volleys.size(); ++k) {
            const long v = volleys[k];
            const std::vector<Made> first = MadeIn(t, "tama_drop_bp", v), second = MadeIn(t, "tama_drop_dai", v);
            ASSERT_EQ(int(first.size()), r.per_arm) << v;
            ASSERT_EQ(int(second.size()), r.per_arm) << v;
            const double dir = t.EachNumber(v - 1, "boss_st4m_m_n1_shot.dir", em.id);
            const double len = t.EachNumber(v - 1, "boss_st4m_m_n1_shot.len", em.id);
            ASSERT_TRUE(StoodAt(t, v - 1, em.id, &x, &y));
            if (k == 0) {
                // The first volley's points start together 96 px to the right
                // of the first emitter, to the left of a later one.
                EXPECT_NEAR(dir, e == 0 ? 4 : 184, 1e-9);
                EXPECT_NEAR(len, 95.2, 1e-9);
                for (const Made& b : first) EXPECT_TRUE(e == 0 ? b.x > x + 94 : b.x < x - 94) << b.x;
            }
            // The arms mirror each other about the emitter's row: bullet i of
            // K turns from dir - S toward dir and speeds up from 1 to V.
            for (int i = 0; i < r.per_arm; ++i) {
                const double share = double(i) / (r.per_arm - 1);
                EXPECT_NEAR(first[i].x, x + len * std::cos(dir * M_PI / 180), 3e-3);
                EXPECT_NEAR(first[i].y, y - len * std::sin(dir * M_PI / 180), 3e-3);
                EXPECT_NEAR(second[i].x, first[i].x, 3e-3);
                EXPECT_NEAR(second[i].y - y, y - first[i].y, 3e-3);
                EXPECT_NEAR(TurnOf(dir - r.turn * (1 - share), t.EachNumber(v, "tama_drop_bp.direction", first[i].id)),
                            0, 1e-4);
                EXPECT_NEAR(TurnOf(-dir + r.turn * (1 - share), t.EachNumber(v, "tama_drop_dai.direction", second[i].id)),
                            0, 1e-4);
                EXPECT_NEAR(t.EachNumber(v, "tama_drop_bp.mf_orig_speed", first[i].id), 1 + share * (r.fastest - 1), 1e-6);
                EXPECT_NEAR(t.EachNumber(v, "tama_drop_dai.mf_orig_speed", second[i].id), 1 + share * (r.fastest - 1),
                            1e-6);
                EXPECT_EQ(t.EachNumber(v, "tama_drop_bp.mf_change_frame", first[i].id), 20);
                EXPECT_EQ(t.EachNumber(v, "tama_drop_bp.mf_set_speed_rate", first[i].id), 0.5);
            }
            if (r.per_arm == 2) {
                // Two bullets: at dir - S with speed 1 and at dir with V.
                EXPECT_NEAR(TurnOf(dir - r.turn, t.EachNumber(v, "tama_drop_bp.direction", first[0].id)), 0, 1e-4);
                EXPECT_NEAR(TurnOf(dir, t.EachNumber(v, "tama_drop_bp.direction", first[1].id)), 0, 1e-4);
                EXPECT_EQ(t.EachNumber(v, "tama_drop_bp.mf_orig_speed", first[0].id), 1);
                EXPECT_NEAR(t.EachNumber(v, "tama_drop_bp.mf_orig_speed", first[1].id), r.fastest, 1e-6);
            }
        }

        // The rings: at rest around the emitter where it now stands, one
        // bullet on the player, gaining A over 60 steps.
        std::vector<long> rings;
        for (long f : FramesMaking(t, "tama_dd_ki"))
            if (f > em.frame && f <= em.frame + life) rings.push_back(f);
        std::vector<long> want_rings;
        for (int k = 0; k < r.rings; ++k) want_rings.push_back(em.frame + 120 + k * r.ring_gap);
        EXPECT_EQ(rings, want_rings);
        for (long f : rings) {
            const std::vector<Made> ring = MadeIn(t, "tama_dd_ki", f);
            ASSERT_EQ(int(ring.size()), r.ring) << f;
            ASSERT_TRUE(StoodAt(t, f - 1, em.id, &x, &y));
            EXPECT_TRUE(IsRing(ValuesOf(t, ring, "tama_dd_ki.direction"), HeadingOf(x, y, kPlayerX, kPlayerY), true,
                               0.01))
                << f;
            for (const Made& b : ring) {
                EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 12, 3e-3);
                EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_orig_speed", b.id), 0);
                EXPECT_NEAR(t.EachNumber(f, "tama_dd_ki.bullet_add_speed", b.id), r.speed_up, 1e-6);
                EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.bullet_speed_frame", b.id), 60);
                EXPECT_EQ(t.EachNumber(f, "tama_dd_ki.mf_change_frame", b.id), 14);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, MidbossSt4, testing::ValuesIn(kSt4Ranks),
                         [](const testing::TestParamInfo<St4Rank>& i) { return std::to_string(i.param.rank); });

// With no player the ring's aligned bullet points straight down.
TEST(MidbossSt4Rings, WithNoPlayerTheRingIsAlignedDown)
{
    std::vector<std::string> tokens = Entrance("572");
    tokens.insert(tokens.end(), {"rank=1", "player=0", "-watch-each", "tama_dd_ki.direction"});
    const HarnessTrace t = PlaySt3(260, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st4m_m_n1").at(0).frame;
    const std::vector<Made> ring = MadeIn(t, "tama_dd_ki", base + 121);
    ASSERT_EQ(ring.size(), 12u);
    EXPECT_TRUE(IsRing(ValuesOf(t, ring, "tama_dd_ki.direction"), 270, true));
}

}  // namespace
