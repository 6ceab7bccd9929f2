// Challenge mode's menu: the spell cards of the language's list, ten to a
// page, with the marks of the characters who cleared them, the cards met so
// far open by name and the rest hidden; the open card under the cursor
// shows its thumbnail, its tries, clears and best score, and once cleared
// its name, caster and notes. Slow changes the character; accepting an open
// card starts it on Lunatic, cancel leaves for the title.
#include "game/objects/title/menu_list.h"
#include "game_names.h"
#include "runner/core/console.h"

using namespace coderefs;
using title_menu_list::Fired;
using title_menu_list::StepCursor;

namespace {
constexpr double kWhite = 16777215, kBlack = 0;
constexpr int kRows = 10;
constexpr double kRowSpacing = 24;
constexpr double kEase = 0.3;
// Both values go into globals when a card starts: 3 into `mode` and 3 into `def`.
constexpr int kChallengeMode = 3, kLunatic = 3;
constexpr int kAlignLeft = 0, kAlignRight = 2;
// A loaded picture gets its origin 160 pixels in from its left and top edges, so a 320-pixel
// square is centred on 176, 240.
constexpr double kThumbX = 176, kThumbY = 240, kThumbOrigin = 160;
constexpr double kIconPitch = 112;
constexpr double kDetailSize = 0.833333333333333;
constexpr const char* kHidden = "????????";

// Create leaves `total_num` at 0 when the list file has no "No.1" section. Code that indexes the
// per-card lists with the cursor's index must ask this first, since those lists are then never
// filled.
bool HasList(Script& s) { return s.my(var::total_num) > 0; }

Val Text(const Script& s, const Val& v) { return s.call(fn_string, v); }

// The clear mask of list index k; 0 past the list.
Val Mask(Script& s, int32_t k)
{
    // With an empty list the drawing code still arrives here with k = 0, and this test keeps it
    // from reading an unfilled `clear_list`.
    if (k < 0 || !(Val(k) < s.my(var::total_num))) return 0;
    return s.my(var::clear_list)[k];
}

// The remembered row and page are only hints: a shorter list than the one
// they were taken on must not lead past its end.
void KeepInside(Script& s, Var index, const Val& count)
{
    // The upper bound is applied first and the lower one second, so the result is never negative:
    // row 7 with a count of 3 becomes 2, and a count of 0 gives -1 here, then 0 on the next line.
    Val v = s.call(fn_min, Val(s.my(index)), count - 1);
    s.my(index) = s.call(fn_max, 0, v);
}

void TurnPage(Script& s, int by)
{
    s.script(tsl_Script_play_se, snd::se_cursor);
    // The row spacing collapses to nothing, and Step spreads the new page's rows out again.
    s.my(var::interval) = 0;
    s.my(var::now_page) =
        s.script(tsl_Script_normaling, Val(s.my(var::now_page)) + by, Val(s.my(var::page_num)));
    // User event 11 reads the new `now_page`, so it must come after the page change. It reloads
    // the thumbnails and recomputes `now_num`, which the cursor test below relies on.
    s.event_user(11);
    // Only the last page can be shorter than the others. With 23 cards, turning from row 7 of the
    // second page to the third, which has 3 rows, puts the cursor on row 2.
    if (s.my(var::now) >= s.my(var::now_num)) s.my(var::now) = Val(s.my(var::now_num)) - 1;
    s.my(var::thumb_alpha) = 0;
}

void RememberCursors(Script& s)
{
    // Create reads these same three keys back, so a key changed here must change there too. Both
    // ways out of the menu, cancelling and starting a card, come through this function.
    s.script(tsl_Script_set_cursor_mem, "chall_cur", Val(s.my(var::now)));
    s.script(tsl_Script_set_cursor_mem, "chall_page", Val(s.my(var::now_page)));
    s.script(tsl_Script_set_cursor_mem, "chall_chara", Val(s.my(var::chara)));
}

// The mark of a clear mask by how many characters cleared the card.
const char* Mark(const Val& cleared)
{
    // The argument is a count of characters, not the mask itself; Other_22 passes it what
    // `bit_bitnum` makes of the mask. A count of 0 falls through to the blank.
    if (cleared == Val(1) || cleared == Val(2)) return "`";
    if (cleared == Val(3)) return "\\#";
    return " ";
}

void GradText(Script& s, double x, double y, const Val& text, double width)
{
    // The text fades in with `state`. The gradient is not chosen here: callers set the gradient
    // map before their calls and reset the shader after them.
    s.script(tsl_Script_draw_grad_string, x, y, text, kDetailSize, -2, 1.5, width, kAlignLeft,
             Val(1) * s.my(var::state));
}

void DrawHeader(Script& s)
{
    const Val state = s.my(var::state);
    s.call(fn_action_color, kWhite);
    s.call(fn_draw_set_halign, kAlignLeft);
    s.call(fn_draw_set_font, fnt::font_title);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_copper, 0);
    s.call(fn_draw_text_transformed_colour, 0, 0, "LUNATIC CHALLENGE", 0.75, 0.75, 0, kWhite, kWhite, kWhite, kWhite,
           Val(1) * state);
    s.script(tsl_Script_draw_reset_shader);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, 16, 48, Val(s.my(var::help)), 0.66, -2, 1, 600, kAlignLeft,
             Val(1) * state);
    s.script(tsl_Script_draw_reset_shader);
    s.script(tsl_Script_draw_rect_alpha, 8, 72, 336, 336, kBlack, 0.5);
    s.script(tsl_Script_draw_sys_window, spr::s_sys_win, 352, 64, 592, 312);
    s.script(tsl_Script_draw_sys_window, spr::s_sys_win, 352, 376, 592, 152);
}

void DrawRows(Script& s, int32_t k)
{
    const Val dx = s.my(var::dx), dy = s.my(var::dy), interval = s.my(var::interval);
    s.call(fn_draw_set_alpha, Val(1) * s.my(var::state));
    s.call(fn_draw_set_font, fnt::font_m);
    s.script(tsl_Script_align_reset);
    // The `HasList` test must stand first, as `enable_list` has no entries for an empty list. The
    // flag describes only the card under the cursor, index k.
    const bool open = HasList(s) && Val(s.my(var::enable_list)[k]) > 0.5;
    // The text and star lists cover every card, so the page's rows start at an offset: page 2,
    // counted from 0, starts at index 20.
    const int32_t first = s.my(var::now_page).i32() * s.my(var::num).i32();
    for (int i = 0; Val(i) < s.my(var::now_num); ++i) {
        // Only the cursor's row can get 1, and only if its card is open; a hidden card under the
        // cursor is passed 0 like the other rows.
        s.script(tsl_Script_if_color_mono, open && s.my(var::now) == Val(i) ? 1 : 0);
        // While the spacing eases toward 24 it takes fractional values such as 7.2, so positions
        // are rounded to whole pixels.
        s.call(fn_draw_text, s.call(fn_round, dx + 16), s.call(fn_round, dy + Val(i) * interval),
               Val(s.my(var::text_list)[first + i]));
        s.call(fn_draw_set_colour, kWhite);
        s.call(fn_draw_text, s.call(fn_round, dx), s.call(fn_round, dy + Val(i) * interval),
               Val(s.my(var::star_list)[first + i]));
    }
    // Puts alignment, alpha, colour and font back to plain values; the page line and the counts
    // drawn next set neither alpha, colour nor font themselves.
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);
    s.script(tsl_Script_color_white);
    s.call(fn_draw_set_font, fnt::font_m);
}

void DrawPageAndThumbnail(Script& s)
{
    const Val dx = s.my(var::dx), dy = s.my(var::dy);
    s.call(fn_draw_text, 740, dy + 240,
           Val("<  Page") + s.call(fn_string_format, Val(s.my(var::now_page)) + 1, 2, 0) + "/" +
               s.call(fn_string_format, Val(s.my(var::page_num)), 2, 0) + "  >");
    // `lengthdir_y` serves as a sine wave here: the pointer sways up to 3 pixels left and right,
    // one full swing every 90 steps, as `count` advances the angle by 4 degrees a step. Its height
    // follows the eased `now_y`, not the row directly.
    s.call(fn_draw_sprite, spr::s_yubi, 0,
           s.call(fn_round, dx - 16 + s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * 4)),
           s.call(fn_round, dy + Val(s.my(var::now_y)) + 8));
    // `thumb` holds just the current page's ten sprites, so it is indexed by the row alone, not by
    // the list index used for the texts.
    s.call(fn_draw_sprite_ext, Val(s.my(var::thumb)[s.my(var::now).i32()]), 0, kThumbX, kThumbY, 1, 1, 0, kWhite,
           Val(s.my(var::thumb_alpha)));
}

void DrawCounts(Script& s, const Val& n)
{
    s.call(fn_draw_set_halign, kAlignLeft);
    // Save keys are built from the card's number, which starts at 1, hence n and not k. The cap of
    // 999 keeps the clears within their three digits.
    const Val clears = s.call(fn_min, 999, s.script(tsl_Script_get_save, Val("challenge_count") + Text(s, n), 0));
    const Val tries = s.call(fn_min, 9999, s.script(tsl_Script_get_save, Val("challenge_try") + Text(s, n), 0));
    s.call(fn_draw_text, 16, 408,
           Val("Try ") + s.call(fn_string_format, clears, 3, 0) + "/" + s.call(fn_string_format, tries, 3, 0));
    s.call(fn_draw_text, 168, 408, "Score");
    // Right alignment makes the score end at x 336 however many digits it has; the left alignment
    // is restored below for the texts that follow.
    s.call(fn_draw_set_halign, kAlignRight);
    s.call(fn_draw_text, 336, 408, Text(s, s.script(tsl_Script_get_save, Val("challenge_score") + Text(s, n), 0)));
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_halign, kAlignLeft);
}

// The card's own texts once cleared; before that what opening it or
// starting it takes.
void DrawDetails(Script& s, int32_t k, const Val& n)
{
    if (!HasList(s)) return;
    // The mask is nonzero as soon as one character has cleared the card, so the texts do not
    // depend on the character now chosen.
    if (Mask(s, k) > 0.5) {
        s.call(fn_draw_text, 384, 408, "Name");
        s.call(fn_draw_text, 644, 408, "User");
        s.call(fn_draw_text, 384, 428, "Notes");
        s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
        GradText(s, 444, 408, Val(s.my(var::info_list).at(k, 1)), 192);
        GradText(s, 704, 408, Val(s.my(var::info_list).at(k, 2)), 204);
        GradText(s, 384, 450, Val(s.my(var::info_list).at(k, 3)), 528);
        s.script(tsl_Script_draw_reset_shader);
        return;
    }
    const bool open = s.script(tsl_Script_get_save, Val("challenge_open") + Text(s, n), 0) > 0.5;
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    // An open card that is not yet cleared shows the shared `ok` text; a hidden one shows its own
    // "disable" text from column 4.
    GradText(s, 384, 408, open ? Val(s.my(var::ok)) : Val(s.my(var::info_list).at(k, 4)), 528);
    s.script(tsl_Script_draw_reset_shader);
}

void DrawCharacters(Script& s, int32_t k)
{
    s.call(fn_draw_set_font, fnt::font_m);
    const Val mask = Mask(s, k);
    for (int j = 0; Val(j) < s.my(var::chara_num); ++j) {
        const bool chosen = s.my(var::chara) == Val(j);
        // Only the chosen icon is displaced. Step shrinks `icon_gap` after each change of
        // character, so the icon shakes briefly and settles.
        const Val g = chosen ? Val(s.my(var::icon_gap)) : Val(0);
        s.script(tsl_Script_if_color_mono, chosen ? 1 : 0);
        // `draw_sprite_ext` takes its blend colour as an argument, so the colour set by
        // `if_color_mono` is read back and handed over; it is reset to white right after.
        s.call(fn_draw_sprite_ext, spr::s_challenge_icon, j,
               Val(16) + s.call(fn_round, s.call(fn_lengthdir_x, g, s.my(var::gap_dir))) + kIconPitch * j,
               Val(432) + s.call(fn_round, s.call(fn_lengthdir_y, g, s.my(var::gap_dir))), 1, 1, 0,
               s.call(fn_draw_get_color), 1);
        s.script(tsl_Script_color_white);
        // The loop counts characters from 0, while `bit_check` is asked for j + 1. The star's
        // scale is `thumb_alpha`, so it grows from nothing each time the cursor moves to another
        // card.
        if (s.script(tsl_Script_bit_check, mask, j + 1) > 0.5)
            s.call(fn_draw_sprite_ext, spr::s_clear_star, 0, 96 + kIconPitch * j, 496, Val(s.my(var::thumb_alpha)),
                   Val(s.my(var::thumb_alpha)), 0, kWhite, 1);
    }
    s.call(fn_draw_text, 16, 512, "Chara Select : Slow Button");
}
}  // namespace

void tsl_Object_challenge_select_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = 1;
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "title_help", "challenge");
    s.my(var::ok) = s.script(tsl_Script_ini_read_string_return, "challenge", "challenge_ok");
    s.call(fn_ini_close);
    s.script(tsl_Script_play_bgm, snd::bgm_title);
    s.my(var::now) = s.script(tsl_Script_get_cursor_mem, "chall_cur", 0);
    s.my(var::now_page) = s.script(tsl_Script_get_cursor_mem, "chall_page", 0);
    s.my(var::num) = kRows;
    s.my(var::now_num) = kRows;
    s.my(var::total_num) = 0;
    s.my(var::page_num) = 1;
    s.my(var::icon_gap) = 0;
    s.my(var::gap_dir) = 0;
    s.my(var::thumb_alpha) = 0;
    s.my(var::chara) = s.script(tsl_Script_get_cursor_mem, "chall_chara", 0);
    s.my(var::chara_num) = 3;
    // The third character is offered only once the save holds `chara_open_flag`.
    if (!(s.script(tsl_Script_get_save, "chara_open_flag", 0) > 0.5)) s.my(var::chara_num) = 2;
    // Each row gets its own copy of the placeholder because Other_21 replaces the sprites'
    // contents in place; working on `s_no_image` itself would change it everywhere. Other_5
    // deletes the copies.
    for (int i = 0; i < kRows; ++i) s.my(var::thumb)[i] = s.call(fn_sprite_duplicate, spr::s_no_image);
    if (!s.call(fn_directory_exists, "thumb")) s.call(fn_directory_create, "thumb");

    // The list runs from "No.1" without a gap: tens first, then ones.
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "sp_list");
    // With 23 cards the first loop finds No.10 and No.20 and stops at the absent No.30; the second
    // goes on from 20, finds No.21 to No.23 and stops at No.24.
    auto section = [&s](const Val& n) { return Val("No.") + s.call(fn_string, n); };
    while (s.call(fn_ini_section_exists, section(Val(s.my(var::total_num)) + 10))) s.my(var::total_num) += 10;
    while (s.call(fn_ini_section_exists, section(Val(s.my(var::total_num)) + 1))) s.my(var::total_num) += 1;
    // Rounding up gives a partly filled last page its own number: 23 cards make 3 pages, and 20
    // make 2. An empty list makes 0.
    s.my(var::page_num) = s.call(fn_ceil, Val(s.my(var::total_num)) / s.my(var::num));
    for (int i = 0; Val(i) < s.my(var::total_num); ++i) {
        const Val name = section(i + 1);
        // Column 0 is the name in the list rows, columns 1 to 3 are the details of a cleared card,
        // and column 4 is the text for a hidden one. Other_22 and DrawDetails rely on this order.
        s.my(var::info_list).at(i, 0) = s.call(fn_ini_read_string, name, "name_eng", "");
        s.my(var::info_list).at(i, 1) = s.call(fn_ini_read_string, name, "name", "");
        s.my(var::info_list).at(i, 2) = s.call(fn_ini_read_string, name, "user", "");
        s.my(var::info_list).at(i, 3) = s.script(tsl_Script_ini_read_string_return, name, "comment");
        s.my(var::info_list).at(i, 4) = s.script(tsl_Script_ini_read_string_return, name, "disable");
    }
    s.call(fn_ini_close);
    s.my(var::now_num) = Val(s.my(var::num));

    // The page must be in range before user event 11 uses it to pick thumbnails and count rows.
    // The floor of 1 turns an empty list's 0 pages into page 0.
    KeepInside(s, var::now_page, s.call(fn_max, 1, s.my(var::page_num)));
    // Event 10 fills `clear_list`, which event 12 reads for the marks, so their order matters.
    // Event 11 sets `now_num`, which the row's clamp below needs.
    s.event_user(10);
    s.event_user(12);
    s.event_user(11);
    KeepInside(s, var::now, s.call(fn_max, 1, s.my(var::now_num)));
    s.my(var::interval) = 0;
    // The spacing is 0 at this point, so the pointer starts at the top and slides down to the
    // remembered row.
    s.my(var::now_y) = Val(s.my(var::now)) * s.my(var::interval);
    s.call(fn_draw_set_font, fnt::font_m);
    s.my(var::dx) = 392;
    s.my(var::dy) = 96;
}

void tsl_Object_challenge_select_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Each step closes 0.3 of the remaining distance, so from 0 the spacing goes to 7.2, then
    // 12.24, and on toward 24.
    s.my(var::interval) += (Val(kRowSpacing) - Val(s.my(var::interval))) * kEase;
    // The target uses the full spacing of 24, not the current `interval`, so the pointer heads for
    // the row's final place even while the rows are still spreading.
    s.my(var::now_y) += (Val(s.my(var::now)) * kRowSpacing - Val(s.my(var::now_y))) * kEase;
    s.my(var::state) += 0.03;
    if (s.my(var::state) > 1) s.my(var::state) = 1;
    s.my(var::icon_gap) = Val(s.my(var::icon_gap)) * 0.8;
    // From 4 the gap stays above 0.5 for nine steps, each with a new random direction. On the
    // tenth it is about 0.43, which the drawing rounds to no offset at all.
    if (s.my(var::icon_gap) > 0.5) s.my(var::gap_dir) = s.call(fn_random, 360);
    s.my(var::thumb_alpha) += 0.05;
    if (s.my(var::thumb_alpha) > 1) s.my(var::thumb_alpha) = 1;
    s.my(var::count) += 1;
    // The easing and fades above run on after a choice; only input stops, since `active` becomes 0
    // on cancel and 2 on accept.
    if (!(s.my(var::active) == 1)) return;

    // Cancel is tested before the empty-list check, so the player can leave even when there are no
    // cards.
    if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::active) = 0;
        s.script(tsl_Script_room_fadeouter, rm::rm_title);
        RememberCursors(s);
        return;
    }
    // An empty list has nothing to choose.
    if (!HasList(s)) return;
    if (Fired(s, var::push_accept)) {
        // Page and row make the list index counted from 0: page 2, row 2 is index 22, the card
        // "No.23".
        const int32_t index = s.my(var::now_page).i32() * s.my(var::num).i32() + s.my(var::now).i32();
        if (Val(s.my(var::enable_list)[index]) > 0.5) {
            s.script(tsl_Script_play_se, snd::se_accept);
            // Set before the event runs, so a second press cannot start the card again.
            s.my(var::active) = 2;
            s.event_user(1);
        } else {
            s.script(tsl_Script_play_se, snd::se_cancel);
        }
        return;
    }
    if (Val(s.of(obj::input, var::push_slow)) > 0.5) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::chara) = s.script(tsl_Script_normaling, Val(s.my(var::chara)) + 1, Val(s.my(var::chara_num)));
        s.my(var::icon_gap) = 4;
    }
    // The callback restarts the fade, as the cursor now points at another thumbnail. Passing
    // `now_num` keeps the cursor to the rows of the current page, which may be fewer than ten.
    StepCursor(
        s,
        [&s] {
            s.script(tsl_Script_play_se, snd::se_cursor);
            s.my(var::thumb_alpha) = 0;
        },
        var::now_num);
    if (Fired(s, var::repeat_left)) TurnPage(s, -1);
    if (Fired(s, var::repeat_right)) TurnPage(s, +1);
}

// Starts the card under the cursor on Lunatic with the chosen character.
void tsl_Object_challenge_select_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RememberCursors(s);
    s.global(gvar::mode) = kChallengeMode;
    s.global(gvar::def) = kLunatic;
    s.global(gvar::chara) = Val(s.my(var::chara));
    s.global(gvar::back_room) = Val(s.builtin(var_room));
    // The stage setting is given the card's number, counted from 1, so index 22 is passed as 23.
    // The mode, difficulty and character globals are already set by then.
    s.script(tsl_Script_stage_move_setting,
             Val(s.my(var::now_page)) * s.my(var::num) + s.my(var::now) + 1, 0);
}

// The clear masks. A text read as a mask counts as the number it spells.
void tsl_Object_challenge_select_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (int i = 0; Val(i) < s.my(var::total_num); ++i)
        s.my(var::clear_list)[i] =
            Val(s.script(tsl_Script_get_save, Val("challenge_clear") + Text(s, i + 1), "0")).real();
}

// The page's thumbnails: an open card's picture when it has one; otherwise
// the placeholder, and its bullet score goes back to 0.
void tsl_Object_challenge_select_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // With no pages there is no last page to measure, so the row count is 0 and the sprites keep
    // the placeholder they were made from.
    if (!(s.my(var::page_num) > 0)) {
        s.my(var::now_num) = 0;
        return;
    }
    // The last page holds what the full pages before it leave over: 23 cards less 2 times 10 is 3.
    // An exact multiple still gives ten, as 20 less 10 does.
    if (s.my(var::now_page) == Val(s.my(var::page_num)) - 1)
        s.my(var::now_num) = Val(s.my(var::total_num)) - Val(s.my(var::now_page)) * s.my(var::num);
    else
        s.my(var::now_num) = Val(s.my(var::num));
    for (int i = 0; Val(i) < s.my(var::now_num); ++i) {
        const Val n = Val(s.my(var::now_page)) * s.my(var::num) + i + 1;
        const Val file = Val("thumb\\") + Text(s, n);
        const Val sprite = s.my(var::thumb)[i];
        if (s.call(fn_file_exists, file) &&
            s.script(tsl_Script_get_save, Val("challenge_open") + Text(s, n), 0) > 0.5) {
            // Replacing keeps the same sprite index, so `thumb` stays valid and no further sprite
            // needs deleting.
            if (s.call(fn_sprite_replace, sprite, file, 1, false, false, kThumbOrigin, kThumbOrigin) > 0.5) continue;
            if (g_MainConsole) g_MainConsole->Output("challenge menu: %s is no picture\n", file.text());
            // A file that could not be loaded may follow another page's picture in this slot, so
            // the placeholder is put back. The `continue` leaves this card's bullet score as it
            // was.
            s.call(fn_sprite_assign, sprite, spr::s_no_image);
            continue;
        }
        s.script(tsl_Script_set_save, Val("bullet_score") + Text(s, n), 0);
        s.call(fn_sprite_assign, sprite, spr::s_no_image);
    }
}

// The list lines, clear marks and open flags; numbers right-aligned to the
// width of the largest.
void tsl_Object_challenge_select_Other_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The logarithm below has no value for a total of 0.
    if (!HasList(s)) return;
    // The digit count of the largest number: for 23 cards log10 is about 1.36, which gives 2, and
    // card 7 is padded to "No. 7".
    const Val width = s.call(fn_floor, Val(s.call(fn_log10, s.my(var::total_num))) + 1);
    for (int i = 0; Val(i) < s.my(var::total_num); ++i) {
        const Val n = i + 1;
        s.my(var::star_list)[i] = Mark(s.script(tsl_Script_bit_bitnum, s.my(var::clear_list)[i]));
        const Val number = Val("No.") + s.call(fn_string_format, n, width, 0) + " ";
        if (s.script(tsl_Script_get_save, Val("challenge_open") + Text(s, n), 0) > 0.5) {
            s.my(var::text_list)[i] = number + Val(s.my(var::info_list).at(i, 0));
            // This flag is what Step tests on accept, and it is taken only once, when the menu is
            // created.
            s.my(var::enable_list)[i] = 1;
        } else {
            s.my(var::text_list)[i] = number + kHidden;
            s.my(var::enable_list)[i] = 0;
        }
    }
}

// The ten pictures belong to this visit only.
void tsl_Object_challenge_select_Other_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Duplicated sprites are not freed with the instance, so each must be deleted by hand. The
    // loop relies on `num` still being the number of copies Create made.
    for (int i = 0; Val(i) < s.my(var::num); ++i) s.call(fn_sprite_delete, Val(s.my(var::thumb)[i]));
}

void tsl_Object_challenge_select_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // One index serves all the panels, so they describe the same card. For an empty list it is 0,
    // and the helpers that read the per-card lists guard against that themselves.
    const int32_t k = s.my(var::now_page).i32() * s.my(var::num).i32() + s.my(var::now).i32();
    const Val n = k + 1;
    DrawHeader(s);
    DrawRows(s, k);
    DrawPageAndThumbnail(s);
    DrawCounts(s, n);
    DrawDetails(s, k, n);
    DrawCharacters(s, k);
}
