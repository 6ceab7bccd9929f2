// The third character's bomb: a whirlwind where the bomb started that spins,
// grows towards a size set by the power level, sheds feathers from its rim
// and fades.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kBlendNormal = 0, kBlendAdd = 1, kBlendSubtract = 3;
constexpr double kGray = 8421504;

// The wind by power level 2, 3 and 4: its size, its growing steps, and the
// player's invulnerability, as long as the wind lives.
struct Wind {
    double size, frame, muteki;
};
// Indexed by power level minus 2. Each muteki is frame plus 20, the steps a fade of 0.05 per step
// takes from full alpha: 80 + 20 = 100. A change to frame or to the fade rate needs muteki changed
// with it.
constexpr Wind kWinds[] = {{1, 80, 100}, {2, 120, 140}, {3, 200, 220}};
}  // namespace

// ---- buster_ange ----

void tsl_Object_buster_ange_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bomb_RingFlash(s, 40, s.call(fn_make_colour_rgb, 240, 240, 240).real(), 10);
    s.script(tsl_Script_play_se, snd::se_buster);
    s.set_direction(0);
    s.my(var::num) = 0;
    s.my(var::num_count) = 0;
    s.my(var::space_dir) = 0;
    s.my(var::level) = s.global(gvar::pow_level);
    // At most one pass matches: level 3 picks kWinds[1], a wind of size 2 grown for 120 steps. A
    // level outside 2 to 4 creates no wind and leaves the player's muteki alone.
    for (int level = 2; level <= 4; ++level) {
        if (!(s.my(var::level) == Val(level))) continue;
        const Wind& w = kWinds[level - 2];
        const Val wind = s.call(fn_instance_create, s.x(), s.y(), obj::ange_wind);
        // The wind's own Create has already run inside instance_create, so these values replace
        // its defaults. Within the loop s.my means the wind, not the bomb.
        for (CInstance* it : s.with(wind.i32())) {
            (void)it;
            s.my(var::max_size) = w.size;
            s.my(var::frame) = w.frame;
        }
        s.of(obj::player, var::muteki) = w.muteki;
    }
    s.my(var::count) = 0;
    s.set_image_xscale(0);
    s.set_image_yscale(s.image_xscale());
}

void tsl_Object_buster_ange_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The bomb outlasts its wind and goes once none exists. The count is raised after this test,
    // so without a wind it still lasts until the step that sees 31.
    if (Val(s.my(var::count)) > Val(30) && !s.call(fn_instance_exists, obj::ange_wind)) s.call(fn_instance_destroy);
    s.my(var::count) += 1;
}

// Having a Draw event, even an empty one, replaces the default drawing, so the bomb itself stays
// invisible.
void tsl_Object_buster_ange_Draw_0(CInstance*, CInstance*) {}

// ---- ange_wind ----

void tsl_Object_ange_wind_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 1.5;
    s.my(var::straight_damage) = 1.5;
    s.my(var::rare_add) = 0.03;
    s.my(var::out_del_count) = 0;
    // 0 while growing, 1 while fading; Step moves it forward once and never back.
    s.my(var::flag) = 0;
    s.my(var::max_size) = 2;
    s.my(var::frame) = 60;
    s.my(var::count) = 0;
    s.set_image_xscale(0);
    s.set_image_yscale(0);
    // Delays the wind's sound by three steps, through Alarm_1.
    s.set_alarm(1, 3);
}

void tsl_Object_ange_wind_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_angewind);
}

// Grows a tenth of the way each step, shedding a feather from its rim, and
// fades from the step its growth ends.
void tsl_Object_ange_wind_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::flag) == Val(0)) {
        // The gap to max_size shrinks by a tenth each time, so growth is quick at first and never
        // quite arrives: for size 2 the scale runs 0.2, 0.38, 0.542.
        s.set_image_xscale(Val(s.image_xscale()) + (Val(s.my(var::max_size)) - s.image_xscale()) * 0.1);
        s.set_image_yscale(s.image_xscale());
        const Val d = s.call(fn_random, 360);
        // The rim follows the current scale, 240 pixels out at scale 2. Both offsets must use the
        // same d, or the feather would not land on the circle.
        const Val reach = Val(s.image_xscale()) * 120;
        const Val feather = s.call(fn_instance_create, Val(s.x()) + s.call(fn_lengthdir_x, reach, d),
                                   Val(s.y()) + s.call(fn_lengthdir_y, reach, d), obj::ange_ef_hane);
        for (CInstance* it : s.with(feather.i32())) {
            (void)it;
            const Val speed = s.call(fn_random, 1);
            s.set_speed(speed);
            const Val direction = s.call(fn_random, 360);
            s.set_direction(direction);
        }
        if (Val(s.my(var::count)) >= Val(s.my(var::frame))) {
            s.my(var::flag) = 1;
            s.script(tsl_Script_play_se, snd::se_shot_hit);
        }
    }
    // Tested afresh rather than as an else, so the step that sets the flag already fades.
    if (s.my(var::flag) == Val(1)) s.set_image_alpha(s.image_alpha() - 0.05);
    s.set_image_angle(s.image_angle() + 16);
    s.my(var::count) += 1;
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_ange_wind_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Frame 2 is forced on the fragment, which is thrown only when the enemy took the hit.
    Bomb_HitEnemy(s, 2);
}

// A grey disc darkening what lies beneath, and the wind's first frame glowing.
void tsl_Object_ange_wind_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val x = s.call(fn_round, s.x()), y = s.call(fn_round, s.y());
    // The subtracting disc goes first; drawn after the glow, it would darken that too.
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_ext, spr::s_diana_min, 0, x, y, s.image_xscale() * 10, s.image_yscale() * 10, 0, kGray,
           s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), 0, x, y, s.image_xscale(), s.image_yscale(), s.image_angle(),
           s.image_blend(), s.image_alpha());
    // Blend mode is shared drawing state, so it must be put back or later draws would inherit it.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- ange_ef_hane ----

void tsl_Object_ange_ef_hane_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.call(fn_random, 360));
    s.my(var::minus) = 1;
    s.my(var::angle) = Val(2) + s.call(fn_random, 3);
    // An even chance picks the mirrored feather; minus and the sign of the x scale must agree for
    // Step to shrink it.
    if (s.call(fn_action_if_dice, 2)) {
        s.my(var::minus) = -1;
        s.set_image_xscale(-1);
    }
}

// Shrinks and turns the way its sign says, and fades.
void tsl_Object_ange_ef_hane_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Moves towards zero from either side: 1 becomes 0.99, and -1 becomes -0.99. The height takes
    // the absolute value, so a mirrored feather is not turned upside down.
    s.set_image_xscale(Val(s.image_xscale()) - Val(s.my(var::minus)) * 0.01);
    s.set_image_yscale(s.call(fn_abs, s.image_xscale()));
    // From full alpha the fade takes about 50 steps, by which time the feather is near half size.
    s.set_image_alpha(s.image_alpha() - 0.02);
    s.set_image_angle(Val(s.image_angle()) - Val(s.my(var::minus)) * s.my(var::angle));
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_ange_ef_hane_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_ange_ef_hane_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_GlowDraw(s, s.image_angle());
}
