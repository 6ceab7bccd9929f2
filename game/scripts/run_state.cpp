// The numbers of a run: its extend thresholds, its reset, the snapshot a run
// restarts from, the rooms of its stages and the thinning of items that a
// bomb's cancelled bullets give.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
// Counts of green items at which a life is added; the last is never reached.
constexpr int kExtendsMain[] = {400, 800, 1200, 1600, 2000, 2400, 2800, 3200,
                                4000, 4800, 5600, 6400, 8000, 8800, 9600, 99999};
constexpr int kExtendsExtra[] = {220, 440, 660, 880, 1320, 1760, 9999, 99999};

// Starting values shared by game_setting_init and game_setting_load, so that a new run and a
// restarted one begin with the same panel state.
constexpr int kPanelAnim[] = {240, 252, 264, 276};

// A run-state global and its snapshot, in the snapshot's order.
struct Kept {
    // Both fields identify globals and hold no values themselves; game_setting_load compares their
    // slots to recognise an entry.
    Var live;
    Var saved;
};
// Saving and loading both walk this list, so a pair added here is handled in both directions.
// extend_num_max and extend_table are not in it: a load restores extend_num but keeps the
// thresholds that are in place.
const Kept kSnapshot[] = {
    {gvar::start_stage, gvar::save_start_stage},       {gvar::pow_gauge, gvar::save_pow_gauge},
    {gvar::pow_level, gvar::save_pow_level},           {gvar::item_num_normal, gvar::save_item_num_normal},
    {gvar::item_num_bonus, gvar::save_item_num_bonus}, {gvar::item_num_ext, gvar::save_item_num_ext},
    {gvar::extend_num, gvar::save_extend_num},         {gvar::graze, gvar::save_graze},
    {gvar::rank, gvar::save_rank},                     {gvar::rank_min, gvar::save_rank_min},
    {gvar::rank_max, gvar::save_rank_max},             {gvar::rank_count, gvar::save_rank_count},
    {gvar::rank_next, gvar::save_rank_next},           {gvar::item_score, gvar::save_item_score},
    {gvar::item_score_base, gvar::save_item_score_base}, {gvar::now_score, gvar::save_now_score},
    {gvar::hi_score, gvar::save_hi_score},             {gvar::rest, gvar::save_rest},
    {gvar::continue_rest, gvar::save_continue_rest},   {gvar::potato, gvar::save_potato},
};

// N comes from the array itself, so extend_num_max follows the table: 16 for main, 8 for extra.
// Only indices below N are written; entries of a longer table filled earlier stay behind them.
template <size_t N>
void FillExtends(const Script& s, const int (&table)[N])
{
    s.global(gvar::extend_num_max) = int(N);
    for (size_t i = 0; i < N; ++i) s.global(gvar::extend_table)[int32_t(i)] = table[i];
}

// The tolerance covers a remainder slightly above zero, not one slightly below k. Whole counts
// give exact remainders.
bool MultipleOf(double n, double k) { return std::fabs(std::fmod(n, k)) <= MathEpsilon; }
}  // namespace

// Has to run after game_setting_init, which empties the table; stage_move_setting keeps that
// order.
void tsl_Script_extend_table_main(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    FillExtends(s, kExtendsMain);
    s.ret(0);
}

void tsl_Script_extend_table_extra(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    FillExtends(s, kExtendsExtra);
    s.ret(0);
}

// Gives neutral values before stage_move_setting applies the mode's own. What a mode leaves alone,
// such as pow_level or graze, starts the run as set here.
void tsl_Script_game_setting_init(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::start_stage) = rm::rm_stage_1;
    s.global(gvar::pow_gauge) = 0;
    s.global(gvar::pow_level) = 1;
    s.global(gvar::item_num_normal) = 0;
    s.global(gvar::item_num_bonus) = 0;
    s.global(gvar::item_num_ext) = 0;
    s.global(gvar::extend_num) = 0;
    // No thresholds count until one of the extend_table scripts fills the table.
    s.global(gvar::extend_num_max) = 0;
    s.global(gvar::extend_table)[0] = 0;
    s.global(gvar::graze) = 0;
    s.global(gvar::rank) = 1;
    s.global(gvar::rank_min) = 1;
    s.global(gvar::rank_max) = 16;
    s.global(gvar::rank_count) = 0;
    s.global(gvar::rank_next) = 500;
    s.global(gvar::item_score) = 0;
    s.global(gvar::item_score_base) = 0;
    s.global(gvar::now_score) = 0;
    s.global(gvar::hi_score) = 0;
    s.global(gvar::rest) = 2;
    s.global(gvar::continue_flag) = 0;
    s.global(gvar::continue_rest) = 0;
    // Set to 1 here and to 0 by game_setting_load, which tells a fresh run from a restored one.
    s.global(gvar::firststage_flag) = 1;
    s.global(gvar::potato) = 0;
    s.global(gvar::panel_count) = 0;
    s.global(gvar::panel_flash) = 100;
    for (int i = 0; i < 4; ++i) s.global(gvar::panel_anim)[i] = kPanelAnim[i];
    s.ret(0);
}

// Called by the run setup once lives, continues, rank and item value are in place. Saving earlier
// would make a restart bring back the reset values.
void tsl_Script_game_setting_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    for (const Kept& k : kSnapshot) s.global(k.saved) = Val(s.global(k.live));
    s.ret(0);
}

// Needs a snapshot taken by game_setting_save, since the saved globals are read without a check.
void tsl_Script_game_setting_load(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    for (const Kept& k : kSnapshot) {
        // The two flags cleared in this loop have no saved copy and no entry in the list, so they
        // end at 0 wherever in the loop they are written.
        if (k.live.slot == gvar::potato.slot) s.global(gvar::firststage_flag) = 0;
        if (k.live.slot == gvar::continue_rest.slot) s.global(gvar::continue_flag) = 0;
        s.global(k.live) = Val(s.global(k.saved));
    }
    s.global(gvar::panel_count) = 0;
    s.global(gvar::panel_flash) = 100;
    for (int i = 0; i < 4; ++i) s.global(gvar::panel_anim)[i] = kPanelAnim[i];
    s.ret(0);
}

void tsl_Script_get_stage_room(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const double stage = std::trunc(Val(s.argument(0)).real());
    // Relies on the rooms of stages 1 to 6 having consecutive indices: stage 3 gives rm_stage_1 +
    // 2. The fraction is cut off first, so 2.9 counts as stage 2.
    if (stage >= 1 && stage <= 6) return s.ret(rm::rm_stage_1 + int(stage) - 1);
    if (stage == 7) return s.ret(rm::rm_stage_1);
    // Stages outside 1 to 7, and not-a-number, which fails each comparison above, give -4 instead
    // of a room index.
    s.ret(-4);
}

void tsl_Script_check_item_make_flag(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // The call itself does the counting, so it must be made once per cancelled bullet; asking
    // twice would skip a number.
    s.global(gvar::deltama) += 1;
    const double n = s.global(gvar::deltama).real();
    // The share of cancelled bullets that give items halves, thirds, ... as a bomb cancels more.
    struct Band {
        // up_to is the last count that belongs to the band, and one count in every `every` gives
        // an item.
        double up_to, every;
    };
    // The first band that fits wins, so the limits must rise. Count 200 gives an item, 201 does
    // not and 202 does; 400 bullets give 200 + 100 = 300 items.
    constexpr Band kBands[] = {{200, 1}, {400, 2}, {800, 3}, {1600, 4}};
    for (const Band& b : kBands)
        if (n - b.up_to <= MathEpsilon) return s.ret(MultipleOf(n, b.every) ? 1 : 0);
    // Past 1600 each fifth bullet gives an item, the next being 1605.
    s.ret(MultipleOf(n, 5) ? 1 : 0);
}
