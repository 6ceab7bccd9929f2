// Stopping a stage. The one-shot pauser freezes the stage in its first begin
// step: for the menu it deactivates the stage's instances one by one and
// remembers them, keeps the input so far in the replay and hands the screen
// to the pause drawer; in a played-back replay a recorded pause is only a
// freeze of two steps.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kChallengeMode = 3;
constexpr int kPlayerPause = 0;
constexpr int kFreezeSteps = 2;
constexpr int kNormalSpeed = 60;
constexpr int kNoWaiting = 9999;

bool Persistent(Script& s, const Val& id)
{
    bool persistent = false;
    for ([[maybe_unused]] CInstance* it : s.with(id.i32())) persistent = s.persistent();
    return persistent;
}

void MenuPause(Script& s)
{
    if (Val(s.global(gvar::pause_type)) == kPlayerPause) s.script(tsl_Script_play_se, snd::se_pause);
    Val shownScore = 0;
    if (s.call(fn_instance_exists, obj::stage_draw_manager)) shownScore = s.of(obj::stage_draw_manager, var::dr_score);
    if (!bool(Val(s.global(gvar::replay))))
        s.script(tsl_Script_set_rep_save, Val("input") + s.call(fn_string, s.global(gvar::stage)),
                 Val(s.of(obj::input, var::rep_string)));
    s.global(gvar::back_stage) = Val(s.builtin(var_room));
    if (!(Val(s.global(gvar::mode)) == kChallengeMode)) s.script(tsl_Script_pause_bgm);

    s.global(gvar::instance_num) = 0;
    s.global(gvar::deactive_instance_num) = 0;
    // Every instance is listed before any is frozen, this one included.
    for (int i = 0; Val(i) < Val(s.builtin(var_instance_count)); ++i) {
        s.global(gvar::instance_list)[Val(s.global(gvar::instance_num)).i32()] = Val(s.builtin(var_instance_id, i));
        s.global(gvar::instance_num) += 1;
    }
    for (int i = 0; Val(i) < Val(s.global(gvar::instance_num)); ++i) {
        const Val e = s.global(gvar::instance_list)[i];
        if (!s.call(fn_instance_exists, e) || Persistent(s, e) || e == Val(s.id())) continue;
        s.global(gvar::deactive_instance_list)[Val(s.global(gvar::deactive_instance_num)).i32()] = e;
        s.global(gvar::deactive_instance_num) += 1;
        s.call(fn_instance_deactivate_object, e);
    }

    const Val drawer = s.call(fn_instance_create, 0, 0, obj::pause_drawer);
    s.of(drawer.i32(), var::dr_score) = shownScore;
    s.call(fn_instance_create, 0, 0, obj::input);  // the menus' own
    s.call(fn_instance_destroy);
}

void ReplayPause(Script& s)
{
    s.call(fn_instance_deactivate_all, true);
    s.call(fn_instance_create, 0, 0, obj::rep_pause);
    s.call(fn_instance_destroy);
}
}  // namespace

void tsl_Object_pauser_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::menu_flag) = 0;
}

void tsl_Object_pauser_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::menu_flag)) > 0.5) MenuPause(s);
    else ReplayPause(s);
}

// Both frozen steps follow each other without waiting; the first is not drawn.
void tsl_Object_rep_pause_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_enable_drawevent, false);
    s.builtin(var_room_speed) = kNoWaiting;
    s.my(var::count) = 0;
}

void tsl_Object_rep_pause_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) == kFreezeSteps) {
        s.call(fn_instance_activate_all);
        s.builtin(var_room_speed) = kNormalSpeed;
        s.call(fn_draw_enable_drawevent, true);
        s.call(fn_instance_destroy);
    } else {
        // Whatever was made or woken meanwhile stands still too.
        s.call(fn_instance_deactivate_all, true);
    }
}
