// The stage-5 boss's third spell card: over its background it glides to
// (240, 120), charges once and then, every 120 to 180 steps, sets yellow
// servants down beside itself at rest, turned by its line to the player:
// on Easy and Normal a pair across that line, on Hard and Lunatic a cross
// of four, pointing one at the player and lying diagonally to it in turn,
// with aimed rings of green bullets that brake from step 330. It wanders
// from step 330 and can be hurt from its first step.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// What the two variants set apart.
struct Variant {
    double special_id;
    int32_t servant;
    double servants;
    bool crosses;
    double ring_speed;
    double ring_every[4];
};
// The Easy/Normal ring is never armed: its alarm waits unset.
constexpr Variant kA = {23, obj::sv_st5_c2, 2, false, 4.8, {50, 40, 30, 20}};
constexpr Variant kB = {24, obj::sv_st5_c, 4, true, 4.6, {50, 40, 35, 25}};

constexpr StartMove kSpell3At = {240, 120, 90};
constexpr int kFirstCharge = 1, kFirstWander = 330, kFirstRing = 330;
constexpr double kServantSteps = 10, kChangeRate = 0.5;
constexpr double kRingBrake = -3, kRingBrakeSteps = 60, kRingRadius = 40, kRingRankOver = 32;
constexpr double kRingChangeSteps = 8;

void Open(Script& s, const Variant& v)
{
    SpellCard_Open(s, obj::bossback_raveda);
    const int32_t next = BossSt5_ByDifficulty(s, obj::boss_st5_sp4a, obj::boss_st5_sp4b);
    BossPhase_Start(s, BossSt5_Row(v.special_id, 980, 45, obj::boss_st5_wait, next, 1, 0), &kSpell3At);
    if (v.crosses) s.my(var::flag) = 1;
    s.set_alarm(0, kFirstWander);
    if (v.crosses) s.set_alarm(3, kFirstRing);
    s.set_alarm(2, kFirstCharge);
}

// A pair lies across the line to the player; a cross points one servant
// along it (flag 1) or lies 45 off it (flag -1), and the next turns over.
void Servants(Script& s, const Variant& v)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y());
    const Val aimed = v.crosses ? Val(s.my(var::flag)) : Val(0);
    s.script(tsl_Script_shot_zen, v.servant, s.x(), s.y(), v.servants, 0, aim, 0, aimed, kServantSteps, kChangeRate);
    if (v.crosses) s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 180, 150, 135, 120));
}

// One bullet at the player, 40 out, braking by 3 over 60 steps.
void Ring(Script& s, const Variant& v)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kRingBrake, kRingBrakeSteps);
    const Val n = s.script(tsl_Script_get_d_rank, 9, 13, 15, 17);
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y());
    const Val speed = Val(v.ring_speed) + Val(s.global(gvar::rank)) / Val(kRingRankOver);
    s.script(tsl_Script_shot_zen, obj::tama_kl_dmid, s.x(), s.y(), n, kRingRadius, aim, speed, 1, kRingChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    const double (&every)[4] = v.ring_every;
    s.set_alarm(3, s.script(tsl_Script_get_d_rank, every[0], every[1], every[2], every[3]));
}

}  // namespace

void tsl_Object_boss_st5_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kA);
}

void tsl_Object_boss_st5_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kB);
}

void tsl_Object_boss_st5_sp3a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
}

void tsl_Object_boss_st5_sp3b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_ChargeToAttack(s);
}

void tsl_Object_boss_st5_sp3a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Servants(s, kA);
}

void tsl_Object_boss_st5_sp3b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Servants(s, kB);
}

void tsl_Object_boss_st5_sp3a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Ring(s, kA);
}

void tsl_Object_boss_st5_sp3b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Ring(s, kB);
}

void tsl_Object_boss_st5_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_Wander(s);
}

void tsl_Object_boss_st5_sp3b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt5_Wander(s);
}
