// The legged crawler: a body with eight legs and two mandibles, turned
// toward the player by at most 3 degrees a frame and drawn in steps of 10
// degrees, its legs swinging in a wave from the back pair to the front.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DirectionToPlayer;
using kinds::DrawPart;
using kinds::PlayerExists;

namespace {

// The leg roots on the unturned body in polar form, back pair first, with
// each pair's place in the swing.
constexpr struct {
    double length, angle, phase;
} kLegs[] = {{35.341, 154.885, 100}, {26.907, 138.013, 50}, {17.889, 116.565, 0}, {13.153, 81.254, -50}};
constexpr double kJawLength = 17.889;
constexpr double kJawAngle = 63.435;

// A mirrored pair of parts, the upper at +angle and the lower at -angle from
// the facing, swung as mirror images.
void DrawPair(const Script& s, const Val& sprite, const Val& facing, const Val& scale, double length, double angle,
              const Val& swing)
{
    const Val x = s.my(var::draw_x);
    const Val y = s.my(var::draw_y);
    const Val l = Val(length) * scale;
    const Val up = Val(angle) + facing;
    DrawPart(s, sprite, 0, s.call(fn_round, x + s.call(fn_lengthdir_x, l, up)),
             s.call(fn_round, y + s.call(fn_lengthdir_y, l, up)), scale, scale, facing - swing);
    const Val down = Val(-angle) + facing;
    DrawPart(s, sprite, 0, s.call(fn_round, x + s.call(fn_lengthdir_x, l, down)),
             s.call(fn_round, y + s.call(fn_lengthdir_y, l, down)), scale, -scale, facing + swing);
}

}  // namespace

void tsl_Object_sanigo_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::anim_count) = 0;
    s.set_sprite_index(spr::s_40_dummy);
    s.my(var::break_ef_obj) = obj::enemy_break_midboss;
    s.my(var::sprite_body) = spr::s_sanigo_body_c;
    s.my(var::sprite_ago) = spr::s_sanigo_ago_c;
    s.my(var::sprite_foot) = spr::s_sanigo_foot_c;
    s.set_image_xscale(1);
    s.set_image_yscale(1);
    s.set_image_angle(270);
}

// Within 3 degrees it snaps onto the player.
void tsl_Object_sanigo_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!PlayerExists(s)) return;
    const Val d = s.call(fn_angle_difference, s.image_angle(), DirectionToPlayer(s));
    if (s.call(fn_abs, d) > Val(3)) {
        if (d < Val(0)) s.set_image_angle(Val(s.image_angle()) + 3);
        else s.set_image_angle(Val(s.image_angle()) - 3);
    } else {
        s.set_image_angle(Val(s.image_angle()) - d);
    }
}

void tsl_Object_sanigo_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::anim_count) += 1;
}

// Legs under the body, mandibles over it; enlarged, through the binary
// alpha shader so the pixel art keeps hard edges.
void tsl_Object_sanigo_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val facing = s.call(fn_round, Val(s.image_angle()) / 10) * 10;
    const Val scale = (Val(s.image_xscale()) + Val(s.image_yscale())) / 2;
    const Val a = s.my(var::anim_count);
    if (scale > Val(1)) s.script(tsl_Script_draw_set_binary_alpha);
    for (const auto& leg : kLegs)
        DrawPair(s, s.my(var::sprite_foot), facing, scale, leg.length, leg.angle,
                 s.call(fn_lengthdir_y, 25, a * 2 - 30 + leg.phase));
    DrawPart(s, s.my(var::sprite_body), 0, s.my(var::draw_x), s.my(var::draw_y), scale, scale, facing);
    DrawPair(s, s.my(var::sprite_ago), facing, scale, kJawLength, kJawAngle, s.call(fn_lengthdir_y, 10, a * 2));
    if (scale > Val(1)) s.script(tsl_Script_draw_reset_shader);
}
