// Left where an item-carrying enemy died: shows the enemy's item rate, throws
// its power items in rings of four, then lets the small ones go one by one
// over a widening square, and goes when the last is out.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kRingStep = 24;
constexpr int kPerRing = 4;
constexpr double kTossDirection = 90, kTossSpeed = 2.5;
constexpr int kReleaseEvery = 3;
constexpr double kWiden = 8;

void Ring(Script& s, const Val& count, const Val& ring)
{
    // Each ring gets its own random start angle, so the rings do not line up.
    const Val theta = s.call(fn_random, 360);
    s.script(tsl_Script_shot_ponde, obj::item_green, s.x(), s.y(), count, Val(kRingStep) * ring, theta,
             kTossDirection, kTossSpeed, 0);
}
}  // namespace

void tsl_Object_item_de_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) = 20;
    s.my(var::plus) = 0;
    s.my(var::width) = 32;
    s.my(var::count) = 0;
    // The work waits one step, so that num and plus written after Create are the values Alarm_1
    // uses.
    s.set_alarm(1, 1);
}

void tsl_Object_item_de_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val icon = s.call(fn_instance_create, s.x(), s.y(), obj::rate_icon);
    const Val shown = s.call(fn_floor, s.my(var::plus));
    for (CInstance* it : s.with(icon.i32())) {
        (void)it;
        s.set_image_index(shown);
    }
    // k numbers the rings from 1 and sets their spacing, 24 times k. With num 22, five full rings
    // take 20 items and the remaining 2 go into a sixth at 144.
    Val k = 0;
    for (Val i = 0; i < s.call(fn_floor, Val(s.my(var::num)) / Val(kPerRing)); i += 1) {
        k += 1;
        Ring(s, kPerRing, k);
    }
    const Val rest = Val(s.my(var::num)) % Val(kPerRing);
    if (rest != Val(0)) {
        k += 1;
        Ring(s, rest, k);
    }
    // With no small items to release, the dropper is finished at once.
    if (s.my(var::plus) > 0) s.set_alarm(0, kReleaseEvery);
    else s.call(fn_instance_destroy);
}

void tsl_Object_item_de_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Widened before use, so the first square is 40 wide and the offsets run from -20 to 20; the
    // next is 48.
    s.my(var::width) += kWiden;
    const Val width = s.my(var::width);
    const Val dy = s.call(fn_random, width) - width / Val(2);
    const Val dx = s.call(fn_random, width) - width / Val(2);
    s.call(fn_action_create_object_motion, obj::item_green_s, Val(s.x()) + dx, Val(s.y()) + dy, kTossSpeed,
           kTossDirection);
    s.my(var::count) += 1;
    // plus may be fractional: 2.5 releases three small items, although the icon shows frame 2.
    if (s.my(var::count) < s.my(var::plus)) s.set_alarm(0, kReleaseEvery);
    else s.call(fn_instance_destroy);
}
