// The stage-3 boss's second attack: the stream of snaking servants with
// their still trails, the bursts of accelerating rings of big bullets, the
// move every 200 steps, the values fixed at its start, the spell card the
// difficulty picks; and the straight-flying servant no phase makes.
#include <set>

#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// Every bullet vanishes that many steps into its flight, after the 8-step
// appearance flash of a bullet made without a pattern.
constexpr int kFlash = 8;

class BossSt3Second : public testing::TestWithParam<int> {};

TEST_P(BossSt3Second, TheServantStreamAndTheBurstsByRank)
{
    const int rank = GetParam();
    const double turns = ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {23, 25, 27, 29, 31, 33, 35, 37});
    const double a_dir = 720 / turns;
    const int interval = int(std::floor(a_dir / 3));
    const int num = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {4, 5, 6, 6, 6, 8, 8, 8}));
    const int ring = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {8, 8, 10, 10, 12, 13, 14, 16}));
    const int last_ring = 239 + 28 * (num - 1);
    const int frames = last_ring + 180;
    const HarnessTrace t = PlaySt3(
        frames, {"make=0:boss_st3_n2:240:100", "rank=" + std::to_string(rank), "-watch-each", "sv_st3_c.direction",
                 "-watch-each", "boss_st3_n2.big_dir", "-watch-each", "tama_big_ki.direction", "-watch-each",
                 "tama_big_ki.speed", "-watch-each", "tama_big_ki.shine_flag"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st3_n2");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    double x, y;
    ASSERT_TRUE(StoodAt(t, base + 90, phase[0].id, &x, &y));
    EXPECT_NEAR(x, 240, 1e-3) << "it moved to (240, 160) in 90 steps";
    EXPECT_NEAR(y, 160, 1e-3);
    EXPECT_EQ(FirstMove(t, phase[0].id, base + 91, base + 200), base + 180);
    EXPECT_EQ(FirstMove(t, phase[0].id, base + 330, base + 400), base + 380);

    // One servant every floor(a_dir / 3) steps from step 90, each a_dir
    // counter-clockwise of the last, starting straight down, at 2.3.
    const std::vector<Made> servants = t.MadeOf("sv_st3_c");
    ASSERT_GT(servants.size(), 10u);
    int swings = 0;
    for (size_t j = 0; j < servants.size(); ++j) {
        const Made& s = servants[j];
        ASSERT_EQ(s.frame, base + 90 + long(j) * interval) << j;
        const double release = Wrap360(270 + j * a_dir);
        const double first = t.EachNumber(s.frame, "sv_st3_c.direction", s.id);
        EXPECT_NEAR(TurnOf(release, first), -1.4, 1e-3) << "its first step turns it clockwise, servant " << j;
        EXPECT_NEAR(std::hypot(s.end_x - s.x, s.end_y - s.y), 2.3, 0.01);
        // Between its release heading and 53.2 degrees clockwise of it.
        for (long age : {37, 75, 113}) {
            const long gone = t.DestroyedAt(s.id);
            if (s.frame + age > frames || (gone >= 0 && gone <= s.frame + age)) continue;
            EXPECT_NEAR(TurnOf(release, t.EachNumber(s.frame + age, "sv_st3_c.direction", s.id)),
                        age == 75 ? 0 : -53.2, 1e-3)
                << j << " at " << age;
            swings += age == 113;
        }
    }
    EXPECT_GT(swings, 0);
    EXPECT_EQ(servants.front().frame, base + 90);

    // Bursts of `num` rings 28 steps apart from 239, each on the boss's
    // big_dir turned -8 a ring; the next burst 179 steps after the last ring.
    std::vector<long> want;
    for (int r = 0; r < num; ++r) want.push_back(base + 239 + 28 * r);
    want.push_back(base + last_ring + 179);
    ASSERT_EQ(FramesMaking(t, "tama_big_ki"), want);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 180, base + last_ring + 120}));
    for (int r = 0; r < num; ++r) {
        const long f = want[r];
        const std::vector<Made> bullets = MadeIn(t, "tama_big_ki", f);
        ASSERT_EQ(int(bullets.size()), ring) << r;
        const double big_dir = t.EachNumber(f - 1, "boss_st3_n2.big_dir", phase[0].id);
        if (r > 0) EXPECT_NEAR(big_dir, t.EachNumber(want[r - 1] - 1, "boss_st3_n2.big_dir", phase[0].id) - 8, 1e-5);
        std::set<long> places;
        for (const Made& b : bullets) {
            // One bullet on big_dir, the rest 360 / ring apart from it.
            const double offset = Wrap360(t.EachNumber(f, "tama_big_ki.direction", b.id) - big_dir);
            const long place = std::lround(offset * ring / 360) % ring;
            EXPECT_NEAR(TurnOf(place * 360.0 / ring, offset), 0, 1e-3) << r;
            places.insert(place);
            EXPECT_EQ(t.EachNumber(f, "tama_big_ki.speed", b.id), 0);
            EXPECT_EQ(t.EachNumber(f, "tama_big_ki.shine_flag", b.id), 1);
            if (f + 140 <= frames && t.DestroyedAt(b.id) < 0) {
                EXPECT_LT(t.EachNumber(f + 138, "tama_big_ki.speed", b.id), 2 + rank / 16.0 - 0.01);
                EXPECT_NEAR(t.EachNumber(f + 139, "tama_big_ki.speed", b.id), 2 + rank / 16.0, 1e-5)
                    << "from rest over 120 steps after its 20-step flash";
            }
        }
        EXPECT_EQ(int(places.size()), ring) << r;
    }
    // A fresh direction for the next burst.
    const double after = t.EachNumber(want[num - 1], "boss_st3_n2.big_dir", phase[0].id);
    const double before = t.EachNumber(want[num - 1] - 1, "boss_st3_n2.big_dir", phase[0].id);
    EXPECT_GT(std::fabs(after - (before - 8)), 1e-3);
    EXPECT_EQ(FramesSounding(t, "se_shot_m"), std::vector<long>(want.begin(), want.end()));
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3Second, testing::ValuesIn(kSt3Ranks));

// A servant's trail: a still bullet along its heading 4 steps after it came
// and every 5 steps, each gone 50 + rank steps into its flight, whether or
// not its servant still lives.
TEST(BossSt3SecondTrail, StillBulletsThatOutliveTheirServant)
{
    for (int rank : {1, 16}) {
        const HarnessTrace t =
            PlaySt3(200, {"make=0:boss_st3_n2:240:100", "rank=" + std::to_string(rank), "end=sv_st3_c:30",
                          "-watch-each", "sv_st3_c.direction", "-watch-each", "tama_kome_dmid.direction",
                          "-watch-each", "tama_kome_dmid.speed", "-watch-each", "tama_kome_dmid.shine_flag"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made s = t.MadeOf("sv_st3_c").at(0);
        EXPECT_EQ(t.DestroyedAt(s.id), s.frame + 31) << "shot down";
        std::vector<long> laid;
        for (const Made& b : t.MadeOf("tama_kome_dmid")) {
            double x, y;
            if (!StoodAt(t, b.frame - 1, s.id, &x, &y) || std::hypot(b.x - x, b.y - y) > 0.01) continue;
            laid.push_back(b.frame);
            EXPECT_NEAR(TurnOf(t.EachNumber(b.frame - 1, "sv_st3_c.direction", s.id),
                               t.EachNumber(b.frame, "tama_kome_dmid.direction", b.id)),
                        0, 1e-3);
            EXPECT_EQ(t.DestroyedAt(b.id), b.frame + kFlash + 50 + rank) << rank;
            for (long f = b.frame; f < b.frame + kFlash + 50 + rank; ++f) {
                ASSERT_TRUE(StoodAt(t, f, b.id, &x, &y)) << f;
                ASSERT_NEAR(x, b.x, 1e-3) << "it never moves";
                ASSERT_NEAR(y, b.y, 1e-3);
                ASSERT_EQ(t.EachNumber(f, "tama_kome_dmid.speed", b.id), 0);
            }
            EXPECT_EQ(t.EachNumber(b.frame, "tama_kome_dmid.shine_flag", b.id), 1);
        }
        EXPECT_EQ(laid, (std::vector<long>{s.frame + 4, s.frame + 9, s.frame + 14, s.frame + 19, s.frame + 24,
                                           s.frame + 29}))
            << rank;
        int trail = 0;
        for (long f : FramesSounding(t, "se_shot_s")) trail += f == s.frame + 4;
        EXPECT_EQ(trail, 1);
    }
}

// The rank when the phase begins fixes the servants' turn and the rings per
// burst; the ring size and the trail's life follow the rank of the moment.
TEST(BossSt3SecondTrail, TheStartingRankFixesTheTurnAndTheBurst)
{
    // No player to run into the trails.
    const HarnessTrace t = PlaySt3(460, {"make=0:boss_st3_n2:240:100", "rank=1", "rankat=100:16", "player=0"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_n2").at(0).frame;
    const std::vector<Made> servants = t.MadeOf("sv_st3_c");
    for (size_t j = 0; j < servants.size(); ++j) EXPECT_EQ(servants[j].frame, base + 90 + 10 * long(j));
    EXPECT_EQ(FramesMaking(t, "tama_big_ki"),
              (std::vector<long>{base + 239, base + 267, base + 295, base + 323}));
    for (long f : {239, 267, 295, 323}) EXPECT_EQ(MadeIn(t, "tama_big_ki", base + f).size(), 16u);
    int timed = 0;
    for (const Made& b : t.MadeOf("tama_kome_dmid")) {
        const bool inside = b.x >= 0 && b.x <= 480 && b.y >= 0 && b.y <= 512;
        if (b.frame <= base + 100 || !inside || b.frame + kFlash + 50 + 16 > 460) continue;
        EXPECT_EQ(t.DestroyedAt(b.id), b.frame + kFlash + 50 + 16);
        ++timed;
    }
    EXPECT_GT(timed, 100);
}

// When Alarm 0 and Alarm 2 meet at step 180, the move starts before the charge.
TEST(BossSt3SecondTrail, TheMoveComesBeforeTheCharge)
{
    const HarnessTrace t =
        PlaySt3(181, {"make=0:boss_st3_n2:240:100", "rank=1", "-calls", "180-180", "path_start,instance_create"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const auto it = t.calls.find(180);
    ASSERT_NE(it, t.calls.end());
    const std::vector<std::string>& calls = it->second;
    const auto move = std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("path_start", 0) == 0; });
    const auto charge = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("instance_create", 0) == 0 && c.substr(c.rfind(' ') + 1) == "365";  // ef_pow_charge
    });
    ASSERT_NE(move, calls.end());
    ASSERT_NE(charge, calls.end());
    EXPECT_LT(move - calls.begin(), charge - calls.begin());
}

// Easy and Normal go on to the first variant, Hard, Lunatic and beyond to
// the second.
TEST(BossSt3SecondTrail, TheDifficultyPicksTheSpellCard)
{
    const struct {
        int def;
        const char* next;
    } cases[] = {{0, "566"}, {1, "566"}, {2, "567"}, {3, "567"}, {4, "567"}};
    for (const auto& c : cases) {
        const HarnessTrace t = PlaySt3(1, {"make=0:boss_st3_n2:240:100", "def=" + std::to_string(c.def), "-watch",
                                           "boss_st3_n2.next_boss", "-watch", "boss_st3_n2.next_instance"});
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.Watched(1, "boss_st3_n2.next_boss"), c.next) << c.def;
        EXPECT_EQ(t.Watched(1, "boss_st3_n2.next_instance"), "27") << "boss_st3_wait_s";
    }
}

// The straight-flying servant: its sense flips every 38 steps but never
// turns it, and its trail flies on at 4.
TEST(BossSt3SecondTrail, TheStraightServantsTrailFliesOn)
{
    const HarnessTrace t =
        PlaySt3(120, {"make=0:boss_st3_wait:240:60", "make=0:sv_st3_d:240:120:direction=300:speed=2.3", "rank=1",
                      "-watch-each", "sv_st3_d.direction", "-watch-each", "sv_st3_d.flag", "-watch-each",
                      "tama_kome_dmid.direction", "-watch-each", "tama_kome_dmid.speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made s = t.MadeOf("sv_st3_d").at(0);
    for (long f = s.frame + 1; f <= 120; ++f) {
        ASSERT_NEAR(t.EachNumber(f, "sv_st3_d.direction", s.id), 300, 1e-4) << f;
        ASSERT_EQ(t.EachNumber(f, "sv_st3_d.flag", s.id), (f - s.frame) / 38 % 2 == 0 ? -1 : 1) << f;
    }
    const std::vector<Made> trail = t.MadeOf("tama_kome_dmid");
    ASSERT_FALSE(trail.empty());
    EXPECT_EQ(trail[0].frame, s.frame + 4);
    for (size_t k = 0; k < trail.size(); ++k) {
        EXPECT_EQ(trail[k].frame, s.frame + 4 + 5 * long(k));
        EXPECT_NEAR(t.EachNumber(trail[k].frame, "tama_kome_dmid.direction", trail[k].id), 300, 1e-4);
        if (trail[k].frame + kFlash < 120)
            EXPECT_NEAR(t.EachNumber(trail[k].frame + kFlash, "tama_kome_dmid.speed", trail[k].id), 4, 1e-6);
    }
}

}  // namespace
