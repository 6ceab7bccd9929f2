// The controller lives through the whole game: Space takes it to the next
// room in the room order, and past the last room ends the game. Its alarm
// marks a few frames into each room with a chime. It asks for the music and
// the effects at creation; the music starts once its group has loaded, and a
// chime greets the player once the effects have. The first joystick's buttons
// 1 and 2 are noted while held.
#include "game/notes.h"
#include "game_names.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

using namespace coderefs;

namespace {
constexpr int kRoomFrames = 4;
constexpr int kMusicGroup = 1;
constexpr int kEffectGroup = 2;

// An effect, when its group is there to play it.
void PlayEffect(Script& s, int sound)
{
    if (s.call(fn_audio_group_is_loaded, kEffectGroup)) s.call(fn_audio_play_sound, sound, 10, 0);
}
}  // namespace

void tsl_Object_obj_controller_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("create", self_);
    s.set_alarm(0, kRoomFrames);
    s.call(fn_audio_group_load, kMusicGroup);
    s.call(fn_audio_group_load, kEffectGroup);
    s.set_alarm(1, 1);
}

// Waits, frame by frame, for the effects to load, then greets with a chime.
void tsl_Object_obj_controller_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_audio_group_is_loaded, kEffectGroup))
        s.call(fn_audio_play_sound, snd::snd_chime, 10, 0);
    else
        s.set_alarm(1, 1);
}

// A group has finished loading: the music loops from then on.
void tsl_Object_obj_controller_Other_72(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_audio_group_is_loaded, kMusicGroup) && !s.call(fn_audio_is_playing, snd::snd_theme))
        s.call(fn_audio_play_sound, snd::snd_theme, 100, 1);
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

void tsl_Object_obj_controller_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("alarm0", self_);
    PlayEffect(s, snd::snd_chime);
}

void tsl_Object_obj_controller_KeyPress_32(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Game_Note("space", self_);
    PlayEffect(s, snd::snd_step);
    const int32_t next = Room_Next(Run_CurrentRoomIndex);
    Run_PendingRoom = next >= 0 ? next : kPendingEndGame;
}

void tsl_Object_obj_controller_Mouse_21(CInstance* self_, CInstance*) { Game_Note("joystick_button1", self_); }

void tsl_Object_obj_controller_Mouse_22(CInstance* self_, CInstance*) { Game_Note("joystick_button2", self_); }
