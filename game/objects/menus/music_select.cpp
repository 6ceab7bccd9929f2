// The music room's track list: the tracks of the language's "bgm_list",
// those the game has played somewhere shown by title and playable, the rest
// hidden. A track plays from its start and the dancing figure takes its
// tempo; cancel stops it, and cancel again leaves for the title.
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;

namespace {
// Colours keep red in the low byte: 65535 is 255 + 255 * 256, full red and green without blue,
// which shows as yellow.
constexpr double kWhite = 16777215, kBlack = 0, kYellow = 65535;
constexpr int kRowHeight = 20;
constexpr double kDefaultBpm = 120;
constexpr const char* kLockedTitle = "??????????";

Val Round(Script& s, const Val& v) { return s.call(fn_round, v); }

// A tempo the figure can dance to: a number above 0.
Val DanceableBpm(Script& s, const Val& section, const Val& bpm)
{
    // The dancer adds 3.6 * bpm / 144 to her phase every step. Zero would freeze her, a negative
    // tempo would run the phase backwards, and an infinite or NaN one would spoil the sum for
    // good. The fallback of 120 adds 3 a step, so a beat of 90 units lasts 30 steps.
    if (bpm.is_number() && std::isfinite(bpm.real()) && bpm > 0) return bpm;
    if (g_MainConsole)
        g_MainConsole->Output("music room: [%s] of bgm_list has no usable bpm; it dances at 120\n", section.text());
    return kDefaultBpm;
}

// Guards what needs at least one track: the modulo on the cursor in Create, and accept and cursor
// moves in Step.
bool HasTracks(Script& s) { return s.my(var::num) > 0; }

void Move(Script& s, int by)
{
    s.script(tsl_Script_play_se, snd::se_cursor);
    // Wraps into the number of tracks, so callers check HasTracks first.
    s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) + by, Val(s.my(var::num)));
}
}  // namespace

void tsl_Object_music_select_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = 1;
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "title", "music");
    // Closed before bgm_list is opened below, as one ini file can be open at a time.
    s.call(fn_ini_close);
    s.script(tsl_Script_stop_bgm);
    s.my(var::cur_s) = "music_cur";
    s.my(var::now) = s.script(tsl_Script_get_cursor_mem, Val(s.my(var::cur_s)), 0);
    s.my(var::num) = 0;
    s.my(var::play_no) = 0;

    const Val list = Val(s.global(gvar::lang_folder)) + "bgm_list";
    s.call(fn_ini_open, list);
    const Val opened = s.script(tsl_Script_get_save, "bgm_open", 0);
    // The list is the run of sections from "bgm_1" up to the first gap.
    for (;;) {
        // Sections count from 1 while the lists count from 0, so entry 0 comes from bgm_1. With
        // bgm_1, bgm_2 and bgm_4 present, num ends at 2 and bgm_4 is not read.
        const Val section = Val("bgm_") + s.call(fn_string, Val(s.my(var::num)) + 1);
        if (!s.call(fn_ini_section_exists, section)) break;
        const int n = s.my(var::num).i32();
        // The saved mask is tested with the track's 1-based number, the same number that
        // get_bgm_id takes when the track is played.
        s.my(var::enable_list)[n] = s.script(tsl_Script_bit_check, opened, n + 1);
        if (Val(s.my(var::enable_list)[n]) > 0.5)
            s.my(var::title_list)[n] = s.call(fn_ini_read_string, section, "title", "error");
        else
            s.my(var::title_list)[n] = kLockedTitle;
        // Read for locked tracks too, so the three lists share one index. The default covers a
        // missing key; DanceableBpm covers a value that is there but unusable.
        s.my(var::bpm_list)[n] = DanceableBpm(s, section, s.call(fn_ini_read_real, section, "bpm", kDefaultBpm));
        // Comes last in the loop, because the section name and n above are both derived from num.
        s.my(var::num) += 1;
    }
    s.call(fn_ini_close);

    // A damaged language folder leaves nothing to wrap the cursor into.
    if (HasTracks(s)) {
        // The remembered cursor may lie past the end of this list: 12 with 10 tracks becomes 2.
        // Step uses it as an index without checking it again.
        s.my(var::now) = Val(s.my(var::now)) % Val(s.my(var::num));
    } else {
        s.my(var::now) = 0;
        if (g_MainConsole) g_MainConsole->Output("music room: %s holds no section bgm_1\n", list.text());
    }
    // The row spacing starts at 0, so the list unfolds from its top line as Step eases it to full
    // height.
    s.my(var::interval) = 0;
    s.my(var::now_y) = 0;
    s.my(var::playing_flag) = 0;
    s.call(fn_draw_set_font, fnt::font_m);
    s.my(var::dx) = 440;
    s.my(var::dy) = 24;
}

void tsl_Object_music_select_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Covers 30% of the remaining distance each step: 0, 6, 10.2, 13.14 and on towards 20. The
    // hand's offset below eases the same way, towards 60 for row 3.
    s.my(var::interval) += (Val(kRowHeight) - Val(s.my(var::interval))) * 0.3;
    s.my(var::now_y) += (Val(s.my(var::now)) * kRowHeight - Val(s.my(var::now_y))) * 0.3;
    s.my(var::state) += 0.03;
    // Adding 0.03 a step overshoots on the 34th at 1.02, so it is clamped; state serves as an
    // alpha in Draw.
    if (s.my(var::state) > 1) s.my(var::state) = 1;
    s.my(var::count) += 1;
    // The easing above goes on during the fade to the title, while input is ignored.
    if (!(s.my(var::active) == 1)) return;

    if (Val(s.of(obj::input, var::push_cancel)) > 0) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        if (s.my(var::playing_flag)) {
            s.script(tsl_Script_stop_bgm);
            s.my(var::playing_flag) = 0;
            // Inside the loop s.my reaches the dancer, not this object, so count, mode and now_bpm
            // are hers. Mode 0 is her idle sway.
            for ([[maybe_unused]] CInstance* it : s.with(obj::music_girl)) {
                s.my(var::count) = 0;
                s.my(var::mode) = 0;
                s.my(var::now_bpm) = Val(s.my(var::default_bpm));
            }
        } else {
            // Cleared so that further presses cannot start a second fade.
            s.my(var::active) = 0;
            s.script(tsl_Script_room_fadeouter, rm::rm_title);
            s.script(tsl_Script_set_cursor_mem, Val(s.my(var::cur_s)), Val(s.my(var::now)));
        }
        return;
    }
    // Tested after cancel, so a room with an empty list can still be left.
    if (!HasTracks(s)) return;
    if (Val(s.of(obj::input, var::push_accept)) > 0) {
        // User event 1 is Other_11 below. A locked track just gives the refusal sound.
        if (Val(s.my(var::enable_list)[s.my(var::now).i32()]) > 0.5) s.event_user(1);
        else s.script(tsl_Script_play_se, snd::se_ng);
        return;
    }
    // Left and right act as up and down. The four tests are independent, so two directions in one
    // step both move the cursor.
    if (s.of(obj::input, var::repeat_up)) Move(s, -1);
    if (s.of(obj::input, var::repeat_down)) Move(s, +1);
    if (s.of(obj::input, var::repeat_left)) Move(s, -1);
    if (s.of(obj::input, var::repeat_right)) Move(s, +1);
}

// Plays the track under the cursor from its start.
void tsl_Object_music_select_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val now = s.my(var::now);
    s.script(tsl_Script_set_cursor_mem, Val(s.my(var::cur_s)), now);
    const Val sound = s.script(tsl_Script_get_bgm_id, now + 1);
    // A track beyond the game's music has no sound, and so never unlocks.
    if (sound < 0) return;
    // Reached once the sound is known to exist; a failed lookup leaves the current music, play_no
    // and the dancer as they were.
    s.script(tsl_Script_stop_bgm);
    s.call(fn_audio_sound_set_track_position, sound, 0);
    s.script(tsl_Script_play_bgm, sound);
    s.my(var::playing_flag) = 1;
    s.my(var::play_no) = now;
    // Fetched before the loop, since inside it s.my would look for bpm_list on the dancer.
    const Val bpm = s.my(var::bpm_list)[now.i32()];
    for ([[maybe_unused]] CInstance* it : s.with(obj::music_girl)) {
        s.my(var::now_bpm) = bpm;
        // Restarts her phase with the track. Her timing keeps the old phase, so a switch at phase
        // 60 reads as a wrap (0 - 60 < 0) and throws notes on her next step.
        s.my(var::count) = 0;
        s.my(var::mode) = 1;
    }
}

void tsl_Object_music_select_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    const Val dx = s.my(var::dx), dy = s.my(var::dy);
    s.call(fn_action_color, kWhite);
    s.call(fn_draw_set_halign, 0);
    s.call(fn_draw_set_font, fnt::font_title);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_copper, 0);
    s.call(fn_draw_text_transformed_colour, 0, 0, "MUSIC ROOM", 0.75, 0.75, 0, kWhite, kWhite, kWhite, kWhite, state);
    s.script(tsl_Script_draw_reset_shader);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, 16, 48, Val(s.my(var::help)), 0.66, -2, 1, 600, 0, state);
    s.script(tsl_Script_draw_reset_shader);

    // The panel is sized for the rows' final spacing and never fades.
    s.script(tsl_Script_draw_rect_alpha, dx + 8, dy + 8, 504, Val(s.my(var::num)) * kRowHeight + 12, kBlack, 0.5);
    // The row numbers fade through this global alpha, while the titles are handed state directly.
    // It is set back to 1 after the rows, or later drawing would inherit it.
    s.call(fn_draw_set_alpha, state);
    s.call(fn_draw_set_font, fnt::font_m);
    s.script(tsl_Script_align_reset);
    const Val now = s.my(var::now), interval = s.my(var::interval);
    for (int i = 0; Val(i) < s.my(var::num); ++i) {
        // With interval at 10.2, row 3 stands at 24 + 16 + 30.6, rounded to 71; once unfolded it
        // rests at 100.
        const Val y = Round(s, dy + 16 + Val(i) * interval);
        const bool current = Val(i) == now;
        s.call(fn_draw_set_font, fnt::font_m);
        s.script(tsl_Script_if_color_mono, current ? 1 : 0);
        s.call(fn_draw_text, Round(s, dx + 16), y, s.call(fn_string_format, i + 1, 2, 0));
        s.call(fn_draw_set_colour, kWhite);
        s.script(tsl_Script_draw_set_gmap_pos_pre, current ? spr::s_grad_iron : spr::s_grad_white, 0);
        s.script(tsl_Script_draw_grad_string, Round(s, dx + 64), y, Val(s.my(var::title_list)[i]), 0.666666666666667,
                 -2, 1.5, 440, 0, state);
        s.script(tsl_Script_draw_reset_shader);
    }
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);

    // The hand sways up to 3 pixels sideways, a full swing every 90 steps as count * 4 reaches
    // 360. Its height follows now_y, which uses the final row spacing even while the rows still
    // unfold.
    s.call(fn_draw_sprite, spr::s_yubi, 0,
           Round(s, dx + s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * 4)),
           Round(s, dy + Val(s.my(var::now_y)) + 24));
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_colour, kYellow);
    s.call(fn_draw_text, Round(s, dx + 16), 492, "Now Playing:");
    s.call(fn_draw_set_colour, kWhite);
    // The title comes from play_no rather than the cursor, so it stays put while the player
    // browses.
    if (s.my(var::playing_flag)) {
        s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
        s.script(tsl_Script_draw_grad_string, Round(s, dx + 114), 508,
                 Val(s.my(var::title_list)[s.my(var::play_no).i32()]), 0.833333333333333, -2, 1.5, 400, 0, state);
        s.script(tsl_Script_draw_reset_shader);
    }
}
