// Ground shadows: every shadow is painted black on one white surface over the
// play field, which is then laid over the ground through a shader that turns
// white into nothing and black into a dark veil, so overlaps merge.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int32_t kSurfaceSize = 512;
constexpr int kSurfaceAttempts = 4;
constexpr double kBlack = 0;
constexpr double kWhite = 16777215;
constexpr double kVeil = 0.45;
constexpr double kSilhouetteScale = -0.5;  // upside down about the foot, half height

bool SurfaceLive(const Script& s)
{
    const Val surface = s.global(gvar::shadow_surface);
    return surface.is_number() && bool(s.call(fn_surface_exists, surface));
}

// The shadow of the instance the with loop is on.
void CastShadow(Script& s)
{
    const Val type = s.my(var::shadow_type);
    if (!(type >= Val(1))) return;
    const double fx = s.call(fn_round, s.x()).real();
    const double fy = s.call(fn_round, Val(s.y()) + Val(s.my(var::depth_gap_y))).real();
    const double w = s.my(var::shadow_size).real();
    s.call(fn_draw_ellipse_colour, fx - w / 2, fy - w / 4, fx + w / 2, fy + w / 4, kBlack, kBlack, false);
    if (!(type == Val(2))) return;
    Val sprite = s.my(var::shadow_sprite);
    if (sprite == Val(-1)) sprite = s.sprite_index();
    if (sprite == Val(-1)) return;  // nothing to make a silhouette of
    s.call(fn_draw_sprite_ext, sprite, s.image_index(), fx, fy, s.image_xscale(), s.image_yscale() * kSilhouetteScale,
           s.image_angle(), kBlack, s.image_alpha());
}
}  // namespace

void tsl_Object_shadow_drawer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Surfaces go with the graphics device: make it again when it is gone.
    for (int attempt = 0; attempt < kSurfaceAttempts; ++attempt)
        if (!SurfaceLive(s)) s.global(gvar::shadow_surface) = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
    if (!SurfaceLive(s)) return;
    const Val surface = s.global(gvar::shadow_surface);

    s.call(fn_surface_set_target, surface);
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
    s.call(fn_draw_clear, kWhite);
    s.call(fn_texture_set_interpolation, false);
    for ([[maybe_unused]] CInstance* it : s.with(obj::map_obj)) CastShadow(s);
    for ([[maybe_unused]] CInstance* it : s.with(obj::enemy_base)) CastShadow(s);
    s.call(fn_surface_reset_target);

    if (s.global(gvar::shader_enabled)) {
        s.call(fn_draw_set_alpha, kVeil);
        s.call(fn_shader_set, sh::sh_bright_to_alpha);
        if (SurfaceLive(s)) s.call(fn_draw_surface, surface, 0, 0);
        s.call(fn_shader_reset);
        s.call(fn_draw_set_alpha, 1);
    }
    s.call(fn_texture_set_interpolation, true);
}
