/*
 * Moves instances directly and steers them: snapping, wrapping round the room, random placement,
 * stepping up to or out of obstacles, and bouncing. The Motion_ functions do the work through the
 * CInstance setters; the F_ wrappers unpack script arguments for them and do nothing without a
 * self. The contact, outside and bounce functions share Free, which chooses the collision test,
 * and Step, which turns a direction into an offset.
 */
#include "runner/object/motion.h"

#include <cmath>
#include <cstdlib>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/random.h"
#include "runner/object/collision_queries.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

// Pi rounded to single precision but held in a double; a more exact constant could change the last
// bits of a step.
constexpr double kPi = 3.1415927410125732;
constexpr int kRandomAttempts = 100;

// A one-pixel step in a direction, in single precision.
void Step(float direction, double distance, double* dx, double* dy)
{
    // Room y grows downwards, so the sine is negated: direction 90 with distance 1 gives dx of
    // about 0 and dy of -1.
    const float a = float(double(direction) * kPi / 180.0);
    *dx = double(float(std::cos(double(a)))) * distance;
    *dy = -double(float(std::sin(double(a)))) * distance;
}

bool Free(CInstance* i, float x, float y, bool all) { return all ? Place_Empty(i, x, y) : Place_Free(i, x, y); }

int32_t Steps(float maximum) { return maximum > 0 ? int32_t(std::nearbyint(double(maximum))) : 1000; }

float RoomWidth() { return Run_CurrentRoom ? float(Run_CurrentRoom->width) : 0.0f; }
float RoomHeight() { return Run_CurrentRoom ? float(Run_CurrentRoom->height) : 0.0f; }

// Halves go to the even multiple in the default rounding mode: with a snap of 16, both 24 and 40
// become 32. The snap divides, so callers pass it only when above 0.
float SnapTo(float v, float snap) { return float(std::nearbyint(double(v) / snap) * snap); }

}  // namespace

void Motion_Snap(CInstance* i, float hsnap, float vsnap)
{
    const float x = hsnap > 0 ? SnapTo(i->x, hsnap) : i->x;
    const float y = vsnap > 0 ? SnapTo(i->y, vsnap) : i->y;
    CInstance_SetPosition(i, x, y);
}

void Motion_TowardsPoint(CInstance* i, float x, float y, float speed)
{
    CInstance_SetHspeed(i, float(double(x) - i->x));
    CInstance_SetVspeed(i, float(double(y) - i->y));
    // The offset to the point goes in first to give the heading; the speed comes last so that the
    // offset's length does not remain as the speed.
    CInstance_SetSpeed(i, speed);
}

void Motion_Wrap(CInstance* i, bool horizontal, bool vertical, float margin)
{
    const double w = RoomWidth(), h = RoomHeight(), m = margin;
    if (horizontal) {
        // The jump is the room width plus both margins. With a width of 640 and a margin of 32,
        // -40 becomes 664, still within 672, so the next test does not send it back.
        if (i->x < -m) CInstance_SetPosition(i, float(w + i->x + 2 * m), i->y);
        if (i->x > w + m) CInstance_SetPosition(i, float(i->x - w - 2 * m), i->y);
    }
    if (vertical) {
        if (i->y < -m) CInstance_SetPosition(i, i->x, float(h + i->y + 2 * m));
        if (i->y > h + m) CInstance_SetPosition(i, i->x, float(i->y - h - 2 * m));
    }
}

void Motion_WrapBySprite(CInstance* i, bool horizontal, bool vertical)
{
    SpriteShape s{};
    double sw = 0, sh = 0;
    if (Sprite_GetShape(i->sprite_index, &s)) {
        sw = double(s.width) * i->image_xscale;
        sh = double(s.height) * i->image_yscale;
    }
    const double w = RoomWidth(), h = RoomHeight();
    if (horizontal) {
        // Only an instance moving outwards wraps, so one coming in from beyond the edge is left
        // alone. With a width of 640 and a scaled sprite width of 32, -5 moving left becomes 667.
        if (i->hspeed < 0 && i->x < 0) CInstance_SetPosition(i, float(w + i->x + sw), i->y);
        if (i->hspeed > 0 && i->x >= w) CInstance_SetPosition(i, float(i->x - w - sw), i->y);
    }
    if (vertical) {
        if (i->vspeed < 0 && i->y < 0) CInstance_SetPosition(i, i->x, float(h + i->y + sh));
        if (i->vspeed > 0 && i->y >= h) CInstance_SetPosition(i, i->x, float(i->y - h - sh));
    }
}

void Motion_Random(CInstance* i, int hsnap, int vsnap)
{
    const double w = RoomWidth(), h = RoomHeight();
    double x1 = 0, x2 = w, y1 = 0, y2 = h;
    SpriteShape s{};
    if (Sprite_GetShape(i->sprite_index, &s) || Sprite_GetShape(i->mask_index, &s)) {
        CInstance_RefreshBoundingBox(i);
        // These limits are for the instance's position, not its box. With x 100, a box from 90 to
        // 121 and a room 640 wide, x runs from 10 to 619, which puts the box edges at 0 and 640.
        x1 = std::nearbyint(double(i->x) - i->bbox_left);
        x2 = std::nearbyint(w + i->x - i->bbox_right);
        y1 = std::nearbyint(double(i->y) - i->bbox_top);
        y2 = std::nearbyint(h + i->y - i->bbox_bottom);
    }
    // A range of 0 keeps the low end: there is nothing to draw from.
    auto draw = [](double lo, double hi, int snap) {
        const int32_t range = int32_t(std::fabs(hi - lo));
        double v = lo + (range > 0 ? double(Random_Int(range)) : 0.0);
        if (snap > 0) v = std::floor(v / snap) * snap;
        return float(v);
    };
    // When no attempt finds a free place, the instance stays where it was.
    for (int attempt = 0; attempt < kRandomAttempts; ++attempt) {
        const float nx = draw(x1, x2, hsnap);
        const float ny = draw(y1, y2, vsnap);
        if (Place_Free(i, nx, ny)) {
            CInstance_SetPosition(i, nx, ny);
            return;
        }
    }
}

void Motion_Contact(CInstance* i, float direction, float maximum, bool all)
{
    const int32_t n = Steps(maximum);
    if (!Free(i, i->x, i->y, all)) return;
    double dx, dy;
    Step(direction, 1, &dx, &dy);
    for (int32_t k = 0; k < n; ++k) {
        const float nx = float(i->x + dx), ny = float(i->y + dy);
        // The next place is tested before moving, so the instance ends on the last free one: if
        // the third step is blocked, it has moved two.
        if (!Free(i, nx, ny, all)) return;
        CInstance_SetPosition(i, nx, ny);
    }
}

bool Motion_Outside(CInstance* i, float direction, float maximum, bool all)
{
    const int32_t n = Steps(maximum);
    if (Free(i, i->x, i->y, all)) return true;
    double dx, dy;
    Step(direction, 1, &dx, &dy);
    bool free = false;
    for (int32_t k = 0; k < n && !free; ++k) {
        // Unlike Motion_Contact this moves first and tests after, so when the steps run out the
        // instance stays at the far end and the result is false.
        CInstance_SetPosition(i, float(i->x + dx), float(i->y + dy));
        free = Free(i, i->x, i->y, all);
    }
    return free;
}

void Motion_Bounce(CInstance* i, bool advanced, bool all)
{
    bool changeDue = false;
    if (!Free(i, i->x, i->y, all)) {
        CInstance_SetPosition(i, i->xprevious, i->yprevious);
        changeDue = true;
    }
    const double x0 = i->x, y0 = i->y;
    if (!advanced) {
        // Both axes are probed alone before either speed changes, so flipping hspeed cannot affect
        // the vertical test.
        const bool h = !Free(i, float(x0 + i->hspeed), float(y0), all);
        const bool v = !Free(i, float(x0), float(y0 + i->vspeed), all);
        if (h) {
            CInstance_SetHspeed(i, -i->hspeed);
            if (v) CInstance_SetVspeed(i, -i->vspeed);
        } else if (v) {
            CInstance_SetVspeed(i, -i->vspeed);
        } else if (!Free(i, float(x0 + i->hspeed), float(y0 + i->vspeed), all)) {
            // Each axis is free alone but the diagonal is not, as at an outer corner, so both
            // speeds turn round.
            CInstance_SetHspeed(i, -i->hspeed);
            CInstance_SetVspeed(i, -i->vspeed);
        }
        return;
    }
    const float s = float(std::nearbyint(double(i->direction) / 10) * 10);
    const double d = i->speed;
    // Looks for the nearest free heading on one side of s, in steps of 10 degrees up to 350. If
    // none is free, the last angle tried is returned.
    auto scan = [&](int sign, bool* firstTry) {
        float angle = s;
        *firstTry = false;
        for (int k = 1; k <= 35; ++k) {
            angle = float(double(s) + sign * 10.0 * k);
            double dx, dy;
            Step(angle, d, &dx, &dy);
            if (Free(i, float(x0 + dx), float(y0 + dy), all)) {
                *firstTry = k == 1;
                return angle;
            }
            changeDue = true;
        }
        return angle;
    };
    bool lowerFirst, upperFirst;
    const float lower = scan(-1, &lowerFirst);
    const float upper = scan(+1, &upperFirst);
    if (upperFirst && lowerFirst && !changeDue) return;
    // Mirrors the heading about the surface between the two free headings. Moving at 300 onto a
    // flat floor, lower is 180 and upper 360, so the sum is 420, which is 60 after a full turn.
    CInstance_SetDirection(i, float(double(lower) + upper + 180.0 - s));
}

// ---------------------------------------------------------------------------
// Builtins: none sets a result.

namespace {

void F_MotionSet(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (!self) return;
    CInstance_SetDirection(self, Arg_GetFloat(args, 0));
    CInstance_SetSpeed(self, Arg_GetFloat(args, 1));
}

void F_MotionAdd(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) CInstance_AddMotion(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_MoveTowardsPoint(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_TowardsPoint(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_MoveSnap(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Snap(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_MoveWrap(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Wrap(self, Arg_GetBool(args, 0), Arg_GetBool(args, 1), Arg_GetFloat(args, 2));
}

void F_MoveRandom(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Random(self, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_MoveContactSolid(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Contact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}

void F_MoveContactAll(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Contact(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}

void F_MoveContact(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (!self) return;
    const float direction = Arg_GetFloat(args, 0);
    // An instance that starts inside a solid is moved out along the direction; otherwise it moves
    // up to contact.
    if (!Place_Free(self, self->x, self->y)) Motion_Outside(self, direction, 1000, false);
    else Motion_Contact(self, direction, 1000, false);
}

void F_MoveOutsideSolid(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Outside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), false);
}

void F_MoveOutsideAll(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Outside(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), true);
}

void F_MoveBounceSolid(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Bounce(self, Arg_GetBool(args, 0), false);
}

void F_MoveBounceAll(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (self) Motion_Bounce(self, Arg_GetBool(args, 0), true);
}

}  // namespace

const NamedBuiltin* Motion_Builtins(size_t* count)
{
    // The table is static because its address is returned. The name move_bounce shares the handler
    // of move_bounce_solid.
    static const NamedBuiltin table[] = {
        {"motion_set", F_MotionSet},
        {"motion_add", F_MotionAdd},
        {"move_towards_point", F_MoveTowardsPoint},
        {"move_snap", F_MoveSnap},
        {"move_wrap", F_MoveWrap},
        {"move_random", F_MoveRandom},
        {"move_contact_solid", F_MoveContactSolid},
        {"move_contact_all", F_MoveContactAll},
        {"move_contact", F_MoveContact},
        {"move_outside_solid", F_MoveOutsideSolid},
        {"move_outside_all", F_MoveOutsideAll},
        {"move_bounce_solid", F_MoveBounceSolid},
        {"move_bounce", F_MoveBounceSolid},
        {"move_bounce_all", F_MoveBounceAll},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
