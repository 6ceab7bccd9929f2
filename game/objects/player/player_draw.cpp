// How the player looks: the character sheet's frame for the lean, a blue
// flicker while invulnerable, a red shake after a body contact, the slide
// up from below at a respawn, and the pickup ring while in play.
#include <cmath>

#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215;
constexpr int kFramesPerRow = 4;
constexpr double kFlickerFrom = 15;
constexpr double kSlideStep = 2;
constexpr double kRingInset = 8;
constexpr int kRingSegments = 24, kRingRepeats = 3;

double HitmarkAngle(Script& s)
{
    for (CInstance* it : s.with(obj::hitmark)) {
        (void)it;
        return s.image_angle();
    }
    return 0;
}
}  // namespace

void tsl_Object_player_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.my(var::anim_mode);
    // Modes 5 and 6 swing back through rows 1 and 3.
    const Val base = mode <= Val(4) ? mode * Val(kFramesPerRow) : (mode - Val(5)) * Val(8) + Val(4);
    double dx = 0, dy = 0;
    const Val muteki = s.my(var::muteki);
    if (muteki > Val(kFlickerFrom) && s.call(fn_floor, muteki / Val(2)) % Val(2) == Val(0))
        s.set_image_blend(s.call(fn_make_colour_rgb, 0, 64, 255));
    const Val gap = s.my(var::gap);
    if (gap > Val(0)) {
        dx = s.call(fn_lengthdir_x, gap / Val(2), s.my(var::gap_dir)).real();
        dy = s.call(fn_lengthdir_y, gap / Val(2), s.my(var::gap_dir)).real();
        const Val fade = Val(255) - Val(24) * gap;
        s.set_image_blend(s.call(fn_make_colour_rgb, 255, fade, fade));
    }
    const double frame =
        std::trunc((mode <= Val(4) ? Val(s.image_index()) + base : base + Val(4) - Val(s.image_index())).real());
    if (s.alarm(11) <= 0.5) {
        s.call(fn_draw_sprite_ext, s.my(var::anim_sprite), frame, s.call(fn_round, s.x() + dx),
               s.call(fn_round, s.y() + dy), s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(),
               s.image_alpha());
    } else {
        s.call(fn_draw_sprite_ext, s.my(var::anim_sprite), frame, s.call(fn_round, s.xstart()),
               s.call(fn_round, s.ystart() + kSlideStep * s.alarm(11)), s.image_xscale(), s.image_yscale(),
               s.image_angle(), s.image_blend(), s.image_alpha());
    }
    s.set_image_blend(kWhite);
    if (s.my(var::enable_flag) != Val(1)) return;
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_nightaqua, 0);
    s.script(tsl_Script_draw_tex_ring, spr::s_slow_ring, 0, s.call(fn_round, s.x()), s.call(fn_round, s.y()),
             s.call(fn_round, s.my(var::item_get_area) * s.my(var::item_get_rate) - Val(kRingInset)),
             2 * HitmarkAngle(s), kRingSegments, -1, kRingRepeats, kWhite, 1);
    s.script(tsl_Script_draw_reset_shader);
}

// The debugging keys of old do nothing.
void tsl_Object_player_KeyPress_82(CInstance*, CInstance*) {}
void tsl_Object_player_KeyPress_79(CInstance*, CInstance*) {}
void tsl_Object_player_KeyPress_69(CInstance*, CInstance*) {}
