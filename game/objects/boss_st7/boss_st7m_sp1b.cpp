// The extra stage's midboss in the stage-5 look, first card: from its start
// point it spirals out onto a flat ellipse, plants small rings of gray petals
// near itself that hang and then all shoot off across their centre, and from
// step 300 fires aimed fans of braking green seeds in bursts.
#include "game/objects/boss_st7/boss_st7m.h"

using namespace coderefs;

namespace {
constexpr double kHomeX = 240, kHomeY = 160;
constexpr int kFirstCircle = 60, kFirstPetals = 120, kFirstSeeds = 300;
constexpr double kTurnStep = 0.8, kWiden = 0.5, kWidest = 150, kFlatten = 2.5;
constexpr double kPetalScatter = 40, kPetalRadius = -15, kPetalAppear = 20;
constexpr double kPetalGain = 2, kPetalGainSteps = 60, kPetalHang = 200;
constexpr double kSeedSpread = 180, kSeedRadius = 40, kSeedSpeed = 5, kSeedRankOver = 32;
constexpr double kSeedBrake = -4, kSeedBrakeSteps = 60, kSeedAppear = 16;
constexpr double kChangeRate = 0.5;
constexpr int kSeedEvery = 5, kBurstPause = 20;
}  // namespace

void tsl_Object_boss_st7m_sp1b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp1b);
    s.my(var::count) = 0;
    s.my(var::base_x) = kHomeX;
    s.my(var::base_y) = kHomeY;
    s.my(var::mdir) = 0;
    s.my(var::len) = 0;
    s.set_alarm(0, kFirstCircle);
    s.set_alarm(1, kFirstPetals);
    s.set_alarm(2, kFirstSeeds);
}

// Counter-clockwise on screen, set straight onto the curve every step.
void tsl_Object_boss_st7m_sp1b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val len = s.my(var::len), mdir = s.my(var::mdir);
    s.set_x(Val(s.my(var::base_x)) + s.call(fn_lengthdir_x, len, mdir));
    s.set_y(Val(s.my(var::base_y)) + s.call(fn_lengthdir_y, len / Val(kFlatten), mdir));
    s.my(var::mdir) += kTurnStep;
    s.my(var::len) = s.call(fn_clamp, len + Val(kWiden), 0, kWidest);
    s.set_alarm(0, 1);
}

// Each petal starts on the far side of the ring's centre from its heading,
// so the ring crosses itself there once it sets off.
void tsl_Object_boss_st7m_sp1b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kPetalGain, kPetalGainSteps, kPetalHang, snd::se_shot_shara);
    const Val at_x = Val(s.x()) + s.script(tsl_Script_rand_pm, kPetalScatter);
    const Val at_y = Val(s.y()) + s.script(tsl_Script_rand_pm, kPetalScatter);
    const Val n = s.script(tsl_Script_get_d_rank, 5, 7, 7, 9);
    const Val turn = s.call(fn_random, 360);
    s.script(tsl_Script_shot_zen, obj::tama_petal_gray, at_x, at_y, n, kPetalRadius, turn, 0, 1, kPetalAppear,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, s.call(fn_floor, s.script(tsl_Script_get_d_rank, 40, 30, 28, 25)));
}

// The burst's length is looked up after every fan, at the rank of the moment.
void tsl_Object_boss_st7m_sp1b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kSeedBrake, kSeedBrakeSteps);
    const Val n = s.script(tsl_Script_get_d_rank, 5, 5, 7, 9);
    const Val aim = s.script(tsl_Script_target_player);
    const Val speed = Val(kSeedSpeed) + Val(s.global(gvar::rank)) / Val(kSeedRankOver);
    s.script(tsl_Script_shot_n_way, obj::tama_seed_mid, s.x(), s.y(), n, kSeedSpread, kSeedRadius, aim, speed,
             kSeedAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) += 1;
    const Val burst = s.script(tsl_Script_get_g_rank, 3, 3, 4, 4, 6, 7, 8, 9);
    s.set_alarm(2, Val(s.my(var::count)) % burst == Val(0) ? kBurstPause : kSeedEvery);
}

void tsl_Object_boss_st7m_sp1b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
