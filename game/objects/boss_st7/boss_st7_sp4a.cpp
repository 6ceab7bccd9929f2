// The extra stage's boss's spell 48, in cycles: three volleys of red drop
// rings laid in layers, all but the first hidden and riding with the boss as
// it hops, so that they burst out along its path; a charge and ten hidden
// layers of mirrored purple tusk fans let out along the next hop; then a rain
// of white bullets falling in from above the screen, each announced by a
// glowing circle that shrinks onto it.
#include "game/objects/boss_st7/boss_st7_sp_48_49.h"

using namespace coderefs;

namespace {
constexpr St7Spell kCard = {.special_id = 48, .next_boss = obj::boss_st7_n4, .x = 240, .y = 100};
constexpr int kPartGap = 120, kRainToHop = 60, kLastRingVolley = 2, kLastDrop = 60;

constexpr double kRingLayerTurn = 20, kRingLayerShow = 18, kRingTurn = 2.8, kRingOut = 32, kRingBaseSpeed = 5.4;
constexpr double kRingSlowing = -3, kRingSlowingSteps = 60;
constexpr double kTuskLayers = 10, kTuskShowFirst = 60, kTuskShowEach = 20, kTuskPairs = 16;
constexpr double kTuskOut = 32, kTuskSpreadEach = 20, kTuskSpeed = 1.4, kTuskSpeedEach = 0.35;
constexpr double kRainSide = 320, kRainAbove = 240, kRainBand = 120, kRainSpeed = 1.8, kRainSpeedSpread = 0.4;
constexpr double kRainOutside = 180, kRainAppear = 24, kRainAppearRate = 3;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_boss_st7_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Open(s, kCard);
    s.set_alarm(1, kPartGap);
}

// The hop first: the hidden layers ride along it.
void tsl_Object_boss_st7_sp4a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 90, 32, 80, 24, 1, 120);
    const Val b = s.call(fn_random, 360);
    const Val sense = s.my(var::flag);
    for (int k = 0; Val(k) < s.script(tsl_Script_get_d_rank, 2, 2, 3, 4) + s.my(var::count); ++k) {
        const Val i = k;
        s.script(tsl_Script_bullet_set_shine, 1);
        s.script(tsl_Script_bullet_set_add_speed, kRingSlowing, kRingSlowingSteps);
        s.script(tsl_Script_bullet_set_hiding, i * Val(kRingLayerShow), snd::se_shot_d, 1);
        for (int r = 0; Val(r) < s.script(tsl_Script_get_d_rank, 3, 3, 4, 5); ++r)
            s.script(tsl_Script_shot_zen, obj::tama_drop_red, s.x(), s.y(), 16, kRingOut,
                     b + Val(kRingLayerTurn) * sense * i + Val(kRingTurn) * Val(r),
                     Val(kRingBaseSpeed) + s.script(tsl_Script_get_d_rank, 0, 0, 0.1, 0.2), 1, kChangeSteps,
                     kChangeRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::flag) = -sense;
    if (Val(s.my(var::count)) < Val(kLastRingVolley)) {
        s.my(var::count) += 1;
        s.set_alarm(1, kPartGap);
    } else {
        s.set_alarm(2, kPartGap);
        s.my(var::count) = 0;
    }
}

// Each layer is sixteen mirrored pairs opening upwards from straight down,
// the wider the faster.
void tsl_Object_boss_st7_sp4a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Charge(s);
    const Val spread = s.script(tsl_Script_get_d_rank, 40, 40, 36, 28);
    for (int k = 0; Val(k) < Val(kTuskLayers) + s.my(var::count); ++k) {
        const Val i = k;
        s.script(tsl_Script_bullet_set_hiding, Val(kTuskShowFirst) + Val(kTuskShowEach) * i, snd::se_shot_m, 1);
        for (int p = 0; p < int(kTuskPairs); ++p) {
            const Val j = p;
            s.script(tsl_Script_shot_n_way, obj::tama_tusk_mura, s.x(), s.y(), 2, spread + Val(kTuskSpreadEach) * j,
                     kTuskOut, 270, Val(kTuskSpeed) + Val(kTuskSpeedEach) * j, kChangeSteps, kChangeRate);
        }
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kRainToHop);
    s.set_alarm(3, kRainToHop);
    s.my(var::count) = 0;
}

// The long hop while the tusk layers come out.
void tsl_Object_boss_st7_sp4a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 90, 32, 60, 16, 1, 180);
}

// One drop from above the screen, falling fast while it comes in, with its
// circle travelling beside it as fast.
void tsl_Object_boss_st7_sp4a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_outside_area, 0, kRainOutside);
    const Val px = Val(s.x()) + s.script(tsl_Script_rand_pm, kRainSide);
    const Val py = Val(s.y()) - Val(kRainAbove) + s.call(fn_random, kRainBand);
    const Val v = Val(kRainSpeed) + s.call(fn_random, kRainSpeedSpread);
    s.script(tsl_Script_shot_n_way, obj::tama_puni_holy, px, py, s.script(tsl_Script_get_d_rank, 1, 1, 1, 1), 1, 0,
             270, v, kRainAppear, kRainAppearRate);
    const Val glow = s.call(fn_instance_create, px, py, obj::ef_boss_st7_sp4a);
    for ([[maybe_unused]] CInstance* it : s.with(glow.i32())) {
        s.set_speed(v * Val(kRainAppearRate));
        s.set_direction(270);
    }
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) < Val(kLastDrop)) {
        s.set_alarm(3, s.script(tsl_Script_get_d_rank, 2, 2, 2, 2));
        s.my(var::count) += 1;
    } else {
        s.set_alarm(1, kPartGap);
        s.my(var::count) = 0;
    }
}

void tsl_Object_boss_st7_sp4a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the rain's glow ----

namespace {
constexpr double kGlowToward = 240, kGlowShare = 8, kGlowSteps = 24;
constexpr double kGlowBright = 40, kGlowBrighten = 200, kGlowRadius = 88, kGlowShrink = 80;
}  // namespace

void tsl_Object_ef_boss_st7_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_powa);
    s.my(var::parent) = s.global(gvar::parent);
    s.my(var::length_y_max) = (Val(kGlowToward) - Val(s.y())) / Val(kGlowShare);
    s.my(var::length_y) = s.my(var::length_y_max);
    s.my(var::length_x_max) = (Val(kGlowToward) - Val(s.x())) / Val(kGlowShare);
    s.my(var::length_x) = s.my(var::length_x_max);
    s.my(var::bright) = kGlowBright;
    s.my(var::scale) = kGlowRadius;
}

// It closes in and brightens for 24 steps, then runs on past the bullet
// until it has shrunk away.
void tsl_Object_ef_boss_st7_sp4a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::length_y) -= Val(s.my(var::length_y_max)) / Val(kGlowSteps);
    s.my(var::length_x) -= Val(s.my(var::length_x_max)) / Val(kGlowSteps);
    s.my(var::bright) += Val(kGlowBrighten) / Val(kGlowSteps);
    s.my(var::scale) -= Val(kGlowShrink) / Val(kGlowSteps);
    if (Val(s.my(var::scale)) <= Val(0) || !s.call(fn_instance_exists, s.my(var::parent)))
        s.call(fn_instance_destroy);
}

void tsl_Object_ef_boss_st7_sp4a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_draw_set_gmap_pos_poly, spr::s_grad_bblue, 0);
    const Val c = s.call(fn_make_colour_hsv, 128, 0, s.my(var::bright));
    s.call(fn_draw_circle_color, Val(s.x()) + s.my(var::length_x), Val(s.y()) + s.my(var::length_y),
           s.my(var::scale), c, c, false);
    s.script(tsl_Script_draw_reset_shader);
}
