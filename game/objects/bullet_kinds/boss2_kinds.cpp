// The stage-2 boss's bullets: stop-and-go bullets that brake to a halt, turn
// and speed off again; bullets that bounce off the field's sides; and
// bullets laid still that break, flash anew and speed up, the stalker
// aiming at the player as it breaks.
#include "game/objects/bullet_kinds/bouncing.h"

using namespace coderefs;

namespace {

constexpr double kPace = 0.25;
constexpr int kPurple = 3, kOrange = 1, kViolet = 10;
constexpr int kUpright = 0;

bool Flying(const Script& s) { return Val(s.my(var::mf_mode)) == Val(0); }

// ---- stop and go ----

constexpr double kBrakeSteps = 60, kSpeedUpSteps = 100;

// How one stop-and-go kind starts off again after its halt.
struct Restart {
    double start;                    // the step it starts off at, less its shift
    double add_base, add_rank_over;  // the speed it ends at: base + rank / over
    double shifts;                   // how many whole steps the start may come early
};
constexpr Restart kBara = {120, 0.5, 16, 20};
constexpr Restart kN2 = {100, 0.9, 24, 4};

void CreateStopAndGo(Script& s, int colour)
{
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = 0;
    s.my(var::shine_flag) = 1;
    s.my(var::no_delete_flag) = 0;
    s.my(var::sp) = 0;
}

void RestartValues(Script& s, const Restart& r)
{
    s.my(var::add) = Val(r.add_base) + Val(s.global(gvar::rank)) / Val(r.add_rank_over);
    s.my(var::shift) = s.call(fn_floor, s.call(fn_random, r.shifts));
    s.my(var::count) = 0;
}

// Brakes to a halt from the speed of its first counted step, turns at the
// halt, and gains its cruising speed over 100 steps from its start.
template <typename Turn>
void StepStopAndGo(Script& s, const Restart& r, Turn turn)
{
    if (!Flying(s)) return;
    const Val count = s.my(var::count);
    if (count == Val(0)) s.my(var::sp) = s.speed();
    if (count < Val(kBrakeSteps)) s.set_speed(Val(s.speed()) + Val(s.my(var::sp)) / Val(-kBrakeSteps));
    if (count == Val(kBrakeSteps)) turn();
    const Val start = Val(r.start) - s.my(var::shift);
    if (count == start) {
        s.script(tsl_Script_play_se, snd::se_shot_shara);
        s.my(var::shine_flag) = 0;
    }
    if (count >= start && count < start + Val(kSpeedUpSteps))
        s.set_speed(Val(s.speed()) + Val(s.my(var::add)) / Val(kSpeedUpSteps));
    s.my(var::count) += 1;
}

// ---- breaking ----

constexpr double kStalkerBreak = 180;
constexpr double kTopSpeedBase = 0.8, kTopSpeedSpread = 0.5, kTopSpeedRankOver = 24;
constexpr double kSpeedUp = 0.03, kAimSpread = 5;

void CreateBreaking(Script& s, const Val& break_frame)
{
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, kViolet);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = 0;
    s.my(var::shine_flag) = 1;
    s.my(var::no_delete_flag) = 0;
    s.my(var::break_frame) = break_frame;
    s.my(var::flag) = 0;
    s.my(var::count) = 0;
    s.my(var::sp) = Val(kTopSpeedBase) + s.call(fn_random, kTopSpeedSpread) +
                    Val(s.global(gvar::rank)) / Val(kTopSpeedRankOver);
}

void StepBreaking(Script& s, bool aims)
{
    if (!Flying(s)) return;
    if (Val(s.my(var::count)) == Val(s.my(var::break_frame))) {
        s.my(var::shine_flag) = 0;
        s.my(var::flag) = 1;
        s.set_sprite_index(spr::s_bl_km_purple);
        s.script(tsl_Script_bullet_color_set, kPurple);
        s.script(tsl_Script_bullet_setting);
        s.script(tsl_Script_play_se, snd::se_shot_shara);
        if (aims) {
            const Val spread = s.script(tsl_Script_rand_pm, kAimSpread);
            s.set_direction(s.script(tsl_Script_target_player, s.x(), s.y()) + spread);
        }
    }
    if (Val(s.my(var::flag)) > Val(0) && Val(s.speed()) < Val(s.my(var::sp)))
        s.set_speed(Val(s.speed()) + Val(kSpeedUp));
    s.my(var::count) += 1;
}

}  // namespace

void tsl_Object_tama_km_boss2_bara_mura_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateStopAndGo(s, kPurple);
    s.my(var::last_dir) = Val(s.global(gvar::flag)) + s.script(tsl_Script_rand_pm, 2);
    RestartValues(s, kBara);
}
void tsl_Object_tama_km_boss2_bara_bp_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateStopAndGo(s, kViolet);
    s.my(var::last_dir) = Val(s.global(gvar::flag)) + s.script(tsl_Script_rand_pm, 2);
    RestartValues(s, kBara);
}
void tsl_Object_tama_km_boss2_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateStopAndGo(s, kViolet);
    s.my(var::add_dir) = s.global(gvar::flag);
    RestartValues(s, kN2);
}

// A bara bullet leaves its halt along the heading it was handed.
void tsl_Object_tama_km_boss2_bara_mura_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepStopAndGo(s, kBara, [&] { s.set_direction(s.my(var::last_dir)); });
}
void tsl_Object_tama_km_boss2_bara_bp_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepStopAndGo(s, kBara, [&] { s.set_direction(s.my(var::last_dir)); });
}
// An n2 bullet turns by the angle it was handed, so a ring turns as one.
void tsl_Object_tama_km_boss2_n2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepStopAndGo(s, kN2, [&] { s.set_direction(Val(s.direction()) + s.my(var::add_dir)); });
}

void tsl_Object_tama_km_boss2_ref_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Create(s, kPurple, kUpright, s.script(tsl_Script_get_d_rank, 1, 1, 2, 4));
}
void tsl_Object_tama_km_boss2_ref2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Create(s, kOrange, kUpright, 1);
}
void tsl_Object_tama_km_boss2_ref_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Step(s, true, true);
}
void tsl_Object_tama_km_boss2_ref2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Step(s, true, false);
}

void tsl_Object_tama_km_boss2_break_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBreaking(s, s.global(gvar::flag));
}
void tsl_Object_tama_km_boss2_stalker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBreaking(s, kStalkerBreak);
}
void tsl_Object_tama_km_boss2_break_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepBreaking(s, false);
}
void tsl_Object_tama_km_boss2_stalker_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StepBreaking(s, true);
}
