// The sub-menus under the main menu's "Game Start" and "Record": the ways to
// start playing, two of them locked until the save data opens them, and the
// records screens. They draw like the main menu, with their own cursor and
// help line, and cancel gives the input back to it.
#include <iterator>

#include "game/objects/title/menu_list.h"

using namespace coderefs;
using namespace title_menu_list;

namespace {
constexpr double kGray = 8421504;
constexpr int kSpace = 32;

struct SubEntry {
    const char* label;
    const char* unlock;  // the score-map key that opens it; null: always open
    int help;
};
constexpr SubEntry kStartEntries[] = {
    {"Main Game", nullptr, 6},
    {"Extra Game", "extra_flag", 7},
    {"Challenge Mode", "challenge_flag", 8},
    {"Practice", nullptr, 9},
};
constexpr SubEntry kRecordEntries[] = {
    {"Replay", nullptr, 11},
    {"Play Data", nullptr, 12},
};

// Where each game-start entry leads and the play mode it sets.
struct Start {
    int mode;
    int32_t room;
};
constexpr Start kStarts[] = {{0, rm::rm_select}, {1, rm::rm_select}, {3, rm::rm_challenge}, {2, rm::rm_select}};
constexpr int32_t kRecordRooms[] = {rm::rm_replay, rm::rm_playdata};

template <size_t N>
void SubCreate(Script& s, const SubEntry (&entries)[N])
{
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::move_flag) = 0;
    s.my(var::menu_num) = int(N);
    s.my(var::item_height) = kSpace;
    s.my(var::disable_color) = kGray;
    s.my(var::locked_color) = s.call(fn_make_color_rgb, 200, 90, 90);
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::draw_cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = 0;
    s.my(var::draw_cursor_y) = s.y() + 16;
    s.my(var::state) = 0;
    CloseSpaces(s);
    for (size_t i = 0; i < N; ++i) {
        s.my(var::tex_list)[int(i)] = entries[i].label;
        s.my(var::enable_list)[int(i)] = entries[i].unlock ? s.script(tsl_Script_get_save, entries[i].unlock, 0) : Val(1);
    }
    // The main menu was made first, so it is the first title_menu.
    if (s.call(fn_instance_exists, obj::title_menu)) s.my(var::help) = Val(s.of(obj::title_menu, var::help));
    for (size_t i = 0; i < N; ++i) s.my(var::help_table)[int(i)] = entries[i].help;
}


// Everything of a step but what an open entry does when confirmed, which
// `confirm` does for the entry under the cursor.
template <typename Confirm>
void SubStep(Script& s, Confirm confirm)
{
    s.my(var::state) = s.call(fn_clamp, Val(s.my(var::state)) + 0.05, 0, 1);
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i)
        s.my(var::space_list)[i] += (Val(kSpace) - Val(s.my(var::space_list)[i])) * 0.1;
    s.my(var::cursor_x) = s.x() - 16;
    s.my(var::cursor_y) = Val(s.y()) + 16 + SpaceAbove(s);
    EaseCursor(s);
    s.my(var::count) += 1;
    if (s.my(var::move_flag) != 0) return;

    StepCursor(s, [&s] { s.call(fn_action_sound, snd::se_cursor, 0); });
    if (Fired(s, var::push_accept)) {
        const int now = s.my(var::now).i32();
        if (Val(s.my(var::enable_list)[now]) > 0.5) {
            s.script(tsl_Script_play_se, snd::se_accept);
            s.my(var::move_flag) = 1;
            confirm(now);
        } else {
            s.script(tsl_Script_play_se, snd::se_ng);
        }
    } else if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.call(fn_instance_destroy);
    }
}
}  // namespace

void tsl_Object_title_menu_sub_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SubCreate(s, kStartEntries);
}

void tsl_Object_title_menu_sub_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SubStep(s, [&s](int now) {
        s.global(gvar::mode) = kStarts[now].mode;
        s.script(tsl_Script_room_fadeouter, kStarts[now].room);
    });
}

// A locked entry under the cursor shows in dull red.
void tsl_Object_title_menu_sub_a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Val lit = kWhite;
    if (!(Val(s.my(var::enable_list)[s.my(var::now).i32()]) > 0.5)) lit = s.my(var::locked_color);
    if (BlinkOff(s)) lit = s.my(var::disable_color);
    DrawLabels(s, lit);
    DrawCursor(s);
    s.event_user(0);
}

void tsl_Object_title_menu_sub_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SubCreate(s, kRecordEntries);
}

void tsl_Object_title_menu_sub_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SubStep(s, [&s](int now) { s.script(tsl_Script_room_fadeouter, kRecordRooms[now]); });
}
