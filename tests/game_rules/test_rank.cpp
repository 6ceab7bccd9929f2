// The dynamic rank's step sizes and its counter.
#include <cmath>

#include "tests/game_rules/rules_fixture.h"

namespace {

std::vector<int> g_played;

class Rank : public RulesGame {
protected:
    void SetUp() override
    {
        RulesGame::SetUp();
        g_played.clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            if (std::string(name) == "audio_play_sound" && argc > 0) g_played.push_back(int(Value_ToReal(args[0])));
        };
    }
    void TearDown() override
    {
        Game_CallHook = nullptr;
        RulesGame::TearDown();
    }
    // The sounds played since the last call, emptied for the next check.
    static std::vector<int> Played()
    {
        std::vector<int> out;
        out.swap(g_played);
        return out;
    }
};

TEST_F(Rank, StepSizesByDifficultyAndRank)
{
    struct Case {
        int def;
        double rank;
        double step;
    } const cases[] = {
        {0, 1, 160},  {0, 6, 300},  {0, 7, 100},  {0, 16, 100}, {1, 1, 100},  {1, 4, 160},
        {1, 10, 320}, {1, 11, 100}, {2, 8, 160},  {2, 16, 400}, {2, 7, 100},  {4, 15, 360},
        {4, 5, 100},  {1, 0, 100},  {1, 17, 100}, {1, 5.9, 180}, {0, -3, 100},
    };
    for (const Case& c : cases) {
        SetGlobal(gvar::def, c.def);
        EXPECT_EQ(Script_(tsl_Script_get_rank_next_count, c.rank).real(), c.step) << c.def << " " << c.rank;
    }
    for (int rank = 1; rank <= 16; ++rank) {
        SetGlobal(gvar::def, 3);
        EXPECT_EQ(Script_(tsl_Script_get_rank_next_count, rank).real(), 100) << "Lunatic " << rank;
    }
    // Without an argument the global rank is read.
    SetGlobal(gvar::def, 1);
    SetGlobal(gvar::rank, 9);
    EXPECT_EQ(Script_(tsl_Script_get_rank_next_count).real(), 300);
    ExpectNoError();
}

TEST_F(Rank, WorkedExamples)
{
    struct Case {
        double count, amount;
        bool with_rate;
        double rate;
        double after_count, after_rank, after_next;
        int sound;
    } const cases[] = {
        {170, 20, false, 1, 5, 6, 200, snd::se_rank_up},
        {50, -180, true, 0.5, 47, 4, 160, snd::se_rank_down},
        {50, 180, true, 0.75, 18, 6, 200, snd::se_rank_up},
        {179, 1, false, 1, 0, 6, 200, snd::se_rank_up},  // one below the step: steps up with nothing left over
    };
    for (const Case& c : cases) {
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::rank_min, 4);
        SetGlobal(gvar::rank_max, 10);
        SetGlobal(gvar::rank, 5);
        SetGlobal(gvar::rank_next, 180);
        SetGlobal(gvar::rank_count, c.count);
        SetGlobal(gvar::panel_flash, 0);
        Val result = c.with_rate ? Script_(tsl_Script_rank_adding, c.amount, c.rate)
                                 : Script_(tsl_Script_rank_adding, c.amount);
        EXPECT_EQ(result.real(), 0);
        EXPECT_EQ(G(gvar::rank_count), c.after_count) << c.count << " " << c.amount;
        EXPECT_EQ(G(gvar::rank), c.after_rank) << c.count << " " << c.amount;
        EXPECT_EQ(G(gvar::rank_next), c.after_next) << c.count << " " << c.amount;
        EXPECT_EQ(G(gvar::panel_flash), 100) << c.count << " " << c.amount;
        EXPECT_EQ(Played(), std::vector<int>{c.sound}) << c.count << " " << c.amount;
        // The effect's guard would hold back the next case's sound.
        Call("ds_map_clear", Inst(First(obj::sound_manager)).my(var::map));
    }
    ExpectNoError();
}

TEST_F(Rank, AtTheBoundsNothingMoves)
{
    SetGlobal(gvar::def, 1);
    SetGlobal(gvar::rank_min, 4);
    SetGlobal(gvar::rank_max, 10);
    // At the top the counter is held at 0.
    SetGlobal(gvar::rank, 10);
    SetGlobal(gvar::rank_next, 320);
    SetGlobal(gvar::rank_count, 0);
    SetGlobal(gvar::panel_flash, 0);
    Script_(tsl_Script_rank_adding, 1);
    EXPECT_EQ(G(gvar::rank), 10);
    EXPECT_EQ(G(gvar::rank_count), 0);
    EXPECT_EQ(G(gvar::panel_flash), 0);
    // Adding 0 changes nothing.
    SetGlobal(gvar::rank, 6);
    SetGlobal(gvar::rank_next, 200);
    SetGlobal(gvar::rank_count, 37);
    Script_(tsl_Script_rank_adding, 0);
    EXPECT_EQ(G(gvar::rank), 6);
    EXPECT_EQ(G(gvar::rank_count), 37);
    EXPECT_EQ(G(gvar::panel_flash), 0);
    // At the bottom the counter cannot go below 0.
    SetGlobal(gvar::rank, 4);
    SetGlobal(gvar::rank_next, 160);
    SetGlobal(gvar::rank_count, 10);
    Script_(tsl_Script_rank_adding, -500);
    EXPECT_EQ(G(gvar::rank), 4);
    EXPECT_EQ(G(gvar::rank_count), 0);
    EXPECT_EQ(G(gvar::panel_flash), 0);
    EXPECT_TRUE(Played().empty()) << "nothing moved, nothing played";
    ExpectNoError();
}

TEST_F(Rank, ARateBelowOneShrinksAfterEveryStepAndOneNever)
{
    SetGlobal(gvar::def, 2);
    SetGlobal(gvar::rank_min, 8);
    SetGlobal(gvar::rank_max, 16);
    // Rate 1: 800 gives 160 + 320 = 480; 480-160 = 320 at 9, 320-180 = 140 at 10.
    SetGlobal(gvar::rank, 8);
    SetGlobal(gvar::rank_next, 160);
    SetGlobal(gvar::rank_count, 0);
    Script_(tsl_Script_rank_adding, 800, 1);
    EXPECT_EQ(G(gvar::rank), 10);
    EXPECT_EQ(G(gvar::rank_count), 140);
    // Rate 0.5: 480 -> 320 at 9, shrunk to 160 -> below 180: stays at 9.
    SetGlobal(gvar::rank, 8);
    SetGlobal(gvar::rank_next, 160);
    SetGlobal(gvar::rank_count, 0);
    Script_(tsl_Script_rank_adding, 800, 0.5);
    EXPECT_EQ(G(gvar::rank), 9);
    EXPECT_EQ(G(gvar::rank_count), 160);
    // Downward, two steps at rate 0.5: from 10 with count 0, -400: a = 1, b = 199, count -200;
    // down to 9: -200 + 180 = -20 -> floor(-10) = -10; down to 8: -10 + 160 = 150 -> 75.
    SetGlobal(gvar::rank, 10);
    SetGlobal(gvar::rank_next, 200);
    SetGlobal(gvar::rank_count, 0);
    Script_(tsl_Script_rank_adding, -400, 0.5);
    EXPECT_EQ(G(gvar::rank), 8);
    EXPECT_EQ(G(gvar::rank_count), 75);
    // The same at rate 1: -200 + 180 = -20 at 9, + 160 = 140 at 8.
    SetGlobal(gvar::rank, 10);
    SetGlobal(gvar::rank_next, 200);
    SetGlobal(gvar::rank_count, 0);
    Script_(tsl_Script_rank_adding, -400);
    EXPECT_EQ(G(gvar::rank), 8);
    EXPECT_EQ(G(gvar::rank_count), 140);
    ExpectNoError();
}

// Values a real run never has (a damaged replay restores them before the
// stage's first call) end both loops after at most sixteen steps, with the
// counter left at 0.
TEST_F(Rank, ValuesNoRunHasEndTheLoops)
{
    struct Case {
        double rank, count, amount;
        double after_rank;  // NAN: not checked (it cannot move at that size)
    } const cases[] = {
        {1e308, -1e308, 0, NAN},
        {1e9, -1e20, 0, 1e9 - 16},
        {-1e308, 1e308, 1, NAN},
        {-1e9, 1e20, 1, -1e9 + 16},
        {5, 1e300, 1, 10},
        {5, -1e300, 0, 4},
        {7, 0, 1e300, 10},
        {7, 0, -1e300, 4},
    };
    for (const Case& c : cases) {
        SetGlobal(gvar::def, 1);
        SetGlobal(gvar::rank_min, 4);
        SetGlobal(gvar::rank_max, 10);
        SetGlobal(gvar::rank, c.rank);
        SetGlobal(gvar::rank_next, 180);
        SetGlobal(gvar::rank_count, c.count);
        Script_(tsl_Script_rank_adding, c.amount);
        EXPECT_EQ(G(gvar::rank_count), 0) << c.rank << " " << c.count << " " << c.amount;
        if (!std::isnan(c.after_rank)) EXPECT_EQ(G(gvar::rank), c.after_rank) << c.rank << " " << c.count;
        EXPECT_LE(Played().size(), 16u);
        Call("ds_map_clear", Inst(First(obj::sound_manager)).my(var::map));
    }
    ExpectNoError();
}

TEST_F(Rank, AStepSizeOfNothingAtTheTopEndsTheLoop)
{
    SetGlobal(gvar::def, 1);
    SetGlobal(gvar::rank_min, 4);
    SetGlobal(gvar::rank_max, 10);
    SetGlobal(gvar::rank, 10);
    SetGlobal(gvar::rank_next, 0);
    SetGlobal(gvar::rank_count, 0);
    Script_(tsl_Script_rank_adding, 1);
    EXPECT_EQ(G(gvar::rank_count), 0);
    EXPECT_EQ(G(gvar::rank), 10);
    ExpectNoError();
}

}  // namespace
