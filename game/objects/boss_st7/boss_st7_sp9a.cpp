// The extra stage's boss's spell card 53, to be survived: the boss leaves
// far above the field and the card runs in three stages. First crosses of
// holy grains come in from all four edges at points walking round the
// border; then options appear one by one on an edge level with the player
// and rush across at it, leaving petals that later burst sideways; last,
// four options at a time converge on the player's place from all sides as a
// ring bursts there. When the time is out the card counts as beaten, with
// the boss back on the field for the break.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr StartMove kAway = {240, -620, 240};
constexpr double kBreakX = 240, kBreakY = 120;
constexpr int kFirstVolley = 180, kSecondStage = 900, kThirdStage = 2600;

// Edge volleys: 16 cells along each edge, 30 pixels wide on the top and
// bottom, 32 high on the sides.
constexpr double kFieldW = 480, kFieldH = 512, kCells = 16, kCellW = 30, kCellH = 32;
constexpr double kCrossTurn = 90, kCrossAppear = 10, kCrossRate = 0.5, kCrossSlowing = -2, kCrossSlowingSteps = 60;

// The edge options of the second stage, at the border level with the player.
enum class Edge { Top, Right, Bottom, Left };
struct EdgeOption {
    int at;
    Edge edge;
};
constexpr EdgeOption kEdgeOptions[] = {
    {930, Edge::Top},  {1150, Edge::Right}, {1350, Edge::Bottom}, {1530, Edge::Left}, {1690, Edge::Top},
    {1830, Edge::Right}, {1950, Edge::Bottom}, {2050, Edge::Left}, {2130, Edge::Top}, {2190, Edge::Right},
};
constexpr double kInside = 1;
constexpr int kConverging[] = {2700, 2900, 3190, 3370, 3540, 3700};

// Options.
constexpr double kGrey = 8421504, kOptionCharge = 30, kOptionSpeed = 8;
constexpr int kLastDrop = 65;
constexpr double kPetalSlowing = -1, kPetalSlowingSteps = 20, kBurstSteps = 60, kBurstAge = 100;
constexpr double kPetalAppear = 14, kPetalJitter = 2, kPetalTurn = 5, kKeptAge = 60, kKeptSpread = 101;

// Converging options.
constexpr double kFarOut = 512, kBigCharge = 64, kRingSlowing = -1, kRingSlowingSteps = 30;
constexpr double kRingAppear = 14, kRingRate = 0.5, kUp = 90;
constexpr int kBigChargeAt = 30, kRingAt = 94;

const PhaseValues kCard = {
    .special_id = 53, .timer_flag = 1, .hp = 1094616, .time = 68,
    .next_instance = obj::boss_st7_wait, .next_boss = obj::boss_st7_sp10a,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

// A cross of grains from an edge point; the point's jitter is drawn before
// the cross's turn.
void Cross(Script& s, const Val& x, const Val& y, const Val& speed)
{
    const Val turn = s.call(fn_random, kCrossTurn);
    s.script(tsl_Script_shot_zen, obj::tama_kome_holy, x, y, 4, 0, turn, speed, 0, kCrossAppear, kCrossRate);
}

Val Jitter(Script& s, double across) { return s.call(fn_random, across) / Val(kCells); }
}  // namespace

void tsl_Object_boss_st7_sp9a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Open(s, kCard, kAway);
    s.my(var::shot_hit_flag) = 1;
    SpellCard_Cutin(s, kSt7Portrait);
    s.my(var::flag) = 0;
    s.my(var::count) = 0;
    s.my(var::rand_count) = 0;
    s.set_alarm(0, kFirstVolley);
}

// Clockwise round the border over 16 volleys: top left to right, right edge
// down, bottom right to left, left edge up. Over once the second stage is in.
void tsl_Object_boss_st7_sp9a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::flag)) != Val(0)) return;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val speed = Val(2) + s.script(tsl_Script_get_d_rank, 0.65, 0.65, 0.7, 0.75);
    s.script(tsl_Script_bullet_set_add_speed, kCrossSlowing, kCrossSlowingSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val k = Val(s.my(var::rand_count)) % Val(kCells);
    const Val top = Val(kCellW) * k + Jitter(s, kFieldW);
    Cross(s, top, 0, speed);
    const Val bottom = Val(kFieldW) - Val(kCellW) * (k + Val(1)) + Jitter(s, kFieldW);
    Cross(s, bottom, kFieldH, speed);
    const Val left = Val(kFieldH) - Val(kCellH) * (k + Val(1)) + Jitter(s, kFieldH);
    Cross(s, 0, left, speed);
    const Val right = Val(kCellH) * k + Jitter(s, kFieldH);
    Cross(s, kFieldW, right, speed);
    s.script(tsl_Script_bullet_reset);
    s.my(var::rand_count) += 1;
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 10, 10, 8, 6));
}

// The global flag tells each option made in the stage whether to thin its
// trail: not in the second stage, yes in the third.
void tsl_Object_boss_st7_sp9a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) += 1;
    s.script(tsl_Script_parent_set);
    const Val count = s.my(var::count);
    if (count == Val(kSecondStage)) {
        s.my(var::flag) = 1;
        s.script(tsl_Script_tama_delete, 0);
    }
    if (Val(s.my(var::flag)) == Val(1)) s.global(gvar::flag) = 0;
    for (const EdgeOption& o : kEdgeOptions) {
        if (count != Val(o.at)) continue;
        Val x = s.script(tsl_Script_player_x), y = s.script(tsl_Script_player_y);
        if (o.edge == Edge::Top) y = kInside;
        if (o.edge == Edge::Bottom) y = kFieldH - kInside;
        if (o.edge == Edge::Left) x = kInside;
        if (o.edge == Edge::Right) x = kFieldW - kInside;
        s.call(fn_instance_create, x, y, obj::op_boss_st7_sp9a);
    }
    if (count == Val(kThirdStage)) {
        s.my(var::flag) = 2;
        s.script(tsl_Script_tama_delete, 0);
    }
    if (Val(s.my(var::flag)) == Val(2)) s.global(gvar::flag) = 1;
    for (int at : kConverging)
        if (count == Val(at))
            s.call(fn_instance_create, s.script(tsl_Script_player_x), s.script(tsl_Script_player_y),
                   obj::op_boss_st7_sp9a_b);
}

// The break, the items and the bonus on the field, not far above it.
void tsl_Object_boss_st7_sp9a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_position(kBreakX, kBreakY);
    s.event_inherited();
}

void tsl_Object_boss_st7_sp9a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the edge option ----

// Its charge shows on the border even where it starts off the field.
void tsl_Object_op_boss_st7_sp9a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = 0;
    s.script(tsl_Script_charge_make, s.call(fn_clamp, s.x(), 0, kFieldW), s.call(fn_clamp, s.y(), 0, kFieldH),
             kOptionCharge, kGrey, 1);
    s.set_direction(s.script(tsl_Script_target_player));
    s.set_speed(0);
    s.set_alarm(0, kOptionCharge);
    s.my(var::flag) = s.global(gvar::flag);
}

// A petal pair a step across its course. Each pair starts bursting at an
// age shorter by the drops before it, so that all of one trail burst
// together; a thinned trail loses most pairs before that.
void tsl_Object_op_boss_st7_sp9a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_speed(kOptionSpeed);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kPetalSlowing, kPetalSlowingSteps);
    const Val drops = s.my(var::count);
    const Val burst = s.call(fn_random, 1) + Val(0.5);
    s.script(tsl_Script_bullet_set_add_speed2, burst, kBurstSteps, Val(kBurstAge) - drops, snd::se_shot_shara);
    if (Val(s.my(var::flag)) == Val(1) && drops % s.script(tsl_Script_get_d_rank, 3, 3, 3, 2) != Val(0))
        s.script(tsl_Script_bullet_set_delete, kKeptAge, Val(kKeptSpread) - drops);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val x = Val(s.x()) + s.script(tsl_Script_rand_pm, kPetalJitter);
    const Val y = Val(s.y()) + s.script(tsl_Script_rand_pm, kPetalJitter);
    const Val heading = s.direction() + s.script(tsl_Script_rand_pm, kPetalTurn);
    s.script(tsl_Script_shot_zen, obj::tama_petal_holy, x, y, 2, 2, heading, 1, 0, kPetalAppear, 0);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, 1);
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) > Val(kLastDrop)) s.call(fn_instance_destroy);
}

// ---- the converging option ----

// Four edge options far out on every side, right, above, left and below,
// all aimed at this point, and a ring here as they cross it.
void tsl_Object_op_boss_st7_sp9a_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    for (int i = 0; i < 4; ++i) {
        const Val side = Val(90) * Val(i);
        s.call(fn_instance_create, Val(s.x()) + s.call(fn_lengthdir_x, kFarOut, side),
               Val(s.y()) + s.call(fn_lengthdir_y, kFarOut, side), obj::op_boss_st7_sp9a);
    }
    s.set_speed(0);
    s.set_alarm(0, kRingAt);
    s.set_alarm(1, kBigChargeAt);
}

void tsl_Object_op_boss_st7_sp9a_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_powa_charge_make, s.x(), s.y(), kBigCharge, kGrey, 1);
}

void tsl_Object_op_boss_st7_sp9a_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kRingSlowing, kRingSlowingSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_zen, obj::tama_dd_holy, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 16, 16, 24, 32), 0,
             kUp, Val(1) + s.script(tsl_Script_get_d_rank, 1.2, 1.3, 1.4, 1.5), 0, kRingAppear, kRingRate);
    s.script(tsl_Script_bullet_reset);
    s.call(fn_instance_destroy);
}
