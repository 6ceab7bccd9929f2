// The extra stage's midboss in the stage-3 look, each card made alone as a
// challenge makes it: the first throws four servants every 379 steps that
// lay rice waves and drop falling columns; the second keeps up a rice
// wheel, stepping seed rings and, for a player close by, big rings.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

constexpr double kBossX = 240, kBossY = 160;

std::vector<Made> MadeNear(const HarnessTrace& t, const std::string& object, long frame, double x, double y)
{
    std::vector<Made> out;
    for (const Made& m : MadeIn(t, object, frame))
        if (std::hypot(m.x - x, m.y - y) < 1) out.push_back(m);
    return out;
}

std::vector<long> StepsMaking(const HarnessTrace& t, const std::string& object, long from, long to)
{
    std::vector<long> out;
    for (long f : FramesMaking(t, object))
        if (f - kAt >= from && f - kAt <= to) out.push_back(f - kAt);
    return out;
}

// ---- spell card 39 ----

struct ThrowCase {
    int rank;
    size_t column;  // large bullets in a servant's first column
};

class MidbossSpell39 : public ::testing::TestWithParam<ThrowCase> {};

// The player straight below: the servants leave at 150, 30, 230 and 310
// degrees, in that order.
TEST_P(MidbossSpell39, ChargesAndThrowsFourServantsWideAboutThePlayer)
{
    const ThrowCase& c = GetParam();
    const HarnessTrace t = PlaySt7Made(
        "boss_st7m_sp1a", kBossX, kBossY, 560, std::vector<std::string>{"def=4", Rank(c.rank), "stand=240:400"} +
            WatchEach("sv_st7m_sp1a", {"direction", "speed", "hp", "max_hp", "item_num", "parent_rate", "len"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    std::vector<long> charges;
    for (long f : FramesMaking(t, "ef_pow_charge"))
        if (!MadeNear(t, "ef_pow_charge", f, kBossX, kBossY).empty()) charges.push_back(f - kAt);
    EXPECT_EQ(charges, (std::vector<long>{90, 469}));
    EXPECT_EQ(StepsMaking(t, "sv_st7m_sp1a", 0, 560), (std::vector<long>{150, 529}));

    std::vector<Made> servants = MadeIn(t, "sv_st7m_sp1a", kAt + 150);
    ASSERT_EQ(servants.size(), 4u);
    std::sort(servants.begin(), servants.end(), [](const Made& a, const Made& b) { return a.id < b.id; });
    const double headings[] = {150, 30, 230, 310};
    for (size_t k = 0; k < servants.size(); ++k) {
        const int id = servants[k].id;
        const long f = kAt + 150;
        EXPECT_NEAR(servants[k].x, kBossX, 1e-9);
        EXPECT_NEAR(servants[k].y, kBossY, 1e-9);
        EXPECT_NEAR(Wrap360(t.EachNumber(f, "sv_st7m_sp1a.direction", id)), headings[k], 1e-6) << k;
        EXPECT_EQ(t.EachNumber(f, "sv_st7m_sp1a.speed", id), 5);
        EXPECT_EQ(t.EachNumber(f, "sv_st7m_sp1a.hp", id), 120);
        EXPECT_EQ(t.EachNumber(f, "sv_st7m_sp1a.max_hp", id), 120);
        EXPECT_EQ(t.EachNumber(f, "sv_st7m_sp1a.item_num", id), 4);
        EXPECT_NEAR(t.EachNumber(f, "sv_st7m_sp1a.parent_rate", id), 0.1, 1e-12);
        // The wave widens by 0.6 a step from 32.
        EXPECT_NEAR(t.EachNumber(f + 10, "sv_st7m_sp1a.len", id), 32 + 0.6 * 10, 1e-9);
    }
    // Two still rice bullets a servant each step from its first step.
    for (long step = 151; step <= 160; ++step) EXPECT_EQ(MadeIn(t, "tama_kome_dmid", kAt + step).size(), 8u) << step;
    // Each servant's first column 24 to 31 steps after the throw.
    size_t column = 0;
    for (long step = 150 + 24; step <= 150 + 31; ++step) column += MadeIn(t, "tama_l_dai", kAt + step).size();
    EXPECT_EQ(column, 4 * c.column);
    for (long step = 151; step < 150 + 24; ++step) EXPECT_TRUE(MadeIn(t, "tama_l_dai", kAt + step).empty()) << step;
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossSpell39,
                         ::testing::Values(ThrowCase{0, 6}, ThrowCase{1, 6}, ThrowCase{16, 10}),
                         [](const ::testing::TestParamInfo<ThrowCase>& p) {
                             return "Rank" + std::to_string(p.param.rank);
                         });

// A whole card of 28 seconds sees five throws.
TEST(MidbossSpell39Whole, FiveThrowsEvery379Steps)
{
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp1a", kBossX, kBossY, 1760, {"def=4", Rank(1)});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(StepsMaking(t, "sv_st7m_sp1a", 0, 1760), (std::vector<long>{150, 529, 908, 1287, 1666}));
    for (long step : {150, 529, 908, 1287, 1666}) EXPECT_EQ(MadeIn(t, "sv_st7m_sp1a", kAt + step).size(), 4u);
    EXPECT_FALSE(t.MadeOf("boss_st3_wait").empty()) << "the time-out hands over";
}

// ---- spell card 40 ----

struct WheelCase {
    int rank;
    size_t rice, seeds;
    long seed_every;
};

class MidbossSpell40 : public ::testing::TestWithParam<WheelCase> {};

TEST_P(MidbossSpell40, RiceWheelAndSeedRingsByRank)
{
    const WheelCase& c = GetParam();
    const HarnessTrace t = PlaySt7Made("boss_st7m_sp2a", kBossX, kBossY, 300, std::vector<std::string>{"def=4", Rank(c.rank)} +
                                           WatchEach("tama_kome_dmid", {"direction"}) +
                                           WatchEach("tama_seed_mid", {"direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    // Gliding to (240, 180) over 90 steps.
    const int id = t.MadeOf("boss_st7m_sp2a").at(0).id;
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + 90, id, &x, &y));
    EXPECT_NEAR(x, 240, 0.01);
    EXPECT_NEAR(y, 180, 0.01);

    std::vector<long> wheel = StepsMaking(t, "tama_kome_dmid", 0, 300);
    ASSERT_FALSE(wheel.empty());
    EXPECT_EQ(wheel.front(), 150);
    for (size_t k = 1; k < wheel.size(); ++k) EXPECT_EQ(wheel[k] - wheel[k - 1], 3);
    // Up to step 239 one spoke points straight down.
    for (long step : wheel) {
        const std::vector<Made> ring = MadeIn(t, "tama_kome_dmid", kAt + step);
        EXPECT_EQ(ring.size(), c.rice) << step;
        if (step >= 240) continue;
        int down = 0;
        for (const Made& b : ring)
            if (Apart(t.EachNumber(kAt + step, "tama_kome_dmid.direction", b.id), 270) < 1e-6) ++down;
        EXPECT_EQ(down, 1) << step;
    }

    // The first seed ring at 239 is green with a seed straight up; then the
    // sense turns, and the rings come every 7, 5, 4 or 3 steps.
    const std::vector<Made> first = MadeIn(t, "tama_seed_mid", kAt + 239);
    ASSERT_EQ(first.size(), c.seeds);
    int up = 0;
    for (const Made& b : first)
        if (Apart(t.EachNumber(kAt + 239, "tama_seed_mid.direction", b.id), 90) < 1e-6) ++up;
    EXPECT_EQ(up, 1);
    EXPECT_EQ(StepsMaking(t, "tama_seed_mid", 0, 300), (std::vector<long>{239}));
    std::vector<long> seeds = StepsMaking(t, "tama_seed_ki", 0, 300);
    ASSERT_GE(seeds.size(), 2u);
    EXPECT_EQ(seeds.front(), 239 + c.seed_every);
    for (size_t k = 1; k < seeds.size(); ++k) EXPECT_EQ(seeds[k] - seeds[k - 1], c.seed_every);
    EXPECT_EQ(MadeIn(t, "tama_seed_ki", kAt + seeds.front()).size(), c.seeds);
}

INSTANTIATE_TEST_SUITE_P(ByRank, MidbossSpell40,
                         ::testing::Values(WheelCase{1, 12, 5, 7}, WheelCase{8, 14, 5, 5}, WheelCase{12, 16, 5, 4},
                                           WheelCase{20, 22, 6, 3}),
                         [](const ::testing::TestParamInfo<WheelCase>& p) {
                             return "Rank" + std::to_string(p.param.rank);
                         });

struct NearCase {
    const char* name;
    std::vector<std::string> tokens;
    std::vector<long> rings;
};

class MidbossSpell40Near : public ::testing::TestWithParam<NearCase> {};

// The boss stands at (240, 180) from step 90.
TEST_P(MidbossSpell40Near, BigRingsOnlyForAPlayerWithin60Pixels)
{
    const NearCase& c = GetParam();
    const HarnessTrace t =
        PlaySt7Made("boss_st7m_sp2a", kBossX, kBossY, 400, std::vector<std::string>{"def=4", Rank(1)} + c.tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    EXPECT_EQ(StepsMaking(t, "tama_big_ki", 0, 400), c.rings);
    for (long step : c.rings) EXPECT_EQ(MadeNear(t, "tama_big_ki", kAt + step, 240, 180).size(), 12u);
    // The rest goes on alike.
    EXPECT_EQ(MadeIn(t, "tama_seed_mid", kAt + 239).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MidbossSpell40Near,
                         ::testing::Values(NearCase{"Within", {"stand=240:230"}, {240, 315, 390}},
                                           NearCase{"At60", {"stand=240:240"}, {}},
                                           NearCase{"NoPlayer", {"stand=240:230", "drop=100:player"}, {}}),
                         [](const ::testing::TestParamInfo<NearCase>& p) { return std::string(p.param.name); });

}  // namespace
