// The stage-6 boss's survival cards, Easy and Normal or Hard and Lunatic:
// it glides to the middle, charges and flies off the top, leaving the fight
// to a shrinking field and four servants in the corners. Never hurt, it
// ends by its time, which counts as its defeat.
#include <cmath>

#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr PhaseValues Survival(double special_id)
{
    return {
        .special_id = special_id, .timer_flag = 1, .hp = 65355, .time = 56,
        .next_instance = obj::boss_st6_wait, .next_boss = obj::boss_st6_sp6a,
        .item_num = 24, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 159840, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}
constexpr StartMove kGlide = {240, 256, 90};
constexpr int kChargeAt = 120, kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr double kAwayX = 240, kAwayY = -100, kAwaySteps = 60;
constexpr double kFieldX = 240, kFieldY = 256;
constexpr double kFirstVolleyAfter = 300, kWobble = 30;

struct Variant {
    double special_id, max_length;
    int32_t servant;
};
constexpr Variant kA = {36, 0, obj::sv_st6_sp5a};
constexpr Variant kB = {37, 120, obj::sv_st6_sp5b};

// Top right, top left, bottom left, bottom right, each a quarter turn on
// in its wobble.
struct Corner {
    double x, y, ranger;
};
constexpr Corner kCorners[] = {{448, 32, 50}, {32, 32, 140}, {32, 480, 230}, {448, 480, 320}};

void Open(Script& s, const Variant& v)
{
    SpellCard_Open(s, obj::bossback_tb);
    BossPhase_Start(s, Survival(v.special_id), &kGlide);
    s.my(var::shot_hit_flag) = 1;
    s.set_alarm(2, kChargeAt);
}

void Charge(Script& s)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(0, kChargeSteps);
}

// Every servant of the kind, whatever made it, starts its first volley
// by its own wobble.
void Withdraw(Script& s, const Variant& v)
{
    s.script(tsl_Script_move_set_pos_frame, kAwayX, kAwayY, kAwaySteps);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val field = s.call(fn_instance_create, kFieldX, kFieldY, obj::tb_field_sp5);
    for ([[maybe_unused]] CInstance* it : s.with(field.i32())) s.my(var::max_length) = v.max_length;
    for (const Corner& c : kCorners) {
        const Val servant = s.call(fn_instance_create, c.x, c.y, v.servant);
        for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) s.my(var::ranger) += c.ranger;
    }
    for ([[maybe_unused]] CInstance* it : s.with(v.servant)) {
        const Val first = Val(kFirstVolleyAfter) + Val(s.my(var::next_base)) +
                          s.call(fn_lengthdir_y, kWobble, Val(s.my(var::ranger)));
        s.set_alarm(0, std::trunc(first.real()));
    }
}
}  // namespace

void tsl_Object_boss_st6_sp5a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kA);
}

void tsl_Object_boss_st6_sp5a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st6_sp5a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Withdraw(s, kA);
}

void tsl_Object_boss_st6_sp5a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_boss_st6_sp5b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kB);
}

void tsl_Object_boss_st6_sp5b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s);
}

void tsl_Object_boss_st6_sp5b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Withdraw(s, kB);
}

void tsl_Object_boss_st6_sp5b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
