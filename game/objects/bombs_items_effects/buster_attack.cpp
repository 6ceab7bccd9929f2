// The bombs' common ground: the count of bullets a bomb has cancelled, the
// attack base that charges enemies and turns bullets and laser pieces into
// items, the short cancel area, the barrier with its fading rings, and the
// fragments that fly off a struck enemy.
#include "game/objects/bombs_items_effects/bomb_parts.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// GameMaker's blend modes; each additive draw below goes back to kBlendNormal afterwards, because
// the mode is draw state that outlives the call.
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kHitEvent = 11;
// Bullets whose mf_mode has reached this value are not cancelled: 3 still turns into an item, 4
// stays.
constexpr int kHidden = 4;
constexpr double kRingFade = 0.02;

// Flags are stored as reals, and GameMaker counts a real as true above 0.5.
bool Set(const Val& v) { return v > Val(0.5); }

// Without a player the instance stays where it is.
void FollowPlayer(Script& s)
{
    double px = 0, py = 0;
    if (Bomb_PlayerPosition(s, &px, &py)) s.set_position(px, py);
}

// Rings ease out to their size and fade.
void RingStep(Script& s)
{
    if (Set(s.my(var::player_pos_flag))) FollowPlayer(s);
    // Closes a tenth of the remaining gap each step, so a ring of size 64 goes 0, 6.4, 12.16 and
    // never quite arrives. The fade ends it after about 50 steps at 0.02 each.
    s.my(var::now_size) += (Val(s.my(var::size)) - s.my(var::now_size)) * 0.1;
    s.set_image_alpha(s.image_alpha() - kRingFade);
    if (Val(s.image_alpha()) <= Val(0)) s.call(fn_instance_destroy);
}

// Defaults only: BarrierRing overwrites size and player_pos_flag right after creation, while
// now_size has to start at 0 for the ring to grow from its centre.
void RingCreate(Script& s)
{
    s.my(var::player_pos_flag) = 0;
    s.my(var::size) = 64;
    s.my(var::now_size) = 0;
    s.set_image_alpha(1);
}

// Both rings share this shape at the eased now_size. They differ in how they fade: the black one
// through alpha, the additive one through colour.
void RadialRing(Script& s, const Val& colour, const Val& alpha)
{
    s.script(tsl_Script_draw_tex_radial, spr::s_ef_barriertex, 0, s.x(), s.y(), s.my(var::now_size), 0, 36, 1, 3, 0,
             colour, alpha);
}

// A ring at the barrier's whole-pixel position, re-armed while the barrier
// has more than `keep` steps left.
void BarrierRing(Script& s, int32_t ring, double grow, int alarm, double keep)
{
    // Size and follow flag are read before the loop, because inside it s.my() addresses the new
    // ring and no longer the barrier.
    const Val size = Val(s.my(var::size)) + grow;
    const Val follow = s.my(var::player_pos_flag);
    const Val made = s.call(fn_instance_create, s.call(fn_round, s.x()), s.call(fn_round, s.y()), ring);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        s.my(var::size) = size;
        s.my(var::player_pos_flag) = follow;
    }
    // Alarm 0 is the barrier's remaining life. With 60 steps the additive ring (keep 10) appears
    // six times and the black one (keep 20) five times; with the default 20 steps, twice and once.
    if (Val(s.alarm(0)) > Val(keep)) s.set_alarm(alarm, 10);
}
}  // namespace

// Takes the first player found. On false x and y are left untouched, so callers preset them to the
// fallback they want.
bool Bomb_PlayerPosition(Script& s, double* x, double* y)
{
    for (CInstance* first : s.with(obj::player)) {
        *x = s.on(first).x();
        *y = s.on(first).y();
        return true;
    }
    return false;
}

// Multiplies the current speed, so repeated calls on a speed nobody resets compound: 0.5 twice
// leaves a quarter.
void Bomb_ScalePlayerSpeed(Script& s, double factor)
{
    for (CInstance* it : s.with(obj::player)) {
        (void)it;
        s.set_speed(s.speed() * factor);
    }
}

// Must be called from inside a collision event: the enemy is `other`, and event_inherited() runs
// the same event of the parent, which does the actual charging. The result tells the caller
// whether the enemy took the hit, so that bursts and fragments follow real hits only.
bool Bomb_ChargeEnemy(Script& s)
{
    if (!(s.of(kTargetOther, var::shot_hit_flag) > Val(0))) return false;
    s.event_inherited();
    s.script(tsl_Script_play_se, snd::se_shot_hit);
    return true;
}

// The fragment starts at the enemy, not at the bomb part, and flies off in a random direction at
// speed 4 to 8. A negative frame leaves the sprite frame as it was created.
void Bomb_ThrowFragment(Script& s, int frame)
{
    const Inst enemy = s.on(s.other);
    const Val made = s.call(fn_instance_create, enemy.x(), enemy.y(), obj::buster_part);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        // Direction and speed are drawn in separate statements, which fixes the order in which the
        // random numbers are used.
        const Val direction = s.call(fn_random, 360);
        s.set_direction(direction);
        const Val speed = Val(4) + s.call(fn_random, 4);
        s.set_speed(speed);
        if (frame >= 0) s.set_image_index(frame);
    }
}

// An enemy whose shot_hit_flag is off is neither charged nor throws a fragment.
void Bomb_HitEnemy(Script& s, int frame)
{
    if (Bomb_ChargeEnemy(s)) Bomb_ThrowFragment(s, frame);
}

// Rotation is a parameter because some parts are turned by image_angle and others by their
// direction of flight.
void Bomb_GlowDraw(Script& s, double rotation)
{
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), rotation, s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void Bomb_RingFlash(Script& s, double max_size, double colour, double thick)
{
    const Val made = s.call(fn_instance_create, s.x(), s.y(), obj::white_ring);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        // Set after the ring's Create has run, so these values win over its own; a thick of 0
        // means keep the ring's own thickness.
        s.my(var::max_size) = max_size;
        s.set_image_blend(colour);
        s.set_depth(-10);
        if (thick > 0) s.my(var::thick) = thick;
    }
}

// ---- buster_base ----

void tsl_Object_buster_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // One global shared by all bombs, so every Create that reaches this through event_inherited()
    // starts the count again.
    s.global(gvar::deltama) = 0;
}

// ---- buster_attack_base ----

void tsl_Object_buster_attack_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Defaults for derived parts, which call event_inherited() first and then set their own
    // values; the other way round these would wipe them out. A part that leaves rare_add alone
    // keeps 0.1.
    s.my(var::damage) = 0;
    s.my(var::straight_damage) = 0;
    s.my(var::rare_add) = 0.1;
    s.my(var::out_del_count) = 0;
}

// Charges an enemy that takes hits; nothing is kept on the part, so it
// charges again in every step of contact.
void tsl_Object_buster_attack_base_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.of(kTargetOther, var::shot_hit_flag) > Val(0))) return;
    // Copied before the loop, since inside it s.my() means the enemy, which has a straight_damage
    // of its own.
    const Val damage = s.my(var::damage), straight = s.my(var::straight_damage), rate = s.my(var::rare_add);
    for (CInstance* enemy : s.with(kTargetOther)) {
        (void)enemy;
        // Both damages add to what the enemy already holds, but rate_add is overwritten, so the
        // last part to touch it decides the rate. The enemy's event comes last because it must
        // find all four fields filled in.
        s.my(var::now_frame_damage) += damage;
        s.my(var::straight_damage) += straight;
        s.my(var::buster_exists_flag) = 1;
        s.my(var::rate_add) = rate;
        s.event_user(kHitEvent);
    }
}

void tsl_Object_buster_attack_base_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.of(kTargetOther, var::enable_flag) > Val(0)) || !(s.of(kTargetOther, var::no_delete_flag) == Val(0)))
        return;
    // The conversion script works on the current instance, so it has to run as the laser piece and
    // not as the bomb part.
    for (CInstance* laser : s.with(kTargetOther)) {
        (void)laser;
        s.script(tsl_Script_laser_change_item);
    }
}

// Flagged and hidden bullets stay.
void tsl_Object_buster_attack_base_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (CInstance* bullet : s.with(kTargetOther)) {
        (void)bullet;
        if (s.my(var::no_delete_flag) == Val(0) && s.my(var::mf_mode) < Val(kHidden))
            s.script(tsl_Script_tama_change_item);
    }
}

void tsl_Object_buster_attack_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Cleared first, so the flag reads 0 while the check script is running.
    s.my(var::item_make_flag) = 0;
    s.my(var::item_make_flag) = s.script(tsl_Script_check_item_make_flag);
}

// ---- ba_tamakeshi ----

void tsl_Object_ba_tamakeshi_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_xscale(2);
    s.set_image_yscale(2);
    s.my(var::damage) = 0.5;
    s.my(var::rare_add) = 0;
    s.my(var::out_del_count) = 0;
    // The area exists for two steps only, so its 0.5 damage per step of contact stays small;
    // cancelling bullets is its main work.
    s.set_alarm(0, 2);
}

void tsl_Object_ba_tamakeshi_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_ba_tamakeshi_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_HitEnemy(s, 2);
}

// An empty Draw event replaces GameMaker's default drawing, which keeps the area invisible.
void tsl_Object_ba_tamakeshi_Draw_0(CInstance*, CInstance*) {}

// ---- ba_barrier ----

void tsl_Object_ba_barrier_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 0;
    s.my(var::rare_add) = 0;
    s.my(var::out_del_count) = 0;
    s.my(var::player_pos_flag) = 0;
    s.my(var::size) = 64;
    s.set_alarm(0, 20);
    // The ring alarms wait one step so that whoever creates the barrier can still change size,
    // player_pos_flag and alarm 0 before the first rings copy them.
    s.set_alarm(2, 1);
    s.set_alarm(1, 1);
}

// Only the circle cancels: contact does nothing.
void tsl_Object_ba_barrier_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Moved before cancelling, so the circle lies around the player's present position.
    if (Set(s.my(var::player_pos_flag))) FollowPlayer(s);
    s.script(tsl_Script_tama_change_circle, s.x(), s.y(), s.my(var::size));
}

void tsl_Object_ba_barrier_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_ba_barrier_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BarrierRing(s, obj::barrier_ef_add, 0, 1, 10);
}

void tsl_Object_ba_barrier_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The black ring grows 8 beyond the barrier's size, 72 for 64, and so shows outside the
    // additive one.
    BarrierRing(s, obj::barrier_ef_black, 8, 2, 20);
}

// These empty bodies are needed: GameMaker runs a parent's event when the child has none, and
// deleting them would bring the inherited charging and converting back.
void tsl_Object_ba_barrier_Collision_380(CInstance*, CInstance*) {}
void tsl_Object_ba_barrier_Collision_245(CInstance*, CInstance*) {}
void tsl_Object_ba_barrier_Collision_64(CInstance*, CInstance*) {}
void tsl_Object_ba_barrier_Draw_0(CInstance*, CInstance*) {}

// ---- barrier_ef_black, barrier_ef_add ----

void tsl_Object_barrier_ef_black_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RingCreate(s);
}

void tsl_Object_barrier_ef_black_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RingStep(s);
}

void tsl_Object_barrier_ef_black_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RadialRing(s, 0, s.image_alpha());
}

void tsl_Object_barrier_ef_add_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RingCreate(s);
}

void tsl_Object_barrier_ef_add_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RingStep(s);
}

// A grey that darkens as the ring fades, through the gradient map.
void tsl_Object_barrier_ef_add_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_halloween, 0);
    // Additive drawing lets brightness do the fading: the value is 255 at full alpha and 127.5 at
    // half, while the alpha argument stays at 1.
    RadialRing(s, s.call(fn_make_colour_hsv, 0, 0, Val(255) * s.image_alpha()), 1);
    // Shader and blend mode would otherwise carry over into whatever is drawn next.
    s.script(tsl_Script_draw_reset_shader);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// ---- buster_part ----

void tsl_Object_buster_part_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Stops the animation, so that the frame chosen by Bomb_ThrowFragment stays for the fragment's
    // whole life.
    s.set_image_speed(0);
    s.set_image_xscale(1);
    s.set_image_yscale(s.image_xscale());
}

// Keeps 95 % of its speed and shrinks away in its 29th step.
void tsl_Object_buster_part_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Multiplying keeps the direction and never quite stops it: 8 becomes 7.6, then 7.22.
    s.set_speed(Val(s.speed()) + Val(s.speed()) * -0.05);
    s.set_image_xscale(s.image_xscale() - 0.035);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_buster_part_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bomb_GlowDraw(s, s.image_angle());
}
