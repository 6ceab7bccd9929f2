// The pause menu's cursor and the actions of its entries: resume, quit,
// retry, continue and saving the replay. The pause drawer behind the menu
// closes the pause once an action hands it the closing flag.
#include "game/objects/title/menu_list.h"
#include "runner/object/world.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
constexpr int kSaveEntry = 2;
constexpr int kSaveDelay = 16;
constexpr int kQuitRun = 1, kRestartRun = 2;


// Hands the pause drawer its closing sequence.
void ClosePause(Script& s, int resumeMusic, bool blackout)
{
    // Inside the loop s.my reaches the drawer. Without a drawer the loop body does not run and
    // nothing closes.
    for ([[maybe_unused]] CInstance* it : s.with(obj::pause_drawer)) {
        s.my(var::bgm_resume_flag) = resumeMusic;
        // Starts from full blur even if the pause was still opening. At 0.06666 a step the drawer
        // needs 31 steps to fall below 0, and the blackout's alpha, 1 - blur / 2, rises from 0
        // over the same time.
        s.my(var::blur) = 2;
        if (blackout) s.my(var::blackout_flag) = 1;
        // 2 is the drawer's closing state; its Step_2 then destroys the menus and wakes the frozen
        // instances.
        s.my(var::flag) = 2;
    }
}

void Continue(Script& s)
{
    // With no continues left the menu stays open and move_flag is untouched, so another entry can
    // be chosen.
    if (!(s.global(gvar::continue_rest) > 0)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        return;
    }
    s.script(tsl_Script_play_se, snd::se_extend);
    s.my(var::move_flag) = 1;
    ClosePause(s, 1, false);
    s.script(tsl_Script_continue_setting);
    for ([[maybe_unused]] CInstance* it : s.with(obj::yeah_maker)) s.event_user(0);
}

// What each layout's entries do, by their place in the four-entry layouts.
enum Action { kNone, kResume, kContinue, kQuit, kSave, kRetry };
// Rows are menu_type, columns the entry's place: type 4 with the cursor on 1 quits. Reordering a
// layout's labels means reordering its row here; kNone fills unused places.
constexpr Action kActions[8][4] = {
    {kResume, kQuit, kSave, kRetry},
    {kContinue, kQuit, kSave, kRetry},
    {kNone, kNone, kNone, kNone},
    {kQuit, kRetry, kNone, kNone},
    {kRetry, kQuit, kSave, kNone},
    {kRetry, kQuit, kSave, kNone},
    {kRetry, kQuit, kSave, kNone},
    {kSave, kQuit, kNone, kNone},
};
// User event n runs Other_(10 + n), so 8 is Other_18 and 11 is Other_21.
constexpr int kUserQuit = 8, kUserRetry = 9, kUserResume = 10, kUserSave = 11;
}  // namespace

void tsl_Object_pause_menu_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!HasEntries(s)) return;
    // Forgets a sub-menu that has destroyed itself, before child_id is used for the lookup below.
    // Draw also relies on -1 to show the hand again.
    if (!s.call(fn_instance_exists, obj::pause_menu_sub)) s.my(var::child_id) = -1;
    if (s.call(fn_instance_exists, obj::pause_drawer)) s.my(var::state) = Val(s.of(obj::pause_drawer, var::blur)) / 2;

    const Val child = s.my(var::child_id);
    CInstance* sub = child != Val(-1) ? Instance_Find(child.i32()) : nullptr;
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i) {
        // The entry with an open sub-menu makes room for its rows: two rows of 32 add 64 to its
        // own height. The gap eases by a tenth of the difference each step, and closes the same
        // way.
        Val target = s.my(var::item_height);
        if (sub && s.my(var::now) == Val(i))
            target += Val(s.on(sub).my(var::menu_num)) * Val(s.on(sub).my(var::item_height));
        s.my(var::space_list)[i] += (target - Val(s.my(var::space_list)[i])) * 0.1;
    }
    // Follows the moving entries every step, so the sub-menu stays one item height below its own
    // entry.
    if (sub) s.on(sub).set_y(Val(s.y()) + Val(s.my(var::item_height)) + SpaceAbove(s));
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = Val(s.y()) + Val(s.my(var::item_height)) * 0.5 + SpaceAbove(s);
    EaseCursor(s);
    s.my(var::count) += 1;

    // Everything above is animation and goes on; from here on input is read, and not while a
    // sub-menu is open or an action is under way.
    if (s.call(fn_instance_exists, obj::pause_menu_sub) || s.my(var::move_flag) != Val(0)) return;
    StepCursor(s);
    if (Fired(s, var::push_accept)) {
        const int now = s.my(var::now).i32();
        // A flagged entry acts after a confirmation: the sub-menu's OK sends user event 0 back to
        // this menu.
        if (Val(s.my(var::check_flag)[now]) > 0.5) {
            s.script(tsl_Script_play_se, snd::se_cursor);
            const Val made = s.call(fn_instance_create, s.x() + 96,
                                    Val(s.y()) + Val(now) * Val(s.my(var::item_height)) + Val(s.my(var::item_height)),
                                    obj::pause_menu_sub);
            // The link runs both ways: child_id lets this menu place the sub-menu, parent_id tells
            // the sub-menu whom to answer.
            s.my(var::child_id) = made;
            s.on(Instance_Find(made.i32())).my(var::parent_id) = s.id();
        } else if (!(s.global(gvar::continue_flag) > 0.5) && now == kSaveEntry) {
            // This entry acts 16 steps later through Alarm_0, and move_flag keeps input locked
            // meanwhile.
            s.script(tsl_Script_play_se, snd::se_accept);
            s.my(var::move_flag) = 1;
            s.set_alarm(0, kSaveDelay);
        } else {
            s.event_user(0);
        }
    } else if (Fired(s, var::push_cancel)) {
        // Cancel closes nothing here; it only keeps the menu input unread.
    } else if (s.my(var::menu_type) == Val(0) && Fired(s, var::push_menu)) {
        // The menu key resumes wherever the cursor stands: entry 0 of layout 0 is kResume, and it
        // skips the check_flag question.
        s.my(var::now) = 0;
        s.script(tsl_Script_play_se, snd::se_accept);
        s.event_user(0);
    }
}

void tsl_Object_pause_menu_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::move_flag) = 1;
    s.event_user(0);
}

// The entry under the cursor, placed as in the four-entry layouts whether
// or not the replay can be saved.
void tsl_Object_pause_menu_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    int c = s.my(var::now).i32();
    const Val type = s.my(var::menu_type);
    // Without a replay the save entry is absent and later entries move up one. In layout 0 the
    // cursor on 2 then means column 3, retry.
    if (s.my(var::replay_enable) == Val(0) && type <= Val(1) && c >= kSaveEntry) c += 1;
    const int layout = type.i32();
    // Guards the table lookup; a shifted cursor of 3 becomes 4 and is dropped here.
    if (layout < 0 || layout >= 8 || c < 0 || c >= 4) return;
    switch (kActions[layout][c]) {
    case kResume: s.event_user(kUserResume); break;
    case kContinue: Continue(s); break;
    case kQuit: s.event_user(kUserQuit); break;
    case kSave: s.event_user(kUserSave); break;
    case kRetry: s.event_user(kUserRetry); break;
    case kNone: break;
    }
}

void tsl_Object_pause_menu_Other_18(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_accept);
    s.my(var::move_flag) = 1;
    // Under a pause, the drawer blacks out and leaves the curtain; without a drawer the menu
    // starts its own fade to back_room.
    if (s.call(fn_instance_exists, obj::pause_drawer)) {
        s.global(gvar::quit_flag) = kQuitRun;
        ClosePause(s, 0, true);
    } else {
        const Val fade = s.call(fn_instance_create, 0, 0, obj::fade_out);
        s.on(Instance_Find(fade.i32())).my(var::next_room) = s.global(gvar::back_room);
    }
}

void tsl_Object_pause_menu_Other_19(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_accept);
    s.my(var::move_flag) = 1;
    s.global(gvar::quit_flag) = kRestartRun;
    ClosePause(s, 0, true);
    s.call(fn_instance_destroy, obj::yeah_maker);
    // Marks the instances themselves, as s.my inside the loop is each yeah_obj.
    for ([[maybe_unused]] CInstance* it : s.with(obj::yeah_obj)) s.my(var::dead_flag) = 1;
}

void tsl_Object_pause_menu_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_accept);
    s.my(var::move_flag) = 1;
    // Music resumes when the blur has run down, and without the blackout no curtain is created.
    ClosePause(s, 1, false);
}

void tsl_Object_pause_menu_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val list = s.call(fn_instance_create, s.call(fn_round, 281), s.call(fn_round, 30), obj::replay_save_list);
    // Set before this menu is deactivated below, so the list knows which instance opened it. A
    // deactivated menu neither steps nor draws.
    s.on(Instance_Find(list.i32())).my(var::parent_id) = s.id();
    s.call(fn_instance_deactivate_object, s.id());
}
