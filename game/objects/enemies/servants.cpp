// The servant bases: the glowing orbs that bosses and some enemies keep,
// the hit-less glow with the remnant it leaves, the bare bit base and the
// spawners' parent.
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;

namespace {

// Blend mode numbers as GameMaker's draw_set_blend_mode takes them: bm_normal, bm_add and
// bm_subtract.
constexpr int kWhite = 16777215;
constexpr int kGray = 0x808080;
constexpr int kBlendNormal = 0;
constexpr int kBlendAdd = 1;
constexpr int kBlendSubtract = 3;

// Ties an orb's sprite to the glow and the fire drawn with it; sv_base looks a row up by the
// sprite the instance has at creation.
struct ServantColour {
    int32_t sprite, glow, fire;
};
constexpr ServantColour kColours[] = {
    {spr::s_servant_blue, spr::s_serv_f_b, spr::s_fire_blue},
    {spr::s_servant_red, spr::s_serv_f_r, spr::s_fire_red},
    {spr::s_servant_green, spr::s_serv_f_g, spr::s_fire_green},
    {spr::s_servant_yellow, spr::s_serv_f_y, spr::s_fire_yellow},
    {spr::s_servant_purple, spr::s_serv_f_p, spr::s_fire_purple},
    {spr::s_servant_white, spr::s_serv_f_w, spr::s_fire_gray},
};

// The breathing glow of the hit-less servant and of its remnant, drawn at
// the whole-pixel position over a darkening halo.
void DrawNohitGlow(Script& s, const Val& inner_colour)
{
    const Val x = s.call(fn_round, s.x());
    const Val y = s.call(fn_round, s.y());
    const Val a = s.my(var::anim_count);
    // lengthdir_y(0.1, angle) swings between -0.1 and 0.1, so each layer breathes between 0.9 and
    // 1.1 times its size, one cycle per 72 counts of `anim_count`. The 140 degree offset keeps the
    // two layers out of step.
    const Val p1 = Val(1) + s.call(fn_lengthdir_y, 0.1, a * 5);
    const Val p2 = Val(1) + s.call(fn_lengthdir_y, 0.1, a * 5 + 140);
    const Val xs = s.image_xscale();
    const Val ys = s.image_yscale();
    const Val alpha = s.image_alpha();
    // The halo darkens the background first, so that the additive layers after it stand out on
    // bright ground too.
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_ext, s.sprite_index(), 1, x, y, xs * 1.25, ys * 1.25, s.image_angle(), kWhite, alpha);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), 0, x, y, xs * 0.9 * p1, ys * 0.9 * p1, a * 1.5, s.image_blend(),
           alpha * 0.8);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), 0, x, y, xs * 0.9 * p2, ys * 0.9 * p2, a * 1.5, inner_colour,
           alpha * 0.8);
    // The blend mode is global drawing state: left additive, it would carry over to whatever is
    // drawn next.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

}  // namespace

// A bit sets its own fields: it takes none of the enemy defaults.
void tsl_Object_bit_base_Create_0(CInstance*, CInstance*) {}

void tsl_Object_servant_nohit_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Set after event_inherited, so that these values win over the parent's.
    s.my(var::damage) = 0;
    s.my(var::hit_flag) = 0;
    s.my(var::item_make_flag) = 0;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
}

// Asked to go, it leaves a shrinking remnant drifting on at half speed.
void tsl_Object_servant_nohit_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!(s.my(var::del_flag) > Val(0))) return;
    // instance_create runs the remnant's Create at once, which zeroes its `anim_count`; the values
    // handed over below must therefore come after it.
    s.my(var::inst) = s.call(fn_instance_create, s.x(), s.y(), obj::servant_nohit_del);
    CInstance* remnant = Instance_Find(Val(s.my(var::inst)).i32());
    if (remnant) {
        Inst r(remnant);
        r.set_speed(s.speed() / 2);
        r.set_direction(s.direction());
        r.set_image_blend(s.image_blend());
        // The same count means the same pulse and rotation, so the glow does not jump when the
        // remnant takes over. The scale is not handed over.
        r.my(var::anim_count) = s.my(var::anim_count);
    }
    s.call(fn_instance_destroy);
}

void tsl_Object_servant_nohit_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawNohitGlow(s, kWhite);
}

void tsl_Object_servant_nohit_del_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::anim_count) = 0;
}

void tsl_Object_servant_nohit_del_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::anim_count) += 8;
    // From scale 1, thirteen steps leave 0.025 and the fourteenth reaches -0.05, which destroys
    // the remnant.
    s.set_image_xscale(Val(s.image_xscale()) - 0.075);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_servant_nohit_del_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Both pulsing layers take the tint here, where the living servant's inner one is white.
    DrawNohitGlow(s, s.image_blend());
}

void tsl_Object_enemy_de_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::floor_flag) = 0;
}

void tsl_Object_sv_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.script(tsl_Script_play_se, snd::se_throw);
    // Defaults for a sprite that has no row in the table; the white row holds the same pair.
    s.my(var::efs_index) = spr::s_serv_f_w;
    s.my(var::fires_index) = spr::s_fire_gray;
    for (const ServantColour& c : kColours) {
        if (s.sprite_index() != c.sprite) continue;
        s.my(var::efs_index) = c.glow;
        s.my(var::fires_index) = c.fire;
    }
    // Until a slot of the trail is first written, its sample is drawn at (-100, -100), outside the
    // room's corner.
    for (int i = 0; i <= 11; ++i) {
        s.my(var::dx)[11 - i] = -100;
        s.my(var::dy)[11 - i] = -100;
    }
    s.my(var::efsf) = 0;
    s.my(var::damage) = 1;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
}

// Keeps the trail and, once asked to go, shrinks the servant away without
// its death.
void tsl_Object_sv_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // `efsf` is the slot of the newest sample in a ring of twelve: after 11 it wraps to 0,
    // overwriting the oldest. The first step writes slot 1.
    s.my(var::efsf) = (Val(s.my(var::efsf)) + 1) % Val(12);
    const int32_t slot = Val(s.my(var::efsf)).i32();
    s.my(var::dx)[slot] = s.my(var::draw_x);
    s.my(var::dy)[slot] = s.my(var::draw_y);
    // Runs each step while the flag is set: hits are off from the first one, and the scale loses
    // 0.1 a step, so a full-size servant takes about ten steps to go.
    if (s.my(var::del_flag) > Val(0)) {
        s.my(var::hit_flag) = 0;
        s.set_image_xscale(Val(s.image_xscale()) - 0.1);
        s.set_image_yscale(s.image_xscale());
        if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
    }
}

void tsl_Object_sv_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val px = s.call(fn_round, s.my(var::draw_x));
    const Val py = s.call(fn_round, s.my(var::draw_y));
    const Val a = s.my(var::anim_count);
    const Val xs = s.image_xscale();
    const Val ys = s.image_yscale();
    const Val blend = s.image_blend();
    const Val alpha = s.image_alpha();
    const int32_t orb = s.sprite_index();
    const Val glow = s.my(var::efs_index);
    const Val pulse = s.call(fn_lengthdir_y, 0.3, a * 5);

    // Drops any shader still set by an earlier draw, so that the layers below get plain drawing.
    s.call(fn_shader_reset);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    s.call(fn_draw_sprite_ext, orb, 3, px, py, xs * 1.5, ys * 1.5, 0, kGray, alpha);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, glow, 1, px, py, xs, ys, a * 40, blend, alpha);
    s.call(fn_draw_sprite_ext, orb, 1, px, py, xs * 1.3 + pulse, ys * 1.3 + pulse, a * -5, blend, alpha * 0.5);
    s.call(fn_draw_sprite_ext, orb, 1, px, py, xs * 2.5, ys * 2.5, a * -0.5, blend, alpha * 0.33);
    s.call(fn_draw_sprite_ext, orb, 2, px, py, xs, ys, a * 2, blend, alpha);
    s.call(fn_draw_sprite_ext, orb, 2, px, py, xs, ys, a * -2, blend, alpha);
    // The solid core goes on last in normal blending, over the glow; its two copies spin against
    // each other.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_draw_sprite_ext, orb, 0, px, py, xs, ys, a * 4, blend, alpha);
    s.call(fn_draw_sprite_ext, orb, 0, px, py, xs * 0.75, ys * 0.75, a * -4, blend, alpha);

    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // Samples run from the newest (i = 0) to the oldest, and the sprite frame rises with age from
    // 0 to 7.
    for (int i = 0; i <= 11; ++i) {
        // Adding 12 keeps the remainder from going negative: with `efsf` 3 and i 5, (3 + 12 - 5) %
        // 12 gives slot 10.
        const int32_t k = ((Val(s.my(var::efsf)) + 12 - i) % Val(12)).i32();
        // As long as `anim_count` gains one per step, i - a stays the same for a given sample, so
        // each keeps its angle while it ages.
        s.call(fn_draw_sprite_ext, glow, s.call(fn_floor, Val(i) / 12 * 8), Val(s.my(var::dx)[k]),
               Val(s.my(var::dy)[k]), xs, ys, (Val(i) - a) * 60, kWhite, alpha * 0.5);
    }

    const Val fire = s.my(var::fires_index);
    // A burst of eight flames, shown only while the count is below the fire sprite's frame count.
    // The count is both frame and distance: at 5, frame 5 is drawn 20 pixels out. It is centred on
    // the true position, not the drawn one.
    if (a < s.call(fn_sprite_get_number, fire)) {
        for (int i = 0; i <= 7; ++i) {
            const Val d = i * 45;
            s.call(fn_draw_sprite_ext, fire, a, Val(s.x()) + s.call(fn_lengthdir_x, a * 4, d),
                   Val(s.y()) + s.call(fn_lengthdir_y, a * 4, d), xs * 1.5, ys * 1.5, d, blend, alpha);
        }
    }
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
