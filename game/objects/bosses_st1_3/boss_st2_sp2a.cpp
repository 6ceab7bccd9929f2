// The stage-2 boss's second spell card: after a charge eight servants drop
// from above the field in pairs either side of the boss, each laying still
// bullets as it falls that wait the longer the earlier they were laid; the
// boss fires narrow fans at the player, moves, and charges again.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

// Runs two objects on alarms. The boss arms one alarm at a time: 2 charges, 1 drops the servants,
// 3 fires the fans, 0 moves and arms 2 again, so a missing re-arm would stop the attack. `num`
// carries the fans still to come from alarm 1 to alarm 3. A servant, once launched, keeps its own
// time: its Step advances `count` and shortens `flag`, and its alarm 0 reads both to lay bullets.
constexpr PhaseValues kPhase = {
    .special_id = 7, .timer_flag = 0, .hp = 840, .time = 44,
    .next_instance = obj::boss_st2_wait, .next_boss = obj::boss_st2_sp3a,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 140, 90};

constexpr int kFirstCharge = 120, kChargeSteps = 60, kFirstFan = 90, kFansEvery = 30, kMoveAfterFans = 45;
constexpr double kChargeScale = 1;
constexpr double kChargeAfterMove = 100;
constexpr double kPairs = 4, kServantsY = -12, kFall = 4, kDown = 270;
// The rate also serves the servants' bullets; the step count is for the fans only.
constexpr double kChangeSteps = 14, kChangeRate = 0.5;

}  // namespace

void tsl_Object_boss_st2_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_didi);
    BossPhase_Start(s, kPhase, &kMove);
    s.my(var::num) = 0;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st2_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kChargeSteps);
}

// Pairs nearest first, the right one of each first.
void tsl_Object_boss_st2_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val w = s.script(tsl_Script_get_d_rank, 110, 95, 82, 72);
    // Starting at half a gap leaves the inner pair one full gap apart, like the neighbours further
    // out: 110 gives offsets of 55, 165, 275 and 385.
    Val o = w / Val(2);
    for (int k = 0; k < kPairs; ++k) {
        for (const Val& at : {Val(s.x()) + o, Val(s.x()) - o}) {
            const int32_t servant = s.call(fn_instance_create, at, kServantsY, obj::sv_st2_a).i32();
            // Inside this loop s acts on the servant, so heading and speed go to it; both x
            // positions were taken from the boss beforehand.
            for ([[maybe_unused]] CInstance* it : s.with(servant)) {
                s.set_direction(kDown);
                s.set_speed(kFall);
            }
        }
        o += w;
    }
    s.my(var::num) = s.script(tsl_Script_get_g_rank, 1, 1, 2, 2, 3, 3, 3, 4);
    s.set_alarm(3, kFirstFan);
}

void tsl_Object_boss_st2_sp2a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Counted down before the test below, so a burst has one fan more than the number set: 1 gives
    // two fans, 4 gives five.
    s.my(var::num) -= 1;
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_n_way, obj::tama_d_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 5, 7, 7, 9),
             s.script(tsl_Script_get_g_rank, 16, 18, 18, 18, 20, 20, 22, 22), 0,
             s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(1.1) + s.script(tsl_Script_get_g_rank, 0, 0.1, 0.3, 0.3, 0.5, 0.5, 0.6, 0.7), kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::num)) >= Val(0)) s.set_alarm(3, kFansEvery);
    else s.set_alarm(0, kMoveAfterFans);
}

// The wait before the next charge shortens with the rank.
void tsl_Object_boss_st2_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 90, 48, 40, 16, 1, 100);
    s.set_alarm(2, Val(kChargeAfterMove) + s.script(tsl_Script_get_d_rank, 90, 60, 40, 0));
}

// ---- the falling servant ----

namespace {
constexpr ServantValues kServant = {.hp = 120, .item_num = 0, .parent_rate = 0.5};
// Each step takes 2 off the wait, so a bullet laid 100 steps into the fall gets 120 instead of
// 320. Falling 4 px a step from -12 past 512 takes about 132 steps, which leaves some 56; a slower
// fall could bring the wait below zero.
constexpr double kFirstWait = 320, kWaitShrink = 2, kBottom = 512;
constexpr double kWindowEvery = 20, kWindowBase = 10;
constexpr double kJitter = 4, kTurnJitter = 12;
constexpr double kBulletChangeSteps = 8;
}  // namespace

void tsl_Object_sv_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::count) = 0;
    s.my(var::flag) = kFirstWait;
    s.set_alarm(0, 1);
}

// A still bullet that breaks once it has waited the servant's `flag`.
void tsl_Object_sv_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // With 1 added, counts 0 to 10 of every 20 lay bullets and 11 to 19 leave a gap. Step advances
    // the count, so the gaps do not depend on the alarm's pace.
    if (Val(s.my(var::count)) % Val(kWindowEvery) <
        Val(kWindowBase) + s.script(tsl_Script_get_g_rank, 1, 2, 4, 4)) {
        s.script(tsl_Script_play_se, snd::se_shot_f);
        // The shot call has no argument for the wait, so it travels in a global, set afresh before
        // each shot because the servants share it.
        s.global(gvar::flag) = s.my(var::flag);
        s.script(tsl_Script_bullet_set_shine, 1);
        const Val x = Val(s.x()) + s.script(tsl_Script_rand_pm, kJitter);
        const Val y = Val(s.y()) + s.script(tsl_Script_rand_pm, kJitter);
        const Val direction = Val(s.direction()) + s.script(tsl_Script_rand_pm, kTurnJitter);
        s.script(tsl_Script_shot_n_way, obj::tama_km_boss2_break, x, y, 1, 180, 0, direction, 0, kBulletChangeSteps,
                 kChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
    // Armed outside the window test, or the first gap would end the laying for good.
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 5, 4, 3, 2));
}

void tsl_Object_sv_st2_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) += 1;
    s.my(var::flag) -= kWaitShrink;
    if (Val(s.y()) > Val(kBottom)) s.call(fn_instance_destroy);
}
