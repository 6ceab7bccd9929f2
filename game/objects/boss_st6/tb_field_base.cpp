// The ground of the stage-6 boss's last fields: a disc onto a slowly
// scrolling grey pattern, recoloured by the field's strip, with a turning
// blue ring on its edge. The pattern is painted into the shared surface
// every frame and the disc samples it at room positions, so the pattern
// stays still while the field grows, shrinks or moves.
#include <cmath>

#include "game/objects/boss_st6/tb_field.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kWhite = 16777215, kGrey = 8421504;
constexpr double kSurfaceSize = 512;
constexpr double kTile = 128;
constexpr double kRingTurn = 32, kRingSegments = 36, kRingHalfWidth = 16, kRingRepeats = 3;

double Count(const Script& s) { return Val(s.my(var::count)).real(); }
double Wrap(double a) { return std::fmod(a, kTile); }
}  // namespace

void tsl_Object_tb_field_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// The spell background's darkening and opening have no place in a field.
void tsl_Object_tb_field_base_Step_1(CInstance*, CInstance*) {}

void tsl_Object_tb_field_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::size) = s.image_xscale();
}

void tsl_Object_tb_field_base_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double c = Count(s);
    s.call(fn_draw_clear_alpha, kGrey, 1);
    s.call(fn_draw_sprite_tiled_ext, spr::s_tb_back_b, 0, Wrap(c) - kTile, Wrap(c / 2) - kTile, 1, 1, kWhite, 1);
    s.call(fn_draw_sprite_tiled_ext, spr::s_tb_back_b, 0, Wrap(c / 3) - kTile, 0, 1, 1, kWhite, 1);
    s.call(fn_draw_sprite_tiled_ext, spr::s_tb_back_b, 0, kTile - Wrap(c / 2), kTile - Wrap(c), 1, 1, kWhite, 0.5);
}

// A surface that cannot be made the target is neither painted nor shown
// this frame: the painting would reach the screen and the reset would pop
// a target never pushed.
void tsl_Object_tb_field_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_surface_exists, Val(s.global(gvar::back_surface))))
        s.global(gvar::back_surface) = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
    if (s.call(fn_surface_set_target, Val(s.global(gvar::back_surface)))) {
        if (Val(s.my(var::draw_count)) % Val(1) == Val(0)) s.event_user(0);
        s.call(fn_surface_reset_target);
        s.script(tsl_Script_draw_set_gmap_pos_pre, s.sprite_index(), 0);
        BossBack_Disc(s, s.image_alpha());
        s.script(tsl_Script_draw_reset_shader);
    }
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_bblue, 0);
    s.script(tsl_Script_draw_tex_ring, spr::s_boss_ring, 0, s.x(), s.y(), Val(s.my(var::size)), Count(s) * kRingTurn,
             kRingSegments, kRingHalfWidth, kRingRepeats, kWhite, 1);
    s.script(tsl_Script_draw_reset_shader);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void TbField_Open(Script& s, double radius, double alpha)
{
    s.event_inherited();
    s.script(tsl_Script_play_se, snd::se_appear);
    s.set_image_xscale(radius);
    s.my(var::size) = s.image_xscale();
    s.set_image_alpha(alpha);
    s.my(var::flag) = 0;
    s.my(var::shot_add) = 0;
}
