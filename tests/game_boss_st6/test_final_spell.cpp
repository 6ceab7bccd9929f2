// The stage-6 boss's final spell card: its values, the glide to (240, 200)
// and the cut-in; a charge at 90, the field at 190 and the large fruit at
// 309; aimed tusk rings every 50 from 359 by rank; fruit pairs beyond both
// sides every 100 from 408 at five heights; its two stages, by life or by
// time, each a step after its threshold, clearing the bullets, charging and
// waking the field and then the fruit; thresholds crossed before the
// set-up; and its end, by defeat or by time, through the break to the
// stage clear and, in a main run, to the ending.
#include <algorithm>

#include "tests/game_boss_st6/final_spell_play.h"
#include "tests/support/saved_frame.h"

using namespace final_spell;

namespace {

const std::vector<std::string> kBossWatch =
    WatchEach("boss_base", {"special_id", "hp", "max_hp", "time", "max_time", "next_instance", "next_boss",
                            "item_num", "buster_inv_flag", "shot_hit_flag"});

// The heights of five pairs in turn: 140 + 100 cos(90 + 144 k).
const double kPairHeights[] = {140, 81.2214, 235.1057, 44.8943, 198.7786};

// Every enemy bullet at the end of a frame.
int Bullets(const HarnessTrace& t, long frame)
{
    int n = 0;
    const auto f = t.counts.find(frame);
    if (f == t.counts.end()) return 0;
    for (const auto& [object, count] : f->second) n += object.rfind("tama_", 0) == 0 ? count : 0;
    return n;
}

double RingSpeed(int rank) { return 5.2 + rank / 12.0; }

struct StageCase {
    int rank;
    std::vector<std::string> thresholds;  // tokens that take the life or the time below them
    size_t tusks, rice;                   // per ring of the boss, of the fruit
    long rice_every;
};

const StageCase kStageCases[] = {
    // By life, one stage at a time.
    {16, {"set=500:boss_st6_sp6a:hp=2999", "set=540:boss_st6_sp6a:hp=1249"}, 64, 52, 25},
    // By time alone, both stages in one step.
    {1, {"set=500:boss_st6_sp6a:time=24.99"}, 32, 24, 50},
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << "rank " << c.rank << ", " << c.thresholds.size(); }

class BossSt6Sp6a : public testing::TestWithParam<StageCase> {};

TEST_P(BossSt6Sp6a, ItsSetUpRingsPairsAndStages)
{
    const StageCase& c = GetParam();
    const long steps = 600;
    const HarnessTrace t =
        PlayMade("boss_st6_sp6a", 240, 100, steps,
                 std::vector<std::string>{"gauge=1", Rank(c.rank), kStand} + c.thresholds + kBossWatch +
                     WatchEach("cutin", {"image_index"}) + WatchEach("tb_field_sp6", {"alarm[0]"}) +
                     WatchEach("boss_st6_ql", {"alarm[0]"}) + WatchEach("tama_tusk_s_ao", {"speed", "direction"}) +
                     WatchEach("tama_kome_ao", {"speed", "direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp6a").at(0);
    const long base = boss.frame, end = base + steps;

    // Its values as a spell card, its background at its place and the cut-in's picture.
    const struct {
        const char* field;
        double value;
    } values[] = {{"special_id", 38}, {"hp", 5000},         {"max_hp", 5000},        {"max_time", 132},
                  {"next_instance", 516}, {"next_boss", 265}, {"item_num", 48},       {"buster_inv_flag", 1},
                  {"shot_hit_flag", 1}};
    for (const auto& v : values) EXPECT_EQ(t.EachNumber(base, std::string("boss_base.") + v.field, boss.id), v.value)
        << v.field;
    ASSERT_EQ(t.MadeIn("bossback_tb", base).size(), 1u);
    EXPECT_NEAR(t.MadeIn("bossback_tb", base)[0].x, 240, 1e-6);
    EXPECT_NEAR(t.MadeIn("bossback_tb", base)[0].y, 100, 1e-6);
    ASSERT_EQ(t.MadeIn("cutin", base).size(), 1u);
    EXPECT_EQ(t.EachNumber(base, "cutin.image_index", t.MadeIn("cutin", base)[0].id), 5);
    EXPECT_EQ(t.MadeIn("boss_ring", base).size(), 1u);

    // The glide to (240, 200), over by step 100.
    EXPECT_EQ(FirstMove(t, boss.id, base + 1, base + 10), base + 1);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, base + 100, boss.id, &bx, &by));
    EXPECT_NEAR(bx, 240, 1e-3);
    EXPECT_NEAR(by, 200, 1e-2);
    EXPECT_EQ(FirstMove(t, boss.id, base + 101, end), -1) << "it moves after its glide";

    // The field and the fruit, at (240, 160), one each.
    const std::vector<Made> fields = t.MadeOf("tb_field_sp6"), fruits = t.MadeOf("boss_st6_ql");
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_EQ(fruits.size(), 1u);
    EXPECT_EQ(fields[0].frame, base + 190);
    EXPECT_EQ(fruits[0].frame, base + 309);
    for (const Made& m : {fields[0], fruits[0]}) {
        EXPECT_NEAR(m.x, 240, 1e-6);
        EXPECT_NEAR(m.y, 160, 1e-6);
    }

    // The two stages, each a step after its threshold.
    const long second = StageStart(t, boss.id, 3000, 50, base, end, Worn::kBySetting);
    const long third = StageStart(t, boss.id, 1250, 25, base, end, Worn::kBySetting);
    ASSERT_GT(second, base + 420);
    ASSERT_GT(third, base + 420);
    EXPECT_EQ(second == third, c.thresholds.size() == 1);
    EXPECT_LT(third + 100, end);

    // Charges: at 90, then at each stage, two at once when both start in one step.
    std::vector<long> charges = {base + 90, second};
    if (third != second) charges.push_back(third);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), charges);
    EXPECT_EQ(t.MadeIn("ef_pow_charge", second).size(), third == second ? 2u : 1u);
    EXPECT_GT(t.Count(second - 1, "tama_tusk_s_ao"), 0);
    for (long s : {second, third}) {
        EXPECT_GE(t.SoundsIn(s, "se_break_fairy"), 1) << s;
        EXPECT_EQ(Bullets(t, s), 0) << "bullets left at " << s;
    }
    // The field is woken at the second stage, the fruit at the third, 60 steps on.
    for (long f = fields[0].frame; f < second; ++f)
        ASSERT_EQ(t.EachNumber(f, "tb_field_sp6.alarm[0]", fields[0].id), -1) << f;
    EXPECT_EQ(t.EachNumber(second, "tb_field_sp6.alarm[0]", fields[0].id), 60);
    for (long f = fruits[0].frame; f < third; ++f)
        ASSERT_EQ(t.EachNumber(f, "boss_st6_ql.alarm[0]", fruits[0].id), -1) << f;
    EXPECT_EQ(t.EachNumber(third, "boss_st6_ql.alarm[0]", fruits[0].id), 60);

    // The boss's aimed rings from 359 every 50, stopped for good by the second stage.
    std::vector<long> rings;
    for (long f = base + 359; f < second; f += 50) rings.push_back(f);
    ASSERT_EQ(FramesMaking(t, "tama_tusk_s_ao"), rings);
    for (long f : rings) {
        ASSERT_TRUE(StoodAt(t, f - 1, boss.id, &bx, &by));
        ExpectAimedRing(t, {"tama_tusk_s_ao", c.tusks, RingSpeed(c.rank)}, f, bx, by);
    }

    // The fruit's rings only from 60 steps after the third stage.
    std::vector<long> rice;
    for (long f = third + 60; f <= end; f += c.rice_every) rice.push_back(f);
    ASSERT_EQ(FramesMaking(t, "tama_kome_ao"), rice);
    for (long f : rice) ExpectAimedRing(t, {"tama_kome_ao", c.rice, RingSpeed(c.rank)}, f, 240, 160, true);

    // Fruit pairs from 408 every 100 to the end, the stages notwithstanding,
    // right then left, just beyond the sides, at heights in turn.
    std::vector<long> pairs;
    for (long f = base + 408; f <= end; f += 100) pairs.push_back(f);
    ASSERT_EQ(FramesMaking(t, "fruit_st6_a"), pairs);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const std::vector<Made> pair = t.MadeIn("fruit_st6_a", pairs[k]);
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_NEAR(pair[0].x, 496, 1e-6);
        EXPECT_NEAR(pair[1].x, -16, 1e-6);
        for (const Made& m : pair) EXPECT_NEAR(m.y, kPairHeights[k % 5], 1e-3) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(ByLifeAndByTime, BossSt6Sp6a, testing::ValuesIn(kStageCases));

// Both thresholds crossed at once before the field comes: two charges, the
// aimed rings never stopped since they start later, and neither the field
// nor the fruit, made afterwards, ever woken. Then the time runs out: no
// items, the fruit and the fruits gone with the phase, the field and the
// background too, and the stage clear 150 steps after the break began.
TEST(BossSt6Sp6aEarly, ThresholdsBeforeTheSetUpThenTheTimeRunsOut)
{
    const long steps = 620;
    const HarnessTrace t = PlayMade("boss_st6_sp6a", 240, 100, steps,
                                    std::vector<std::string>{"gauge=1", Rank(1), kStand,
                                                             "set=" + std::to_string(kAt + 100) + ":boss_st6_sp6a:hp=1000",
                                                             "set=" + std::to_string(kAt + 440) + ":boss_st6_sp6a:time=0.2"} +
                                        kBossWatch + WatchEach("tb_field_sp6", {"alarm[0]"}) +
                                        WatchEach("boss_st6_ql", {"alarm[0]"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp6a").at(0);
    const long base = boss.frame;

    EXPECT_EQ(StageStart(t, boss.id, 3000, 50, base, base + 200, Worn::kBySetting), base + 102);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 90, base + 102}));
    EXPECT_EQ(t.MadeIn("ef_pow_charge", base + 102).size(), 2u);

    const long over = t.DestroyedAt(boss.id);
    ASSERT_GT(over, base + 440);
    ASSERT_LT(over + 152, base + steps);
    // The time ran out: the phase's end, not a defeat.
    EXPECT_GT(t.EachNumber(over - 1, "boss_base.hp", boss.id), 0);
    EXPECT_LT(t.EachNumber(over - 1, "boss_base.time", boss.id), 0.0166667 + 1e-6);

    const Made field = t.MadeOf("tb_field_sp6").at(0), fruit = t.MadeOf("boss_st6_ql").at(0);
    EXPECT_EQ(field.frame, base + 190);
    EXPECT_EQ(fruit.frame, base + 309);
    for (long f = field.frame; f < over; ++f) ASSERT_EQ(t.EachNumber(f, "tb_field_sp6.alarm[0]", field.id), -1) << f;
    for (long f = fruit.frame; f < over; ++f) ASSERT_EQ(t.EachNumber(f, "boss_st6_ql.alarm[0]", fruit.id), -1) << f;
    EXPECT_TRUE(t.MadeOf("tama_kome_ao").empty());
    std::vector<long> rings;
    for (long f = base + 359; f < over; f += 50) rings.push_back(f);
    EXPECT_EQ(FramesMaking(t, "tama_tusk_s_ao"), rings) << "the rings should run on";
    ASSERT_GE(rings.size(), 2u);

    // Gone with the phase, and no items.
    ASSERT_FALSE(t.MadeOf("fruit_st6_a").empty());
    for (const Made& m : t.MadeOf("fruit_st6_a")) EXPECT_EQ(t.DestroyedAt(m.id), over);
    for (const Made& m : {field, fruit, t.MadeOf("bossback_tb").at(0)}) EXPECT_EQ(t.DestroyedAt(m.id), over) << m.object;
    for (const Made& m : t.made) EXPECT_FALSE(m.frame >= over && m.object == "item_green") << m.frame;

    const std::vector<Made> breaks = t.MadeOf("boss_break"), clears = t.MadeOf("stage_clear");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].frame, over);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].frame, over + 150);
    EXPECT_NEAR(clears[0].x, breaks[0].x, 1e-6);
    EXPECT_NEAR(clears[0].y, breaks[0].y, 1e-6);
}

// Beaten before its field comes: nothing of the set-up ever comes, its 48
// items fall, the stage clear follows 149 steps after the break began, and
// an Easy run without continues ends in the lesser ending.
TEST(BossSt6Sp6aEarly, BeatenBeforeItsSetUpOnEasy)
{
    const HarnessTrace t = PlayMade("boss_st6_sp6a", 240, 100, 680,
                                    {"gauge=1", Rank(1), kStand, "def=0", "end=boss_st6_sp6a:100"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp6a").at(0);
    const long over = t.DestroyedAt(boss.id);
    EXPECT_EQ(over, boss.frame + 101);
    for (const char* none : {"tb_field_sp6", "boss_st6_ql", "fruit_st6_a", "tama_tusk_s_ao"})
        EXPECT_TRUE(t.MadeOf(none).empty()) << none;
    EXPECT_EQ(t.MadeOf("item_green").size(), 48u);
    EXPECT_EQ(t.MadeIn("item_green", over).size(), 48u);
    ASSERT_EQ(t.MadeOf("boss_break").size(), 1u);
    EXPECT_EQ(t.MadeOf("boss_break")[0].frame, over);
    ASSERT_EQ(t.MadeOf("stage_clear").size(), 1u);
    const long clear = t.MadeOf("stage_clear")[0].frame;
    EXPECT_EQ(clear, over + 149);
    EXPECT_EQ(t.FirstFrameIn("rm_ed"), -1);
    const long ending = t.FirstFrameIn("rm_ed_bad");
    ASSERT_GT(ending, 0);
    EXPECT_GE(ending, clear + 400);
    EXPECT_LE(ending, clear + 402);
}

}  // namespace

namespace {

constexpr long kShotAfter = 598;  // in the third stage, just after the fruit's first ring

// The fruit's glow: green well above red and blue.
int GreenIn(const SavedFrame& f, double x0, double y0, double x1, double y1)
{
    return f.Count(x0, y0, x1, y1, [](uint32_t c, double, double) { return SavedFrame::IsGreen(c); });
}

// In the frame saved at `at`, a fruit of a pair thrown in from the left and
// one from the right drawn where it stands, inside the field.
void ExpectFruitShownAtEachSide(const HarnessTrace& t, const SavedFrame& shot, long at)
{
    int left = 0, right = 0;
    for (const Made& m : t.MadeOf("fruit_st6_a")) {
        double x, y;
        if (!StoodAt(t, at, m.id, &x, &y) || x < 8 || x > 472) continue;
        (m.x < 240 ? left : right) += shot.Lit(x, y);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// Made alone at the top rank and worn down by steady hits on a Normal run:
// no harm for its first 240 steps, both stages as its life falls, and its
// defeat with 48 items of its own and 20 of the fruit's, none from the
// fruits at the sides; the stage clear 149 steps after the break began and
// then the good ending.
TEST(BossSt6Sp6aEnd, WornDownByHitsToTheEnding)
{
    const long hurt = 16;
    SavedFrame shot;
    const long at = kAt + kShotAfter;
    const HarnessTrace t = PlayMade(
        "boss_st6_sp6a", 240, 100, 1160,
        std::vector<std::string>{"gauge=1", Rank(16), kStand, "def=1", "hurt=boss_st6_sp6a:" + std::to_string(hurt),
                                 "--shot", std::to_string(at)} +
            kBossWatch + WatchEach("boss_st6_ql", {"alarm[0]"}),
        [&](const std::string& folder) { shot = SavedFrame::Read(folder, at, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp6a").at(0);
    const long base = boss.frame;
    auto hp = [&](long f) { return t.EachNumber(f, "boss_base.hp", boss.id); };

    for (long f = base; f <= base + 240; ++f) ASSERT_EQ(hp(f), 5000) << f;
    EXPECT_LT(hp(base + 250), 5000);
    EXPECT_NEAR(hp(base + 349) - hp(base + 350), hurt, 1e-6);
    const double early = hp(base + 289) - hp(base + 290);
    EXPECT_GT(early, hurt * 0.3);
    EXPECT_LT(early, hurt * 0.7);

    const long over = t.DestroyedAt(boss.id);
    const long second = StageStart(t, boss.id, 3000, 50, base, over, Worn::kByHits);
    const long third = StageStart(t, boss.id, 1250, 25, base, over, Worn::kByHits);
    ASSERT_GT(second, base + 340);
    ASSERT_GT(third, second);
    ASSERT_GT(over, third + 60);
    ASSERT_GT(at, third + 60) << "the saved frame should show the fruit's first ring";
    ASSERT_LT(at, over);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{base + 90, second, third}));
    EXPECT_EQ(t.EachNumber(third, "boss_st6_ql.alarm[0]", t.MadeOf("boss_st6_ql").at(0).id), 60);
    EXPECT_EQ(t.FramesMaking("tama_kome_ao").at(0), third + 60);
    EXPECT_LT(hp(over - 1), hurt + 1e-9) << "the last hit took what was left";

    // Its dependants die with it; the fruit's items with its own, the
    // fruits at the sides none; the bullets left become gold.
    const Made fruit = t.MadeOf("boss_st6_ql").at(0);
    EXPECT_EQ(t.DestroyedAt(fruit.id), over);
    ASSERT_GE(t.MadeOf("fruit_st6_a").size(), 4u);
    for (const Made& m : t.MadeOf("fruit_st6_a"))
        if (m.frame < over) EXPECT_EQ(t.DestroyedAt(m.id), over) << m.id;
    EXPECT_EQ(t.MadeIn("item_green", over).size(), 48u + 20u);
    EXPECT_GT(t.MadeIn("item_gold", over).size(), 0u);
    for (const Made& m : t.MadeOf("item_green")) EXPECT_EQ(m.frame, over);

    const std::vector<Made> breaks = t.MadeOf("boss_break"), clears = t.MadeOf("stage_clear");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].frame, over);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].frame, over + 149);
    EXPECT_EQ(t.FirstFrameIn("rm_ed_bad"), -1);
    EXPECT_EQ(t.FirstFrameIn("rm_ed"), clears[0].frame + 400);

    // The frame: the fruit's green glow round (240, 160), and at each side
    // a fruit of a pair; the boss's ring and the rice bullets about it.
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(GreenIn(shot, 200, 120, 280, 200), 1000);
    ExpectFruitShownAtEachSide(t, shot, at);
}

}  // namespace

namespace {

// The survival card run out, then the final card worn down by steady hits:
// the field and the four servants of the survival card, its time-out as a
// defeat through the interlude into the final card, whose third stage
// shows its field's ring, the fruit, a fruit of a pair at each side and the
// fruit's rings, and whose defeat ends in the stage clear.
TEST(BossSt6Sp6aEnd, FromTheSurvivalCardToTheStageClear)
{
    // Thirteen seconds let the servants fire their first volleys.
    const long survived = kAt + 13 * 60, final_at = survived + 120, at = final_at + kShotAfter;
    SavedFrame shot;
    const HarnessTrace t = PlaySt6(
        int(final_at + 800),
        std::vector<std::string>{"make=" + std::to_string(kAt) + ":boss_st6_sp5a:240:100:time=13", "gauge=1",
                                 Rank(16), kStand, "def=1", "hurt=boss_st6_sp6a:16", "--shot", std::to_string(at)} +
            WatchEach("boss_base", {"hp", "time"}),
        [&](const std::string& folder) { shot = SavedFrame::Read(folder, at, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    const Made card = t.MadeOf("boss_st6_sp5a").at(0);
    EXPECT_EQ(t.MadeOf("tb_field_sp5").size(), 1u);
    const std::vector<Made> servants = t.MadeOf("sv_st6_sp5a");
    ASSERT_EQ(servants.size(), 4u);
    EXPECT_GT(t.MadeOf("tama_km_ao").size(), 0u) << "the servants fired before the time ran out";
    EXPECT_EQ(t.DestroyedAt(card.id), survived);
    for (const Made& s : servants) EXPECT_EQ(t.DestroyedAt(s.id), survived);
    const std::vector<Made> pause = t.MadeOf("boss_st6_wait");
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_EQ(pause[0].frame, survived);
    const std::vector<Made> finals = t.MadeOf("boss_st6_sp6a");
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].frame, final_at);

    const Made boss = finals[0];
    const long over = t.DestroyedAt(boss.id);
    ASSERT_GT(over, at) << "the saved frame should come before the defeat";
    const long third = StageStart(t, boss.id, 1250, 25, final_at, over, Worn::kByHits);
    ASSERT_GT(at, third + 60) << "the saved frame should show the fruit's first ring";
    const std::vector<Made> fields = t.MadeOf("tb_field_sp6");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(t.Count(at, "tb_field_sp6"), 1);
    EXPECT_EQ(t.Count(at, "boss_st6_ql"), 1);
    EXPECT_GT(t.MadeOf("tama_kome_ao").size(), 0u);

    // The frame: the field's pale rim and turning ring about (240, 160)
    // (grey with the shaders off), the fruit's green glow inside it, and a
    // fruit of a pair at each side.
    ASSERT_FALSE(shot.Empty());
    const int ring = shot.Count(120, 40, 360, 280, [](uint32_t c, double x, double y) {
        const double r = std::hypot(x - 240, y - 160);
        return r > 88 && r < 112 &&
               std::min({SavedFrame::Red(c), SavedFrame::Green(c), SavedFrame::Blue(c)}) > 170;
    });
    EXPECT_GT(ring, 3000) << "no ring about the field";
    EXPECT_GT(GreenIn(shot, 200, 120, 280, 200), 1000);
    ExpectFruitShownAtEachSide(t, shot, at);

    const std::vector<Made> breaks = t.MadeOf("boss_break"), clears = t.MadeOf("stage_clear");
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].frame, over);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].frame, over + 149);
}

}  // namespace
