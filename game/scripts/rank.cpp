// The dynamic rank: a counter that events of play move, stepping the rank up
// when it reaches the rank's step size and down when it falls below 0.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
// Step sizes by rank (1 to 16) and difficulty (Easy, Normal, Hard, Lunatic,
// Extra); 0 reads as 100.
constexpr int kRankSteps[16][5] = {
    {160, 0, 0, 0, 0},     {180, 0, 0, 0, 0},     {200, 0, 0, 0, 0},     {240, 160, 0, 0, 0},
    {260, 180, 0, 0, 0},   {300, 200, 0, 0, 0},   {0, 240, 0, 0, 0},     {0, 260, 160, 0, 160},
    {0, 300, 180, 0, 180}, {0, 320, 200, 0, 200}, {0, 0, 240, 0, 240},   {0, 0, 260, 0, 260},
    {0, 0, 300, 0, 300},   {0, 0, 320, 0, 320},   {0, 0, 360, 0, 360},   {0, 0, 400, 0, 400},
};

// A real run never steps more than its rank bounds allow in one call; a rank
// or counter from a damaged file must not keep a loop going past that.
constexpr int kMaxSteps = 16;

Val Floor(const Val& v) { return Val(std::floor(v.real())); }
Val Min(const Val& a, const Val& b) { return b < a ? b : a; }
}  // namespace

void tsl_Script_get_rank_next_count(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double n = std::floor(s.argument_count() >= 1 ? Val(s.argument(0)).real() : s.global(gvar::rank).real());
    Val step = 0;
    if (n >= 1 && n <= 16) {
        const int* row = kRankSteps[int(n) - 1];
        step = s.script(tsl_Script_choice_def, row[0], row[1], row[2], row[3], row[4]);
    }
    s.ret(step == Val(0) ? Val(100) : step);
}

void tsl_Script_rank_adding(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val amount = s.argument(0);
    const Val rate = s.argument_count() >= 2 ? Val(s.argument(1)) : Val(1);
    Ref rank = s.global(gvar::rank);
    Ref count = s.global(gvar::rank_count);
    Ref next = s.global(gvar::rank_next);

    if (amount > Val(0)) {
        const Val a = Min(amount, Val(next) - Val(count));
        Val b = 0;
        if (amount > a) b = Floor((amount - a) / Val(2));  // beyond the next step counts half
        count += a + b;
        for (int steps = 0; Val(count) >= Val(next); ++steps) {
            if (Val(rank) >= Val(s.global(gvar::rank_max)) || steps == kMaxSteps) {
                count = 0;
                break;  // a step size of 0 would otherwise hold the loop
            } else {
                s.script(tsl_Script_play_se, snd::se_rank_up);
                s.global(gvar::panel_flash) = 100;
                count -= Val(next);
                rank += 1;
                next = s.script(tsl_Script_get_rank_next_count);
                if (rate < Val(1)) count = Floor(Val(count) * rate);
            }
        }
        if (Val(rank) == Val(s.global(gvar::rank_max))) count = 0;
    } else {
        const Val d = -amount;
        const Val a = Min(d, Val(count) + Val(1));
        Val b = 0;
        if (d - a > Val(0)) b = Floor((d - a) / Val(2));
        count -= a + b;
        for (int steps = 0; Val(count) < Val(0); ++steps) {
            if (Val(rank) > Val(s.global(gvar::rank_min)) && steps < kMaxSteps) {
                s.script(tsl_Script_play_se, snd::se_rank_down);
                s.global(gvar::panel_flash) = 100;
                rank -= 1;
                next = s.script(tsl_Script_get_rank_next_count);
                count += Val(next);
                if (rate < Val(1)) count = Floor(Val(count) * rate);
            } else {
                count = 0;
            }
        }
    }
    s.ret(0);
}
