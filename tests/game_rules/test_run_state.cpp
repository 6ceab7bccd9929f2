// Extend tables, the run's reset and snapshot, stage rooms and item thinning.
#include "tests/game_rules/rules_fixture.h"

namespace {

// Checks the scripts that hold a run's shared state, which lives entirely in globals. The extend
// scripts fill one table and its entry count, the room script maps a stage to a room, and the item
// script counts its own calls to decide which of them yield an item. The last test follows a run
// through reset, save and load, where each live global has a snapshot twin. Scripts build on what
// earlier calls left, so the order of calls within a test matters.
class RunState : public RulesGame {};

// The main table has to be written first: the extra script then replaces entries 0 to 7 and lowers
// the count to 8, while entries 8 to 15 still hold main values such as 4000. Code that reads the
// table must therefore stop at extend_num_max.
TEST_F(RunState, ExtendTablesKeepOlderEntriesPastTheirEnd)
{
    Script_(tsl_Script_extend_table_main);
    EXPECT_EQ(G(gvar::extend_num_max), 16);
    const double main_table[] = {400, 800, 1200, 1600, 2000, 2400, 2800, 3200,
                                 4000, 4800, 5600, 6400, 8000, 8800, 9600, 99999};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Element(gvar::extend_table, i), main_table[i]) << i;

    Script_(tsl_Script_extend_table_extra);
    EXPECT_EQ(G(gvar::extend_num_max), 8);
    const double extra_table[] = {220, 440, 660, 880, 1320, 1760, 9999, 99999};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Element(gvar::extend_table, i), extra_table[i]) << i;
    for (int i = 8; i < 16; ++i) EXPECT_EQ(Element(gvar::extend_table, i), main_table[i]) << i;
    ExpectNoError();
}

// Stages 1 to 6 give rooms 17 to 22, and 7 gives 17 again, the same as stage 1. A fraction is cut
// off, so 2.9 counts as stage 2 and gives 18. Values outside 1 to 7 give -4.
TEST_F(RunState, StageRooms)
{
    struct Case {
        double stage;
        double room;
    } const cases[] = {
        {1, 17}, {2, 18}, {3, 19}, {4, 20}, {5, 21}, {6, 22}, {7, 17}, {0, -4}, {8, -4}, {2.9, 18}, {-1, -4},
    };
    for (const Case& c : cases) EXPECT_EQ(Script_(tsl_Script_get_stage_room, c.stage).real(), c.room) << c.stage;
    EXPECT_EQ(rm::rm_stage_1, 17);
    ExpectNoError();
}

TEST_F(RunState, ItemsThinOutAsABombCancelsMore)
{
    // The script adds one to this counter on each call, so it must start at 0 for n and the
    // counter to agree.
    SetGlobal(gvar::deltama, 0);
    for (int n = 1; n <= 1800; ++n) {
        // Calls 1 to 200 all yield an item. Each limit still belongs to the band before it: call
        // 400 is even and yields, 401 does not, and 402 is the first multiple of 3 to do so.
        int expected = 1;
        if (n > 1600) expected = n % 5 == 0;
        else if (n > 800) expected = n % 4 == 0;
        else if (n > 400) expected = n % 3 == 0;
        else if (n > 200) expected = n % 2 == 0;
        ASSERT_EQ(Script_(tsl_Script_check_item_make_flag).real(), expected) << "call " << n;
    }
    EXPECT_EQ(G(gvar::deltama), 1800);
    ExpectNoError();
}

TEST_F(RunState, ResetSaveAndLoad)
{
    Script_(tsl_Script_game_setting_init);
    struct Reset {
        Var v;
        double value;
    } const resets[] = {
        {gvar::start_stage, 17}, {gvar::pow_level, 1},     {gvar::rank, 1},        {gvar::rank_min, 1},
        {gvar::rank_max, 16},    {gvar::rank_next, 500},   {gvar::rest, 2},        {gvar::firststage_flag, 1},
        {gvar::panel_flash, 100}, {gvar::continue_rest, 0}, {gvar::now_score, 0},  {gvar::extend_num_max, 0},
    };
    for (const Reset& r : resets) EXPECT_EQ(G(r.v), r.value) << r.v.slot;
    EXPECT_EQ(Element(gvar::panel_anim, 3), 276);

    // Twenty distinct values, saved, spoiled, and loaded back.
    const Var live[] = {gvar::start_stage, gvar::pow_gauge,  gvar::pow_level,     gvar::item_num_normal,
                        gvar::item_num_bonus, gvar::item_num_ext, gvar::extend_num, gvar::graze,
                        gvar::rank,        gvar::rank_min,   gvar::rank_max,      gvar::rank_count,
                        gvar::rank_next,   gvar::item_score, gvar::item_score_base, gvar::now_score,
                        gvar::hi_score,    gvar::rest,       gvar::continue_rest, gvar::potato};
    // Paired with live by position, so both lists must keep the same order and length.
    const Var saved[] = {gvar::save_start_stage, gvar::save_pow_gauge,  gvar::save_pow_level,
                         gvar::save_item_num_normal, gvar::save_item_num_bonus, gvar::save_item_num_ext,
                         gvar::save_extend_num, gvar::save_graze, gvar::save_rank, gvar::save_rank_min,
                         gvar::save_rank_max, gvar::save_rank_count, gvar::save_rank_next, gvar::save_item_score,
                         gvar::save_item_score_base, gvar::save_now_score, gvar::save_hi_score, gvar::save_rest,
                         gvar::save_continue_rest, gvar::save_potato};
    for (int i = 0; i < 20; ++i) SetGlobal(live[i], 1000 + i);
    Script_(tsl_Script_game_setting_save);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(G(saved[i]), 1000 + i) << i;
    // Spoiled after the save, so the values 1000 and up can return only from the snapshot.
    for (int i = 0; i < 20; ++i) SetGlobal(live[i], -1);
    SetGlobal(gvar::continue_flag, 3);
    SetGlobal(gvar::firststage_flag, 1);
    SetGlobal(gvar::panel_count, 9);
    SetGlobal(gvar::panel_flash, 0);
    // Replaces the whole array with a number, so the load has to build the four entries again,
    // from 240 in steps of 12.
    Call("variable_global_set", "panel_anim", 0);
    Script_(tsl_Script_game_setting_load);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(G(live[i]), 1000 + i) << i;
    EXPECT_EQ(G(gvar::continue_flag), 0);
    EXPECT_EQ(G(gvar::firststage_flag), 0);
    EXPECT_EQ(G(gvar::panel_count), 0);
    EXPECT_EQ(G(gvar::panel_flash), 100);
    const double anim[] = {240, 252, 264, 276};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Element(gvar::panel_anim, i), anim[i]) << i;

    // A reset does not touch the snapshot: a load restores the earlier run.
    Script_(tsl_Script_game_setting_init);
    Script_(tsl_Script_game_setting_load);
    // rank stands at index 8 of live, so it was saved as 1000 + 8. The reset just before had put
    // it back to 1.
    EXPECT_EQ(G(gvar::rank), 1008);
    ExpectNoError();
}

}  // namespace
