// A persistent probe that rides along with the start-up: it notes what the
// boot objects made, step by step, into the play harness's trace.
#include <cstdlib>
#include <string>

#include "game/notes.h"
#include "game/script.h"
#include "fixture_names.h"
#include "runner/app/run.h"

using namespace coderefs;

namespace {
// Drives the boot objects through a fixed timetable and notes their state from the probe's create,
// step and draw events. In init_room the step number selects the sound requests, save lookups and
// full-screen changes, while a second counter paces the music; in other rooms it only decides when
// to move on. Both counters live on the probe's instance, and the create event sets them before a
// step reads them. Each note reads what the calls before it left behind, so the order of calls is
// part of what is checked.
constexpr int kSoundRequestFirst = 10;
constexpr int kSoundRequestLast = 13;
constexpr int kLookupStep = 20;
// Counted per room, since the step counter goes back to 0 on entering one: each room after
// init_room is left in its fifth step.
constexpr int kStageSteps = 5;
// Start of a four-step sequence: on in step 30, noted in 31, off in 32, noted in 33.
constexpr int kFullScreenStep = 30;

// %g drops trailing zeros and keeps six significant digits, so 0.7 prints as "0.7" and 262144 in
// full, while 1000000 would become "1e+06". The tests compare these strings exactly.
std::string Text(const Val& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v.real());
    return text;
}

void Note(CInstance* self, const std::string& what) { Game_Note(what.c_str(), self); }

// Only the variable's presence counts, so a value of 60 takes the same path in the begin step as
// 9999.
bool Fast() { return std::getenv("BOOT_PROBE_FPS") != nullptr; }

// Once both groups have loaded: the music scripts against the audio engine.
void Music(Script& s)
{
    // A negative counter means the groups are still being waited for. The step that finds both
    // loaded sets it to 0 and returns, so the sequence below starts at 1 one step later.
    if (Val(s.my(var::music_steps)) < Val(0)) {
        if (s.call(fn_audio_group_is_loaded, agrp::se) && s.call(fn_audio_group_is_loaded, agrp::bgm))
            s.my(var::music_steps) = 0;
        return;
    }
    s.my(var::music_steps) += 1;
    const int t = Val(s.my(var::music_steps)).i32();
    // Taken before this step's scripts run, so that the "same", "new" and "kept" fields compare
    // the voice id before and after the call.
    const Val playing = s.global(gvar::playing_bgm);
    if (t == 1) {
        Note(s.self, "music gain se=" + Text(s.call(fn_audio_sound_get_gain, snd::se_cursor)) +
                         " bgm=" + Text(s.call(fn_audio_sound_get_gain, snd::bgm_title)));
        s.script(tsl_Script_play_bgm, snd::bgm_title);
        Note(s.self, "music started voice=" + Text(s.global(gvar::playing_bgm)) +
                         " playing=" + Text(s.call(fn_audio_is_playing, snd::bgm_title)));
    } else if (t == 2) {
        s.script(tsl_Script_play_bgm, snd::bgm_title);
        Note(s.self, "music again same=" + Text(Val(s.global(gvar::playing_bgm)) == playing ? 1 : 0) +
                         " playing=" + Text(s.call(fn_audio_is_playing, snd::bgm_title)));
    } else if (t == 3) {
        s.script(tsl_Script_play_bgm, snd::bgm_over, 0);
        // "new" is inverted against "same" above: it is 1 when the stored id changed.
        Note(s.self, "music once title=" + Text(s.call(fn_audio_is_playing, snd::bgm_title)) +
                         " over=" + Text(s.call(fn_audio_is_playing, snd::bgm_over)) +
                         " new=" + Text(Val(s.global(gvar::playing_bgm)) == playing ? 0 : 1));
        // Stops the voice directly and not through tsl_Script_stop_bgm, so the global still holds
        // the ended voice's id. Step 4 does nothing, and step 5 then shows what resuming does with
        // such an id.
        s.call(fn_audio_stop_sound, s.global(gvar::playing_bgm));
    } else if (t == 5) {
        s.script(tsl_Script_resume_bgm);
        Note(s.self, "music resumed over=" + Text(s.call(fn_audio_is_playing, snd::bgm_over)) +
                         " kept=" + Text(Val(s.global(gvar::playing_bgm)) == playing ? 1 : 0));
        s.script(tsl_Script_stop_bgm);
        Note(s.self, "music stopped voice=" + Text(s.global(gvar::playing_bgm)));
    }
}

// The probe's steps in the current room.
int Steps(Script& s) { return Val(s.my(var::steps)).i32(); }
}  // namespace

void tsl_Object_boot_probe_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::steps) = 0;
    // -1 keeps Music waiting; starting at 0 would skip the check that the groups have loaded.
    s.my(var::music_steps) = -1;
    std::string tables = "laserlist";
    for (int i : {0, 5}) {
        const Val table = Val(s.global(gvar::laserlist)[i]);
        tables += " rows" + std::to_string(i) + "=" + Text(s.call(fn_array_height_2d, table));
        // Stays true only while every row has -4 in column 8 and 0 in column 7; one differing cell
        // turns the word into "mixed".
        bool owners = true;
        const int rows = s.call(fn_array_height_2d, table).i32();
        for (int r = 0; r < rows; ++r) {
            if (Val(Ref(const_cast<Value*>(table.get())).at(r, 8)) != Val(-4)) owners = false;
            if (Val(Ref(const_cast<Value*>(table.get())).at(r, 7)) != Val(0)) owners = false;
        }
        tables += owners ? " owners" : " mixed";
    }
    Note(self_, tables);

    // A surface cleared to half alpha and drawn over opaquely keeps its alpha.
    const Val surface = s.call(fn_surface_create, 16, 16);
    // Drawing goes to the surface until the target is reset, which has to happen before later
    // drawing is meant for the screen again.
    s.call(fn_surface_set_target, surface);
    s.call(fn_draw_clear_alpha, 0, 0.5);
    s.call(fn_draw_set_colour, 0xFFFFFF);
    s.call(fn_draw_rectangle, 0, 0, 16, 16, false);
    s.call(fn_surface_reset_target);
    // Read in the middle of the 16 by 16 square, away from the rectangle's edges, and before the
    // surface is freed.
    const Val pixel = s.call(fn_surface_getpixel_ext, surface, 8, 8);
    s.call(fn_surface_free, surface);
    // The pixel packs alpha in the top byte and red in the lowest. Unsigned arithmetic is needed:
    // 0x80FFFFFF is beyond a signed 32-bit value, and shifted down by 24 it gives 128.
    const double alpha = double((uint32_t(pixel.real()) >> 24) & 0xFF);
    Note(self_, "surface alpha=" + Text(alpha) + " red=" + Text(double(uint32_t(pixel.real()) & 0xFF)));
}

// Counts its steps afresh in every room.
void tsl_Object_boot_probe_Other_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Only this counter restarts; music_steps keeps its value across rooms.
    s.my(var::steps) = 0;
}

void tsl_Object_boot_probe_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Fast()) {
        Run_Fps = 240;
        // Fast() has already found the variable, so getenv does not return null here. Both
        // settings are written again in every step.
        s.builtin(var_room_speed) = std::atoi(std::getenv("BOOT_PROBE_FPS"));
    }
}

void tsl_Object_boot_probe_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Raised before it is read, so the first step in a room is number 1.
    s.my(var::steps) += 1;
    const int step = Steps(s);
    const int room = Val(s.builtin(var_room)).i32();

    static const char* const kNames[] = {"up", "down", "left", "right", "accept", "cancel", "menu", "shot", "bomb",
                                         "slow", "sub"};
    // These tables run parallel to kNames: index i must mean the same input in all of them. The
    // repeat table covers just the first four, the directions.
    static const Var kNow[] = {var::up, var::down, var::left, var::right, var::accept, var::cancel,
                               var::menu, var::shot, var::bomb, var::slow, var::sub};
    static const Var kPush[] = {var::push_up, var::push_down, var::push_left, var::push_right,
                                var::push_accept, var::push_cancel, var::push_menu, var::push_shot,
                                var::push_bomb, var::push_slow, var::push_sub};
    static const Var kRelease[] = {var::release_up, var::release_down, var::release_left, var::release_right,
                                   var::release_accept, var::release_cancel, var::release_menu,
                                   var::release_shot, var::release_bomb, var::release_slow, var::release_sub};
    static const Var kRepeat[] = {var::repeat_up, var::repeat_down, var::repeat_left, var::repeat_right};
    if (room == rm::init_room) {
        std::string line = "input";
        for (int i = 0; i < 11; ++i) {
            line += std::string(" ") + kNames[i] + "=" + Text(s.of(obj::input, kNow[i]));
            line += std::string(" push_") + kNames[i] + "=" + Text(s.of(obj::input, kPush[i]));
            line += std::string(" release_") + kNames[i] + "=" + Text(s.of(obj::input, kRelease[i]));
        }
        for (int i = 0; i < 4; ++i) line += std::string(" repeat_") + kNames[i] + "=" + Text(s.of(obj::input, kRepeat[i]));
        for (CInstance* logo : s.with(obj::init_obj)) line += " logo=" + std::to_string(s.on(logo).alarm(1));
        line += " pad_type=" + Text(s.of(obj::savedata, var::pad_type));
        Note(self_, line);

        if (step >= kSoundRequestFirst && step <= kSoundRequestLast) {
            s.script(tsl_Script_play_se, snd::se_cursor);
            // The second request in the same step shows that a repeat does not disturb the guard
            // set by the first.
            s.script(tsl_Script_play_se, snd::se_cursor);
            // Requested once only, so its counter runs down to 0 while the cursor sound's is set
            // again in step 13.
            if (step == kSoundRequestFirst) s.script(tsl_Script_play_se, snd::se_cancel);
            const Val map = s.of(obj::sound_manager, var::map);
            Note(self_, "se cursor=" + Text(s.call(fn_ds_map_find_value, map, snd::se_cursor)) +
                            " cancel=" + Text(s.call(fn_ds_map_find_value, map, snd::se_cancel)));
        }
        if (step == kLookupStep) {
            // Both flag calls finish before the note is built, so the "open" field shows the save
            // after them.
            const Val music = s.script(tsl_Script_set_save_bgm_flag, snd::bgm_challenge);
            const Val effect = s.script(tsl_Script_set_save_bgm_flag, snd::se_accept);
            Note(self_, "bgm flag=" + Text(music) + " effect=" + Text(effect) +
                            " open=" + Text(s.script(tsl_Script_get_save, "bgm_open", 0)) +
                            " id0=" + Text(s.script(tsl_Script_get_bgm_id, 0)) +
                            " id16=" + Text(s.script(tsl_Script_get_bgm_id, 16)) +
                            " id23=" + Text(s.script(tsl_Script_get_bgm_id, 23)));
            s.script(tsl_Script_stop_bgm);
            Note(self_, "bgm stopped playing=" + Text(s.global(gvar::playing_bgm)));
        }
    }
    if (room == rm::init_room) {
        if (step == kFullScreenStep) s.call(fn_window_set_fullscreen, 1);
        if (step == kFullScreenStep + 2) s.call(fn_window_set_fullscreen, 0);
        // Noted one step after each change, which gives the saved setting a step to follow the
        // window.
        if (step == kFullScreenStep + 1 || step == kFullScreenStep + 3)
            Note(self_, "fullscreen window=" + Text(s.call(fn_window_get_fullscreen)) +
                            " saved=" + Text(s.of(obj::savedata, var::full_screen)));
        Music(s);
    }
    Note(self_, "shot flag=" + Text(s.of(obj::draw_manager, var::scrshot_flag)) +
                    " margin=" + Text(s.of(obj::draw_manager, var::scrshot_margin)));
    Note(self_, "time run=" + Text(s.script(tsl_Script_get_save, "run_time", 0)) +
                    " play=" + Text(s.script(tsl_Script_get_save, "play_time", 0)));
    // The stage rooms walked through next start a run's player, which reads
    // the run's power level from the run's snapshot.
    if (room == rm::init_room) {
        // The globals are set between the init and the save so that the snapshot includes them.
        // This repeats in each init_room step, so a current snapshot exists whenever the room is
        // left.
        s.script(tsl_Script_game_setting_init);
        s.global(gvar::pow_level) = 1;
        s.global(gvar::rank) = 1;
        s.global(gvar::rank_min) = 1;
        s.global(gvar::rank_max) = 16;
        s.global(gvar::rank_count) = 0;
        s.script(tsl_Script_game_setting_save);
    }
    if (room != rm::init_room) {
        Note(self_, "pause_type=" + Text(s.global(gvar::pause_type)));
        // Equality makes the request once per visit, as the counter passes 5 a single time.
        if (step == kStageSteps) s.call(fn_room_goto_next);
    }
}

void tsl_Object_boot_probe_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // One note per draw event, so counting them tells how many frames were really drawn.
    Note(self_, "drawn");
}
