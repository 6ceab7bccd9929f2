// The stage-3 boss's first spell card: the glide to the left spot, volleys
// of curling servants every 200 steps from alternate sides with two more
// servants each time up to six more, the servants riding the boss's moves,
// their lines of rice bullets by rank, and the grace before it takes damage.
#include <map>

#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// The centre of a ring of servants: where the boss stood when it threw them.
void RingCentre(const std::vector<Made>& ring, double* x, double* y)
{
    *x = *y = 0;
    for (const Made& m : ring) {
        *x += m.x / ring.size();
        *y += m.y / ring.size();
    }
}

TEST(BossSt3Spell1, FromSideToSideWithMoreServantsEachTime)
{
    const HarnessTrace t = PlaySt3(1000, {"make=0:boss_st3_sp1a:240:160", "rank=1", "-watch-each",
                                          "sv_st3_b.direction", "-watch", "boss_st3_sp1a.special_id"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st3_sp1a");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    EXPECT_EQ(t.Watched(base, "boss_st3_sp1a.special_id"), "9");
    EXPECT_EQ(MadeIn(t, "bossback_diraz", base).size(), 1u);

    // Straight to the left spot, never by (240, 140).
    double x, y;
    ASSERT_TRUE(StoodAt(t, base + 120, phase[0].id, &x, &y));
    EXPECT_GE(x, 84);
    EXPECT_LT(x, 116);
    EXPECT_GE(y, 154);
    EXPECT_LT(y, 186);
    for (long f = base + 1; f <= base + 120; ++f) {
        ASSERT_TRUE(StoodAt(t, f, phase[0].id, &x, &y));
        EXPECT_LE(x, 240) << f;
    }

    // Each volley sends the boss on to the other side in the same step.
    EXPECT_EQ(FirstMove(t, phase[0].id, base + 150, base + 300), base + 180);
    EXPECT_EQ(FirstMove(t, phase[0].id, base + 350, base + 500), base + 380);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"),
              (std::vector<long>{base + 120, base + 320, base + 520, base + 720, base + 920}));
    ASSERT_EQ(FramesMaking(t, "sv_st3_b"),
              (std::vector<long>{base + 180, base + 380, base + 580, base + 780, base + 980}));
    const size_t servants[] = {4, 6, 8, 10, 10};
    for (int k = 0; k < 5; ++k) {
        const long volley = base + 180 + 200 * k;
        const std::vector<Made> ring = MadeIn(t, "sv_st3_b", volley);
        EXPECT_EQ(ring.size(), servants[k]) << "volley " << k;
        double cx, cy;
        RingCentre(ring, &cx, &cy);
        if (k % 2 == 0) {
            EXPECT_GE(cx, 84) << k;
            EXPECT_LT(cx, 116) << k;
        } else {
            EXPECT_GE(cx, 364) << k;
            EXPECT_LT(cx, 396) << k;
        }
        EXPECT_GE(cy, 154) << k;
        EXPECT_LT(cy, 186) << k;
        // Clockwise from the left, counter-clockwise from the right.
        const double sense = k % 2 == 0 ? -1 : 1;
        for (const Made& s : ring)
            for (long f = volley + 1; f <= std::min<long>(volley + 30, 1000); ++f)
                ASSERT_NEAR(TurnOf(t.EachNumber(f - 1, "sv_st3_b.direction", s.id),
                                   t.EachNumber(f, "sv_st3_b.direction", s.id)),
                            1.5 * sense, 1e-3)
                    << k << " " << f;
    }

    // While the boss glides over, each servant's step is its own 2 px along
    // its heading plus the boss's step, until it has laid its 9 bullets and
    // fades where it is.
    for (const Made& s : MadeIn(t, "sv_st3_b", base + 180)) {
        int checked = 0;
        for (long f = base + 182; f < base + 180 + 33; ++f) {
            double x0, y0, x1, y1, b0x, b0y, b1x, b1y;
            if (!StoodAt(t, f - 1, s.id, &x0, &y0) || !StoodAt(t, f, s.id, &x1, &y1)) continue;
            ASSERT_TRUE(StoodAt(t, f - 1, phase[0].id, &b0x, &b0y));
            ASSERT_TRUE(StoodAt(t, f, phase[0].id, &b1x, &b1y));
            const double d = t.EachNumber(f, "sv_st3_b.direction", s.id) * M_PI / 180;
            EXPECT_NEAR(x1 - x0, 2 * std::cos(d) + (b1x - b0x), 0.01) << f;
            EXPECT_NEAR(y1 - y0, -2 * std::sin(d) + (b1y - b0y), 0.01) << f;
            EXPECT_GT(std::hypot(b1x - b0x, b1y - b0y), 0.1) << "the boss is on its way";
            ++checked;
        }
        EXPECT_EQ(checked, 31);
    }
    EXPECT_TRUE(t.MadeOf("item_green").empty()) << "a servant that fires all its shots leaves nothing";
}

// By rank: the first ring's servants, each laying its line of `count` rice
// bullets 4 steps apart and fading on the step of its last, and the rice
// bullets thawing 88 steps later into orange bullets that gain 1.8 + rank / 48.
class BossSt3Spell1ByRank : public testing::TestWithParam<int> {};

TEST_P(BossSt3Spell1ByRank, AServantsLine)
{
    {
        const int rank = GetParam();
        const int n = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {4, 6, 8, 10, 12, 12, 14, 18}));
        const int shots = int(ByRank(rank, {3, 8, 13}, {9, 13, 17, 19}));
        const HarnessTrace t =
            PlaySt3(380, {"make=0:boss_st3_sp1a:240:160", "rank=" + std::to_string(rank), "-watch-each",
                          "sv_st3_b.count", "-watch-each", "sv_st3_b.del_flag", "-watch-each", "sv_st3_b.dir",
                          "-watch-each", "tama_kome_boss3_fre2.dir", "-watch-each", "tama_km_dai.direction",
                          "-watch-each", "tama_km_dai.speed"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long base = t.MadeOf("boss_st3_sp1a").at(0).frame;
        const std::vector<Made> ring = MadeIn(t, "sv_st3_b", base + 180);
        ASSERT_EQ(int(ring.size()), n) << rank;
        const long last = base + 180 + 1 + 4 * (shots - 1);
        for (const Made& s : ring) {
            EXPECT_EQ(t.EachNumber(s.frame, "sv_st3_b.count", s.id), shots) << rank;
            EXPECT_EQ(t.EachNumber(last - 1, "sv_st3_b.del_flag", s.id), 0) << rank;
            EXPECT_EQ(t.EachNumber(last, "sv_st3_b.del_flag", s.id), 1) << rank;
            EXPECT_EQ(t.EachNumber(last, "sv_st3_b.count", s.id), 0) << rank;
            for (int k = 0; k + 1 < shots; ++k)
                EXPECT_NEAR(t.EachNumber(s.frame + 1 + 4 * k, "sv_st3_b.dir", s.id), 90 - (k + 1) * 360.0 / (shots - 1),
                            1e-5)
                    << rank << " " << k;
        }
        // Each step of the line, one bullet a servant, thawing 88 steps on.
        std::map<long, int> laid;
        for (const Made& r : t.MadeOf("tama_kome_boss3_fre2")) ++laid[r.frame];
        EXPECT_EQ(laid[base + 181], n) << rank;
        for (int k = 0; k < shots; ++k) EXPECT_LE(laid[base + 181 + 4 * k], n) << rank;
        EXPECT_EQ(laid.size(), size_t(shots)) << "on those steps only, at rank " << rank;
        int timed = 0;
        for (const Made& r : t.MadeOf("tama_kome_boss3_fre2")) {
            const long at = r.frame + 88;
            if (t.DestroyedAt(r.id) != at) continue;
            const std::vector<Made> here = MadeIn(t, "tama_km_dai", at);
            double x, y;
            ASSERT_TRUE(StoodAt(t, at - 1, r.id, &x, &y));
            const Made* k = nullptr;
            for (const Made& m : here)
                if (std::hypot(m.x - x, m.y - y) < 0.01) k = &m;
            ASSERT_NE(k, nullptr) << rank;
            EXPECT_NEAR(TurnOf(t.EachNumber(r.frame, "tama_kome_boss3_fre2.dir", r.id),
                               t.EachNumber(at, "tama_km_dai.direction", k->id)),
                        0, 1e-3);
            if (at + 97 > 380 || t.DestroyedAt(k->id) >= 0) continue;
            EXPECT_EQ(t.EachNumber(at + 7, "tama_km_dai.speed", k->id), 0);
            EXPECT_NEAR(t.EachNumber(at + 97, "tama_km_dai.speed", k->id), 1.8 + rank / 48.0, 1e-5) << rank;
            ++timed;
        }
        EXPECT_GT(timed, 0) << rank;
        EXPECT_TRUE(t.MadeOf("item_green").empty()) << rank;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3Spell1ByRank, testing::ValuesIn(kSt3Ranks));

// A servant shot down dies at once with its item and lays no more.
TEST(BossSt3Spell1, AServantShotDownDiesWithItsItem)
{
    const HarnessTrace t = PlaySt3(230, {"make=0:boss_st3_sp1a:240:160", "rank=1", "end=sv_st3_b:10"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_sp1a").at(0).frame;
    const std::vector<Made> ring = MadeIn(t, "sv_st3_b", base + 180);
    ASSERT_EQ(ring.size(), 4u);
    // Its dropper lets its one item go at once, with the bonus shown where it fell.
    EXPECT_EQ(FramesMaking(t, "item_green"), (std::vector<long>{base + 191}));
    EXPECT_EQ(t.MadeOf("item_green").size(), 4u);
    const std::vector<Made> shown = t.MadeOf("rate_icon");
    for (const Made& s : ring) {
        EXPECT_EQ(t.DestroyedAt(s.id), base + 191);
        double x, y;
        ASSERT_TRUE(StoodAt(t, base + 190, s.id, &x, &y));
        int here = 0;
        for (const Made& i : shown) here += i.frame == base + 191 && std::hypot(i.x - x, i.y - y) < 0.01;
        EXPECT_EQ(here, 1);
    }
    // Three shots each (steps 1, 5, 9), then nothing.
    EXPECT_EQ(FramesMaking(t, "tama_kome_boss3_fre2"), (std::vector<long>{base + 181, base + 185, base + 189}));
}

// Hit every step, it loses nothing in its first 240 steps.
TEST(BossSt3Spell1, NoLifeIsLostBeforeStep240)
{
    const HarnessTrace t =
        PlaySt3(260, {"make=0:boss_st3_sp1a:240:160", "hurt=boss_st3_sp1a:1", "-watch", "boss_st3_sp1a.hp"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_sp1a").at(0).frame;
    for (long f = base; f <= base + 240; ++f) ASSERT_EQ(t.Watched(f, "boss_st3_sp1a.hp"), "640") << f;
    EXPECT_LT(std::stod(t.Watched(base + 260, "boss_st3_sp1a.hp")), 640);
}

}  // namespace
