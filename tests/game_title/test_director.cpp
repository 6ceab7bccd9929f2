// The title screen as it assembles itself: the director's schedule, the logo
// pieces, the rising lights and the two characters with their chains.
#include <algorithm>
#include <cmath>

#include "tests/game_title/title_play.h"

namespace {
using namespace title_test;
constexpr double kPi = 3.14159265358979323846;

// The calls of a sprite among a step's draw_sprite_ext calls, in order.
std::vector<Call> SpriteDraws(const Step& s, int sprite)
{
    // The draw_sprite_ext arguments used in these tests are 0 sprite, 1 subimage, 2 and 3
    // position, 4 and 5 scales, 7 colour and 8 opacity.
    std::vector<Call> out;
    for (const Call& c : s.Named("draw_sprite_ext"))
        if (int(c.num(0)) == sprite) out.push_back(c);
    return out;
}

class Director : public TitlePlay {};

TEST_F(Director, BuildsTheMenuAndTheLogoOnItsSchedule)
{
    const Trace t = Run(300, {}, {"-calls", "audio_,room_goto"});
    ASSERT_EQ(t.exitCode, 0);

    // Title(0) is the start of the room, and Title(n) from 1 on is its nth step.
    const std::vector<Created> builder = t.Title(0).Made("title_menu_create");
    ASSERT_EQ(builder.size(), 1u) << "the builder comes with the room";
    EXPECT_EQ(builder[0].x, 64);
    EXPECT_EQ(builder[0].y, 184);
    const std::vector<Created> menu = t.Title(1).Made("title_menu");
    ASSERT_EQ(menu.size(), 1u) << "nothing to announce: the menu in the first step";
    EXPECT_EQ(menu[0].x, 64);
    EXPECT_EQ(menu[0].y, 184);
    EXPECT_TRUE(t.Title(1).Sounds().empty());
    EXPECT_EQ(t.Title(1).Count("title_menu_create"), 0);

    // The steps are collected and compared as whole lists further down, so a missing, doubled or
    // late piece fails as well as a misplaced one.
    std::vector<long> logo, line;
    for (long n = 1; n <= 300; ++n) {
        for (const Created& c : t.Title(n).Made("title_obj")) {
            logo.push_back(n);
            EXPECT_EQ(c.x, 64);
            EXPECT_EQ(c.y, 32);
        }
        for (const Created& c : t.Title(n).Made("title_sub_obj")) {
            line.push_back(n);
            EXPECT_EQ(c.x, 104);
            EXPECT_EQ(c.y, 132);
        }
    }
    std::vector<long> logoSteps, lineSteps;
    // Every fourth step from 1 to 29 makes 8 logo pieces. From 20 to 84 it makes (84 - 20) / 4 + 1
    // = 17 line pieces, so the two runs overlap for a while.
    for (long n = 1; n <= 29; n += 4) logoSteps.push_back(n);
    for (long n = 20; n <= 84; n += 4) lineSteps.push_back(n);
    EXPECT_EQ(logo, logoSteps);
    EXPECT_EQ(line, lineSteps);
    EXPECT_EQ(lineSteps.size(), 17u);
    EXPECT_EQ(t.Title(300).Count("title_obj"), 8);
    EXPECT_EQ(t.Title(300).Count("title_sub_obj"), 17);
}

TEST_F(Director, StopsTheMusicAtOnceAndStartsTheTitleMusicAtStepThirty)
{
    const Trace t = Run(40, {}, {"-calls", "audio_"});
    ASSERT_EQ(t.exitCode, 0);
    bool stopped = false;
    // Other groups may be stopped too, so one call for group 1 among them is enough.
    for (const Call& c : t.Title(0).Named("audio_group_stop_all")) stopped = stopped || c.num(0) == 1;
    EXPECT_TRUE(stopped) << "the music group stops when the room starts";
    for (long n = 1; n <= 40; ++n) {
        EXPECT_TRUE(t.Title(n).Sounds().empty()) << n;
        const std::vector<Call> plays = t.Title(n).Named("audio_play_sound");
        // Steps without the start are checked as well, so the music can begin neither early nor
        // twice within the 40 steps.
        if (n != 30) {
            EXPECT_TRUE(plays.empty()) << "step " << n;
            continue;
        }
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(int(plays[0].num(0)), snd::bgm_title);
        EXPECT_EQ(plays[0].num(1), 100);
        EXPECT_EQ(plays[0].num(2), 1) << "looping";
    }
}

TEST_F(Director, ReleasesOneLightAStepAndScrollsTheBackdrop)
{
    const Trace t = Run(120, {}, {"-watch", "title_make.bg_count", "-watch", "title_make.background_y[0]"});
    ASSERT_EQ(t.exitCode, 0);
    double xmin = 1e9, xmax = -1e9;
    double scroll = 0;  // the director's count, added up as it adds it
    for (long n = 1; n <= 120; ++n) {
        // Added step by step and not computed as 0.2 * n, because the rounding differs. Near a
        // whole number a tiny excess decides which way the floor below goes.
        scroll += 0.2;
        const std::vector<Created> lights = t.Title(n).Made("title_ef");
        ASSERT_EQ(lights.size(), 1u) << "step " << n;
        EXPECT_EQ(lights[0].y, 572);
        EXPECT_GE(lights[0].x, -32);
        EXPECT_LT(lights[0].x, 992);
        xmin = std::min(xmin, lights[0].x);
        xmax = std::max(xmax, lights[0].x);
        const double count = t.Title(n).Watched("title_make.bg_count");
        // Watched values are rounded to two decimals, hence half a hundredth of tolerance.
        EXPECT_NEAR(count, scroll, 0.005) << "step " << n;
        // The floor of a negative number rounds away from zero: -0.2 after the first step already
        // gives -1, so the backdrop moves at once.
        EXPECT_EQ(t.Title(n).Watched("title_make.background_y[0]"), std::floor(-scroll)) << "step " << n;
    }
    EXPECT_LT(xmin, 100) << "the lights spread over the whole width";
    EXPECT_GT(xmax, 860);
}

TEST_F(Director, ThePlateStretchesBackWhileItFadesIn)
{
    const Trace t = Run(101, {}, {"-calls", "draw_sprite_ext,action_"});
    ASSERT_EQ(t.exitCode, 0);
    struct Case {
        long step;
        double yscale, alpha;
    };
    // The height is 1 + 2 * 0.97^n and the opacity n / 100, held at 1. Step 1 gives 1 + 1.94 =
    // 2.94 and step 50 about 1.44 at half opacity. Step 101 shows that the plate goes on shrinking
    // after the opacity has stopped rising.
    for (const Case c : {Case{1, 2.94, 0.01}, Case{50, 1 + 2 * std::pow(0.97, 50), 0.5},
                         Case{100, 1 + 2 * std::pow(0.97, 100), 1}, Case{101, 1 + 2 * std::pow(0.97, 101), 1}}) {
        const std::vector<Call> plate = SpriteDraws(t.Title(c.step), spr::s_title_logoback);
        ASSERT_EQ(plate.size(), 1u) << c.step;
        EXPECT_EQ(plate[0].num(2), 64);
        EXPECT_EQ(plate[0].num(3), 32);
        EXPECT_EQ(plate[0].num(4), 1);
        EXPECT_NEAR(plate[0].num(5), c.yscale, 1e-4) << c.step;
        EXPECT_NEAR(plate[0].num(8), c.alpha, 1e-4) << c.step;
    }
    EXPECT_NEAR(1 + 2 * std::pow(0.97, 100), 1.095, 0.001);
    // The version line in the top-right corner, right-aligned in white.
    const std::vector<Call> version = t.Title(1).Named("action_draw_variable");
    ASSERT_EQ(version.size(), 1u);
    // The arguments are compared as the trace's text, so the string carries its own quotation
    // marks.
    EXPECT_EQ(version[0].args, (std::vector<std::string>{"\"ver 1.0.0\"", "956", "0"}));
    const std::vector<Call> fonts = t.Title(1).Named("action_font");
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(int(fonts[0].num(0)), fnt::font_m);
    EXPECT_EQ(fonts[0].num(1), 2);
}

class Pieces : public TitlePlay {};

TEST_F(Pieces, FlyInFromTheirDirectionsFadeInAndNeverHopBelowTheirPlace)
{
    const Trace t = Run(420, {}, {"-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.exitCode, 0);
    // Each logo piece in its first frame: one step of x 0.9 along 75 k degrees.
    for (int k = 0; k < 8; ++k) {
        // Piece k is made at step 1 + 4 * k and drawn in that same step. The subimage is the
        // piece's number, which is how the loop finds it among the pieces made before it.
        const std::vector<Call> draws = SpriteDraws(t.Title(1 + 4 * k), spr::s_title);
        const Call* piece = nullptr;
        for (const Call& c : draws)
            if (c.num(1) == k) piece = &c;
        ASSERT_NE(piece, nullptr) << "piece " << k;
        const double angle = 75.0 * k * kPi / 180;
        // Whole pixels of a single-precision product: within a pixel and a bit.
        EXPECT_NEAR(piece->num(2), 64 + 540 * std::cos(angle), 1.5) << "piece " << k;
        // The sine is subtracted because y grows downwards on the screen. Piece 1, at 75 degrees,
        // is expected near x 64 + 140 = 204 and y 32 - 522 = -490, above the screen.
        EXPECT_NEAR(piece->num(3), 32 - 540 * std::sin(angle), 1.5) << "piece " << k;
        EXPECT_NEAR(piece->num(8), 0.04, 1e-6) << "piece " << k;
    }
    EXPECT_EQ(SpriteDraws(t.Title(1), spr::s_title).at(0).num(2), 604) << "piece 0 starts 540 to the right";

    // Smaller y is higher up, so the highest point is a minimum and starts from a huge value.
    double highest = 1e9;
    for (long n = 1; n <= 420; ++n) {
        for (const Call& c : SpriteDraws(t.Title(n), spr::s_title)) {
            // The step the piece was made in has age 0. It is already drawn at 0.04 there, so at
            // age 24 it has had 25 gains of 0.04 and is opaque.
            const long age = n - (1 + 4 * long(c.num(1)));
            if (age + 1 >= 25) EXPECT_EQ(c.num(8), 1) << "opaque after 25 steps, step " << n;
            else EXPECT_LT(c.num(8), 1);
            // Earlier than this a piece may still be flying in. Those with a negative sine, such
            // as piece 4 at 300 degrees, come from below and have a y over 32 on the way.
            if (age >= 90) {
                EXPECT_LE(c.num(3), 32) << "a hop never lowers a piece, step " << n;
                highest = std::min(highest, c.num(3));
            }
        }
        for (const Call& c : SpriteDraws(t.Title(n), spr::s_title_sub)) {
            const long age = n - (20 + 4 * long(c.num(1)));
            // Starts 600 to the right, and the first step keeps 0.95 of that: 104 + 570 = 674.
            if (age == 0) EXPECT_EQ(c.num(2), std::floor(104 + 600 * 0.95)) << "slides in from the right";
            if (age >= 160) EXPECT_LE(c.num(3), 132) << "step " << n;
            // The limit of 4 pixels upwards applies from the first draw on, while the limit
            // downwards waits until age 160.
            EXPECT_GE(c.num(3), 132 - 4) << "step " << n;
        }
    }
    EXPECT_LE(highest, 32 - 7) << "the hop lifts a piece by up to 8 pixels";
    EXPECT_GE(highest, 32 - 9);
}

class Lights : public TitlePlay {};

TEST_F(Lights, RiseByTheirSizeDrawAdditivelyAndFadeOut)
{
    // One light is made per step and none lives longer than 342 steps, so at least 1658 of them
    // end within the trace, well over the 1000 required below.
    const long steps = 2000;
    const Trace t = Run(steps, {}, {"-watch", "title_ef.image_xscale", "-watch", "title_ef.depth",
                                    "-watch", "title_ef.speed", "-watch", "title_ef.direction"});
    ASSERT_EQ(t.exitCode, 0);
    std::map<long, long> born;  // id -> step
    std::map<long, long> lifetimes;
    int most = 0;
    for (long n = 1; n <= steps; ++n) {
        const Step& s = t.Title(n);
        for (const Created& c : s.Made("title_ef")) born[c.id] = n;
        // The destroyed ids belong to objects of any kind, so those not known as lights are passed
        // over.
        for (long id : s.destroyed)
            if (born.count(id)) lifetimes[id] = n - born[id];
        most = std::max(most, s.Count("title_ef"));
        // Watched values come with two decimals.
        const double scale = s.Watched("title_ef.image_xscale");
        ASSERT_GE(scale, 0.25) << n;
        ASSERT_LE(scale, 1.25) << n;
        EXPECT_NEAR(s.Watched("title_ef.depth"), -scale, 0.0051) << n;
        // Scale and speed are rounded separately. An error of 0.005 in the scale counts 1.5 times
        // and the speed adds 0.005 of its own, 0.0125 together.
        EXPECT_NEAR(s.Watched("title_ef.speed"), 1.5 * scale, 0.0126) << n;
        EXPECT_EQ(s.Watched("title_ef.direction"), 90) << n;
    }
    // With one light made per step, no more can exist at once than the longest life has steps.
    // That is 342, and the middle of the ranges is around 267, so 250 to 350 encloses a count with
    // no other limit on it.
    EXPECT_LT(most, 350);
    EXPECT_GT(most, 250) << "nothing but their lifetime limits them";
    ASSERT_GT(lifetimes.size(), 1000u);
    long shortest = 1e9, longest = 0;
    for (const auto& [id, life] : lifetimes) {
        shortest = std::min(shortest, life);
        longest = std::max(longest, life);
    }
    // 120 to 199 steps at full strength, then 0.5 to 1 of opacity at 0.007 a step.
    EXPECT_GE(shortest, 120 + 72);
    // Full opacity at 0.007 a step takes 1 / 0.007 = 142.9, so 143 steps, and half of it 71.4, so
    // 72. Lives therefore range from 192 to 342 steps.
    EXPECT_LE(longest, 199 + 143);
    // Each light moves straight up at a steady speed.
    const Step& a = t.Title(1500);
    const Step& b = t.Title(1501);
    int checked = 0;
    for (const auto& [id, pos] : a.at) {
        // Other objects are left out, and so are lights that ended between the two steps and have
        // no second position.
        if (!born.count(id) || !b.at.count(id)) continue;
        const double rise = pos.second - b.at.at(id).second;
        EXPECT_EQ(b.at.at(id).first, pos.first);
        // The speed is 1.5 times the scale, so the scales 0.25 and 1.25 give a rise of 0.375 and
        // 1.875 a step. The rise is the old y minus the new one, positive when moving up.
        EXPECT_GE(rise, 0.375 - 1e-4);
        EXPECT_LE(rise, 1.875 + 1e-4);
        ++checked;
    }
    // Without this the loop would also pass if it had skipped every light.
    EXPECT_GT(checked, 200);
}

TEST_F(Lights, AreDrawnAdditivelyAtTheirFlickeringOpacity)
{
    const Trace t = Run(40, {}, {"-calls", "draw_set_blend_mode,draw_sprite_ext"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& s = t.Title(40);
    int lights = 0;
    // Walks by index because each light is judged together with the calls directly before and
    // after it.
    for (size_t i = 0; i < s.calls.size(); ++i) {
        const Call& c = s.calls[i];
        if (!c.Is("draw_sprite_ext") || int(c.num(0)) != spr::s_title_ef) continue;
        ++lights;
        ASSERT_GE(i, 1u);
        ASSERT_LT(i + 1, s.calls.size());
        // Blend mode 1 is additive and 0 the normal one. Each light sets and resets it for itself,
        // so whatever is drawn next is not brightened.
        EXPECT_TRUE(s.calls[i - 1].Is("draw_set_blend_mode") && s.calls[i - 1].num(0) == 1);
        EXPECT_TRUE(s.calls[i + 1].Is("draw_set_blend_mode") && s.calls[i + 1].num(0) == 0);
        EXPECT_EQ(c.num(1), 0) << "subimage 0 outside the staff roll";
        EXPECT_EQ(c.num(2), std::floor(c.num(2)));
        EXPECT_EQ(c.num(4), c.num(5));
        // Base opacity 0.5 to 1 times a flicker of 0.6 to 1, not fading yet.
        EXPECT_GE(c.num(8), 0.3 - 1e-6);
        EXPECT_LE(c.num(8), 1 + 1e-6);
    }
    // One light per step for 40 steps, and none can have ended yet, since they stay at full
    // strength for at least 120.
    EXPECT_EQ(lights, 40);
}

class Characters : public TitlePlay {};

TEST_F(Characters, SlideInFadeUpAndDrawTheirChainsInLayers)
{
    const Trace t = Run(130, {}, {"-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.exitCode, 0);
    struct Base {
        double x, y;
    };
    const Base bases[] = {{1020, 580}, {945, -60}, {-60, 500}};
    for (long n = 1; n <= 130; ++n) {
        std::vector<Call> draws;
        for (const Call& c : t.Title(n).Named("draw_sprite_ext"))
            if (int(c.num(0)) == spr::s_title_chain || int(c.num(0)) == spr::s_title_chara) draws.push_back(c);
        // The layers from back to front: 66 shadow links, one character, the 22 links of chain C,
        // the other character, then the 44 links of chains A and B. This puts the characters at
        // draws 66 and 89.
        ASSERT_EQ(draws.size(), 66u + 1 + 22 + 1 + 44) << n;
        // The brightness gains 4 a step: 252 at step 63, and from step 64 on, where 4 * 64 = 256,
        // it is held at 255. The same value fills all three colour bytes.
        const double grey = std::min(255.0, 4.0 * n);
        const double colour = grey + grey * 256 + grey * 65536;
        for (size_t i = 0; i < draws.size(); ++i) {
            const Call& c = draws[i];
            EXPECT_EQ(c.num(7), colour) << "step " << n;
            EXPECT_EQ(c.num(8), 1);
            int sprite = spr::s_title_chain, frame = 0;
            if (i < 66) frame = 1;
            else if (i == 66) sprite = spr::s_title_chara, frame = 1;
            else if (i == 89) sprite = spr::s_title_chara, frame = 0;
            EXPECT_EQ(int(c.num(0)), sprite) << "draw " << i << " of step " << n;
            EXPECT_EQ(c.num(1), frame) << "draw " << i << " of step " << n;
        }
        // Link 0 of chains A, B, C: the shadows first, then C, then A and B.
        const size_t firstLinks[] = {90, 112, 67};
        for (int k = 0; k < 3; ++k) {
            const Call& link = draws[firstLinks[k]];
            // The first link may swing around its chain's base, but by no more than 60 pixels in
            // any direction.
            EXPECT_LE(std::hypot(link.num(2) - bases[k].x, link.num(3) - bases[k].y), 60 + 1e-3)
                << "chain " << k << " step " << n;
            // The shadows lie in the order A, B, C with 22 links each, so their first links are
            // draws 0, 22 and 44. Each is offset 3 to the right and 10 down from its link.
            const Call& shadow = draws[size_t(22 * k)];
            EXPECT_NEAR(shadow.num(2), link.num(2) + 3, 1e-3);
            EXPECT_NEAR(shadow.num(3), link.num(3) + 10, 1e-3);
        }
    }
    const std::vector<Call> first = t.Title(1).Named("draw_sprite_ext");
    // NAN equals nothing, so a character that is not drawn at all fails the comparisons below.
    // Subimage 0 fills x0 and subimage 1 fills x1.
    double x0 = NAN, x1 = NAN;
    for (const Call& c : first)
        if (int(c.num(0)) == spr::s_title_chara) (c.num(1) == 0 ? x0 : x1) = c.num(2);
    EXPECT_EQ(x0, 766);
    EXPECT_EQ(x1, 1057);
    EXPECT_EQ(std::min(255.0, 4.0 * 64), 255);
}

}  // namespace
