// Stage bonuses, best scores, a cleared game's unlocks and a continue.
#include "tests/game_rules/rules_fixture.h"

namespace {

// Checks the scripts that run when a stage or a game ends: the stage bonus, the saving of best
// scores, the unlocks and the continue. Inputs go in as globals, and results come back through
// globals or through the map that the fixture's own instance holds. That map keeps its entries
// from one script call to the next, so the table tests empty it between cases. A room change shows
// only as a number in Run_PendingRoom, which is put back to kPendingNone before a new request is
// looked for.
class GameClear : public RulesGame {
protected:
    void Set(const char* key, const Val& v) const { Call("ds_map_set", VarOf(self_, var::map), key, v); }
    bool Has(const char* key) const { return bool(Call("ds_map_exists", VarOf(self_, var::map), key)); }
};

TEST_F(GameClear, StageBonus)
{
    struct Case {
        double stage, def, bonus;
    } const cases[] = {{1, 0, 2000000}, {3, 2, 12000000}, {6, 3, 28000000}, {7, 4, 40000000}};
    for (const Case& c : cases) {
        SetGlobal(gvar::stage, c.stage);
        SetGlobal(gvar::def, c.def);
        EXPECT_EQ(Script_(tsl_Script_get_stage_clear_bonus).real(), c.bonus) << c.stage << " " << c.def;
    }
    ExpectNoError();
}

TEST_F(GameClear, BestScoresByModeAndNotInAReplay)
{
    // The key is built from chara 2 and def 1, giving score21. Practice, mode 2, adds the stage as
    // a third digit, giving prac_score214. Three different digits make a swapped order show.
    struct Case {
        double mode, replay;
        const char* key;  // null: nothing stored
    } const cases[] = {
        {0, 0, "score21"}, {1, 0, "score21"}, {2, 0, "prac_score214"}, {3, 0, nullptr}, {4, 0, nullptr},
        {0, 1, nullptr},   {2, 1, nullptr},
    };
    for (const Case& c : cases) {
        Call("ds_map_clear", VarOf(self_, var::map));
        SetGlobal(gvar::mode, c.mode);
        SetGlobal(gvar::replay, c.replay);
        SetGlobal(gvar::chara, 2);
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::stage, 4);
        SetGlobal(gvar::now_score, 123456);
        EXPECT_EQ(Script_(tsl_Script_hiscore_save).real(), 0);
        // The size check also catches a score stored under an unexpected key, which a lookup of
        // the expected key would miss.
        EXPECT_EQ(Call("ds_map_size", VarOf(self_, var::map)).real(), c.key ? 1 : 0) << c.mode << " " << c.replay;
        if (c.key) EXPECT_EQ(Score(c.key).real(), 123456) << c.key;
    }
    // A lower score keeps the stored one.
    Call("ds_map_clear", VarOf(self_, var::map));
    SetGlobal(gvar::mode, 0);
    SetGlobal(gvar::replay, 0);
    // now_score is still 123456 from the loop, and so are chara 2 and def 1, so the script
    // compares against this very entry.
    Set("score21", 999999);
    Script_(tsl_Script_hiscore_save);
    EXPECT_EQ(Score("score21").real(), 999999);
    ExpectNoError();
}

TEST_F(GameClear, ClearedGames)
{
    // Two rules are kept apart here: a continue stops the clear from being counted, while the
    // extra and challenge unlocks also need more than Easy. The good ending room goes with the
    // unlocks, not with the count.
    struct Case {
        const char* what;
        double def, continues;
        bool opens_all, counts;
        int room;
    } const cases[] = {
        {"Normal", 1, 0, true, true, rm::rm_ed},
        {"Lunatic", 3, 0, true, true, rm::rm_ed},
        {"Easy", 0, 0, false, true, rm::rm_ed_bad},
        {"Normal after a continue", 1, 1, false, false, rm::rm_ed_bad},
    };
    for (const Case& c : cases) {
        Call("ds_map_clear", VarOf(self_, var::map));
        // Stored before the clear so that a script that marks its notices afresh would overwrite
        // the 2 and fail the last check.
        Set("notice_extra", 2);
        SetGlobal(gvar::chara, 0);
        SetGlobal(gvar::def, c.def);
        SetGlobal(gvar::continue_flag, c.continues);
        Run_PendingRoom = kPendingNone;
        Script_(tsl_Script_game_clear_event);
        EXPECT_EQ(Run_PendingRoom, c.room) << c.what;
        // The last digit is the difficulty, so Lunatic's count is under clear_count03.
        const std::string count_key = "clear_count0" + std::to_string(int(c.def));
        EXPECT_EQ(Has(count_key.c_str()), c.counts) << c.what;
        if (c.counts) EXPECT_EQ(Score(count_key.c_str()).real(), 1) << c.what;
        // Depends on the continue alone: Easy without a continue sets this flag although it opens
        // nothing else.
        EXPECT_EQ(Has("chara_open_flag"), c.continues == 0) << c.what;
        EXPECT_EQ(Has("notice_new_chara"), c.continues == 0) << c.what;
        EXPECT_EQ(Has("extra_flag"), c.opens_all) << c.what;
        EXPECT_EQ(Has("challenge_flag"), c.opens_all) << c.what;
        EXPECT_EQ(Has("notice_challenge"), c.opens_all) << c.what;
        EXPECT_EQ(Score("notice_extra").real(), 2) << c.what << ": a notice already marked keeps its mark";
    }
    Run_PendingRoom = kPendingNone;
    // A second Normal clear counts on.
    Call("ds_map_clear", VarOf(self_, var::map));
    SetGlobal(gvar::def, 1);
    SetGlobal(gvar::continue_flag, 0);
    // The map was just emptied, so the first call has to start from a missing entry and store 1
    // before the second makes it 2.
    Script_(tsl_Script_game_clear_event);
    Script_(tsl_Script_game_clear_event);
    EXPECT_EQ(Score("clear_count01").real(), 2);
    Run_PendingRoom = kPendingNone;
    ExpectNoError();
}

TEST_F(GameClear, TheRoomChangeWaitsForTheFrameToEnd)
{
    SetGlobal(gvar::def, 2);
    SetGlobal(gvar::continue_flag, 0);
    Script_(tsl_Script_game_clear_event);
    // The script only records the wanted room; the current index must not move while the calling
    // code is still running.
    EXPECT_EQ(Run_CurrentRoomIndex, 0) << "not at once";
    EXPECT_EQ(Run_PendingRoom, rm::rm_ed);
    Run_PendingRoom = kPendingNone;
}

TEST_F(GameClear, Continue)
{
    // The high score becomes the larger of the two: 5000 replaces 3000, while an equal or lower
    // score leaves 3000.
    struct Case {
        double now, hi, hi_after;
    } const cases[] = {{5000, 3000, 5000}, {3000, 3000, 3000}, {0, 3000, 3000}};
    for (const Case& c : cases) {
        SetGlobal(gvar::now_score, c.now);
        SetGlobal(gvar::hi_score, c.hi);
        SetGlobal(gvar::continue_flag, 1);
        SetGlobal(gvar::continue_rest, 2);
        SetGlobal(gvar::rest, 0);
        SetGlobal(gvar::rank, 12);
        // saved[i] and live[i] are pairs, so both lists must keep the same order. The values 10 to
        // 16 differ, so a script that copied one into the wrong partner would fail.
        const Var saved[] = {gvar::save_rest, gvar::save_extend_num, gvar::save_graze, gvar::save_item_num_normal,
                             gvar::save_item_num_bonus, gvar::save_item_num_ext, gvar::save_item_score};
        const Var live[] = {gvar::rest, gvar::extend_num, gvar::graze, gvar::item_num_normal,
                            gvar::item_num_bonus, gvar::item_num_ext, gvar::item_score};
        for (int i = 0; i < 7; ++i) SetGlobal(saved[i], 10 + i);
        EXPECT_EQ(Script_(tsl_Script_continue_setting).real(), 0);
        EXPECT_EQ(G(gvar::hi_score), c.hi_after) << c.now;
        EXPECT_EQ(G(gvar::now_score), 0);
        EXPECT_EQ(G(gvar::continue_flag), 2);
        EXPECT_EQ(G(gvar::continue_rest), 1);
        EXPECT_EQ(G(gvar::rank), 12) << "the rank is not part of a continue";
        for (int i = 0; i < 7; ++i) EXPECT_EQ(G(live[i]), 10 + i) << i;
    }
    ExpectNoError();
}

}  // namespace
