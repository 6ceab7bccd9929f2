// The first game code that runs: the globals' starting state, the laser
// templates, the persistent managers, the sprite fonts, the audio groups
// and the saved settings; then the maker logo, and on to the title.
#include <algorithm>
#include <cmath>

#include "game/objects/system/sprite_fonts.h"
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kNone = -4;
constexpr int kLogoSteps = 180;
constexpr int kLogoFadeSteps = 60;
constexpr int kLogoEdgeSteps = 20;
// Has to equal kLogoEdgeSteps + kLogoFadeSteps, 20 + 60, the point where a2 in Draw_0 starts to
// fall. A smaller value would make the logo jump to a half-faded state.
constexpr int kAcceptJumpsTo = 80;

constexpr int kLaserTables = 6;
constexpr int kLaserRowsStep = 30;
constexpr int kLaserFields = 12;
constexpr int kLaserOwnerField = 8;

struct SpriteFont {
    int font, sprite;
    int first;  // the first character; 0 when `characters` lists them
    const char* characters;
    bool proportional;
    int separation;
};
// The order in `characters` must match the order of the sprite's frames, which are paired with it
// by position. Rows with a null list count upward from `first`, 32 being the space.
constexpr SpriteFont kSpriteFonts[] = {
    {fnt::font_s, spr::s_font_s, 32, nullptr, false, 0},
    {fnt::font_s_gui, spr::s_font_s_gui, 32, nullptr, false, 0},
    {fnt::font_m, spr::s_font_m, 32, nullptr, false, -1},
    {fnt::font_l, spr::s_font_l, 32, nullptr, false, -1},
    {fnt::font_sub, spr::s_font_sub, 32, nullptr, true, -2},
    {fnt::font_title, spr::s_font_title, 0, " ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, -2},
    {fnt::font_ed, spr::s_font_ed, 0, " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz=,.-?!@()", true, -2},
    {fnt::font_l_score, spr::s_font_l_score, 0, "0123456789,.+-*/&()", true, -2},
    {fnt::font_s_score, spr::s_font_s_score, 0, "0123456789", false, 0},
    {fnt::font_s_bonus, spr::s_font_s_bonus, 0, "0123456789", false, 0},
};

// Table i holds rows 0 to 30 i + 30, every field 0 but the owner, which is
// none. Each table is an array of its own.
void BuildLaserTemplates(Script& s)
{
    // `rows` lives across the passes and reaches 30 rows further in each, up to row 180 in the
    // last. Pass i ends at row 30 i, which the pass before already wrote with the same values.
    Val rows;
    for (int i = 0; i < kLaserTables; ++i) {
        for (int j = kLaserRowsStep; j >= 0; --j) {
            const int k = kLaserRowsStep * i + j;
            for (int field = kLaserFields - 1; field >= 0; --field)
                Ref(rows.get()).at(k, field) = field == kLaserOwnerField ? Val(kNone) : Val(0);
        }
        // Copied cell by cell into a fresh array: a table sharing storage with `rows` would go on
        // growing in the next pass.
        Val copy;
        for (int k = 0; k <= kLaserRowsStep * i + kLaserRowsStep; ++k)
            for (int field = kLaserFields - 1; field >= 0; --field)
                Ref(copy.get()).at(k, field) = Val(Ref(rows.get()).at(k, field));
        s.global(gvar::laserlist)[i] = copy;
    }
}

// An array holding a single 0, so the instance lists can be indexed before anything is put in
// them.
Val OneZero()
{
    Val list;
    Ref(list.get())[0] = 0;
    return list;
}
}  // namespace

// Each font asset is replaced in place, so drawing code goes on using the same font index.
void MakeSpriteFonts(Script& s)
{
    for (const SpriteFont& f : kSpriteFonts) {
        if (f.characters)
            s.call(fn_font_replace_sprite_ext, f.font, f.sprite, f.characters, f.proportional, f.separation);
        else
            s.call(fn_font_replace_sprite, f.font, f.sprite, f.first, f.proportional, f.separation);
    }
}

// The order matters: instance_create runs the new object's Create at once, so the globals those
// events read must be set first. Input's Create, for one, reads the replay global to choose
// between live and replayed input.
void tsl_Object_init_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::font) = 0;
    s.global(gvar::lang_folder) = "jpn";
    s.global(gvar::font_size) = 24;

    s.global(gvar::back_surface) = kNone;
    s.global(gvar::game_surface) = kNone;
    s.global(gvar::shadow_surface) = kNone;
    s.global(gvar::laser_surface) = kNone;

    // Drawing never touches a target's alpha from here on.
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
    s.global(gvar::shader_enabled) = s.call(fn_shaders_are_supported);
    s.global(gvar::back_room) = kNone;
    s.global(gvar::back_stage) = kNone;

    BuildLaserTemplates(s);

    s.global(gvar::def) = 1;
    s.global(gvar::chara) = 1;
    s.global(gvar::mode) = 0;
    s.global(gvar::stage) = 0;
    s.global(gvar::replay) = 0;
    s.global(gvar::demo) = 0;
    s.global(gvar::continue_flag) = 0;
    s.global(gvar::continue_rest) = 0;
    s.global(gvar::parent) = kNone;
    s.global(gvar::challenge_id) = 0;
    s.global(gvar::challenge_clear) = 0;
    s.global(gvar::potato) = 0;
    s.script(tsl_Script_bullet_reset);

    s.global(gvar::quit_flag) = 0;
    s.global(gvar::replay_disable_flag) = 0;
    s.global(gvar::pause_type) = 0;
    s.global(gvar::playing_bgm) = kNone;
    s.global(gvar::instance_list) = OneZero();
    s.global(gvar::instance_num) = 0;
    s.global(gvar::deactive_instance_list) = OneZero();
    s.global(gvar::deactive_instance_num) = 0;
    s.global(gvar::slow_flag) = 0;

    // savedata first: what follows applies the settings it reads.
    for (int object : {obj::savedata, obj::cursor_memory, obj::input, obj::draw_manager, obj::sound_manager})
        s.call(fn_instance_create, 0, 0, object);

    MakeSpriteFonts(s);

    s.call(fn_audio_group_load, agrp::se);
    s.call(fn_audio_group_load, agrp::bgm);
    // Stored volumes go in steps of 5 percent: 20 gives a gain of 1, 10 gives 0.5. The final 0
    // applies it without a fade.
    s.call(fn_audio_group_set_gain, agrp::se, Val(s.of(obj::savedata, var::se_volume)) * 5 / 100, 0);
    s.call(fn_audio_group_set_gain, agrp::bgm, Val(s.of(obj::savedata, var::bgm_volume)) * 5 / 100, 0);
    // Done before draw_manager's first step, which compares the window with this setting: a window
    // not yet switched would make that step clear the saved full-screen flag.
    s.call(fn_window_set_fullscreen, s.of(obj::savedata, var::full_screen));
    s.call(fn_display_reset, 0, s.of(obj::savedata, var::vsync));
    s.script(tsl_Script_lang_font_setting, s.of(obj::savedata, var::language));

    s.my(var::time) = kLogoSteps;
    // Globals outlive a restart: the logo shows once a process.
    if (s.call(fn_variable_global_exists, "logo_showed_flag")) {
        // Alarm 1 stays unset at -1 on this path, so Draw_0 works out an alpha of 0 and the logo
        // stays invisible until the room changes.
        s.set_alarm(0, 1);
    } else {
        s.global(gvar::logo_showed_flag) = 1;
        s.set_alarm(1, s.my(var::time));
    }
}

void tsl_Object_init_obj_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_room_goto_next);
}

void tsl_Object_init_obj_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_room_goto_next);
}

// Accept during the fade-in shows the logo whole and starts its fade-out.
void tsl_Object_init_obj_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // From 80 down the test fails, so a second press can't restart the fade-out. A press with 150
    // steps left sets 80, where a1 is clamped to 1 and a2 is exactly 1.
    if (s.alarm(1) > kAcceptJumpsTo && s.of(obj::input, var::push_accept)) s.set_alarm(1, kAcceptJumpsTo);
}

void tsl_Object_init_obj_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double left = s.alarm(1);
    const double time = Val(s.my(var::time)).real();
    // Elapsed steps drive a1, remaining steps drive a2, and the smaller is the alpha. Of the 180
    // steps, the logo is blank until 160 are left, rises to whole at 100, holds to 80, fades out
    // by 20 and stays blank to the end.
    const double a1 = std::clamp((time - kLogoEdgeSteps - left) / kLogoFadeSteps, 0.0, 1.0);
    const double a2 = std::clamp((left - kLogoEdgeSteps) / kLogoFadeSteps, 0.0, 1.0);
    const Val roomWidth = s.builtin(var_room_width);
    const Val roomHeight = s.builtin(var_room_height);
    s.call(fn_draw_sprite_ext, spr::s_maker_logo, 0, std::floor(roomWidth.real() / 2), std::floor(roomHeight.real() / 2),
           1, 1, 0, s.call(fn_make_colour_rgb, 240, 240, 240), std::min(a1, a2));
}
