// The stage-2 boss's first spell card in its two difficulties: full rings
// of bullets thrown out fast that lose their speed within a second and
// bounce off the field's sides. Easy and Normal leave an emitter on the boss
// that throws three or four rings, then move twice; Hard and Lunatic throw
// three rings at once around the boss, in bursts between charges, while the
// boss wanders on a timer of its own that each charge restarts.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues Spell(double special_id)
{
    return {
        .special_id = special_id, .timer_flag = 0, .hp = 760, .time = 36,
        .next_instance = obj::boss_st2_wait, .next_boss = obj::boss_st2_n2,
        .item_num = 20, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}
constexpr PhaseValues kSpellA = Spell(5), kSpellB = Spell(6);
constexpr StartMove kMove = {240, 140, 90};

constexpr int kFirstCharge = 120, kChargeSteps = 60;
constexpr double kChargeScale = 1;

void Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}

void Wander(Script& s) { s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 90, 48, 40, 16, 1, 100); }

// Every ring starts 8 px behind its centre, flashes 16 steps at a fifth of
// its speed, then brakes by 5 over 60 steps.
constexpr double kBehind = -8, kChangeSteps = 16, kChangeRate = 0.2;
constexpr double kBraking = -5, kBrakingSteps = 60;
constexpr double kRankOver = 32;

void RingsStart(Script& s)
{
    s.script(tsl_Script_bullet_set_add_speed, kBraking, kBrakingSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
}

void Ring(Script& s, int32_t kind, const Val& x, const Val& y, const Val& n, double speed)
{
    const Val turn = s.call(fn_random, 360);
    s.script(tsl_Script_shot_zen, kind, x, y, n, kBehind, turn,
             Val(speed) + Val(s.global(gvar::rank)) / Val(kRankOver), 1, kChangeSteps, kChangeRate);
}

}  // namespace

// ---- Easy and Normal: the emitter on the boss ----

namespace {
constexpr int kMoveAfterEmitter = 120, kSecondMoveAfter = 100, kEmitterAfterMoves = 100;
}

void tsl_Object_boss_st2_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_didi);
    BossPhase_Start(s, kSpellA, &kMove);
    s.set_alarm(2, kFirstCharge);
}

// The only charge.
void tsl_Object_boss_st2_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
    s.set_alarm(1, kChargeSteps);
}

void tsl_Object_boss_st2_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st2_sp1a_shot_a);
    s.set_alarm(0, kMoveAfterEmitter);
}

void tsl_Object_boss_st2_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
    s.set_alarm(3, kSecondMoveAfter);
}

void tsl_Object_boss_st2_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
    s.set_alarm(1, kEmitterAfterMoves);
}

namespace {
constexpr int kRingsEvery = 30;
constexpr double kRingLife = 30, kRingLifeShort = 8;
constexpr double kSpeedA = 5.6;
}  // namespace

// Lives long enough for three rings, or four from rank 10.
void tsl_Object_boss_st2_sp1a_shot_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_alarm(0, 1);
    s.set_alarm(1, Val(kRingLife) * s.script(tsl_Script_get_d_rank, 3, 3, 4, 4) - Val(kRingLifeShort));
}

void tsl_Object_boss_st2_sp1a_shot_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_f);
    RingsStart(s);
    Ring(s, obj::tama_km_boss2_ref, s.x(), s.y(), s.script(tsl_Script_get_g_rank, 16, 18, 22, 24, 36, 40, 42, 56),
         kSpeedA);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kRingsEvery);
}

void tsl_Object_boss_st2_sp1a_shot_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// ---- Hard and Lunatic: three rings at once ----

namespace {
constexpr int kVolleyEvery = 120, kChargeAfterBurst = 300;
constexpr int kMoveAfterCharge = 120, kSecondMove = 100, kMovesAgain = 180;
constexpr double kVolleysPerBurst = 3, kRings = 3, kRingsOut = 100, kRingsApart = 120;
constexpr double kSpeedB = 5.1;
}  // namespace

void tsl_Object_boss_st2_sp1b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_didi);
    BossPhase_Start(s, kSpellB, &kMove);
    s.my(var::c) = 0;
    s.set_alarm(2, kFirstCharge);
}

// A charge before every burst, which also restarts the wandering.
void tsl_Object_boss_st2_sp1b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
    s.set_alarm(0, kMoveAfterCharge);
    s.set_alarm(1, kChargeSteps);
}

// The first burst is two volleys, every later one three.
void tsl_Object_boss_st2_sp1b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    Val a = s.call(fn_random, 360);
    RingsStart(s);
    for (int k = 0; k < kRings; ++k) {
        Ring(s, obj::tama_km_boss2_ref2, Val(s.x()) + s.call(fn_lengthdir_x, kRingsOut, a),
             Val(s.y()) + s.call(fn_lengthdir_y, kRingsOut, a),
             s.script(tsl_Script_get_g_rank, 16, 18, 22, 24, 28, 32, 36, 48), kSpeedB);
        a += kRingsApart;
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::c) += 1;
    if (Val(s.my(var::c)) % Val(kVolleysPerBurst) < Val(2)) s.set_alarm(1, kVolleyEvery);
    else s.set_alarm(2, kChargeAfterBurst);
}

void tsl_Object_boss_st2_sp1b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
    s.set_alarm(3, kSecondMove);
}

void tsl_Object_boss_st2_sp1b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
    s.set_alarm(0, kMovesAgain);
}
