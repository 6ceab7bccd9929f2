// The stage-4 boss's third spell card and its cat: the cat called down at
// 100 to rest at (240, 180), its volleys of hands from alternate sides, the
// paws' charge and lasers, the hands' fade-in and slam, the share of the
// cat's harm the phase takes, and the items when the phase ends.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

TEST(BossSt4Cat, TheCatComesDownAndThrowsItsVolleys)
{
    const struct {
        int rank;
        long hands;
    } cases[] = {{1, 4}, {6, 6}, {10, 10}, {16, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("laser_de", {"direction", "laser_speed", "laser_count"}));
        const HarnessTrace t = PlayPhase("boss_st4_sp3a", 470, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> cat = t.MadeOf("boss_st4_neko");
        ASSERT_EQ(cat.size(), 1u);
        EXPECT_EQ(cat[0].frame, kMade + 100);
        EXPECT_EQ(cat[0].x, 240);
        EXPECT_EQ(cat[0].y, -128);
        EXPECT_EQ(t.SoundsIn(kMade + 100, "se_appear"), 1);
        double x, y;
        ASSERT_TRUE(t.StoodAt(kMade + 100 + 95, cat[0].id, &x, &y));
        EXPECT_NEAR(x, 240, 0.5);
        EXPECT_NEAR(y, 180, 0.5);
        // A volley 10 steps apart from step 120 of the cat, the first to its
        // left, then right, and so on, 32 above it give or take 24.
        const std::vector<Made> hands = t.MadeOf("boss_st4_hand");
        ASSERT_GE(long(hands.size()), c.hands);
        for (long k = 0; k < c.hands; ++k) {
            EXPECT_EQ(hands[k].frame, cat[0].frame + 120 + 10 * k) << k;
            const double side = k % 2 == 0 ? -1 : 1;
            EXPECT_NEAR(hands[k].x, 240 + 132 * side, 40 + 1e-3) << k;
            EXPECT_NEAR(hands[k].y, 180 - 32, 24 + 1e-3) << k;
        }
        const long last = cat[0].frame + 120 + 10 * (c.hands - 1);
        if (long(hands.size()) > c.hands) EXPECT_EQ(hands[c.hands].frame, last + 240) << "the next volley";
        // The paws' charge 60 steps after the last throw, a laser from each 30 later.
        EXPECT_EQ(t.MadeIn("ef_powa_charge", last + 60).size(), 2u);
        const std::vector<Made> lasers = t.MadeIn("laser_de", last + 90);
        ASSERT_EQ(lasers.size(), 2u);
        EXPECT_NEAR(lasers[0].x, 240 - 45, 0.01);
        EXPECT_NEAR(lasers[1].x, 240 + 45, 0.01);
        for (const Made& l : lasers) {
            EXPECT_NEAR(l.y, 180, 0.01);
            EXPECT_NEAR(Apart(t.EachNumber(last + 90, "laser_de.direction", l.id), HeadingOf(l.x, l.y, 240, 420)), 0,
                        1e-3);
            EXPECT_NEAR(t.EachNumber(last + 90, "laser_de.laser_speed", l.id), 6.2 + c.rank / 10.0, 1e-9);
            EXPECT_EQ(t.EachNumber(last + 90, "laser_de.laser_count", l.id), 50);
        }
        EXPECT_EQ(t.FramesMaking("laser_de"), (std::vector<long>{last + 90}));
    }
}

// A hand fades in harmless and becomes harmful on its 13th step; at the
// field's edge it bursts into a ring of large orange bullets that stop and
// go within 35 steps, and fades out in 34.
TEST(BossSt4Cat, AHandFadesInFliesAndSlams)
{
    std::vector<std::string> tokens;
    Append(tokens, Watching("boss_st4_hand", {"hit_flag", "image_alpha", "speed", "out_flag"}));
    const HarnessTrace t = PlayPhase("boss_st4_sp3a", 330, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made hand = t.MadeOf("boss_st4_hand").at(0);
    EXPECT_EQ(t.EachNumber(hand.frame + 11, "boss_st4_hand.hit_flag", hand.id), 0);
    EXPECT_EQ(t.EachNumber(hand.frame + 12, "boss_st4_hand.hit_flag", hand.id), 1) << "its 13th step";
    EXPECT_EQ(t.EachNumber(hand.frame + 12, "boss_st4_hand.image_alpha", hand.id), 1);
    // Aimed where the player was, speeding up by 0.15 a step.
    double x0, y0, x1, y1;
    ASSERT_TRUE(t.StoodAt(hand.frame + 5, hand.id, &x0, &y0));
    ASSERT_TRUE(t.StoodAt(hand.frame + 6, hand.id, &x1, &y1));
    EXPECT_NEAR(Apart(HeadingOf(x0, y0, x1, y1), HeadingOf(hand.x, hand.y, 240, 420)), 0, 0.5);
    long slam = -1;
    for (long f = hand.frame; f < hand.frame + 100 && slam < 0; ++f)
        if (t.EachNumber(f, "boss_st4_hand.out_flag", hand.id) == 1) slam = f;
    ASSERT_GT(slam, 0);
    const std::vector<Made> ring = t.MadeIn("tama_nkq_dai", slam);
    EXPECT_EQ(ring.size(), 10u);
    EXPECT_EQ(t.SoundsIn(slam, "se_shot_d"), 1);
    EXPECT_EQ(t.EachNumber(slam, "boss_st4_hand.hit_flag", hand.id), 0);
    EXPECT_EQ(t.DestroyedAt(hand.id) - slam, 34);
    for (const Made& b : ring) {
        const long gone = t.DestroyedAt(b.id);
        EXPECT_GT(gone, slam);
        EXPECT_LE(gone, slam + 35 + 10) << "its own removal at 35, after its spawn";
    }
}

// 0.7 of what the cat takes, once its own rate has risen, goes to the phase.
TEST(BossSt4Cat, TheCatPassesItsHarmToThePhase)
{
    std::vector<std::string> tokens = {"shoot=boss_st4_neko:1"};
    Append(tokens, Watching("boss_st4_sp3a", {"hp"}));
    Append(tokens, Watching("boss_st4_neko", {"hp"}));
    const HarnessTrace t = PlayPhase("boss_st4_sp3a", 400, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const int phase = t.MadeOf("boss_st4_sp3a").at(0).id;
    const Made cat = t.MadeOf("boss_st4_neko").at(0);
    EXPECT_EQ(t.EachNumber(kMade + 240, "boss_st4_sp3a.hp", phase), 1100) << "shielded for 240 steps";
    EXPECT_GT(t.EachNumber(cat.frame + 150, "boss_st4_neko.hp", cat.id), 999999 - 150) << "never worn down";
    // The phase takes it in full once its own shield is down.
    EXPECT_NEAR(t.EachNumber(kMade + 380, "boss_st4_sp3a.hp", phase) - t.EachNumber(kMade + 381, "boss_st4_sp3a.hp", phase),
                0.7, 1e-6);
}

// Beaten with three hands about, the phase drops its 20, the cat its 20 and
// each hand 2; run out of time, none; either way the cat and its hands go.
TEST(BossSt4Cat, TheItemsWhenThePhaseEnds)
{
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten);
        const HarnessTrace t =
            PlayPhase("boss_st4_sp3a", 260, 1, {std::string("set=boss_st4_sp3a:240:") + (beaten ? "hp=0" : "time=0")});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long end = kMade + 241;
        ASSERT_EQ(t.DestroyedAt(t.MadeOf("boss_st4_sp3a").at(0).id), end);
        ASSERT_EQ(t.MadeOf("boss_st4_hand").size(), 3u);
        for (const Made& h : t.MadeOf("boss_st4_hand")) EXPECT_EQ(t.DestroyedAt(h.id), end);
        EXPECT_EQ(t.DestroyedAt(t.MadeOf("boss_st4_neko").at(0).id), end);
        EXPECT_EQ(ItemsDropped(t, end), beaten ? 20u + 20 + 3 * 2 : 0u);
        EXPECT_EQ(t.MadeOf("boss_break").size(), 1u) << "def 1: the fight ends";
    }
}

}  // namespace
