// The stage-6 boss's bending lasers: the red and the purple kind drop a
// remnant at the head from 60 and 30 steps on, every 5 steps up to rank 5
// and every 4 above, and none when cancelled before; the aqua kind fires
// a night cell bullet aimed at the player half a pace in and then every
// pace, which waits till its step 100.
#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

struct Kind {
    const char* laser;
    const char* remnant;
    double colour;
    long first_drop;
};
const Kind kDropping[] = {{"laser_henyo_st6", "de_laser_nokori", 8, 60},
                          {"laser_henyo_st6_b", "de_laser_nokori_2", 3, 30}};

// A laser falling slowly from the top of the field, in view all the run.
HarnessTrace PlayLaser(const std::string& laser, long steps, std::vector<std::string> tokens)
{
    tokens.insert(tokens.end(), {"-watch-each", "laser_base.color_id", "-watch-each", "laser_base.width",
                                 "-watch-each", "laser_base.image_speed", "-watch-each", "laser_base.no_delete_flag"});
    tokens.insert(tokens.begin(), "make=" + std::to_string(kAt) + ":" + laser + ":240:100:direction=270:speed=1");
    return PlaySt6(int(kAt + steps), tokens);
}

TEST(BossSt6Lasers, TheirLookIsKeptThroughTheLasersCreate)
{
    struct Look {
        const char* laser;
        double colour;
    };
    for (const Look& k : {Look{"laser_henyo_st6", 8}, Look{"laser_henyo_st6_b", 3}, Look{"laser_henyo_st6_c", 7}}) {
        const HarnessTrace t = PlayLaser(k.laser, 2, {Rank(1)});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(k.laser).at(0).id;
        EXPECT_EQ(t.EachNumber(kAt, "laser_base.color_id", id), k.colour) << k.laser;
        EXPECT_EQ(t.EachNumber(kAt, "laser_base.width", id), 3) << k.laser;
        EXPECT_NEAR(t.EachNumber(kAt, "laser_base.image_speed", id), 0.333, 1e-6) << k.laser;
        EXPECT_EQ(t.EachNumber(kAt, "laser_base.no_delete_flag", id), 0) << k.laser;
    }
}

// At the head, from its first drop on, every 5 steps to rank 5 and every 4
// above.
TEST(BossSt6Lasers, RemnantsAtTheHeadByRank)
{
    for (const Kind& k : kDropping) {
        for (const int rank : {5, 6}) {
            const long every = rank <= 5 ? 5 : 4;
            const HarnessTrace t = PlayLaser(k.laser, 120, {Rank(rank)});
            ASSERT_EQ(t.status, 0) << t.errors;
            const int id = t.MadeOf(k.laser).at(0).id;
            ASSERT_EQ(t.DestroyedAt(id), -1);
            std::vector<long> want, got;
            for (long f = kAt + k.first_drop; f <= kAt + 120; f += every) want.push_back(f);
            for (const Made& r : t.MadeOf(k.remnant)) {
                got.push_back(r.frame);
                double hx, hy;
                ASSERT_TRUE(StoodAt(t, r.frame - 1, id, &hx, &hy));
                EXPECT_NEAR(r.x, hx, 1e-3) << k.laser;
                EXPECT_NEAR(r.y, hy, 1e-3) << k.laser;
            }
            EXPECT_EQ(got, want) << k.laser << " rank " << rank;
        }
    }
}

// Cancelled a step before its first drop, it drops nothing.
TEST(BossSt6Lasers, CancelledBeforeItsFirstDropItDropsNothing)
{
    for (const Kind& k : kDropping) {
        const long cancel = kAt + k.first_drop - 2;
        const HarnessTrace t = PlayLaser(
            k.laser, 150, {Rank(1), "set=" + std::to_string(cancel) + ":" + k.laser + ":delete_flag=1"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf(k.laser).at(0).id;
        const long gone = t.DestroyedAt(id);
        ASSERT_GT(gone, cancel);
        EXPECT_LT(gone, kAt + k.first_drop) << k.laser;
        EXPECT_TRUE(t.MadeOf(k.remnant).empty()) << k.laser;
    }
}

// The aqua kind: a night cell bullet at its head half a pace in and then
// every pace, aimed at the player as it is fired, still till its step 100.
TEST(BossSt6Lasers, TheAquaKindFiresAtThePlayer)
{
    struct Case {
        int rank;
        long first, pace;
    };
    for (const Case& c : {Case{1, 31, 60}, Case{16, 18, 35}}) {
        const HarnessTrace t = PlayLaser("laser_henyo_st6_c", 240,
                                         {Rank(c.rank), "stand=100:400", "-watch-each", "tama_cell_yoru.direction",
                                          "-watch-each", "tama_cell_yoru.speed"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("laser_henyo_st6_c").at(0).id;
        std::vector<long> want;
        for (long f = kAt + c.first; f <= kAt + 240; f += c.pace) want.push_back(f);
        EXPECT_EQ(FramesMaking(t, "tama_cell_yoru"), want) << c.rank;
        const std::vector<Made> shots = t.MadeOf("tama_cell_yoru");
        ASSERT_EQ(shots.size(), want.size());
        EXPECT_EQ(FramesSounding(t, "se_shot_m"), want);
        for (const Made& b : shots) {
            double hx, hy;
            ASSERT_TRUE(StoodAt(t, b.frame - 1, id, &hx, &hy));
            EXPECT_NEAR(b.x, hx, 1e-3);
            EXPECT_NEAR(b.y, hy, 1e-3);
            EXPECT_NEAR(TurnOf(HeadingOf(b.x, b.y, 100, 400), t.EachNumber(b.frame, "tama_cell_yoru.direction", b.id)),
                        0, 1e-3);
        }
        // The first waits through its flash and its first 100 steps, then
        // gains 1 + rank / 20 over 60 steps.
        const Made& b = shots[0];
        for (long f = b.frame; f < b.frame + 110; ++f) ASSERT_EQ(t.EachNumber(f, "tama_cell_yoru.speed", b.id), 0) << f;
        EXPECT_NEAR(t.EachNumber(b.frame + 110, "tama_cell_yoru.speed", b.id), (1 + c.rank / 20.0) / 60, 1e-6);
        double x0, y0, x1, y1;
        ASSERT_TRUE(StoodAt(t, b.frame, b.id, &x0, &y0));
        ASSERT_TRUE(StoodAt(t, b.frame + 109, b.id, &x1, &y1));
        EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), 0, 1e-9);
    }
}

}  // namespace
