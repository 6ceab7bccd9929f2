// The stage-3 boss's first spell card: it shuttles between a spot on the
// left and one on the right, and from each throws a ring of servants that
// curl outward with the boss's moves, laying green rice bullets that thaw
// into large orange ones; each ring has more servants than the last, up to
// three rings more, and curls the other way.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = 9, .timer_flag = 0, .hp = 640, .time = 46,
    .next_instance = obj::boss_st3_wait, .next_boss = obj::boss_st3_n2,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 140, 90};

constexpr int kFirstCharge = 120, kSideMoveAfterVolley = 1, kChargeAfterSideMove = 140;
constexpr double kMostExtraPairs = 3;
constexpr double kRadius = 16, kUp = 90, kSpeed = 2;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

constexpr double kRightX = 380, kLeftX = 100, kSpotY = 170, kSpotJitter = 16;
constexpr double kSideMoveSteps = 120;

// To the right spot for a positive sense, else to the left one; x drawn
// before y.
void SideMove(Script& s)
{
    const double spot_x = Val(s.my(var::flag)) > Val(0) ? kRightX : kLeftX;
    const Val x = Val(spot_x) + s.script(tsl_Script_rand_pm, kSpotJitter);
    const Val y = Val(kSpotY) + s.script(tsl_Script_rand_pm, kSpotJitter);
    s.script(tsl_Script_move_set_pos_frame, x, y, kSideMoveSteps);
}

}  // namespace

// The first side move takes the place of the start move at once.
void tsl_Object_boss_st3_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_diraz, false);
    BossPhase_Start(s, kPhase, &kMove);
    s.my(var::flag) = -1;
    s.my(var::add) = 0;
    SideMove(s);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st3_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}

void tsl_Object_boss_st3_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
    const Val n = s.script(tsl_Script_get_g_rank, 4, 6, 8, 10, 12, 12, 14, 18) + Val(s.my(var::add)) * Val(2);
    s.script(tsl_Script_shot_zen, obj::sv_st3_b, s.x(), s.y(), n, kRadius, kUp, kSpeed, 0, kChangeSteps,
             kChangeRate);
    s.my(var::flag) = -Val(s.my(var::flag));
    if (Val(s.my(var::add)) < Val(kMostExtraPairs)) s.my(var::add) += 1;
    s.set_alarm(3, kSideMoveAfterVolley);
}

void tsl_Object_boss_st3_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SideMove(s);
    s.set_alarm(2, kChargeAfterSideMove);
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 110, .item_num = 1, .parent_rate = 0.5};
constexpr double kShotsBase = 9;
constexpr int kLayEvery = 4;
}  // namespace

// It rides along with the boss's moves on top of its own curl.
void tsl_Object_sv_st3_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::parent_move_flag) = 1;
    CurlingLine_Create(s, Val(kShotsBase) + s.script(tsl_Script_get_g_rank, 0, 4, 8, 10));
}

void tsl_Object_sv_st3_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CurlingLine_Turn(s);
}

// Having laid its last bullet it fades away, dropping nothing.
void tsl_Object_sv_st3_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (CurlingLine_Lay(s, obj::tama_kome_boss3_fre2)) s.set_alarm(0, kLayEvery);
    else s.my(var::del_flag) = 1;
}
