// The title's main menu: six entries that open out after it appears, a
// cursor that wraps at both ends, two entries that open sub-menus beneath
// them and four that leave the title. Its help line at the bottom of the
// screen serves the sub-menus too.
#include <iterator>

#include "game/objects/title/menu_list.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
// Create fills the labels and help texts, Step eases the layout and then takes input, and Draw
// shows the result. Confirming an entry either creates a sub-menu, remembered in child_id, or sets
// move_flag. While a sub-menu is open this menu keeps animating and moves it along, but ignores
// input and leaves the cursor and help line to it.
constexpr double kGray = 8421504;
constexpr int kNoChild = -1;
constexpr int kHelpMaxWidth = 720;
constexpr double kHelpScale = 0.66;

// The values index kLabels, and through help_table the first six help keys, so all three must keep
// the same order.
enum Entry { kGameStart, kRecord, kTutorial, kMusic, kSetting, kExit };
constexpr const char* kLabels[] = {"Game Start", "Record", "Tutorial", "Music", "Setting", "Exit"};

// The help texts of the main menu and both sub-menus, by index.
constexpr const char* kHelpKeys[] = {"game_start", "record",   "tutorial", "music",  "setting",
                                     "exit",       "main_game", "extra_game", "challenge_mode", "practice",
                                     "disable",    "replay",   "play_data"};
// These three are positions in kHelpKeys and must move with it; the sub-menu entries store such
// positions as plain numbers too.
constexpr int kExtraHelp = 7;
constexpr int kChallengeHelp = 8;
constexpr int kLockedSuffix = 10;

// A locked entry's help says so.
void MarkLocked(Script& s, const char* flag, int help)
{
    // The suffix is read from the same help array, so every text must be loaded before this runs.
    if (s.script(tsl_Script_get_save, flag, 0) == 0)
        s.my(var::help)[help] = Val(s.my(var::help)[help]) + Val(s.my(var::help)[kLockedSuffix]);
}


void OpenSubMenu(Script& s, int32_t object)
{
    s.script(tsl_Script_play_se, snd::se_cursor);
    const Val item_height = s.my(var::item_height);
    s.my(var::child_id) =
        s.call(fn_instance_create, s.x() + 96, Val(s.y()) + Val(s.my(var::now)) * item_height + item_height, object);
    // The sub-menu's Create has already set its state to 0; overwriting it here carries on this
    // menu's fade instead of starting again.
    s.of(s.my(var::child_id).i32(), var::state) = Val(s.my(var::state));
}

void Leave(Script& s, int32_t room)
{
    s.script(tsl_Script_play_se, snd::se_accept);
    // A non-zero move_flag stops Step from taking more input and makes the chosen label blink.
    s.my(var::move_flag) = 1;
    s.script(tsl_Script_room_fadeouter, room);
}

// The recorded tutorial starts only when its file loads; otherwise the menu
// stays as it was.
void StartTutorial(Script& s)
{
    if (s.script(tsl_Script_replay_play, "tutorial.demo", -1, 1) == -1) {
        s.script(tsl_Script_play_se, snd::se_ng);
        return;
    }
    s.script(tsl_Script_play_se, snd::se_accept);
    // Set only on success, so after a failed load the menu still takes input.
    s.my(var::move_flag) = 1;
}

void Confirm(Script& s)
{
    switch (s.my(var::now).i32()) {
    case kGameStart: OpenSubMenu(s, obj::title_menu_sub_a); break;
    case kRecord: OpenSubMenu(s, obj::title_menu_sub_b); break;
    case kTutorial: StartTutorial(s); break;
    case kMusic: Leave(s, rm::rm_music); break;
    case kSetting: Leave(s, rm::rm_setting); break;
    case kExit: Leave(s, rm::rm_end); break;
    default: break;
    }
}
}  // namespace

void tsl_Object_title_menu_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::move_flag) = 0;
    s.my(var::menu_num) = int(std::size(kLabels));
    s.my(var::item_height) = 32;
    s.my(var::disable_color) = kGray;
    s.my(var::selected_color) = s.call(fn_make_color_rgb, 180, 240, 255);
    s.my(var::child_id) = kNoChild;
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_y) = s.y() + 16;
    s.my(var::state) = 0;
    // Needs menu_num, set above, to know how many spaces to clear.
    CloseSpaces(s);
    for (int i = 0; i < int(std::size(kLabels)); ++i) s.my(var::tex_list)[i] = kLabels[i];

    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    for (int i = 0; i < int(std::size(kHelpKeys)); ++i)
        s.my(var::help)[i] = s.script(tsl_Script_ini_read_string_return, "title", kHelpKeys[i]);
    MarkLocked(s, "extra_flag", kExtraHelp);
    MarkLocked(s, "challenge_flag", kChallengeHelp);
    s.call(fn_ini_close);
    for (int i = 0; i < int(std::size(kLabels)); ++i) s.my(var::help_table)[i] = i;
}

void tsl_Object_title_menu_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Done before child_id is read below, so a sub-menu that has closed is not addressed any more.
    if (!s.call(fn_instance_exists, obj::title_menu_sub_a)) s.my(var::child_id) = kNoChild;
    s.my(var::state) = s.call(fn_clamp, Val(s.my(var::state)) + 0.05, 0, 1);

    // The entry that opened a sub-menu makes room for all of its entries.
    const Val child = s.my(var::child_id);
    const Val item_height = s.my(var::item_height);
    const int now = s.my(var::now).i32();
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i) {
        Val target = item_height;
        // For a sub-menu of four entries 32 high the target is 4 * 32 + 32 = 160, against 32 for a
        // plain entry. Each step covers a tenth of what remains, so a space opening from 0 to 32
        // goes 3.2, 6.08 and so on.
        if (child != kNoChild && i == now)
            target = Val(s.of(child.i32(), var::menu_num)) * Val(s.of(child.i32(), var::item_height)) + item_height;
        s.my(var::space_list)[i] += (target - Val(s.my(var::space_list)[i])) * 0.1;
    }
    if (child != kNoChild) {
        // Uses the spaces just eased, so the sub-menu follows while entries above it are still
        // moving. With now at 1 and the spaces settled this is y + 64, the same place OpenSubMenu
        // chose.
        const Val under = Val(s.y()) + item_height + SpaceAbove(s);
        for ([[maybe_unused]] CInstance* it : s.with(child.i32())) s.set_y(under);
    }
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = Val(s.y()) + item_height * 0.5 + SpaceAbove(s);
    EaseCursor(s);
    s.my(var::count) += 1;

    // The easing above runs regardless; only input stops here, while a sub-menu has it or once the
    // menu is leaving.
    if (s.call(fn_instance_exists, obj::title_menu_sub_a) || s.my(var::move_flag) != 0) return;
    const Val last = Val(s.my(var::menu_num)) - 1;
    StepCursor(s);
    // Comes after the cursor move, so a move and an accept in the same step confirm the new entry.
    if (Fired(s, var::push_accept)) {
        Confirm(s);
    } else if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        // Cancel does not leave the title; it only puts the cursor on the last entry, Exit.
        s.my(var::now) = last;
    }
}

void tsl_Object_title_menu_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const bool open = s.my(var::child_id) != kNoChild;
    Val lit = kWhite;
    if (open) lit = s.my(var::selected_color);
    // Comes last so that the blink's grey overrides either colour chosen above.
    if (BlinkOff(s)) lit = s.my(var::disable_color);
    DrawLabels(s, lit);
    if (open) return;
    DrawCursor(s);
    s.event_user(0);
}

// The help line: the entry's help text in a translucent box along the
// bottom edge, as wide as the text.
void tsl_Object_title_menu_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    // Two lookups: help_table turns the entry into a position in help. Here they are equal, but a
    // sub-menu's table differs, as with Practice, entry 3, whose text is 9.
    const Val text = s.my(var::help)[Val(s.my(var::help_table)[s.my(var::now).i32()]).i32()];
    const Val width = s.call(fn_string_width, s.script(tsl_Script_get_base_string, text)) * kHelpScale;
    const Val state = s.my(var::state);
    s.call(fn_draw_set_colour, 0);
    s.call(fn_draw_set_alpha, state * 0.5);
    s.call(fn_draw_set_circle_precision, 64);
    // A text 500 wide scales to 330, putting the right edge at 350; the clamp stops it at 740.
    s.call(fn_draw_roundrect_ext, -16, 504, Val(20) + s.call(fn_clamp, width, 0, kHelpMaxWidth), 524, 6, 6, false);
    // Colour and alpha are drawing state that persists, so both are restored after the box.
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_alpha, 1);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, 15, 506, text, kHelpScale, -2, 1, kHelpMaxWidth, kAlignLeft, state);
    s.script(tsl_Script_draw_reset_shader);
}
