// Five small kinds that add only a look: the turtle's counter-spinning
// lobes, the sizer's blades and blobs, the fruit's eye that watches the
// player, the bei coming out of its silhouette and the koro figure. Each
// collides through a fixed square that neither turns nor animates.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DrawPart;
using kinds::PlayerExists;

namespace {

constexpr int kBlack = 0;

// The picture kept for drawing, the square for colliding.
void KeepLook(const Script& s, double image_speed, int32_t collision, int32_t break_obj)
{
    s.event_inherited();
    s.set_image_speed(image_speed);
    s.my(var::orig_sprite) = s.sprite_index();
    s.set_sprite_index(collision);
    s.my(var::break_ef_obj) = break_obj;
}

// One layer of the picture at the whole-pixel drawing position.
void Layer(const Script& s, const Val& frame, const Val& rotation)
{
    DrawPart(s, s.my(var::orig_sprite), frame, s.call(fn_round, s.my(var::draw_x)),
             s.call(fn_round, s.my(var::draw_y)), s.image_xscale(), s.image_yscale(), rotation);
}

}  // namespace

void tsl_Object_turtle_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KeepLook(s, 0, spr::s_fairy_dummy, obj::enemy_break_obj);
}

// Four lobe layers in crosses, turning alternately either way, the core
// upright on top; the angle runs on through all eight.
void tsl_Object_turtle_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val spin = Val(s.my(var::anim_count)) * 6;
    constexpr struct {
        int frame, turn;
    } kLobes[] = {{4, 1}, {4, 1}, {3, -1}, {3, -1}, {2, 1}, {2, 1}, {1, -1}, {1, -1}};
    Val i = 0;
    for (const auto& lobe : kLobes) {
        Layer(s, lobe.frame, spin * lobe.turn + i);
        i += 90;
    }
    Layer(s, 0, 0);
}

void tsl_Object_sizer_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KeepLook(s, 0, spr::s_32_dummy, obj::enemy_break_obj);
}

// Three blades clockwise and three blobs the other way around the core.
void tsl_Object_sizer_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val spin = Val(s.my(var::anim_count)) * 6;
    for (Val i = 0; i < Val(360); i += 120) Layer(s, 2, -spin + i);
    for (Val i = 0; i < Val(360); i += 120) Layer(s, 1, spin + i);
    Layer(s, 0, 0);
}

void tsl_Object_fruit_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0.1);
    s.my(var::anim_count) = 0;
    s.my(var::orig_sprite) = s.sprite_index();
    s.my(var::cap_sprite) = spr::s_fruit_eye_norm;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.set_sprite_index(spr::s_40_dummy);
}

// The grapes animate faster while they rise fast.
void tsl_Object_fruit_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0.1);
    s.set_image_speed(s.call(fn_max, 0.1, Val(s.vspeed()) / -30));
    s.set_image_speed(s.call(fn_min, 0.2, s.image_speed()));
}

// Grapes, eye, and the pupil turned toward the player.
void tsl_Object_fruit_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val bob = s.call(fn_lengthdir_y, 1, Val(s.my(var::anim_count)) * 4);
    const Val x = s.my(var::draw_x);
    const Val y = s.call(fn_round, Val(s.my(var::draw_y)) + bob);
    const Val xs = s.image_xscale();
    const Val ys = s.image_yscale();
    const Val angle = s.image_angle();
    DrawPart(s, s.my(var::orig_sprite), s.image_index(), x, y, xs, ys, angle);
    DrawPart(s, s.my(var::cap_sprite), 0, x, y, xs, ys, angle);
    Val gaze = 270;
    if (PlayerExists(s)) gaze = s.script(tsl_Script_target_player, s.x(), s.y());
    DrawPart(s, s.my(var::cap_sprite), 1, s.call(fn_round, x + s.call(fn_lengthdir_x, xs * 3, gaze)),
             s.call(fn_round, Val(s.my(var::draw_y)) + bob + s.call(fn_lengthdir_y, 2, gaze)), xs, ys, angle);
}

void tsl_Object_bei_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KeepLook(s, 0.3333, spr::s_fairy_dummy, obj::enemy_break_obj);
    s.my(var::anim_fade) = 1;
}

void tsl_Object_bei_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::anim_fade) -= 0.03;
}

// The shell, under a black silhouette that thins out.
void tsl_Object_bei_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val frame = Val(s.my(var::anim_count)) / 3;
    Layer(s, frame, 0);
    if (Val(s.my(var::anim_fade)) > Val(0))
        s.call(fn_draw_sprite_ext, s.my(var::orig_sprite), frame, s.call(fn_round, s.my(var::draw_x)),
               s.call(fn_round, s.my(var::draw_y)), s.image_xscale(), s.image_yscale(), 0, kBlack,
               s.my(var::anim_fade));
}

void tsl_Object_koro_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KeepLook(s, 0.25, spr::s_fairy_dummy, obj::enemy_break_obj);
}

void tsl_Object_koro_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_koro_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Layer(s, Val(s.my(var::anim_count)) / 3, 0);
}
