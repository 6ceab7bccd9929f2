// The stage-5 boss's second spell card and its running servant: the rows of
// clovers laid from the side edges by rank and variant, the emitters' fans
// thrown a quarter turn off the player, the boss standing still after its
// glide, the servants running right and left in turn; and a servant laying
// its one bullet at the player's height.
#include "tests/game_boss_st5/boss_st5_play.h"

namespace {

// Every 60 steps from step 149, rows of four clovers at rest from the left
// edge at 90 down, every other row from the right, each with its edge's
// sign.
TEST(BossSt5SecondSpell, CloverRowsFromTheSideEdges)
{
    const struct {
        const char* phase;
        const char* clover;
        int rank;
        std::vector<double> rows;
    } cases[] = {
        {"boss_st5_sp2a", "tama_clover_st5", 1, {90, 180, 270, 360, 450, 540}},
        {"boss_st5_sp2a", "tama_clover_st5", 16, {90, 150, 210, 270, 330, 390, 450, 510}},
        {"boss_st5_sp2b", "tama_clover_st5_wave", 16, {90, 165, 240, 315, 390, 465, 540}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " rank " + std::to_string(c.rank));
        std::vector<std::string> tokens;
        Append(tokens, Watching(c.clover, {"flag", "speed"}));
        const HarnessTrace t = PlayPhase(c.phase, 270, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{kMade + 90}));
        EXPECT_EQ(t.FramesMaking(c.clover), (std::vector<long>{kMade + 149, kMade + 209, kMade + 269}));
        for (long f : t.FramesMaking(c.clover)) EXPECT_EQ(t.SoundsIn(f, "se_shot_kira"), 1) << f;
        const std::vector<Made> clovers = t.MadeIn(c.clover, kMade + 149);
        ASSERT_EQ(clovers.size(), 4 * c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r) {
            SCOPED_TRACE(c.rows[r]);
            const double side = r % 2 == 0 ? 1 : -1;
            for (size_t j = 0; j < 4; ++j) {
                const Made& m = clovers[4 * r + j];
                EXPECT_EQ(m.x, side > 0 ? 0 : 480);
                EXPECT_EQ(m.y, c.rows[r]);
                EXPECT_EQ(t.EachNumber(m.frame, std::string(c.clover) + ".flag", m.id), side);
                EXPECT_EQ(t.EachNumber(m.frame, std::string(c.clover) + ".speed", m.id), 0) << "at rest";
            }
        }
    }
}

// From step 315, an emitter every 130 steps at rank 16 throwing 5 volleys 20
// steps apart of two 5-fans, 48 out, about a quarter turn either side of
// the player below; the boss stays at (240, 70) from its glide to the end.
TEST(BossSt5SecondSpell, EmittersThrowFansAQuarterTurnOffThePlayer)
{
    std::vector<std::string> tokens;
    Append(tokens, Watching("boss_st5_sp2a", {"x"}));
    const HarnessTrace t = PlayPhase("boss_st5_sp2a", 315 + 130 + 1, 16, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FramesMaking("op_boss_st5_sp2a"), (std::vector<long>{kMade + 315, kMade + 445}));
    EXPECT_TRUE(t.MadeOf("sv_st5_b").empty());
    const Made emitter = t.MadeOf("op_boss_st5_sp2a").at(0);
    std::vector<long> want;
    for (long k = 0; k < 5; ++k) want.push_back(emitter.frame + 1 + 20 * k);
    const std::vector<long> volleys = t.FramesMaking("tama_horm_st5_clover");
    ASSERT_GE(volleys.size(), 5u);
    EXPECT_EQ(std::vector<long>(volleys.begin(), volleys.begin() + 5), want);
    EXPECT_EQ(t.DestroyedAt(emitter.id), want.back());
    for (long f : want) {
        SCOPED_TRACE(f);
        const std::vector<Made> fire = t.MadeIn("tama_horm_st5_clover", f);
        ASSERT_EQ(fire.size(), 10u);
        for (size_t k = 0; k < fire.size(); ++k) {
            EXPECT_NEAR(std::hypot(fire[k].x - 240, fire[k].y - 70), 48, 1e-3);
            // The player is straight down: the first fan about 0, the second about 180.
            const double centre = k < 5 ? 0 : 180;
            EXPECT_LE(Apart(HeadingOf(240, 70, fire[k].x, fire[k].y), centre), 15 + 1e-3) << k;
        }
        for (size_t fan = 0; fan < 2; ++fan) {
            double widest = 0;
            for (size_t i = 5 * fan; i < 5 * fan + 5; ++i)
                for (size_t j = 5 * fan; j < 5 * fan + 5; ++j)
                    widest = std::max(widest, Apart(HeadingOf(240, 70, fire[i].x, fire[i].y),
                                                    HeadingOf(240, 70, fire[j].x, fire[j].y)));
            EXPECT_NEAR(widest, 30, 1e-3) << "spread over 30, fan " << fan;
        }
    }
    ExpectStandingAt(t, t.MadeOf("boss_st5_sp2a").at(0).id, kMade + 91, kMade + 446, 240, 70);
}

// On Hard, a servant with each emitter, every 140 steps at rank 1: the
// first runs right, the next left.
TEST(BossSt5SecondSpell, HardServantsRunRightAndLeftInTurn)
{
    std::vector<std::string> tokens = {"def=2"};
    Append(tokens, Watching("sv_st5_b", {"hspeed"}));
    const HarnessTrace t = PlayPhase("boss_st5_sp2b", 315 + 140 + 1, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.FramesMaking("op_boss_st5_sp2b"), (std::vector<long>{kMade + 315, kMade + 455}));
    const std::vector<Made> servants = t.MadeOf("sv_st5_b");
    ASSERT_EQ(servants.size(), 2u);
    EXPECT_EQ(servants[0].frame, kMade + 315);
    EXPECT_EQ(servants[1].frame, kMade + 455);
    EXPECT_EQ(t.EachNumber(servants[0].frame, "sv_st5_b.hspeed", servants[0].id), 2);
    EXPECT_EQ(t.EachNumber(servants[1].frame, "sv_st5_b.hspeed", servants[1].id), -2);
    EXPECT_NEAR(servants[0].x, 240, 1e-3);
    EXPECT_NEAR(servants[0].y, 70, 1e-3);
    // Three volleys of two 2-fans at rank 1.
    EXPECT_EQ(t.FramesMaking("tama_horm_st5_clover"),
              (std::vector<long>{kMade + 316, kMade + 336, kMade + 356, kMade + 456}));
    EXPECT_EQ(t.MadeIn("tama_horm_st5_clover", kMade + 316).size(), 4u);
}

// A servant made in frame 2 under an interlude that owns it, the player at
// (240, 420).
HarnessTrace PlayRunner(double x, double y, double hspeed, long frames, std::vector<std::string> more = {})
{
    std::vector<std::string> tokens = {"make=1:boss_st5_wait:240:100",
                                       "make=2:sv_st5_b:" + std::to_string(x) + ":" + std::to_string(y) +
                                           ":hspeed=" + std::to_string(hspeed),
                                       "rank=1", "backs=0"};
    Append(tokens, Watching("tama_big_mura", {"speed", "direction"}));
    Append(tokens, more);
    return PlaySt5(int(frames), tokens);
}

TEST(BossSt5SecondSpell, AServantLaysOneBulletAtThePlayersHeight)
{
    {
        // Out to the right edge, down it, past the player: one bullet at
        // rest at the player's height, pointing back to the middle.
        const HarnessTrace t = PlayRunner(300, 200, 2, 300, {"-watch-each", "sv_st5_b.y"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made servant = t.MadeOf("sv_st5_b").at(0);
        const std::vector<Made> bullets = t.MadeOf("tama_big_mura");
        ASSERT_EQ(bullets.size(), 1u) << "at most once";
        const Made& b = bullets[0];
        double x, y;
        ASSERT_TRUE(t.StoodAt(b.frame - 1, servant.id, &x, &y));
        EXPECT_GT(y, 420) << "it has passed below the player";
        ASSERT_TRUE(t.StoodAt(b.frame - 2, servant.id, &x, &y));
        EXPECT_LE(y, 420) << "the first step it has";
        EXPECT_EQ(b.x, x);
        EXPECT_GT(x, 440) << "down the right edge";
        EXPECT_EQ(b.y, 420);
        EXPECT_EQ(t.EachNumber(b.frame, "tama_big_mura.speed", b.id), 0);
        EXPECT_EQ(t.EachNumber(b.frame, "tama_big_mura.direction", b.id), 180);
        EXPECT_EQ(t.SoundsIn(b.frame, "se_shot_shara"), 1);
    }
    // Made below the player: at once, still running sideways; from 240
    // exactly to the left, from left of it to the right.
    const struct {
        double x, direction;
    } cases[] = {{240, 180}, {239.5, 0}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const HarnessTrace t = PlayRunner(c.x, 450, -2, 3);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> bullets = t.MadeOf("tama_big_mura");
        ASSERT_EQ(bullets.size(), 1u);
        EXPECT_EQ(bullets[0].frame, 2);
        EXPECT_EQ(bullets[0].x, c.x);
        EXPECT_EQ(bullets[0].y, 420);
        EXPECT_EQ(t.EachNumber(2, "tama_big_mura.direction", bullets[0].id), c.direction);
    }
}

// It takes no harm when made and full harm 100 steps on; shot down before
// it passes the player it lays nothing.
TEST(BossSt5SecondSpell, AServantsHarmAndDeath)
{
    {
        const HarnessTrace t = PlayRunner(300, 200, 2, 110, {"shoot=sv_st5_b:1", "-watch-each", "sv_st5_b.hp"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("sv_st5_b").at(0).id;
        EXPECT_EQ(t.EachNumber(2, "sv_st5_b.hp", id), 60);
        EXPECT_NEAR(t.EachNumber(3, "sv_st5_b.hp", id), 59.99, 1e-6);
        EXPECT_NEAR(t.EachNumber(105, "sv_st5_b.hp", id) - t.EachNumber(106, "sv_st5_b.hp", id), 1, 1e-6);
    }
    {
        const HarnessTrace t = PlayRunner(300, 200, 2, 300, {"set=sv_st5_b:50:hp=0"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made servant = t.MadeOf("sv_st5_b").at(0);
        const long gone = t.DestroyedAt(servant.id);
        EXPECT_GT(gone, servant.frame + 50);
        EXPECT_LE(gone, servant.frame + 52);
        EXPECT_EQ(t.MadeIn("enemy_break_fairy_s", gone).size(), 1u) << "its break";
        EXPECT_TRUE(t.MadeOf("tama_big_mura").empty());
    }
}

}  // namespace
