// The stage rooms' drawers: bullet glows and backings under the bullets,
// the bending lasers through a surface of their own, and black copies
// behind the fire effects.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int32_t kBlendNormal = 0;  // bm_normal
constexpr int32_t kBlendAdd = 1;     // bm_add
constexpr double kBlack = 0;
constexpr double kWhite = 16777215;
constexpr int32_t kLaserSurfaceSize = 512;
constexpr int kSurfaceAttempts = 4;

// A variable equals a number only when it holds a number.
bool Is(const Val& v, double n) { return v.is_number() && v == n; }

bool LaserSurfaceExists(const Script& s)
{
    return bool(s.call(fn_surface_exists, Val(s.global(gvar::laser_surface))));
}
}  // namespace

// Makes the laser surface ahead of the first Draw, which checks for it again because a surface can
// be lost at any time.
void tsl_Object_bullet_ef_drawer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!LaserSurfaceExists(s))
        s.global(gvar::laser_surface) = s.call(fn_surface_create, kLaserSurfaceSize, kLaserSurfaceSize);
}

void tsl_Object_bullet_ef_drawer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);

    // The glows go down first, so that the black backings of the next loop cover their middles.
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    for ([[maybe_unused]] CInstance* bullet : s.with(obj::tama_base)) {
        if (!Is(s.my(var::mf_mode), 0)) continue;
        // Draw type 3 glows in its own colour at 0.25; other types are drawn untinted, as white
        // leaves the sprite's colours alone, at 0.5.
        const bool own = Is(s.my(var::draw_type), 3);
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), Val(s.my(var::draw_x)), Val(s.my(var::draw_y)),
               Val(s.my(var::effect_xrate)), Val(s.my(var::effect_yrate)), Val(s.my(var::draw_angle)),
               own ? Val(s.my(var::color)) : Val(kWhite), own ? 0.25 : 0.5);
    }
    s.call(fn_draw_set_blend_mode, kBlendNormal);

    for ([[maybe_unused]] CInstance* bullet : s.with(obj::tama_base)) {
        // A backing needs both shine_flag set and mf_mode off; the product is 0 when either fails.
        const Val still = bool(Val(s.my(var::mf_mode))) ? 0 : 1;
        if (!bool(Val(s.my(var::shine_flag)) * still)) continue;
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), Val(s.my(var::draw_x)), Val(s.my(var::draw_y)),
               s.image_xscale(), s.image_yscale(), Val(s.my(var::draw_angle)), kBlack, 1);
    }

    // Surfaces go with the graphics device: make it again when it is gone.
    for (int attempt = 0; attempt < kSurfaceAttempts; ++attempt)
        if (!LaserSurfaceExists(s))
            s.global(gvar::laser_surface) = s.call(fn_surface_create, kLaserSurfaceSize, kLaserSurfaceSize);

    // Creation may have failed on all four attempts. Then this pass is skipped, while the direct
    // laser pass below still runs.
    if (LaserSurfaceExists(s)) {
        s.call(fn_surface_set_target, Val(s.global(gvar::laser_surface)));
        s.call(fn_draw_clear_alpha, kBlack, 0);
        // Alpha has to be written here: the surface is later blended by its own alpha, and lasers
        // that left it at 0 would not show.
        s.call(fn_draw_set_colour_write_enable, true, true, true, true);
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        for ([[maybe_unused]] CInstance* laser : s.with(obj::laser_base)) {
            // Runs as each laser in turn, with the surface as the target, so what it draws lands
            // there and not on the screen.
            s.event_user(12);
        }
        // Normal blending must be back before the surface is laid over the picture, or it would be
        // added to it. Alpha writing is turned off again for the screen and stays off after this
        // event.
        s.call(fn_draw_set_blend_mode, kBlendNormal);
        s.call(fn_surface_reset_target);
        s.call(fn_draw_set_colour_write_enable, true, true, true, false);
        s.call(fn_draw_surface, Val(s.global(gvar::laser_surface)), 0, 0);
    }

    s.call(fn_draw_set_blend_mode, kBlendAdd);
    for ([[maybe_unused]] CInstance* laser : s.with(obj::laser_base)) {
        // Drawn straight to the screen, over the surface just laid down.
        s.event_user(10);
    }
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_fire_shadow_drawer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Greater depths draw first, so this lies just behind things at depth -1 and in front of those
    // at 0.
    s.set_depth(-0.99);
}

void tsl_Object_fire_shadow_drawer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* effect : s.with(obj::ef_overfire_base)) {
        if (!Is(s.my(var::shadow_flag), 1)) continue;
        // The copy takes the effect's own alpha and so fades with it; its position is rounded to
        // whole pixels.
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
               s.image_xscale(), s.image_yscale(), s.image_angle(), kBlack, s.image_alpha());
    }
}

// Its display level stays 0 in the game, at which it draws nothing.
void tsl_Object_debug_drawer_Draw_0(CInstance* self_, CInstance* other_) { Script s(self_, other_, __func__); }
