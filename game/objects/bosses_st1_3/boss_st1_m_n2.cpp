// The stage-1 midboss's second attack: back at its place it sends out three
// servants, then opens paired rings like a flower from a slowly turning
// direction; each servant keeps leaving an emitter that streams speeding
// shots at the player.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"
#include "game/objects/bosses_st1_3/emitter_rings.h"

using namespace coderefs;

namespace {

// Runs the attack on alarms. The boss's Create event arms three: a move home, one release of
// servants, and a volley of rings that rearms itself. A servant glides to a stop and, on its own
// repeating alarm, creates a short-lived emitter where it stands. The emitter streams shots until
// its second alarm destroys it. Rank shortens the servants' waits, and var::dir carries the ring
// direction from one volley to the next.
constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 560, .time = 17,
    .next_instance = obj::boss_st1_wait_s, .next_boss = obj::boss_st1_escape,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr double kHomeX = 240, kHomeY = 160;
constexpr int kHomeSteps = 110;
constexpr double kFirstDirection = 270;
constexpr int kFirstVolley = 300, kServantsAt = 120, kHomeAt = 1;
constexpr double kVolleyEvery = 130;
constexpr double kRingRadius = 20;
constexpr double kRingBaseSpeed = 1.6, kRingSpeedRankOver = 48, kPairSlowing = 0.15;
constexpr double kTurnShare = 2.7;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// The servants leave straight down, down-left and down-right.
constexpr double kServantSpeed = 5;
constexpr double kServantDirections[] = {210, 330, 270};

// The picks 0, 20, 50 and 80 leave waits of 130, 110, 80 and 50 steps. A pick of 130 or more would
// leave no wait to arm the alarm with.
Val VolleyEvery(Script& s) { return Val(kVolleyEvery) - s.script(tsl_Script_get_d_rank, 0, 20, 50, 80); }

}  // namespace

void tsl_Object_boss_st1_m_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, kPhase);
    // Alarm 1 turns this before it fires, so the first volley is already one turn past straight
    // down.
    s.my(var::dir) = kFirstDirection;
    s.set_alarm(1, kFirstVolley);
    // The move home starts at step 1 and is given 110 steps, so the servants leave at 120 from the
    // boss's settled place.
    s.set_alarm(2, kServantsAt);
    s.set_alarm(0, kHomeAt);
}

void tsl_Object_boss_st1_m_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_pos_frame, kHomeX, kHomeY, kHomeSteps);
}

void tsl_Object_boss_st1_m_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = s.id();
    // Relative mode makes the 0, 0 below an offset from the boss instead of a room position. The
    // mode outlasts this event, so it has to be switched off again after the loop.
    s.call(fn_action_set_relative, 1);
    for (double direction : kServantDirections)
        s.call(fn_action_create_object_motion, obj::sv_st1_a, 0, 0, kServantSpeed, direction);
    s.call(fn_action_set_relative, 0);
}

// Pairs of rings turned apart, each pair slower, the last pair half a ring
// spacing apart.
void tsl_Object_boss_st1_m_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.my(var::kaku) = s.script(tsl_Script_get_d_rank, 6, 6, 8, 10);
    s.my(var::rep_num) = s.script(tsl_Script_get_g_rank, 4, 5, 5, 5, 6, 6, 6, 6);
    // Turns by the ring spacing over 2.7: with 6 bullets that is 60 / 2.7, about 22.2 degrees. As
    // 2.7 is not a whole number, the next volleys fall between the earlier ones; the pattern lines
    // up again after 27 volleys, which make ten spacings.
    s.my(var::dir) += Val(360) / s.my(var::kaku) / Val(kTurnShare);
    s.my(var::add_d) = 0;
    s.my(var::add_s) = 0;
    const double pairs = Val(s.my(var::rep_num)).real();
    for (int k = 0; k < pairs; ++k) {
        // Before rank's share, four pairs leave at 1.6, 1.45, 1.3 and 1.15, so the volley spreads
        // out in depth as it flies.
        const Val speed = Val(kRingBaseSpeed) + Val(s.global(gvar::rank)) / Val(kRingSpeedRankOver) + s.my(var::add_s);
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_shot_zen, obj::tama_u_mura, s.x(), s.y(), s.my(var::kaku), kRingRadius,
                 Val(s.my(var::dir)) + s.my(var::add_d), speed, 1, kChangeSteps, kChangeRate);
        s.script(tsl_Script_shot_zen, obj::tama_u_bp, s.x(), s.y(), s.my(var::kaku), kRingRadius,
                 Val(s.my(var::dir)) - s.my(var::add_d), speed, 1, kChangeSteps, kChangeRate);
        // With 6 bullets and 4 pairs the step is 60 / 2 / 3 = 10, so the pairs are turned 0, 10,
        // 20 and 30 degrees each way. The first pair's rings coincide, and so do the last pair's,
        // halfway between the first's bullets. The pair count must stay above 1 or this divides by
        // zero; the picks start at 4.
        s.my(var::add_d) += Val(360) / s.my(var::kaku) / Val(2) / (Val(s.my(var::rep_num)) - Val(1));
        s.my(var::add_s) -= kPairSlowing;
    }
    s.set_alarm(1, VolleyEvery(s));
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 60, .item_num = 1, .parent_rate = 0.5};
constexpr int kFirstEmitter = 60;
constexpr double kEmitterEvery = 120;
constexpr double kGlideSlowing = 0.1;
}  // namespace

void tsl_Object_sv_st1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.set_alarm(0, kFirstEmitter);
}

// Glides out, slowing, and stays where it stops.
void tsl_Object_sv_st1_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // From 5, losing 0.1 a step, the servant stops after about 50 steps, before its first emitter
    // at 60. The clamp below keeps the speed from going negative, which would send it backwards.
    s.set_speed(Val(s.speed()) - Val(kGlideSlowing));
    if (Val(s.speed()) <= Val(0)) s.set_speed(0);
}

void tsl_Object_sv_st1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = s.id();
    s.call(fn_instance_create, s.x(), s.y(), obj::sv_st1_a_shot);
    // The wait shrinks by 2 per rank while the emitter's life grows by 2. At rank 16 they are 88
    // and 72, so a pause remains between streams; above rank 20 streams of one servant would
    // overlap.
    s.set_alarm(0, Val(kEmitterEvery) - Val(2) * s.global(gvar::rank));
}

// ---- the servant's emitter ----

namespace {
constexpr double kStreamLife = 40;
constexpr int kStreamEvery = 5;
constexpr double kStreamBaseSpeed = 1.2;
}  // namespace

void tsl_Object_sv_st1_a_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::add_s) = 0;
    s.my(var::dir) = s.script(tsl_Script_target_player, s.x(), s.y());  // only its unused ring reads it
    s.set_alarm(0, 1);
    // At rank 0 the emitter lives 40 steps and fires at 1, 6, 11 and so on up to 36, eight times
    // in all.
    s.set_alarm(1, Val(kStreamLife) + Val(2) * s.global(gvar::rank));
}

// Aimed anew at the player every shot.
void tsl_Object_sv_st1_a_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_n_way, obj::tama_tiger_s_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 3, 3),
             s.script(tsl_Script_get_d_rank, 2, 2, 90, 90), 0, s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(kStreamBaseSpeed) + s.my(var::add_s), kChangeSteps, kChangeRate);
    // Added after the shot, so the first one leaves at the plain base speed.
    s.my(var::add_s) += Emitter_SpeedUp(s);
    s.set_alarm(0, kStreamEvery);
}

void tsl_Object_sv_st1_a_shot_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// Nothing arms it: the servant's emitter never rings in play.
void tsl_Object_sv_st1_a_shot_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Emitter_Ring(s);
}
