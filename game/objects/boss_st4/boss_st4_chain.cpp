// The stage-4 boss's body and chain: its pictures, the entrance the talk
// brings in, the long and the short interlude, and what its phases share.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {

// Idle, move, moving, moved and attack pictures with plum afterimages; the
// move pictures run faster than the idle one.
constexpr BossBody kBody = {.wait = spr::s_boss4_wait, .move_r = spr::s_boss4_move, .attack = spr::s_boss4_attack,
                            .red = 128, .green = 0, .blue = 48, .no_attacking = 0, .keeps_running_picture = true,
                            .moving_r = spr::s_boss4_moving, .moved_r = spr::s_boss4_moved,
                            .move_pace = 0.25, .moving_pace = 0.5, .moved_pace = 0.25};

constexpr double kChargeSteps = 60, kChargeScale = 1;
// The edges lie at 240 - 232 = 8 and 240 + 232 = 472.
constexpr double kFieldMiddle = 240, kEdgeReach = 232, kEdgeHeight = 200, kEdgeJitter = 16;

}  // namespace

void BossSt4_OpenSpell(Script& s, const PhaseValues& v, const StartMove& at)
{
    SpellCard_Open(s, obj::bossback_voror);
    BossPhase_Start(s, v, &at);
}

void BossSt4_Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
}

// The loop returns on its first pass. With no player the result is null, which callers must test
// before use.
CInstance* BossSt4_Player(Script& s)
{
    for (CInstance* p : s.with(obj::player)) return p;
    return nullptr;
}

void BossSt4_ToEdge(Script& s, double steps)
{
    // The flag has to be -1 or 1 by now: -1 gives x 8, 1 gives x 472, and 0 would send the boss to
    // the middle.
    const Val x = Val(kFieldMiddle) + Val(kEdgeReach) * s.my(var::flag);
    const Val y = Val(kEdgeHeight) + s.script(tsl_Script_rand_pm, kEdgeJitter);
    s.script(tsl_Script_move_set_pos_frame, x, y, steps);
}

void tsl_Object_boss_st4_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}

// ---- the immune bodies ----

void tsl_Object_boss_st4_appear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossEntrance_Create(s);
}

void tsl_Object_boss_st4_appear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st4_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // The long and short interludes differ only in the constant passed here; both finish through
    // Boss_InterludeEnd on alarm 0.
    Boss_InterludeCreate(s, kLongInterlude);
}

void tsl_Object_boss_st4_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st4_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kShortInterlude);
}

void tsl_Object_boss_st4_wait_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

// ---- the first spell cards' cycle ----

namespace {
// The first stroke falls at step 180, 120 to the gather and 60 of charge, and the second 67 steps
// later.
constexpr int kFirstGather = 120, kStrokeAfterGather = 60, kToEdgeSteps = 67, kRest = 180;
constexpr double kLastStroke = 3;
// From the left edge (flag -1) straight right, from the right straight left.
constexpr double kUpright = 90;
constexpr double kEdgeFanSpread = 155, kEdgeFanOut = -2, kEdgeFanJitter = 3, kEdgeFanFastest = 4.8;
constexpr double kEdgeFanBrake = -2, kEdgeFanBrakeSteps = 30;
constexpr double kEdgeFanChangeSteps = 20, kEdgeFanChangeRate = 0.3;
constexpr double kTopY = 120, kTopJitterX = 24, kTopJitterY = 16;
}  // namespace

void BossSt4Sp1_Begin(Script& s)
{
    // The left edge comes first. The flag is not reset between cycles, so after the crossing the
    // next cycle opens on the right.
    s.my(var::flag) = -1;
    s.my(var::count) = 0;
    s.set_alarm(2, kFirstGather);
    s.set_alarm(3, kFirstGather);
}

void BossSt4Sp1_Gather(Script& s)
{
    BossSt4_Charge(s);
    // The wait equals the charge's 60 steps, so the stroke comes as the charge runs out.
    s.set_alarm(0, kStrokeAfterGather);
}

void BossSt4_NextStroke(Script& s)
{
    s.my(var::count) += 1;
    // The count runs 0, 1, 2, 3 and back to 0, which keeps it within the cases of
    // BossSt4Sp1_Stroke.
    if (Val(s.my(var::count)) > Val(kLastStroke)) s.my(var::count) = 0;
}

bool BossSt4Sp1_Laying(Script& s)
{
    // The count already names the next stroke. During the gather alarm 0 runs too, but the count
    // is still 0, so no trail is laid; after the last stroke it is 0 again.
    return Val(s.alarm(0)) > Val(0) && !(Val(s.my(var::count)) == Val(0));
}

void BossSt4Sp1_EdgeFan(Script& s, int32_t kind, const Val& count, const Val& layers, double slowest)
{
    // The brake and shine are set before the shot and cleared by the reset after it, so that they
    // don't carry over to whatever is fired next.
    s.script(tsl_Script_bullet_set_add_speed, kEdgeFanBrake, kEdgeFanBrakeSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    // Flag -1 gives 90 - 90 = 0, to the right; flag 1 gives 180, to the left. The jitter is added
    // on top.
    const Val aim = Val(kUpright) + Val(kUpright) * s.my(var::flag) +
                    s.script(tsl_Script_rand_pm, kEdgeFanJitter);
    s.script(tsl_Script_shot_n_way_multi, kind, s.x(), s.y(), count, layers, kEdgeFanSpread, kEdgeFanOut, aim,
             slowest, kEdgeFanFastest, kEdgeFanChangeSteps, kEdgeFanChangeRate);
    s.script(tsl_Script_bullet_reset);
}

void BossSt4Sp1_ToTop(Script& s, double steps)
{
    const Val x = Val(kFieldMiddle) + s.script(tsl_Script_rand_pm, kTopJitterX);
    const Val y = Val(kTopY) + s.script(tsl_Script_rand_pm, kTopJitterY);
    s.script(tsl_Script_move_set_pos_frame, x, y, steps);
}

void BossSt4Sp1_Stroke(Script& s, const Sp1Strokes& v)
{
    // Cases 0 to 2 rearm alarm 0 with the length of their own move, which chains the strokes
    // together.
    switch (Val(s.my(var::count)).i32()) {
    case 0:
        s.script(tsl_Script_play_se, snd::se_shot_m);
        BossSt4_ToEdge(s, kToEdgeSteps);
        s.set_alarm(0, kToEdgeSteps);
        break;
    case 1:
        s.script(tsl_Script_play_se, snd::se_shot_m);
        v.edge_fan(s);
        v.dive(s);
        s.set_alarm(0, v.after_dive);
        break;
    case 2:
        // The side flips before anything else here, so the shots before the crossing and the dash
        // both read the new edge, and so does the last stroke's fan.
        s.my(var::flag) = -Val(s.my(var::flag));
        s.script(tsl_Script_play_se, snd::se_shot_m);
        v.before_crossing(s);
        BossSt4_ToEdge(s, v.crossing_steps);
        s.set_alarm(0, v.crossing_steps);
        break;
    default:
        s.script(tsl_Script_play_se, snd::se_shot_m);
        v.edge_fan(s);
        BossSt4Sp1_ToTop(s, v.to_top_steps);
        // Alarm 2 is set instead of alarm 0, so no stroke follows until BossSt4Sp1_Gather arms
        // alarm 0 again. The glide to the top runs within these 180 steps if it is shorter.
        s.set_alarm(2, kRest);
        break;
    }
    // Advancing after the switch lets the count stand for the coming stroke between alarms, as
    // BossSt4Sp1_Laying expects.
    BossSt4_NextStroke(s);
}
