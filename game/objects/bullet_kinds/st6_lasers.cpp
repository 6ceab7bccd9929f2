// The stage-6 boss's bending lasers: the red and the purple kind drop a
// remnant emitter at the head every few steps, from 60 and 30 steps after
// they are made; the aqua kind drops, at a pace set by the rank, a night
// cell bullet aimed at the player that waits and then speeds off.
#include "game/objects/bullets/laser_bend.h"
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kRed = 8, kPurple = 3, kAqua = 7;
constexpr int kRedFirstDrop = 60, kPurpleFirstDrop = 30;

// The drop interval follows the rank at each drop.
void DropRemnant(Script& s, int32_t emitter)
{
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object, emitter, 0, 0);
    s.call(fn_action_set_relative, 0);
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 5, 4, 4, 4));
}

constexpr double kWaitSteps = 100, kSpeedUpSteps = 60, kRankShare = 20;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

}  // namespace

void tsl_Object_laser_henyo_st6_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBendingLaser(s, kRed);
    s.set_alarm(0, kRedFirstDrop);
}

void tsl_Object_laser_henyo_st6_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DropRemnant(s, obj::de_laser_nokori);
}

void tsl_Object_laser_henyo_st6_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBendingLaser(s, kPurple);
    s.set_alarm(0, kPurpleFirstDrop);
}

void tsl_Object_laser_henyo_st6_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DropRemnant(s, obj::de_laser_nokori_2);
}

// The first bullet half a pace in.
void tsl_Object_laser_henyo_st6_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBendingLaser(s, kAqua);
    s.my(var::pace) = s.script(tsl_Script_get_g_rank, 60, 55, 50, 45, 43, 41, 38, 35);
    s.set_alarm(1, s.call(fn_floor, Val(s.my(var::pace)) / Val(2)) + Val(1));
}

// One bullet at the head, at rest and aimed where the player is now; from
// its step 100 it gains 1 + rank / 20 over 60 steps.
void tsl_Object_laser_henyo_st6_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, Val(1) + Val(s.global(gvar::rank)) / Val(kRankShare), kSpeedUpSteps,
             kWaitSteps);
    s.script(tsl_Script_shot_n_way, obj::tama_cell_yoru, s.x(), s.y(), 1, 90, 0,
             s.script(tsl_Script_target_player, s.x(), s.y()), 0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, s.my(var::pace));
}
