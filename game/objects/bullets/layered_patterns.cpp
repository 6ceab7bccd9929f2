// Stacks of volleys from one centre whose speeds step evenly from the first
// layer to the last, so the layers spread apart as they travel; the shift
// forms also turn the layers up to the direction.
#include "game_names.h"

using namespace coderefs;

namespace {

struct Layers {
    int count;
    Val speed;
    Val speed_step = 0;
    Val angle_step = 0;
};

Layers Plan(const Script& s, const Val& layers, const Val& first, const Val& last, const Val& shift)
{
    Layers out{int(s.call(fn_floor, layers).real()), first};
    if (out.count > 1) {
        out.speed_step = (last - first) / (out.count - 1);
        out.angle_step = shift / (out.count - 1);
    }
    return out;
}

}  // namespace

// (object, x, y, count, layers, radius, direction, speed_first, speed_last, aim [, steps [, rate]])
void tsl_Script_shot_zen_multi(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val steps = s.argument_or(10, 10), rate = s.argument_or(11, 0.5);
    Layers l = Plan(s, s.argument(4), s.argument(7), s.argument(8), 0);
    for (int i = 0; i < l.count; ++i) {
        s.script(tsl_Script_shot_zen, s.argument(0), s.argument(1), s.argument(2), s.argument(3), s.argument(5),
                 s.argument(6), l.speed, s.argument(9), steps, rate);
        l.speed += l.speed_step;
    }
}

// (object, x, y, count, layers, spread, radius, direction, speed_first, speed_last [, steps [, rate]])
void tsl_Script_shot_n_way_multi(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val steps = s.argument_or(10, 10), rate = s.argument_or(11, 0.5);
    Layers l = Plan(s, s.argument(4), s.argument(8), s.argument(9), 0);
    for (int i = 0; i < l.count; ++i) {
        s.script(tsl_Script_shot_n_way, s.argument(0), s.argument(1), s.argument(2), s.argument(3), s.argument(5),
                 s.argument(6), s.argument(7), l.speed, steps, rate);
        l.speed += l.speed_step;
    }
}

// (object, x, y, count, layers, shift, radius, direction, speed_first, speed_last, aim [, steps [, rate]])
void tsl_Script_shot_zen_shift(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val steps = s.argument_or(11, 10), rate = s.argument_or(12, 0.5);
    const Val shift = s.argument(5);
    Layers l = Plan(s, s.argument(4), s.argument(8), s.argument(9), shift);
    for (int i = 0; i < l.count; ++i) {
        const Val direction = (Val(s.argument(7)) - shift) + l.angle_step * i;
        s.script(tsl_Script_shot_zen, s.argument(0), s.argument(1), s.argument(2), s.argument(3), s.argument(6),
                 direction, l.speed, s.argument(10), steps, rate);
        l.speed += l.speed_step;
    }
}

// (object, x, y, count, layers, spread, shift, radius, direction, speed_first, speed_last [, steps [, rate]])
void tsl_Script_shot_n_way_shift(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val steps = s.argument_or(11, 10), rate = s.argument_or(12, 0.5);
    const Val shift = s.argument(6);
    Layers l = Plan(s, s.argument(4), s.argument(9), s.argument(10), shift);
    for (int i = 0; i < l.count; ++i) {
        const Val direction = (Val(s.argument(8)) - shift) + l.angle_step * i;
        s.script(tsl_Script_shot_n_way, s.argument(0), s.argument(1), s.argument(2), s.argument(3), s.argument(5),
                 s.argument(7), direction, l.speed, steps, rate);
        l.speed += l.speed_step;
    }
}

// The turn between volleys: a whole number of turns over a × b volleys,
// plus 360 / a + c degrees.
void tsl_Script_dir_evenly(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val a = s.argument(0), b = s.argument(1), c = s.argument(2);
    s.ret(Val(360) / a + (Val(360) / a) / (a * b) + c / (a * b));
}
