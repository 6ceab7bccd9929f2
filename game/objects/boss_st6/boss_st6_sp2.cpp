// The parts of the stage-6 boss's second spell cards: from the top centre
// two servants beside the boss sweep half circles of heavy missiles that
// burst at the view's edge, while bursts of aimed fans come after the
// sixth second and the boss hops every three.
#include "game/objects/boss_st6/boss_st6_sp2.h"

using namespace coderefs;

namespace {
// Shared by both cards of this pair. The `special_id` of 0 only holds the place, as
// `BossSt6Sp2_Create` copies these values and writes the card's own number into the copy.
constexpr PhaseValues kCard = {
    .special_id = 0, .timer_flag = 0, .hp = 1350, .time = 60,
    .next_instance = obj::boss_break, .next_boss = obj::boss_st6_appear_2,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kStart = {240, 150, 90};
constexpr double kBreakX = 240, kBreakY = 150;
constexpr int kFirstHop = 360, kFirstCharge = 120, kServantsAt = 60, kFirstFan = 360;
constexpr double kServantDx = 90;

// A sweep missile leaves at speed 1 and gains 4 over 120 steps, so it ends at 5.
constexpr double kSweepOut = 20, kSweepSpeed = 1, kSweepGain = 4, kGainSteps = 120;
constexpr double kRight = 0, kLeft = 180, kHalfCircle = 180;
constexpr double kFanOut = 20, kFanJitter = 5, kOutside = 20;
constexpr int kFanEvery = 12;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// Inside the `with` loop `s` stands for the servant, so the missiles start from its place and not
// the boss's. A servant that is gone is skipped, and the other side still fires. The speed gain
// has to be set before the shot, and the reset after it keeps the gain from carrying over to
// whatever is fired next.
void Sweep(Script& s, const Val& servant, int32_t missile, const Val& count, double dir)
{
    if (!s.call(fn_instance_exists, servant)) return;
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
        s.script(tsl_Script_play_se, snd::se_shot_msl);
        s.script(tsl_Script_bullet_set_add_speed, kSweepGain, kGainSteps);
        s.script(tsl_Script_shot_n_way, missile, s.x(), s.y(), count, kHalfCircle, kSweepOut, dir, kSweepSpeed,
                 kChangeSteps, kChangeRate);
        s.script(tsl_Script_bullet_reset);
    }
}
}  // namespace

void BossSt6Sp2_Create(Script& s, const St6Sp2& card)
{
    SpellCard_Open(s, obj::bossback_tb);
    PhaseValues values = kCard;
    values.special_id = card.special_id;
    BossPhase_Start(s, values, &kStart);
    s.my(var::shot_hit_flag) = 1;
    // Picked once here, so a rank that changes during the card does not alter the length of its
    // bursts.
    s.my(var::num) = s.script(tsl_Script_get_d_rank, card.num_a, card.num_b, card.num_c, card.num_d);
    s.my(var::count) = 0;
    s.set_alarm(0, kFirstHop);
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(3, kServantsAt);
    s.set_alarm(5, kFirstFan);
}

void BossSt6Sp2_Servants(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    // `sva` is the right-hand servant and `svb` the left-hand one. `BossSt6Sp2_Sweep` relies on
    // this when it sends their half circles outwards.
    s.my(var::sva) = s.call(fn_instance_create, Val(s.x()) + kServantDx, s.y(), obj::sv_st6_sp2a);
    s.my(var::svb) = s.call(fn_instance_create, Val(s.x()) - kServantDx, s.y(), obj::sv_st6_sp2a);
}

// The two sound in one step; only the first is heard.
void BossSt6Sp2_Sweep(Script& s, const St6Sp2& card)
{
    Sweep(s, s.my(var::sva), card.missile, s.script(tsl_Script_get_g_rank, 8, 10, 10, 10, 10, 10, 10, 12), kRight);
    // At the higher ranks the left side throws more than the right, up to 20 missiles against 12.
    Sweep(s, s.my(var::svb), card.missile, s.script(tsl_Script_get_g_rank, 8, 10, 12, 14, 14, 16, 16, 20), kLeft);
    s.set_alarm(4, s.script(tsl_Script_get_d_rank, 30, 30, 30, 30));
}

// Alarm 5 is first set for the next fan, then set again with the longer pause if this fan was the
// burst's last, so the pause must come second. With `num` at 5 and the first fan at step 360, the
// others follow at 372, 384, 396 and 408. The fifth brings `count` to 5, which picks the pause and
// returns `count` to 0 for the next burst.
void BossSt6Sp2_Burst(Script& s, void (*fan)(Script&))
{
    fan(s);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) += 1;
    s.set_alarm(5, kFanEvery);
    if (Val(s.my(var::count)) == Val(s.my(var::num))) s.set_alarm(5, s.script(tsl_Script_get_g_rank, 100, 80, 60, 60));
    if (Val(s.my(var::count)) >= Val(s.my(var::num))) s.my(var::count) = 0;
}

// The jitter is drawn before the aim is taken.
void BossSt6Sp2_AimedFan(Script& s, const AimedFan& fan)
{
    s.script(tsl_Script_play_se, snd::se_shot_d);
    // The gain grows with rank: with a base of 1.3 and 18 per rank, a rank of 9 gives 1.3 + 0.5 =
    // 1.8.
    s.script(tsl_Script_bullet_set_add_speed, Val(fan.gain_base) + Val(s.global(gvar::rank)) / Val(fan.gain_per_rank),
             kGainSteps);
    s.script(tsl_Script_bullet_set_outside_count, kOutside);
    const Val jitter = s.script(tsl_Script_rand_pm, kFanJitter);
    // One jitter serves the whole fan, so it turns as one piece and keeps its spacing. The aim is
    // taken from whichever instance `s` stands for, boss or servant.
    const Val aim = s.script(tsl_Script_target_player, s.x(), s.y()) + jitter;
    s.script(tsl_Script_shot_n_way, fan.kind, s.x(), s.y(),
             s.script(tsl_Script_get_d_rank, fan.count_a, fan.count_b, fan.count_c, fan.count_d),
             s.script(tsl_Script_get_d_rank, fan.spread_a, fan.spread_b, fan.spread_c, fan.spread_d), kFanOut, aim, 0,
             kChangeSteps, kChangeRate);
}

void BossSt6Sp2_Defeat(Script& s)
{
    // The boss is put in place before the inherited event runs, so that event already finds it at
    // the top centre.
    s.call(fn_action_move_to, kBreakX, kBreakY);
    s.event_inherited();
}
