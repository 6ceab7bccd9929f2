// A spell background's arrival: the darkening with its sounds, the opening
// disc with its flames, the full picture, and what it draws.
#include "tests/game_boss/boss_fixture.h"

namespace {

class SpellBack : public BossRoom {
protected:
    void SetUp() override
    {
        BossRoom::SetUp();
        if (HasFatalFailure()) return;
        SetGlobal(gvar::shader_enabled, 0);
        SetGlobal(gvar::back_surface, -4);
    }
};

TEST_F(SpellBack, ItDarkensThenOpensForSixtyStepsThenCoversTheField)
{
    CInstance* back = Make(obj::bossback_shal, 240.4, 160.6);
    EXPECT_EQ(back->x, 240);
    EXPECT_EQ(back->y, 161);
    EXPECT_EQ(Sounds(snd::se_id_1), 1);
    const struct {
        int step;
        double mode, veil, size;
        int opening_sounds;  // in that step
    } cases[] = {
        {1, 0, 0.0125, 0, 0}, {39, 0, 0.4875, 0, 0}, {40, 1, 0.55, 0.5, 1}, {41, 1, 0.6, 1.5, 0},
        {49, 1, 1, 27.5, 0},  {98, 1, 1, 885, 0},    {99, 2, 1, 915, 0},   {120, 2, 1, 915, 0},
    };
    size_t next = 0;
    for (int n = 1; n <= 120; ++n) {
        GameCalls().clear();
        Frames(1);
        int flames = 0;  // counted as made: those off the field go at once
        for (const CallLine& m : CallsNamed("instance_create")) flames += m.args[2] == obj::ef_bossback_fire;
        EXPECT_EQ(flames, n >= 40 && n <= 99 ? 16 : 0) << n;
        if (next >= std::size(cases) || cases[next].step != n) continue;
        const auto& c = cases[next++];
        EXPECT_EQ(Number(back, var::mode), c.mode) << n;
        EXPECT_NEAR(Number(back, var::black_size), c.veil, 1e-9) << n;
        EXPECT_NEAR(Number(back, var::size), c.size, 1e-9) << n;
        EXPECT_EQ(Sounds(snd::se_id_2), c.opening_sounds) << n;
    }
    EXPECT_EQ(Number(back, var::thick), 128);
    EXPECT_EQ(Number(back, var::count), 120);
    ExpectNoError();
}

// The first flames stand on the boss; each step's sixteen stand evenly on
// the disc's edge as it was before the step's growth.
TEST_F(SpellBack, TheFlamesStandOnTheDiscsEdge)
{
    CInstance* back = Make(obj::bossback_didi, 200, 100);
    Frames(40);
    NewOf(obj::ef_bossback_fire);
    for (CInstance* f : All(obj::ef_bossback_fire)) {
        EXPECT_NEAR(f->x, 200, 1e-3);
        EXPECT_NEAR(f->y, 100, 1e-3);
    }
    Frames(1);
    const auto fresh = NewOf(obj::ef_bossback_fire);
    ASSERT_EQ(fresh.size(), 16u);
    for (CInstance* f : fresh) EXPECT_NEAR(std::hypot(f->x - 200, f->y - 100), 0.5, 1e-3);
    EXPECT_TRUE(Alive(back));
    ExpectNoError();
}

// Without shaders the picture shows in its grey levels: the strip is never
// set, and the full picture is the surface laid at (-16, 0).
TEST_F(SpellBack, WithoutShadersTheFullPictureShowsInGrey)
{
    const struct {
        int32_t member;
        size_t quarters;
    } cases[] = {{obj::bossback_shal, 8}, {obj::bossback_voror, 4}, {obj::bossback_beat, 4}};
    for (const auto& c : cases) {
        CInstance* back = Make(c.member, 240, 160);
        Frames(99);
        GameCalls().clear();
        Draw(back);
        EXPECT_TRUE(CallsNamed("shader_set").empty());
        const auto shown = CallsNamed("draw_surface");
        ASSERT_EQ(shown.size(), 1u) << c.member;
        EXPECT_EQ(shown[0].args[1], -16);
        EXPECT_EQ(shown[0].args[2], 0);
        size_t quarters = 0;
        for (const CallLine& d : CallsNamed("draw_sprite_ext")) quarters += d.args[0] == spr::s_bossback_shal_c;
        EXPECT_EQ(quarters, c.quarters) << c.member;
        const auto ground = CallsNamed("draw_clear_alpha");
        ASSERT_EQ(ground.size(), 1u);
        EXPECT_EQ(ground[0].args[0], 8421504);
        Call("instance_destroy", double(back->id));
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(SpellBack, ItGoesInTheFrameItsPhaseEnds)
{
    Gauge("Heron", {{2, 1}});
    CInstance* phase = Phase({.time = 30, .hp = 1000});
    CInstance* back = Make(obj::bossback_raveda, 240, 160);
    Frames(50);
    ASSERT_TRUE(Alive(back));
    Set(phase, var::hp, 0);
    Frames(1);
    EXPECT_FALSE(Alive(back));
    ExpectNoError();
}

}  // namespace
