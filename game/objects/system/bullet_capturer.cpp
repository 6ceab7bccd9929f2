// Challenge mode's bullet score: every step a 320-pixel window between the
// boss and the player is scored by what it holds (bullets, laser boxes,
// enemies, special objects), raised as the card wears down and as more of
// the window is covered; the picture of the best step is kept, and a clear
// worth keeping writes it as the challenge's thumbnail with its score.
#include <cstdint>

#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kSurfaceSize = 512;
constexpr double kFieldW = 480, kFieldH = 512;
constexpr double kCentreX = 240, kCentreY = 256;
constexpr double kHalf = 160, kWindow = 320;
constexpr double kMinX = 160, kMaxX = 320, kMinY = 160, kMaxY = 352;
constexpr double kTowardPlayer = 0.33, kMostFromBoss = 80;
constexpr double kBaseScore = 2500;
constexpr double kEnemyScore = 100;
constexpr double kProgressWeight = 0.3, kCoverageWeight = 2;
constexpr double kLeastLife = 0.000001;
constexpr double kKeepAbove = 0.9;
constexpr int kStrip = 16;
constexpr int kBlendNormal = 0, kBlendSubtract = 3;

Val SaveKey(const Script& s, const char* prefix)
{
    return Val(prefix) + s.call(fn_string, s.global(gvar::challenge_id));
}

// The first instance of an object (descendants included), or none.
CInstance* First(Script& s, int32_t object)
{
    for (CInstance* it : s.with(object)) return it;
    return nullptr;
}

bool SurfaceExists(const Script& s, const Val& surface) { return bool(s.call(fn_surface_exists, surface)); }

// A lost surface loses the best it showed; it is made again.
void KeepSurface(Script& s)
{
    if (SurfaceExists(s, s.my(var::surface))) return;
    s.my(var::bscore) = 0;
    s.my(var::bscore_max) = 0;
    s.my(var::surface) = s.call(fn_surface_create, kSurfaceSize, kSurfaceSize);
}

void PlaceWindow(Script& s, const CInstance* player, const CInstance* boss)
{
    if (boss && boss->x >= 0 && boss->x <= kFieldW && boss->y >= 0 && boss->y <= kFieldH) {
        Val d = Val(s.call(fn_point_distance, boss->x, boss->y, player->x, player->y)) * kTowardPlayer;
        if (d > Val(kMostFromBoss)) d = kMostFromBoss;
        const Val dir = s.call(fn_point_direction, boss->x, boss->y, player->x, player->y);
        s.my(var::cx) = Val(boss->x) + s.call(fn_lengthdir_x, d, dir);
        s.my(var::cy) = Val(boss->y) + s.call(fn_lengthdir_y, d, dir);
    } else {
        s.my(var::cx) = player->x;
        s.my(var::cy) = player->y;
    }
    if (s.my(var::cx) < kMinX) s.my(var::cx) = kMinX;
    if (s.my(var::cx) > kMaxX) s.my(var::cx) = kMaxX;
    if (s.my(var::cy) < kMinY) s.my(var::cy) = kMinY;
    if (s.my(var::cy) > kMaxY) s.my(var::cy) = kMaxY;
    const Val cx = s.my(var::cx), cy = s.my(var::cy);
    s.my(var::cx1) = s.call(fn_round, cx - kHalf);
    s.my(var::cy1) = s.call(fn_round, cy - kHalf);
    s.my(var::cx2) = s.call(fn_round, cx + kHalf);
    s.my(var::cy2) = s.call(fn_round, cy + kHalf);
}

struct Window {
    Val x1, y1, x2, y2, grid;
    bool Holds(double x, double y) const { return Val(x) > x1 && Val(x) < x2 && Val(y) > y1 && Val(y) < y2; }
};

// One pass over an object's instances: each inside the window adds what
// `worth` gives and marks its cell of the coverage grid.
template <class Worth>
void Pass(Script& s, const Inst& me, const Window& w, int32_t object, Worth worth)
{
    for (CInstance* it : s.with(object)) {
        if (!w.Holds(it->x, it->y)) continue;
        me.my(var::bscore) += worth();
        const Val row = s.call(fn_floor, Val(s.call(fn_floor, Val(it->y) - w.y1)) / w.grid);
        const Val column = s.call(fn_floor, (Val(it->x) - w.x1) / w.grid);
        const int32_t r = row.i32(), c = column.i32();
        if (r < 0 || r >= kStrip || c < 0 || c >= kStrip) continue;
        const int64_t cells = Val(me.my(var::bit)[r]).i64() | (int64_t(1) << c);
        me.my(var::bit)[r] = double(cells);
    }
}

void Score(Script& s, CInstance* boss)
{
    const Inst me = s.on(s.self);
    s.my(var::bscore) = kBaseScore;
    for (int i = 0; Val(i) < s.my(var::bit_strip); ++i) s.my(var::bit)[i] = 0;
    s.my(var::grid) = Val(kWindow) / s.my(var::bit_strip);
    const Window w{s.my(var::cx1), s.my(var::cy1), s.my(var::cx2), s.my(var::cy2), s.my(var::grid)};

    Pass(s, me, w, obj::tama_base, [&s] {
        const Val mode = s.my(var::mf_mode);
        return mode.is_number() && mode == Val(0) ? Val(2) + s.my(var::mask_width) : Val(0);
    });
    Pass(s, me, w, obj::laser_hit, [&s] { return (Val(s.image_yscale()) + 4) * s.image_xscale() * 0.25; });
    Pass(s, me, w, obj::enemy_base, [] { return Val(kEnemyScore); });
    Pass(s, me, w, obj::sp_obj_base,
         [&s] { return Val(s.builtin(var_sprite_width)) + s.builtin(var_sprite_height); });

    s.my(var::bit_max) = s.call(fn_power, s.my(var::bit_strip), 2);
    s.my(var::bit_num) = 0;
    if (boss) {
        const Inst b = s.on(boss);
        if (b.my(var::timer_flag)) {
            const Val t = b.my(var::time);
            if (t > Val(0)) {
                const Val r = t / b.my(var::max_time);
                s.my(var::bscore) += Val(s.my(var::bscore)) * ((Val(1) - r) * kProgressWeight);
            }
        } else {
            Val h = b.my(var::hp);
            if (h <= Val(0)) h = kLeastLife;
            const Val r = h / b.my(var::max_hp);
            s.my(var::bscore) += Val(s.my(var::bscore)) * ((Val(1) - r) * kProgressWeight);
        }
        for (int i = 0; Val(i) < s.my(var::bit_strip); ++i)
            s.my(var::bit_num) += s.script(tsl_Script_bit_bitnum, s.my(var::bit)[i]).real();
        s.my(var::bscore) +=
            Val(s.my(var::bscore)) * (Val(s.my(var::bit_num)) / s.my(var::bit_max)) * kCoverageWeight;
    }
    s.my(var::bscore) = s.call(fn_floor, s.my(var::bscore));
    if (s.my(var::bscore) > s.my(var::bscore_max) && boss) {
        s.my(var::bscore_max) = Val(s.my(var::bscore));
        s.my(var::cflag) = 1;
    }
}
}  // namespace

void tsl_Object_bullet_capturer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::surface) = kTargetNoone;
    s.my(var::cx) = kCentreX;
    s.my(var::cy) = kCentreY;
    for (Var bound : {var::cx1, var::cy1, var::cx2, var::cy2}) s.my(bound) = 0;
    s.my(var::cflag) = 0;
    s.my(var::bscore) = 0;
    s.my(var::bscore_max) = 0;
    s.my(var::bhiscore) = s.script(tsl_Script_get_save, SaveKey(s, "bullet_score"), 0);
    s.my(var::bit_strip) = kStrip;
    for (int i = 0; i < kStrip; ++i) s.my(var::bit)[i] = 0;
}

void tsl_Object_bullet_capturer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::cx) = kCentreX;
    s.my(var::cy) = kCentreY;
    s.my(var::cflag) = 0;
    KeepSurface(s);
    const CInstance* player = First(s, obj::player);
    if (!player) return;
    CInstance* boss = First(s, obj::boss_base);
    PlaceWindow(s, player, boss);
    Score(s, boss);
}

// Takes the window's picture in the frame of a new best: the room as drawn
// up to this depth, so without the gauge and the panel drawn after it.
void tsl_Object_bullet_capturer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KeepSurface(s);
    const Val surface = s.my(var::surface);
    if (!(Val(s.my(var::cflag)) > 0.5) || !SurfaceExists(s, surface) ||
        !SurfaceExists(s, s.global(gvar::game_surface)))
        return;
    s.call(fn_surface_copy_part, surface, 0, 0, s.builtin(var_application_surface), Val(s.my(var::cx)) - kHalf,
           Val(s.my(var::cy)) - kHalf, kWindow, kWindow);
}

// The clear's results: kept when the best beats nine tenths of the stored
// one, the picture with its corners cut away and the score together.
void tsl_Object_bullet_capturer_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val surface = s.my(var::surface);
    if (!SurfaceExists(s, surface) || !(s.my(var::bscore_max) > Val(s.my(var::bhiscore)) * kKeepAbove)) return;
    s.call(fn_surface_set_target, surface);
    s.call(fn_draw_set_colour_write_enable, false, false, false, true);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.script(tsl_Script_draw_sys_window, spr::s_thumb_clip, 0, 0, kWindow, kWindow);
    s.call(fn_surface_reset_target);
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_surface_save_part, surface, SaveKey(s, "thumb/"), 0, 0, kWindow, kWindow);
    s.script(tsl_Script_set_save, SaveKey(s, "bullet_score"), s.my(var::bscore_max));
}

void tsl_Object_bullet_capturer_Other_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_surface_free, s.my(var::surface));
}

void tsl_Object_bullet_capturer_Other_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_surface_free, s.my(var::surface));
}

void tsl_Object_bullet_capturer_Destroy_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_surface_free, s.my(var::surface));
}
