// The stage-6 boss's entrance: unseen for 120 steps while blots of darkness
// spiral in and shrink onto it, a sound at step 10, six blots bursting out
// at step 120 as it shows with its dark red aura back; shots do not hurt it;
// the talk before the fight brings it and turns it into the first attack.
#include <algorithm>
#include <map>

#include "tests/game_boss_st6/boss_st6_play.h"

namespace {

constexpr int kBlotSprite = 240;

TEST(BossSt6Entrance, UnseenWhileTheDarknessGathersThenBursting)
{
    const HarnessTrace t =
        PlayMade("boss_st6_appear", 240, 120, 200,
                 {"gauge=1", Rank(1), "-calls", "draw_sprite_ext,draw_set_blend_mode", "-watch-each",
                  "boss_st6_appear.alarm[0]", "-watch-each", "boss_st6_appear.aura_color", "-watch-each",
                  "dark_effect_a.image_xscale", "-watch-each", "dark_effect_a.image_alpha", "-watch-each",
                  "dark_effect_b.image_xscale", "-watch-each", "dark_effect_b.image_alpha", "-watch-each",
                  "dark_effect_b.speed", "-watch-each", "dark_effect_b.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> boss = t.MadeOf("boss_st6_appear");
    ASSERT_EQ(boss.size(), 1u);
    const long base = boss[0].frame;
    const int id = boss[0].id;

    for (long k = 0; k < 120; ++k) ASSERT_EQ(BodyDraws(t, base + k), 0) << "step " << k;
    for (long k = 120; k <= 200; ++k) ASSERT_GT(BodyDraws(t, base + k), 0) << "step " << k;
    EXPECT_EQ(t.EachNumber(base + 119, "boss_st6_appear.aura_color", id), 0);
    EXPECT_EQ(t.EachNumber(base + 120, "boss_st6_appear.aura_color", id), 192);
    EXPECT_EQ(FramesSounding(t, "se_appear"), (std::vector<long>{base + 10}));

    // Eight bursts of three while alarm 0 reads 117 ... 96, each blot 200 to
    // 300 px out, living 100 steps, darkening by 0.01 and shrinking by 0.015
    // a step from scale 2.
    std::vector<long> bursts;
    for (long k = 3; k <= 24; k += 3) bursts.push_back(base + k);
    ASSERT_EQ(FramesMaking(t, "dark_effect_a"), bursts);
    for (long f : bursts) {
        EXPECT_EQ(t.EachNumber(f, "boss_st6_appear.alarm[0]", id), 120 - (f - base)) << f;
        const std::vector<Made> blots = MadeIn(t, "dark_effect_a", f);
        ASSERT_EQ(blots.size(), 3u) << f;
        for (const Made& b : blots) {
            const double out = std::hypot(b.x - 240, b.y - 120);
            EXPECT_GE(out, 200) << f;
            EXPECT_LE(out, 300) << f;
            EXPECT_EQ(t.DestroyedAt(b.id), f + 100);
            for (long k = 0; k < 100; ++k) {
                ASSERT_NEAR(t.EachNumber(f + k, "dark_effect_a.image_xscale", b.id), 2 - 0.015 * k, 1e-4) << k;
                ASSERT_NEAR(t.EachNumber(f + k, "dark_effect_a.image_alpha", b.id), 0.01 * k, 1e-4) << k;
            }
            double x, y;
            ASSERT_TRUE(StoodAt(t, f + 70, b.id, &x, &y));
            EXPECT_NEAR(x, 240, 0.5);
            EXPECT_NEAR(y, 120, 0.5);
        }
    }
    // Six outward blots at step 120, 60 degrees apart at speed 3, fading
    // from 1 and growing from 0.8 to 5.8, gone 50 steps later.
    const std::vector<Made> burst = MadeIn(t, "dark_effect_b", base + 120);
    ASSERT_EQ(burst.size(), 6u);
    EXPECT_EQ(t.MadeOf("dark_effect_b").size(), 6u);
    std::vector<double> headings;
    for (const Made& b : burst) {
        EXPECT_NEAR(b.x, 240, 1e-3);
        EXPECT_NEAR(b.y, 120, 1e-3);
        EXPECT_NEAR(t.EachNumber(base + 120, "dark_effect_b.speed", b.id), 3, 1e-6);
        headings.push_back(Wrap360(t.EachNumber(base + 120, "dark_effect_b.direction", b.id)));
        for (long k = 0; k < 50; ++k) {
            ASSERT_NEAR(t.EachNumber(base + 120 + k, "dark_effect_b.image_xscale", b.id), 0.9 + 0.1 * k, 1e-4) << k;
            ASSERT_NEAR(t.EachNumber(base + 120 + k, "dark_effect_b.image_alpha", b.id), 0.98 - 0.02 * k, 1e-4) << k;
        }
        EXPECT_NEAR(t.EachNumber(base + 169, "dark_effect_b.image_xscale", b.id), 5.8, 1e-4);
        EXPECT_EQ(t.DestroyedAt(b.id), base + 170);
    }
    std::sort(headings.begin(), headings.end());
    for (size_t k = 1; k < headings.size(); ++k) EXPECT_NEAR(headings[k] - headings[k - 1], 60, 1e-3);

    // Every blot takes light away: drawn in blend mode 3 with alpha 1, the
    // normal mode back after it.
    int blots_drawn = 0;
    for (long f = base; f <= base + 200; ++f) {
        const auto calls = t.calls.find(f);
        if (calls == t.calls.end()) continue;
        const std::vector<std::string>& c = calls->second;
        for (size_t k = 0; k < c.size(); ++k) {
            const std::vector<double> a = CallArgs(c[k]);
            if (c[k].rfind("draw_sprite_ext ", 0) != 0 || a[0] != kBlotSprite) continue;
            ++blots_drawn;
            ASSERT_GT(k, 0u);
            ASSERT_LT(k + 1, c.size());
            EXPECT_EQ(c[k - 1], "draw_set_blend_mode 3");
            EXPECT_EQ(c[k + 1], "draw_set_blend_mode 0");
            EXPECT_EQ(a[8], 1);
        }
    }
    EXPECT_GT(blots_drawn, 3 * 24 * 50);
}

// A blot's grey is its alpha of full light, cut to whole numbers.
TEST(BossSt6Entrance, ABlotDrawsItsAlphaAsGrey)
{
    const HarnessTrace t = PlayMade("dark_effect_a", 100, 200, 101,
                                    {"-calls", "draw_sprite_ext", "-watch-each", "dark_effect_a.image_alpha"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("dark_effect_a").at(0).id;
    int checked = 0;
    for (long k = 1; k < 100; ++k) {
        const double alpha = t.EachNumber(kAt + k, "dark_effect_a.image_alpha", id);
        const double light = 255 * alpha;
        if (light - std::floor(light) < 0.01 || light - std::floor(light) > 0.99) continue;  // too near a whole number
        int drawn = 0;
        for (const std::string& c : t.CallsNamed(kAt + k, "draw_sprite_ext")) {
            const std::vector<double> a = CallArgs(c);
            if (a[0] != kBlotSprite) continue;
            ++drawn;
            EXPECT_EQ(a[7], std::floor(light) * 65793) << k;
            EXPECT_EQ(a[2], 100);
            EXPECT_EQ(a[3], 200);
            EXPECT_EQ(a[8], 1);
        }
        EXPECT_GT(drawn, 0) << k;
        ++checked;
    }
    EXPECT_GT(checked, 80);
    EXPECT_EQ(t.DestroyedAt(id), kAt + 100);
}

TEST(BossSt6Entrance, ShotsDoNotHurtIt)
{
    const HarnessTrace t = PlayMade("boss_st6_appear", 240, 120, 240,
                                    {"gauge=1", Rank(1), "stand=240:300", "--press", std::to_string(kAt + 5) + ":90:230",
                                     "-watch-each", "boss_st6_appear.hp", "-watch-each",
                                     "boss_st6_appear.now_frame_damage"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("boss_st6_appear").at(0).id;
    int hit = 0;
    for (long f = kAt; f <= kAt + 240; ++f) {
        ASSERT_EQ(t.EachNumber(f, "boss_st6_appear.hp", id), 65536) << f;
        hit += t.EachNumber(f, "boss_st6_appear.now_frame_damage", id) > 0;
    }
    EXPECT_GT(hit, 30) << "the shots never reached it";
}

// The talk brings the entrance in at its "<appear>" line and, at its end,
// turns that same instance into the first attack, whose Create sets the
// look again: the dark red aura is back even before step 120.
TEST(BossSt6Entrance, TheTalkTurnsItIntoTheFirstAttack)
{
    std::string taps;
    for (long f = kAt + 20; f <= kAt + 100; f += 16) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:2";
    const HarnessTrace t = PlaySt6(int(kAt + 160), {"make=" + std::to_string(kAt) + ":talk_st6_a:0:0", Rank(1),
                                                    "--press", taps, "-watch-each", "boss_base.aura_color",
                                                    "-watch-each", "boss_base.hp", "-watch-each", "boss_base.time"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> talk = t.MadeOf("talk_st6_a");
    ASSERT_EQ(talk.size(), 1u);
    const std::vector<Made> appear = t.MadeOf("boss_st6_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_GT(appear[0].frame, talk[0].frame);
    EXPECT_NEAR(appear[0].x, 240, 1e-3);
    EXPECT_NEAR(appear[0].y, 120, 1e-3);

    const long ended = t.DestroyedAt(talk[0].id);
    ASSERT_GT(ended, appear[0].frame);
    ASSERT_LT(ended, appear[0].frame + 120) << "the talk should end while the boss is still unseen";
    EXPECT_EQ(t.EachNumber(ended - 1, "boss_base.aura_color", appear[0].id), 0);
    EXPECT_EQ(t.Count(ended, "boss_st6_appear"), 0);
    EXPECT_EQ(t.Count(ended, "boss_st6_n1"), 1);
    EXPECT_TRUE(t.MadeOf("boss_st6_n1").empty()) << "changed, not made";
    EXPECT_EQ(t.EachNumber(ended, "boss_base.aura_color", appear[0].id), 192);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.hp", appear[0].id), 1350);
    double x, y;
    ASSERT_TRUE(StoodAt(t, ended, appear[0].id, &x, &y));
    EXPECT_NEAR(x, 240, 1e-3);
    EXPECT_NEAR(y, 120, 1e-3);
    // The first attack charges one step on.
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{ended + 1}));
    EXPECT_EQ(MadeIn(t, "boss_gauge", ended).size(), 1u);
}

}  // namespace
