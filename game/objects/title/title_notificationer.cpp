// An announcement in a balloon centred on the room: it opens to the width of
// its text and, after a moment in which it cannot be, is dismissed by accept.
#include "game/objects/title/caption_balloon.h"

using namespace coderefs;

namespace {
constexpr int kWidest = 640;
constexpr int kLocked = 100;
}  // namespace

void tsl_Object_title_notificationer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Create(s, kWidest, kLocked);
}

void tsl_Object_title_notificationer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Open(s);
    if (s.my(var::count) > s.my(var::wait) && s.of(obj::input, var::push_accept) > 0.5) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_title_notificationer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Draw(s, Val(s.builtin(var_room_width)) / 2, Val(s.builtin(var_room_height)) / 2);
}
