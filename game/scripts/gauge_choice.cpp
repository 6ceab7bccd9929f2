// The boss gauge's description (names, patterns and their segments) and the
// scripts that pick one of their arguments by difficulty, character, index
// or condition.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
// Argument 1 + position, the position clamped into the values passed; 0
// when only the index was passed.
Val Pick(const Script& s, double position)
{
    const int last = s.argument_count() - 2;
    if (last < 0) return Val(0);
    int p = position < 0 ? 0 : position > last ? last : int(position);
    return Val(s.argument(p + 1));
}

// The argument at a position taken from a global, cut to a whole number and
// kept among the values passed.
Val PickByGlobal(const Script& s, Var global)
{
    const int count = s.argument_count();
    if (count <= 0) return Val(0);
    double position = std::trunc(Val(s.global(global)).real());
    if (!(position >= 0)) position = 0;
    if (position > count - 1) position = count - 1;
    return Val(s.argument(int(position)));
}
}  // namespace

void tsl_Script_gauge_create(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    if (s.call(fn_instance_exists, obj::boss_gauge))
        for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.call(fn_instance_destroy);
    s.call(fn_instance_create, 0, 0, obj::boss_gauge);
    s.ret(0);
}

void tsl_Script_gauge_set_name(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val name = s.argument(0);
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.my(var::boss_name) = name;
    s.ret(0);
}

void tsl_Script_gauge_set_sub_name(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val name = s.argument(0);
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.my(var::boss_subname) = name;
    s.ret(0);
}

void tsl_Script_gauge_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    if (s.argument_count() < 1) return;
    const int32_t pattern = Val(s.argument(0)).i32();
    const int n = (s.argument_count() - 1) / 2;  // an unpaired last kind is ignored
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) {
        Val sum = 0;
        for (int i = 0; i < n; ++i) {
            s.my(var::gauge_type).at(pattern, i) = Val(s.argument(2 * i + 1));
            // The weights, which the gauge divides the bar by: a sum of the
            // kinds would push segments off the bar.
            sum += Val(s.argument(2 * i + 2));
            s.my(var::gauge_length_rate).at(pattern, i) = Val(s.argument(2 * i + 2));
        }
        const Val patterns = Val(pattern + 1);
        // A gauge that has counted no pattern yet starts from this one.
        const Val known = s.my(var::pattern_num);
        if (!known.is_number() || known < patterns) s.my(var::pattern_num) = patterns;
        s.my(var::gauge_num)[pattern] = n;
        s.my(var::gauge_length_denomi)[pattern] = sum;
    }
}

void tsl_Script_gauge_setting_end(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) {
        s.my(var::pattern_now) = Val(s.my(var::pattern_num)) - 1;
        s.my(var::gauge_now) = Val(s.my(var::gauge_num)[s.my(var::pattern_now).i32()]) - 1;
        s.event_user(11);
    }
    s.ret(0);
}

void tsl_Script_choice(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    if (s.argument_count() < 1) return s.ret(0);
    s.ret(Pick(s, s.call(fn_round, Val(s.argument(0))).real()));
}

void tsl_Script_choice_def(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(PickByGlobal(s, gvar::def));
}

void tsl_Script_choice_chara(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(PickByGlobal(s, gvar::chara));
}

void tsl_Script_ifret(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(bool(Val(s.argument(0))) ? Val(s.argument(1)) : Val(s.argument(2)));
}
