// Attack code picks its numbers from candidates by how hard the game is now:
// the dynamic rank (1 to 16) or the chosen difficulty (0 to 3). Also the
// attacks' request for a screen shake.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {

// The candidate at round(level * (n - 1) / top), kept within the candidates
// when the level strays outside 0 to top (Extra's difficulty 4 does).
void PickSpread(const Script& s, const Val& level, double top)
{
    const int n = s.argument_count();
    const Val x = level * (n - 1) / top;
    int index = int(std::trunc(s.call(fn_round, x).real()));
    if (index > n - 1) index = n - 1;
    if (index < 0) index = 0;
    s.ret(s.argument(index));
}

void PickByOwnRank(const Script& s) { PickSpread(s, s.call(fn_variable_instance_get, s.id(), "rank") - 1, 15); }

}  // namespace

void tsl_Script_get_g_rank(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PickSpread(s, Val(s.global(gvar::rank)) - 1, 15);
}

void tsl_Script_get_d_rank(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val rank = s.global(gvar::rank);
    if (rank <= Val(5)) s.ret(s.argument(0));
    else if (rank <= Val(9)) s.ret(s.argument(1));
    else if (rank <= Val(15)) s.ret(s.argument(2));
    else s.ret(s.argument(3));
}

void tsl_Script_get_rank(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PickByOwnRank(s);
}

void tsl_Script_script50(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PickByOwnRank(s);
}

void tsl_Script_get_def(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PickSpread(s, s.global(gvar::def), 3);
}

void tsl_Script_script51(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    PickSpread(s, s.global(gvar::def), 3);
}

// Several requests in one step keep the largest.
void tsl_Script_shake_set(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val amount = s.argument(0);
    if (!s.call(fn_instance_exists, obj::stage_draw_manager)) return;
    if (Val(s.of(obj::stage_draw_manager, var::gap)) < amount) s.of(obj::stage_draw_manager, var::gap) = amount;
}
