// The four boss bodies of the first stages: what each Create leaves, the
// mirrored move, where each attack pose ends, and the trail they leave.
#include "tests/game_boss/boss_fixture.h"

namespace {

class Bodies : public BossRoom {
protected:
    // Spares the two objects the room itself rests on: keeper_ points at the sound manager, and
    // the save data holds the score map. Callers step one frame afterwards, so the next body
    // starts without leftovers.
    static void Clear()
    {
        for (CInstance* i : Instances())
            if (i->object_index != obj::savedata && i->object_index != obj::sound_manager) Instance_Destroy(i);
    }
};

// One row per body: the object, the sprites its Create must store, its tint, and whether the
// attack pose ends by standing again.
struct BodyCase {
    int32_t object, wait, move, attack;
    double aura;  // 0xBBGGRR
    double no_attacking;
};
// The tints are sums of colour bytes: 64 + 127 * 65536 is 0x7F0040, so red 64, green 0, blue 127,
// while a factor of 256 fills green instead.
const BodyCase kBodies[] = {
    {obj::boss_st1_draw_base, spr::s_boss1_wait, spr::s_boss1_move, spr::s_boss1_attack, 64 + 127 * 65536., 0},
    {obj::boss_st2_draw_base, spr::s_boss2_wait, spr::s_boss2_move, spr::s_boss2_attack, 127 + 64 * 65536., 0},
    {obj::boss_st3_draw_base, spr::s_boss3_wait, spr::s_boss3_move, spr::s_boss3_attack, 127 + 64 * 256., 1},
    {obj::boss_st4m_draw_base, spr::s_boss4m_wait, spr::s_boss4m_move, spr::s_boss4m_attack, 48 + 128 * 65536., 0},
};

TEST_F(Bodies, EachCreateLeavesItsIdleSpriteTintAndShadow)
{
    for (const BodyCase& c : kBodies) {
        CInstance* body = Make(c.object, 240, 160);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->sprite_index, c.wait) << c.object;
        EXPECT_EQ(body->image_index, 0);
        // An exact comparison holds here because 0.125 is a power of two, which a float stores
        // without rounding.
        EXPECT_EQ(body->image_speed, 0.125f);
        EXPECT_EQ(body->image_xscale, 1);
        EXPECT_EQ(body->depth, 2000);
        EXPECT_EQ(body->mask_index, spr::s_boss_dummy);
        EXPECT_EQ(Number(body, var::sprite_wait), c.wait);
        EXPECT_EQ(Number(body, var::sprite_move_r), c.move);
        EXPECT_EQ(Number(body, var::sprite_attack), c.attack);
        // -1 marks a pose without a sprite of its own. The left move is among them, which is why
        // moving left has to mirror the right one.
        for (Var none : {var::sprite_move_l, var::sprite_moving_r, var::sprite_moving_l, var::sprite_moved_r,
                         var::sprite_moved_l, var::sprite_attacking, var::sprite_attacked})
            EXPECT_EQ(Number(body, none), -1) << c.object;
        for (Var pace : {var::wait_speed, var::move_speed, var::moving_speed, var::moved_speed, var::attack_speed,
                         var::attacking_speed, var::attacked_speed})
            EXPECT_EQ(Number(body, pace), 0.125) << c.object;
        EXPECT_EQ(Number(body, var::aura_color), c.aura) << c.object;
        EXPECT_EQ(Number(body, var::no_attacking_flag), c.no_attacking);
        EXPECT_EQ(Number(body, var::attack_reset_flag), 1);
        EXPECT_EQ(Number(body, var::wait_flip_flag), 0);
        EXPECT_EQ(Number(body, var::anim_mode), 0);
        EXPECT_EQ(Number(body, var::shadow_type), 1);
        EXPECT_EQ(Number(body, var::shadow_size), 32);
        EXPECT_EQ(Number(body, var::depth_gap_y), 0) << "no stage in this room: no sky";
        EXPECT_EQ(Number(body, var::hp), 65536) << "the boss base's defaults";
        Clear();
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(Bodies, ABodyUnderAStageTakesItsSkyHeight)
{
    CInstance* stage = Make(obj::boss_fx_stage, 0, 0);
    ASSERT_NE(stage, nullptr);
    // Set before the body is made, and no frame is stepped before the check, so the height must be
    // picked up during the body's creation.
    Set(stage, var::sky_height, 96);
    CInstance* body = Make(obj::boss_st2_draw_base, 240, 160);
    EXPECT_EQ(Number(body, var::depth_gap_y), 96);
    ExpectNoError();
}

TEST_F(Bodies, MovingLeftMirrorsTheMoveSprite)
{
    for (const BodyCase& c : kBodies) {
        for (double hspeed : {2.0, -2.0}) {
            CInstance* body = Make(c.object, 240, 160);
            Inst(body).set_hspeed(hspeed);
            Frames(1);
            EXPECT_EQ(Number(body, var::anim_mode), 1) << c.object;
            EXPECT_EQ(body->sprite_index, c.move) << c.object;
            // The sprite is the same both ways; just the sign of the horizontal scale tells left
            // from right.
            EXPECT_EQ(body->image_xscale, hspeed < 0 ? -1 : 1) << c.object << " " << hspeed;
            Clear();
            Frames(1);
        }
    }
    ExpectNoError();
}

TEST_F(Bodies, OnlyTheStageThreeBodyStandsAgainAtTheEndOfItsPose)
{
    for (const BodyCase& c : kBodies) {
        CInstance* body = Make(c.object, 240, 160);
        Run(tsl_Script_attack_set, body);
        Frames(1);
        EXPECT_EQ(Number(body, var::anim_mode), 4) << c.object;
        EXPECT_EQ(body->sprite_index, c.attack);
        // Four frames at 0.125 take 4 / 0.125 = 32 steps, so 40 runs past the end of the pose with
        // a few to spare.
        Frames(40);  // four frames at 0.125 a step
        if (c.no_attacking > 0) {
            EXPECT_EQ(Number(body, var::anim_mode), 0) << c.object;
            EXPECT_EQ(body->sprite_index, c.wait);
            EXPECT_EQ(Number(body, var::attack_flag), 0) << "reset at once";
        } else {
            EXPECT_EQ(Number(body, var::anim_mode), 5) << c.object;
            EXPECT_EQ(body->sprite_index, c.attack) << "the pose stands in for the missing loop";
            // Index 3 is the last of the four frames, and the zero speed below keeps the body held
            // on it.
            EXPECT_EQ(body->image_index, 3);
            EXPECT_EQ(body->image_speed, 0);
            EXPECT_EQ(Number(body, var::attack_flag), 1);
        }
        Clear();
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(Bodies, AMovingBodyLeavesATintedAfterimageOnEveryEvenCount)
{
    for (const BodyCase& c : kBodies) {
        CInstance* body = Make(c.object, 100, 160);
        Inst(body).set_hspeed(3);
        std::vector<int> counts;
        for (int step = 1; step <= 8; ++step) {
            Frames(1);
            // NewOf remembers the ids it has returned, so each step counts just the afterimages
            // made in that step, not older ones still fading.
            const auto made = NewOf(obj::boss_aura);
            counts.push_back(int(made.size()));
            // Steps without an afterimage have nothing to inspect; the list of counts after the
            // loop still catches one that is missing.
            if (made.empty()) continue;
            EXPECT_EQ(int(Number(body, var::y_count)) % 2, 0);
            EXPECT_EQ(made[0]->sprite_index, body->sprite_index);
            EXPECT_EQ(made[0]->image_xscale, body->image_xscale * 1.2f);
            EXPECT_EQ(Inst(made[0]).image_blend(), c.aura) << c.object;
            // A larger depth draws further back, so the afterimage lies just behind its body.
            // 2000.1 has no exact float, hence the tolerant comparison.
            EXPECT_FLOAT_EQ(made[0]->depth, float(body->depth + 0.1));
        }
        // Afterimages come on steps 2, 4, 6 and 8, one at a time.
        EXPECT_EQ(counts, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1})) << c.object;
        Clear();
        Frames(1);
    }
    ExpectNoError();
}

}  // namespace
