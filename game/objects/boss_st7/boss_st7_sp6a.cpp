// The extra stage's boss's spell card 50: from (240, 200), after each charge,
// two stars of invisible options fly out flanking the player, each laying a
// hanging seed a step on a wavy line beside its path; one seed in three or
// four later flies back the way the option came, the others vanish. An
// option leaving through an edge sets off a wave of fire along it. The
// volleys come faster as the spell goes on.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharge = 90, kChargeToVolley = 60, kVolleyEvery = 240;
constexpr double kMostShortenings = 12;
constexpr double kOptionSpeed = 5, kAppear = 10, kChangeRate = 0.5;

// Options.
constexpr double kWeave = 32, kWeaveStep = 8, kDriftStep = 3, kDriftSpread = 20;
constexpr double kSeedLife = 165, kSeedAppear = 14;

// Edge waves: 20 pairs of points each way, 24 pixels apart, shown 2 steps
// apart outward from the exit.
constexpr int kWavePoints = 20;
constexpr double kWaveSpacing = 24, kWaveFirst = 12, kWaveShowEach = 2;
constexpr double kWavePull = 4, kWavePullSteps = 120, kWaveJitter = 15, kWaveAppear = 14, kWaveRate = 0.25;
constexpr double kWaveApartTopBottom = 6, kWaveApartSide = 16;
constexpr double kMid = 240;

// One wave point on each side of the exit along the edge, a pair of fire
// bullets thrown in and out at each.
void EdgeWave(Script& s, bool along_x, const Val& back)
{
    for (int k = 0; k < kWavePoints; ++k) {
        const Val i = k;
        const Val c = Val(1) + s.call(fn_random, s.script(tsl_Script_get_d_rank, 0.9, 1.0, 1.1, 1.3));
        s.script(tsl_Script_bullet_set_hiding, Val(kWaveShowEach) * i, snd::se_shot_fire, 0, kTargetNoone);
        const Val out = Val(kWaveFirst) + Val(kWaveSpacing) * i;
        for (const Val& along : {out, -out}) {
            const Val x = along_x ? Val(s.x()) + along : Val(s.x());
            const Val y = along_x ? Val(s.y()) : Val(s.y()) + along;
            const Val apart = along_x ? kWaveApartTopBottom : kWaveApartSide;
            const Val inward = Val(along_x ? 90 : 180) + back;
            s.script(tsl_Script_shot_zen, obj::tama_fire_dai, x, y, 2, apart,
                     inward + s.script(tsl_Script_rand_pm, kWaveJitter), c, 1, kWaveAppear, kWaveRate);
        }
    }
    s.script(tsl_Script_bullet_reset);
}
}  // namespace

void tsl_Object_boss_st7_sp6a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Open(s, 50, 1436, 60, obj::boss_st7_n5);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::minus) = 0;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st7_sp6a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Charge(s, 1);
    s.set_alarm(0, kChargeToVolley);
}

// The first star turns its seeds' launch counter-clockwise, the second,
// set half a step on, clockwise.
void tsl_Object_boss_st7_sp6a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val n = s.script(tsl_Script_get_d_rank, 3, 4, 4, 5);
    const Val a = Val(360) / n / Val(2) / Val(2);
    const Val b = Val(360) / n / Val(2);
    s.global(gvar::flag) = 1;
    s.script(tsl_Script_shot_zen, obj::op_boss_st7_sp6a, s.x(), s.y(), n, 0, s.script(tsl_Script_target_player) + a,
             kOptionSpeed, 1, kAppear, kChangeRate);
    s.global(gvar::flag) = -1;
    s.script(tsl_Script_shot_zen, obj::op_boss_st7_sp6a, s.x(), s.y(), n, 0,
             s.script(tsl_Script_target_player) + b + a, kOptionSpeed, 1, kAppear, kChangeRate);
    s.set_alarm(2, Val(kVolleyEvery) - Val(s.my(var::minus)) * s.script(tsl_Script_get_g_rank, 5, 5, 8, 12));
    if (Val(s.my(var::minus)) < Val(kMostShortenings)) s.my(var::minus) += 1;
}

void tsl_Object_boss_st7_sp6a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the option ----

void tsl_Object_op_boss_st7_sp6a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = s.call(fn_random, 360);
    s.my(var::dir) = s.script(tsl_Script_rand_pm, kDriftSpread);
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::len) = kWeave;
    s.my(var::frame) = 0;
    s.set_alarm(0, 1);
}

// A seed a step, beside the path by the weave, to launch back along the
// flight turned by the drift; the seed reads its launch from the global
// flag as it is made. Only every third or fourth seed is kept.
void tsl_Object_op_boss_st7_sp6a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val off = s.call(fn_lengthdir_x, s.my(var::len), s.my(var::count));
    const Val heading = s.direction();
    s.global(gvar::flag) = heading + Val(180) + s.my(var::dir);
    if (Val(s.my(var::frame)) % s.script(tsl_Script_get_d_rank, 4, 4, 3, 3) != Val(0))
        s.script(tsl_Script_bullet_set_delete, kSeedLife, 0);
    s.script(tsl_Script_shot_n_way, obj::tama_kome_holy_st7,
             Val(s.x()) + s.call(fn_lengthdir_x, off, heading + Val(90)),
             Val(s.y()) + s.call(fn_lengthdir_y, off, heading + Val(90)), 1, 180, 0, heading, 0, kSeedAppear,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += Val(kDriftStep) * s.my(var::flag);
    s.my(var::count) += kWeaveStep;
    s.my(var::frame) += 1;
    s.set_alarm(0, 1);
}

// The wave is pulled back to the wall the option left through; through a
// corner there is none.
void tsl_Object_op_boss_st7_sp6a_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const St7Exit side = BossSt7Card_Exit(s);
    Val back = 0;
    if (side == St7Exit::TopOrBottom) {
        if (Val(s.y()) < Val(kMid)) back = 180;
        s.script(tsl_Script_bullet_set_add_dir_speed, kWavePull, Val(270) + back, kWavePullSteps);
        s.script(tsl_Script_bullet_set_shine, 1);
        EdgeWave(s, true, back);
    } else if (side == St7Exit::Side) {
        if (Val(s.x()) < Val(kMid)) back = 180;
        s.script(tsl_Script_bullet_set_add_dir_speed, kWavePull, Val(0) + back, kWavePullSteps);
        s.script(tsl_Script_bullet_set_shine, 1);
        EdgeWave(s, false, back);
    }
    s.call(fn_instance_destroy);
}
