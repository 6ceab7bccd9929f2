// Room changes (through the darkening transition or the fade), the start of
// a replay or the tutorial demo, the tutorial's timed texts and servants
// that end themselves.
#include <cmath>
#include <string>

#include "game/scripts/map_checks.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kMapKind = 1;  // ds_type_map

// The smallest power of two, at least 2, not below the size.
Val PowerOfTwoAbove(const Val& size)
{
    Val n = 2;
    while (n < size) n = n * Val(2);
    return n;
}

// A play mode a replay can hold: a whole number from 0 to 4.
bool IsPlayMode(const Val& mode)
{
    if (!mode.is_number()) return false;
    const double m = mode.real();
    return m >= 0 && m <= 4 && std::floor(m) == m;
}
}  // namespace

void tsl_Script_replay_play(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val file = s.argument(0);
    const Val stage = s.argument_or(1, -1);
    const Val demo = s.argument_or(2, 0);

    // Loaded before anything changes, so that a file that cannot be played
    // leaves the running replay and the caller's screen as they were.
    Val map;
    if (s.call(fn_file_exists, file)) map = s.script(tsl_Script_ds_map_load, file);
    const bool is_map = map.is_number() && bool(s.call(fn_ds_exists, map, kMapKind));
    // A value no real run has (a character or power level that does not
    // exist, a rank out of its bounds) would stop the stage or hang it.
    const std::string wrong = is_map ? ReplayMap_WrongKey(s, map) : std::string();
    if (!is_map || !IsPlayMode(s.call(fn_ds_map_find_value, map, "mode")) || !wrong.empty()) {
        if (is_map) s.call(fn_ds_map_destroy, map);
        ReplayMap_SayRefused(s, file, wrong);
        return s.ret(-1);
    }

    s.call(fn_instance_destroy, obj::replay_manager);
    const Val manager = s.call(fn_instance_create, 0, 0, obj::replay_manager);
    s.of(manager.i32(), var::map) = map;

    s.global(gvar::mode) = s.script(tsl_Script_get_rep_save, "mode", 0);
    s.global(gvar::def) = s.script(tsl_Script_get_rep_save, "def", 0);
    s.global(gvar::chara) = s.script(tsl_Script_get_rep_save, "chara", 0);
    s.global(gvar::demo) = demo;
    s.global(gvar::back_room) = Val(s.builtin(var_room));

    Val first;
    if (stage >= Val(0)) {
        first = stage;
    } else if (Val(s.global(gvar::mode)) == Val(3)) {
        s.global(gvar::challenge_id) = s.script(tsl_Script_get_rep_save, "challenge_id", 0);
        first = Val(s.global(gvar::challenge_id));
    } else {
        first = s.script(tsl_Script_get_rep_save, "stage", 1) - Val(1);
    }
    s.script(tsl_Script_stage_move_setting, first, 1);
    s.ret(0);
}

void tsl_Script_time_text_create(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val text = s.call(fn_instance_create, s.argument(0), s.argument(1), obj::tutorial_text);
    s.of(text.i32(), var::wait) = Val(s.argument(2));
    s.of(text.i32(), var::text) = Val(s.argument(3));
    s.ret(0);
}

void tsl_Script_room_move(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val room = s.argument(0);
    const Val time = s.argument(1);
    s.global(gvar::next_room) = room;
    s.global(gvar::f_time) = time;
    const Val app = s.builtin(var_application_surface);
    s.global(gvar::surface_width) = s.call(fn_surface_get_width, app);
    s.global(gvar::surface_height) = s.call(fn_surface_get_height, app);
    const Val width = PowerOfTwoAbove(s.global(gvar::surface_width));
    const Val height = PowerOfTwoAbove(s.global(gvar::surface_height));
    const Val held = s.global(gvar::surface);  // unset before the first transition
    if (held.is_number() && s.call(fn_surface_exists, held))
        s.call(fn_surface_resize, s.global(gvar::surface), width, height);
    else
        s.global(gvar::surface) = s.call(fn_surface_create, width, height);
    s.call(fn_surface_copy, s.global(gvar::surface), 0, 0, app);
    s.call(fn_room_goto, time > Val(0) ? Val(rm::room_fadeout) : room);
    s.ret(0);
}

void tsl_Script_room_move_next(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.script(tsl_Script_room_move, s.call(fn_room_next, Val(s.builtin(var_room))), s.argument(0));
    s.ret(0);
}

void tsl_Script_room_move_restart(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.script(tsl_Script_room_move, Val(s.builtin(var_room)), s.argument(0));
    s.ret(0);
}

void tsl_Script_room_fadeouter(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val room = s.argument(0);
    const Val fade = s.call(fn_instance_create, 0, 0, obj::fade_out);
    for ([[maybe_unused]] CInstance* it : s.with(fade.i32())) s.my(var::next_room) = room;
    s.ret(0);
}

void tsl_Script_servant_delete(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.my(var::del_flag) = 1;
    s.ret(0);
}
