// The stage-5 boss's second spell card: from (240, 70), where it stays, it
// charges once; then every 60 steps rows of green clovers come in from the
// side edges in turn, down the whole field, and every 100 to 140 steps an
// unseen emitter throws fans of grey fire out to both sides of the player
// that brake and come back at the player. On Hard and Lunatic the clovers
// swing up and down, and a purple servant runs out with each emitter, right
// and left in turn.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// What the two variants set apart, by rank band.
struct Variant {
    double special_id;
    double add_height[4];
    int32_t clover, emitter;
    double emitter_every[4];
    bool servant;
};
constexpr Variant kA = {21, {90, 80, 70, 60}, obj::tama_clover_st5, obj::op_boss_st5_sp2a, {100, 100, 120, 130}, false};
constexpr Variant kB = {22, {90, 80, 80, 75}, obj::tama_clover_st5_wave, obj::op_boss_st5_sp2b, {140, 140, 140, 130},
                        true};

constexpr StartMove kSpell2At = {240, 70, 90};
constexpr int kFirstCharge = 90, kFirstEmitterAfterCharge = 225, kFirstRowsAfterCharge = 60, kRowsEvery = 60;
constexpr double kChargeScale = 1.5;
constexpr double kKeptOutside = 180;
constexpr double kFirstRow = 90, kRowsEnd = 550, kFieldMiddle = 240;
constexpr double kCloversARow = 4, kFullTurn = 360;
constexpr double kChangeSteps = 8, kChangeRate = 0.5;
constexpr double kServantSpeed = 2;

Val ByRank(Script& s, const double (&v)[4]) { return s.script(tsl_Script_get_d_rank, v[0], v[1], v[2], v[3]); }

void Open(Script& s, const Variant& v)
{
    SpellCard_Open(s, obj::bossback_raveda);
    BossPhase_Start(s, BossSt5_Row(v.special_id, 968, 48, obj::boss_st5_wait, obj::boss_st5_n3, 0, 240), &kSpell2At);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::add_height) = ByRank(s, v.add_height);
    s.set_alarm(2, kFirstCharge);
}

void Charge(Script& s)
{
    BossSt5_Charge(s, kChargeScale);
    s.set_alarm(1, kFirstEmitterAfterCharge);
    s.set_alarm(3, kFirstRowsAfterCharge);
}

// Rows of four clovers at rest, each ring turned at random, from the left
// edge at 90 down, every other row from the right; each clover takes its
// edge's sign.
void Rows(Script& s, const Variant& v)
{
    s.script(tsl_Script_play_se, snd::se_shot_kira);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_outside_count, kKeptOutside);
    Val side = 1;
    for (Val row = kFirstRow; row < Val(kRowsEnd); row += s.my(var::add_height)) {
        s.global(gvar::flag) = side;
        const Val turn = s.call(fn_random, kFullTurn);
        s.script(tsl_Script_shot_zen, v.clover, Val(kFieldMiddle) - Val(kFieldMiddle) * side, row, kCloversARow, 0,
                 turn, 0, 1, kChangeSteps, kChangeRate);
        side = -side;
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(3, kRowsEvery);
}

void Emitter(Script& s, const Variant& v)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), v.emitter);
    if (v.servant) {
        const Val servant = s.call(fn_instance_create, s.x(), s.y(), obj::sv_st5_b);
        const Val hspeed = Val(kServantSpeed) * s.my(var::flag);
        for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) s.set_hspeed(hspeed);
        s.my(var::flag) = -Val(s.my(var::flag));
    }
    s.set_alarm(1, ByRank(s, v.emitter_every));
}

}  // namespace

void tsl_Object_boss_st5_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kA);
}

void tsl_Object_boss_st5_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kB);
}

void tsl_Object_boss_st5_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp2b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp2a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Rows(s, kA);
}

void tsl_Object_boss_st5_sp2b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Rows(s, kB);
}

void tsl_Object_boss_st5_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Emitter(s, kA);
}

void tsl_Object_boss_st5_sp2b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Emitter(s, kB);
}

// ---- the emitters ----

namespace {

constexpr double kFanSpread = 30, kFanRadius = 48, kQuarterTurn = 90, kFanSpeed = 5;
constexpr double kFanChangeSteps = 14;
constexpr int kVolleyEvery = 20;

struct Fans {
    double volleys[4], fan[4];
};
constexpr Fans kFansA = {{3, 4, 5, 5}, {2, 3, 4, 5}};
constexpr Fans kFansB = {{3, 3, 3, 4}, {2, 3, 3, 3}};

void CreateEmitter(Script& s, const Fans& f)
{
    s.event_inherited();
    s.my(var::count) = ByRank(s, f.volleys);
    s.set_alarm(0, 1);
}

// A fan a quarter turn to each side of the player, its size picked anew
// for each.
void Volley(Script& s, const Fans& f)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_outside_count, kKeptOutside);
    for (const double side : {kQuarterTurn, -kQuarterTurn}) {
        const Val n = ByRank(s, f.fan);
        s.script(tsl_Script_shot_n_way, obj::tama_horm_st5_clover, s.x(), s.y(), n, kFanSpread, kFanRadius,
                 s.script(tsl_Script_target_player, s.x(), s.y()) + Val(side), kFanSpeed, kFanChangeSteps,
                 kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, kVolleyEvery);
    else s.call(fn_instance_destroy);
}

}  // namespace

void tsl_Object_op_boss_st5_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateEmitter(s, kFansA);
}

void tsl_Object_op_boss_st5_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateEmitter(s, kFansB);
}

void tsl_Object_op_boss_st5_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kFansA);
}

void tsl_Object_op_boss_st5_sp2b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kFansB);
}
