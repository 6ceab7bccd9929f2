// The rock shaft behind the stage-6 boss's second form: painted each frame
// into the shared surface between one target change and its reset (black
// ground, the wall tiled 4 px higher each step, six streams of three
// streaks rising along their lines, the subtracted fade from y 120), then
// shown at (-16, 0); grey with shaders off and darker towards the bottom;
// a spell background alive with it repaints the surface after it.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr double kWall = 227, kStreamB = 228, kStreamC = 229, kWhite16 = 164;
constexpr double kWhite = 16777215;

struct Stream {
    double x, y, direction, speed, sprite;
};
const Stream kStreams[] = {
    {200, 612, 95, 6, kStreamB}, {312, 612, 85, 6, kStreamB}, {100, 612, 98, 7, kStreamB},
    {412, 612, 82, 7, kStreamB}, {40, 612, 100, 9, kStreamC}, {472, 612, 80, 9, kStreamC},
};

// The paintings of one frame: from each target change followed by the
// clear to the target's reset.
struct Painting {
    std::vector<std::string> calls;  // from the target change to the reset
    std::string shown;               // the call after the reset
};

std::vector<Painting> Paintings(const HarnessTrace& t, long frame, const char* clear)
{
    std::vector<Painting> out;
    const auto f = t.calls.find(frame);
    if (f == t.calls.end()) return out;
    const std::vector<std::string>& c = f->second;
    for (size_t k = 0; k + 1 < c.size(); ++k) {
        if (c[k].rfind("surface_set_target ", 0) != 0 || c[k + 1] != clear) continue;
        if (k + 2 < c.size() && clear == std::string("draw_clear_alpha 0 1") &&
            c[k + 2].rfind("draw_sprite_tiled_ext 227 ", 0) != 0)
            continue;
        Painting p;
        size_t j = k;
        for (; j < c.size() && c[j] != "surface_reset_target"; ++j) p.calls.push_back(c[j]);
        if (j + 1 < c.size()) p.shown = c[j + 1];
        out.push_back(p);
    }
    return out;
}

const char* const kCalls =
    "surface_set_target,surface_reset_target,draw_clear_alpha,draw_sprite_tiled_ext,draw_sprite_ext,"
    "draw_sprite_general,draw_set_blend_mode,draw_surface";

TEST(BossSt6RockBack, PaintedIntoTheSurfaceEachFrame)
{
    const HarnessTrace t = PlayMade("back_st6_t", 0, 0, 100, {"-calls", kCalls});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const long base = t.MadeOf("back_st6_t").at(0).frame;
    // The field is drawn as often in every frame; each draw paints the
    // surface once and shows it once.
    const size_t draws = t.CallsNamed(base, "draw_surface_part").size();
    ASSERT_GE(draws, 1u);
    for (long k = 0; k <= 100; ++k) {
        const std::vector<Painting> p = Paintings(t, base + k, "draw_clear_alpha 0 1");
        ASSERT_EQ(p.size(), draws) << "step " << k;
        ASSERT_EQ(t.CallsNamed(base + k, "surface_set_target").size(), t.CallsNamed(base + k, "surface_reset_target").size());
        for (size_t d = 1; d < p.size(); ++d) EXPECT_EQ(p[d].calls, p[0].calls) << "step " << k;
        const std::vector<std::string>& c = p[0].calls;
        // The target change, the clear, the wall, 18 streaks, the fade.
        ASSERT_EQ(c.size(), 1u + 1 + 1 + 18 + 3) << "step " << k;
        const std::vector<double> surface = CallArgs(c[0]);
        const std::string shown = "draw_surface " + std::to_string(int(surface.at(0))) + " -16 0";
        ASSERT_EQ(p[0].shown, shown) << k;
        const std::vector<std::string>& all = t.calls.at(base + k);
        EXPECT_EQ(size_t(std::count(all.begin(), all.end(), shown)), draws) << k;
        const std::vector<double> wall = CallArgs(c[2]);
        ASSERT_EQ(c[2].rfind("draw_sprite_tiled_ext ", 0), 0u);
        EXPECT_EQ(wall, (std::vector<double>{kWall, 0, 256, -double((4 * k) % 384), 1, 1, kWhite, 1})) << k;
        for (size_t n = 0; n < 6; ++n) {
            const Stream& s = kStreams[n];
            for (int m = 0; m < 3; ++m) {
                const std::string& call = c[3 + 3 * n + m];
                ASSERT_EQ(call.rfind("draw_sprite_ext ", 0), 0u) << call;
                const std::vector<double> a = CallArgs(call);
                ASSERT_EQ(a.size(), 9u);
                const double l = double(long(std::floor(k * s.speed)) % 384) + 384 * m;
                const double r = s.direction * M_PI / 180;
                EXPECT_EQ(a[0], s.sprite);
                EXPECT_NEAR(a[2], s.x + l * std::cos(r), 1e-3) << n << " " << m << " step " << k;
                EXPECT_NEAR(a[3], s.y - l * std::sin(r), 1e-3) << n << " " << m << " step " << k;
                EXPECT_EQ(a[6], s.direction);
            }
        }
        EXPECT_EQ(c[21], "draw_set_blend_mode 3");
        EXPECT_EQ(CallArgs(c[22]), (std::vector<double>{kWhite16, 0, 0, 0, 16, 16, 0, 120, 32, 32, 0, 0, 0, kWhite,
                                                        kWhite, 1}));
        EXPECT_EQ(c[23], "draw_set_blend_mode 0");
    }
}

// With a spell background alive, the shaft paints and shows first and the
// spell picture repaints the surface after it; once the spell background
// is gone, only the shaft paints.
TEST(BossSt6RockBack, ASpellBackgroundRepaintsAfterIt)
{
    const long gone = kAt + 30;
    const HarnessTrace t =
        PlayMade("back_st6_t", 0, 0, 40,
                 {"make=" + std::to_string(kAt) + ":bossback_tb:240:100", "drop=" + std::to_string(gone) + ":bossback_tb",
                  "-calls", kCalls});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long f = kAt; f <= kAt + 40; ++f) {
        const auto calls = t.calls.find(f);
        ASSERT_NE(calls, t.calls.end());
        size_t rock = 0, spell = 0;
        for (size_t k = 0; k + 1 < calls->second.size(); ++k) {
            if (calls->second[k].rfind("surface_set_target ", 0) != 0) continue;
            if (calls->second[k + 1] == "draw_clear_alpha 0 1") rock = k + 1;
            if (calls->second[k + 1] == "draw_clear_alpha 8421504 1") spell = k + 1;
        }
        ASSERT_GT(rock, 0u) << f;
        if (f < gone) {
            EXPECT_GT(spell, rock) << f;
        } else {
            EXPECT_EQ(spell, 0u) << f;
        }
    }
}

// Without shaders the shaft shows in grey, bright at the top and darkening
// towards the bottom.
TEST(BossSt6RockBack, GreyWithoutShadersAndDarkerBelow)
{
    const long shot = kAt + 60;
    SavedFrame f;
    // The stage's own overlay gone, as it is by the second form.
    const HarnessTrace t = PlayMade("back_st6_t", 0, 0, 60,
                                    {"stand=40:490", "set=" + std::to_string(kAt) + ":stage_6:val=0", "--shot",
                                     std::to_string(shot)},
                                    [&](const std::string& folder) {
                                        f = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen);
                                    });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    int grey = 0, all = 0;
    double top = 0, bottom = 0;
    int ntop = 0, nbottom = 0;
    for (double y = 0; y < 440; y += 2)
        for (double x = 100; x < 470; x += 2) {
            const uint32_t c = f.At(x, y);
            const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
            ++all;
            grey += std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
            const double v = (r + g + b) / 3.0;
            if (y < 110) top += v, ++ntop;
            if (y >= 400) bottom += v, ++nbottom;
        }
    EXPECT_GT(grey, all * 95 / 100);
    top /= ntop;
    bottom /= nbottom;
    EXPECT_GT(top, 40) << "the wall should show at the top";
    EXPECT_LT(bottom, top * 0.6) << "top " << top << " bottom " << bottom;
}

}  // namespace
