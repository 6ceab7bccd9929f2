// A spell card's background: the field darkens under a shrinking ring, the
// boss's picture opens as a disc edged with rings and flames, then covers
// the field. The picture is painted into the shared surface every frame
// and recoloured by the boss's colour strip through the shader.
#include <cmath>

#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {

constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kTriangleList = 4, kTriangleStrip = 5;
constexpr double kWhite = 16777215, kBlack = 0, kGrey = 8421504;

// The surface covers room x from -16 to 496, so surface x is room x plus 16: room 240 falls on
// 256, the middle. The y axis is not shifted.
constexpr double kSurfaceSize = 512, kSurfaceLeft = -16;

// Radius and thickness run out together: 400 / 10 and 200 / 5 are both 40 steps. The darkening
// needs 0.5 / 0.0125, also 40 steps, so the disc opens as the ring vanishes. Change one of these
// and the others must follow to keep that timing.
constexpr double kRingStart = 400, kRingThick = 200, kRingShrink = 10, kRingThin = 5;
constexpr double kDarken = 0.0125, kOpenAt = 0.5, kVeilRise = 0.05, kVeilAlpha = 0.7;
// The growth itself grows by 0.5 a step, so after n steps the size is n(n + 1) / 4: 885 after 59
// steps and 915 after 60, which passes kFullAt.
constexpr double kGrowth = 0.5, kEdgeMax = 128, kFullAt = 900;
constexpr int kFlames = 16;
// Sixteen flames 22.5 degrees apart make one full circle; the 5 degrees added before each circle
// turn it against the previous one.
constexpr double kFlameTurn = 5, kFlameSpacing = 22.5;
constexpr int kDiscSegments = 36;
constexpr double kDiscSlice = 10;

constexpr double kBossRingRadius = 220;

// Keeps the sign of a, so the layers wrap the rising count first and negate the result afterwards.
double Mod(double a, double n) { return std::fmod(a, n); }

double Count(const Script& s) { return Val(s.my(var::count)).real(); }

// Black over the field at 0.7 of black_size: 0.35 when the disc opens, 0.7 once black_size reaches
// 1. Draw colour and alpha are shared by later drawing, so both are put back.
void Veil(Script& s)
{
    s.call(fn_draw_set_alpha, Val(s.my(var::black_size)) * kVeilAlpha);
    s.call(fn_draw_set_colour, kBlack);
    s.call(fn_draw_rectangle, 0, 0, kSurfaceSize, kSurfaceSize, 0);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
}

// A window onto the surface: each vertex samples the picture at its own
// room position.
void DiscVertex(Script& s, double x, double y, const Val& alpha)
{
    // Undoes the surface's offset: room (240, 256) samples (256 / 512, 256 / 512), the middle of
    // the picture. The picture therefore stays still while the disc grows over it.
    s.call(fn_draw_vertex_texture_colour, x, y, (x - kSurfaceLeft) / kSurfaceSize, y / kSurfaceSize, kWhite, alpha);
}

// Two additive rings, one on the disc's rim and a dimmer one at twice its radius. It sets its own
// colour strip, so the caller must have ended the disc's shader first, and it leaves shader and
// blend mode reset.
void EdgeRings(Script& s)
{
    const Val size = s.my(var::size), thick = s.my(var::thick);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_byellow, 0);
    s.script(tsl_Script_draw_tex_ring, spr::s_bossback_ring, 0, s.x(), s.y(), size, s.image_angle(), 36, thick, 3,
             kWhite, 1);
    s.script(tsl_Script_draw_tex_ring, spr::s_bossback_ring, 0, s.x(), s.y(), size * Val(2), s.image_angle(), 36,
             thick, 3, s.call(fn_make_colour_rgb, 192, 192, 192), 1);
    s.script(tsl_Script_draw_reset_shader);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// A member's own Create: the base's, with its age counted from 0 again.
void MemberCreate(Script& s)
{
    s.event_inherited();
    s.my(var::count) = 0;
}

// The grey ground and the four quarters turning about the centre; the
// first boss's picture turns a second set the other way.
void Paint(Script& s, void (*layers)(Script&), bool both_ways = false)
{
    // Wipes the last frame and makes the surface opaque, so it has to come before the layers. The
    // quarters are drawn after them and lie on top.
    s.call(fn_draw_clear_alpha, kGrey, 1);
    layers(s);
    // A third of a degree a step, one full turn in 1080 steps. With both_ways the two sets
    // coincide at count 0 and then part by two thirds of a degree a step.
    const double turn = Count(s) / 3;
    for (int i = 0; i < 4; ++i) {
        s.call(fn_draw_sprite_ext, spr::s_bossback_shal_c, 0, 256, 256, 1.5, 1.5, 90 * i + turn, kWhite, 1);
        if (both_ways)
            s.call(fn_draw_sprite_ext, spr::s_bossback_shal_c, 0, 256, 256, 1.5, 1.5, 90 * i - turn, kWhite, 1);
    }
}

void ShalLayers(Script& s)
{
    // The offset runs from 0 to -255 and starts again. The jump back goes unseen only if the wrap
    // length is a whole multiple of the tile's size in that direction, which holds for the other
    // scrolling layers too.
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_shal_b, 0, 256, -Mod(Count(s), 256), 1, 1, kWhite, 1);
    s.call(fn_draw_sprite_ext, spr::s_bossback_shal_a, 0, 0, 0, 1, 1, 0, kWhite, 1);
}

// A 12 x 12 mesh over the surface whose points sway by their row and column.
void DidiLayers(Script& s)
{
    constexpr int kCells = 12;
    // Twelve cells of 48 span 576 pixels, from -32 to 544. The margin equals the amplitude, so an
    // edge swaying inward by the full 32 still reaches 0 or 512 and the surface stays covered.
    // Raising the amplitude alone would bare the border.
    constexpr double kCell = 48, kMargin = 32, kAmplitude = 32, kWave = 50, kPhase = 0.5;
    const double c = Count(s);
    const Val texture = s.call(fn_sprite_get_texture, spr::s_bossback_didi_a, 0);
    auto sway = [&](double angle) { return s.call(fn_lengthdir_y, kAmplitude, angle).real(); };
    for (int i = 0; i < kCells; ++i) {
        s.call(fn_draw_primitive_begin_texture, kTriangleStrip, texture);
        for (int j = 0; j <= kCells; ++j) {
            // Each strip alternates between its upper and lower row. The lower row of one strip
            // and the upper row of the next come from the same formula, so the strips meet without
            // cracks.
            for (int row : {i, i + 1}) {
                const double vx = -kMargin + kCell * j + sway(kWave * row + c + kPhase);
                const double vy = -kMargin + kCell * row + sway(kWave * j + c + kPhase);
                s.call(fn_draw_vertex_texture_colour, vx, vy, double(j) / kCells, double(row) / kCells, kWhite, 1);
            }
        }
        s.call(fn_draw_primitive_end);
    }
    // Half a pixel a step up and to the left, wrapping after 1024 steps; at a quarter alpha the
    // mesh shows through.
    const double drift = -Mod(c * 0.5, 512);
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_didi_b, 0, drift, drift, 1, 1, kWhite, 0.25);
}

void DirazLayers(Script& s)
{
    const double c = Count(s);
    // Moves right and up at one pixel a step on both axes.
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_diraz_b, 0, Mod(c, 400), -Mod(c, 400), 1, 1, kWhite, 1);
    s.call(fn_draw_sprite, spr::s_bossback_diraz_a, 0, 0, 0);
}

void VororLayers(Script& s)
{
    const double c = Count(s);
    // The floor keeps the scroll on whole pixels: one pixel every two steps, wrapping after 256
    // steps.
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_voror_c, 0, 128, -Mod(std::floor(c / 2), 128), 1, 1, kWhite, 1);
    // The minus sign turns this layer against the quarters that Paint adds, at the same speed.
    s.call(fn_draw_sprite_ext, spr::s_bossback_voror_b, 0, 256, 256, 1.2, 1.2, -c / 3, kWhite, 1);
    s.call(fn_draw_sprite, spr::s_bossback_voror_a, 0, 16, 0);
}

void RavedaLayers(Script& s)
{
    const double c = Count(s);
    // Scrolls to the left instead of upward, and wraps after 680 steps.
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_raveda_a, 0, -Mod(std::floor(c / 2), 340), 0, 1, 1, kWhite, 1);
    s.call(fn_draw_sprite_ext, spr::s_bossback_raveda_b, 0, 256, 256, 1.25, 1.25, -c / 3, kWhite, 1);
}

void ZeriLayers(Script& s)
{
    const double c = Count(s);
    // Wraps at 240 pixels, that is after 480 steps.
    s.call(fn_draw_sprite_tiled_ext, spr::s_bossback_zeri_a, 0, 16, -Mod(std::floor(c / 2), 240), 1, 1, kWhite, 1);
    s.call(fn_draw_sprite_ext, spr::s_bossback_zeri_b, 0, 256, 226, 1, 1, 0, kWhite, 1);
}

// A line of sprites on the surface: its starting point and its heading in degrees. The starting
// points in the table lie outside the 512 square and head into it.
struct Streak {
    double x, y, direction;
};
constexpr Streak kStreaks[] = {{24, 612, 85},  {0, -140, 295},   {512, 592, 120},
                               {512, -120, 255}, {-120, 90, -20}, {632, 382, 200}};

void TbLayers(Script& s)
{
    const double c = Count(s);
    s.script(tsl_Script_draw_tex_radial, spr::s_bossback_tb_a, 0, 256, 256, 363.52, 0, 32, 3, 4, -Mod(c, 120) / 120,
             kWhite, 1);
    s.call(fn_draw_sprite_ext, spr::s_bossback_tb_b, 0, 256, 256, 1, 1, 0, kWhite, 1);
    for (const Streak& line : kStreaks) {
        for (int m = 0; m < 3; ++m) {
            // Three copies 256 pixels apart slide along the line by 0 to 63.5 pixels, then drop
            // back to their start every 128 steps. For that to go unseen the streak's picture has
            // to repeat every 64 pixels.
            const double l = Mod(c, 128) * 0.5 + 256 * m;
            s.call(fn_draw_sprite_ext, spr::s_bossback_tb_c, 0, line.x + s.call(fn_lengthdir_x, l, line.direction).real(),
                   line.y + s.call(fn_lengthdir_y, l, line.direction).real(), 1, 1, line.direction, kWhite, 1);
        }
    }
}

void BeatLayers(Script& s)
{
    const double c = Count(s);
    // This scroll needs no wrapping, since the tiling repeats the sprite whatever the offset; the
    // positive y moves it down.
    s.call(fn_draw_sprite_tiled, spr::s_bossback_beat_a, 0, 16, c / 2);
    s.script(tsl_Script_draw_tex_radial, spr::s_bossback_beat_b, 0, 256, 128, 512, c / 2, 32, 2, 1, -Mod(c, 120) / 120,
             kWhite, 1);
    s.call(fn_draw_sprite_ext, spr::s_bossback_beat_c, 0, 16, 0, 1, 1, 0, kWhite, 1);
}

}  // namespace

// Draws 36 separate triangles that share self's position as their apex, with self's size as the
// radius. The surface must exist and be painted already, and the shader is left to the caller. At
// size 0 the triangles collapse to a point.
void BossBack_Disc(Script& s, const Val& alpha)
{
    const double x = s.x(), y = s.y();
    const Val size = s.my(var::size);
    s.call(fn_draw_primitive_begin_texture, kTriangleList, s.call(fn_surface_get_texture, Val(s.global(gvar::back_surface))));
    for (int i = 0; i < kDiscSegments; ++i) {
        DiscVertex(s, x, y, alpha);
        for (int k : {i, i + 1}) {
            const double a = kDiscSlice * k;
            DiscVertex(s, x + s.call(fn_lengthdir_x, size, a).real(), y + s.call(fn_lengthdir_y, size, a).real(),
                       alpha);
        }
    }
    s.call(fn_draw_primitive_end);
}

void tsl_Object_bossback_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = 0;
    s.my(var::black_size) = 0;
    s.my(var::size) = 0;
    s.my(var::size_add) = 0;
    s.my(var::prering) = kRingStart;
    s.my(var::prethick) = kRingThick;
    s.my(var::thick) = 0;
    s.my(var::count) = 0;
    s.my(var::dir) = 0;
    // The base angle of the shrinking ring and the edge rings; the flames use dir instead.
    s.set_image_angle(s.call(fn_random, 360));
    s.my(var::draw_count) = -1;
    s.script(tsl_Script_play_se, snd::se_id_1);
    s.set_position(s.call(fn_round, s.x()), s.call(fn_round, s.y()));
}

// Mode 0 darkens, mode 1 opens the disc, mode 2 has the picture over the whole field. The tests
// run in sequence, so the step that enters mode 1 also does its first growth.
void tsl_Object_bossback_base_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::prering) -= kRingShrink;
    s.my(var::prethick) -= kRingThin;
    if (Val(s.my(var::mode)) == Val(0)) {
        s.my(var::black_size) += kDarken;
        if (Val(s.my(var::black_size)) >= Val(kOpenAt)) {
            s.script(tsl_Script_play_se, snd::se_id_2);
            s.my(var::mode) = 1;
        }
    }
    if (Val(s.my(var::mode)) == Val(1)) {
        s.my(var::dir) += kFlameTurn;
        // Read before the growth below, so the flames stand on the rim of the step before; the
        // first sixteen all appear at the centre.
        const Val size = s.my(var::size);
        for (int k = 0; k < kFlames; ++k) {
            const Val dir = s.my(var::dir);
            const Val fx = Val(s.x()) + s.call(fn_lengthdir_x, size, dir);
            const Val fy = Val(s.y()) + s.call(fn_lengthdir_y, size, dir);
            const Val flame = s.call(fn_instance_create, fx, fy, obj::ef_bossback_fire);
            // Inside this loop s addresses the new flame, so the background's own speed and
            // direction are untouched.
            for ([[maybe_unused]] CInstance* it : s.with(flame.i32())) {
                s.set_speed(0);
                s.set_direction(0);
            }
            s.my(var::dir) += kFlameSpacing;
        }
        s.my(var::black_size) += kVeilRise;
        s.my(var::size_add) += kGrowth;
        s.my(var::size) += Val(s.my(var::size_add));
        // The rim is as thick as the disc is wide until it reaches 128, at the 23rd growth, where
        // the size is 138.
        s.my(var::thick) = Val(s.my(var::size));
        if (Val(s.my(var::thick)) > Val(kEdgeMax)) s.my(var::thick) = kEdgeMax;
        if (Val(s.my(var::black_size)) >= Val(1)) s.my(var::black_size) = 1;
    }
    // After this no branch above changes the size any more, and it stays at 915.
    if (Val(s.my(var::size)) >= Val(kFullAt)) s.my(var::mode) = 2;
}

// Advances the age that drives the painted layers. It runs in every mode, so the picture already
// moves before the disc opens.
void tsl_Object_bossback_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
}

// The base paints no picture of its own.
void tsl_Object_bossback_base_Other_10(CInstance*, CInstance*) {}

// The boss rings, copied into the picture so that they take its colours.
void tsl_Object_bossback_base_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (CInstance* ring : s.with(obj::boss_ring)) {
        // The surface is being drawn to here, so room positions are shifted by 16 in x: a ring at
        // 240 is drawn at 256.
        const Val rx = s.call(fn_round, double(ring->x) - kSurfaceLeft), ry = s.call(fn_round, double(ring->y));
        const double angle = ring->image_angle, alpha = ring->image_alpha;
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        // The ring is drawn twice, turning opposite ways, the second time at half the strength of
        // the first. Both follow the boss ring's own alpha, so they fade with it.
        s.script(tsl_Script_draw_tex_ring, spr::s_boss_ring, 0, rx, ry, kBossRingRadius, angle, 36, -1, 2, kWhite,
                 alpha * 0.5);
        s.script(tsl_Script_draw_tex_ring, spr::s_boss_ring, 0, rx, ry, kBossRingRadius, -angle, 36, 32, 2, kWhite,
                 alpha * 0.25);
        s.call(fn_draw_set_blend_mode, kBlendNormal);
    }
}

void tsl_Object_bossback_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // GameMaker can drop a surface at any time, for example when the window is minimised, so it is
    // checked every frame and made again when lost.
    if (!s.call(fn_surface_exists, Val(s.global(gvar::back_surface))))
        s.global(gvar::back_surface) = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
    s.call(fn_surface_set_target, Val(s.global(gvar::back_surface)));
    // User event 0 is Other_10 and user event 1 is Other_11. The order matters: a member's
    // Other_10 clears the surface and would wipe rings drawn earlier. The target is reset before
    // the surface is used as a texture below.
    s.event_user(0);
    s.event_user(1);
    s.call(fn_surface_reset_target);

    // The radius goes on falling below 0 in Step_1, so this test is what ends the ring.
    if (Val(s.my(var::prering)) > Val(0)) {
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_bholy, 0);
        s.script(tsl_Script_draw_tex_ring, spr::s_bossback_ring, 0, s.x(), s.y(), Val(s.my(var::prering)),
                 s.image_angle(), 36, Val(s.my(var::prethick)), 3, s.call(fn_make_colour_rgb, 127, 127, 127), 1);
        s.script(tsl_Script_draw_reset_shader);
        s.call(fn_draw_set_blend_mode, kBlendNormal);
    }
    const Val mode = s.my(var::mode);
    if (mode == Val(0)) Veil(s);
    if (mode == Val(1)) {
        Veil(s);
        // The instance's own sprite serves as the colour strip, so each member is recoloured by
        // the sprite it carries. The shader covers just the disc, leaving the veil in plain black.
        s.script(tsl_Script_draw_set_gmap_pos_pre, s.sprite_index(), 0);
        BossBack_Disc(s, 1);
        s.script(tsl_Script_draw_reset_shader);
        EdgeRings(s);
    }
    // The opaque picture now covers the field, so veil and edge rings are left out. It is placed
    // at x -16, matching the offset used in DiscVertex, so nothing shifts when the disc gives way
    // to it.
    if (mode == Val(2)) {
        s.script(tsl_Script_draw_set_gmap_pos_pre, s.sprite_index(), 0);
        s.call(fn_draw_surface, Val(s.global(gvar::back_surface)), kSurfaceLeft, 0);
        s.script(tsl_Script_draw_reset_shader);
    }
}

// Gives a member its Create and its painting; the stepping and drawing stay with the base. The ##
// drops the comma when no further argument is given, so Paint falls back to its default of one
// turning set.
#define SHMUP_BOSSBACK(member, layers, ...)                                              \
    void tsl_Object_##member##_Create_0(CInstance* self_, CInstance* other_)             \
    {                                                                                    \
        Script s(self_, other_, __func__);                                               \
        MemberCreate(s);                                                                 \
    }                                                                                    \
    void tsl_Object_##member##_Other_10(CInstance* self_, CInstance* other_)             \
    {                                                                                    \
        Script s(self_, other_, __func__);                                               \
        Paint(s, layers, ##__VA_ARGS__);                                                 \
    }

// The extra true asks Paint for the second set of quarters; the members below leave it out.
SHMUP_BOSSBACK(bossback_shal, ShalLayers, true)
SHMUP_BOSSBACK(bossback_didi, DidiLayers)
SHMUP_BOSSBACK(bossback_diraz, DirazLayers)
SHMUP_BOSSBACK(bossback_voror, VororLayers)
SHMUP_BOSSBACK(bossback_raveda, RavedaLayers)
SHMUP_BOSSBACK(bossback_zeri, ZeriLayers)
SHMUP_BOSSBACK(bossback_tb, TbLayers)
SHMUP_BOSSBACK(bossback_beat, BeatLayers)
