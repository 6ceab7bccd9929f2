// The replay browser: the fifteen slot files on the first page, the replays
// of the user folder on up to eight more, read once when the screen opens.
// A main-game replay opens the stage window; any other plays at once.
#include <cmath>
#include <string>

#include "game/scripts/map_checks.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215, kBlack = 0;
constexpr int kMapKind = 1;  // ds_type_map
// The page count is the slot page plus 120 / 15 = 8 pages of user files.
constexpr int kRows = 15, kPages = 9, kUserFiles = 120;
constexpr int kMainGame = 0, kPractice = 2;
// Step takes input in kTaking alone; kLeaving and kChosen both shut it out, one during the fade to
// the title, the other while a chosen row is being opened or played.
constexpr int kTaking = 1, kLeaving = 0, kChosen = 2;  // active
constexpr const char* kNoFile = "__noone__";
// A row of more hyphens than this is a placeholder, not a replay.
constexpr int kMaxHyphens = 12;

bool Pressed(Script& s, Var flag) { return Val(s.of(obj::input, flag)) > 0; }

Val TwoDigits(Script& s, int n) { return n < 10 ? Val("0") + s.call(fn_string, n) : s.call(fn_string, n); }

// A value read from a replay file may be of another type. Fractions such as 2.5 fail the floor
// test, and a NaN fails the range test.
bool WholeIn(const Val& v, double low, double high)
{
    if (!v.is_number()) return false;
    const double d = v.real();
    return d >= low && d <= high && std::floor(d) == d;
}

// A replay the run set-up can start: a play mode it knows, for practice a
// stage it has a room for, and only values a real run can have.
bool Playable(Script& s, const Val& map, const Val& path)
{
    // A missing key comes back as undefined, which is no number, so such a map is refused.
    const Val mode = s.call(fn_ds_map_find_value, map, "mode");
    if (!WholeIn(mode, 0, 4)) return false;
    if (mode == Val(kPractice) && !WholeIn(s.call(fn_ds_map_find_value, map, "stage"), 1, 6)) return false;
    const std::string wrong = ReplayMap_WrongKey(s, map);
    if (wrong.empty()) return true;
    ReplayMap_SayRefused(s, path, wrong);
    return false;
}

// Undoes the kChosen that Step set, so another row can be tried after one that would not start.
void Refuse(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_cancel);
    s.my(var::active) = kTaking;
}
}  // namespace

void tsl_Object_replay_select_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = kTaking;
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "title", "replay");
    s.call(fn_ini_close);
    s.script(tsl_Script_play_bgm, snd::bgm_title);
    s.my(var::now) = s.script(tsl_Script_get_cursor_mem, "rep_cur", 0);
    s.my(var::now_page) = s.script(tsl_Script_get_cursor_mem, "rep_page", 0);
    s.my(var::num) = kRows;
    s.my(var::page_num) = 1;
    s.script(tsl_Script_directory_check_and_make);

    // Gives each cell of the nine pages a value, so Draw may read a row that no file fills; n =
    // 134 is page 8, row 14.
    for (int n = kRows * kPages - 1; n >= 0; --n) {
        const int page = n / kRows, row = n % kRows;
        s.my(var::text_list).at(page, row) = "";
        s.my(var::file_path_list).at(page, row) = "";
        s.my(var::fname_list).at(page, row) = "";
        s.my(var::enable_list).at(page, row) = 0;
    }

    for (int i = 0; i < kRows; ++i) {
        const Val path = Val("replay\\sk01_") + TwoDigits(s, i) + Val(".rpy");
        const Val text = s.script(tsl_Script_replay_file_data_text, path, 1, i);
        s.my(var::text_list).at(0, i) = text;
        s.my(var::file_path_list).at(0, i) = path;
        s.my(var::fname_list).at(0, i) = s.call(fn_filename_name, path);
        // A typed name can hold eight hyphens at most, which alone stays below the limit.
        s.my(var::enable_list).at(0, i) = s.call(fn_string_count, "-", text) > kMaxHyphens ? 0 : 1;
    }

    for (int i = 0; i < kUserFiles; ++i) {
        // File index 17 lands on page 2, row 2. Page 0 belongs to the slots, hence the 1.
        const int page = 1 + i / kRows, row = i % kRows;
        // The first call starts the search that the later calls continue. Once it runs out, the
        // name leads to no file and the remaining rows are disabled.
        const Val name = i == 0 ? s.call(fn_file_find_first, "replay\\user\\*.rpy", 0) : s.call(fn_file_find_next);
        s.my(var::fname_list).at(page, row) = name;
        const Val path = Val("replay\\user\\") + name;
        if (s.call(fn_file_exists, path)) {
            s.my(var::file_path_list).at(page, row) = path;
            s.my(var::enable_list).at(page, row) = 1;
            // The last file found decides the count: index 14 gives 2 pages, index 15 opens the
            // third.
            s.my(var::page_num) = Val(1) + s.call(fn_ceil, Val(i + 1) / Val(kRows));
        } else {
            s.my(var::enable_list).at(page, row) = 0;
            s.my(var::file_path_list).at(page, row) = kNoFile;
        }
        s.my(var::text_list).at(page, row) =
            s.script(tsl_Script_replay_file_data_text, Val(s.my(var::file_path_list).at(page, row)), 2);
    }
    s.call(fn_file_find_close);

    // Rows start folded together, and Step opens them to 24 apart.
    s.my(var::interval) = 0;
    s.my(var::now_y) = Val(s.my(var::now)) * Val(s.my(var::interval));
    // string_width measures in the current font, so the font of the rows has to be set first. A
    // first row 700 wide puts the column at 480 - 350 = 130.
    s.call(fn_draw_set_font, fnt::font_m);
    const Val width = s.call(fn_string_width, Val(s.my(var::text_list).at(0, 0)));
    s.my(var::dx) = Val(480) - s.call(fn_floor, width / Val(2));
    s.my(var::dy) = 128;
}

void tsl_Object_replay_select_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Closes three tenths of the gap per step, 0, 7.2, 12.24 and so on towards 24; now_y follows
    // the selected row in the same way.
    s.my(var::interval) += (Val(24) - Val(s.my(var::interval))) * 0.3;
    s.my(var::now_y) += (Val(s.my(var::now)) * Val(24) - Val(s.my(var::now_y))) * 0.3;
    s.my(var::state) += 0.03;
    if (s.my(var::state) > 1) s.my(var::state) = 1;
    s.my(var::count) += 1;
    // Below here is input; the animation above runs on in the other two states.
    if (!(s.my(var::active) == kTaking)) return;

    if (Pressed(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::active) = kLeaving;
        s.script(tsl_Script_room_fadeouter, rm::rm_title);
        return;
    }
    if (Pressed(s, var::push_accept)) {
        const Val enabled = s.my(var::enable_list).at(s.my(var::now_page).i32(), s.my(var::now).i32());
        if (enabled == Val(1)) {
            s.script(tsl_Script_play_se, snd::se_accept);
            // Set before the event: a refusal inside it puts active back to kTaking, and in the
            // other order the list would stay shut.
            s.my(var::active) = kChosen;
            s.event_user(0);
        } else {
            s.script(tsl_Script_play_se, snd::se_cancel);
        }
        return;
    }
    const Val rows = s.my(var::num), pages = s.my(var::page_num);
    if (Pressed(s, var::repeat_up)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) - 1, rows);
    }
    if (Pressed(s, var::repeat_down)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) + 1, rows);
    }
    if (Pressed(s, var::repeat_left)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        // Folding the rows makes the new page fan out, and it hides the file names until the rows
        // are nearly apart again.
        s.my(var::interval) = 0;
        s.my(var::now_page) = s.script(tsl_Script_normaling, Val(s.my(var::now_page)) - 1, pages);
    }
    if (Pressed(s, var::repeat_right)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::interval) = 0;
        s.my(var::now_page) = s.script(tsl_Script_normaling, Val(s.my(var::now_page)) + 1, pages);
    }
}

// The chosen row: a main-game replay opens the stage window, any other
// plays. A file that has gone, does not decode or names nothing the run
// set-up can start is refused, and the list takes input again.
void tsl_Object_replay_select_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val path = s.my(var::file_path_list).at(s.my(var::now_page).i32(), s.my(var::now).i32());
    Val map;
    if (s.call(fn_file_exists, path)) map = s.script(tsl_Script_ds_map_load, path);
    // The handle has to be a number and name a live map before a key is read from it.
    if (!map.is_number() || !s.call(fn_ds_exists, map, kMapKind)) return Refuse(s);
    if (!Playable(s, map, path)) {
        // This event owns the loaded map and frees it here when refused, or at the end once the
        // replay has been handed on.
        s.call(fn_ds_map_destroy, map);
        return Refuse(s);
    }
    if (s.call(fn_ds_map_find_value, map, "mode") == Val(kMainGame)) {
        const Val window = s.call(fn_instance_create, 0, 0, obj::replay_select_stage);
        const Val browser = s.id();
        // The window's Create has already run by now, so it gets its opener and file here, before
        // its user event 0. It is handed the path and not the map, which is destroyed below.
        s.of(window.i32(), var::parent_id) = browser;
        s.of(window.i32(), var::filepath) = path;
        // The loop makes the window the current instance; outside it event_user(0) would run this
        // very event again.
        for ([[maybe_unused]] CInstance* it : s.with(window.i32())) s.event_user(0);
    } else {
        s.event_user(1);
    }
    s.call(fn_ds_map_destroy, map);
}

void tsl_Object_replay_select_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Stays -1 when no stage window is open, as for the modes that play at once.
    Val stage = -1;
    if (s.call(fn_instance_exists, obj::replay_select_stage)) stage = s.of(obj::replay_select_stage, var::now);
    // The cursor is still on the row that was accepted, because Step moves it in kTaking alone.
    const Val path = s.my(var::file_path_list).at(s.my(var::now_page).i32(), s.my(var::now).i32());
    // A negative result is treated as a refusal: the stage window goes, if there is one, and the
    // list takes input again.
    if (s.script(tsl_Script_replay_play, path, stage, 0) < Val(0)) {
        s.call(fn_instance_destroy, obj::replay_select_stage);
        Refuse(s);
    }
}

void tsl_Object_replay_select_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_halign, 1);
    s.call(fn_draw_set_font, fnt::font_title);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_itemrate, 0);
    s.call(fn_draw_text_transformed_colour, 480, 32, "REPLAY", 0.75, 0.75, 0, kWhite, kWhite, kWhite, kWhite, state);
    s.script(tsl_Script_draw_reset_shader);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, 480, 80, Val(s.my(var::help)), 0.66, -2, 1, 600, 1, state);
    s.script(tsl_Script_draw_reset_shader);
    // The black band grows in height and darkens as state rises.
    s.call(fn_draw_sprite_ext, spr::s_defback, 0, 480, 318, 15, Val(100) * state, 0, kBlack, Val(0.75) * state);

    s.call(fn_draw_set_alpha, state);
    s.call(fn_draw_set_font, fnt::font_m);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 255, 255, 64));
    const Val dx = s.call(fn_round, Val(s.my(var::dx)));
    const Val dy = s.my(var::dy);
    // The literal is split because a hex escape runs on through hex digits and would swallow the F
    // of FPS.
    s.call(fn_draw_text, dx, s.call(fn_round, dy),
           "Name      Score         Mode    Stage       Date   \xE3\x80\x80" "FPS    Ver");
    const int page = s.my(var::now_page).i32();
    const Val interval = s.my(var::interval);
    const Val grey = s.call(fn_make_colour_rgb, 128, 128, 128);
    for (int i = 0; i < kRows; ++i) {
        s.call(fn_draw_set_font, fnt::font_m);
        const bool enabled = Val(s.my(var::enable_list).at(page, i)) == Val(1);
        // A disabled row stays grey under the cursor too.
        s.call(fn_draw_set_colour, enabled && s.my(var::now) == i ? Val(kWhite) : grey);
        // With dy at 128 and the rows fully open, row 3 lies at 128 + 24 + 72 = 224.
        const Val y = dy + Val(24) + Val(i) * interval;
        s.call(fn_draw_text, dx, s.call(fn_round, y), Val(s.my(var::text_list).at(page, i)));
        // Starting from 0 the interval passes 23.5 in its eleventh step, and the file names appear
        // then.
        if (interval >= Val(23.5) && enabled) {
            s.call(fn_draw_set_font, fnt::font_s);
            s.call(fn_draw_text, dx, s.call(fn_round, y + Val(16)), Val(s.my(var::fname_list).at(page, i)));
        }
    }
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_font, fnt::font_m);
    // now_page counts from 0, so it is shown one higher.
    s.call(fn_draw_text, 540, 520,
           Val("<  Page") + s.call(fn_string_format, Val(s.my(var::now_page)) + Val(1), 2, 0) + Val("/") +
               s.call(fn_string_format, Val(s.my(var::page_num)), 2, 0) + Val("  >"));
    // Four degrees a step bring the hand round in 90 steps, swaying 3 pixels to either side, while
    // the eased now_y makes it glide between rows.
    const Val sway = s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * Val(4));
    s.call(fn_draw_sprite, spr::s_yubi, 0, s.call(fn_round, Val(s.my(var::dx)) - Val(16) + sway),
           s.call(fn_round, dy + Val(24) + Val(s.my(var::now_y)) + Val(8)));
}
