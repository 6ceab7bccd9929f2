// The stage-3 boss's first attack by rank: one charge, then rings of curling
// emitters every 299 - 3 rank steps with a move 60 steps after each, the
// emitters' lines of rice bullets and their thaw into dark green bullets.
#include <map>

#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

class BossSt3First : public testing::TestWithParam<int> {};

// The rice bullets an emitter laid: those made where it stood.
std::vector<Made> LaidBy(const HarnessTrace& t, const Made& emitter, long gone)
{
    std::vector<Made> out;
    for (const Made& r : t.MadeOf("tama_kome_boss3_fre")) {
        double x, y;
        if (r.frame <= emitter.frame || r.frame > gone || !StoodAt(t, r.frame - 1, emitter.id, &x, &y)) continue;
        if (std::hypot(r.x - x, r.y - y) < 0.01) out.push_back(r);
    }
    return out;
}

TEST_P(BossSt3First, TheCycleTheEmittersAndTheirLinesByRank)
{
    const int rank = GetParam();
    const int n = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {12, 14, 18, 20, 22, 24, 26, 30}));
    const int shots = int(ByRank(rank, {3, 8, 13}, {9, 15, 17, 19}));
    const int period = 299 - 3 * rank, life = 1 + 7 * (shots - 1);
    const int frames = 70 + period + std::max(61, life + 1);
    const HarnessTrace t = PlaySt3(frames, {"make=0:boss_st3_n1:240:160", "rank=" + std::to_string(rank),
                                            "-watch-each", "boss_st3_n1_shot.direction", "-watch-each",
                                            "boss_st3_n1_shot.dir", "-watch-each", "boss_st3_n1_shot.count",
                                            "-watch-each", "tama_kome_boss3_fre.dir"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st3_n1");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;

    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 10})) << "one charge only";
    const long second = base + 70 + period;
    ASSERT_EQ(FramesMaking(t, "boss_st3_n1_shot"), (std::vector<long>{base + 70, second}));
    EXPECT_EQ(FirstMove(t, phase[0].id, base + 1, base + 200), base + 130);
    EXPECT_EQ(FirstMove(t, phase[0].id, second - 20, frames), second + 60);

    int lines = 0;
    for (long volley : {base + 70, second}) {
        const std::vector<Made> ring = MadeIn(t, "boss_st3_n1_shot", volley);
        ASSERT_EQ(int(ring.size()), n) << volley;
        double bx, by;
        ASSERT_TRUE(StoodAt(t, volley, phase[0].id, &bx, &by));
        // Placed 16 px out at 270 + 180/n + i 360/n: straight up lies between two.
        std::vector<double> placed, want;
        for (const Made& e : ring) {
            EXPECT_NEAR(std::hypot(e.x - bx, e.y - by), 16, 0.01);
            placed.push_back(HeadingOf(bx, by, e.x, e.y));
        }
        for (int i = 0; i < n; ++i) want.push_back(Wrap360(270 + 180.0 / n + i * 360.0 / n));
        std::sort(placed.begin(), placed.end());
        std::sort(want.begin(), want.end());
        // The trace keeps six digits of a position.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(placed[i], want[i], 0.01) << volley << " " << i;
        for (double a : placed) EXPECT_GT(std::fabs(TurnOf(90, a)), 1);

        const double sense = volley == second ? 1 : -1;
        for (const Made& e : ring) {
            const long gone = t.DestroyedAt(e.id);
            EXPECT_EQ(gone, e.frame + life) << "gone on the step of its last shot";
            // Curling 1.5 degrees a step in the volley's sense.
            const long last = gone < 0 ? frames : gone - 1;
            for (long f = e.frame + 1; f <= last; ++f)
                ASSERT_NEAR(TurnOf(t.EachNumber(f - 1, "boss_st3_n1_shot.direction", e.id),
                                   t.EachNumber(f, "boss_st3_n1_shot.direction", e.id)),
                            1.5 * sense, 1e-3)
                    << "frame " << f;
            // A line of `shots` bullets 7 steps apart whose thaw headings run
            // once round from straight up in the same sense; those laid off
            // the field are gone at once.
            EXPECT_EQ(t.EachNumber(e.frame, "boss_st3_n1_shot.count", e.id), shots);
            std::map<long, Made> rice;
            for (const Made& r : LaidBy(t, e, gone)) EXPECT_TRUE(rice.emplace(r.frame, r).second);
            size_t seen = 0;
            for (int k = 0; k < shots; ++k) {
                const long f = e.frame + 1 + 7 * k;
                const double heading = 90 + sense * k * 360.0 / (shots - 1);
                if (k + 1 < shots)
                    EXPECT_NEAR(t.EachNumber(f, "boss_st3_n1_shot.dir", e.id), heading + sense * 360.0 / (shots - 1),
                                1e-5);
                const auto laid = rice.find(f);
                if (laid == rice.end()) {
                    double x, y;
                    ASSERT_TRUE(StoodAt(t, f - 1, e.id, &x, &y));
                    EXPECT_TRUE(x < 0 || x > 480 || y < 0 || y > 512) << "laid in the field at " << f;
                    continue;
                }
                EXPECT_NEAR(t.EachNumber(f, "tama_kome_boss3_fre.dir", laid->second.id), heading, 1e-5);
                ++seen;
            }
            EXPECT_EQ(seen, rice.size()) << "only on its steps";
            ++lines;
        }
    }
    EXPECT_EQ(lines, 2 * n);
    EXPECT_TRUE(t.MadeOf("item_green").empty());
}

// 88 steps after it was laid each rice bullet gives way, with one sound, to a
// dark green bullet heading its `dir` from rest, which after its flash gains
// 1.5 + rank / 48 over 90 steps.
TEST_P(BossSt3First, EachRiceBulletThawsIntoADarkGreenBullet)
{
    const int rank = GetParam();
    const HarnessTrace t =
        PlaySt3(320, {"make=0:boss_st3_n1:240:160", "rank=" + std::to_string(rank), "-watch-each",
                      "tama_kome_boss3_fre.dir", "-watch-each", "tama_km_dmid.direction", "-watch-each",
                      "tama_km_dmid.speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> rice = t.MadeOf("tama_kome_boss3_fre");
    const std::vector<Made> thawed = t.MadeOf("tama_km_dmid");
    ASSERT_FALSE(rice.empty());
    std::vector<long> thaws;
    size_t matched = 0, timed = 0;
    for (const Made& r : rice) {
        const long at = r.frame + 88;
        if (at > 320) continue;
        const long gone = t.DestroyedAt(r.id);
        if (gone < at) {
            // Drifted off the field first.
            double x, y;
            ASSERT_TRUE(StoodAt(t, gone - 1, r.id, &x, &y));
            EXPECT_TRUE(x < 0 || x > 480 || y < 0 || y > 512) << x << " " << y;
            continue;
        }
        EXPECT_EQ(gone, at);
        if (thaws.empty() || thaws.back() != at) thaws.push_back(at);
        double x, y;
        ASSERT_TRUE(StoodAt(t, at - 1, r.id, &x, &y));
        const Made* k = nullptr;
        for (const Made& m : thawed)
            if (m.frame == at && std::hypot(m.x - x, m.y - y) < 0.01) k = &m;
        ASSERT_NE(k, nullptr) << "a dark green bullet where the rice bullet lay";
        ++matched;
        EXPECT_NEAR(TurnOf(t.EachNumber(r.frame, "tama_kome_boss3_fre.dir", r.id),
                           t.EachNumber(at, "tama_km_dmid.direction", k->id)),
                    0, 1e-3);
        if (at + 98 > 320 || t.DestroyedAt(k->id) >= 0) continue;
        ++timed;
        EXPECT_EQ(t.EachNumber(at + 7, "tama_km_dmid.speed", k->id), 0) << "at rest through its flash";
        EXPECT_LT(t.EachNumber(at + 96, "tama_km_dmid.speed", k->id), 1.5 + rank / 48.0 - 0.01);
        EXPECT_NEAR(t.EachNumber(at + 97, "tama_km_dmid.speed", k->id), 1.5 + rank / 48.0, 1e-5);
        EXPECT_NEAR(t.EachNumber(at + 98, "tama_km_dmid.speed", k->id), 1.5 + rank / 48.0, 1e-5);
    }
    EXPECT_EQ(matched, thawed.size()) << "nothing else makes them";
    EXPECT_GT(timed, 0u);
    EXPECT_EQ(FramesSounding(t, "se_shot_shara"), thaws);
    for (long f : thaws) EXPECT_EQ(SoundsIn(t, f, "se_shot_shara"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3First, testing::ValuesIn(kSt3Ranks));

}  // namespace
