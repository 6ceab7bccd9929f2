// Room creation codes: every room but the transition, error and closing
// rooms starts with the room hook; the stage rooms add their drawers, the
// replay-saving room opens its menu, and the closing room ends the game.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// The value the replay-saving room puts into the global pause_type before it makes its pause_menu;
// no other room here writes that global.
constexpr int kReplaySavePause = 7;

// Shared body of the rooms that need nothing beyond the hook. The one-line creation codes make no
// Script of their own, so the frame linked here carries this helper's name, and an error report's
// call stack shows RoomInit rather than the room's function.
void RoomInit(CInstance* self, CInstance* other)
{
    // The frame stays linked until this function returns, so the hook called below runs inside it.
    Script s(self, other, __func__);
    s.script(tsl_Script_system_room_init);
}

// Shared body of the stage rooms, the challenge, tutorial and debug stages included, so a drawer
// added here appears in each of them. As with RoomInit, the call stack shows this helper's name
// and not the room's.
void StageRoomInit(CInstance* self, CInstance* other)
{
    Script s(self, other, __func__);
    // The hook runs before the drawers are created, so their create events already see whatever it
    // has set up. A room moved between the two helpers keeps this call and gains or loses only the
    // drawers.
    s.script(tsl_Script_system_room_init);
    s.call(fn_instance_create, 0, 0, obj::bullet_ef_drawer);
    s.call(fn_instance_create, 0, 0, obj::fire_shadow_drawer);
    s.call(fn_instance_create, 0, 0, obj::debug_drawer);
}
}  // namespace
void tsl_Room_init_room_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_title_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_pause_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_r_test_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_room2_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_setting_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_select_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_select_main_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_replay_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_playdata_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_challenge_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_music_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_ed_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_ed_bad_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_staff_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }
void tsl_Room_rm_debug_Create(CInstance* self_, CInstance* other_) { RoomInit(self_, other_); }

void tsl_Room_rm_clear_rep_Create(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_system_room_init);
    // Set before the menu exists, because instance_create runs the new instance's create event
    // before it returns; assigned afterwards, the value would come too late for that event to
    // read.
    s.global(gvar::pause_type) = kReplaySavePause;
    s.call(fn_instance_create, 272, 256, obj::pause_menu);
}

void tsl_Room_rm_stage_1_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_2_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_3_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_4_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_5_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_6_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_7_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_challenge_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_tutorial_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }
void tsl_Room_rm_stage_debug_Create(CInstance* self_, CInstance* other_) { StageRoomInit(self_, other_); }

// Goes without the room hook, since this room does nothing but ask the runner to end the game.
void tsl_Room_rm_end_Create(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_game_end);
}
