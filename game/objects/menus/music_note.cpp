// A note the dancer throws: a glowing, brightly coloured note that slows and
// fades as it flies out.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
}  // namespace

void tsl_Object_music_note_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Hues from cyan through blue and violet to red-purple.
    s.set_image_blend(s.call(fn_make_colour_hsv, Val(127) + s.call(fn_random, 128), 255, 255));
}

void tsl_Object_music_note_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Action_SetRelative(1);
    s.set_speed(Val(s.speed()) - 0.04);
    s.set_image_alpha(Val(s.image_alpha()) - 0.025);
    if (Val(s.image_alpha()) < 0) Action_DestroySelf(self_);
    Action_SetRelative(0);
}

void tsl_Object_music_note_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), 1, 1, 0, s.image_blend(),
           s.image_alpha());
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), 1, 1, 0, kWhite,
           Val(s.image_alpha()) * 0.8);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
