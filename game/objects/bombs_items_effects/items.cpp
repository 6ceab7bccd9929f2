// The pick-ups: they fall, are drawn to a nearby player, home on it with a
// turn that grows sharper the longer they chase, and are gone once they drop
// below the field. The one-life item drifts and bounces in a box instead of
// falling, and is drawn in four layers.
#include "game_names.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
constexpr int kHoming = 0;
constexpr int kFree = 1;
constexpr double kFieldLeft = 0, kFieldRight = 480;
constexpr double kBelowField = 540;
constexpr double kTopSpeed = 7, kAcceleration = 0.1;
constexpr double kFirstChase = 16, kSharperAfter = 40;
constexpr double kFallSpeed = 3, kGravity = 0.1;
constexpr double kFreeAge = 0.25, kFreeLookCap = 10;
constexpr double kAnimation = 0.5;

// Gives the first player, or null when there is none, so each caller tests it before use.
CInstance* ThePlayer(const Script& s) { return Instance_FindNth(s.self, s.other, obj::player, 0); }

// Within the player's reach while it is in play.
bool Reached(Script& s, const Inst& player)
{
    // The reach is the player's area scaled by its rate, and an item exactly at that distance
    // counts as reached.
    const Val reach = Val(player.my(var::item_get_area)) * player.my(var::item_get_rate);
    return s.call(fn_point_distance, s.x(), s.y(), player.x(), player.y()) <= reach &&
           player.my(var::enable_flag) >= Val(1);
}

// Speeds up and turns toward the player by at most `chase` degrees.
void Home(Script& s, const Inst& player)
{
    if (Val(s.speed()) < kTopSpeed) s.set_speed(s.speed() + kAcceleration);
    const Val toward = s.call(fn_point_direction, s.x(), s.y(), player.x(), player.y());
    // A positive difference means the heading is ahead of the target, so the turn is subtracted.
    // Capping it at the difference itself prevents overshooting: heading 100, target 60 and chase
    // 16 give 84, then 68, then exactly 60.
    const Val d = s.call(fn_angle_difference, s.direction(), toward);
    const Val turn = s.call(fn_min, s.my(var::chase), s.call(fn_abs, d));
    if (d > 0) s.set_direction(Val(s.direction()) - turn);
    else s.set_direction(Val(s.direction()) + turn);
    // Once count is past 40 the limit widens by a degree each step, so a fast item circling the
    // player is sure to turn in at last.
    if (s.my(var::count) > kSharperAfter) s.my(var::chase) += 1;
}

// count and draw_count also serve the flash drawers, which show an item's glow while its counter
// is below 16, so a new item starts with both at 0.
void Start(Script& s, int mode)
{
    s.my(var::mode) = mode;
    s.set_image_speed(kAnimation);
    s.my(var::chase) = kFirstChase;
    s.my(var::count) = 0;
    s.my(var::draw_count) = 0;
}

void ItemStep(Script& s)
{
    CInstance* p = ThePlayer(s);
    // A homing item without a player does neither branch and just keeps its present motion.
    if (s.my(var::mode) == kHoming && p) {
        const Inst player(p);
        Home(s, player);
        // When the player goes out of play the item stops and is set free. The test below is not
        // an else, so it begins to fall in this same step.
        if (player.my(var::enable_flag) == 0) {
            s.set_speed(0);
            s.my(var::mode) = kFree;
            s.my(var::count) = 0;
        }
        s.my(var::count) += 1;
        s.my(var::draw_count) += 1;
    }
    if (s.my(var::mode) == kFree) {
        s.set_hspeed(0);
        // Gravity adds 0.1 until the fall reaches 3. An item tossed upward at 2.5 therefore rises
        // for about 25 steps before it comes down.
        if (Val(s.vspeed()) < kFallSpeed) s.add_vspeed(kGravity);
        // Free items age at a quarter of the homing rate, so a gold or green one that is left
        // alone glows for 64 steps, until count reaches 16.
        s.my(var::count) += kFreeAge;
        s.my(var::draw_count) += 1;
        // Held at 10, below the 16 at which the white item's glow ends, so a white item set free
        // keeps glowing at 0.375 alpha.
        if (s.my(var::draw_count) > kFreeLookCap) s.my(var::draw_count) = kFreeLookCap;
        // Homing starts with the next step, as the homing branch has already been passed.
        if (p && Reached(s, Inst(p))) s.my(var::mode) = kHoming;
    }
}

void ItemDraw(Script& s)
{
    s.call(fn_draw_sprite, s.sprite_index(), s.image_index(), s.call(fn_floor, s.x()), s.call(fn_floor, s.y()));
}
}  // namespace

void tsl_Object_item_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Leaving by the top or the sides does not remove an item, since it can still fall or be drawn
    // back in.
    if (Val(s.y()) > kBelowField) s.call(fn_instance_destroy);
}

void tsl_Object_item_white_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // White items chase the player from the start, without the reach test. Those made beyond the
    // sides are moved to the nearest edge.
    Start(s, kHoming);
    if (Val(s.x()) < kFieldLeft) s.set_x(kFieldLeft);
    if (Val(s.x()) > kFieldRight) s.set_x(kFieldRight);
}

void tsl_Object_item_white_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ItemStep(s);
}

void tsl_Object_item_white_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ItemDraw(s);
}

// Drawn just in front of the white ones.
void tsl_Object_item_red_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_depth(s.depth() - 0.05);
}

// The pasted names must match the objects' event names exactly. These items start free, so they
// keep a launch speed upward but lose any sideways motion in their first step.
#define FALLING_ITEM(name)                                                  \
    void tsl_Object_##name##_Create_0(CInstance* self_, CInstance* other_) \
    {                                                                       \
        Script s(self_, other_, __func__);                                  \
        Start(s, kFree);                                                    \
    }                                                                       \
    void tsl_Object_##name##_Step_0(CInstance* self_, CInstance* other_)   \
    {                                                                       \
        Script s(self_, other_, __func__);                                  \
        ItemStep(s);                                                        \
    }                                                                       \
    void tsl_Object_##name##_Draw_0(CInstance* self_, CInstance* other_)   \
    {                                                                       \
        Script s(self_, other_, __func__);                                  \
        ItemDraw(s);                                                        \
    }

FALLING_ITEM(item_gold)
FALLING_ITEM(item_green)
FALLING_ITEM(item_korokke)

// Steps and draws as the large green item.
void tsl_Object_item_green_s_Create_0(CInstance* self_, CInstance* other_)
{
    // This Create does not call event_inherited(), so it has to set the starting state itself.
    Script s(self_, other_, __func__);
    Start(s, kFree);
}

// ---------------------------------------------------------------------------
// The one-life item

namespace {
constexpr double kBoxLeft = 32, kBoxRight = 448, kBoxTop = 64, kBoxBottom = 384;
constexpr double kBounces = 10;
// In GameMaker angles run counter-clockwise with y pointing down, so 315 is down and to the right,
// about 1.06 on each axis.
constexpr double kDriftDirection = 315, kDriftSpeed = 1.5;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr int kPurple = 0x800080;
constexpr int kFrameBody = 0, kFrameTop = 1, kFrameUnder = 2;

void Drift(Script& s)
{
    s.call(fn_action_set_motion, kDriftDirection, kDriftSpeed);
}

// Mirrors the item about each wall it has crossed, each wall at most once.
void Bounce(Script& s)
{
    // The direction is tested along with the position, so an item outside the box but already
    // heading in is not turned back out. At x 30 moving left it lands on 34 moving right. A corner
    // counts as two bounces.
    if (Val(s.hspeed()) < 0 && Val(s.x()) < kBoxLeft) {
        s.set_x(kBoxLeft + (kBoxLeft - s.x()));
        s.set_hspeed(-s.hspeed());
        s.my(var::bound) += 1;
    }
    if (Val(s.hspeed()) > 0 && Val(s.x()) > kBoxRight) {
        s.set_x(kBoxRight - (s.x() - kBoxRight));
        s.set_hspeed(-s.hspeed());
        s.my(var::bound) += 1;
    }
    if (Val(s.vspeed()) < 0 && Val(s.y()) < kBoxTop) {
        s.set_y(kBoxTop + (kBoxTop - s.y()));
        s.set_vspeed(-s.vspeed());
        s.my(var::bound) += 1;
    }
    if (Val(s.vspeed()) > 0 && Val(s.y()) > kBoxBottom) {
        s.set_y(kBoxBottom - (s.y() - kBoxBottom));
        s.set_vspeed(-s.vspeed());
        s.my(var::bound) += 1;
    }
}
}  // namespace

void tsl_Object_item_extend_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(s.depth() - 0.01);
    s.my(var::mode) = kFree;
    // The sprite's frames are layers that Draw picks by number, so they must not animate.
    s.set_image_speed(0);
    s.my(var::chase) = kFirstChase;
    s.my(var::bound) = 0;
    s.my(var::count) = 0;
    s.my(var::anim) = 0;
    Drift(s);
    // Only the right and bottom sides need this: the drift goes right and down, so an item made
    // beyond the left or top already heads into the box.
    if (Val(s.x()) > kBoxRight) s.set_hspeed(-s.hspeed());
    if (Val(s.y()) > kBoxBottom) s.set_vspeed(-s.vspeed());
}

void tsl_Object_item_extend_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::anim) += 1;
    CInstance* p = ThePlayer(s);
    // Asked in every step, also during the drift. Reached needs enable_flag of at least 1, so an
    // item released below is not caught again while the player is out of play.
    if (p && Reached(s, Inst(p))) s.my(var::mode) = kHoming;
    if (s.my(var::mode) == kHoming && p) {
        const Inst player(p);
        Home(s, player);
        if (player.my(var::enable_flag) == 0) {
            // Back to the standard drift, whichever way the chase was heading; bound keeps its
            // count, so the bounces already used stay used.
            s.set_speed(kDriftSpeed);
            s.set_direction(kDriftDirection);
            s.my(var::mode) = kFree;
            s.my(var::count) = 0;
        }
        s.my(var::count) += 1;
    }
    if (s.my(var::mode) == kFree) {
        // After the tenth bounce the walls no longer hold it: it drifts out of view, where
        // Other_40 destroys it.
        if (s.my(var::bound) < kBounces) Bounce(s);
        // count is not cleared when a chase begins, so long drifting shortens the wait for sharper
        // turns: 160 free steps already make up the 40.
        s.my(var::count) += kFreeAge;
    }
}

// Gone on whichever side it leaves the field.
void tsl_Object_item_extend_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // No position test as in item_base, because this item can leave in any direction.
    s.call(fn_instance_destroy);
}

// A recoloured frame whose colour sweeps the strip, the body, a growing
// purple glow and the top frame.
void tsl_Object_item_extend_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val rx = s.call(fn_round, s.x());
    const Val ry = s.call(fn_round, s.y());
    const Val anim = s.my(var::anim);
    // A sine of amplitude 80 around 143, repeating every 60 steps: the grey is 143 at anim 0, 63
    // at 15 and 223 at 45. The gradient map turns this change into a moving colour.
    const Val g = s.call(fn_lengthdir_y, 80, anim * Val(6)) + Val(80 + 64 - 1);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_bpurple, 0);
    s.call(fn_draw_sprite_ext, s.sprite_index(), kFrameUnder, rx, ry, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.call(fn_make_colour_rgb, g, g, g), s.image_alpha());
    // Reset before the body is drawn, so that the remaining layers keep their own colours.
    s.script(tsl_Script_draw_reset_shader);
    s.call(fn_draw_sprite_ext, s.sprite_index(), kFrameBody, rx, ry, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // The scale grows from 1 toward 3 over 60 steps while the alpha restarts at 0.9 every 30, so
    // each growth shows two pulses, the second beginning at scale 2.
    const Val scale = Val(1) + Val(2) * (anim % Val(60)) / Val(60);
    const Val alpha = Val(0.9) - (anim % Val(30)) / Val(30);
    s.call(fn_draw_sprite_ext, s.sprite_index(), kFrameBody, rx, ry, scale, scale, s.image_angle(), kPurple, alpha);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    // Drawn last and with alpha 1 instead of image_alpha, so this frame stays fully visible above
    // the glow.
    s.call(fn_draw_sprite_ext, s.sprite_index(), kFrameTop, rx, ry, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), 1);
}
