// "OK!" or "Cancel" under a pause menu entry that asks before it acts.
#include "game/objects/title/menu_list.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
constexpr double kGray = 8421504;
constexpr int kRowSpace = 32;
// The order matters: Step treats row 0 as the confirmation and any other row as backing out.
constexpr const char* kRows[] = {"OK!", "Cancel"};

}  // namespace

void tsl_Object_pause_menu_sub_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::menu_num) = 2;
    s.my(var::item_height) = kRowSpace;
    for (int i = 0; i < 2; ++i) {
        s.my(var::tex_list)[i] = kRows[i];
        s.my(var::enable_list)[i] = 1;
    }
    CloseSpaces(s);
    s.my(var::count) = 0;
    s.my(var::move_flag) = 0;
    // A placeholder: Create runs inside the menu's instance_create call, and the menu writes its
    // own id here right after.
    s.my(var::parent_id) = 0;
    s.my(var::disable_color) = kGray;
    s.my(var::locked_color) = s.call(fn_make_colour_rgb, 200, 90, 90);
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_y) = s.y() + 16;
}

void tsl_Object_pause_menu_sub_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i)
        s.my(var::space_list)[i] += (Val(kRowSpace) - Val(s.my(var::space_list)[i])) * 0.1;
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = Val(s.y()) + 16 + SpaceAbove(s);
    EaseCursor(s);
    s.my(var::count) += 1;
    // Stays set after OK, so a second press cannot trigger the entry twice while the pause closes.
    if (s.my(var::move_flag) != Val(0)) return;

    StepCursor(s);
    if (Fired(s, var::push_accept)) {
        const int now = s.my(var::now).i32();
        if (!bool(Val(s.my(var::enable_list)[now]))) {
            // Returns before move_flag is set, so a disabled row leaves the choice open.
            s.script(tsl_Script_play_se, snd::se_ng);
            return;
        }
        s.script(tsl_Script_play_se, snd::se_accept);
        s.my(var::move_flag) = 1;
        if (now == 0) {
            // Read before the loop, where s.my becomes the parent. The parent's cursor has been
            // blocked since this opened, so its user event 0 acts on the entry that asked.
            const int32_t parent = s.my(var::parent_id).i32();
            for ([[maybe_unused]] CInstance* it : s.with(parent)) s.event_user(0);
        } else {
            // The parent's Step then finds no sub-menu, clears child_id and reads input again.
            s.call(fn_instance_destroy);
        }
    } else if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_pause_menu_sub_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Val lit = kWhite;
    // A disabled row shows locked_color, but the blink test below comes later and wins.
    if (!bool(Val(s.my(var::enable_list)[s.my(var::now).i32()]))) lit = s.my(var::locked_color);
    if (BlinkOff(s)) lit = s.my(var::disable_color);
    DrawLabels(s, lit);
    DrawCursor(s);
}
