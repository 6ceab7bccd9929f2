// The effects their makers leave alone: ring flashes, charges, warning
// squares, the spell background's fire, and the extend and power-up notices.
#include <cmath>
#include <sstream>

#include "tests/game_bombs/bomb_trace.h"

namespace {
constexpr double kPos = 1e-3;

// The last frame up to `frames` at whose end the object stood, or -1 if it was never there. An
// object still alive at the end gives `frames` itself, so a test must play on past the lifetime it
// expects.
long LastFrameWith(const PlayerTrace& t, const std::string& object, long frames)
{
    long last = -1;
    for (long f = 0; f <= frames; ++f)
        if (t.Count(f, object) > 0) last = f;
    return last;
}

// The numbers of a logged call, after its name.
std::vector<double> Arguments(const std::string& call)
{
    // The name is read first and dropped, so index 0 is the first argument. For draw_sprite_ext
    // that puts the scales at 4 and 5 and the alpha at 8.
    std::istringstream in(call);
    std::string name;
    in >> name;
    std::vector<double> out;
    for (std::string word; in >> word;) out.push_back(std::atof(word.c_str()));
    return out;
}

TEST(WhiteRing, LivesSixtyFourStepsOrLongerWithAThickerBand)
{
    // Both cases come to four steps for each unit of thickness: 16 * 4 = 64, so the ring is last
    // seen in frame 63, and 40 * 4 = 160, last seen in 159.
    for (const auto& [thick, last] : {std::pair<const char*, long>{"thick=16", 63}, {"thick=40", 159}}) {
        SCOPED_TRACE(thick);
        const PlayerTrace t = PlayPlayer(170, {"make=white_ring:100:100", thick});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(LastFrameWith(t, "white_ring", 170), last);
    }
}

TEST(WhiteRing, EasesOutToItsSizeAndTurns)
{
    const PlayerTrace t = PlayPlayer(2, {"make=white_ring:100:100"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Look> looks = LooksAt(t, "white_ring", 2);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_NEAR(looks[0].angle, 6, 1e-4);
}

TEST(Charge, AShortChargeMakesNoFlameButPlaysItsSound)
{
    struct Case {
        const char* made;
        const char* object;
        const char* sound;
        // The other charge's sound. The two cases mirror each other, so swapped sounds would fail
        // in both.
        const char* never;
    };
    for (const Case& c : {Case{"charge=100:100:15", "ef_pow_charge", "se_pow_charge", "se_powa"},
                          Case{"powa=100:100:15", "ef_powa_charge", "se_powa", "se_pow_charge"}}) {
        SCOPED_TRACE(c.made);
        const PlayerTrace t = PlayPlayer(20, {c.made, "-calls", "audio_play_sound"});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.MadeOf("ef_pow_charge_fire").size(), 0u);
        int heard = 0, wrong = 0;
        // Summed over the whole run from frame 0, so a sound repeated in a later step fails as
        // surely as a missing one.
        for (long f = 0; f <= 20; ++f) {
            heard += CountOf(SoundsAt(t, f), c.sound);
            wrong += CountOf(SoundsAt(t, f), c.never);
        }
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(wrong, 0);
        // Its alarm of 15 ends it.
        EXPECT_EQ(LastFrameWith(t, c.object, 20), 14);
    }
}

TEST(Charge, TheAuraShrinksAsItWhitens)
{
    const PlayerTrace t = PlayPlayer(3, {"charge=100:100:15", "-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.status, 0);
    // Alarm 15 of a charge of 25: after one step 14 are left.
    const std::vector<std::string> draws = t.CallsNamed(1, "draw_sprite_ext");
    ASSERT_EQ(draws.size(), 2u);
    const std::vector<double> a = Arguments(draws[0]);
    ASSERT_GE(a.size(), 9u);
    // The scale follows the steps left and the alpha the steps gone, both out of 25. With 14 left
    // the scale is 5 * 14 / 25 = 2.8 and the alpha 0.66 * 11 / 25 = 0.2904; a charge started at 15
    // thus looks as if ten steps had already passed.
    EXPECT_NEAR(a[4], 5.0 * 14 / 25, 1e-6);
    EXPECT_NEAR(a[8], 0.66 * 11 / 25, 1e-6);
}

TEST(WarningSquares, LiveSixtyStepsTurnAndNeverShrinkBelowZero)
{
    struct Case {
        const char* made;
        const char* object;
        double turn;
    };
    for (const Case& c : {Case{"make=ef_voon_r:100:100", "ef_voon_r", -4}, Case{"make=ef_voon_l:100:100", "ef_voon_l", 4}}) {
        SCOPED_TRACE(c.object);
        const PlayerTrace t = PlayPlayer(62, {c.made});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(LastFrameWith(t, c.object, 62), 59);
        // Frame 59 is the last with a square to look at; one frame more and the size check would
        // stop the test.
        for (long f = 1; f <= 59; ++f) {
            const std::vector<Look> looks = LooksAt(t, c.object, f);
            ASSERT_EQ(looks.size(), 1u);
            EXPECT_GE(looks[0].xscale, 0) << "frame " << f;
            EXPECT_NEAR(looks[0].yscale, looks[0].xscale, 1e-9);
            EXPECT_NEAR(looks[0].alpha, 0.0125 * f, 1e-5);
        }
        const double turned = LooksAt(t, c.object, 10)[0].angle - LooksAt(t, c.object, 9)[0].angle;
        // The remainder brings the difference between -180 and 180, so a turn across the full
        // circle still counts: from 358 to 2 is -356, which becomes 4.
        EXPECT_NEAR(std::remainder(turned, 360), c.turn, 1e-4);
    }
}

TEST(BossBackFire, BurnsAtTwoFramesAStepAtDoubleSizeAndGoesOutsideTheRoom)
{
    const PlayerTrace t = PlayPlayer(3, {"make=ef_bossback_fire:100:100", "make=ef_bossback_fire:2000:100"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Look> looks = LooksAt(t, "ef_bossback_fire", 1);
    // Two fires were made, one at x = 2000. A single look left in frame 1 means that one has
    // already gone, and the position check below tells which stayed.
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_NEAR(looks[0].x, 100, kPos);
    EXPECT_EQ(looks[0].xscale, 2);
    EXPECT_EQ(looks[0].yscale, 2);
    EXPECT_EQ(LooksAt(t, "ef_bossback_fire", 2)[0].index - looks[0].index, 2);
}

TEST(BossBackFire, BurnsOutInEightSteps)
{
    const PlayerTrace t = PlayPlayer(12, {"make=ef_bossback_fire:100:100"});
    ASSERT_EQ(t.status, 0);
    // Gone in its eighth step, so frame 7 is the last that ends with it.
    EXPECT_EQ(LastFrameWith(t, "ef_bossback_fire", 12), 7);
}

TEST(Charge, ALongerChargeStreamsFlamesThatBurnOut)
{
    const PlayerTrace t = PlayPlayer(80, {"charge=100:100:40"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> flames = t.MadeOf("ef_pow_charge_fire");
    ASSERT_FALSE(flames.empty());
    bool firstGone = false;
    // Flames share one object name, so the first is followed by its id through the removals of
    // every frame.
    for (const auto& [frame, gone] : t.destroyed)
        for (const auto& [id, object] : gone) firstGone |= id == flames.front().id;
    EXPECT_TRUE(firstGone) << "the first flame reaches the centre and goes";
}

TEST(ExtendNotice, TheEmitterLeavesSparksAurasAndALogoButNeverItself)
{
    const PlayerTrace t = PlayPlayer(40, {"make=ef_extend_emit:200:300"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.MadeOf("ef_extend").size(), 28u);
    EXPECT_EQ(t.MadeOf("ef_extend_aura").size(), 24u);
    const std::vector<Made> logos = t.MadeOf("logo_extend");
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_NEAR(logos[0].x, 200, kPos);
    EXPECT_NEAR(logos[0].y, 300, kPos);
    // Looked for in two ways: no frame may end with an emitter standing, and the record of things
    // made may not name one either.
    for (long f = 0; f <= 40; ++f) EXPECT_EQ(t.Count(f, "ef_extend_emit"), 0);
    EXPECT_TRUE(t.MadeOf("ef_extend_emit").empty());
    // The auras end with their animation: eight frames at a quarter a step.
    EXPECT_EQ(LastFrameWith(t, "ef_extend_aura", 40), 31);
}

TEST(Logo, OpensHoldsNinetyAndClosesInTwentyDriftingToTheMiddle)
{
    const PlayerTrace t = PlayPlayer(130, {"make=logo_powerup:100:100", "-calls", "draw_sprite_ext"});
    ASSERT_EQ(t.status, 0);
    // The height is held in single precision: ten steps of 0.1 pass 1.
    long opened = -1;
    // The exact comparison works only because the height stops at 1 itself once the sum has passed
    // it. If it never did, `opened` would stay -1 and the next check would fail.
    for (long f = 1; f <= 20 && opened < 0; ++f)
        if (LooksAt(t, "logo_powerup", f)[0].yscale == 1) opened = f;
    EXPECT_EQ(opened, 10);
    EXPECT_NEAR(LooksAt(t, "logo_powerup", 9)[0].yscale, 0.9, 1e-6);
    // Whole for 90 frames, then 20 closing steps, gone in the 20th.
    EXPECT_EQ(LooksAt(t, "logo_powerup", opened + 89)[0].yscale, 1);
    EXPECT_NEAR(LooksAt(t, "logo_powerup", opened + 90)[0].yscale, 0.95, 1e-6);
    // Opened in frame 10, the logo is whole through 99 and drops 0.05 a step from 100. Frame 118
    // is the nineteenth closing step, with 0.05 left; the twentieth removes it. The drawing loop
    // below ends at 118 for the same reason.
    EXPECT_EQ(LastFrameWith(t, "logo_powerup", 130), opened + 90 + 18);
    const Look first = LooksAt(t, "logo_powerup", 1)[0];
    EXPECT_NEAR(first.speed, 0.8, 1e-6);
    // The middle is (240, 256). Room y grows downwards while directions turn anticlockwise, so the
    // y difference is taken the other way round; from (100, 100) the angle is about -48.1, brought
    // to 311.9 by the added 360.
    EXPECT_NEAR(first.direction, std::fmod(std::atan2(100.0 - 256, 240.0 - 100) * 180 / M_PI + 360, 360), 1e-3);
    // Drawn heights move in fifths.
    for (long f = 1; f <= 118; ++f) {
        const std::vector<std::string> draws = t.CallsNamed(f, "draw_sprite_ext");
        ASSERT_EQ(draws.size(), 2u) << "frame " << f;
        const double h = Arguments(draws[0]).at(5);
        // A height is a whole number of fifths when five times it is whole. The stored 0.95 gives
        // 4.75, so it would fail here if it were drawn unrounded.
        EXPECT_NEAR(h * 5, std::round(h * 5), 1e-9) << "frame " << f;
    }
}

TEST(Logo, OneMadeAtTheMiddleStillDriftsRight)
{
    // Made exactly at the point logos drift to, it has no direction to take from the difference.
    // It gets 0, which is rightwards, and one step of 0.8 brings it to 240.8.
    const PlayerTrace t = PlayPlayer(2, {"make=ef_logo_korokke:240:256"});
    ASSERT_EQ(t.status, 0);
    const Look l = LooksAt(t, "ef_logo_korokke", 1)[0];
    EXPECT_EQ(l.direction, 0);
    EXPECT_NEAR(l.x, 240.8, 1e-4);
}

TEST(ExtendText, AlternatesWhiteAndPinkAndEndsInStep181)
{
    const PlayerTrace t = PlayPlayer(185, {"make=notice_extend:0:0", "-calls", "draw_set_colour"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(LastFrameWith(t, "notice_extend", 185), 180);
    // Colours hold red in the lowest byte, then green, then blue, so pink is red 255 with green
    // and blue at 128.
    const double white = 16777215, pink = 255 + 128 * 256 + 128 * 65536;
    // Drawn after the step: frame f draws count f.
    for (const auto& [frame, colour] :
         {std::pair<long, double>{1, white}, {7, white}, {8, pink}, {15, pink}, {16, white}, {24, pink}}) {
        // The sampled frames sit at the edges of bands of eight counts: 7 / 8 gives 0, white; 8
        // and 15 give 1, pink; 16 gives 2, white; 24 gives 3, pink.
        const std::vector<std::string> calls = t.CallsNamed(frame, "draw_set_colour");
        ASSERT_GE(calls.size(), 2u) << "frame " << frame;
        EXPECT_EQ(Arguments(calls[0]).at(0), colour) << "frame " << frame;
        // The last call must put white back, or whatever is drawn next would take the text's pink.
        // At least two calls are required above so that the first and the last are not the same
        // one.
        EXPECT_EQ(Arguments(calls.back()).at(0), white) << "frame " << frame;
    }
}
}  // namespace
