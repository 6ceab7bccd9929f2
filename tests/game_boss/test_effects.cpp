// The auras and the servant's flash: how they fade or shrink, when they go,
// and the blend mode they leave behind.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Drives the glow and flash objects through their whole lives one step at a time, checking
// transparency, scale, position and the exact sequence of drawing calls. Drawing clears the shared
// call log, runs a single draw event and turns what was logged into names, so it shows nothing of
// earlier steps. Motion is checked against the speeds the object chose for itself, and the random
// choices are replayed from the same seed to fix their order and number.
class Effects : public BossRoom {
protected:
    // The names of the drawing calls of one draw event.
    static std::vector<std::string> Drawing(CInstance* i, std::vector<CallLine>* calls = nullptr)
    {
        GameCalls().clear();
        Draw(i);
        std::vector<std::string> names;
        // The blend mode keeps its argument in the name, so that switching it on (1) and putting
        // it back (0) can be told apart in the expected lists.
        for (const CallLine& c : GameCalls()) names.push_back(c.name + (c.name == "draw_set_blend_mode" ? " " + std::to_string(int(c.args[0])) : ""));
        if (calls) *calls = GameCalls();
        return names;
    }
};

TEST_F(Effects, AurasFadeAndAreGoneInTheirSixteenthStep)
{
    // With sprite -1 the boss aura still asks sprite_exists and still restores blend mode 0, but
    // draws nothing. The general aura never asks, and its growth of 0 keeps its scale at 1.
    const struct {
        int32_t object;
        int32_t sprite;
        double growth;
        std::vector<std::string> drawing;
    } cases[] = {
        {obj::boss_aura, spr::s_boss1_wait, 0.03,
         {"draw_set_blend_mode 1", "sprite_exists", "draw_sprite_ext", "draw_set_blend_mode 0"}},
        {obj::boss_aura, -1, 0.03, {"draw_set_blend_mode 1", "sprite_exists", "draw_set_blend_mode 0"}},
        {obj::general_aura, spr::s_boss1_wait, 0,
         {"draw_set_blend_mode 1", "draw_sprite_ext", "draw_set_blend_mode 0"}},
    };
    for (const auto& c : cases) {
        CInstance* aura = Make(c.object, 200, 300);
        Inst(aura).set_sprite_index(c.sprite);
        EXPECT_EQ(Drawing(aura), c.drawing) << c.object << " " << c.sprite;
        // Fifteen steps of 0.066 leave 1 - 0.99 = 0.01, the last alpha above zero; a sixteenth
        // would take it to -0.056.
        for (int step = 1; step <= 15; ++step) {
            Frames(1);
            ASSERT_TRUE(Alive(aura)) << step;
            EXPECT_NEAR(aura->image_alpha, 1 - 0.066 * step, 1e-5) << step;
            EXPECT_NEAR(aura->image_xscale, 1 + c.growth * step, 1e-5) << step;
            EXPECT_EQ(aura->image_yscale, aura->image_xscale);
        }
        EXPECT_NEAR(aura->image_alpha, 0.01, 1e-5);
        Frames(1);
        EXPECT_FALSE(Alive(aura)) << "gone in its 16th step";
    }
    ExpectNoError();
}

// It moves on its own speed, up and out; the general aura stays where it
// was made, on the frame it was given.
TEST_F(Effects, TheBossAuraDriftsUpward)
{
    // The speeds are random, so twenty auras are tried; y grows downwards, which makes a negative
    // vspeed a rise.
    for (int k = 0; k < 20; ++k) {
        CInstance* aura = Make(obj::boss_aura, 200, 300);
        EXPECT_LT(aura->vspeed, 0) << k;
        EXPECT_GE(aura->direction, 20) << k;
        EXPECT_LE(aura->direction, 160 + 1e-3) << k;
        // Read before the steps run: the position must then follow from constant speeds, with no
        // gravity or friction changing them on the way.
        const double hspeed = aura->hspeed, vspeed = aura->vspeed;
        Frames(3);
        EXPECT_NEAR(aura->x, 200 + 3 * hspeed, 1e-3) << k;
        EXPECT_NEAR(aura->y, 300 + 3 * vspeed, 1e-3) << k;
        EXPECT_LT(aura->y, 300) << k;
    }
    CInstance* still = Make(obj::general_aura, 100, 100);
    Inst(still).set_sprite_index(spr::s_boss1_wait);
    Inst(still).set_image_index(2);
    EXPECT_EQ(still->speed, 0);
    EXPECT_EQ(still->image_speed, 0);
    Frames(10);
    ASSERT_TRUE(Alive(still));
    EXPECT_EQ(still->x, 100);
    EXPECT_EQ(still->y, 100);
    EXPECT_EQ(still->image_index, 2) << "its frame stays as set";
    EXPECT_NEAR(still->image_alpha, 1 - 0.066 * 10, 1e-5);
    ExpectNoError();
}

// Its direction is drawn first, then its speed, then the extra lift: a
// replay plays the same only with the draws in that order.
TEST_F(Effects, TheBossAuraDrawsItsDirectionThenItsSpeedThenItsLift)
{
    for (uint32_t seed : {3u, 17u, 40u}) {
        Math_SetSeed(seed);
        const double direction = Call("random", 140).real() + 20;
        const double speed = Call("random", 1).real();
        const double lift = Call("random", 0.5).real();
        // Seeding again rewinds the generator, so the aura's own draws meet the same numbers as
        // the three just taken.
        Math_SetSeed(seed);
        CInstance* aura = Make(obj::boss_aura, 200, 300);
        const double rad = direction * M_PI / 180;
        EXPECT_NEAR(aura->hspeed, speed * std::cos(rad), 1e-4) << seed;
        // Both terms are negative because up is negative y: the sine part comes from the
        // direction, and the lift is added on top of it.
        EXPECT_NEAR(aura->vspeed, -speed * std::sin(rad) - lift, 1e-4) << seed;
        const double next = Call("random", 1).real();
        // The number that follows the aura's creation must equal the fourth from this seed. An
        // extra or missing draw in the aura would shift it, and with it everything random that
        // comes later.
        Math_SetSeed(seed);
        for (int k = 0; k < 3; ++k) Call("random", 1);
        EXPECT_EQ(next, Call("random", 1).real()) << "three draws, no more";
    }
    ExpectNoError();
}

TEST_F(Effects, TheServantFlashShrinksToNothingAsItPlaysOnce)
{
    CInstance* flash = Make(obj::servant_ef, 100.4, 50.6);
    std::vector<CallLine> calls;
    EXPECT_EQ(Drawing(flash, &calls),
              (std::vector<std::string>{"draw_set_blend_mode 1", "round", "round", "draw_sprite_ext",
                                        "draw_set_blend_mode 0"}));
    // The fourth call, after the blend mode and the two roundings; 100.4 and 50.6 arrive as 100
    // and 51.
    const CallLine& sprite = calls[3];
    EXPECT_EQ(sprite.args[2], 100);
    EXPECT_EQ(sprite.args[3], 51);
    EXPECT_EQ(sprite.args[8], 0.5) << "half strength";
    Frames(1);
    EXPECT_NEAR(flash->image_xscale, 0.9175, 1e-6);
    EXPECT_EQ(flash->image_yscale, flash->image_xscale);
    // Twelve steps in all, each taking 0.0825 off the scale: 1 - 12 * 0.0825 = 0.01.
    Frames(11);
    ASSERT_TRUE(Alive(flash));
    EXPECT_NEAR(flash->image_xscale, 0.01, 1e-5);
    Frames(1);
    EXPECT_FALSE(Alive(flash)) << "its animation ends in the 13th step";
    ExpectNoError();
}

}  // namespace
