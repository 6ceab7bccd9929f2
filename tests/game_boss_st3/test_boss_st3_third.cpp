// The stage-3 boss's third attack: one charge, the green servant circling
// off to the left with its turning odd rings of seeds, the yellow one
// circling off to the right with its bursts of even rings of tusks, the
// wander every 180 steps; the servants' life and the share of their damage
// that reaches the boss, and the spell card the difficulty picks.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

// The unseen player of the boss room.
constexpr double kPlayerX = 240, kPlayerY = 420;

class BossSt3Third : public testing::TestWithParam<int> {};

TEST_P(BossSt3Third, TheServantsAndTheirRingsByRank)
{
    const int rank = GetParam();
    const int seeds = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {11, 13, 15, 17, 19, 23, 25, 31}));
    const int tusks = int(ByRank(rank, {2, 4, 6, 8, 10, 12, 14}, {40, 48, 50, 54, 60, 64, 70, 80}));
    constexpr int kFrames = 600;
    std::vector<std::string> tokens = {"make=0:boss_st3_n3:240:100", "rank=" + std::to_string(rank)};
    for (const char* watched : {"tama_seed_bg.direction", "tama_seed_bg.mf_orig_speed", "tama_seed_bg.bullet_add_speed",
                                "tama_seed_bg.bullet_speed_frame", "tama_tusk_s_ki.direction",
                                "tama_tusk_s_ki.mf_orig_speed", "tama_tusk_s_ki.bullet_add_speed",
                                "tama_tusk_s_ki.bullet_speed_frame", "sv_st3_e.direction", "sv_st3_f.direction",
                                "sv_st3_f.x", "sv_st3_f.y"})
        tokens.insert(tokens.end(), {"-watch-each", watched});
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> phase = t.MadeOf("boss_st3_n3");
    ASSERT_EQ(phase.size(), 1u);
    const long base = phase[0].frame;
    const int boss = phase[0].id;

    // To (240, 160) in 90 steps, one charge at 30, a wander at 210 and every
    // 180 steps after.
    double x, y;
    ASSERT_TRUE(StoodAt(t, base + 90, boss, &x, &y));
    EXPECT_NEAR(x, 240, 1e-3);
    EXPECT_NEAR(y, 160, 1e-3);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 30}));
    EXPECT_EQ(FirstMove(t, boss, base + 91, base + 300), base + 210);
    EXPECT_EQ(FirstMove(t, boss, base + 340, base + 450), base + 390);
    EXPECT_EQ(FirstMove(t, boss, base + 520, kFrames), base + 570);

    // One servant each, made where the boss stands.
    const std::vector<Made> green = t.MadeOf("sv_st3_e"), yellow = t.MadeOf("sv_st3_f");
    ASSERT_EQ(green.size(), 1u);
    ASSERT_EQ(yellow.size(), 1u);
    EXPECT_EQ(green[0].frame, base + 90);
    EXPECT_EQ(yellow[0].frame, base + 269);
    for (const Made& s : {green[0], yellow[0]}) {
        ASSERT_TRUE(StoodAt(t, s.frame - 1, boss, &x, &y));
        EXPECT_NEAR(s.x, x, 0.01) << s.object;
        EXPECT_NEAR(s.y, y, 0.01) << s.object;
    }
    // The green one sets off left at 1.1 turning 2 degrees clockwise a step,
    // 1 from its step 90; the yellow one right at 1.5, counter-clockwise.
    for (const auto& [s, start, sense] : {std::tuple{green[0], 180.0, -1.0}, std::tuple{yellow[0], 0.0, 1.0}}) {
        const std::string heading = s.object + ".direction";
        EXPECT_NEAR(TurnOf(start, t.EachNumber(s.frame, heading, s.id)), 2 * sense, 1e-3) << s.object;
        for (long age = 1; age < 200 && s.frame + age <= kFrames; ++age)
            ASSERT_NEAR(TurnOf(t.EachNumber(s.frame + age - 1, heading, s.id), t.EachNumber(s.frame + age, heading, s.id)),
                        (age < 90 ? 2 : 1) * sense, 1e-3)
                << s.object << " at " << age;
    }

    // Odd rings of seeds from the servant's step 1, every 21 steps, their
    // reference turned 3 degrees counter-clockwise a ring and in a gap,
    // at 6.5 + rank / 32 slowing by 5 over 60 steps.
    const std::vector<long> seed_rings = FramesMaking(t, "tama_seed_bg");
    ASSERT_EQ(seed_rings.size(), size_t((kFrames - (base + 91)) / 21 + 1));
    for (size_t k = 0; k < seed_rings.size(); ++k) {
        const long f = seed_rings[k];
        ASSERT_EQ(f, base + 91 + 21 * long(k));
        const std::vector<Made> ring = MadeIn(t, "tama_seed_bg", f);
        ASSERT_EQ(int(ring.size()), seeds) << f;
        EXPECT_EQ(seeds % 2, 1);
        EXPECT_TRUE(IsRing(ValuesOf(t, ring, "tama_seed_bg.direction"), 3.0 * k, false)) << "ring " << k;
        ASSERT_TRUE(StoodAt(t, f - 1, green[0].id, &x, &y));
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 12, 0.01);
            EXPECT_NEAR(t.EachNumber(f, "tama_seed_bg.mf_orig_speed", b.id), 6.5 + rank / 32.0, 1e-5);
            EXPECT_EQ(t.EachNumber(f, "tama_seed_bg.bullet_add_speed", b.id), -5);
            EXPECT_EQ(t.EachNumber(f, "tama_seed_bg.bullet_speed_frame", b.id), 60);
        }
        EXPECT_EQ(SoundsIn(t, f, "se_shot_m"), 1) << f;
    }

    // Bursts of three even rings 14 steps apart from the servant's step 1,
    // every 154 steps, the player in a gap, at 4.4 + rank / 48 slowing by
    // 3.2 over 65 steps.
    std::vector<long> want;
    for (long burst = base + 270; burst <= kFrames; burst += 154)
        for (long r = 0; r < 3 && burst + 14 * r <= kFrames; ++r) want.push_back(burst + 14 * r);
    ASSERT_EQ(FramesMaking(t, "tama_tusk_s_ki"), want);
    for (long f : want) {
        const std::vector<Made> ring = MadeIn(t, "tama_tusk_s_ki", f);
        ASSERT_EQ(int(ring.size()), tusks) << f;
        x = t.EachNumber(f - 1, "sv_st3_f.x", yellow[0].id);
        y = t.EachNumber(f - 1, "sv_st3_f.y", yellow[0].id);
        EXPECT_TRUE(IsRing(ValuesOf(t, ring, "tama_tusk_s_ki.direction"), HeadingOf(x, y, kPlayerX, kPlayerY), false))
            << f;
        for (const Made& b : ring) {
            EXPECT_NEAR(std::hypot(b.x - x, b.y - y), 12, 0.01);
            EXPECT_NEAR(t.EachNumber(f, "tama_tusk_s_ki.mf_orig_speed", b.id), 4.4 + rank / 48.0, 1e-5);
            EXPECT_NEAR(t.EachNumber(f, "tama_tusk_s_ki.bullet_add_speed", b.id), -3.2, 1e-9);
            EXPECT_EQ(t.EachNumber(f, "tama_tusk_s_ki.bullet_speed_frame", b.id), 65);
        }
        EXPECT_EQ(SoundsIn(t, f, "se_shot_m"), 1) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3Third, testing::ValuesIn(kFinaleRanks));

// With no player the tusk rings straddle straight down.
TEST(BossSt3ThirdServants, WithNoPlayerTheTusksStraddleStraightDown)
{
    const HarnessTrace t = PlaySt3(300, {"make=0:boss_st3_n3:240:100", "rank=1", "player=0", "-watch-each",
                                         "tama_tusk_s_ki.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_n3").at(0).frame;
    for (long f : {base + 270, base + 284, base + 298}) {
        const std::vector<Made> ring = MadeIn(t, "tama_tusk_s_ki", f);
        ASSERT_EQ(ring.size(), 40u) << f;
        EXPECT_TRUE(IsRing(ValuesOf(t, ring, "tama_tusk_s_ki.direction"), 270, false)) << f;
    }
}

// A servant of 9999 hit points passes 35 % of what it takes on to the boss;
// one shot down is not replaced, and its partner still comes.
TEST(BossSt3ThirdServants, AServantsDamageReachesTheBossAndItIsNotReplaced)
{
    const HarnessTrace hurt = PlaySt3(130, {"make=0:boss_st3_n3:240:100", "hurt=sv_st3_e:10", "-watch",
                                            "sv_st3_e.hp", "-watch", "sv_st3_e.max_hp", "-watch", "boss_st3_n3.hp"});
    ASSERT_EQ(hurt.status, 0) << hurt.errors;
    const long made = hurt.MadeOf("sv_st3_e").at(0).frame;
    EXPECT_EQ(hurt.Watched(made, "sv_st3_e.max_hp"), "9999");
    for (long f = made + 2; f <= 130; ++f) {
        ASSERT_NEAR(std::stod(hurt.Watched(f - 1, "sv_st3_e.hp")) - std::stod(hurt.Watched(f, "sv_st3_e.hp")), 10, 1e-6)
            << f;
        ASSERT_NEAR(std::stod(hurt.Watched(f - 1, "boss_st3_n3.hp")) - std::stod(hurt.Watched(f, "boss_st3_n3.hp")),
                    3.5, 1e-6)
            << f;
    }
    EXPECT_EQ(hurt.Watched(made, "boss_st3_n3.hp"), "820") << "nothing before its servant is hurt";

    const HarnessTrace t = PlaySt3(480, {"make=0:boss_st3_n3:240:100", "end=sv_st3_e:30"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> green = t.MadeOf("sv_st3_e");
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(t.DestroyedAt(green[0].id), green[0].frame + 31);
    EXPECT_EQ(t.Count(480, "sv_st3_e"), 0);
    EXPECT_EQ(t.MadeOf("sv_st3_f").size(), 1u);
    EXPECT_TRUE(FramesMaking(t, "tama_seed_bg").back() < green[0].frame + 31) << "no seeds after it";
}

// Easy and Normal go on to the first variant, Hard, Lunatic and beyond to
// the second; a short interlude comes between.
TEST(BossSt3ThirdServants, TheDifficultyPicksTheLastSpellCard)
{
    const struct {
        int def;
        const char* next;
    } cases[] = {{0, "568"}, {1, "568"}, {2, "569"}, {3, "569"}, {4, "569"}};
    for (const auto& c : cases) {
        const HarnessTrace t = PlaySt3(1, {"make=0:boss_st3_n3:240:100", "def=" + std::to_string(c.def), "-watch",
                                           "boss_st3_n3.next_boss", "-watch", "boss_st3_n3.next_instance"});
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(t.Watched(1, "boss_st3_n3.next_boss"), c.next) << c.def;
        EXPECT_EQ(t.Watched(1, "boss_st3_n3.next_instance"), "27") << "boss_st3_wait_s";
    }
}

}  // namespace
