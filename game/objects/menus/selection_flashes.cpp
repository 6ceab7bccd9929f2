// The banners of the selection screens: the chosen difficulty bursts out of
// its strip and settles small in the corner while the run is being set up;
// the chosen character's portrait flashes once.
#include "game/objects/menus/selection.h"

using namespace coderefs;
using namespace selection;

namespace {
// Step itself only goes from kBurst to kCorner. select_check writes the value 1 into mode from
// outside, so the numbers must not be reordered.
enum FlashMode { kBurst = 0, kCorner = 1, kLeaving = 2, kHidden = 3 };

// Does not stop at 0; callers wait for a negative alpha as the sign that the fade is over.
void FadeOut(Script& s) { s.set_image_alpha(s.image_alpha() - 0.05); }
}  // namespace

void tsl_Object_def_flash_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::draw_tex) = "";
    s.my(var::color_s) = 0;
    s.my(var::scale) = 1;
    s.my(var::mode) = kBurst;
}

// Each block sees the mode the one before may have just changed.
void tsl_Object_def_flash_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::mode) == kBurst) {
        // Starting from full alpha the burst lasts about 21 steps, by which time the scale is near
        // 3.
        s.my(var::scale) += 0.1;
        FadeOut(s);
        if (Val(s.image_alpha()) < 0) {
            s.my(var::mode) = kCorner;
            s.set_position(0, 0);
            s.my(var::scale) = 0;
            // Clears the negative remainder. The next block runs in this same step and already
            // raises alpha to 0.05.
            s.set_image_alpha(0);
        }
    }
    if (s.my(var::mode) == kCorner) {
        // Set in each step, so the banner is in the corner however it came into this mode.
        s.set_position(0, 0);
        s.set_image_alpha(s.image_alpha() + 0.05);
        if (Val(s.image_alpha()) > 1) s.set_image_alpha(1);
    }
    if (s.my(var::mode) == kLeaving) {
        FadeOut(s);
        // Leaving ends the instance, while kHidden below keeps it at alpha 0, so that a later
        // change to kCorner can show it again.
        if (Val(s.image_alpha()) < 0) s.call(fn_instance_destroy);
    }
    if (s.my(var::mode) == kHidden) {
        FadeOut(s);
        if (Val(s.image_alpha()) < 0) s.set_image_alpha(0);
    }
}

void tsl_Object_def_flash_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val alpha = s.image_alpha();
    if (s.my(var::mode) == kBurst) {
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        s.call(fn_draw_set_halign, kCenter);
        s.call(fn_draw_set_valign, kCenter);
        s.call(fn_draw_set_font, fnt::font_title);
        SetStrip(s, s.my(var::color_s));
        // Only the vertical scale grows, so the text is stretched upwards and downwards at a
        // constant width.
        s.call(fn_draw_text_transformed_colour, s.x(), s.y(), Val(s.my(var::draw_tex)), 1, Val(s.my(var::scale)), 0,
               kWhite, kWhite, kWhite, kWhite, alpha);
        Plain(s);
        s.script(tsl_Script_align_reset);
        s.call(fn_draw_set_blend_mode, kBlendNormal);
    } else {
        s.script(tsl_Script_align_reset);
        s.call(fn_draw_set_font, fnt::font_title);
        SetStrip(s, s.my(var::color_s));
        // The settled banner has a fixed size of 0.5, so scale plays no part outside the burst.
        s.call(fn_draw_text_transformed_colour, s.x(), s.y(), Val(s.my(var::draw_tex)), 0.5, 0.5, 0, kWhite, kWhite,
               kWhite, kWhite, alpha);
        Plain(s);
        s.script(tsl_Script_align_reset);
    }
}

void tsl_Object_chara_flash_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::scale) = 1;
    // Holds the sprite on one frame, so the flash keeps showing the same portrait.
    s.set_image_speed(0);
}

void tsl_Object_chara_flash_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::scale) += 0.01;
    s.set_image_alpha(s.image_alpha() - 0.1);
    // From full alpha the flash is gone after about 11 steps, having grown by roughly a tenth.
    if (Val(s.image_alpha()) < 0) s.call(fn_instance_destroy);
}

void tsl_Object_chara_flash_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val scale = s.my(var::scale);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // Half of the instance's alpha, so the added portrait brightens what lies beneath by at most
    // half its own colour.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), scale, scale, s.image_angle(),
           s.image_blend(), Val(s.image_alpha()) * 0.5);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
