// The growing discs that clear bullets: at the respawn (hurting enemies as
// it grows), where the player died, and at a boss phase's end, where it can
// turn what it clears into gold items and at full size purges every bullet.
// The item collector grows the same way from the player and sends the gold
// items it touches homing.
#include "game/objects/player/cancel_areas.h"

#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kEnabledColumn = 9;
constexpr int kCancelEvent = 11;
constexpr int kGreaterOrEqual = 4;
constexpr int kHidden = 4;
constexpr double kCollectSpeed = 2;

bool Set(const Val& v) { return v > Val(0.5); }

void CancelOther(Script& s)
{
    for (CInstance* it : s.with(kTargetOther)) {
        (void)it;
        s.event_user(kCancelEvent);
    }
}

// An action list: the scale grows by a relative assignment; at the limit the
// area ends, purging every bullet first when asked to. Whether it ended.
bool Grow(Script& s, double growth, double limit, bool purge)
{
    s.call(fn_action_set_relative, 1);
    s.set_image_xscale(s.image_xscale() + growth);
    s.set_image_yscale(s.image_yscale() + growth);
    const bool ended = bool(s.call(fn_action_if_variable, s.image_xscale(), limit, kGreaterOrEqual));
    if (ended) {
        if (purge) s.call(fn_instance_destroy, obj::tama_base);
        s.call(fn_instance_destroy);
    }
    s.call(fn_action_set_relative, 0);
    return ended;
}

bool PlayerInPlay(Script& s)
{
    return s.call(fn_instance_exists, obj::player) && Set(s.of(obj::player, var::enable_flag));
}

void SetAreaFields(Script& s, double scale, double damage)
{
    s.set_image_xscale(scale);
    s.set_image_yscale(scale);
    s.my(var::damage) = damage;
    s.my(var::rare_add) = 0;
    s.my(var::out_del_count) = 0;
}

// A bullet is spared when flagged or hidden.
void SparingBulletCancel(Script& s)
{
    if (s.of(kTargetOther, var::no_delete_flag) == Val(0) && s.of(kTargetOther, var::mf_mode) < Val(kHidden))
        CancelOther(s);
}

}  // namespace

void CancelArea_SparingLaserCancel(Script& s)
{
    if (s.of(kTargetOther, var::enable_flag) > Val(0) && s.of(kTargetOther, var::no_delete_flag) == Val(0))
        CancelOther(s);
}

// ---- tamakeshi ----

void tsl_Object_tamakeshi_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetAreaFields(s, 2, 0.2);
}

void tsl_Object_tamakeshi_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_tamakeshi_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Grow(s, 1, 20, false);
}

void tsl_Object_tamakeshi_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SparingBulletCancel(s);
}

void tsl_Object_tamakeshi_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CancelArea_SparingLaserCancel(s);
}

// Hurts an enemy that takes hits, through the attack base's contact.
void tsl_Object_tamakeshi_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.of(kTargetOther, var::shot_hit_flag) > Val(0))) return;
    s.event_inherited();
    s.script(tsl_Script_play_se, snd::se_shot_hit);
}

void tsl_Object_tamakeshi_Draw_0(CInstance*, CInstance*) {}

// ---- tamakeshi_nodamage ----

void tsl_Object_tamakeshi_nodamage_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SetAreaFields(s, 0, 0);
}

void tsl_Object_tamakeshi_nodamage_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_tamakeshi_nodamage_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Grow(s, 0.266, 20, false);
}

void tsl_Object_tamakeshi_nodamage_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SparingBulletCancel(s);
}

void tsl_Object_tamakeshi_nodamage_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CancelArea_SparingLaserCancel(s);
}

void tsl_Object_tamakeshi_nodamage_Collision_380(CInstance*, CInstance*) {}
void tsl_Object_tamakeshi_nodamage_Draw_0(CInstance*, CInstance*) {}

// ---- tamakeshi_break ----

void tsl_Object_tamakeshi_break_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SetAreaFields(s, 1, 0.5);
    s.my(var::item_make_flag) = 0;
    for (CInstance* it : s.with(obj::laser_base)) {
        (void)it;
        s.my(var::zentonaki_flag) = 1;
    }
}

void tsl_Object_tamakeshi_break_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Grow(s, 1, 16, true);
}

void tsl_Object_tamakeshi_break_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Set(s.my(var::item_make_flag)) && s.of(kTargetOther, var::mf_mode) < Val(kHidden)) {
        const Inst bullet = s.on(s.other);
        s.call(fn_instance_create, bullet.x(), bullet.y(), obj::item_gold);
    }
    CancelOther(s);
}

// A piece whose laser is already gone is left alone.
void tsl_Object_tamakeshi_break_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.of(kTargetOther, var::enable_flag) > Val(0))) return;
    const Val laser = s.of(kTargetOther, var::parent);
    if (!s.call(fn_instance_exists, laser)) return;
    const Val length = s.of(laser.i32(), var::length);
    const Val k = length - s.call(fn_floor, s.on(s.other).alarm(0));
    if (k < Val(0) || k > length - Val(1)) return;
    bool present = false;
    for (CInstance* it : s.with(laser.i32())) {
        (void)it;
        present = Set(s.my(var::list).at(k.i32(), kEnabledColumn));
    }
    if (present && k % Val(3) == Val(1) && Set(s.my(var::item_make_flag))) {
        const Inst piece = s.on(s.other);
        s.call(fn_instance_create, piece.x(), piece.y(), obj::item_gold);
    }
    CancelOther(s);
}

void tsl_Object_tamakeshi_break_Collision_380(CInstance*, CInstance*) {}
void tsl_Object_tamakeshi_break_Draw_0(CInstance*, CInstance*) {}

// ---- gold_getter ----

void tsl_Object_gold_getter_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SetAreaFields(s, 1, 0.5);
    s.my(var::item_make_flag) = 0;
}

// Ends at once, without the purge, while the player is out of play.
void tsl_Object_gold_getter_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Grow(s, 0.2, 16, true)) return;
    if (s.call(fn_instance_exists, obj::player) && !Set(s.of(obj::player, var::enable_flag)))
        s.call(fn_instance_destroy);
}

void tsl_Object_gold_getter_Collision_318(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!PlayerInPlay(s)) return;
    for (CInstance* it : s.with(kTargetOther)) {
        (void)it;
        s.my(var::mode) = 0;
        if (Val(s.speed()) < Val(kCollectSpeed)) s.set_speed(kCollectSpeed);
    }
}

void tsl_Object_gold_getter_Collision_380(CInstance*, CInstance*) {}
void tsl_Object_gold_getter_Collision_319(CInstance*, CInstance*) {}
void tsl_Object_gold_getter_Draw_0(CInstance*, CInstance*) {}
