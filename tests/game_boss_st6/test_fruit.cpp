// The final spell card's large fruit: made at 309 with its sound; its
// stretch into shape and the step it turns harmful; its damage rate full
// 100 steps on; 85 % of its harm passed to the boss; dark red afterimages
// behind it every third end step; its slow bob; and, while a bomb runs, the
// boss and the fruit both out of the shots' reach and the fruit grey. Hits
// never tint it red.
#include <cmath>
#include <set>

#include "tests/game_boss_st6/final_spell_play.h"

using namespace final_spell;

namespace {

constexpr int kWhite = 16777215, kGrey = 8421504;
constexpr int kAuraRed = 128 + 16 * 256 + 16 * 65536;
constexpr int kSprite = 455;  // s_qlorb
constexpr long kMadeAt = 309, kShotsFrom = 400, kBombAt = 410, kSteps = 700;
constexpr double kHurt = 0.2;  // too little to shake its drawn place by a pixel

// The fruit's own draw in a frame: the call of its sprite that is not an
// afterimage's, its arguments after the name; the scene is drawn more than
// once a frame, the same each time. Empty when there is none or they differ.
std::vector<double> FruitDraw(const HarnessTrace& t, long frame)
{
    std::vector<std::vector<double>> out;
    for (const std::string& call : t.CallsNamed(frame, "draw_sprite_ext")) {
        const std::vector<double> a = CallArgs(call);
        if (a.size() == 9 && a[0] == kSprite && a[7] != kAuraRed) out.push_back(a);
    }
    for (const std::vector<double>& a : out)
        if (a != out[0]) return {};
    return out.empty() ? std::vector<double>{} : out[0];
}

// A bomb runs while it or any of its attacks is there.
bool Bombing(const HarnessTrace& t, long frame)
{
    for (const char* part : {"buster_eldy", "ba_eldy_aura", "ba_tamakeshi", "ba_barrier", "tamakeshi",
                             "tamakeshi_nodamage"})
        if (t.Count(frame, part) > 0) return true;
    return false;
}

float Bob(long y_count) { return float(3 * std::cos(double(float(y_count)) * M_PI / 180)); }

TEST(BossSt6Fruit, GrowsInPassesItsHarmOnBobsAndGreysUnderABomb)
{
    const long base = kAt;
    const std::vector<std::string> tokens =
        std::vector<std::string>{"gauge=1", Rank(1), "level=2", "stand=240:420",
                                 "hurt=boss_st6_ql:" + std::to_string(kHurt), "--press",
                                 std::to_string(base + kShotsFrom) + ":90:250," + std::to_string(base + kBombAt) +
                                     ":88:4",
                                 "-calls", std::to_string(base + kMadeAt) + "-" + std::to_string(base + kSteps),
                                 "draw_sprite_ext"} +
        WatchEach("boss_st6_ql", {"hp", "time_rate", "hit_flag", "image_xscale", "image_yscale", "image_blend",
                                  "shot_hit_flag", "depth", "y_count"}) +
        WatchEach("boss_base", {"hp", "shot_hit_flag"}) +
        WatchEach("boss_aura", {"sprite_index", "image_blend", "image_xscale", "image_yscale", "image_speed", "depth"});
    const HarnessTrace t = PlayMade("boss_st6_sp6a", 240, 100, kSteps, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made boss = t.MadeOf("boss_st6_sp6a").at(0);
    ASSERT_EQ(boss.frame, base);
    const std::vector<Made> fruits = t.MadeOf("boss_st6_ql");
    ASSERT_EQ(fruits.size(), 1u);
    const Made fruit = fruits[0];
    const long made = fruit.frame;
    ASSERT_EQ(made, base + kMadeAt);
    EXPECT_EQ(t.SoundsIn(made, "se_appear"), 1);
    EXPECT_EQ(t.DestroyedAt(fruit.id), -1);
    auto fruitValue = [&](long f, const char* field) {
        return t.EachNumber(f, std::string("boss_st6_ql.") + field, fruit.id);
    };

    // The k-th step event is in frame made + k - 1. The scales are kept in
    // single precision, so the width passes 1 in the 20th.
    for (long k = 1; k <= 30; ++k) {
        const long f = made + k - 1;
        const float wide = std::min(1.0f, float(0.05 * double(k)));
        EXPECT_NEAR(fruitValue(f, "image_xscale"), wide, 1e-5) << k;
        EXPECT_NEAR(fruitValue(f, "image_yscale"), std::max(1.0, 3 - 0.1 * double(k)), 1e-5) << k;
        EXPECT_EQ(fruitValue(f, "hit_flag"), k >= 20 ? 1 : 0) << k;
    }

    // Damage rate from 0 to full in 100 steps; the harm it takes, 85 % of it
    // passed to the boss, taken there a step later.
    EXPECT_EQ(fruitValue(made, "time_rate"), 0);
    EXPECT_NEAR(fruitValue(made + 50, "time_rate"), 0.5, 1e-9);
    EXPECT_LT(fruitValue(made + 99, "time_rate"), 1);
    EXPECT_NEAR(fruitValue(made + 100, "time_rate"), 1, 1e-9);
    EXPECT_EQ(fruitValue(made, "hp"), 65355);
    EXPECT_EQ(t.EachNumber(made, "boss_base.hp", boss.id), 5000);
    for (long f = made + 101; f < base + kShotsFrom; f += 7) {
        EXPECT_NEAR(fruitValue(f - 1, "hp") - fruitValue(f, "hp"), kHurt, 1e-4) << f;
        EXPECT_NEAR(t.EachNumber(f - 1, "boss_base.hp", boss.id) - t.EachNumber(f, "boss_base.hp", boss.id),
                    0.85 * kHurt, 1e-5)
            << f;
    }

    // Afterimages every third end step at its place, 1.2 times its size,
    // dark red, still, and just behind it.
    std::vector<long> auras, want;
    for (const Made& a : t.MadeOf("boss_aura")) {
        if (t.EachNumber(a.frame, "boss_aura.sprite_index", a.id) != kSprite) continue;
        auras.push_back(a.frame);
        EXPECT_NEAR(a.x, 240, 1e-6);
        EXPECT_NEAR(a.y, 160, 1e-6);
        EXPECT_EQ(t.EachNumber(a.frame, "boss_aura.image_blend", a.id), kAuraRed);
        EXPECT_EQ(t.EachNumber(a.frame, "boss_aura.image_speed", a.id), 0);
        EXPECT_NEAR(t.EachNumber(a.frame, "boss_aura.image_xscale", a.id), 1.2 * fruitValue(a.frame, "image_xscale"),
                    1e-5);
        EXPECT_NEAR(t.EachNumber(a.frame, "boss_aura.image_yscale", a.id), 1.2 * fruitValue(a.frame, "image_yscale"),
                    1e-5);
        EXPECT_NEAR(t.EachNumber(a.frame, "boss_aura.depth", a.id), fruitValue(a.frame, "depth") + 0.1, 1e-4);
    }
    for (long f = made + 2; f <= base + kSteps; f += 3) want.push_back(f);
    EXPECT_EQ(auras, want);

    // Its bob: 3 px over 360 steps, drawn from its unshaken place while
    // nothing but the slight harm reaches it.
    std::set<double> heights;
    for (long f = made; f < base + kShotsFrom; ++f) {
        const std::vector<double> draw = FruitDraw(t, f);
        ASSERT_EQ(draw.size(), 9u) << f;
        const double y_count = fruitValue(f, "y_count");
        EXPECT_EQ(y_count, double(f - made + 1));
        const double exact = 160 + double(Bob(long(y_count)));
        EXPECT_EQ(draw[2], 240) << f;
        if (std::fabs(exact - std::floor(exact) - 0.5) > 1e-3) EXPECT_EQ(draw[3], std::round(exact)) << f;
        heights.insert(draw[3]);
    }
    EXPECT_EQ(heights, (std::set<double>{160, 161, 162, 163}));

    // A bomb: while it runs neither the boss nor the fruit can be shot and
    // the fruit is drawn grey; otherwise it is never tinted, hit or not.
    long bombed = 0, after = 0, shaken = 0;
    for (long f = made; f <= base + kSteps; ++f) {
        const bool bomb = Bombing(t, f);
        bombed += bomb;
        after += !bomb && f > base + kBombAt;
        const double flag = bomb ? 0 : 1;
        EXPECT_EQ(fruitValue(f, "shot_hit_flag"), flag) << f;
        EXPECT_EQ(t.EachNumber(f, "boss_base.shot_hit_flag", boss.id), flag) << f;
        const std::vector<double> draw = FruitDraw(t, f);
        ASSERT_EQ(draw.size(), 9u) << f;
        EXPECT_EQ(draw[7], bomb ? kGrey : kWhite) << f;
        EXPECT_EQ(fruitValue(f, "image_blend"), bomb ? kGrey : kWhite) << f;
        shaken += draw[2] != 240;
    }
    EXPECT_GT(bombed, 30) << "no bomb went off";
    EXPECT_GT(after, 5) << "the bomb outlasted the run";
    EXPECT_GT(shaken, 5) << "the shots never shook it";
}

}  // namespace
