// The shot managers: short-lived objects that fire one character's volleys,
// main shots from the player on a fixed count and sub-shots from the
// options on alarms or on the count, then end themselves.
#include <cmath>

#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kLife = 24, kLifeAnge = 28;
constexpr int kLifeAlarm = 11;

bool CountIs(Script& s, int every) { return s.my(var::count) % Val(every) == Val(0); }

// The option's kind, truncated toward zero as the tables are indexed.
double Kind(Script& s) { return std::trunc(s.my(var::shot_type).real()); }

bool Bombing(Script& s) { return bool(s.call(fn_instance_exists, obj::buster_base)); }

// A main shot from every player, offset from each player's position.
void FromPlayers(Script& s, int32_t shot, double dy, double speed, double direction)
{
    for (CInstance* p : s.with(obj::player)) {
        (void)p;
        s.call(fn_action_create_object_motion, shot, 0, dy, speed, direction);
    }
}

void StartLife(Script& s, int life)
{
    s.set_alarm(kLifeAlarm, life);
    s.my(var::count) = 0;
}

// One beam per option, aimed by the option's kind; a kind the table lacks
// leaves the beam at its default direction.
void BeamVolley(Script& s, const double (&by_type)[3])
{
    if (Bombing(s)) return;
    for (CInstance* option : s.with(obj::option_base)) {
        (void)option;
        const double type = Kind(s);
        const Val beam = s.call(fn_instance_create, s.x(), s.y(), obj::subshot_el);
        if (type < 0 || type > 2) continue;
        for (CInstance* it : s.with(beam.i32())) {
            (void)it;
            s.set_direction(by_type[int(type)]);
        }
    }
}

// Five sub-shots per option in a fan by the option's kind.
void FanVolley(Script& s, int32_t sprite)
{
    struct Fan {
        double first, step;
    };
    constexpr Fan kFans[] = {{106, -8}, {80, 8}, {100, -8}};
    for (CInstance* option : s.with(obj::option_base)) {
        (void)option;
        const double type = Kind(s);
        if (type < 0 || type > 2) continue;
        const Fan& fan = kFans[int(type)];
        for (int j = 0; j < 5; ++j) {
            const Val made = s.call(fn_instance_create, s.x(), s.y(), obj::subshot_di);
            for (CInstance* it : s.with(made.i32())) {
                (void)it;
                s.set_direction(fan.first + fan.step * j);
                s.set_speed(11);
                s.set_sprite_index(sprite);
            }
        }
    }
}

// The options of one parity push back and fire along their angle.
void AngeOptions(Script& s, int parity)
{
    for (CInstance* option : s.with(obj::option_base)) {
        (void)option;
        if (!(s.my(var::op_id) % Val(2) == Val(parity))) continue;
        s.my(var::recoil) = 6;
        const Val angle = s.my(var::angle);
        const Val made = s.call(fn_instance_create, s.x(), s.y(), obj::subshot_an);
        for (CInstance* it : s.with(made.i32())) {
            (void)it;
            s.set_direction(angle);
            s.set_speed(2);
        }
    }
}
}  // namespace

void tsl_Object_shot_mng_el_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, 1);
    StartLife(s, kLife);
}

void tsl_Object_shot_mng_el_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_shot_mng_el_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeamVolley(s, {90, 95, 85});
    s.set_alarm(1, 8);
}

void tsl_Object_shot_mng_el_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeamVolley(s, {90, 85, 95});
    s.set_alarm(2, 8);
}

void tsl_Object_shot_mng_el_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeamVolley(s, {90, 90, 90});
}

// The count runs on through a bomb, so the bolts resume on its cadence.
void tsl_Object_shot_mng_el_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    if (!Bombing(s) && CountIs(s, 5)) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        FromPlayers(s, obj::shot_el, 16, 15, 88);
        FromPlayers(s, obj::shot_el, 16, 15, 92);
    }
    s.my(var::count) += 1;
    s.call(fn_action_set_relative, 0);
}

void tsl_Object_shot_mng_di_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, 1);
    StartLife(s, kLife);
}

void tsl_Object_shot_mng_di_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_shot_mng_di_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FanVolley(s, spr::s_subshot_di_a);
    s.set_alarm(1, 12);
}

void tsl_Object_shot_mng_di_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FanVolley(s, spr::s_subshot_di_b);
}

// The spread follows the focus of the very step it fires in.
void tsl_Object_shot_mng_di_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    if (CountIs(s, 5)) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        const bool focused = !(s.of(obj::input, var::slow) == Val(0));
        const double spread[3] = {90, focused ? 86.0 : 78.0, focused ? 94.0 : 102.0};
        for (double direction : spread) FromPlayers(s, obj::shot_di, 16, 12, direction);
    }
    s.my(var::count) += 1;
    s.call(fn_action_set_relative, 0);
}

void tsl_Object_shot_mng_an_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartLife(s, kLifeAnge);
}

void tsl_Object_shot_mng_an_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// Even options fire at count 7 mod 14, odd ones at 0 mod 14.
void tsl_Object_shot_mng_an_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    if (CountIs(s, 6)) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        FromPlayers(s, obj::shot_an, 0, 7, 90);
    }
    if (!CountIs(s, 14) && CountIs(s, 7)) AngeOptions(s, 0);
    if (CountIs(s, 14)) AngeOptions(s, 1);
    s.my(var::count) += 1;
    s.call(fn_action_set_relative, 0);
}
