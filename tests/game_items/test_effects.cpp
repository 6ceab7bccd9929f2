// The effects' lifetimes, motions and looks: vanish animations, sparkles,
// dust, shards, the death ring and spray, the power-up rings, the fire
// family, the hit squares and the break flames.
#include <cmath>

#include "tests/game_items/items_fixture.h"

namespace {

// Measures an effect by the steps it survives and by the objects that recorded calls create in its
// name.
class Effects : public ItemsRoom {
protected:
    // The number of steps until the instance is gone, at most `limit`.
    static int Lifetime(CInstance* i, int limit = 400)
    {
        // The id outlives the instance, so Alive can be asked after a step that removed it; the
        // pointer must not be read then.
        const int32_t id = i->id;
        int steps = 0;
        while (Alive(id) && steps < limit) Play(), ++steps;
        // An effect that does not end gives the limit, 400 by default, so an exact comparison
        // fails and the test does not hang.
        return steps;
    }
    // The object's number sits at a different place in each builtin's arguments: arg is 0 for
    // action_create_object and action_create_object_motion, 2 for instance_create, where x and y
    // come first. Calls too short to hold it are skipped.
    static int Made(const std::vector<Logged>& calls, const std::string& how, int32_t object, size_t arg)
    {
        int n = 0;
        for (const Logged& c : Only(calls, how))
            if (c.args.size() > arg && int(c.args[arg]) == object) ++n;
        return n;
    }
};

TEST_F(Effects, VanishEffectsLastSixSteps)
{
    for (int32_t object : {obj::item_s_kie, obj::item_sr_kie, obj::item_m_kie_k, obj::item_m_kie_g}) {
        SCOPED_TRACE(object);
        EXPECT_EQ(Lifetime(Make(object, 100, 100)), 6);
    }
    EXPECT_FLOAT_EQ(Make(obj::item_m_kie_k, 0, 0)->depth, -0.1f);
    EXPECT_FLOAT_EQ(Make(obj::item_m_kie_g, 0, 0)->depth, -0.1f);
    EXPECT_EQ(Make(obj::item_s_kie, 0, 0)->depth, -110);
}

TEST_F(Effects, AShardShrinksAwayAndPastItsSpeedMovesBackward)
{
    // Creation draws the scale from 1 up to 2, so each case overwrites it: one at the bottom of
    // that range and one near its top. A shard of scale 1 is gone in 20 steps, one of 1.95 in 40.
    const struct {
        float scale;
        int life;
    } cases[] = {{1.0f, 20}, {1.95f, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        CInstance* z = Make(obj::ef_zyari, 100, 100);
        EXPECT_EQ(z->image_speed, 0);
        Inst(z).set_image_xscale(c.scale);
        EXPECT_EQ(Lifetime(z), c.life);
    }
    CInstance* z = Make(obj::ef_zyari, 100, 100);
    Inst(z).set_direction(0);
    Inst(z).set_speed(0.5);
    // xs[k] is the position after step k, with xs[0] the start. From speed 0.5 the shard still
    // advances in step 6, and steps 7 and 8 carry it back the way it came.
    std::vector<double> xs{z->x};
    for (int k = 1; k <= 8; ++k) Play(), xs.push_back(z->x);
    for (int k = 1; k <= 6; ++k) EXPECT_GT(xs[k], xs[k - 1]) << k;
    EXPECT_LT(xs[7], xs[6]);
    EXPECT_LT(xs[8], xs[7]);
}

TEST_F(Effects, AShardTakesItsLookFromThreeDrawsInOrder)
{
    Math_SetSeed(5);
    CInstance* z = Make(obj::ef_zyari, 100, 100);
    // Seeding again with the same number replays the draws that creation made. The test must then
    // draw in the same order, scale, frame, quarter turn, or each value would come from the wrong
    // draw.
    Math_SetSeed(5);
    const double scale = 1 + Random(1);
    const double frame = std::floor(Random(4));
    const double angle = std::floor(Random(4)) * 90;
    EXPECT_FLOAT_EQ(z->image_xscale, float(scale));
    EXPECT_FLOAT_EQ(z->image_yscale, float(scale));
    EXPECT_EQ(z->image_index, frame);
    EXPECT_EQ(z->image_angle, angle);
}

TEST_F(Effects, DustRisesOnTopOfTheMotionItWasGiven)
{
    CInstance* still = Make(obj::ef_death_sand, 100, 100);
    EXPECT_FLOAT_EQ(still->vspeed, -1.5f);
    EXPECT_NEAR(still->hspeed, 0, 1e-6);
    EXPECT_GE(still->image_speed, 0.25f);
    EXPECT_LT(still->image_speed, 0.55f);
    EXPECT_LT(still->image_index, 2.5f);
    // The arguments after the place are speed 2 and direction 0, which give hspeed 2; the rise of
    // 1.5 remains because the dust adds it to that motion. The new puff is puffs[1] since All
    // sorts by id.
    Call("action_create_object_motion", obj::ef_death_sand, 200, 100, 2, 0);
    const auto puffs = All(obj::ef_death_sand);
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_FLOAT_EQ(puffs[1]->hspeed, 2);
    EXPECT_FLOAT_EQ(puffs[1]->vspeed, -1.5f);
    const double y = still->y;
    Play();
    EXPECT_FLOAT_EQ(still->y, float(y - 1.5));
}

TEST_F(Effects, AnExtendSparkleTurnsThreeDegreesAStepTheWayItsSecondDrawSays)
{
    Math_SetSeed(9);
    CInstance* e = Make(obj::ef_extend, 100, 100);
    // The replayed draws are first the animation pace, 0.2 up to 0.4, then the turn, where a floor
    // of 0 means 3 degrees and 1 means -3.
    Math_SetSeed(9);
    const double pace = 0.2 + Random(0.2);
    const double way = std::floor(Random(2)) == 0 ? 3 : -3;
    EXPECT_FLOAT_EQ(e->image_speed, float(pace));
    EXPECT_EQ(N(e, var::dir), way);
    EXPECT_FLOAT_EQ(e->depth, 2.9f);
    Inst(e).set_direction(0);
    Inst(e).set_speed(3);
    Play();
    // Directions stay within a full circle, so turning -3 from 0 reads as 357.
    EXPECT_FLOAT_EQ(e->direction, float(way < 0 ? 357 : 3));
    // The step already played counts towards the life.
    const int life = 1 + Lifetime(e);
    EXPECT_GE(life, 30);
    EXPECT_LE(life, 60);
}

TEST_F(Effects, TheDeathRingWidensThinsAndGoesInStepEightyNine)
{
    CInstance* r = Make(obj::ef_player_dead_ring, 200, 200);
    EXPECT_TRUE(Only(DrawOf(r), "draw_primitive_begin").empty()) << "nothing before its first step";
    Play();
    EXPECT_NEAR(N(r, var::size), 9, 1e-9);
    DrawOf(r);
    EXPECT_NEAR(N(r, var::inr), 0.675, 1e-9) << "the ring's inner radius";
    const int32_t id = r->id;
    // One step and these 87 make 88, the last the ring survives; the next is step 89.
    Play(87);
    EXPECT_TRUE(Alive(id));
    Play();
    EXPECT_FALSE(Alive(id));
}

TEST_F(Effects, ThePowerUpRingBurstsInItsTwentyFirstStep)
{
    // The creation's own calls are wanted here, and Play would clear them, so the log is emptied
    // and copied by hand around Make.
    ItemsLog().clear();
    CInstance* ring = Make(obj::ef_player_powerup, 200, 300);
    const auto created = ItemsLog();
    EXPECT_EQ(Made(created, "action_create_object", obj::logo_powerup, 0), 1);
    EXPECT_EQ(Only(created, "audio_play_sound").size(), 1u);
    EXPECT_EQ(Only(created, "audio_play_sound")[0].args[0], snd::se_powerup);
    const int32_t id = ring->id;
    // Both kinds of aura share one object, so the builtin tells them apart: six by instance_create
    // in every step, and the burst's 18 by action_create_object_motion in step 21 alone, 24 in
    // total for that step.
    for (int k = 1; k <= 20; ++k) {
        const auto calls = Play();
        EXPECT_EQ(Made(calls, "action_create_object_motion", obj::ef_powerup_aura, 0), 0) << k;
        EXPECT_EQ(Made(calls, "instance_create", obj::ef_powerup_aura, 2), 6) << k;
    }
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(ring->x, 200) << "no player to follow";
    const auto burst = Play();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Made(burst, "action_create_object_motion", obj::ef_powerup_aura, 0), 18);
    EXPECT_EQ(Made(burst, "instance_create", obj::ef_powerup_aura, 2), 6) << "the rest of the step still runs";
}

TEST_F(Effects, TheSmallPowerUpBurstsTwelveAndCirclesThree)
{
    CInstance* ring = Make(obj::ef_player_powerup_s, 200, 300);
    EXPECT_FALSE(ring->visible);
    const auto first = Play();
    EXPECT_EQ(Made(first, "instance_create", obj::ef_powerup_aura, 2), 3);
    Play(19);
    const auto burst = Play();
    EXPECT_EQ(Made(burst, "action_create_object_motion", obj::ef_powerup_aura, 0), 12);
}

TEST_F(Effects, ThePowerUpRingFollowsThePlayer)
{
    CInstance* p = Player(300, 400);
    CInstance* ring = Make(obj::ef_player_powerup, 100, 100);
    Play();
    EXPECT_EQ(ring->x, p->x);
    EXPECT_EQ(ring->y, p->y);
}

TEST_F(Effects, TheTestRingEndsInItsFiftyFirstStep)
{
    CInstance* ring = Make(obj::object138, 200, 300);
    const int32_t id = ring->id;
    Play(50);
    EXPECT_TRUE(Alive(id));
    EXPECT_NEAR(N(ring, var::size), 143.5, 0.5);
    Play();
    EXPECT_FALSE(Alive(id));
}

TEST_F(Effects, TheChargeFireArrivesInStepTwentyNineAndIsGoneInThirtyEight)
{
    CInstance* f = Make(obj::ef_pow_charge_fire, 200, 200);
    EXPECT_EQ(N(f, var::shadow_flag), 0);
    EXPECT_EQ(N(f, var::length), 130);
    const int32_t id = f->id;
    Play(28);
    EXPECT_EQ(N(f, var::flag), 0);
    Play();
    EXPECT_EQ(N(f, var::flag), 1);
    EXPECT_EQ(N(f, var::length), 6);
    // This reaches step 33: the animation has stopped on frame 15, and the flame lives on without
    // it until step 38.
    Play(4);
    EXPECT_TRUE(Alive(id)) << "the end of its animation leaves it burning";
    EXPECT_EQ(f->image_speed, 0);
    EXPECT_EQ(f->image_index, 15);
    const auto drawn = Only(DrawOf(f), "draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args[1], 0) << "drawn backward, held on the first frame";
    const double a = N(f, var::angle) * M_PI / 180;
    EXPECT_NEAR(drawn[0].args[2], std::round(200 + 6 * std::cos(a)), 1.0);
    // Each coordinate is rounded to a whole pixel, which can shift the distance from the centre by
    // under one pixel, so the length of 6 is checked with that much slack.
    EXPECT_NEAR(std::hypot(drawn[0].args[2] - 200, drawn[0].args[3] - 200), 6, 1.0);
    Play(4);
    EXPECT_TRUE(Alive(id));
    Play();
    EXPECT_FALSE(Alive(id));
}

TEST_F(Effects, TheDeathSprayMakesSixtySixFlamesAndTwoRings)
{
    CInstance* d = Make(obj::ef_player_dead, 200, 200);
    const int32_t id = d->id;
    EXPECT_FALSE(d->visible);
    EXPECT_EQ(All(obj::ef_player_dead_blood).size(), 18u);
    EXPECT_EQ(All(obj::ef_player_dead_ring).size(), 1u);
    for (CInstance* b : All(obj::ef_player_dead_blood)) {
        EXPECT_GE(b->speed, 6);
        EXPECT_LT(b->speed, 12);
    }
    Play(11);
    EXPECT_EQ(All(obj::ef_player_dead_ring).size(), 1u);
    Play();
    EXPECT_EQ(All(obj::ef_player_dead_ring).size(), 2u);
    Play(11);
    EXPECT_TRUE(Alive(id));
    Play();
    EXPECT_FALSE(Alive(id));
    // The 18 flames of creation and 48 more over 24 steps give 66.
    EXPECT_EQ(All(obj::ef_player_dead_blood).size(), 66u) << "no flame has burnt out yet";
    EXPECT_EQ(All(obj::ef_player_dead_ring).size(), 2u);
}

TEST_F(Effects, ASprayFlameSlowsAndIsDrawnPlainly)
{
    CInstance* b = Make(obj::ef_player_dead_blood, 200, 200);
    EXPECT_EQ(N(b, var::shadow_flag), 0);
    Inst(b).set_direction(0);
    Inst(b).set_speed(12);
    // At 0.2 frames a step the 40 steps advance the animation by only 8 frames; b is read
    // afterwards, so the flame must still be alive.
    Inst(b).set_image_speed(0.2);
    Play(40);
    // Each step keeps 95 percent of the speed, so 12 falls to about 1.54.
    EXPECT_NEAR(b->speed, 12 * std::pow(0.95, 40), 1e-3);
    const auto calls = DrawOf(b);
    EXPECT_TRUE(Only(calls, "draw_set_blend_mode").empty());
    EXPECT_EQ(Only(calls, "draw_sprite_ext").size(), 1u);
}

TEST_F(Effects, AHitSquareLivesThirtyEightStepsDespiteItsOneFrame)
{
    CInstance* q = Make(obj::ef_sikaku, 200, 200);
    EXPECT_FLOAT_EQ(q->image_xscale, 1.5);
    EXPECT_EQ(N(q, var::shadow_flag), 1);
    Inst(q).set_speed(2);
    Play();
    EXPECT_FLOAT_EQ(q->speed, 1.96f);
    EXPECT_EQ(Lifetime(q) + 1, 38);
}

TEST_F(Effects, FireIsDrawnAdditivelyAndSetBackToNormal)
{
    for (int32_t object : {obj::ef_overfire_base, obj::ef_enemy_break_a, obj::ef_sikaku, obj::ef_bullet_break2}) {
        SCOPED_TRACE(object);
        // Fractions on both sides of one half show that the drawing rounds to the nearest pixel:
        // 100.6 becomes 101 and 100.4 becomes 100.
        CInstance* f = Make(object, 100.6, 100.4);
        const auto calls = DrawOf(f);
        const auto blends = Only(calls, "draw_set_blend_mode");
        ASSERT_EQ(blends.size(), 2u);
        EXPECT_EQ(blends[0].args[0], 1);
        EXPECT_EQ(blends[1].args[0], 0);
        // Blend mode is drawing state that outlasts the event, so the reset to 0 has to be the
        // last call or later drawing would be additive too.
        EXPECT_EQ(calls.back().name, "draw_set_blend_mode");
        const auto drawn = Only(calls, "draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].args[2], 101);
        EXPECT_EQ(drawn[0].args[3], 100);
    }
    for (int32_t object : {obj::ef_enemy_break_blood, obj::ef_enemy_break_bug}) {
        SCOPED_TRACE(object);
        const auto calls = DrawOf(Make(object, 100, 100));
        EXPECT_TRUE(Only(calls, "draw_set_blend_mode").empty()) << "blood is drawn plainly";
        EXPECT_EQ(Only(calls, "draw_sprite_ext").size(), 1u);
    }
}

TEST_F(Effects, EnemyFlamesRiseAndBurnOutWithTheirAnimation)
{
    const struct {
        int32_t object;
        float vspeed;
        double shadow;
    } cases[] = {{obj::ef_enemy_break_a, -1.5f, 1}, {obj::ef_enemy_break_b, -1.5f, 1},
                 {obj::ef_enemy_break_blood, 0, 1}, {obj::ef_enemy_break_bug, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        CInstance* f = Make(c.object, 200, 200);
        EXPECT_FLOAT_EQ(f->vspeed, c.vspeed);
        EXPECT_FLOAT_EQ(f->image_xscale, 1.75);
        EXPECT_EQ(N(f, var::shadow_flag), c.shadow);
        EXPECT_GE(f->image_speed, 0.5f);
        EXPECT_LE(f->image_speed, 1.0f);
        const int life = Lifetime(f);
        // The bounds fit sixteen frames: at 1 frame a step they take 16 steps, at 0.5 they take
        // 32.
        EXPECT_GE(life, 16);
        EXPECT_LE(life, 32);
    }
}

TEST_F(Effects, ABugFlameLeavesAStainThatOutlivesIt)
{
    CInstance* f = Make(obj::ef_enemy_break_bug, 150, 160);
    const auto stains = All(obj::floor_blood_bug);
    ASSERT_EQ(stains.size(), 1u);
    EXPECT_EQ(stains[0]->x, 150);
    EXPECT_EQ(stains[0]->y, 160);
    const int32_t stain = stains[0]->id;
    Lifetime(f);
    EXPECT_TRUE(Alive(stain));
}

TEST_F(Effects, BulletFlamesGrowAndTheCrossShineIsNeverTurned)
{
    CInstance* b = Make(obj::ef_bullet_break2, 100, 100);
    Inst(b).set_image_xscale(0.5);
    const int life = Lifetime(b);
    EXPECT_EQ(life, 16);
    CInstance* g = Make(obj::ef_bullet_break2, 100, 100);
    Inst(g).set_image_xscale(0.5);
    // After fifteen steps g can be read for the last time, as the flame is gone in step 16. By
    // then 0.5 has grown to 1.49, and image_yscale has followed though only image_xscale was set.
    Play(15);
    EXPECT_NEAR(g->image_xscale, 0.5 + 15 * 0.066, 1e-4);
    EXPECT_EQ(g->image_yscale, g->image_xscale);

    CInstance* d = Make(obj::ef_diana_buster, 100, 100);
    EXPECT_EQ(d->image_angle, 0);
    EXPECT_EQ(N(d, var::shadow_flag), 0);
    EXPECT_FLOAT_EQ(d->image_speed, 0.3f);
    EXPECT_EQ(Lifetime(d), 24);
}

TEST_F(Effects, TheFireBaseTurnsAtRandomAndCastsAShadow)
{
    Math_SetSeed(3);
    CInstance* f = Make(obj::ef_overfire_base, 100, 100);
    Math_SetSeed(3);
    EXPECT_FLOAT_EQ(f->image_angle, float(Random(360)));
    EXPECT_EQ(N(f, var::shadow_flag), 1);
    Inst(f).set_image_speed(1);
    EXPECT_EQ(Lifetime(f), 16);
}

}  // namespace
