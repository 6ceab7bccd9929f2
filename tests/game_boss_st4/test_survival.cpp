// The stage-4 boss's survival spell: eight small cats in one step on a wide
// ring, closing in, their sixteen lasers every 234 steps from 285, their
// creep toward the player (and none with no player), the boss flying off and
// back at (240, 150) for its break when the 25 seconds are out, whatever it
// is hit with.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

TEST(BossSt4Survival, EightCatsOnTheRingCloseInAndFireInStep)
{
    std::vector<std::string> tokens = {"shoot=boss_st4_sp4a:2", "def=3"};
    Append(tokens, Watching("boss_st4_sp4a", {"hp"}));
    Append(tokens, Watching("laser_de", {"direction"}));
    const HarnessTrace t = PlayPhase("boss_st4_sp4a", 1520, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    // In the order they were made.
    std::vector<Made> cats = t.MadeOf("boss_st4_neko_s");
    std::sort(cats.begin(), cats.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    ASSERT_EQ(cats.size(), 8u);
    const double ring[8][2] = {{369, 566}, {550, 385}, {550, 127}, {369, -54},
                               {111, -54}, {-70, 127}, {-70, 385}, {111, 566}};
    const double in[8][2] = {{330, 473}, {457, 346}, {457, 166}, {330, 39},
                             {150, 39},  {23, 166},  {23, 346},  {150, 473}};
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cats[k].frame, kMade + 100);
        EXPECT_NEAR(cats[k].x, ring[k][0], 1);
        EXPECT_NEAR(cats[k].y, ring[k][1], 1);
        double x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 100 + 125, cats[k].id, &x, &y));
        EXPECT_NEAR(x, in[k][0], 1);
        EXPECT_NEAR(y, in[k][1], 1);
    }
    std::vector<long> volleys;
    for (long f : t.FramesMaking("laser_de")) volleys.push_back(f - kMade);
    EXPECT_EQ(volleys, (std::vector<long>{285, 519, 753, 987, 1221, 1455}));
    for (long v : volleys) EXPECT_EQ(t.MadeIn("laser_de", kMade + v).size(), 16u) << v;
    // Each aimed at the player from its paw.
    for (const Made& l : t.MadeIn("laser_de", kMade + 285))
        EXPECT_NEAR(Apart(t.EachNumber(kMade + 285, "laser_de.direction", l.id), HeadingOf(l.x, l.y, 240, 420)), 0,
                    1e-3);
    // The boss flies off the top from step 180.
    const int boss = t.MadeOf("boss_st4_sp4a").at(0).id;
    double x, y;
    ASSERT_TRUE(t.StoodAt(kMade + 179, boss, &x, &y));
    EXPECT_NEAR(y, 200, 0.5);
    ASSERT_TRUE(t.StoodAt(kMade + 300, boss, &x, &y));
    EXPECT_LT(y, -50);
    // Never worn down; at 25 seconds the break at (240, 150), the boss's 24
    // items there and each cat's 8 where it stands.
    EXPECT_EQ(t.EachNumber(kMade + 1498, "boss_st4_sp4a.hp", boss), 114514810);
    const std::vector<Made> done = t.MadeOf("boss_break");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].frame, kMade + 1499);
    EXPECT_EQ(done[0].x, 240);
    EXPECT_EQ(done[0].y, 150);
    EXPECT_EQ(t.DestroyedAt(boss), done[0].frame);
    EXPECT_EQ(t.MadeIn("enemy_break_boss", done[0].frame).size(), 1u);
    for (const Made& c : cats) EXPECT_EQ(t.DestroyedAt(c.id), done[0].frame);
    EXPECT_EQ(ItemsDropped(t, done[0].frame), 24u + 8 * 8);
    EXPECT_EQ(t.MadeIn("item_de", done[0].frame).size(), 9u);
}

// With a player the cats creep a fifth of the way toward it after each
// volley; with none they stay, and keep their time.
TEST(BossSt4Survival, TheCreepWithAndWithoutAPlayer)
{
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        std::vector<std::string> tokens = {"def=3"};
        if (!player) tokens.push_back("player=0");
        const HarnessTrace t = PlayPhase("boss_st4_sp4a", 530, 1, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
        const Made cat = t.MadeOf("boss_st4_neko_s").at(0);
        double x0, y0, x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 345, cat.id, &x0, &y0));
        ASSERT_TRUE(t.StoodAt(kMade + 345 + 149, cat.id, &x, &y));
        if (player) {
            const double d = std::hypot(240 - x0, 420 - y0);
            EXPECT_NEAR(std::hypot(x - x0, y - y0), 0.2 * d, 1);
            EXPECT_NEAR(Apart(HeadingOf(x0, y0, x, y), HeadingOf(x0, y0, 240, 420)), 0, 0.5);
        } else {
            EXPECT_EQ(x, x0);
            EXPECT_EQ(y, y0);
        }
        EXPECT_EQ(t.MadeIn("laser_de", kMade + 519).size(), 16u) << "the cycle keeps its time";
    }
}

}  // namespace
