// The options: made by the player on their formation points, they glide
// after those points every step and show a short flash when they appear.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// Share of the remaining distance covered per step: an option 10 pixels from its point moves 3,
// then 2.1, then 1.47.
constexpr double kGlide = 0.3;
constexpr double kRecoilDecay = 0.9;
constexpr int kFlashSteps = 16;
constexpr int kBmNormal = 0, kBmAdd = 1;
constexpr double kAnimationSpeed = 0.3333;
constexpr double kRingRadius = 32, kFocusedRingRadius = 24;

// One point of the table formation: the offset above the player (option_el;
// option_di stands mirrored below), the sub-shot direction and the facing.
struct Point {
    // The first three fields are the key of a row: set size, focus state and the option's index
    // within the set.
    int op_num;
    bool focused;
    int op_id;
    // dy is written for option_el, where negative means above the player; TableFormation flips it
    // for option_di.
    double dx, dy;
    // shot_type is stored for both table kinds, draw_type just for option_di, whose drawing
    // mirrors the sprite when it is not 0.
    int shot_type, draw_type;
};
// Each set size from 1 to 4 has one row per op_id from 0 up, once spread and once focused. When a
// size or index is added, both states need a row, since an option without a match keeps its old
// point and shot type.
constexpr Point kFormation[] = {
    {1, false, 0, 0, -32, 0, 0},   {1, true, 0, 0, -28, 0, 0},

    {2, false, 0, -32, 0, 1, 0},   {2, false, 1, 32, 0, 2, 1},
    {2, true, 0, -16, -28, 0, 0},  {2, true, 1, 16, -28, 0, 1},

    {3, false, 0, -32, 0, 1, 0},   {3, false, 1, 32, 0, 2, 1},   {3, false, 2, 0, -32, 0, 0},
    {3, true, 0, -20, -16, 0, 0},  {3, true, 1, 20, -16, 0, 1},  {3, true, 2, 0, -28, 0, 0},

    {4, false, 0, -32, 0, 1, 0},   {4, false, 1, 32, 0, 2, 1},
    {4, false, 2, -16, -32, 2, 0}, {4, false, 3, 16, -32, 1, 1},
    {4, true, 0, -22, -16, 0, 0},  {4, true, 1, 22, -16, 0, 1},
    {4, true, 2, -12, -28, 0, 0},  {4, true, 3, 12, -28, 0, 1},
};

// The ring's start per op_num (index 1 to 4): half a spacing for 2 and 4.
constexpr double kRingStart[] = {0, 0, 45, 0, 22.5};

Val Slow(Script& s)
{
    // Without an input instance the options count as unfocused, and its variable is not read.
    return s.call(fn_instance_exists, obj::input) ? Val(s.of(obj::input, var::slow)) : Val(0);
}

// The owner's position, when it still exists.
bool OwnerPosition(Script& s, double& x, double& y)
{
    const Val owner = s.my(var::parent);
    // On false x and y are left unset, so callers must return without using them.
    if (!s.call(fn_instance_exists, owner)) return false;
    bool found = false;
    for (CInstance* it : s.with(owner.i32())) {
        x = s.on(it).x();
        y = s.on(it).y();
        found = true;
        break;
    }
    return found;
}

// The formation update of option_el (sign -1: above) and option_di (+1: below).
void TableFormation(Script& s, int sign, bool writes_draw_type)
{
    double px, py;
    if (!OwnerPosition(s, px, py)) return;
    const Val slow = Slow(s);
    const Val op_num = s.my(var::op_num);
    // A single option focuses above 0.5; larger sets leave the spread only at 0.
    const bool focused = op_num == Val(1) ? slow > Val(0.5) : !(slow == Val(0));
    for (const Point& p : kFormation) {
        if (!(op_num == Val(p.op_num)) || p.focused != focused || !(s.my(var::op_id) == Val(p.op_id))) continue;
        s.my(var::move_x) = px + p.dx;
        // With dy -32, sign -1 gives py - 32, above the player, and sign +1 gives py + 32, below.
        // For op_num 3, focused, op_id 1, the point of option_el is 20 to the right and 16 above.
        s.my(var::move_y) = py - sign * p.dy;
        s.my(var::shot_type) = p.shot_type;
        if (writes_draw_type) s.my(var::draw_type) = p.draw_type;
        return;
    }
}

void RingFormation(Script& s)
{
    double px, py;
    if (!OwnerPosition(s, px, py)) return;
    const double r = Slow(s) > Val(0) ? kFocusedRingRadius : kRingRadius;
    const Val op_num = s.my(var::op_num);
    // The spacing is 360 / (2 * op_num), half that of a full circle. Four options are 45 degrees
    // apart and start at 22.5, which gives 22.5, 67.5, 112.5 and 157.5, all above the player. An
    // op_num outside 1 to 4 leaves the angle unchanged.
    for (int n = 1; n <= 4; ++n)
        if (op_num == Val(n)) s.my(var::angle) = s.my(var::op_id) * Val(360) / (op_num * Val(2)) + Val(kRingStart[n]);
    const Val angle = s.my(var::angle);
    // lengthdir_y is negative for angles between 0 and 180 because y grows downward, so adding it
    // moves the point up.
    s.my(var::move_x) = Val(px) + s.call(fn_lengthdir_x, r, angle);
    s.my(var::move_y) = Val(py) + s.call(fn_lengthdir_y, r, angle);
}

void Follow(Script& s)
{
    // The inherited step advances count, which times the appear flash.
    s.event_inherited();
    // Runs the kind's own formation, which must refresh move_x and move_y before the glide below
    // uses them. If the owner is gone, they keep their last values and the option glides to that
    // point.
    s.event_user(0);
    s.set_x((Val(s.x()) + (s.my(var::move_x) - Val(s.x())) * Val(kGlide)).real());
    s.set_y((Val(s.y()) + (s.my(var::move_y) - Val(s.y())) * Val(kGlide)).real());
}

void Turn(Script& s)
{
    // The alarm re-arms itself, so the angle gains 40 every 3 steps and makes a full turn in 27.
    s.set_image_angle(s.image_angle() + 40);
    s.set_alarm(0, 3);
}

Val Rounded(Script& s, const Val& v) { return s.call(fn_round, v); }

// An xscale of -1 mirrors the layer left to right. The position is rounded to whole pixels here,
// while the option's real position keeps its fraction for the glide.
void DrawLayer(Script& s, int frame, double xscale, const Val& rotation)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, Rounded(s, s.x()), Rounded(s, s.y()), xscale, 1, rotation,
           s.image_blend(), s.image_alpha());
}
}  // namespace

void tsl_Object_option_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Placeholders: the player writes parent, op_num and op_id just after creation, once this
    // event has run.
    s.my(var::op_num) = 0;
    s.my(var::op_id) = 0;
    s.my(var::shot_type) = 0;
    s.my(var::parent) = 0;
    s.my(var::angle) = 0;
    // Starting the count at 0 is what makes a new option show its flash.
    s.my(var::count) = 0;
    s.my(var::move_x) = 0;
    s.my(var::move_y) = 0;
    s.set_depth(1.1);
}

void tsl_Object_option_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
}

// Each kind has its own formation.
void tsl_Object_option_base_Other_10(CInstance*, CInstance*) {}

// The appear flash, over the option.
void tsl_Object_option_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.my(var::count) < Val(kFlashSteps))) return;
    s.call(fn_draw_set_blend_mode, kBmAdd);
    // Two steps per frame: counts 0 to 15 give frames 0 to 7.
    s.call(fn_draw_sprite, spr::s_opde, s.call(fn_floor, s.my(var::count) / Val(2)), Rounded(s, s.x()),
           Rounded(s, s.y()));
    // The blend mode is shared drawing state, so it is put back for whatever is drawn next.
    s.call(fn_draw_set_blend_mode, kBmNormal);
}

void tsl_Object_option_el_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Starts the turning; Turn keeps the alarm going from then on.
    s.set_alarm(0, 1);
}

void tsl_Object_option_di_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The base does not set draw_type, so it gets a value here before the first formation update
    // chooses one.
    s.my(var::draw_type) = 0;
    s.event_inherited();
    s.set_image_speed(kAnimationSpeed);
    s.set_alarm(0, 1);
}

void tsl_Object_option_an_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_speed(kAnimationSpeed);
    s.my(var::recoil) = 0;
    s.set_alarm(0, 1);
}

void tsl_Object_option_el_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Turn(s);
}

void tsl_Object_option_di_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Turn(s);
}

void tsl_Object_option_an_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Turn(s);
}

void tsl_Object_option_el_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Follow(s);
}

void tsl_Object_option_di_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Follow(s);
}

void tsl_Object_option_an_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Follow(s);
    // The recoil fades by a tenth per step and is under a tenth of its value after 22 steps.
    s.my(var::recoil) = s.my(var::recoil) * Val(kRecoilDecay);
}

void tsl_Object_option_el_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TableFormation(s, -1, false);
}

void tsl_Object_option_di_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TableFormation(s, 1, true);
}

void tsl_Object_option_an_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    RingFormation(s);
}

// A swinging mirrored pair, the still core, and a second pair on top.
void tsl_Object_option_el_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // image_angle serves as a clock here, not as the drawn rotation. The length of 25 turns it
    // into a swing between -25 and 25 degrees: at image_angle 40, w is about -16 and mirrored
    // about 16.
    const Val w = s.call(fn_lengthdir_y, 25, s.image_angle());
    const Val mirrored = s.call(fn_lengthdir_y, 25, -s.image_angle());
    DrawLayer(s, 2, 1, w);
    DrawLayer(s, 2, -1, mirrored);
    DrawLayer(s, 0, 1, 0);
    DrawLayer(s, 1, 1, w);
    DrawLayer(s, 1, -1, mirrored);
    // The inherited draw comes last so that the flash lies over the option.
    s.event_inherited();
}

void tsl_Object_option_di_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double xscale = s.my(var::draw_type) == Val(0) ? 1 : -1;
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), Rounded(s, s.x()), Rounded(s, s.y()), xscale, 1, 0,
           s.image_blend(), s.image_alpha());
    s.event_inherited();
}

// Turned along its ring direction and set back by the recoil of its shots.
void tsl_Object_option_an_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val angle = s.my(var::angle);
    const Val back = -s.my(var::recoil);
    // The length is negative, so the shift goes against the angle: recoil 4 at angle 90 (up) draws
    // the option 4 pixels lower. The real position is not changed.
    const Val x = Rounded(s, Val(s.x()) + s.call(fn_lengthdir_x, back, angle));
    const Val y = Rounded(s, Val(s.y()) + s.call(fn_lengthdir_y, back, angle));
    // Subtracting 90 draws the sprite unrotated when its angle points straight up.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, 1, 1, angle - Val(90), s.image_blend(),
           s.image_alpha());
    s.event_inherited();
}
