// The parts of the stage-6 boss's fourth spell cards: the phase's start and
// charge, the laser sweeps, and the servants' one volley and their going.
#include "game/objects/boss_st6/boss_st6_sp4.h"

using namespace coderefs;

namespace {
// Runs the steps that two spell cards share, and those of the servants they launch. An Sp4Card or
// Sp4Volley carries what differs, while alarms lead from charge to first sweep to the card's own
// second sweep, and BossSt6Sp4_NextCharge closes the loop. The aim and laser count stay on the
// instance between sweeps, so the first must run before the second. A servant fires once, slows
// twice and is then marked to go.
constexpr PhaseValues kSp4 = {
    .special_id = 0, .timer_flag = 0, .hp = 1200, .time = 75,
    .next_instance = obj::boss_st6_wait, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kGlide = {240, 180, 90};
// The wait before the sweep equals the charge's 60 steps, so the lasers leave as it ends; change
// both together.
constexpr int kFirstCharge = 120, kChargeSteps = 60, kSweepAfterCharge = 60, kSecondSweepAfter = 20;
constexpr double kChargeScale = 1;

constexpr double kLaserScale = 1, kTurnSteps = 1000;
constexpr double kAccel = 12, kAccelSteps = 400, kGoneOutside = 0;
constexpr double kSweepOut = 32, kSweepSpeed = 4;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

constexpr St6Servant kServant = {.hp = 40, .item_num = 4, .item_rate = 3, .parent_rate = 0.1, .parent_move = 1};
constexpr double kServantTimeRate = 0.8;
constexpr double kCancelAt = 480, kCancelSpread = 20;
constexpr double kRingRadius = 64, kFanBullets = 3, kFanSpread = 240, kFanOut = 60;
constexpr int kSlowAfter = 20;
}  // namespace

void BossSt6Sp4_Create(Script& s, const Sp4Card& card)
{
    SpellCard_Open(s, obj::bossback_tb);
    // The shared values are constant, so a copy takes the card's id and successor before the phase
    // starts.
    PhaseValues values = kSp4;
    values.special_id = card.special_id;
    values.next_boss = card.next_boss;
    BossPhase_Start(s, values, &kGlide);
    s.my(var::shot_hit_flag) = 1;
    s.set_alarm(2, kFirstCharge);
}

void BossSt6Sp4_Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(4, kSweepAfterCharge);
}

void BossSt6Sp4_Sweep(Script& s, const Sp4Card& card, double turn)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_laser);
    s.script(tsl_Script_bullet_set_laser, card.length, kLaserScale);
    s.script(tsl_Script_bullet_set_add_dir, turn, kTurnSteps, 0, 0);
    s.script(tsl_Script_bullet_set_add_speed, kAccel, kAccelSteps);
    s.script(tsl_Script_bullet_set_outside_count, kGoneOutside);
    s.script(tsl_Script_shot_zen, card.laser, s.x(), s.y(), s.my(var::lnum), kSweepOut, s.my(var::shot_dir),
             kSweepSpeed, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
}

void BossSt6Sp4_FirstSweep(Script& s, const Sp4Card& card)
{
    // Aimed once and kept: the second sweep reuses this angle even if the player has moved, so the
    // opposite curves start from the same points.
    s.my(var::shot_dir) = s.script(tsl_Script_target_player, s.x(), s.y());
    s.my(var::lnum) = s.script(tsl_Script_get_d_rank, 6, 8, 8, 10);
    BossSt6Sp4_Sweep(s, card, 1);
    s.set_alarm(5, kSecondSweepAfter);
}

// Counted from the servants' launch, not from the last charge.
void BossSt6Sp4_NextCharge(Script& s) { s.set_alarm(2, s.script(tsl_Script_get_d_rank, 180, 180, 150, 120)); }

void SvSt6Sp4_Create(Script& s, int first)
{
    BossSt6_ServantCreate(s, kServant);
    // Hurt at once, unlike the servants that ride beside a boss.
    s.my(var::time_rate) = kServantTimeRate;
    s.set_alarm(0, first);
}

void SvSt6Sp4_Volley(Script& s, const Sp4Volley& v, const Val& rings)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.my(var::bd) = s.call(fn_random, 360);
    s.my(var::rnum) = rings;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, v.slow_by, v.slow_steps);
    s.script(tsl_Script_bullet_set_delete, kCancelAt, kCancelSpread);
    const int fans = int(s.call(fn_floor, s.my(var::rnum)).real());
    // The count is floored but the angle step is not: 4.5 rings give 4 fans 80 degrees apart,
    // leaving a gap of 120. Below 1 the loop is skipped, so zero never divides.
    for (int k = 0; k < fans; ++k) {
        const Val bd = s.my(var::bd);
        // Aimed from the servant's centre, not from the fan's own place on the circle, so all fans
        // of a volley point the same way.
        const Val dir = v.aimed ? s.script(tsl_Script_target_player, s.x(), s.y()) : Val(s.direction());
        s.script(tsl_Script_shot_n_way, v.kind, Val(s.x()) + s.call(fn_lengthdir_x, kRingRadius, bd),
                 Val(s.y()) + s.call(fn_lengthdir_y, kRingRadius, bd), kFanBullets, kFanSpread, kFanOut, dir, v.speed,
                 kChangeSteps, kChangeRate);
        s.my(var::bd) += Val(360) / Val(s.my(var::rnum));
    }
    s.script(tsl_Script_bullet_reset);
    // Halved here and again in SvSt6Sp4_Slow: a speed of 4 drops to 2, then 1.
    s.set_speed(Val(s.speed()) / Val(2));
    s.set_alarm(1, kSlowAfter);
}

void SvSt6Sp4_Slow(Script& s)
{
    s.set_speed(Val(s.speed()) / Val(2));
    s.set_alarm(2, kSlowAfter);
}

void SvSt6Sp4_Go(Script& s) { s.my(var::del_flag) = 1; }
