// What the stage screen draws in and round the play field: the bomb gauge
// and the hearts (drawn into the field before it is captured, so they shake
// with it), the panel with the field's frame, and the bosses' markers.
#include <cmath>

#include "game/objects/stage/stage_screen.h"

using namespace coderefs;

namespace {
constexpr int kGaugeCells = 3;
constexpr double kCellWidth = 32;
constexpr double kOverlayY = 500;
constexpr double kFillWidth = 28;
constexpr int kMaxHearts = 9;
constexpr double kFirstHeartX = 468;
constexpr double kHeartStep = 12;
constexpr double kMarkerY = 533;
constexpr double kFadeWidth = 32;
}  // namespace

namespace screen {

void DrawFieldOverlays(Script& s)
{
    const Val level = s.global(gvar::pow_level);
    const Ref need = s.global(gvar::need_item);
    for (int i = 0; i < kGaugeCells; ++i) {
        const double x = kCellWidth * i;
        if (level >= Val(i + 2)) {
            s.call(fn_draw_sprite, spr::s_bgauge_c, std::trunc((Val(s.my(var::count)) / 2 + Val(i)).real()), x,
                   kOverlayY);
            continue;
        }
        s.call(fn_draw_sprite, spr::s_bgauge_e, 0, x, kOverlayY);
        Val gathered = s.global(gvar::pow_gauge);
        for (int k = 1; k <= i; ++k) gathered -= need[k];
        const Val width = s.call(fn_floor, Val(kFillWidth) * gathered / need[i + 1]);
        s.call(fn_draw_sprite_part, spr::s_bgauge_e, 1, 2, 0, width, 16, x + 2, kOverlayY);
    }

    Val hearts = s.global(gvar::rest);
    bool overflow = false;
    if (hearts > Val(kMaxHearts)) {
        hearts = kMaxHearts;
        overflow = true;
    }
    for (int i = 0; Val(i) < hearts; ++i)
        s.call(fn_draw_sprite, spr::s_miniheart, 0, kFirstHeartX - kHeartStep * i, kOverlayY);
    if (overflow) {
        s.call(fn_draw_set_font, fnt::font_s);
        s.call(fn_draw_text, 364, 502, "+");
    }
}

void DrawPanelAndFrame(Script& s)
{
    s.call(fn_draw_sprite_tiled, spr::s_panel_back, 0, 0, 0);
    s.call(fn_draw_set_colour, kBlack);
    s.call(fn_draw_rectangle, 240, 14, 721, 527, true);
    s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 156, 118, 118));
    s.call(fn_draw_rectangle, 239, 13, 720, 526, true);
    s.call(fn_draw_set_colour, kWhite);
}

// A marker fades out over the width of one beyond either side of the field.
void DrawBossMarkers(Script& s)
{
    for ([[maybe_unused]] CInstance* boss : s.with(obj::boss_base)) {
        const double x = s.x();
        double alpha = 1;
        if (x < 16) alpha = (x + 16) / kFadeWidth;
        else if (x > 464) alpha = (496 - x) / kFadeWidth;
        s.call(fn_draw_sprite_ext, spr::s_enemy_marker, 0, s.call(fn_round, x + kFieldLeft), kMarkerY, 1, 1, 0,
               s.image_blend(), alpha);
    }
}

}  // namespace screen
