// Volleys: a number of instances placed on a circle about a centre, each
// given a direction and a speed, and every enemy bullet among them
// restarting its appearance with the shooter's settings.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "game_names.h"

using namespace coderefs;

namespace {

// Ring positions: evenly spaced, starting opposite the direction; with aim
// one of them lies exactly on it.
std::vector<double> Shot_RingAngles(int count, double direction, bool aim)
{
    std::vector<double> out;
    if (count == 1) out.push_back(aim ? direction : direction + 180);
    if (count <= 1) return out;
    const double step = 360.0 / count;
    const bool even = count % 2 == 0;
    const double start = direction + 180 + (aim != even ? step / 2 : 0);
    for (int i = 0; i < count; ++i) out.push_back(start + i * step);
    return out;
}

// Fan positions: mirrored pairs from the outside in, an odd count ending on
// the direction.
std::vector<double> Shot_FanAngles(int count, double spread, double direction)
{
    std::vector<double> out;
    if (count == 1) out.push_back(direction);
    if (count <= 1) return out;
    const double step = spread / (count - 1);
    double o = -spread * 0.5;
    for (int i = 0; i < count; ++i) {
        out.push_back(direction + o);
        o = o < -1e-10 ? -o : -(o - step);
    }
    return out;
}

void Shot_Store(const Script& s, const Val& steps, const Val& rate)
{
    s.my(var::mff) = steps;
    s.my(var::mfs) = rate;
}

// Creates one instance at position angle a; motion() is asked for its
// direction and speed after its Create has run.
void Shot_Launch(Script& s, int32_t object, const Val& x, const Val& y, const Val& radius, double a,
                 const std::function<std::pair<Val, Val>(Script&)>& motion)
{
    const Val px = x + s.call(fn_lengthdir_x, radius, a);
    const Val py = y + s.call(fn_lengthdir_y, radius, a);
    const Val id = s.call(fn_instance_create, px, py, object);
    const Val mff = s.my(var::mff);
    const Val mfs = s.my(var::mfs);
    for (CInstance* it : s.with(id.i32())) {
        (void)it;
        const auto [direction, speed] = motion(s);
        s.set_direction(direction);
        s.set_speed(speed);
        if (s.call(fn_object_is_ancestor, s.object_index(), obj::tama_base)) {
            s.my(var::mf_change_frame) = mff;
            s.my(var::mf_set_speed_rate) = mfs;
            s.script(tsl_Script_bullet_setting);
        }
    }
}

int32_t ObjectArg(const Script& s) { return int32_t(std::trunc(Val(s.argument(0)).real())); }
int CountArg(const Script& s, int i) { return int(s.call(fn_floor, s.argument(i)).real()); }
bool Flag(const Val& v) { return v > Val(0.5); }

// A random turn, then a random speed: the two draws in this order.
std::function<std::pair<Val, Val>(Script&)> RandomMotion(double a, const Val& jitter, const Val& low, const Val& high)
{
    return [a, jitter, low, high](Script& s) {
        const Val turn = s.script(tsl_Script_rand_pm, jitter / 2);
        const Val extra = s.call(fn_random, high - low);
        return std::pair<Val, Val>{Val(a) + turn, low + extra};
    };
}

}  // namespace

// (object, x, y, count, radius, direction, speed [, aim [, steps [, rate]]])
void tsl_Script_shot_zen(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const int32_t object = ObjectArg(s);
    const Val x = s.argument(1), y = s.argument(2), radius = s.argument(4), speed = s.argument(6);
    const int count = CountArg(s, 3);
    const bool aim = Flag(s.argument_or(7, 1));
    Shot_Store(s, s.argument_or(8, 8), s.argument_or(9, 0.5));
    for (double a : Shot_RingAngles(count, Val(s.argument(5)).real(), aim))
        Shot_Launch(s, object, x, y, radius, a, [a, speed](Script&) { return std::pair<Val, Val>{a, speed}; });
}

// (object, x, y, count, spread, radius, direction, speed [, steps [, rate]])
void tsl_Script_shot_n_way(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const int32_t object = ObjectArg(s);
    const Val x = s.argument(1), y = s.argument(2), radius = s.argument(5), speed = s.argument(7);
    const int count = CountArg(s, 3);
    const double spread = s.call(fn_floor, s.argument(4)).real();
    Shot_Store(s, s.argument_or(8, 8), s.argument_or(9, 0.5));
    for (double a : Shot_FanAngles(count, spread, Val(s.argument(6)).real()))
        Shot_Launch(s, object, x, y, radius, a, [a, speed](Script&) { return std::pair<Val, Val>{a, speed}; });
}

// (object, x, y, count, radius, ring_direction, direction, speed [, aim [, steps [, rate]]])
void tsl_Script_shot_ponde(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const int32_t object = ObjectArg(s);
    const Val x = s.argument(1), y = s.argument(2), radius = s.argument(4);
    const Val direction = s.argument(6), speed = s.argument(7);
    const int count = CountArg(s, 3);
    const bool aim = Flag(s.argument_or(8, 1));
    Shot_Store(s, s.argument_or(9, 8), s.argument_or(10, 0.5));
    for (double a : Shot_RingAngles(count, Val(s.argument(5)).real(), aim))
        Shot_Launch(s, object, x, y, radius, a,
                    [direction, speed](Script&) { return std::pair<Val, Val>{direction, speed}; });
}

// (object, x, y, count, radius, direction, jitter, speed_min, speed_max [, aim [, steps [, rate]]])
void tsl_Script_shot_rand_zen(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const int32_t object = ObjectArg(s);
    const Val x = s.argument(1), y = s.argument(2), radius = s.argument(4);
    const int count = CountArg(s, 3);
    const Val jitter = s.call(fn_abs, s.argument(6));
    const Val low = s.argument(7), high = s.argument(8);
    const bool aim = Flag(s.argument_or(9, 1));
    Shot_Store(s, s.argument_or(10, 10), s.argument_or(11, 0.5));
    for (double a : Shot_RingAngles(count, Val(s.argument(5)).real(), aim))
        Shot_Launch(s, object, x, y, radius, a, RandomMotion(a, jitter, low, high));
}

// (object, x, y, count, spread, radius, direction, jitter, speed_min, speed_max [, steps [, rate]])
void tsl_Script_shot_rand_n_way(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const int32_t object = ObjectArg(s);
    const Val x = s.argument(1), y = s.argument(2), radius = s.argument(5);
    const int count = CountArg(s, 3);
    const double spread = s.call(fn_floor, s.argument(4)).real();
    const Val jitter = s.call(fn_abs, s.argument(7));
    const Val low = s.argument(8), high = s.argument(9);
    Shot_Store(s, s.argument_or(10, 8), s.argument_or(11, 0.5));
    for (double a : Shot_FanAngles(count, spread, Val(s.argument(6)).real()))
        Shot_Launch(s, object, x, y, radius, a, RandomMotion(a, jitter, low, high));
}
