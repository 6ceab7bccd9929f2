// Chains: a moving head that lays a ring every 13 pixels of its path, each
// ring breaking a second later; head and rings hurt on contact and let shots
// through. One drawer draws all rings in two layers, so that consecutive
// links interlock, over the additive glow of heads and rings.
#include "game/objects/enemies/special_objects.h"

using namespace coderefs;

namespace {

constexpr double kRingSpacing = 13;
constexpr int kBlendNormal = 0;
constexpr int kBlendAdd = 1;

void DrawLink(Script& s, const Val& frame)
{
    s.call(fn_draw_sprite_ext, s.my(var::orig_sprite), frame, s.my(var::draw_x), s.my(var::draw_y),
           s.image_xscale(), s.image_yscale(), s.direction(), s.image_blend(), s.image_alpha());
}

}  // namespace

namespace special_objects {

void SetChainKind(Script& s, const ChainNumbers& n)
{
    s.my(var::hp) = n.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = n.item_num;
    s.my(var::item_rate) = n.item_rate;
    s.my(var::item_margin_count) = n.item_margin_count;
    s.my(var::time_rate) = 0;
    s.my(var::time_rate_start) = 30;
    s.my(var::time_rate_add) = 0.01;
    s.my(var::damage) = 30;
    s.my(var::shot_hit_flag) = 0;
    s.my(var::shadow_type) = 0;
    s.my(var::shadow_size) = 32;
    s.my(var::depth_gap_y) = 96;
}

}  // namespace special_objects

// The head shows its picture and collides as a 32-pixel box; the chain is
// anchored where it starts.
void tsl_Object_chainhead_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0);
    s.my(var::anim_count) = 0;
    s.my(var::break_ef_obj) = obj::enemy_break_obj;
    s.my(var::orig_sprite) = s.sprite_index();
    s.set_sprite_index(spr::s_hantei_32);
    s.my(var::ring_image) = 0;
    s.my(var::add_length) = 0;
    s.my(var::put_x) = s.x();
    s.my(var::put_y) = s.y();
    if (!s.call(fn_instance_exists, obj::chain_drawer)) s.call(fn_instance_create, s.x(), s.y(), obj::chain_drawer);
    s.my(var::damage) = 30;
    s.my(var::ring_frame) = 60;
    s.my(var::ring_obj) = obj::chainring_normal;
    s.my(var::shot_hit_flag) = 0;
}

// Every 13 pixels moved (an owner's push included), a ring 13 pixels on
// from the last one toward the head; a fast head lays several at once.
void tsl_Object_chainhead_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::add_length) += s.call(fn_point_distance, s.xprevious(), s.yprevious(), s.x(), s.y());
    while (Val(s.my(var::add_length)) >= Val(kRingSpacing) * s.image_xscale()) {
        s.my(var::put_dir) = s.call(fn_point_direction, s.my(var::put_x), s.my(var::put_y), s.x(), s.y());
        s.my(var::next_x) = Val(s.my(var::put_x)) + s.call(fn_lengthdir_x, kRingSpacing, s.my(var::put_dir));
        s.my(var::next_y) = Val(s.my(var::put_y)) + s.call(fn_lengthdir_y, kRingSpacing, s.my(var::put_dir));
        const Val ring = s.script(tsl_Script_create, s.my(var::next_x), s.my(var::next_y), s.my(var::ring_obj));
        for ([[maybe_unused]] CInstance* it : s.with(ring.i32())) {
            s.set_direction(s.of(kTargetOther, var::put_dir));
            s.set_alarm(0, s.of(kTargetOther, var::ring_frame));
            s.my(var::image_index_t) = s.of(kTargetOther, var::ring_image);
            s.set_image_speed(0);
            s.my(var::damage) = s.of(kTargetOther, var::damage);
        }
        s.my(var::put_x) = s.my(var::next_x);
        s.my(var::put_y) = s.my(var::next_y);
        s.script(tsl_Script_play_se, snd::se_chainring);
        s.my(var::ring_image) = (Val(s.my(var::ring_image)) + 1) % Val(2);
        s.my(var::add_length) -= Val(kRingSpacing) * s.image_xscale();
    }
}

// Turned to its heading, shaking and tinted when hurt; its collision box
// does not turn.
void tsl_Object_chainhead_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawLink(s, s.image_index());
}

void tsl_Object_chainring_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(0);
    s.my(var::anim_count) = 0;
    s.my(var::break_ef_obj) = obj::enemy_break_chain;
    s.my(var::orig_sprite) = s.sprite_index();
    s.set_sprite_index(spr::s_han_chain);
    s.my(var::image_index_t) = 0;
    s.my(var::damage) = 30;
    s.my(var::shot_hit_flag) = 0;
}

// The collision box lies along the chain.
void tsl_Object_chainring_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_angle(s.direction());
}

// Its time is up: it breaks without items.
void tsl_Object_chainring_base_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::item_make_flag) = 0;
    s.event_user(10);
}

// Rings are hidden: the drawer draws them.
void tsl_Object_chainring_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawLink(s, s.my(var::image_index_t));
}

void tsl_Object_chainhead_normal_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    special_objects::SetChainKind(s, {9999, 4, 0, 45});
    s.my(var::ring_frame) = 60;
    s.my(var::ring_obj) = obj::chainring_normal;
}

void tsl_Object_chainring_normal_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    special_objects::SetChainKind(s, {99, 0, 0, 5});
}

void tsl_Object_chain_drawer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_instance_exists, obj::chainhead_base) && !s.call(fn_instance_exists, obj::chainring_base))
        s.call(fn_instance_destroy);
}

// Glows first (the head's a tenth larger), then the links of image 0, then
// those of image 1 over them.
void tsl_Object_chain_drawer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    for ([[maybe_unused]] CInstance* it : s.with(obj::chainhead_base))
        s.call(fn_draw_sprite_ext, s.my(var::orig_sprite), s.image_index() + 1, s.my(var::draw_x), s.my(var::draw_y),
               s.image_xscale() * 1.1, s.image_yscale() * 1.1, s.direction(), s.image_blend(), s.image_alpha());
    for ([[maybe_unused]] CInstance* it : s.with(obj::chainring_base))
        DrawLink(s, Val(s.my(var::image_index_t)) + 2);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    for ([[maybe_unused]] CInstance* it : s.with(obj::chainring_base))
        if (!(s.my(var::image_index_t) > Val(0.5))) DrawLink(s, 0);
    for ([[maybe_unused]] CInstance* it : s.with(obj::chainring_base))
        if (s.my(var::image_index_t) > Val(0.5)) DrawLink(s, 1);
}
