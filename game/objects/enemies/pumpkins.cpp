// The pumpkins, small and large: a carved face turned to the player, a hat,
// and two gloves that float at the sides and point together at the player;
// the body leans into its sideways motion and every part bobs on its own.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DirectionToPlayer;
using kinds::DrawPart;
using kinds::PlayerExists;

namespace {

// What the large pumpkin has at twice the size.
struct Pumpkin {
    int32_t collision;
    int face_default, face_step;
    int32_t glove_left, glove_right;
    int glove_rx, glove_ry, glove_below, glove_bob;
    int body_bob;
    int hat_below, hat_bob;
};
constexpr Pumpkin kSmall{spr::s_32_dummy, 9, 30, spr::s_kabohand_l, spr::s_kabohand_r, 24, 16, 5, 2, 3, 2, 3};
constexpr Pumpkin kBig{spr::s_40_dummy, 6, 45, spr::s_kabohandbig_l, spr::s_kabohandbig_r, 48, 32, 10, 4, 6, 4, 6};

// The glove frames come in eight sectors; the sliver just past 315 would be
// sector -1, wrapped like every other frame.
Val GloveFrame(const Script& s, const Val& sector)
{
    Val f = s.call(fn_round, sector);
    if (f < Val(0)) f += 8;
    return f;
}

void Create(const Script& s, const Pumpkin& p, bool big)
{
    s.event_inherited();
    s.set_image_speed(0);
    s.my(var::orig_sprite) = s.sprite_index();
    s.my(var::cap_index) = 0;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::hand_flag) = 1;
    s.set_sprite_index(p.collision);
    s.my(var::hand_dir) = 270;
    s.my(var::hand_target) = -1;
    if (big) s.my(var::sprite_cap) = spr::s_kabobig_cap_n;
    if (s.call(fn_instance_number, obj::player) > Val(0)) s.my(var::hand_dir) = DirectionToPlayer(s);
}

// The gloves close a fifth of the angle left to the player, or to a fixed
// target, each frame, the short way round.
void SteerGloves(const Script& s)
{
    s.event_inherited();
    Val t = 0;
    if (Val(s.my(var::hand_target)) < Val(0)) {
        if (PlayerExists(s)) t = DirectionToPlayer(s);
    } else {
        t = s.my(var::hand_target);
    }
    t = s.call(fn_angle_difference, t, s.my(var::hand_dir)) * 0.2;
    s.my(var::hand_dir) += t;
    if (Val(s.my(var::hand_dir)) < Val(0)) s.my(var::hand_dir) += 360;
    else s.my(var::hand_dir) = Val(s.my(var::hand_dir)) % Val(360);
}

// A glove in the upper half is behind the body, one in the lower half in
// front of it.
void Draw(const Script& s, const Pumpkin& p, const Val& hat)
{
    const Val a = s.my(var::anim_count);
    const Val dx = s.my(var::draw_x);
    const Val dy = s.my(var::draw_y);
    const Val hs = s.hspeed();

    Val lean = 0;
    if (hs > Val(0.25)) lean = -s.call(fn_max, 25, (hs - 0.25) * 4);
    else if (hs < Val(-0.25)) lean = s.call(fn_max, 25, (Val(0.25) - hs) * 4);

    Val face = p.face_default;
    if (PlayerExists(s)) face = s.call(fn_round, DirectionToPlayer(s) / p.face_step);

    const bool hands = s.my(var::hand_flag) > Val(0.5);
    Val h_left, h_right, f_left, f_right;
    if (hands) {
        h_right = Val(s.my(var::hand_dir)) - 45;
        if (h_right < Val(0)) h_right += 360;
        h_left = (Val(s.my(var::hand_dir)) + 45) % Val(360);
        f_right = GloveFrame(s, (h_right + 25) / 45);
        f_left = GloveFrame(s, (h_left - 25) / 45);
    }
    const auto glove = [&](int32_t sprite, const Val& frame, const Val& dir, int phase) {
        const Val x = s.call(fn_round, dx + s.call(fn_lengthdir_x, p.glove_rx, dir));
        const Val y = s.call(fn_round, dy + s.call(fn_lengthdir_y, p.glove_ry, dir)) + p.glove_below +
                      s.call(fn_floor, s.call(fn_lengthdir_x, p.glove_bob, a * 4 - phase));
        DrawPart(s, sprite, frame, x, y, 1, 1, 0);
    };

    if (hands && h_left < Val(180)) glove(p.glove_left, f_left, h_left, 0);
    if (hands && h_right < Val(180)) glove(p.glove_right, f_right, h_right, 240);
    DrawPart(s, s.my(var::orig_sprite), face, dx, dy + s.call(fn_floor, s.call(fn_lengthdir_x, p.body_bob, a * 6)), 1,
             1, lean);
    if (Val(s.my(var::cap_index)) >= Val(0))
        DrawPart(s, hat, s.my(var::cap_index), dx,
                 dy + p.hat_below + s.call(fn_floor, s.call(fn_lengthdir_x, p.hat_bob, a * 6 - 60)), 1, 1, 0);
    if (hands && h_left >= Val(180)) glove(p.glove_left, f_left, h_left, 0);
    if (hands && h_right >= Val(180)) glove(p.glove_right, f_right, h_right, 240);
}

}  // namespace

void tsl_Object_kabo_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, kSmall, false);
}

void tsl_Object_kabo_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SteerGloves(s);
}

void tsl_Object_kabo_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Draw(s, kSmall, spr::s_kabo_cap);
}

void tsl_Object_kabobig_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, kBig, true);
}

void tsl_Object_kabobig_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SteerGloves(s);
}

void tsl_Object_kabobig_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Draw(s, kBig, s.my(var::sprite_cap));
}
