// The backdrop of the stage-6 boss's second form: a rock wall scrolling up
// behind streams of rock that rise in a fan from below the field, the whole
// darkening towards the bottom. Painted every frame into the shared surface
// and recoloured through the shader with the pink rock strip.
#include <cmath>

#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {

constexpr int kBlendNormal = 0, kBlendSubtract = 3;
constexpr double kWhite = 16777215, kBlack = 0;
constexpr double kSurfaceSize = 512, kSurfaceLeft = -16;
constexpr double kWallScroll = 4, kWallHeight = 384, kWallX = 256;
constexpr double kStreakLength = 384;
constexpr int kCopies = 3;
constexpr double kFadeTop = 120, kFadeScale = 32, kWhiteSize = 16;

struct Stream {
    double x, y, direction, speed;
    int32_t sprite;
};
constexpr Stream kStreams[] = {
    {200, 612, 95, 6, spr::s_st6b_t_b}, {312, 612, 85, 6, spr::s_st6b_t_b}, {100, 612, 98, 7, spr::s_st6b_t_b},
    {412, 612, 82, 7, spr::s_st6b_t_b}, {40, 612, 100, 9, spr::s_st6b_t_c}, {472, 612, 80, 9, spr::s_st6b_t_c},
};

double Count(const Script& s) { return Val(s.my(var::count)).real(); }

}  // namespace

void tsl_Object_back_st6_t_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) = 0;
}

void tsl_Object_back_st6_t_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
}

void tsl_Object_back_st6_t_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_surface_exists, Val(s.global(gvar::back_surface))))
        s.global(gvar::back_surface) = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
    s.call(fn_surface_set_target, Val(s.global(gvar::back_surface)));
    s.event_user(0);
    s.call(fn_surface_reset_target);
    s.script(tsl_Script_draw_set_gmap_pos_pre, s.sprite_index(), 0);
    s.call(fn_draw_surface, Val(s.global(gvar::back_surface)), kSurfaceLeft, 0);
    s.script(tsl_Script_draw_reset_shader);
}

// Each stream is three streaks end to end, sliding up its line; below y
// 120 the picture darkens towards the bottom.
void tsl_Object_back_st6_t_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double c = Count(s);
    s.call(fn_draw_clear_alpha, kBlack, 1);
    s.call(fn_draw_sprite_tiled_ext, spr::s_st6b_t_a, 0, kWallX, -std::fmod(c * kWallScroll, kWallHeight), 1, 1,
           kWhite, 1);
    for (const Stream& line : kStreams) {
        s.my(var::spl) = line.sprite;
        for (int m = 0; m < kCopies; ++m) {
            const double l = std::fmod(std::floor(c * line.speed), kStreakLength) + kStreakLength * m;
            s.call(fn_draw_sprite_ext, Val(s.my(var::spl)), 0,
                   line.x + s.call(fn_lengthdir_x, l, line.direction).real(),
                   line.y + s.call(fn_lengthdir_y, l, line.direction).real(), 1, 1, line.direction, kWhite, 1);
        }
    }
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_general, spr::s_white16, 0, 0, 0, kWhiteSize, kWhiteSize, 0, kFadeTop, kFadeScale,
           kFadeScale, 0, kBlack, kBlack, kWhite, kWhite, 1);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
