// The stage-1 midboss's first attack: it swings between two points near the
// top, bursts two stacks of fans at the place the player started from, and
// leaves behind an emitter that sprays speeding fans and rings at the player.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"
#include "game/objects/bosses_st1_3/emitter_rings.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 500, .time = 18,
    .next_instance = obj::boss_st1_wait, .next_boss = obj::boss_st1_m_n2,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr double kRightX = 360, kLeftX = 120, kSwingY = 120;
constexpr int kSwingSteps = 120;
constexpr int kFirstSwing = 1, kFirstBurst = 120;
// Counted from a burst, the swing starts at 90 and takes 120 steps, so it ends at 210, just as the
// emitter is set down. The next burst follows 140 steps later, which makes a cycle of 350 steps.
constexpr int kSwingAfterBurst = 90, kEmitterAfterBurst = 210, kRepeatAfterBurst = 24, kBurstAfterEmitter = 140;
constexpr double kRepeatFromRank = 9;
constexpr double kFanTurn = 1.25, kFanSlowing = 0.1;
constexpr double kFanRadius = 16;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// Fans per stack, and per fan its bullets, width and first speed.
double Fans(Script& s) { return s.script(tsl_Script_get_g_rank, 4, 5, 6, 7, 9, 9, 9, 10).real(); }
Val FanBullets(Script& s) { return s.script(tsl_Script_get_d_rank, 3, 5, 7, 9); }
Val FanWidth(Script& s) { return s.script(tsl_Script_get_d_rank, 90, 150, 220, 250); }
Val FanSpeed(Script& s) { return s.script(tsl_Script_get_d_rank, 2, 2.2, 2.6, 3); }

// Where the player was put on the field; straight down without a player.
Val TowardPlayerStart(Script& s)
{
    // Without this check the loop below would find no player and the fans would aim at the field's
    // corner, 0, 0.
    if (!s.call(fn_instance_exists, obj::player)) return 270;
    double sx = 0, sy = 0;
    // Read before the loop, because inside it the current instance is the player and x and y would
    // be the player's.
    const double x = s.x(), y = s.y();
    for (CInstance* player : s.with(obj::player)) {
        // xstart and ystart hold the place of creation, not the present position, so moving does
        // not draw the fans along.
        sx = player->xstart;
        sy = player->ystart;
        break;
    }
    return s.call(fn_point_direction, x, y, sx, sy);
}

// One stack of fans, each turned further one way and slower.
void Stack(Script& s, double turn)
{
    // Both offsets live on the instance and keep their values between calls, so the second stack
    // of a burst would carry on from the end of the first without this reset.
    s.my(var::add_d) = 0;
    s.my(var::add_s) = 0;
    const double fans = Fans(s);
    for (int k = 0; k < fans; ++k) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        // With a turn of 1.25 and 4 fans, the offsets are 0, 1.25, 2.5 and 3.75 degrees; from a
        // first speed of 2 the fans go at 2, 1.9, 1.8 and 1.7.
        s.script(tsl_Script_shot_n_way, obj::tama_u_mura, s.x(), s.y(), FanBullets(s), FanWidth(s), kFanRadius,
                 TowardPlayerStart(s) + s.my(var::add_d), FanSpeed(s) + s.my(var::add_s), kChangeSteps,
                 kChangeRate);
        s.my(var::add_d) += turn;
        s.my(var::add_s) -= kFanSlowing;
    }
}

// Both stacks begin at offset 0, so their first fans lie on top of each other and the later ones
// open out to either side.
void Burst(Script& s)
{
    Stack(s, kFanTurn);
    Stack(s, -kFanTurn);
}

// The emitter's fans: every 5 steps, one speed step faster each.
constexpr int kSprayEvery = 5;
constexpr int kFirstRing = 45;
constexpr double kSprayBaseSpeed = 1.6;
// The life grows by two steps per rank: at rank 9 it is 50 + 18 = 68 steps.
constexpr double kEmitterLife = 50;

}  // namespace

void tsl_Object_boss_st1_m_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossPhase_Start(s, kPhase);
    // A negative sign sends the first swing to the right. It must not be 0, since neither move
    // would then run and negating it would leave it at 0.
    s.my(var::c) = -1;
    s.set_alarm(1, kFirstBurst);
    s.set_alarm(0, kFirstSwing);
}

// To the right-hand point, then the left, and so on.
void tsl_Object_boss_st1_m_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val side = s.my(var::c);
    if (side < Val(0)) s.script(tsl_Script_move_set_pos_frame, kRightX, kSwingY, kSwingSteps);
    if (side > Val(0)) s.script(tsl_Script_move_set_pos_frame, kLeftX, kSwingY, kSwingSteps);
    // The alarm is not set again here; each later swing is armed by the burst in Alarm_1.
    s.my(var::c) = -side;
}

// Alarm_1 and Alarm_2 arm each other and so keep the attack going; the swing and the repeat burst
// hang off this one.
void tsl_Object_boss_st1_m_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    Burst(s);
    s.set_alarm(0, kSwingAfterBurst);
    s.set_alarm(2, kEmitterAfterBurst);
    // The repeat comes 24 steps on, well before the next swing at 90, so it leaves from the same
    // spot as the first burst. Alarm_4 arms nothing further.
    if (Val(s.global(gvar::rank)) >= Val(kRepeatFromRank)) s.set_alarm(4, kRepeatAfterBurst);
}

void tsl_Object_boss_st1_m_n1_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

void tsl_Object_boss_st1_m_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    // Set before the emitter is created, because its Create event runs inside instance_create and
    // the global must already hold this boss's id.
    s.global(gvar::parent) = s.id();
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st1_m_n1_shot);
    s.set_alarm(1, kBurstAfterEmitter);
}

void tsl_Object_boss_st1_m_n1_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // The aim is taken once and kept, so the whole spray holds this direction even if the player
    // moves away.
    s.my(var::dir) = s.script(tsl_Script_target_player, s.x(), s.y());
    s.my(var::add_s) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(2, kFirstRing);
    s.set_alarm(1, Val(kEmitterLife) + Val(2) * s.global(gvar::rank));
}

void tsl_Object_boss_st1_m_n1_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_n_way, obj::tama_tiger_s_ao, s.x(), s.y(),
             s.script(tsl_Script_get_d_rank, 3, 5, 7, 11), s.script(tsl_Script_get_d_rank, 60, 90, 120, 180),
             kFanRadius, s.my(var::dir), Val(kSprayBaseSpeed) + s.my(var::add_s), kChangeSteps, kChangeRate);
    // Raised after the shot, so the first fan leaves at the plain base speed of 1.6.
    s.my(var::add_s) += Emitter_SpeedUp(s);
    s.set_alarm(0, kSprayEvery);
}

void tsl_Object_boss_st1_m_n1_shot_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Emitter_Ring(s);
}

// Ends the spray as well, since the alarms still pending go with the instance.
void tsl_Object_boss_st1_m_n1_shot_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}
