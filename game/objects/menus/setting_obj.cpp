// The settings screen: volumes, window, pad and its buttons, language. It
// edits the live settings held by `savedata`, so every change is in force at
// once; the copies taken on entry let Cancel put them back.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {

// Runs one settings menu from the instance's Create, Step and Draw events. Create clamps the
// language count, copies the saved settings and builds the tables of panel and row heights. Step
// eases the cursor, moves `now`, changes the selected item, captures pad buttons and leaves
// through a fade. Draw shows the live values from `savedata`, not the copies. The item number in
// `now` ties it together: it indexes the labels, the row heights and, less 7, the bindings, so
// these tables must keep one order.
enum Item {
    kBgmVolume = 0,
    kSeVolume = 1,
    kFullScreen = 2,
    kLinearFilter = 3,
    kVSync = 4,
    kPadType = 5,
    kPadId = 6,
    // Items 7 to 12 map to `kBindings` by subtracting 7, so the bindings must stay consecutive.
    kFirstBinding = 7,
    kLastBinding = 12,
    kLanguage = 13,
    kResetToDefault = 14,
    kSaveAndQuit = 15,
};

constexpr int kMusicGroup = 1;
constexpr int kEffectGroup = 2;
// Volumes are stored as whole steps from 0 to 20. Dividing by 20 gives the gain, and multiplying
// by 5 gives the 0 to 100 that is drawn.
constexpr int kVolumeSteps = 20;
constexpr int kJoystickButtons = 32;
// Joystick buttons are numbered from 1, so the state arrays need slots 0 to 32.
constexpr int kGamepadSlotsSearched = 16;
constexpr int kMostLanguages = 99;
constexpr double kWhite = 16777215;

// The settings in the order they are copied on entry and put back by Cancel.
const Var kSettings[] = {var::se_volume, var::bgm_volume, var::full_screen, var::filter,   var::vsync,
                         var::pad_type,  var::pad_id,     var::key_accept,  var::key_cancel, var::key_menu,
                         var::key_shot,  var::key_bomb,   var::key_slow,    var::language};

// One height per panel, in order: volumes, window, pad with its bindings, language, and the two
// closing items.
constexpr int kPanelHeights[] = {112, 144, 212, 80, 112};

// Indexed by item number, so a new item needs its label at the same place.
constexpr const char* kLabels[] = {"BGM Volume", "SE Volume", "Full Screen", "Linear Filter", "V Sync",
                                   "Pad Type",   "Pad id",    "Accept",      "Cancel",        "Menu",
                                   "Shot",       "Buster",    "Slow",        "Language",      "Reset to Default",
                                   "Save and Quit"};

// The bindings' variables, items 7 to 12 in order.
const Var kBindings[] = {var::key_accept, var::key_cancel, var::key_menu,
                         var::key_shot,   var::key_bomb,   var::key_slow};

// The pad buttons a binding can take, in the order they are tested.
constexpr int kCapturable[] = {32769, 32770, 32771, 32772, 32773, 32775, 32774, 32776, 32777, 32778, 32779, 32780};

// Callers pass values from -1 to `count` and need a result from 0 to `count` - 1.
Val Wrapped(Script& s, const Val& value, const Val& count) { return s.script(tsl_Script_normaling, value, count); }

// Assigning to the result writes into `savedata`; take a `Val` from it to keep the present value.
TargetRef Saved(Script& s, Var v) { return s.of(obj::savedata, v); }

bool Pressed(Script& s, Var v) { return s.of(obj::input, v) > 0; }

// The last argument is the fade time; 0 makes the new gain take hold at once.
void SetGain(Script& s, int group, const Val& volume) { s.call(fn_audio_group_set_gain, group, volume / kVolumeSteps, 0); }

// Puts a vertical sync in force unless it already is.
void ApplyVSync(Script& s, const Val& vsync)
{
    // `vsync_in_force` tells what the display really uses. By the time this runs, the saved
    // setting has already been overwritten, so it could not show whether a reset is needed.
    if (Val(s.my(var::vsync_in_force)) == vsync) return;
    s.call(fn_display_reset, 0, vsync);
    s.my(var::vsync_in_force) = vsync;
}

// Inside the `with` loop `s.my` means the new fade instance, so the target room is stored there
// and not on the menu.
void LeaveTo(Script& s, int32_t room)
{
    const Val fade = s.call(fn_instance_create, 0, 0, obj::fade_out);
    for (CInstance* it : s.with(fade.i32())) {
        (void)it;
        s.my(var::next_room) = room;
    }
}

// Stops at 0 and 20 instead of wrapping. At either end the cursor sound still plays and the same
// gain is set again.
void ChangeVolume(Script& s, Var volume, int group, int direction)
{
    s.script(tsl_Script_play_se, snd::se_cursor);
    TargetRef value = Saved(s, volume);
    if (direction == -1 && Val(value) > 0) value -= 1;
    if (direction == +1 && Val(value) < kVolumeSteps) value += 1;
    SetGain(s, group, value);
}

// Steps through 0 (none), 1 (XInput) and 2 (Direct), skips a type when its device test fails, and
// then picks a pad id to suit the type. For type 0 the id is left as it was.
void ChangePadType(Script& s, int direction)
{
    TargetRef type = Saved(s, var::pad_type);
    TargetRef id = Saved(s, var::pad_id);
    type = Wrapped(s, Val(type) + direction, 3);
    // A skipped type passes on in the direction of travel. Going right from 0 with no gamepad
    // gives 1, then 2; if neither joystick exists, the next test turns that 2 into 0.
    if (Val(type) == 1 && s.call(fn_gamepad_get_device_count) == 0) type = direction == +1 ? 2 : 0;
    if (Val(type) == 2 && !s.call(fn_joystick_exists, 1) && !s.call(fn_joystick_exists, 2))
        type = direction == +1 ? 0 : 1;
    if (Val(type) == 1) {
        id = 0;
        int k = 0;
        while (!s.call(fn_gamepad_is_connected, k) && k < kGamepadSlotsSearched) ++k;
        // The lowest connected slot from 0 to 15 wins. With none connected, the id keeps the 0 set
        // above.
        if (k < kGamepadSlotsSearched) id = k;
    }
    if (Val(type) == 2) {
        id = 0;
        if (s.call(fn_joystick_exists, 1)) id = 1;
        else if (s.call(fn_joystick_exists, 2)) id = 2;
    }
}

// With pad type 0 neither branch runs and the id stays put.
void ChangePadId(Script& s, int direction)
{
    TargetRef id = Saved(s, var::pad_id);
    const Val type = Saved(s, var::pad_type);
    if (type == 1) {
        // A hand-edited number far outside finds the same pad from the edge.
        const double held = Val(id).real();
        // Clamping comes before the cast because converting a double that does not fit an int is
        // undefined. So 500 becomes 16, -40 becomes -1, 2.7 becomes 2, and a NaN or infinity
        // becomes 0.
        const int start = std::isfinite(held) ? int(std::fmax(-1, std::fmin(kGamepadSlotsSearched, std::floor(held))))
                                              : 0;
        int k = start;
        if (direction == +1) {
            while (!s.call(fn_gamepad_is_connected, k) && k < kGamepadSlotsSearched) ++k;
            // Nothing was found up to slot 15, so the search restarts at 0 and goes no further
            // than the start. With a start of 3 and no pad at all it ends on 3 again.
            if (k == kGamepadSlotsSearched) {
                k = 0;
                while (!s.call(fn_gamepad_is_connected, k) && k < start) ++k;
            }
        } else {
            while (!s.call(fn_gamepad_is_connected, k) && k > -1) --k;
            if (k == -1) {
                k = kGamepadSlotsSearched;
                while (!s.call(fn_gamepad_is_connected, k) && k > start) --k;
            }
        }
        id = k;
    } else if (type == 2) {
        // Joystick ids are 1 and 2 only. Any other value is first brought to 1, or to 2 when that
        // is the only one present.
        if (Val(id) < 1 || Val(id) > 2) {
            id = 1;
            if (!s.call(fn_joystick_exists, 1) && s.call(fn_joystick_exists, 2)) id = 2;
        } else if (Val(id) == 1 && s.call(fn_joystick_exists, 2)) {
            // With two ids, either direction means the other one, and the switch happens only if
            // that joystick exists.
            id = 2;
        } else if (Val(id) == 2 && s.call(fn_joystick_exists, 1)) {
            id = 1;
        }
    }
}

// Accept arrives here as a step of +1. The volumes ignore it, so pressing accept on them does
// nothing; bindings and the last two items fall to the default and are handled in Step.
void ChangeItem(Script& s, int item, int direction, bool accept)
{
    const int sound = accept ? snd::se_accept : snd::se_cursor;
    switch (item) {
    case kBgmVolume:
        if (!accept) ChangeVolume(s, var::bgm_volume, kMusicGroup, direction);
        break;
    case kSeVolume:
        if (!accept) ChangeVolume(s, var::se_volume, kEffectGroup, direction);
        break;
    case kFullScreen:
        s.script(tsl_Script_play_se, sound);
        // With a count of 2 both directions toggle: 1 + 1 = 2 wraps to 0, and 0 - 1 = -1 wraps to
        // 1.
        Saved(s, var::full_screen) = Wrapped(s, Val(Saved(s, var::full_screen)) + direction, 2);
        s.call(fn_window_set_fullscreen, Val(Saved(s, var::full_screen)));
        break;
    case kLinearFilter:
        // The draw manager takes it up every frame.
        s.script(tsl_Script_play_se, sound);
        Saved(s, var::filter) = Wrapped(s, Val(Saved(s, var::filter)) + direction, 2);
        break;
    case kVSync:
        s.script(tsl_Script_play_se, sound);
        Saved(s, var::vsync) = Wrapped(s, Val(Saved(s, var::vsync)) + direction, 2);
        s.call(fn_display_reset, 0, Val(Saved(s, var::vsync)));
        // Records the reset just made, so that a later cancel or reset to defaults compares
        // against the true state of the display.
        s.my(var::vsync_in_force) = Val(Saved(s, var::vsync));
        break;
    case kPadType:
        s.script(tsl_Script_play_se, sound);
        ChangePadType(s, direction);
        break;
    case kPadId:
        s.script(tsl_Script_play_se, sound);
        ChangePadId(s, direction);
        break;
    case kLanguage:
        s.script(tsl_Script_play_se, snd::se_cursor);
        // Languages count from 1, but the wrap works from 0, hence the shift down and back. With
        // three languages, going right from 3 gives 3 - 1 + 1 = 3, which wraps to 0 and becomes 1.
        Saved(s, var::language) =
            Wrapped(s, Val(Saved(s, var::language)) - 1 + direction, Val(s.my(var::lang_num))) + 1;
        break;
    default:
        break;
    }
}

// A pad button that went down on this step, or -1.
int CapturedButton(Script& s)
{
    const Val type = Saved(s, var::pad_type);
    const Val pad = Saved(s, var::pad_id);
    int captured = -1;
    if (type == 1) {
        // There is no early exit: when several buttons go down on one step, the last in the
        // table's order wins.
        for (int button : kCapturable)
            if (s.call(fn_gamepad_button_check_pressed, pad, button)) captured = button;
    } else if (type == 2) {
        Ref now = s.my(var::joy_button);
        Ref before = s.my(var::joy_button_pre);
        for (int c = 1; c <= kJoystickButtons; ++c) {
            now[c] = s.call(fn_joystick_check_button, pad, c);
            // This joystick call reports held buttons, not presses, so a press is a rise from the
            // state kept by the previous call. The state must be stored after the comparison, or
            // no rise would ever show.
            if (Val(now[c]) > Val(before[c])) captured = c;
            before[c] = Val(now[c]);
        }
    }
    return captured;
}

// Binds a button to one item of a group of three; the item that held the
// button takes the one given up.
void Bind(Script& s, int item, const Val& button)
{
    const int k = item - kFirstBinding;
    // Items 7 to 9 work in menus and 10 to 12 in play. A button may serve once in each group, as
    // the defaults do with 32769 for both Accept and Buster.
    const int group = k < 3 ? 0 : 3;
    TargetRef bound = Saved(s, kBindings[k]);
    // Copied now because `bound` refers to the live setting, which is overwritten below.
    const Val old = bound;
    for (int other = group; other < group + 3; ++other) {
        if (other == k) continue;
        TargetRef holder = Saved(s, kBindings[other]);
        // The swap keeps a group free of doubles. With Accept on 32769 and Cancel on 32770,
        // binding Accept to 32770 hands 32769 to Cancel.
        if (Val(holder) == button) holder = old;
    }
    bound = button;
}

// Changes the live settings only. The copies from entry stay, so Cancel can still undo a reset,
// and nothing is stored until Save and Quit.
void ResetToDefaults(Script& s)
{
    Saved(s, var::bgm_volume) = 16;
    // The stored number alone changes no sound, so the gain is set as well: 16 of 20 steps is 0.8,
    // and 14 below is 0.7.
    SetGain(s, kMusicGroup, 16);
    Saved(s, var::se_volume) = 14;
    SetGain(s, kEffectGroup, 14);
    Saved(s, var::full_screen) = 0;
    s.call(fn_window_set_fullscreen, 0);
    Saved(s, var::filter) = 0;
    Saved(s, var::vsync) = 0;
    ApplyVSync(s, 0);
    Saved(s, var::pad_type) = 0;
    Saved(s, var::pad_id) = 0;
    // No button repeats within Accept, Cancel and Menu, nor within Shot, Buster and Slow; `Bind`
    // relies on that to keep each group free of doubles.
    Saved(s, var::key_accept) = 32769;
    Saved(s, var::key_cancel) = 32770;
    Saved(s, var::key_menu) = 32778;
    Saved(s, var::key_shot) = 32771;
    Saved(s, var::key_bomb) = 32769;
    Saved(s, var::key_slow) = 32774;
    Saved(s, var::language) = 1;
}

// Puts the stored values back first, then reapplies those that also live outside `savedata`:
// window mode, both gains and vertical sync.
void CancelChanges(Script& s)
{
    // The copies sit on the menu instance under the same variable names as the settings they came
    // from.
    for (Var v : kSettings) Saved(s, v) = Val(s.my(v));
    s.call(fn_window_set_fullscreen, Val(s.my(var::full_screen)));
    SetGain(s, kMusicGroup, s.my(var::bgm_volume));
    SetGain(s, kEffectGroup, s.my(var::se_volume));
    ApplyVSync(s, s.my(var::vsync));
}

}  // namespace

void tsl_Object_setting_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::move_flag) = 0;

    // GameMaker keeps one ini file open at a time, so one left open is closed before the language
    // list is opened.
    s.call(fn_ini_close);
    s.call(fn_ini_open, Val(s.builtin(var_working_directory)) + "language/language_list");
    // A damaged count must neither stop the Language wrap nor read without end.
    const double listed = s.call(fn_ini_read_real, "setting", "number", 1).real();
    // A fraction is dropped, so 3.7 counts as 3, and a NaN or infinity counts as 1. The range
    // check then turns 0 into 1 and 250 into 99.
    double count = std::isfinite(listed) ? std::floor(listed) : 1;
    if (count < 1 || count > kMostLanguages) {
        count = std::fmax(1, std::fmin(kMostLanguages, count));
        s.call(fn_show_debug_message,
               Val("language_list: a language count of ") + s.call(fn_string, listed) + " is taken as " +
                   s.call(fn_string, count));
    }
    s.my(var::lang_num) = count;
    Ref names = s.my(var::lang_name);
    // Real names start at 1, which leaves slot 0 to label a stored language of 0.
    names[0] = "error";
    for (int n = 1; n < count + 1; ++n)
        names[n] = s.call(fn_ini_read_string, Val("lang_") + s.call(fn_string, n), "language", "");
    s.call(fn_ini_close);

    // Must equal the number of items: the cursor wraps on it, and `menu_y` and `kLabels` are
    // indexed below it.
    s.my(var::menu_num) = 16;
    s.my(var::menu_panel_num) = 5;
    s.my(var::enable_color) = kWhite;
    s.my(var::disable_color) = 8421504;
    s.my(var::menu_width) = 320;

    s.my(var::cursor_x) = s.x() - Val(s.my(var::menu_width)).real() / 2 + 4;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_y) = s.y() + 16;
    // Both arrays are filled up front because the first capture reads the earlier state before
    // writing it.
    for (int i = 0; i <= kJoystickButtons; ++i) {
        s.my(var::joy_button)[i] = 0;
        s.my(var::joy_button_pre)[i] = 0;
    }

    // Taken before any input is handled, so they hold the settings as they were on entry.
    for (Var v : kSettings) s.my(v) = Val(Saved(s, v));
    // Boot put the stored vertical sync in force.
    s.my(var::vsync_in_force) = Val(s.my(var::vsync));

    Ref panel_y = s.my(var::panel_y);
    Ref panel_height = s.my(var::panel_height);
    panel_y[0] = 0;
    panel_height[0] = kPanelHeights[0];
    for (int k = 1; k < 5; ++k) {
        panel_height[k] = kPanelHeights[k];
        // Each panel overlaps the one above by 4, giving tops of 0, 108, 248, 456 and 532.
        panel_y[k] = Val(panel_y[k - 1]) + Val(panel_height[k - 1]) - 4;
    }
    // 532 + 112 = 644, the height that Step scrolls through.
    s.my(var::total_height) = Val(panel_y[4]) + Val(panel_height[4]);

    // Row positions are relative to the instance's y, which Step and Draw add, so scrolling moves
    // them all without a rebuild.
    Ref menu_y = s.my(var::menu_y);
    menu_y[0] = Val(panel_y[0]) + 24;
    menu_y[1] = Val(menu_y[0]) + 32;
    menu_y[2] = Val(panel_y[1]) + 24;
    menu_y[3] = Val(menu_y[2]) + 32;
    menu_y[4] = Val(menu_y[3]) + 32;
    menu_y[5] = Val(panel_y[2]) + 24;
    menu_y[6] = Val(menu_y[5]) + 32;
    // The 8 taken off here is added back by Draw to each binding's text. The row is stored at 328
    // but drawn at 336, a full 32 below Pad id at 304.
    menu_y[7] = Val(menu_y[6]) + 32 - 8;
    menu_y[8] = Val(menu_y[7]) + 16;
    menu_y[9] = Val(menu_y[8]) + 16;
    // The extra 4 sets the play bindings apart from the menu ones.
    menu_y[10] = Val(menu_y[9]) + 16 + 4;
    menu_y[11] = Val(menu_y[10]) + 16;
    menu_y[12] = Val(menu_y[11]) + 16;
    menu_y[13] = Val(panel_y[3]) + 24;
    menu_y[14] = Val(panel_y[4]) + 24;
    menu_y[15] = Val(menu_y[14]) + 32;
}

// Scrolling and cursor easing come first and run even while leaving; input follows. A move made on
// this step therefore reaches the cursor target on the next one.
void tsl_Object_setting_obj_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The layout is taller than the room: it slides up as the cursor goes down.
    const Val total = s.my(var::total_height);
    // The share is 0 with the drawn cursor at y 24 and 1 at 588, as 644 - 80 = 564. At 306 it is
    // 0.5, and half of 644 - 476 = 168 lifts the menu by 84.
    const Val share = (Val(s.my(var::draw_cursor_y)) - 24) / (total - 24 - 24 - 32);
    // Measured from `ystart`, not the present y, so the shift does not build up from step to step.
    s.set_y(s.ystart() - s.call(fn_floor, (total - 476) * share).real());

    s.my(var::cursor_x) = s.x() - Val(s.my(var::menu_width)).real() / 2 + 4;
    s.my(var::cursor_y) = s.y() + Val(s.my(var::menu_y)[s.my(var::now).i32()]).real() + 16;
    // Covers 30 percent of the remaining distance each step: 100 away becomes 70, then 49.
    s.my(var::draw_cursor_x) += (Val(s.my(var::cursor_x)) - s.my(var::draw_cursor_x)) * 0.3;
    s.my(var::draw_cursor_y) += (Val(s.my(var::cursor_y)) - s.my(var::draw_cursor_y)) * 0.3;
    s.my(var::count) += 1;
    // Set once a fade has begun; without it a second press could change settings or start another
    // fade.
    if (s.my(var::move_flag) != 0) return;

    // Moving and changing.
    const Val items = s.my(var::menu_num);
    if (Pressed(s, var::repeat_up)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) -= 1;
        // Up from item 0 goes to 15; down from 15 gives 16 % 16 = 0.
        if (Val(s.my(var::now)) < 0) s.my(var::now) = items - 1;
    }
    if (Pressed(s, var::repeat_down)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) += 1;
        s.my(var::now) = Val(s.my(var::now)) % items;
    }
    int direction = 0;
    bool accept = false;
    if (Pressed(s, var::repeat_right)) direction = +1;
    // Tested after right, so left wins when both are held, and accept overrides either with +1.
    if (Pressed(s, var::repeat_left)) direction = -1;
    if (Pressed(s, var::push_accept)) {
        direction = +1;
        accept = true;
    }
    if (direction != 0) ChangeItem(s, s.my(var::now).i32(), direction, accept);

    // Binding pad buttons.
    const int now = s.my(var::now).i32();
    if (now >= kFirstBinding && now <= kLastBinding) {
        const int captured = CapturedButton(s);
        if (captured != -1) {
            s.script(tsl_Script_play_se, snd::se_cursor);
            Bind(s, now, captured);
            // Moves on so that the buttons can be set one after another; after Slow the cursor
            // lands on Language.
            s.my(var::now) += 1;
        }
    }

    // Leaving.
    const bool accepted = Pressed(s, var::push_accept);
    if (accepted) {
        const int item = int(std::floor(s.my(var::now).real()));
        if (item == kSaveAndQuit) {
            s.script(tsl_Script_play_se, snd::se_accept);
            // The font follows the language only here, which is why cancelling has no font to put
            // back.
            s.script(tsl_Script_lang_font_setting, Val(Saved(s, var::language)));
            s.script(tsl_Script_save_config);
            s.my(var::move_flag) = 1;
            LeaveTo(s, rm::rm_title);
        } else if (item == kResetToDefault) {
            s.script(tsl_Script_play_se, snd::se_accept);
            // The menu stays open after a reset.
            ResetToDefaults(s);
        }
    }
    const Val at = s.my(var::now);
    // Cancel is ignored on items 7 to 12, where button presses are taken as bindings. Accept wins
    // if both are pressed.
    if (!accepted && Pressed(s, var::push_cancel) && (at < kFirstBinding || at > kLastBinding)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::move_flag) = 1;
        CancelChanges(s);
        LeaveTo(s, rm::rm_title);
    }
}

namespace {

// GameMaker's values for left and right horizontal alignment.
constexpr int kLeft = 0;
constexpr int kRight = 2;

// "< on>" or "<off>".
const char* Switch(const Val& v) { return v > 0.5 ? "< on>" : "<off>"; }

const char* PadTypeText(const Val& type)
{
    if (type == 0) return "< none >";
    if (type == 1) return "<XInput>";
    if (type == 2) return "<Direct>";
    // Reached when the stored type is none of 0, 1 and 2.
    return "<  ??  >";
}

// A number with the "<   >" around it.
void DrawNumber(Script& s, double value_x, double top, const Val& number)
{
    // Relies on right alignment, which `label` leaves set. The number ends 14 short of the edge,
    // inside the closing bracket.
    s.call(fn_draw_text, value_x, top, "<   >");
    s.call(fn_draw_text, value_x - 14, top, s.call(fn_string, s.call(fn_floor, number)));
}

Val LanguageText(Script& s)
{
    const Val language = Saved(s, var::language);
    const double n = language.real();
    // The value becomes an array index, so it must be whole and from 0 to `lang_num`. Writing the
    // test as a negation also rejects NaN, for which every comparison is false.
    if (!(n >= 0 && n <= Val(s.my(var::lang_num)).real() && n == std::floor(n))) return Val("<error>");
    return Val("<") + Val(s.my(var::lang_name)[int(n)]) + ">";
}

}  // namespace

void tsl_Object_setting_obj_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double width = Val(s.my(var::menu_width)).real();
    const double left = s.x() - width / 2;
    const double label_x = left + 24;
    const double value_x = s.x() + width / 2 - 24;
    const int now = s.my(var::now).i32();
    const Val enable = s.my(var::enable_color);
    const Val disable = s.my(var::disable_color);
    const Val pad_type = Saved(s, var::pad_type);
    const bool pad_chosen = pad_type > 0;
    // Adds the 8 that Create took off the binding rows.
    const auto top = [&](int item) {
        return s.y() + Val(s.my(var::menu_y)[item]).real() + (item >= kFirstBinding && item <= kLastBinding ? 8 : 0);
    };

    s.call(fn_action_font, fnt::font_l, kLeft);
    s.call(fn_action_color, kWhite);
    const int panels = s.my(var::menu_panel_num).i32();
    for (int i = 0; i < panels; ++i)
        s.script(tsl_Script_draw_sys_window, spr::s_sys_win, left, s.y() + Val(s.my(var::panel_y)[i]).real(), width,
                 Val(s.my(var::panel_height)[i]));

    // Leaves the row's colour and right alignment set for the value drawn after it, so it must be
    // called first.
    const auto label = [&](int item) {
        s.call(fn_draw_set_colour, now == item ? enable : disable);
        s.call(fn_draw_set_halign, kLeft);
        s.call(fn_draw_text, label_x, top(item), kLabels[item]);
        s.call(fn_draw_set_halign, kRight);
    };

    s.call(fn_action_font, fnt::font_l, kLeft);
    for (int item = kBgmVolume; item <= kPadId; ++item) {
        label(item);
        switch (item) {
        case kBgmVolume: DrawNumber(s, value_x, top(item), Val(Saved(s, var::bgm_volume)) * 5); break;
        case kSeVolume: DrawNumber(s, value_x, top(item), Val(Saved(s, var::se_volume)) * 5); break;
        case kFullScreen: s.call(fn_draw_text, value_x, top(item), Switch(Saved(s, var::full_screen))); break;
        case kLinearFilter: s.call(fn_draw_text, value_x, top(item), Switch(Saved(s, var::filter))); break;
        case kVSync: s.call(fn_draw_text, value_x, top(item), Switch(Saved(s, var::vsync))); break;
        case kPadType: s.call(fn_draw_text, value_x, top(item), PadTypeText(pad_type)); break;
        case kPadId:
            // The value stays dim without a pad type, even when its label is lit.
            s.call(fn_draw_set_colour, now == kPadId && pad_chosen ? enable : disable);
            DrawNumber(s, value_x, top(item), Saved(s, var::pad_id));
            break;
        default: break;
        }
    }

    s.call(fn_action_font, fnt::font_m, kLeft);
    // Selecting any binding lights the whole column of button names, while only its own label
    // lights up.
    const bool column_lit = now >= kFirstBinding && now <= kLastBinding && pad_chosen;
    for (int item = kFirstBinding; item <= kLastBinding; ++item) {
        label(item);
        s.call(fn_draw_set_colour, column_lit ? enable : disable);
        s.call(fn_draw_set_halign, kRight);
        s.call(fn_draw_text, value_x - 60, top(item), "[     ]");
        // The name depends on the pad type as well as the button, so changing the type can rename
        // the whole column.
        const Val name =
            s.script(tsl_Script_get_button_name, pad_type, Val(Saved(s, kBindings[item - kFirstBinding])));
        s.call(fn_draw_text, value_x - 72, top(item), name);
        if (now == item && pad_chosen) s.call(fn_draw_text, value_x, top(item), "Push!");
    }

    s.call(fn_action_font, fnt::font_l, kLeft);
    for (int item = kLanguage; item <= kSaveAndQuit; ++item) {
        label(item);
        if (item == kLanguage) s.call(fn_draw_text, value_x, top(item), LanguageText(s));
    }

    // Colour and alignment outlast this event, so they are put back for whatever draws next.
    s.call(fn_action_color, kWhite);
    s.call(fn_draw_set_halign, kLeft);
    // Swings between -3 and 3 once every 90 steps, since count * 4 reaches 360 then. It is added
    // to x, so the hand sways sideways.
    const Val bob = s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * 4);
    s.call(fn_draw_sprite, spr::s_yubi, 0, s.call(fn_round, Val(s.my(var::draw_cursor_x)) + bob),
           s.call(fn_round, Val(s.my(var::draw_cursor_y))));
}
