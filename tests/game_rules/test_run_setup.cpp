// A run set up for each mode: lives, continues, extends, rank, best score,
// the snapshot, and the fade into the first stage room.
#include "tests/game_rules/rules_fixture.h"

namespace {

// Drives the script that sets up a run and checks the globals it leaves behind. Each case writes
// mode, def and chara, calls the script with a stage and a replay flag, then reads back the start
// stage, rank, extend and item values, their snapshot copies, and the fade that carries the next
// room. The high scores come from the map on self_, so the test fills that map before any case
// runs. The globals outlive a case, so whatever a check relies on is set again first.
class RunSetup : public RulesGame {
protected:
    void Begin(double mode, double def, double chara)
    {
        SetGlobal(gvar::mode, mode);
        SetGlobal(gvar::def, def);
        SetGlobal(gvar::chara, chara);
    }
    std::vector<CInstance*> Fades() const { return OfObject(obj::fade_out); }
};

TEST_F(RunSetup, OneRowPerMode)
{
    // The keys end in chara then def: chara 1 with def 2 reads score12, and def 0 reads score10.
    // Extra reads score14 because its def becomes 4. Practice adds the stage plus one, so stage 2
    // gives prac_score123. A key not stored here, such as score11 for Normal, yields 0.
    Call("ds_map_set", VarOf(self_, var::map), "score12", 777);
    Call("ds_map_set", VarOf(self_, var::map), "score14", 888);
    Call("ds_map_set", VarOf(self_, var::map), "prac_score123", 555);
    Call("ds_map_set", VarOf(self_, var::map), "score10", 111);
    struct Case {
        const char* what;
        double mode, def, stage;
        double start_stage, out_def, hi_score, extend_max, first_extend;
        double item_base, rank, rank_min, rank_max, rank_next, rest, continues, room;
    } const cases[] = {
        {"main Easy", 0, 0, 0, 17, 0, 111, 16, 400, 5000, 2, 1, 6, 180, 2, 3, 17},
        {"main Normal", 0, 1, 0, 17, 1, 0, 16, 400, 10000, 6, 4, 10, 200, 2, 3, 17},
        {"main Hard", 0, 2, 0, 17, 2, 777, 16, 400, 15000, 10, 8, 16, 200, 2, 3, 17},
        {"main Lunatic", 0, 3, 0, 17, 3, 0, 16, 400, 20000, 16, 16, 16, 100, 2, 3, 17},
        {"main, unknown def", 0, 7, 0, 17, 7, 0, 16, 400, 0, 1, 1, 16, 100, 2, 3, 17},
        {"main from stage 3", 0, 1, 2, 17, 1, 0, 16, 400, 10000, 6, 4, 10, 200, 2, 3, 19},
        {"extra", 1, 2, 0, 23, 4, 888, 8, 220, 20000, 10, 8, 16, 200, 2, 0, 23},
        {"practice", 2, 2, 2, 19, 2, 555, 16, 400, 15000, 10, 8, 16, 200, 9, 0, 19},
        {"challenge", 3, 1, 12, 24, 1, 0, 0, 99999, 20000, 16, 16, 16, 100, 0, 0, 24},
        {"tutorial", 4, 1, 0, 25, 1, 0, 16, 400, 10000, 6, 4, 10, 200, 2, 0, 25},
    };
    for (const Case& c : cases) {
        // Each case leaves a fade behind, so the earlier one must go or the count of one below
        // would fail from the second case on.
        for (CInstance* f : Fades()) Call("instance_destroy", f->id);
        Begin(c.mode, c.def, 1);
        // Preset to -1 so that a change shows: the challenge case alone must replace it, with its
        // stage number 12.
        SetGlobal(gvar::challenge_id, -1);
        EXPECT_EQ(Script_(tsl_Script_stage_move_setting, c.stage, 0).real(), 0) << c.what;
        EXPECT_EQ(G(gvar::replay), 0) << c.what;
        EXPECT_EQ(G(gvar::start_stage), c.start_stage) << c.what;
        EXPECT_EQ(G(gvar::def), c.out_def) << c.what;
        EXPECT_EQ(G(gvar::hi_score), c.hi_score) << c.what;
        EXPECT_EQ(G(gvar::extend_num_max), c.extend_max) << c.what;
        EXPECT_EQ(Element(gvar::extend_table, 0), c.first_extend) << c.what;
        EXPECT_EQ(G(gvar::item_score_base), c.item_base) << c.what;
        EXPECT_EQ(G(gvar::item_score), c.item_base) << c.what;
        EXPECT_EQ(G(gvar::rank), c.rank) << c.what;
        EXPECT_EQ(G(gvar::rank_min), c.rank_min) << c.what;
        EXPECT_EQ(G(gvar::rank_max), c.rank_max) << c.what;
        EXPECT_EQ(G(gvar::rank_next), c.rank_next) << c.what;
        EXPECT_EQ(G(gvar::rest), c.rest) << c.what;
        EXPECT_EQ(G(gvar::continue_rest), c.continues) << c.what;
        EXPECT_EQ(G(gvar::challenge_id), c.mode == 3 ? c.stage : -1) << c.what;
        // The snapshot holds the run as set up.
        EXPECT_EQ(G(gvar::save_rank), c.rank) << c.what;
        EXPECT_EQ(G(gvar::save_rest), c.rest) << c.what;
        EXPECT_EQ(G(gvar::save_start_stage), c.start_stage) << c.what;
        EXPECT_EQ(G(gvar::save_hi_score), c.hi_score) << c.what;
        EXPECT_EQ(G(gvar::save_item_score), c.item_base) << c.what;
        EXPECT_EQ(G(gvar::save_continue_rest), c.continues) << c.what;
        EXPECT_EQ(G(gvar::save_rank_next), c.rank_next) << c.what;
        const auto fades = Fades();
        // This has to stop the test on a mismatch, since fades[0] below would read past an empty
        // vector.
        ASSERT_EQ(fades.size(), 1u) << c.what;
        EXPECT_EQ(VarOf(fades[0], var::frame).real(), 60) << c.what;
        EXPECT_EQ(VarOf(fades[0], var::next_room).real(), c.room) << c.what;
    }
    ExpectNoError();
}

// Mode 7 matches no known mode. Rank 13 and rest 8 fall back to 1 and 2, which shows that the
// reset ran, while the marker 42 in save_rank survives and no fade appears.
TEST_F(RunSetup, AReplayFlagIsKeptAndAnUnknownModeOnlyResets)
{
    Begin(7, 2, 0);
    SetGlobal(gvar::rank, 13);
    SetGlobal(gvar::rest, 8);
    SetGlobal(gvar::save_rank, 42);
    Script_(tsl_Script_stage_move_setting, 0, 1);
    EXPECT_EQ(G(gvar::replay), 1);
    EXPECT_EQ(G(gvar::rank), 1);
    EXPECT_EQ(G(gvar::rest), 2);
    EXPECT_EQ(G(gvar::save_rank), 42) << "no snapshot";
    EXPECT_TRUE(Fades().empty());
    ExpectNoError();
}

}  // namespace
