// The extra stage's midboss in the stage-3 look, first spell card: it never
// fires itself; every 379 steps it charges and throws four green servants
// wide about the player's direction. Each servant lays a widening wave of
// still rice bullets on both sides of its track, the last laid waking first
// to speed back along it and curl, and now and then drops a zigzag column of
// large bullets that hang and fall.
#include "game/objects/boss_st7/boss_st7m.h"
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharge = 90, kThrowEvery = 320, kHopEvery = 180;
constexpr double kFanWidth = 240, kServantSpeed = 5, kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st7m_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp1a);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st7m_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}

void tsl_Object_boss_st7m_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::sv_st7m_sp1a, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 4, 4, 4, 4, 4, 4, 4, 4), kFanWidth, 0,
             s.script(tsl_Script_target_player, s.x(), s.y()), kServantSpeed, kChangeSteps, kChangeRate);
    s.set_alarm(2, kThrowEvery);
}

// Only an alarm the entrance left counting brings it here.
void tsl_Object_boss_st7m_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 160, 160, 32, 90, 32, 40, 16, 1, 100);
    s.set_alarm(0, kHopEvery);
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 120, .item_num = 4, .parent_rate = 0.1, .time_rate = 0};
constexpr double kItemRate = 3;
constexpr double kWaveStart = 32, kWaveGrowth = 0.6, kWaveMax = 300, kWaveStep = 8;
constexpr int kFirstColumnBase = 24, kFirstColumnSpread = 8;

constexpr double kTrailThawBase = 280, kTrailThawPerStep = 2, kTrailGainSteps = 60;
constexpr double kTrailTurnHold = 50, kTrailTurnFade = 100, kTrailTurnAfterThaw = 40, kTrailTurnDraw = 180;
constexpr double kTrailAppear = 14;

constexpr double kColumnWait = 140, kColumnSideStep = 10, kColumnJitter = 16, kColumnGap = 16;
constexpr double kColumnShowBase = 20, kColumnShowEach = 8, kColumnGain = 2, kColumnGainSteps = 30;
constexpr double kColumnFallAfterWait = 60, kColumnFallEach = 20, kColumnAppear = 20;
constexpr double kColumnPauseBase = 35, kColumnPauseSpread = 5;
}  // namespace

void tsl_Object_sv_st7m_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::item_rate) = kItemRate;
    s.my(var::count) = s.call(fn_random, 360);
    s.my(var::len) = kWaveStart;
    s.my(var::frame) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(1, Val(kFirstColumnBase) + s.call(fn_floor, s.call(fn_random, kFirstColumnSpread)));
}

// Two still rice bullets a step, mirrored across the track; those laid
// later wake earlier.
void tsl_Object_sv_st7m_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val thaw = s.call(fn_floor, Val(kTrailThawBase) - Val(kTrailThawPerStep) * s.my(var::frame));
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, Val(0.9) + Val(s.global(gvar::rank)) / Val(32), kTrailGainSteps, thaw,
             snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_outside_area, 0, 0);
    const Val side = Val(s.direction()) + Val(90);
    for (const double a : {0.0, 180.0}) {
        s.script(tsl_Script_bullet_set_add_dir, s.script(tsl_Script_rand_pm, kTrailTurnDraw) / Val(100),
                 kTrailTurnHold, kTrailTurnFade, thaw + Val(kTrailTurnAfterThaw));
        const Val l = s.call(fn_lengthdir_x, s.my(var::len), Val(s.my(var::count)) + Val(a));
        s.script(tsl_Script_shot_n_way, obj::tama_kome_dmid, Val(s.x()) + s.call(fn_lengthdir_x, l, side),
                 Val(s.y()) + s.call(fn_lengthdir_y, l, side), 1, 180, 0, Val(s.direction()) + Val(180), 0,
                 kTrailAppear, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::len) = s.call(fn_clamp, Val(s.my(var::len)) + Val(kWaveGrowth), 0, kWaveMax);
    s.my(var::count) = Val(s.my(var::count)) + Val(kWaveStep);
    s.my(var::frame) = Val(s.my(var::frame)) + Val(1);
    s.set_alarm(0, 1);
}

// A column below the servant, zigzagging 10 pixels about a jittered x; it
// shows from the top down and falls from the bottom up.
void tsl_Object_sv_st7m_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::wait) = kColumnWait;
    s.my(var::addx) = kColumnSideStep;
    s.my(var::bx) = Val(s.x()) + s.script(tsl_Script_rand_pm, kColumnJitter);
    for (int i = 0; Val(i) < s.script(tsl_Script_get_g_rank, 6, 6, 6, 6, 8, 8, 8, 10); ++i) {
        s.script(tsl_Script_bullet_set_hiding, Val(kColumnShowBase) + Val(kColumnShowEach * i), snd::se_shot_s, 0);
        s.script(tsl_Script_bullet_set_add_speed, kColumnGain, kColumnGainSteps,
                 Val(s.my(var::wait)) + Val(kColumnFallAfterWait - kColumnFallEach * i), snd::se_shot_kira);
        s.script(tsl_Script_shot_n_way, obj::tama_l_dai, Val(s.my(var::bx)) + Val(s.my(var::addx)),
                 Val(s.y()) + Val(kColumnGap * i), 1, 180, 0, 270, 0, kColumnAppear, 0.5);
        s.my(var::addx) = -Val(s.my(var::addx));
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, Val(kColumnPauseBase) - Val(s.global(gvar::rank)) +
                       s.call(fn_floor, s.call(fn_random, kColumnPauseSpread)));
}

void tsl_Object_boss_st7m_sp1a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
