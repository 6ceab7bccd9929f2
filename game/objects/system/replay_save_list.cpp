// The fifteen replay slots the pause menu opens: choosing one asks for a
// name, and the confirmed name writes the replay map into that slot's file.
#include <string>

#include "game/objects/title/menu_list.h"
#include "game/scripts/map_file.h"
#include "runner/core/console.h"
#include "runner/object/world.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
constexpr int kSlots = 15;
constexpr double kGray = 8421504;
constexpr int kEntryX = 480, kEntryY = 270;
constexpr int kClearedSavePause = 7;

// Pads to two digits, so slot 3 is replay\sk01_03.rpy, the same name the browser builds for row 3
// of its first page.
Val SlotFile(Script& s, int slot)
{
    Val number = s.call(fn_string, slot);
    if (slot < 10) number = Val("0") + number;
    return Val("replay\\") + "sk01_" + number + ".rpy";
}

}  // namespace

void tsl_Object_replay_save_list_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::move_flag) = 0;
    s.my(var::menu_num) = kSlots;
    s.my(var::item_height) = 32;
    s.my(var::disable_color) = kGray;
    s.my(var::selected_color) = s.call(fn_make_colour_rgb, 180, 240, 255);
    s.my(var::child_id) = -1;
    s.my(var::parent_id) = -1;
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_y) = s.y() + 16;
    CloseSpaces(s);
    s.script(tsl_Script_directory_check_and_make);
    // User event 1 is Other_11, which fills the labels; the folder check comes first because those
    // labels are made from the slot files.
    s.event_user(1);
}

// Rebuilds each slot's path and label. It runs at creation and again after a save, so the list
// shows what the file now holds.
void tsl_Object_replay_save_list_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (int i = 0; i < kSlots; ++i) {
        const Val file = SlotFile(s, i);
        s.my(var::tex_fname)[i] = file;
        s.my(var::tex_list)[i] = s.script(tsl_Script_replay_file_data_text, file, 0, i);
    }
}

// Saves the replay map into the selected slot. The keys that only the file
// may hold are taken out of the live map again afterwards.
void tsl_Object_replay_save_list_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The stage number is a suffix: stage 3 writes mid_end3, length3 and hiscore3.
    const Val st = s.call(fn_string, s.global(gvar::stage));
    const Val score = s.global(gvar::now_score);
    // The entry stored the name in the save just before it raised this event.
    s.script(tsl_Script_set_rep_save, "name", s.script(tsl_Script_get_save, "name", ""));
    s.script(tsl_Script_set_rep_save, "stage", s.global(gvar::stage));
    s.script(tsl_Script_set_rep_save, Val("mid_end") + st, 1);
    s.script(tsl_Script_set_rep_save, Val("length") + st, Val(s.of(obj::replay_manager, var::count)));
    s.script(tsl_Script_set_rep_save, Val("hiscore") + st, score);
    s.script(tsl_Script_set_rep_save, "hiscore", score);
    if (s.global(gvar::pause_type) == Val(kClearedSavePause)) s.script(tsl_Script_set_rep_save, "clear_flag", 1);
    s.script(tsl_Script_set_rep_save, "year", Val(s.builtin(var_current_year)));
    s.script(tsl_Script_set_rep_save, "month", Val(s.builtin(var_current_month)));
    s.script(tsl_Script_set_rep_save, "day", Val(s.builtin(var_current_day)));
    const Val total = s.of(obj::replay_manager, var::count_total);
    const Val delayed = s.of(obj::replay_manager, var::delay_frame);
    Val share = 0;
    // Share of frames that were not slow, in whole thousandths: 45 slow out of 3000 gives 985.
    // With no frames counted it stays 0, which avoids dividing by zero.
    if (total > 0) share = s.call(fn_floor, (total - delayed) / total * 1000);
    s.script(tsl_Script_set_rep_save, "fpsp", share);
    s.script(tsl_Script_set_rep_save, "ver", "1.0.0");

    // The selection still stands where accept left it, since this list was deactivated while the
    // name was typed.
    const Val file = s.my(var::tex_fname)[s.my(var::now).i32()];
    // A failed write is reported on the console and nothing more; the keys below are removed and
    // the labels reread either way.
    if (!MapFile_SaveWhole(s, s.of(obj::replay_manager, var::map), file) && g_MainConsole)
        g_MainConsole->Output("the replay could not be saved to %s\n", file.text() ? file.text() : "?");

    // These belong to the stage as it stood at this save. The name, stage, hiscore, date, fpsp and
    // ver keys stay in the live map, where the next save overwrites them.
    s.script(tsl_Script_remove_rep_save, Val("mid_end") + st);
    s.script(tsl_Script_remove_rep_save, Val("length") + st);
    s.script(tsl_Script_remove_rep_save, Val("hiscore") + st);
    s.script(tsl_Script_remove_rep_save, "clear_flag");
    s.event_user(1);
}

void tsl_Object_replay_save_list_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The first step after the entry has closed clears child_id, which brings the cursor back in
    // Draw.
    if (!s.call(fn_instance_exists, obj::replay_nameentry)) s.my(var::child_id) = -1;
    const Val child = s.my(var::child_id);
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i) {
        Val target = s.my(var::item_height);
        if (s.my(var::now) == Val(i) && child != Val(-1) && s.call(fn_instance_exists, child))
            target += Val(s.of(child.i32(), var::menu_num)) * Val(s.of(child.i32(), var::item_height));
        s.my(var::space_list)[i] += (target - Val(s.my(var::space_list)[i])) * 0.1;
    }
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = Val(s.y()) + Val(s.my(var::item_height)) * 0.5 + SpaceAbove(s);
    EaseCursor(s);
    s.my(var::count) += 1;
    // The easing above keeps running; with an entry open or move_flag set, just the input below is
    // held back.
    if (s.call(fn_instance_exists, obj::replay_nameentry) || s.my(var::move_flag) != Val(0)) return;

    StepCursor(s);
    if (Fired(s, var::push_accept)) {
        s.script(tsl_Script_play_se, snd::se_accept);
        const Val entry = s.call(fn_instance_create, kEntryX, kEntryY, obj::replay_nameentry);
        s.my(var::child_id) = entry;
        // Must be set before this list is deactivated: the entry wakes its opener through
        // parent_id, and its own Create does not fill that in.
        s.on(Instance_Find(entry.i32())).my(var::parent_id) = s.id();
        // A deactivated instance gets no events, so the accept that types a character cannot also
        // act on this list.
        s.call(fn_instance_deactivate_object, s.id());
    } else if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        CInstance* parent = Instance_Find(s.my(var::parent_id).i32());
        s.call(fn_instance_activate_object, s.my(var::parent_id));
        if (parent) s.on(parent).my(var::move_flag) = 0;
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_replay_save_list_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Val lit = s.my(var::child_id) != Val(-1) ? Val(s.my(var::selected_color)) : Val(kWhite);
    if (BlinkOff(s)) lit = s.my(var::disable_color);
    DrawLabels(s, lit, fnt::font_m);
    if (s.my(var::child_id) == Val(-1)) DrawCursor(s);
}
