// Spell card 46, the rising sprinkler: the charge, the volleys from step 90
// every 5, 4, 3 or 2 steps along the upward rays only (strictly between 20
// and 160 degrees) of a star turning by a third of its ray angle less one,
// reversing after every 16th volley; each grain 100 pixels out from below
// the boss with a pull of its own; the hops from step 240 every 180.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

// At rank 1 the single ray turns by 119 degrees a volley: volley k's ray,
// and whether it fires. Volley 10's ray lies on 20 degrees exactly; after
// volley 15 (the 16th) the turning goes back over the same rays, and after
// the 32nd forward again.
struct Volley {
    double ray;
    bool fires;
};
const Volley kRankOne[] = {
    {270, false}, {29, true},   {148, true},  {267, false}, {26, true},   {145, true},  {264, false},
    {23, true},   {142, true},  {261, false}, {20, false},  {139, true},  {258, false}, {17, false},
    {136, true},  {255, false}, {14, false},  {255, false}, {136, true},  {17, false},  {258, false},
    {139, true},  {20, false},  {261, false}, {142, true},  {23, true},   {264, false}, {145, true},
    {26, true},   {267, false}, {148, true},  {29, true},   {270, false}, {29, true},
};

TEST(BossSt7Card46, AtRankOneTheSingleRayFiresOnlyUpwardsAndTurnsBackAfterSixteen)
{
    const int n = int(std::size(kRankOne));
    const HarnessTrace t = PlaySt7Made("boss_st7_sp2a", 240, 160, 90 + 5 * (n - 1) + 2,
                                       std::vector<std::string>{Rank(1), "stand=240:440"} +
                                           WatchEach("tama_kome_ki", {"direction", "bullet_add_speed2"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp2a").at(0).id;
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{kAt + 30}));
    std::vector<long> volleys;
    for (long f : FramesSounding(t, "se_shot_shara")) volleys.push_back(f - kAt);
    std::vector<long> expected;
    for (int k = 0; k < n; ++k) expected.push_back(90 + 5 * k);
    EXPECT_EQ(volleys, expected);
    for (int k = 0; k < n; ++k) {
        const long f = kAt + 90 + 5 * k;
        const std::vector<Made> grains = MadeIn(t, "tama_kome_ki", f);
        ASSERT_EQ(grains.size(), kRankOne[k].fires ? 1u : 0u) << "volley " << k;
        if (grains.empty()) continue;
        EXPECT_NEAR(t.EachNumber(f, "tama_kome_ki.direction", grains[0].id), kRankOne[k].ray, 1e-6) << k;
        // 100 pixels out along the ray from 48 below the boss.
        double bx, by;
        ASSERT_TRUE(StoodAt(t, f - 1, boss, &bx, &by));
        EXPECT_NEAR(HeadingOf(bx, by + 48, grains[0].x, grains[0].y), kRankOne[k].ray, 1e-3) << k;
        EXPECT_NEAR(std::hypot(grains[0].x - bx, grains[0].y - by - 48), 100, 1e-3) << k;
        const double pull = t.EachNumber(f, "tama_kome_ki.bullet_add_speed2", grains[0].id);
        EXPECT_GE(pull, 2.3) << k;
        EXPECT_LT(pull, 2.8) << k;
    }
}

// At the highest rank: 16 rays, a volley every 2 steps, the rays between 20
// and 160 each with a pull of its own, the star turning by 6.5 degrees; and
// the hops from step 240, every 180 steps.
TEST(BossSt7Card46, AtTheTopRankSixteenRaysEveryTwoStepsAndTheHops)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_sp2a", 240, 160, 430,
                                       std::vector<std::string>{Rank(16), "stand=300:440"} +
                                           WatchEach("boss_base", {"path_position"}) +
                                           WatchEach("tama_kome_ki", {"direction", "bullet_add_speed2"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp2a").at(0).id;
    const std::vector<long> frames = FramesMaking(t, "tama_kome_ki");
    ASSERT_FALSE(frames.empty());
    for (size_t k = 0; k < frames.size(); ++k) ASSERT_EQ(frames[k], kAt + 90 + 2 * long(k)) << k;
    ASSERT_GE(frames.size(), 160u);

    const double first[] = {22.5, 45, 67.5, 90, 112.5, 135, 157.5};
    const double second[] = {29, 51.5, 74, 96.5, 119, 141.5};
    for (int v = 0; v < 2; ++v) {
        const std::vector<Made> grains = MadeIn(t, "tama_kome_ki", frames[v]);
        const size_t n = v == 0 ? std::size(first) : std::size(second);
        ASSERT_EQ(grains.size(), n) << v;
        for (size_t i = 0; i < n; ++i)
            EXPECT_NEAR(t.EachNumber(frames[v], "tama_kome_ki.direction", grains[i].id), v == 0 ? first[i] : second[i],
                        1e-6);
    }
    // Every grain on an upward ray; the pulls differ within a volley.
    for (long f : frames) {
        const std::vector<Made> grains = MadeIn(t, "tama_kome_ki", f);
        ASSERT_GE(grains.size(), 6u) << f;
        double low = 9, high = 0;
        for (const Made& m : grains) {
            const double d = t.EachNumber(f, "tama_kome_ki.direction", m.id);
            EXPECT_GT(d, 20) << f;
            EXPECT_LT(d, 160) << f;
            const double pull = t.EachNumber(f, "tama_kome_ki.bullet_add_speed2", m.id);
            EXPECT_GE(pull, 2.3);
            EXPECT_LT(pull, 3.8);
            low = std::min(low, pull), high = std::max(high, pull);
        }
        EXPECT_GT(high - low, 1e-3) << f;
    }
    // The hops: a glide begins anew at 240 and 420.
    EXPECT_EQ(HopFrames(t, boss, kAt + 100, kAt + 430), (std::vector<long>{kAt + 240, kAt + 420}));
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + 239, boss, &x, &y));
    EXPECT_NEAR(x, 240, 0.5);
    EXPECT_NEAR(y, 100, 0.5);
    // The first hop from the middle goes towards the player's side, 60 to
    // 90 pixels.
    ASSERT_TRUE(StoodAt(t, kAt + 400, boss, &x, &y));
    EXPECT_GE(x, 300 - 0.5);
    EXPECT_LE(x, 330 + 0.5);
}

// The volleys' pace by rank band.
TEST(BossSt7Card46, TheVolleysPaceByRankBand)
{
    for (const auto& [rank, every] : {std::pair{8, 4}, std::pair{12, 3}}) {
        const HarnessTrace t = PlaySt7Made("boss_st7_sp2a", 240, 160, 130, {Rank(rank), "stand=240:440"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<long> frames = FramesMaking(t, "tama_kome_ki");
        ASSERT_GE(frames.size(), 8u) << rank;
        for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k], kAt + 90 + every * long(k)) << rank;
    }
}

}  // namespace
