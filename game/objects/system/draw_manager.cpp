// The persistent frame finisher: keeps the window mode saved, skips drawing
// on surplus frames of a fast-forward, counts the clocks, and ends every
// frame with the dimming, the screenshot and its flash, and the filter the
// window scaling uses.
#include <cmath>

#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int bm_normal = 0;
constexpr int bm_subtract = 3;
constexpr int c_white = 0xFFFFFF;
constexpr int kFlashSteps = 5;
constexpr int kDrawnStepsPerSecond = 60;
constexpr int kSkipAbove = 120;
}  // namespace

void tsl_Object_draw_manager_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::scrshot_flag) = 0;
    s.my(var::scrshot_margin) = 0;
    s.my(var::debug_flag) = 0;
    s.my(var::count) = 0;
    // From a zero start, the first step's difference is the whole reading of get_timer, so the
    // time before that step is counted too.
    s.my(var::timer) = 0;
}

void tsl_Object_draw_manager_KeyPress_80(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The key merely raises a flag; the picture has to wait for Draw_73, when the frame is
    // finished.
    s.my(var::scrshot_flag) = 1;
}

void tsl_Object_draw_manager_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const bool fullScreen = bool(s.call(fn_window_get_fullscreen));
    const double saved = Val(s.of(obj::savedata, var::full_screen)).real();
    // The window's actual mode overrules the saved one, and savedata is written just when they
    // disagree. A stored value between 0.5 and 1 meets neither test and is left alone.
    if (!fullScreen && std::trunc(saved) > 0) s.of(obj::savedata, var::full_screen) = 0;
    if (fullScreen && Val(s.of(obj::savedata, var::full_screen)).real() <= 0.5) s.of(obj::savedata, var::full_screen) = 1;

    s.my(var::count) += 1;

    const Val fps = s.builtin(var_fps);
    const Val roomSpeed = s.builtin(var_room_speed);
    const Val fastest = roomSpeed < fps ? roomSpeed : fps;
    // Both the set speed and the measured one must pass 120 before frames are dropped. At 400 fps
    // `every` is floor(400 / 60) = 6, so one step in six is drawn, about 67 a second. Above 120
    // the divisor is at least 2, never zero.
    if (fastest > Val(kSkipAbove)) {
        const double every = std::floor(fps.real() / kDrawnStepsPerSecond);
        s.call(fn_draw_enable_drawevent, Val(s.my(var::count)) % every == Val(0));
    } else {
        s.call(fn_draw_enable_drawevent, true);
    }

    // get_timer counts microseconds. Adding the difference back leaves `timer` at this step's
    // reading, so consecutive steps neither overlap nor lose time.
    const Val d = s.call(fn_get_timer) - s.my(var::timer);
    s.my(var::timer) += d;
    s.script(tsl_Script_set_save, "run_time", s.script(tsl_Script_get_save, "run_time", 0) + d);
    if (s.call(fn_instance_exists, obj::stage_base))
        s.script(tsl_Script_set_save, "play_time", s.script(tsl_Script_get_save, "play_time", 0) + d);

    if (s.call(fn_steam_initialised) && s.call(fn_steam_is_screenshot_requested)) s.my(var::scrshot_flag) = 1;
    s.my(var::scrshot_margin) -= 1;
}

void tsl_Object_draw_manager_Draw_72(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_texture_set_interpolation, true);
}

namespace {
// "2024-03-07_090502": the local date and time, zero-padded.
Val ScreenshotName(Script& s)
{
    auto field = [&](const VariableRef& ref, int width) {
        return s.script(tsl_Script_string_space_format, s.builtin(ref), width);
    };
    const Val name = field(var_current_year, 4) + "-" + field(var_current_month, 2) + "-" +
                     field(var_current_day, 2) + "_" + field(var_current_hour, 2) + field(var_current_minute, 2) +
                     field(var_current_second, 2);
    return s.call(fn_string_replace_all, name, " ", "0");
}

void TakeScreenshot(Script& s)
{
    if (!s.call(fn_directory_exists, "scrshot")) s.call(fn_directory_create, "scrshot");
    s.script(tsl_Script_play_se, snd::se_camera);
    // Set before Draw_73 tests the margin, so the flash starts in this very frame, but it is drawn
    // after the surface is saved and stays out of the picture.
    s.my(var::scrshot_margin) = kFlashSteps;
    s.my(var::scrshot_flag) = 0;
    Val path = Val("scrshot\\") + ScreenshotName(s);
    if (s.call(fn_file_exists, path + ".png")) {
        // Names go down to the second, so a further picture within it takes the first free suffix:
        // _1, then _2.
        int i = 1;
        while (s.call(fn_file_exists, path + "_" + s.call(fn_string, i) + ".png")) ++i;
        path = path + "_" + s.call(fn_string, i);
    }
    const Val app = s.builtin(var_application_surface);
    s.call(fn_surface_save, app, path + ".png");
    // The sound and the flash come either way; the console says which it was.
    if (s.call(fn_file_exists, path + ".png")) s.call(fn_show_debug_message, Val("Screenshot saved: ") + path + ".png");
    else s.call(fn_show_debug_message, Val("Screenshot could not be saved: ") + path + ".png");
    if (s.call(fn_steam_initialised))
        s.call(fn_steam_send_screenshot, path + ".png", s.call(fn_surface_get_width, app),
               s.call(fn_surface_get_height, app));
}
}  // namespace

void tsl_Object_draw_manager_Draw_73(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Subtracting a grey of 8 takes white from 255 to about 247 and leaves black at 0. It comes
    // before the screenshot, so saved pictures carry the dimming too.
    s.call(fn_draw_set_blend_mode, bm_subtract);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 8, 8, 8));
    s.call(fn_draw_rectangle, 0, 0, 961, 541, false);
    s.call(fn_draw_set_blend_mode, bm_normal);
    s.call(fn_draw_set_colour, c_white);

    if (Val(s.my(var::scrshot_flag)) > Val(0)) TakeScreenshot(s);

    if (Val(s.my(var::scrshot_margin)) > Val(0)) {
        // Opacity falls from 0.5 to 0.1 over five steps, as Step_0 takes one off the margin each
        // time.
        s.call(fn_draw_set_alpha, Val(s.my(var::scrshot_margin)) * 0.1);
        s.call(fn_draw_set_colour, c_white);
        s.call(fn_draw_rectangle, 0, 0, 960, 540, false);
        s.call(fn_draw_set_alpha, 1);
    }

    // Draw_72 turned smoothing on for the drawing itself; the setting left here is the one in
    // force when the finished surface is scaled to the window.
    s.call(fn_texture_set_interpolation, Val(s.of(obj::savedata, var::filter)) > Val(0.5));
    s.call(fn_show_debug_overlay, false);
}
