// The stage-5 boss's first spell card and its servants: the fans of
// servants its options throw on Easy and Normal, sweeping across the
// player's direction one sense after the other; the servants it sends
// along the bottom edge on Hard and Lunatic; its aimed bursts; and the
// servants' streams by rank, their last shot and their shield.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

// The boss stands at (240, 100) from its glide on, the player at (240, 420):
// the player's direction is straight down, 270.
TEST(BossSt5FirstSpell, OptionsThrowFansSweepingAcrossThePlayer)
{
    const struct {
        int rank;
        size_t servants;
        double apart;
        long every;  // between two options
    } cases[] = {{1, 7, 26.6666667, 45}, {16, 11, 16, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("sv_st5_a", {"direction", "speed"}));
        const HarnessTrace t = PlayPhase("boss_st5_sp1a", 180 + 2 * c.every + 8 * long(c.servants), c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<long> options = t.FramesMaking("op_boss_st5_sp1a");
        ASSERT_GE(options.size(), 3u);
        EXPECT_EQ(options[0], kMade + 180);
        EXPECT_EQ(options[1] - options[0], c.every);
        EXPECT_EQ(options[2] - options[1], c.every);
        for (size_t o = 0; o < 2; ++o) {
            SCOPED_TRACE(o);
            const Made option = t.MadeIn("op_boss_st5_sp1a", options[o]).at(0);
            EXPECT_EQ(option.x, 240);
            EXPECT_NEAR(option.y, 100, 1e-3);
            // One servant every 8 steps from the step after, each 0.5 faster;
            // the first option turns up from 80 below the player's direction.
            const double sense = o == 0 ? 1 : -1;
            double first = 0;
            for (size_t k = 0; k < c.servants; ++k) {
                SCOPED_TRACE(k);
                const long frame = option.frame + 1 + 8 * long(k);
                const std::vector<Made> servant = t.MadeIn("sv_st5_a", frame);
                ASSERT_EQ(servant.size(), 1u);
                EXPECT_NEAR(servant[0].x, 240, 1e-3);
                const double heading = t.EachNumber(frame, "sv_st5_a.direction", servant[0].id);
                // Its Step of that frame has taken 0.1 off already.
                EXPECT_NEAR(t.EachNumber(frame, "sv_st5_a.speed", servant[0].id), 3 + 0.5 * double(k) - 0.1, 1e-4);
                if (k == 0) {
                    first = heading;
                    EXPECT_LE(std::abs(TurnOf(270 - 80 * sense, heading)), c.apart / 2 + 1e-4);
                } else {
                    EXPECT_NEAR(TurnOf(first, heading), Wrap360(sense * c.apart * double(k) + 180) - 180, 1e-3);
                }
            }
            EXPECT_EQ(t.DestroyedAt(option.id), option.frame + 1 + 8 * long(c.servants - 1)) << "gone with its last";
            EXPECT_TRUE(t.MadeIn("sv_st5_a", option.frame + 1 + 8 * long(c.servants)).empty());
        }
    }
}

// Rings aimed at the player, from half the speed to the full 3 + rank / 16.
TEST(BossSt5FirstSpell, BurstsEvery120From420)
{
    const struct {
        int rank;
        size_t ring, layers;
    } cases[] = {{1, 10, 2}, {16, 20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("tama_l_gray", {"mf_orig_speed", "direction"}));
        const HarnessTrace t = PlayPhase("boss_st5_sp1a", 661, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("tama_l_gray"), (std::vector<long>{kMade + 420, kMade + 540, kMade + 660}));
        for (long frame : t.FramesMaking("tama_l_gray")) EXPECT_GE(t.SoundsIn(frame, "se_shot_m"), 1) << frame;
        const std::vector<Made> burst = t.MadeIn("tama_l_gray", kMade + 420);
        ASSERT_EQ(burst.size(), c.ring * c.layers);
        const int boss = t.MadeOf("boss_st5_sp1a").at(0).id;
        double bx, by;
        ASSERT_TRUE(t.StoodAt(kMade + 419, boss, &bx, &by));
        const double aim = HeadingOf(bx, by, 240, 420);
        double slowest = 1e9, fastest = 0;
        int aimed = 0;
        for (const Made& b : burst) {
            EXPECT_NEAR(b.x, bx, 1e-3) << "from the boss's centre";
            EXPECT_NEAR(b.y, by, 1e-3);
            const double v = t.EachNumber(kMade + 420, "tama_l_gray.mf_orig_speed", b.id);
            slowest = std::min(slowest, v);
            fastest = std::max(fastest, v);
            aimed += std::abs(TurnOf(aim, t.EachNumber(kMade + 420, "tama_l_gray.direction", b.id))) < 1e-3;
        }
        const double full = 3 + c.rank / 16.0;
        EXPECT_NEAR(slowest, full / 2, 1e-4);
        EXPECT_NEAR(fastest, full, 1e-4);
        EXPECT_EQ(aimed, int(c.layers)) << "one of each ring at the player";
    }
}

// Each servant glides to the next point of the line y = 512, 66.4 on, the
// ninth wrapped past 500 back to the left.
TEST(BossSt5FirstSpell, HardServantsGoAlongTheBottomEdge)
{
    std::vector<std::string> tokens = {"def=2"};
    const HarnessTrace t = PlayPhase("boss_st5_sp1b", 180 + 8 * 20 + 90, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> servants = t.MadeOf("sv_st5_a2");
    ASSERT_GE(servants.size(), 9u);
    EXPECT_EQ(servants[0].frame, kMade + 180);
    const double want[] = {-10, 56.4, 122.8, 189.2, 255.6, 322, 388.4, 454.8, 21.2};
    for (size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_EQ(servants[k].frame - servants[k - 1].frame, 20) << "every 20 steps at rank 1";
        }
        EXPECT_NEAR(servants[k].x, 240, 1e-3) << "let go at the boss";
        EXPECT_NEAR(servants[k].y, 100, 1e-3);
        double x, y;
        ASSERT_TRUE(t.StoodAt(servants[k].frame + 90, servants[k].id, &x, &y));
        EXPECT_NEAR(x, want[k], 1e-3);
        EXPECT_NEAR(y, 512, 1e-3);
    }
    EXPECT_TRUE(t.MadeOf("op_boss_st5_sp1a").empty());
    EXPECT_TRUE(t.MadeOf("sv_st5_a").empty());
}

// A servant made in frame 2 under an interlude that owns it.
HarnessTrace PlayServant(const std::string& servant, int rank, long frames, std::vector<std::string> more = {})
{
    std::vector<std::string> tokens = {"make=1:boss_st5_wait:240:100", "make=2:" + servant + ":300:200:direction=45",
                                       "rank=" + std::to_string(rank), "backs=0"};
    Append(tokens, more);
    return PlaySt5(int(frames), tokens);
}

// One shot a step from its 80th, the scatter falling by 0.5 from its
// rank's to 0 and the speed rising by 0.07 from 1; the last leaves from
// the servant itself along its heading exactly, and it shrinks away.
TEST(BossSt5FirstSpell, AServantsStreamByRank)
{
    const struct {
        int rank;
        size_t shots;
        double last_speed, scatter;
    } cases[] = {{1, 11, 1.7, 5}, {7, 13, 1.84, 6}, {12, 14, 1.91, 6.5}, {16, 15, 1.98, 7}};
    for (const auto& c : cases)
        for (const char* servant : {"sv_st5_a", "sv_st5_a2"}) {
            SCOPED_TRACE(c.rank);
            SCOPED_TRACE(servant);
            const bool a2 = std::string(servant) == "sv_st5_a2";
            const std::string watched = "tama_km_dmura";
            std::vector<std::string> more;
            Append(more, Watching(watched, {"mf_orig_speed", "direction"}));
            const HarnessTrace t = PlayServant(servant, c.rank, 2 + 110, more);
            ASSERT_EQ(t.status, 0) << t.errors;
            const Made made = t.MadeOf(servant).at(0);
            ASSERT_EQ(made.frame, 2);
            std::vector<long> want;
            for (size_t k = 0; k < c.shots; ++k) want.push_back(made.frame + 80 + long(k));
            EXPECT_EQ(t.FramesMaking(watched), want);
            EXPECT_EQ(t.MadeOf(watched).size(), c.shots);
            // The same sound is held back for three steps.
            for (size_t k = 0; k < want.size(); ++k)
                EXPECT_EQ(t.SoundsIn(want[k], "se_shot_shara"), int(k % 3 == 0)) << want[k];
            const std::vector<Made> shots = t.MadeOf(watched);
            ASSERT_EQ(shots.size(), c.shots);
            const double heading = a2 ? 90 : 45;
            for (size_t k = 0; k < shots.size(); ++k) {
                SCOPED_TRACE(k);
                const double haba = c.scatter - 0.5 * double(k);
                EXPECT_NEAR(t.EachNumber(shots[k].frame, watched + ".mf_orig_speed", shots[k].id), 1 + 0.07 * double(k),
                            1e-4);
                EXPECT_LE(std::abs(shots[k].x - 300), 3 * haba + 1e-3);
                EXPECT_LE(std::abs(shots[k].y - 200), 3 * haba + 1e-3);
                EXPECT_LE(std::abs(TurnOf(heading, t.EachNumber(shots[k].frame, watched + ".direction", shots[k].id))),
                          haba + 1e-3);
            }
            const Made last = shots.back();
            EXPECT_NEAR(t.EachNumber(last.frame, watched + ".mf_orig_speed", last.id), c.last_speed, 1e-4);
            EXPECT_EQ(last.x, 300);
            EXPECT_EQ(last.y, 200);
            EXPECT_NEAR(t.EachNumber(last.frame, watched + ".direction", last.id), heading, 1e-4);
            EXPECT_NE(shots[0].x, 300) << "the first is scattered";
            const long gone = t.DestroyedAt(made.id);
            EXPECT_GT(gone, last.frame);
            EXPECT_LE(gone, last.frame + 11) << "shrunk away";
            EXPECT_TRUE(t.MadeIn("enemy_break_fairy_s", gone).empty()) << "no death";
        }
}

// The edge servant takes no harm until its first shot; the thrown one takes
// half at first; one shot down mid-stream fires no more.
TEST(BossSt5FirstSpell, AServantsShieldAndItsDeath)
{
    {
        const HarnessTrace t = PlayServant("sv_st5_a2", 1, 2 + 84, {"shoot=sv_st5_a2:1", "-watch-each", "sv_st5_a2.hp"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("sv_st5_a2").at(0).id;
        for (long f = 2; f <= 2 + 80; ++f) EXPECT_EQ(t.EachNumber(f, "sv_st5_a2.hp", id), 50) << f;
        EXPECT_LT(t.EachNumber(2 + 81, "sv_st5_a2.hp", id), 50);
    }
    {
        const HarnessTrace t = PlayServant("sv_st5_a", 1, 2 + 4, {"shoot=sv_st5_a:1", "-watch-each", "sv_st5_a.hp"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("sv_st5_a").at(0).id;
        EXPECT_NEAR(t.EachNumber(2 + 1, "sv_st5_a.hp", id), 60 - 0.51, 1e-6) << "half, and 0.01 more a step";
        EXPECT_NEAR(t.EachNumber(2 + 2, "sv_st5_a.hp", id), 60 - 0.51 - 0.52, 1e-6);
    }
    {
        const HarnessTrace t = PlayServant("sv_st5_a", 16, 2 + 110, {"set=sv_st5_a:84:hp=0"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made made = t.MadeOf("sv_st5_a").at(0);
        const long gone = t.DestroyedAt(made.id);
        ASSERT_GT(gone, made.frame + 84);
        EXPECT_LE(gone, made.frame + 86);
        const std::vector<long> shots = t.FramesMaking("tama_km_dmura");
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(shots.front(), made.frame + 80);
        EXPECT_LT(shots.back(), gone);
        EXPECT_LT(shots.size(), 15u);
        EXPECT_EQ(t.MadeIn("enemy_break_fairy_s", gone).size(), 1u) << "its death";
    }
}

}  // namespace
