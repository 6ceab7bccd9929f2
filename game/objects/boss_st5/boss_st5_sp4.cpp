// The stage-5 boss's last spell card: over its background it glides to
// (240, 160), shows its portrait, charges and holds its place. From step
// 150 it fires every 3 to 5 steps two rings of drops turned apart about
// straight down, further with every volley, each volley braking a little
// less in a cycle; from step 389, every 120 steps, a grey ring aimed at the
// player that changes the drops' colour. Its end brings the break and the
// closing talk.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// What the two variants set apart, by rank band where a row has four.
struct Variant {
    double special_id, hp, time;
    int32_t drops[3];  // by colour step, as many as `colours`
    double colours;
    double volley_every[4], drop_speed[4], brake_step[4];
    double brake_cycle, brake_from, turn;
    int32_t aimed;
    double aimed_brake, aimed_brake_steps, aimed_speed_base, aimed_speed[4];
};
constexpr Variant kA = {25, 1280, 64,
                        {obj::tama_drop_dai, obj::tama_drop_ki, obj::tama_drop_gray}, 3,
                        {5, 4, 4, 3}, {0, 0.1, 0.2, 0.25}, {0.08, 0.1, 0.11, 0.12},
                        4, 20, 1.7,
                        obj::tama_l_gray, -2, 40, 2, {1, 1.3, 1.5, 1.6}};
constexpr Variant kB = {26, 1320, 66,
                        {obj::tama_drop_red, obj::tama_drop_mura, -4}, 2,
                        {5, 4, 3, 3}, {0, 0.1, 0.2, 0.24}, {0.08, 0.09, 0.09, 0.1},
                        5, 12, 1.55,
                        obj::tama_three_gray, -3, 50, 3, {1, 1.3, 1.4, 1.5}};

constexpr StartMove kSpell4At = {240, 160, 90};
constexpr double kPortrait = 4;
constexpr int kFirstCharge = 90, kFirstAimedAfterCharge = 300, kAimedEvery = 120;
constexpr double kDown = 270, kDropSpeed = 3, kDropLoss = 2, kDropBrakeSteps = 40;
constexpr double kRingCount = 8, kRingRadius = 32, kChangeSteps = 8, kChangeRate = 0.5;
// Armed by nothing: the boss holds (240, 160) to the end.
constexpr int kWanderEvery = 180;

Val ByRank(Script& s, const double (&v)[4]) { return s.script(tsl_Script_get_d_rank, v[0], v[1], v[2], v[3]); }

void Open(Script& s, const Variant& v)
{
    SpellCard_Open(s, obj::bossback_raveda);
    BossPhase_Start(s, BossSt5_Row(v.special_id, v.hp, v.time, obj::boss_break, obj::talk_st5_b, 0, 240),
                    &kSpell4At);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::col_count) = 0;
    s.my(var::count) = 0;
    s.my(var::dir) = 0;
    SpellCard_Cutin(s, kPortrait);
    s.set_alarm(2, kFirstCharge);
}

// Alarm 3 is set from a lower alarm, so it fires 299 steps on, at 389.
void Charge(Script& s)
{
    BossSt5_ChargeToAttack(s);
    s.set_alarm(3, kFirstAimedAfterCharge);
}

// The braking stays set after the volley, until the next aimed ring.
void Drops(Script& s, const Variant& v)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val brake = Val(s.my(var::count)) * ByRank(s, v.brake_step) - Val(kDropLoss);
    s.script(tsl_Script_bullet_set_add_speed, brake, kDropBrakeSteps, v.brake_from, snd::se_shot_shara);
    const Val col = s.my(var::col_count);
    const Val kind = v.colours > 2 ? s.script(tsl_Script_choice, col, v.drops[0], v.drops[1], v.drops[2])
                                   : s.script(tsl_Script_choice, col, v.drops[0], v.drops[1]);
    const Val speed = Val(kDropSpeed) + ByRank(s, v.drop_speed);
    for (double m : {1.0, -1.0})
        s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), kRingCount, kRingRadius,
                 Val(kDown) + Val(s.my(var::dir)) * Val(m), speed, 1, kChangeSteps, kChangeRate);
    s.my(var::count) = (Val(s.my(var::count)) + Val(1)) % Val(v.brake_cycle);
    s.my(var::dir) += v.turn;
    s.set_alarm(1, ByRank(s, v.volley_every));
}

// It moves the drops on to their next colour.
void Aimed(Script& s, const Variant& v)
{
    s.script(tsl_Script_bullet_set_shine, 0);
    s.script(tsl_Script_bullet_set_add_speed, v.aimed_brake, v.aimed_brake_steps);
    const Val n = s.script(tsl_Script_get_g_rank, 12, 14, 16, 18, 20, 24, 26, 32);
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y());
    const Val speed = Val(v.aimed_speed_base) + ByRank(s, v.aimed_speed);
    s.script(tsl_Script_shot_zen, v.aimed, s.x(), s.y(), n, 0, aim, speed, 1, kChangeSteps, kChangeRate);
    s.my(var::col_count) = (Val(s.my(var::col_count)) + Val(1)) % Val(v.colours);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(3, kAimedEvery);
}

void Wander(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 100, 160, 48, 90, 48, 60, 16, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

}  // namespace

void tsl_Object_boss_st5_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kA);
}

void tsl_Object_boss_st5_sp4b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kB);
}

void tsl_Object_boss_st5_sp4a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp4b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st5_sp4a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Drops(s, kA);
}

void tsl_Object_boss_st5_sp4b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Drops(s, kB);
}

void tsl_Object_boss_st5_sp4a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Aimed(s, kA);
}

void tsl_Object_boss_st5_sp4b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Aimed(s, kB);
}

void tsl_Object_boss_st5_sp4a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
}

void tsl_Object_boss_st5_sp4b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
}
