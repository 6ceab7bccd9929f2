// The stage-5 boss's third attack by rank: the two rings of circling
// servants let go once at step 61, riding with the boss and kept off the
// screen; the rings taking turns every 50 steps from 239 to lay tusks at
// rest that speed up; the aimed braking rings; the servants' harm, their
// share passed to the boss and their end with the phase.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

struct Rank {
    int rank;
    size_t ring;        // servants in each ring
    long volley_every;  // between two volleys of tusks
    size_t aimed;       // bullets in an aimed ring
    long aimed_every;
};
const Rank kRanks[] = {{1, 6, 6, 9, 120}, {16, 9, 3, 17, 60}};

std::vector<int> Ids(const std::vector<Made>& made)
{
    std::vector<int> out;
    for (const Made& m : made) out.push_back(m.id);
    return out;
}

// Whether a tusk lies where one of `servants` stood at the end of the
// frame before, where its volley found it.
bool LaidBy(const HarnessTrace& t, const Made& tusk, const std::vector<int>& servants)
{
    for (int id : servants) {
        double x, y;
        if (t.StoodAt(tusk.frame - 1, id, &x, &y) && std::hypot(x - tusk.x, y - tusk.y) < 1e-3) return true;
    }
    return false;
}

TEST(BossSt5ThirdAttack, TwoRingsOfServantsOnceAtStep61)
{
    for (const Rank& r : kRanks) {
        SCOPED_TRACE(r.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("sv_st5_d", {"direction", "speed", "flag"}));
        Append(tokens, Watching("sv_st5_d2", {"direction", "speed", "flag"}));
        const HarnessTrace t = PlayPhase("boss_st5_n3", 62, r.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 1}));
        EXPECT_EQ(t.FramesMaking("sv_st5_d"), (std::vector<long>{kMade + 61}));
        EXPECT_EQ(t.FramesMaking("sv_st5_d2"), (std::vector<long>{kMade + 61}));
        // Quick ones at 1 turning right, slow ones at 0.5 turning left, from
        // the boss on the lines of a ring with one straight down; their Step
        // of that frame has turned them a degree.
        for (const auto& [object, speed, sign] :
             {std::tuple{"sv_st5_d", 1.0, 1.0}, std::tuple{"sv_st5_d2", 0.5, -1.0}}) {
            SCOPED_TRACE(object);
            const std::vector<Made> ring = t.MadeOf(object);
            ASSERT_EQ(ring.size(), r.ring);
            std::vector<double> headings;
            for (const Made& m : ring) {
                EXPECT_EQ(m.x, 240);
                EXPECT_EQ(m.y, 160);
                const std::string o = object;
                EXPECT_EQ(t.EachNumber(m.frame, o + ".speed", m.id), speed);
                EXPECT_EQ(t.EachNumber(m.frame, o + ".flag", m.id), sign);
                headings.push_back(Wrap360(t.EachNumber(m.frame, o + ".direction", m.id) + sign));
            }
            for (size_t k = 0; k < r.ring; ++k) {
                double nearest = 360;
                for (double h : headings) nearest = std::min(nearest, Apart(h, 270 + 360.0 * double(k) / double(r.ring)));
                EXPECT_LT(nearest, 1e-6) << k;
            }
        }
    }
}

// The slow ring first, from 240; each ring 50 steps, a volley before a
// change in the same step; one tusk a servant, at rest, one sound a volley.
TEST(BossSt5ThirdAttack, TheRingsLayTusksInTurn)
{
    for (const Rank& r : kRanks) {
        SCOPED_TRACE(r.rank);
        const long last = kMade + 345;
        const HarnessTrace t = PlayPhase("boss_st5_n3", last - kMade, r.rank, Watching("tama_tusk_s_mura", {"speed"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<int> quick = Ids(t.MadeOf("sv_st5_d")), slow = Ids(t.MadeOf("sv_st5_d2"));
        std::vector<long> want;
        for (long f = kMade + 240; f <= last; f += r.volley_every) want.push_back(f);
        EXPECT_EQ(t.FramesMaking("tama_tusk_s_mura"), want);
        for (long f : want) {
            SCOPED_TRACE(f - kMade);
            long changes = 0;
            for (long c = kMade + 239; c < f; c += 50) ++changes;
            const bool quick_turn = changes % 2 == 0;
            const std::vector<Made> tusks = t.MadeIn("tama_tusk_s_mura", f);
            ASSERT_EQ(tusks.size(), r.ring);
            for (const Made& m : tusks) {
                EXPECT_TRUE(LaidBy(t, m, quick_turn ? quick : slow)) << "from the ring whose turn it is";
                EXPECT_EQ(t.EachNumber(f, "tama_tusk_s_mura.speed", m.id), 0);
            }
            EXPECT_EQ(t.SoundsIn(f, "se_shot_m"), 1);
        }
    }
}

// A tusk from its rest to 2 + rank / 16, or 0.66 of that from the slow
// ring, pointing a quarter turn out of its servant's turn.
TEST(BossSt5ThirdAttack, TusksSpeedUpToTheirRingsSpeed)
{
    const struct {
        int rank;
        long volley;  // a step of each ring's
        double quick, slow;
    } cases[] = {{1, 294, 2.0625, 1.36125}, {16, 339, 3, 1.98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tama_tusk_s_mura", {"speed", "direction"}));
        Append(tokens, Watching("sv_st5_d", {"direction"}));
        Append(tokens, Watching("sv_st5_d2", {"direction"}));
        const HarnessTrace t = PlayPhase("boss_st5_n3", 240 + 130, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        for (const auto& [f, ring, speed, sign] :
             {std::tuple{kMade + 240, "sv_st5_d2", c.slow, -1.0}, std::tuple{kMade + c.volley, "sv_st5_d", c.quick, 1.0}}) {
            SCOPED_TRACE(ring);
            if (f + 110 > kMade + 370) continue;
            const std::vector<Made> tusks = t.MadeIn("tama_tusk_s_mura", f);
            ASSERT_FALSE(tusks.empty());
            size_t followed = 0;
            for (const Made& m : tusks) {
                const double end = t.EachNumber(f + 110, "tama_tusk_s_mura.speed", m.id);
                if (std::isnan(end)) continue;  // flown off
                ++followed;
                EXPECT_NEAR(end, speed, 1e-5) << "in single precision";
                EXPECT_LT(t.EachNumber(f + 40, "tama_tusk_s_mura.speed", m.id), speed) << "still speeding up";
            }
            EXPECT_GT(followed, 0u);
            // Its servant's heading when it laid it, turned out of the turn.
            const std::string o = ring;
            for (const Made& m : tusks) {
                for (const auto& [id, value] : t.EachOf(f - 1, o + ".direction")) {
                    double x, y;
                    if (!t.StoodAt(f - 1, id, &x, &y) || std::hypot(x - m.x, y - m.y) > 1e-3) continue;
                    EXPECT_LT(Apart(t.EachNumber(f, "tama_tusk_s_mura.direction", m.id), std::stod(value) + 90 * sign),
                              1e-6);
                }
            }
        }
    }
}

// From 300, one bullet at the player, 30 from the boss.
TEST(BossSt5ThirdAttack, AimedBrakingRings)
{
    for (const Rank& r : kRanks) {
        SCOPED_TRACE(r.rank);
        const long steps = 300 + r.aimed_every;
        const HarnessTrace t = PlayPhase("boss_st5_n3", steps, r.rank, Watching("tama_l_gray", {"speed"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("tama_l_gray"), (std::vector<long>{kMade + 300, kMade + steps}));
        const int boss = t.MadeOf("boss_st5_n3").at(0).id;
        for (long f : t.FramesMaking("tama_l_gray")) {
            SCOPED_TRACE(f - kMade);
            EXPECT_GE(t.SoundsIn(f, "se_shot_m"), 1);
            double bx, by;
            ASSERT_TRUE(t.StoodAt(f - 1, boss, &bx, &by));
            const std::vector<Made> ring = t.MadeIn("tama_l_gray", f);
            ASSERT_EQ(ring.size(), r.aimed);
            ExpectRingAtThePlayer(ring, bx, by, 30, 0.01);
        }
    }
}

// Shot down, the rings are not made again; volleys then lay nothing.
TEST(BossSt5ThirdAttack, ServantsShotDownAreNotReplaced)
{
    const HarnessTrace t = PlayPhase("boss_st5_n3", 420, 1, {"set=sv_st5_d:10:hp=0", "set=sv_st5_d2:10:hp=0"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FramesMaking("sv_st5_d"), (std::vector<long>{kMade + 61}));
    EXPECT_EQ(t.FramesMaking("sv_st5_d2"), (std::vector<long>{kMade + 61}));
    EXPECT_EQ(t.Count(kMade + 80, "sv_st5_d") + t.Count(kMade + 80, "sv_st5_d2"), 0);
    EXPECT_EQ(t.MadeOf("item_green").size(), 24u) << "two items each";
    EXPECT_TRUE(t.MadeOf("tama_tusk_s_mura").empty());
    EXPECT_EQ(t.FramesMaking("tama_l_gray"), (std::vector<long>{kMade + 300, kMade + 420}));
}

// Carried far off the screen they keep circling, and come back with the
// boss; no tusk outlives its laying only by its servant.
TEST(BossSt5ThirdAttack, TheRingsRideWithTheBossOffTheScreen)
{
    const HarnessTrace t = PlayPhase("boss_st5_n3", 320, 1,
                                     {"place=" + std::to_string(kMade + 70) + ":boss_st5_n3:700:160",
                                      "place=" + std::to_string(kMade + 300) + ":boss_st5_n3:240:160"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> all = [&] {
        std::vector<Made> v = t.MadeOf("sv_st5_d"), w = t.MadeOf("sv_st5_d2");
        v.insert(v.end(), w.begin(), w.end());
        return v;
    }();
    ASSERT_EQ(all.size(), 12u);
    for (const Made& m : all) {
        SCOPED_TRACE(m.id);
        EXPECT_EQ(t.DestroyedAt(m.id), -1);
        double x0, y0, x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 69, m.id, &x0, &y0));
        ASSERT_TRUE(t.StoodAt(kMade + 70, m.id, &x, &y));
        EXPECT_NEAR(x - x0, 460, 2) << "carried with the boss";
        ASSERT_TRUE(t.StoodAt(kMade + 250, m.id, &x, &y));
        EXPECT_GT(x, 560) << "far off the screen";
        ASSERT_TRUE(t.StoodAt(kMade + 320, m.id, &x, &y));
        EXPECT_LT(std::hypot(x - 240, y - 160), 240) << "back in view";
    }
}

// A fifth of the harm at first, all of it 80 steps on, 0.4 of it passed to
// the boss.
TEST(BossSt5ThirdAttack, ServantsHarmAndTheBossesShare)
{
    std::vector<std::string> tokens = {"shoot=sv_st5_d:1"};
    Append(tokens, Watching("sv_st5_d", {"hp"}));
    Append(tokens, Watching("boss_st5_n3", {"hp"}));
    const HarnessTrace t = PlayPhase("boss_st5_n3", 61 + 90, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made servant = t.MadeOf("sv_st5_d").at(0);
    const int boss = t.MadeOf("boss_st5_n3").at(0).id;
    auto hp = [&](long age) { return t.EachNumber(servant.frame + age, "sv_st5_d.hp", servant.id); };
    auto boss_hp = [&](long age) { return t.EachNumber(servant.frame + age, "boss_st5_n3.hp", boss); };
    EXPECT_EQ(hp(0), 600);
    EXPECT_NEAR(hp(0) - hp(1), 0.21, 1e-9) << "0.2 when made, and its first step's 0.01";
    EXPECT_LT(hp(40) - hp(41), 1 - 1e-6);
    EXPECT_NEAR(hp(85) - hp(86), 1, 1e-9);
    EXPECT_EQ(boss_hp(0), 980);
    EXPECT_NEAR(boss_hp(86) - boss_hp(87), 0.4 * 6, 1e-9) << "from six quick servants";
}

// Timed out, the servants go without items and the short interlude brings
// the third spell of the difficulty; beaten, each drops its two.
TEST(BossSt5ThirdAttack, ItsEndTakesTheServants)
{
    const struct {
        int def;
        bool beaten;
        const char* next;
    } cases[] = {{1, false, "boss_st5_sp3a"}, {2, true, "boss_st5_sp3b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        std::vector<std::string> tokens = {"def=" + std::to_string(c.def)};
        tokens.push_back(c.beaten ? "set=boss_st5_n3:100:hp=0" : "set=boss_st5_n3:100:time=0");
        const HarnessTrace t = PlayPhase("boss_st5_n3", 160, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> wait = t.MadeOf("boss_st5_wait_s");
        ASSERT_EQ(wait.size(), 1u);
        const long ended = wait[0].frame;
        EXPECT_GT(ended, kMade + 100);
        EXPECT_LE(ended, kMade + 103);
        for (const char* ring : {"sv_st5_d", "sv_st5_d2"})
            for (const Made& m : t.MadeOf(ring)) {
                EXPECT_GE(t.DestroyedAt(m.id), ended - 1) << ring;
                EXPECT_LE(t.DestroyedAt(m.id), ended + 1) << ring;
            }
        EXPECT_EQ(t.MadeOf("item_green").size(), c.beaten ? 12u * 2u + 24u : 0u) << "two from each servant";
        EXPECT_EQ(t.MadeOf(c.next).size(), 1u);
        // Beaten in its damage settling, the interlude counts that step.
        EXPECT_EQ(t.MadeOf(c.next).at(0).frame, ended + (c.beaten ? 29 : 30));
    }
}

}  // namespace
