// The stage-2 boss's first spell card in the play harness: Easy and
// Normal's emitter on the boss and its rings by rank; Hard and Lunatic's
// bursts of three rings around the boss between charges, with the
// wandering that each charge restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// The steps in which the phase started a move.
std::vector<long> MoveSteps(const HarnessTrace& t)
{
    std::vector<long> out;
    for (const auto& [frame, calls] : t.calls)
        for (const std::string& c : calls)
            if (c.rfind("path_start ", 0) == 0) out.push_back(frame - kMade);
    return out;
}

// The rings fired in a frame, from the instance creations of the bullet
// kind (one made off the field is gone at once, but was fired), told apart
// by their centres: every bullet of a ring lies 8 px from it.
struct Ring {
    double x, y;
    size_t bullets;
};
std::vector<Ring> RingsFired(const HarnessTrace& t, long frame, int kind)
{
    struct Sum {
        double x0, y0, x = 0, y = 0;
        size_t n = 0;
    };
    std::vector<Sum> sums;
    for (const std::string& c : t.CallsNamed(frame, "instance_create")) {
        double x = 0, y = 0;
        int object = -1;
        if (std::sscanf(c.c_str(), "instance_create %lf %lf %d", &x, &y, &object) != 3 || object != kind) continue;
        auto s = std::find_if(sums.begin(), sums.end(),
                              [&](const Sum& r) { return std::hypot(r.x0 - x, r.y0 - y) < 20; });
        if (s == sums.end()) s = sums.insert(sums.end(), Sum{x, y});
        s->x += x;
        s->y += y;
        ++s->n;
    }
    std::vector<Ring> rings;
    for (const Sum& s : sums) rings.push_back({s.x / double(s.n), s.y / double(s.n), s.n});
    return rings;
}

constexpr int kRef = 73, kRef2 = 74;

// Rank 9 for the first emitter, 10 for the second, 16 for the third.
TEST(BossSt2Spell1, EasyAndNormalLeaveAnEmitterThatThrowsRings)
{
    const HarnessTrace t =
        PlayPhase("boss_st2_sp1a", 820,
                  {Rank(9), "def=1", "set_rank=400:10", "set_rank=700:16", "-calls", "path_start,instance_create",
                   "-watch", "boss_st2_sp1a.special_id"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made phase = t.MadeOf("boss_st2_sp1a").at(0);
    EXPECT_EQ(t.Watched(kMade, "boss_st2_sp1a.special_id"), "5");
    EXPECT_EQ(MadeIn(t, "bossback_didi", kMade).size(), 1u);
    EXPECT_TRUE(t.MadeOf("cutin").empty());
    EXPECT_NEAR(XAt(t, kMade + 100, phase.id), 240, 1e-3);
    EXPECT_NEAR(YAt(t, kMade + 100, phase.id), 140, 1e-3);

    EXPECT_EQ(StepsMade(t, "ef_pow_charge"), (std::vector<long>{120})) << "one charge only";
    EXPECT_EQ(StepsMade(t, "boss_st2_sp1a_shot_a"), (std::vector<long>{180, 499, 818}));
    const std::vector<long> moves = MoveSteps(t);
    EXPECT_EQ(std::vector<long>(moves.begin() + 1, moves.end()), (std::vector<long>{300, 399, 619, 718}))
        << "after the glide to its place at step 0";

    struct Row {
        size_t rings, bullets;
        long life;
    };
    const Row rows[] = {{3, 36, 82}, {4, 36, 112}};
    const std::vector<Made> emitters = t.MadeOf("boss_st2_sp1a_shot_a");
    for (size_t e = 0; e < 2; ++e) {
        const Made& m = emitters[e];
        EXPECT_EQ(GoneAt(t, m.id), m.frame + rows[e].life) << e;
        for (long f = m.frame; f < m.frame + rows[e].life; ++f) {
            EXPECT_NEAR(XAt(t, f, m.id), XAt(t, f, phase.id), 1e-3) << "on the boss, step " << f;
            EXPECT_NEAR(YAt(t, f, m.id), YAt(t, f, phase.id), 1e-3) << "on the boss, step " << f;
        }
        size_t rings = 0;
        for (long f = m.frame + 1; f < m.frame + rows[e].life; f += 30) {
            const std::vector<Ring> made = RingsFired(t, f, kRef);
            ASSERT_EQ(made.size(), 1u) << f;
            EXPECT_EQ(made[0].bullets, rows[e].bullets) << f;
            EXPECT_NEAR(made[0].x, XAt(t, f - 1, m.id), 0.01) << "centred on the emitter";
            EXPECT_NEAR(made[0].y, YAt(t, f - 1, m.id), 0.01) << "centred on the emitter";
            EXPECT_EQ(Sounded(t, f, "se_shot_f"), 1) << f;
            ++rings;
        }
        EXPECT_EQ(rings, rows[e].rings);
    }
    const std::vector<Ring> top = RingsFired(t, emitters[2].frame + 1, kRef);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].bullets, 56u) << "rank 16";
}

// Rank 1, then rank 16 for the fifth volley, fired with the boss put near
// the left edge so that a ring's centre lies outside the field.
TEST(BossSt2Spell1, HardAndLunaticThrowThreeRingsAroundTheBoss)
{
    const HarnessTrace t =
        PlayPhase("boss_st2_sp1b", 1199,
                  {Rank(1), "def=2", "set_rank=890:16", "place=780:boss_st2_sp1b:20:140", "-calls",
                   "path_start,instance_create", "-watch", "boss_st2_sp1b.c"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made phase = t.MadeOf("boss_st2_sp1b").at(0);
    EXPECT_EQ(MadeIn(t, "bossback_didi", kMade).size(), 1u);

    EXPECT_EQ(StepsMade(t, "ef_pow_charge"), (std::vector<long>{120, 599, 1198}));
    EXPECT_EQ(StepsMade(t, "tama_km_boss2_ref2"), (std::vector<long>{180, 300, 659, 779, 899}));
    const std::vector<long> moves = MoveSteps(t);
    EXPECT_EQ(std::vector<long>(moves.begin() + 1, moves.end()),
              (std::vector<long>{240, 339, 519, 618, 798, 897, 1077, 1176}))
        << "the charge at 599 restarts the wandering";
    // Two volleys in the first burst, three in the next.
    EXPECT_EQ(t.Watched(kMade + 300, "boss_st2_sp1b.c"), "2");
    EXPECT_EQ(t.Watched(kMade + 899, "boss_st2_sp1b.c"), "5");

    const long volleys[] = {180, 300, 659, 779, 899};
    for (long v : volleys) {
        const long f = kMade + v;
        EXPECT_EQ(Sounded(t, f, "se_shot_m"), 1) << v;
        const std::vector<Ring> rings = RingsFired(t, f, kRef2);
        ASSERT_EQ(rings.size(), 3u) << v;
        // Where the boss stood when it fired: where the last frame left it,
        // or where it was put.
        const double bx = v == 779 ? 20 : XAt(t, f - 1, phase.id), by = v == 779 ? 140 : YAt(t, f - 1, phase.id);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::hypot(rings[k].x - bx, rings[k].y - by), 100, 0.01) << v;
            EXPECT_EQ(rings[k].bullets, v == 899 ? 48u : 16u) << v;
            const double a = Heading(bx, by, rings[k].x, rings[k].y);
            const double b = Heading(bx, by, rings[(k + 1) % 3].x, rings[(k + 1) % 3].y);
            EXPECT_NEAR(std::abs(AngleGap(b, a)), 120, 0.01) << v;
        }
        if (v == 779) {
            EXPECT_EQ(XAt(t, f, phase.id), 20) << "not yet moving";
            EXPECT_LT(std::min({rings[0].x, rings[1].x, rings[2].x}), 0) << "a centre off the field";
        }
    }
    size_t volley = 0;
    for (const Ring& r : RingsFired(t, kMade + 899, kRef2)) volley += r.bullets;
    EXPECT_EQ(volley, 144u) << "rank 16";
}

}  // namespace
