// A target that cannot die and shows, in a balloon beside itself, the damage
// it takes as received and as applied.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kWhite = 16777215;
constexpr int kAlignLeft = 0;
constexpr double kLife = 99999999;

struct ReadoutLine {
    int dy;
    const char* label;
    Var value;  // slot -1: the label alone
};
const ReadoutLine kLines[] = {
    {-32, "PLAIN DAMAGE", {-1}},
    {-24, "FRAME ", var::debug_frame_damage},
    {-16, "TOTAL ", var::debug_total_damage},
    {-8, "DPS   ", var::debug_second_damage},
    {4, "FIXED DAMAGE", {-1}},
    {12, "FRAME ", var::debug_fixed_frame_damage},
    {20, "TOTAL ", var::debug_fixed_total_damage},
    {28, "DPS   ", var::debug_fixed_second_damage},
};

}  // namespace

void tsl_Object_sandbag_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hp) = kLife;
}

void tsl_Object_sandbag_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::hp) = kLife;
}

// The balloon and its text stand still at the sandbag's own position while
// the sprite shakes.
void tsl_Object_sandbag_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_halign, kAlignLeft);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.my(var::draw_x)),
           s.call(fn_round, s.my(var::draw_y)), s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(),
           s.image_alpha());
    s.script(tsl_Script_draw_baloon, Val(s.x()) + 56, Val(s.y()) - 32, 144, 96, 1, spr::s_baloon);
    s.call(fn_draw_set_font, fnt::font_s);
    s.call(fn_draw_set_colour, kWhite);
    for (const ReadoutLine& line : kLines) {
        Val text = line.label;
        if (line.value.slot >= 0) text = text + s.call(fn_string, s.my(line.value));
        s.call(fn_draw_text, Val(s.x()) + 56, Val(s.y()) + line.dy, text);
    }
}
