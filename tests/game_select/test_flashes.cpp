// The banners: the difficulty label bursting out of the strip and settling
// in the corner, what the character row does to it, and the portrait flash.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

constexpr long kAccept = 2;  // NORMAL chosen; the row is made 20 steps later

class Flashes : public SelectPlay {
protected:
    // The step, counted as In counts, in which a watched value first
    // differs from `from`.
    static long FirstChange(const Trace& t, const std::string& watch, double from, long after)
    {
        for (long n = after; n < after + 200; ++n)
            if (In(t, n).Watched(watch) != from && !std::isnan(In(t, n).Watched(watch))) return n;
        return -1;
    }
};

TEST_F(Flashes, TheDifficultyBannerBurstsThenSettlesInTheCorner)
{
    const Trace t = RunIn(Way::MainGame, kAccept + 45, {{kAccept, {vk_z}}},
                          {"-calls", "draw_text_transformed_colour,draw_set_blend_mode", "-watch", "def_flash.x",
                           "-watch", "def_flash.y", "-watch", "def_flash.image_alpha", "-watch", "def_flash.mode",
                           "-watch", "def_flash.scale"});
    ASSERT_EQ(t.exitCode, 0);
    // Its first step is the first in which it has faded.
    const long first = FirstChange(t, "def_flash.image_alpha", 1, kAccept);
    ASSERT_GT(first, 0);
    auto at = [&](long k) -> const Step& { return In(t, first + k - 1); };
    for (long k = 1; k <= 19; ++k) {
        EXPECT_EQ(at(k).Watched("def_flash.mode"), 0) << k;
        EXPECT_EQ(at(k).Watched("def_flash.x"), 480) << k;
        EXPECT_EQ(at(k).Watched("def_flash.y"), 220) << k;
        EXPECT_NEAR(at(k).Watched("def_flash.image_alpha"), 1 - 0.05 * k, 1e-6) << k;
        EXPECT_NEAR(at(k).Watched("def_flash.scale"), 1 + 0.1 * k, 1e-6) << k;
    }
    EXPECT_EQ(at(20).Watched("def_flash.mode"), 1);
    EXPECT_EQ(at(20).Watched("def_flash.x"), 0);
    EXPECT_EQ(at(20).Watched("def_flash.y"), 0);
    EXPECT_NEAR(at(20).Watched("def_flash.image_alpha"), 0.05, 1e-6);
    EXPECT_NEAR(at(38).Watched("def_flash.image_alpha"), 0.95, 1e-6);
    EXPECT_EQ(at(39).Watched("def_flash.image_alpha"), 1);
    EXPECT_EQ(at(42).Watched("def_flash.image_alpha"), 1);

    // Drawn stretched while bursting, half size in the corner after; the
    // strip's own label stays unstretched.
    int bursts = 0, corner = 0;
    for (long k = 1; k <= 25; ++k) {
        for (const Call& c : at(k).Named("draw_text_transformed_colour")) {
            if (c.args.size() < 11 || c.args[2] != "\"NORMAL\"") continue;
            if (c.num(3) == 1 && c.num(4) > 1) {
                ++bursts;
                EXPECT_EQ(c.num(0), 480);
                EXPECT_NEAR(c.num(4), 1 + 0.1 * k, 1e-6);
                EXPECT_NEAR(c.num(10), 1 - 0.05 * k, 1e-6);
            } else if (c.num(0) == 0 && c.num(1) == 0) {
                ++corner;
                EXPECT_EQ(c.num(3), 0.5);
                EXPECT_NEAR(c.num(10), 0.05 * (k - 19), 1e-6);
            }
        }
    }
    EXPECT_EQ(corner, 6);
    EXPECT_EQ(bursts, 19);
}

struct Leave {
    const char* name;
    std::vector<int> keys;
    double mode;
    bool stays;
};
std::ostream& operator<<(std::ostream& out, const Leave& l) { return out << l.name; }

class BannerLeaves : public SelectPlay, public ::testing::WithParamInterface<Leave> {};

TEST_P(BannerLeaves, WithTheCharacterRow)
{
    const Leave& l = GetParam();
    const long press = kAccept + 60;  // the banner is fully shown by then
    const Trace t = RunIn(Way::MainGame, press + 24, {{kAccept, {vk_z}}, {press, l.keys}},
                          {"-watch", "def_flash.image_alpha", "-watch", "def_flash.mode", "-watch", "def_flash.x"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, press - 1).Watched("def_flash.image_alpha"), 1);
    EXPECT_EQ(In(t, press).Watched("def_flash.mode"), l.mode);
    // It fades a twentieth a step from the next step on.
    for (long k = 1; k <= 19; ++k)
        EXPECT_NEAR(In(t, press + k).Watched("def_flash.image_alpha"), 1 - 0.05 * k, 1e-6) << k;
    if (l.stays) {
        EXPECT_EQ(In(t, press + 22).Count("def_flash"), 1);
        EXPECT_EQ(In(t, press + 22).Watched("def_flash.image_alpha"), 0);
        EXPECT_EQ(In(t, press + 22).Watched("def_flash.x"), 0);
    } else {
        // Gone in the step its opacity falls below 0, as the burst ends.
        EXPECT_EQ(In(t, press + 19).Count("def_flash"), 1);
        EXPECT_EQ(In(t, press + 20).Count("def_flash"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BannerLeaves,
                         ::testing::Values(Leave{"CharacterChosen", {vk_z}, 3, true},
                                           Leave{"RowCancelled", {vk_x}, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Flashes, ThePortraitFlashesNineTimesAndGoes)
{
    const long press = kAccept + 26;
    const Trace t = RunIn(Way::MainGame, press + 14, {{kAccept, {vk_z}}, {press - 4, {vk_right}}, {press, {vk_z}}},
                          {"-calls", "draw_sprite_ext,draw_set_blend_mode"});
    ASSERT_EQ(t.exitCode, 0);
    ASSERT_EQ(In(t, press).Made("chara_flash").size(), 1u);
    // The flash's draws: its own stretch on both axes, half its fading opacity.
    std::vector<double> scales, alphas;
    long last = -1;
    for (long n = press; n <= press + 14; ++n) {
        if (In(t, n).Count("chara_flash") > 0) last = n;
        for (const Call& c : In(t, n).Named("draw_sprite_ext")) {
            if (c.num(0) != spr::s_saintgraph || c.num(2) != 480 || c.num(4) <= 1 || c.num(4) != c.num(5)) continue;
            EXPECT_EQ(c.num(1), 1) << "diana's portrait";
            scales.push_back(c.num(4));
            alphas.push_back(c.num(8));
        }
    }
    ASSERT_EQ(scales.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_NEAR(scales[k], 1.01 + 0.01 * double(k), 1e-6) << k;
        EXPECT_NEAR(alphas[k], (0.9 - 0.1 * double(k)) * 0.5, 1e-6) << k;
    }
    EXPECT_GT(last, press);
    EXPECT_FALSE(In(t, last + 1).destroyed.empty());
}

}  // namespace
