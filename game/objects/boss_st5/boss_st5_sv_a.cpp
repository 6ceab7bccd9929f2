// The first spell card's servants: thrown by the option (`sv_st5_a`) they
// coast to a stop, carried to the bottom edge by the boss (`sv_st5_a2`, out
// of the player's reach meanwhile) they arrive; 80 steps after they were
// made each sprays a stream of purple bullets, one a step, scattered less
// and flying faster shot by shot, and then shrinks away.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

constexpr ServantValues kServantA = {.hp = 60, .item_num = 0, .parent_rate = 0.35, .time_rate = 0.5,
                                     .item_margin_count = 20};
constexpr ServantValues kServantA2 = {.hp = 50, .item_num = 0, .parent_rate = 0.35, .time_rate = 0.5,
                                      .item_margin_count = 20};
constexpr int kStreamAfter = 80;
constexpr double kFirstShotSpeed = 1, kSpeedGain = 0.07, kScatterFall = 0.5;
constexpr double kSlowing = 0.1;
constexpr double kUp = 90;
constexpr double kSpeedUp = 1, kSpeedUpSteps = 60, kSpeedUpFrom = 60;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

void Create(Script& s, const ServantValues& v, bool unreachable)
{
    s.event_inherited();
    Servant_Create(s, v);
    if (unreachable) s.my(var::shot_hit_flag) = 0;
    s.my(var::haba) = s.script(tsl_Script_get_d_rank, 5, 6, 6.5, 7);
    s.my(var::sp) = kFirstShotSpeed;
    if (Val(s.my(var::haba)) >= Val(0)) s.set_alarm(0, kStreamAfter);
}

void Coast(Script& s)
{
    s.set_speed(Val(s.speed()) - Val(kSlowing));
    if (Val(s.speed()) < Val(0)) s.set_speed(0);
}

// One shot from up to three scatters off the servant, the heading off by up
// to one; the shot at scatter 0 is the last and leaves from the servant
// along its heading exactly.
void Shoot(Script& s, const Val& heading, bool unreachable)
{
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_add_speed, kSpeedUp, kSpeedUpSteps, kSpeedUpFrom);
    const Val haba = s.my(var::haba);
    const Val x = Val(s.x()) + s.script(tsl_Script_rand_pm, haba * Val(3));
    const Val y = Val(s.y()) + s.script(tsl_Script_rand_pm, haba * Val(3));
    const Val d = heading + s.script(tsl_Script_rand_pm, haba);
    s.script(tsl_Script_shot_n_way, obj::tama_km_dmura, x, y, 1, 180, 0, d, s.my(var::sp), kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::sp) += kSpeedGain;
    s.my(var::haba) -= kScatterFall;
    if (Val(s.my(var::haba)) <= Val(0)) s.my(var::del_flag) = 1;
    if (unreachable) s.my(var::shot_hit_flag) = 1;
    if (Val(s.my(var::haba)) >= Val(0)) s.set_alarm(0, 1);
}

}  // namespace

void tsl_Object_sv_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, kServantA, false);
}

void tsl_Object_sv_st5_a2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, kServantA2, true);
}

void tsl_Object_sv_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Coast(s);
}

void tsl_Object_sv_st5_a2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Coast(s);
}

// Along the way it was thrown.
void tsl_Object_sv_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shoot(s, s.direction(), false);
}

// Straight up from the bottom edge.
void tsl_Object_sv_st5_a2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shoot(s, kUp, true);
}
