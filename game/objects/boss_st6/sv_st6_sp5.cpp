// The servants in the corners of the survival cards, Easy and Normal or
// Hard and Lunatic: each stands under a slowly turning magic circle and
// fires, ever sooner, an aimed ring of blue bullets with a dense ring of
// orange ones that speed up from rest. The Hard ones turn to twin spirals
// once the field's last stage stops their rings.
#include <cmath>

#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr ServantValues kServant = {.hp = 4800, .item_num = 24, .parent_rate = 0, .time_rate = 0.8};
constexpr double kFirstPeriod = 240, kShortestPeriod = 80, kQuicken = 10;
constexpr double kWobble = 30, kWobbleTurn = 50;

constexpr double kCircleFade = 0.005, kCircleTurn = 1, kCircleScale = 0.75, kCircleAlpha = 0.5;
constexpr double kWhite = 16777215;

constexpr double kRingOut = 64, kChangeSteps = 20, kChangeRate = 0.1;
constexpr double kDenseBullets = 64, kDenseSpeed = 0.25, kDenseGain = 4, kDenseGainSteps = 100;
constexpr double kSpiralTurn = 4.7;

struct AimedRing {
    double low, mid, high, top;
};
constexpr AimedRing kRingA = {20, 30, 38, 48};
constexpr AimedRing kRingB = {26, 30, 34, 40};

Val RingSpeed(Script& s) { return s.script(tsl_Script_get_d_rank, 0.8, 0.9, 0.9, 1.0); }

void Create(Script& s)
{
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::mg_alpha) = 0;
    s.my(var::mg_angle) = 0;
    s.my(var::next_base) = kFirstPeriod;
    s.my(var::ranger) = 0;
}

void Step(Script& s)
{
    s.my(var::mg_alpha) += kCircleFade;
    s.my(var::mg_angle) += kCircleTurn;
    if (Val(s.my(var::mg_alpha)) > Val(1)) s.my(var::mg_alpha) = 1;
    s.event_inherited();
}

// The circle stands on the servant itself, not where its shake draws it.
void Draw(Script& s)
{
    s.call(fn_draw_sprite_ext, spr::s_magicring, 0, s.x(), s.y(), kCircleScale, kCircleScale,
           Val(s.my(var::mg_angle)), kWhite, Val(s.my(var::mg_alpha)) * kCircleAlpha);
    s.event_inherited();
}

// The next one comes after the period moved by the wobble, cut to whole
// steps; the period shortens to 80 and the wobble turns on.
void DoubleVolley(Script& s, const AimedRing& ring)
{
    s.call(fn_action_set_relative, 0);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val speed = RingSpeed(s);
    const Val n = s.script(tsl_Script_get_d_rank, ring.low, ring.mid, ring.high, ring.top);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_zen, obj::tama_km_ao, s.x(), s.y(), n, kRingOut, s.script(tsl_Script_target_player, s.x(), s.y()),
             speed, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.script(tsl_Script_bullet_set_add_speed, kDenseGain, kDenseGainSteps);
    s.script(tsl_Script_shot_zen, obj::tama_km_dai, s.x(), s.y(), kDenseBullets, 0,
             s.script(tsl_Script_target_player, s.x(), s.y()), kDenseSpeed, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    const Val next = Val(s.my(var::next_base)) + s.call(fn_lengthdir_y, kWobble, Val(s.my(var::ranger)));
    s.set_alarm(0, std::trunc(next.real()));
    if (Val(s.my(var::next_base)) > Val(kShortestPeriod)) s.my(var::next_base) -= kQuicken;
    s.my(var::ranger) += kWobbleTurn;
}
}  // namespace

void tsl_Object_sv_st6_sp5a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s);
}

void tsl_Object_sv_st6_sp5a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DoubleVolley(s, kRingA);
}

void tsl_Object_sv_st6_sp5a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Step(s);
}

void tsl_Object_sv_st6_sp5a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Draw(s);
}

void tsl_Object_sv_st6_sp5b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s);
    s.my(var::tama_angle) = 0;
}

void tsl_Object_sv_st6_sp5b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DoubleVolley(s, kRingB);
}

// Six glowing blue bullets one way and six orange the other, turning apart.
void tsl_Object_sv_st6_sp5b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val speed = RingSpeed(s);
    const Val n = s.script(tsl_Script_get_d_rank, 6, 6, 6, 6);
    const Val angle = s.my(var::tama_angle);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_zen, obj::tama_tiger_s_ao, s.x(), s.y(), n, kRingOut, angle, speed, 1, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_set_shine, 0);
    s.script(tsl_Script_shot_zen, obj::tama_km_dai, s.x(), s.y(), n, kRingOut, -angle, speed, 1, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::tama_angle) += kSpiralTurn;
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 20, 20, 20, 12));
}

void tsl_Object_sv_st6_sp5b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Step(s);
}

void tsl_Object_sv_st6_sp5b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Draw(s);
}
