// How a bullet appears (a flash of its colour that shrinks onto it while it
// moves slowly), its drawing depth, and the eleven bullet colours.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {

// One row per colour: three channels from 0 to 255, and the index of the matching fire sprite.
struct BulletColour {
    int red, green, blue;
    int fire;
};
// The row order is the colour index the bullet kinds pass in, such as 5 for holy and 9 for mint. A
// new row belongs at the end, since one put in between shifts the colours after it.
constexpr BulletColour kColours[] = {
    {18, 121, 254, spr::s_fire_blue},    {255, 119, 0, spr::s_fire_orange}, {41, 211, 9, spr::s_fire_green},
    {249, 69, 255, spr::s_fire_purple},  {221, 169, 20, spr::s_fire_yellow}, {141, 172, 239, spr::s_fire_holy},
    {177, 165, 165, spr::s_fire_gray},   {0, 183, 234, spr::s_fire_aqua},   {255, 68, 78, spr::s_fire_red},
    {0, 211, 104, spr::s_fire_mint},     {117, 59, 255, spr::s_fire_violet},
};
constexpr int kColourCount = int(sizeof kColours / sizeof kColours[0]);

// The row of a colour index by its whole part; null outside the table.
const BulletColour* ColourRow(const Val& index)
{
    // Truncation goes towards zero, so 9.7 picks row 9 and -0.5 still picks row 0. The negated
    // range test also turns away NaN, which fails both comparisons.
    const double whole = std::trunc(index.real());
    if (!(whole >= 0 && whole < kColourCount)) return nullptr;
    return &kColours[int(whole)];
}

// Red sits in the low byte and blue in the high one, GameMaker's colour order. Mint gives 0 + 211
// * 256 + 104 * 65536 = 6869760.
double ColourValue(const BulletColour& c) { return c.red + c.green * 256.0 + c.blue * 65536.0; }

// The first steps both set-ups share: the flash's length, alpha, rate and
// scale, from the arguments or the defaults given.
void PrepareFlash(const Script& s, const Val& frames, const Val& speedRate)
{
    s.my(var::change_frame) = s.argument_or(0, frames);
    // Zero frames means no flash, and this branch keeps the division by change_frame below from
    // running.
    if (s.my(var::change_frame) == Val(0)) {
        s.my(var::alpha_add) = 0;
        s.my(var::mf_min) = 0;
    } else {
        s.my(var::alpha_add) = Val(1) / s.my(var::change_frame);
        s.my(var::mf_min) = Val(1) / (Val(s.my(var::change_frame)) - 1);
    }
    s.my(var::mf_alpha) = s.my(var::alpha_add);
    s.my(var::mf_rate) = 1;
    s.my(var::mf_speed_rate) = s.argument_or(1, speedRate);
    const Val sprite = s.sprite_index();
    // The mean of the bullet's width and height, as a share of the flash sprite's width. A 16 by
    // 24 bullet with a flash 64 wide gives 40 * 0.5 / 64 = 0.3125.
    s.my(var::mf_size) = (s.call(fn_sprite_get_width, sprite) + s.call(fn_sprite_get_height, sprite)) * 0.5 /
                         s.call(fn_sprite_get_width, spr::s_mf);
    s.my(var::mf_scale_max) = s.argument_or(2, 4);
    s.my(var::mf_scale) = s.my(var::mf_scale_max);
}

// Needs PrepareFlash first, for change_frame and mf_speed_rate. The full speed is saved before it
// is overwritten: at speed 4 and rate 0.5, mf_orig_speed keeps 4 while the bullet moves at 2.
void SlowForFlash(const Script& s)
{
    s.set_alarm(11, s.my(var::change_frame));
    s.my(var::mf_orig_speed) = s.speed();
    s.my(var::mf_speed) = Val(s.speed()) * s.my(var::mf_speed_rate);
    s.set_speed(s.my(var::mf_speed));
}

// The size term of the depth: larger bullets lie behind smaller ones.
Val SizeDepth(const Script& s, const Val& maskWidth)
{
    // The factor keeps the term to a fraction of a depth unit for ordinary sizes: a 32 by 32
    // sprite with a mask 16 wide gives 96 * 0.001 = 0.096.
    return (Val(s.builtin(var_sprite_height)) + s.builtin(var_sprite_width) + maskWidth * 2) * 0.001;
}

}  // namespace

void tsl_Script_bullet_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PrepareFlash(s, s.my(var::mf_change_frame), s.my(var::mf_set_speed_rate));
    s.my(var::mf_mode) = 1;
    if (s.my(var::change_frame) > Val(0)) {
        SlowForFlash(s);
    } else {
        // Minus 1 stops the alarm, so one set earlier can't go off on a bullet that is already
        // flying.
        s.set_alarm(11, -1);
        s.my(var::mf_orig_speed) = s.speed();
        s.my(var::mf_mode) = 0;
    }
    // Hiding comes last because it overrides the mode, alarm and speed set above. Both branches
    // have saved mf_orig_speed by now, so stopping the bullet loses nothing. With 20 hidden steps
    // and an 8-step flash, alarm 10 is set to 20 and alarm 11 to 28.
    if (s.my(var::bullet_hide_frame) > Val(0)) {
        s.my(var::mf_mode) = 4;
        s.set_alarm(11, Val(s.my(var::change_frame)) + s.my(var::bullet_hide_frame));
        s.set_alarm(10, s.my(var::bullet_hide_frame));
        s.set_speed(0);
    }
    s.my(var::mask_width) = s.call(fn_sprite_get_width, s.mask_index());
    s.set_depth(Val(-100) + SizeDepth(s, s.my(var::mask_width)));
    // sprite_width already includes the scale, so the added term is 6 over the unscaled width: the
    // effect is 6 pixels wider at any scale. A sprite 24 wide at scale 2 gives 2.25, or 54 pixels
    // against 48.
    s.my(var::effect_xrate) = Val(s.image_xscale()) + Val(s.image_xscale()) / s.builtin(var_sprite_width) * 6;
    s.my(var::effect_yrate) = Val(s.image_yscale()) + Val(s.image_yscale()) / s.builtin(var_sprite_height) * 6;
    s.ret(0);
}

// A change of look in flight: the flash again, grazeable, deepening the
// bullet by its size term.
void tsl_Script_bullet_change(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // The defaults are fixed here, where bullet_setting takes them from the bullet's own
    // variables.
    PrepareFlash(s, 8, 0.5);
    s.my(var::mf_mode) = 2;
    if (s.my(var::change_frame) > Val(0)) SlowForFlash(s);
    else s.my(var::mf_mode) = 0;
    // Added to the present depth, not counted from -100 as in bullet_setting, so each further
    // change pushes the bullet deeper.
    s.set_depth(Val(s.depth()) + SizeDepth(s, s.call(fn_sprite_get_width, s.mask_index())));
    s.ret(0);
}

void tsl_Script_bullet_color_set(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.my(var::color_id) = s.argument(0);
    // An index outside the table is still stored in color_id, but color keeps its former value.
    if (const BulletColour* row = ColourRow(s.my(var::color_id))) s.my(var::color) = ColourValue(*row);
    s.ret(0);
}

void tsl_Script_bullet_get_color(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const BulletColour* row = ColourRow(s.argument(0));
    // Outside the table the result is an empty Val, not a colour, so it can't be mistaken for
    // black, which would be 0.
    s.ret(row ? Val(ColourValue(*row)) : Val());
}

void tsl_Script_bullet_get_fire(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const BulletColour* row = ColourRow(s.argument(0));
    s.ret(row ? Val(row->fire) : Val());
}
