// The stage screen: every instance draws the play field into the top-left
// of the application surface; the manager copies it out, covers the window
// with the panel, draws the copy back in the middle (shaken while a shake
// runs) inside its frame, and lays the side windows around it.
#include "game/objects/stage/stage_screen.h"

#include <algorithm>
#include <cmath>

using namespace coderefs;

namespace {
constexpr int kPanelRows = 4;
constexpr double kSlideStart = 240;
constexpr double kSlideDecay = 0.95;
constexpr double kShakeFall = 0.5;
constexpr double kScoreGapShownAtOnce = 200;
constexpr int kSurfaceSize = 512;
constexpr int kSurfaceAttempts = 8;
constexpr double kFieldW = 480;
constexpr double kFieldH = 512;
constexpr double kEdgeStrip = 4;

bool SurfaceExists(const Script& s, const Val& surface) { return bool(s.call(fn_surface_exists, surface)); }
}  // namespace

void tsl_Object_stage_draw_manager_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) = 0;
    s.my(var::gap) = 0;
    s.my(var::gap_dir) = 0;
    s.my(var::draw_x) = 0;
    s.my(var::draw_y) = 0;
    s.my(var::dr_score) = 0;
}

void tsl_Object_stage_draw_manager_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::panel_count) += 1;
    s.my(var::count) = Val(s.global(gvar::panel_count));
    if (Val(s.global(gvar::panel_flash)) > 0) s.global(gvar::panel_flash) -= 1;

    Ref anim = s.global(gvar::panel_anim);
    for (int i = 0; i < kPanelRows; ++i) {
        if (Val(anim[i]) > kSlideStart) anim[i] -= 1;
        else anim[i] = Val(anim[i]) * kSlideDecay;
    }

    s.my(var::draw_x) = 0;
    s.my(var::draw_y) = 0;
    if (Val(s.my(var::gap)) > 0) {
        s.my(var::gap_dir) = s.call(fn_random, 360);
        s.my(var::draw_x) = s.call(fn_round, s.call(fn_lengthdir_x, Val(s.my(var::gap)), Val(s.my(var::gap_dir))));
        s.my(var::draw_y) = s.call(fn_round, s.call(fn_lengthdir_y, Val(s.my(var::gap)), Val(s.my(var::gap_dir))));
        s.my(var::gap) -= kShakeFall;
    }

    const Val behind = Val(s.global(gvar::now_score)) - s.my(var::dr_score);
    if (behind > kScoreGapShownAtOnce)
        s.my(var::dr_score) += s.call(fn_floor, behind / 100) * 10;
    else
        s.my(var::dr_score) = Val(s.global(gvar::now_score));
}

// Capture: the field and, just right of it, a repeat of its last columns.
void tsl_Object_stage_draw_manager_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Val surface = s.global(gvar::game_surface);
    for (int attempt = 0; attempt < kSurfaceAttempts; ++attempt) {
        if (!SurfaceExists(s, surface)) {
            surface = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
            s.global(gvar::game_surface) = surface;
        }
    }
    s.call(fn_draw_set_colour_write_enable, true, true, true, true);
    if (SurfaceExists(s, surface)) {
        const Val app = s.builtin(var_application_surface);
        s.call(fn_surface_copy_part, surface, kFieldW, 0, app, kFieldW - kEdgeStrip, 0, kEdgeStrip, kFieldH);
        s.call(fn_surface_copy_part, surface, 0, 0, app, 0, 0, kFieldW, kFieldH);
    }
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
}

// Present: the field, moved by the shake but never out of its rectangle.
// A surface that could not be made leaves the field black for the frame.
void tsl_Object_stage_draw_manager_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_colour, screen::kBlack);
    s.call(fn_draw_rectangle, screen::kFieldLeft, screen::kFieldTop, screen::kFieldRight, screen::kFieldBottom, false);
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
    const Val surface = s.global(gvar::game_surface);
    if (!SurfaceExists(s, surface)) return;
    const screen::FieldPart part = screen::ShakenField(s);
    s.call(fn_draw_surface_part, surface, part.left, part.top, part.width, part.height, part.x, part.y);
}

void tsl_Object_stage_draw_manager_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_instance_exists, obj::player)) screen::DrawFieldOverlays(s);
    s.event_user(0);
    screen::DrawPanelAndFrame(s);
    s.event_user(1);
    screen::DrawBossMarkers(s);
    screen::DrawRightColumn(s);
    screen::DrawLeftColumn(s);
}

namespace screen {

FieldPart ShakenField(const Script& s)
{
    const double dx = Val(s.my(var::draw_x)).real();
    const double dy = Val(s.my(var::draw_y)).real();
    return {std::max(0.0, -dx),
            std::max(0.0, -dy),
            kFieldW - std::fabs(dx),
            kFieldH - std::fabs(dy),
            std::max(double(kFieldLeft), kFieldLeft + dx),
            std::max(double(kFieldTop), kFieldTop + dy)};
}

}  // namespace screen
