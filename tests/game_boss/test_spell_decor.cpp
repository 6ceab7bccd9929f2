// What marks a spell card's start: the rising portrait, the name banners
// and the ring's carrier that follows the boss.
#include "tests/game_boss/boss_fixture.h"

namespace {

class SpellDecor : public BossRoom {
protected:
    void SetUp() override
    {
        BossRoom::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::shader_enabled, 0);
        SetGlobal(gvar::font, 0);
        SetGlobal(gvar::font_size, 16);
    }
};

TEST_F(SpellDecor, TheCutinRisesAndFadesInAndOut)
{
    CInstance* cutin = Make(obj::cutin, 10, 10);
    EXPECT_EQ(cutin->x, 240);
    EXPECT_EQ(cutin->y, 360);
    const struct {
        int steps;     // steps taken
        double alpha;  // set in the last of them, at y
        double y;
    } cases[] = {{1, 0, 360}, {21, 0.5, 320}, {41, 1, 280}, {61, 0.5, 240}, {81, 0, 200}};
    int done = 0;
    for (const auto& c : cases) {
        Frames(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(cutin->image_alpha, c.alpha, 1e-6) << c.steps;
        EXPECT_NEAR(cutin->y, c.y - 2, 1e-3) << c.steps;  // moved on after its step
    }
    EXPECT_TRUE(Alive(cutin));
    Frames(1);  // found at 198
    EXPECT_FALSE(Alive(cutin));
    ExpectNoError();
}

TEST_F(SpellDecor, ABannerStaysEightyStepsThenFadesAndFreesItsSurface)
{
    CInstance* banner = Make(obj::sp_name_effect, 44, 384);
    Set(banner, var::sp_name, "Lantern Rain");
    Inst(banner).set_direction(10);
    Inst(banner).set_speed(-0.5);
    const struct {
        int steps;
        double alpha, band;
    } cases[] = {{1, 1, 0.02}, {2, 1, 0.04}, {25, 1, 0.5}, {40, 1, 0.5}, {79, 1, 0.5}, {80, 0.95, 0.5},
                 {90, 0.45, 0.5}};
    int done = 0;
    for (const auto& c : cases) {
        Frames(c.steps - done);
        done = c.steps;
        EXPECT_NEAR(banner->image_alpha, c.alpha, 1e-5) << c.steps;
        EXPECT_NEAR(Number(banner, var::back_alpha), c.band, 1e-9) << c.steps;
    }
    GameCalls().clear();
    Draw(banner);
    const auto made = CallsNamed("surface_create");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].args[0], 512);
    const auto band = CallsNamed("draw_sprite_ext");
    ASSERT_FALSE(band.empty());
    EXPECT_EQ(band[0].args[0], spr::s_spname_back);
    EXPECT_EQ(band[0].args[6], 10);  // tilted by its direction
    EXPECT_NEAR(band[0].args[8], 0.45 * 0.5, 1e-5);
    const double surface = Number(banner, var::surface);
    GameCalls().clear();
    Frames(8);
    EXPECT_TRUE(Alive(banner));
    Frames(1);  // its twentieth fading step, the 99th: gone before the 100th
    EXPECT_FALSE(Alive(banner));
    const auto freed = CallsNamed("surface_free");
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].args[0], surface);
    ExpectNoError();
}

TEST_F(SpellDecor, TheRingFollowsItsBossTurningAndFadesInAfterSixtySteps)
{
    CInstance* boss = Make(obj::talk_bgm_player, 100, 200);  // anything that stays put
    CInstance* ring = Make(obj::boss_ring, 0, 0);
    Set(ring, var::parent, double(boss->id));
    Frames(10);
    EXPECT_NEAR(ring->x, 100 * (1 - std::pow(0.85, 10)), 1e-3);  // 80.3 % of the way
    EXPECT_NEAR(ring->y, 200 * (1 - std::pow(0.85, 10)), 1e-3);
    EXPECT_NEAR(ring->image_angle, 15, 1e-4);
    Frames(49);
    EXPECT_EQ(ring->image_alpha, 0);
    Frames(1);
    EXPECT_NEAR(ring->image_alpha, 0.005, 1e-6);
    Frames(300);
    EXPECT_EQ(ring->image_alpha, 1);
    // Its boss gone, it stays where it is and keeps turning.
    Call("instance_destroy", double(boss->id));
    Frames(1);
    const double x = ring->x, angle = ring->image_angle;
    Frames(5);
    EXPECT_EQ(ring->x, x);
    EXPECT_NE(ring->image_angle, angle);
    ExpectNoError();
}

}  // namespace
