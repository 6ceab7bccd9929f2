// The controller lives through the whole game: Space takes it to the next
// room in the room order, and past the last room ends the game. Its alarm
// marks a few frames into each room. The first joystick's buttons 1 and 2
// are noted while held.
#include "game/notes.h"
#include "game_names.h"
#include "runner/run/rooms.h"
#include "runner/run/run.h"

namespace {
constexpr int kRoomFrames = 4;
}

void tsl_Object_obj_controller_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("create", self_);
    s.set_alarm(0, kRoomFrames);
}

void tsl_Object_obj_controller_Other_2(CInstance* self_, CInstance*) { Game_Note("game_start", self_); }

void tsl_Object_obj_controller_Other_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("room_start", self_);
    s.set_alarm(0, kRoomFrames);
}

void tsl_Object_obj_controller_Other_5(CInstance* self_, CInstance*) { Game_Note("room_end", self_); }

void tsl_Object_obj_controller_Other_3(CInstance* self_, CInstance*) { Game_Note("game_end", self_); }

void tsl_Object_obj_controller_Alarm_0(CInstance* self_, CInstance*) { Game_Note("alarm0", self_); }

void tsl_Object_obj_controller_KeyPress_32(CInstance* self_, CInstance*)
{
    Game_Note("space", self_);
    const int32_t next = Room_Next(Run_CurrentRoomIndex);
    Run_PendingRoom = next >= 0 ? next : kPendingEndGame;
}

void tsl_Object_obj_controller_Mouse_21(CInstance* self_, CInstance*) { Game_Note("joystick_button1", self_); }

void tsl_Object_obj_controller_Mouse_22(CInstance* self_, CInstance*) { Game_Note("joystick_button2", self_); }
