// A caption of the tutorial: the notice's balloon, wider, centred on its own
// place, that goes by itself when its time is up; no input touches it.
#include "game/objects/title/caption_balloon.h"

using namespace coderefs;

namespace {
constexpr int kWidest = 720;
constexpr int kDefaultWait = 100;
}  // namespace

void tsl_Object_tutorial_text_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Create(s, kWidest, kDefaultWait);
}

void tsl_Object_tutorial_text_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Open(s);
    if (s.my(var::count) == s.my(var::wait)) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_tutorial_text_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    caption_balloon::Draw(s, s.x(), s.y());
}
