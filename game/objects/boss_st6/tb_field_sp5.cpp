// The survival cards' field: a disc over the whole play area that shrinks
// to radius 120, fires two counter-turning spirals of red bullets from its
// rim and dissolves the servants' orange bullets that come inside it. In
// three later stages it circles its starting point (when given a circling
// radius), comes back, and at last clears the screen, changes the
// servants' fire and shrinks to radius 40.
#include "game/objects/boss_st6/tb_field.h"

using namespace coderefs;

namespace {
constexpr double kStartSize = 512, kHeldSize = 120, kLastSize = 40, kLastShrink = 0.12;
constexpr double kFadeIn = 0.02;
constexpr double kOutward = 0.25, kInward = 0.35, kCircling = 0.5;
constexpr double kSoundsFrom = 0.5;  // a circling radius above this is heard and picks the Hard servants
constexpr double kDissolveSlow = 0.33;
constexpr int kFirstVolley = 10, kVolleyEvery = 2;
constexpr int kStage1 = 480, kStage2 = 1500, kStage3 = 480;
constexpr double kVolleyBullets = 6, kVolleySpeed = 3, kVolleySteps = 10, kVolleyRate = 0.2;
constexpr double kVolleyGain = 6, kVolleyGainSteps = 100, kVolleyTurn = 2.7;
constexpr int kSpiralAfter = 16;
constexpr double kQuicker = 20;

bool Heard(const Script& s) { return Val(s.my(var::max_length)) > Val(kSoundsFrom); }

void Stage(Script& s, double flag, int next_alarm, int steps)
{
    if (Heard(s)) s.script(tsl_Script_play_se, snd::se_appear);
    s.my(var::flag) = flag;
    s.set_alarm(next_alarm, steps);
}

// Every orange bullet within the radius, the rim included, breaks up
// drifting at a third of its speed.
void Dissolve(Script& s)
{
    for ([[maybe_unused]] CInstance* bullet : s.with(obj::tama_km_dai)) {
        const Inst field = s.on(s.other);
        if (s.call(fn_point_distance, s.x(), s.y(), field.x(), field.y()) <= Val(s.of(kTargetOther, var::size))) {
            s.set_speed(Val(s.speed()) * kDissolveSlow);
            s.event_user(11);
        }
    }
}
}  // namespace

void tsl_Object_tb_field_sp5_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TbField_Open(s, kStartSize, 0);
    s.my(var::base_x) = s.x();
    s.my(var::base_y) = s.y();
    s.my(var::length) = 0;
    s.my(var::angle) = 0;
    s.my(var::max_length) = 0;
    s.my(var::angle_flag) = 1;
    s.set_alarm(0, kFirstVolley);
    s.set_alarm(1, kStage1);
}

// Each volley leaves at the opposite sense of the last, further round.
void tsl_Object_tb_field_sp5_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kVolleyGain, kVolleyGainSteps);
    s.script(tsl_Script_shot_zen, obj::tama_pyun_red, s.x(), s.y(), kVolleyBullets, Val(s.my(var::size)),
             Val(s.my(var::shot_add)) * Val(s.my(var::angle_flag)), kVolleySpeed, 1, kVolleySteps, kVolleyRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_add) += kVolleyTurn;
    s.my(var::angle_flag) = -Val(s.my(var::angle_flag));
    s.set_alarm(0, kVolleyEvery);
}

void tsl_Object_tb_field_sp5_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage(s, 1, 2, kStage2);
}

void tsl_Object_tb_field_sp5_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage(s, 2, 3, kStage3);
}

// The last stage clears every enemy bullet; the Hard servants turn to
// their spirals, the others fire sooner.
void tsl_Object_tb_field_sp5_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_appear);
    s.script(tsl_Script_play_se, snd::se_break_fairy);
    for ([[maybe_unused]] CInstance* bullet : s.with(obj::tama_base)) s.event_user(11);
    if (Heard(s)) {
        for ([[maybe_unused]] CInstance* servant : s.with(obj::sv_st6_sp5b)) {
            s.set_alarm(0, -1);
            s.set_alarm(1, kSpiralAfter);
        }
    } else {
        for ([[maybe_unused]] CInstance* servant : s.with(obj::sv_st6_sp5a)) s.my(var::next_base) -= kQuicker;
    }
    s.my(var::flag) = 3;
}

void tsl_Object_tb_field_sp5_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Dissolve(s);
    const Val flag = s.my(var::flag);
    if (flag == Val(0)) {
        s.my(var::size) -= 1;
        if (Val(s.my(var::size)) < Val(kHeldSize)) s.my(var::size) = kHeldSize;
        s.set_image_xscale(Val(s.my(var::size)));
        s.set_image_alpha(Val(s.image_alpha()) + kFadeIn);
        if (Val(s.image_alpha()) > Val(1)) s.set_image_alpha(1);
    } else if (flag == Val(1)) {
        if (Val(s.my(var::length)) < Val(s.my(var::max_length))) s.my(var::length) += kOutward;
    } else if (flag == Val(2)) {
        if (Val(s.my(var::length)) > Val(0)) s.my(var::length) -= kInward;
        if (Val(s.my(var::length)) < Val(0)) s.my(var::length) = 0;
    } else if (flag == Val(3)) {
        s.my(var::size) -= kLastShrink;
        if (Val(s.my(var::size)) < Val(kLastSize)) s.my(var::size) = kLastSize;
        s.set_image_xscale(Val(s.my(var::size)));
    }
    const Val length = s.my(var::length), angle = s.my(var::angle);
    s.set_position(Val(s.my(var::base_x)) + s.call(fn_lengthdir_x, length, angle),
                   Val(s.my(var::base_y)) + s.call(fn_lengthdir_y, length, angle));
    s.my(var::angle) -= kCircling;
}
