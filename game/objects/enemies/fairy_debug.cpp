// A fairy for trying the enemy and bullet machinery by hand: it drifts on
// short random paths, fires a slow big and a fast middle bullet in random
// directions every 8 steps, and is never removed for leaving the view.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kHp = 100;
constexpr int kFirePace = 8;
constexpr int kDriftPace = 180;
constexpr double kPathSpeed = 2;
constexpr int kStopAtEnd = 0;
constexpr double kSide = 40;

// Up to 100 pixels, slowing at the end, in a random direction.
void Drift(Script& s)
{
    s.call(fn_path_start, path::path_const_slow, kPathSpeed, kStopAtEnd, 0);
    s.builtin(var_path_orientation) = s.call(fn_random, 360);
    s.builtin(var_path_scale) = s.call(fn_random, 1);
}

void FireBeside(Script& s, int32_t bullet, double dx, double speed)
{
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, bullet, dx, 0, speed, s.call(fn_random, 360));
    s.call(fn_action_set_relative, 0);
}
}  // namespace

void tsl_Object_fairy_debug_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::wing_sprite) = spr::s_fairy_wing_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::hp) = kHp;
    s.my(var::max_hp) = s.my(var::hp);
    s.set_alarm(0, 1);
    s.set_alarm(1, 1);
    Drift(s);
}

void tsl_Object_fairy_debug_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Drift(s);
    s.set_alarm(1, kDriftPace);
}

void tsl_Object_fairy_debug_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 0);
    s.set_alarm(0, kFirePace);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    FireBeside(s, obj::tama_l_ao, kSide, 1);
    FireBeside(s, obj::tama_m_ao, -kSide, 3);
}

// Stays however far its drifts carry it: the enemy base's removal is not run.
void tsl_Object_fairy_debug_Other_40(CInstance*, CInstance*) {}
