// The stage-3 boss's last spell card in both variants: the cut-in after
// the spell start, the charge and volley every 159 steps and the wander
// every 180, the fans and rings of seeds from rest by rank, the two seed
// kinds taking turns, and each seed turning into its vine where it leaves
// the field.
#include "tests/game_boss_st3/boss_st3_play.h"

namespace {

constexpr double kPlayerX = 240, kPlayerY = 420;

struct Variant {
    const char* phase;
    const char* special_id;
    const char* hp;
    const char* second_seed;  // the seed of the second volley; the first is tama_seed_boss3_b
};
const Variant kA = {"boss_st3_sp3a", "12", "1100", "tama_seed_boss3_a"};
const Variant kB = {"boss_st3_sp3b", "13", "1140", "tama_seed_boss3_2a"};

class BossSt3Spell3 : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(BossSt3Spell3, TheCycleAndTheSeedsByRank)
{
    const auto [rank, ring] = GetParam();
    const Variant& v = ring ? kB : kA;
    const std::string phase = v.phase;
    constexpr int kFrames = 345;
    std::vector<std::string> tokens = {"make=0:" + phase + ":240:160", "rank=" + std::to_string(rank), "-watch",
                                       phase + ".special_id", "-watch", phase + ".hp", "-watch", "cutin.image_index",
                                       "-watch-each", phase + ".x", "-watch-each", phase + ".y"};
    for (const char* seed : {"tama_seed_boss3_b", v.second_seed})
        for (const char* field : {"direction", "mf_orig_speed", "mf_change_frame", "mf_set_speed_rate",
                                  "bullet_add_speed", "bullet_speed_frame"})
            tokens.insert(tokens.end(), {"-watch-each", std::string(seed) + "." + field});
    const HarnessTrace t = PlaySt3(kFrames, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> made = t.MadeOf(phase);
    ASSERT_EQ(made.size(), 1u);
    const long base = made[0].frame;
    const int boss = made[0].id;
    EXPECT_EQ(t.Watched(base, phase + ".special_id"), v.special_id);
    EXPECT_EQ(t.Watched(base, phase + ".hp"), v.hp);

    // The spell background at the boss, and the cut-in showing portrait 2.
    EXPECT_EQ(MadeIn(t, "bossback_diraz", base).size(), 1u);
    ASSERT_EQ(MadeIn(t, "cutin", base).size(), 1u);
    EXPECT_EQ(t.Watched(base, "cutin.image_index"), "2");

    // Charges at 120 and 279, volleys 60 steps after each, the first wander
    // at 280 once the start move to (240, 160) is done.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 120, base + 279}));
    EXPECT_NEAR(t.EachNumber(base + 90, phase + ".x", boss), 240, 1e-3);
    EXPECT_NEAR(t.EachNumber(base + 90, phase + ".y", boss), 160, 1e-3);
    EXPECT_EQ(FirstMove(t, boss, base + 91, kFrames), base + 280);

    const int fan = rank > 15 ? 8 : 6;
    const double width = rank > 15 ? 240 : 200;
    for (const auto& [volley, seed] :
         {std::pair{base + 180, std::string("tama_seed_boss3_b")}, std::pair{base + 339, std::string(v.second_seed)}}) {
        SCOPED_TRACE(seed);
        // An effect starts at most once in three steps: the first volley's
        // vines, laying a trail each step, may be holding it.
        if (volley == base + 180)
            EXPECT_EQ(SoundsIn(t, volley, "se_shot_m"), 1);
        else
            EXPECT_GE(SoundsIn(t, volley, "se_shot_m") + SoundsIn(t, volley - 1, "se_shot_m") +
                          SoundsIn(t, volley - 2, "se_shot_m"),
                      1);
        EXPECT_EQ(FramesMaking(t, seed), (std::vector<long>{volley}));
        const std::vector<Made> seeds = MadeIn(t, seed, volley);
        const double bx = t.EachNumber(volley - 1, phase + ".x", boss), by = t.EachNumber(volley - 1, phase + ".y", boss);
        const double aim = HeadingOf(bx, by, kPlayerX, kPlayerY);
        const std::vector<double> headings = ValuesOf(t, seeds, seed + ".direction");
        if (ring) {
            // Eight, 45 degrees apart, the player between two.
            ASSERT_EQ(seeds.size(), 8u);
            EXPECT_TRUE(IsRing(headings, aim, false, 0.01));
        } else {
            // A fan of `fan` seeds evenly over `width` degrees about the
            // player, none straight at it.
            ASSERT_EQ(int(seeds.size()), fan);
            std::vector<double> offsets;
            for (double h : headings) offsets.push_back(TurnOf(aim, h));
            std::sort(offsets.begin(), offsets.end());
            for (int k = 0; k < fan; ++k)
                EXPECT_NEAR(offsets[k], -width / 2 + k * width / (fan - 1), 0.01) << k;
        }
        for (const Made& s : seeds) {
            EXPECT_NEAR(std::hypot(s.x - bx, s.y - by), 16, 0.01);
            EXPECT_EQ(t.EachNumber(volley, seed + ".mf_orig_speed", s.id), 0) << "from rest";
            EXPECT_EQ(t.EachNumber(volley, seed + ".mf_change_frame", s.id), 20);
            EXPECT_EQ(t.EachNumber(volley, seed + ".mf_set_speed_rate", s.id), 0.5);
            EXPECT_EQ(t.EachNumber(volley, seed + ".bullet_add_speed", s.id), 3);
            EXPECT_EQ(t.EachNumber(volley, seed + ".bullet_speed_frame", s.id), 100);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt3Spell3, testing::Combine(testing::ValuesIn(kFinaleRanks), testing::Bool()));

// With no player the volley is centred on straight down.
TEST(BossSt3Spell3Seeds, WithNoPlayerTheVolleyIsCentredDown)
{
    for (const char* phase : {"boss_st3_sp3a", "boss_st3_sp3b"}) {
        const HarnessTrace t = PlaySt3(181, {"make=0:" + std::string(phase) + ":240:160", "rank=1", "player=0",
                                             "-watch-each", "tama_seed_boss3_b.direction"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> seeds = MadeIn(t, "tama_seed_boss3_b", t.MadeOf(phase).at(0).frame + 180);
        const std::vector<double> headings = ValuesOf(t, seeds, "tama_seed_boss3_b.direction");
        if (std::string(phase) == "boss_st3_sp3b") {
            EXPECT_TRUE(IsRing(headings, 270, false));
            continue;
        }
        std::vector<double> offsets;
        for (double h : headings) offsets.push_back(TurnOf(270, h));
        std::sort(offsets.begin(), offsets.end());
        ASSERT_EQ(offsets.size(), 6u);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(offsets[k], -100 + 40 * k, 1e-3);
    }
}

// Every seed becomes one vine where it leaves the field, in the step it
// goes: the green one of the first kind, turned 150 degrees back and
// curling clockwise; sp3b's second volley grows the purple ones, turned
// the other way.
TEST(BossSt3Spell3Seeds, EachSeedLeavesItsVineWhereItGoes)
{
    const HarnessTrace t = PlaySt3(
        620, {"make=0:boss_st3_sp3b:240:160", "rank=4", "-watch-each", "tama_seed_boss3_b.direction", "-watch-each",
              "tama_seed_boss3_2a.direction", "-watch-each", "tamade_st3_turu.direction", "-watch-each",
              "tamade_st3_turu_b.direction", "-watch-each", "tamade_st3_turu.flag", "-watch-each",
              "tamade_st3_turu_b.flag", "-watch-each", "tamade_st3_turu.speed", "-watch-each", "tamade_st3_turu_b.speed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long base = t.MadeOf("boss_st3_sp3b").at(0).frame;
    // The first two volleys; the third, at 498, throws the first kind again.
    const struct {
        const char* seed;
        const char* vine;
        long volley;
        double back, sense;
    } kinds[] = {{"tama_seed_boss3_b", "tamade_st3_turu", 180, -150, -1},
                 {"tama_seed_boss3_2a", "tamade_st3_turu_b", 339, -210, 1}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.seed);
        const std::vector<Made> seeds = MadeIn(t, k.seed, base + k.volley);
        ASSERT_EQ(seeds.size(), 8u);
        // Each volley's vines come after it and before the next volley of
        // their kind (green at 498, purple none).
        std::vector<Made> vines;
        for (const Made& w : t.MadeOf(k.vine))
            if (w.frame < base + 498 || std::string(k.vine) == "tamade_st3_turu_b") vines.push_back(w);
        for (const Made& w : vines) EXPECT_GT(w.frame, base + k.volley);
        ASSERT_EQ(vines.size(), 8u) << "every seed gets out";
        for (const Made& s : seeds) {
            const long gone = t.DestroyedAt(s.id);
            ASSERT_GT(gone, s.frame);
            // Moved out at the end of one step, it turns in its next Step,
            // before it moves again.
            double x, y;
            ASSERT_TRUE(StoodAt(t, gone - 2, s.id, &x, &y));
            EXPECT_TRUE(x >= 0 && x <= 480 && y >= 0 && y <= 512) << "inside two steps before";
            ASSERT_TRUE(StoodAt(t, gone - 1, s.id, &x, &y));
            EXPECT_TRUE(x < 0 || x > 480 || y < 0 || y > 512) << "out the step before";
            const auto vine = std::find_if(vines.begin(), vines.end(), [&](const Made& w) {
                return w.frame == gone && std::hypot(w.x - x, w.y - y) < 1e-3;
            });
            ASSERT_NE(vine, vines.end()) << "a vine where seed " << s.id << " went";
            // Made in the seed's Step, it has not turned yet.
            const double heading = t.EachNumber(gone - 1, std::string(k.seed) + ".direction", s.id);
            EXPECT_NEAR(TurnOf(heading + k.back, t.EachNumber(gone, std::string(k.vine) + ".direction", vine->id)), 0,
                        1e-3);
            EXPECT_EQ(t.EachNumber(gone, std::string(k.vine) + ".flag", vine->id), k.sense);
            EXPECT_EQ(t.EachNumber(gone, std::string(k.vine) + ".speed", vine->id), 9);
            EXPECT_GE(MadeIn(t, "ef_bullet_break2", gone).size(), 1u) << "the seed breaks";
            vines.erase(vine);
        }
    }
}

}  // namespace
