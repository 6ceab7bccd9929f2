// A start room that begins stage 1 as the selection screens do, with a guard
// that keeps the player from harm, so a run reaches the boss without input:
// tokens "def=", "chara=", "shaders=", and "from=STEP" to start the stage's
// timeline at that step.
#include "fixture_names.h"
#include "tests/support/fixture_tokens.h"

using namespace coderefs;

namespace {
constexpr double kUnhurt = 999;
FixtureTokens g_Tokens;
bool g_Skipped = false;
}

void tsl_Room_rm_boss_st1_start_Create(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FixtureTokens& tokens = g_Tokens;
    tokens.ReadParameters(s, fn_parameter_count, fn_parameter_string);
    for (Var surface : {gvar::laser_surface, gvar::back_surface, gvar::game_surface, gvar::shadow_surface})
        s.global(surface) = -4;
    s.call(fn_instance_create, 0, 0, obj::savedata);
    s.call(fn_instance_create, 0, 0, obj::sound_manager);
    s.call(fn_instance_create, 0, 0, obj::st1_guard);
    s.global(gvar::quit_flag) = 0;
    s.global(gvar::demo) = 0;
    s.global(gvar::back_room) = rm::rm_title;
    s.global(gvar::shader_enabled) = tokens.Number("shaders", 0);
    s.global(gvar::parent) = -4;
    s.script(tsl_Script_bullet_reset);
    // As the start-up object leaves them, for the talks.
    s.global(gvar::lang_folder) = "language/jpn/";
    s.global(gvar::font) = 0;
    s.global(gvar::font_size) = 16;
    s.global(gvar::mode) = 0;
    s.global(gvar::def) = tokens.Number("def", 1);
    s.global(gvar::chara) = tokens.Number("chara", 0);
    s.script(tsl_Script_stage_move_setting, 0, 0);
}

// Every step, before anything can hit it.
void tsl_Object_st1_guard_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* player : s.with(obj::player)) s.my(var::muteki) = kUnhurt;
    const double from = g_Tokens.Number("from", 0);
    if (g_Skipped || from <= 0) return;
    for ([[maybe_unused]] CInstance* stage : s.with(obj::stage_base))
        if (s.builtin(var_timeline_index) >= Val(0)) {
            s.builtin(var_timeline_position) = from;
            g_Skipped = true;
        }
}
