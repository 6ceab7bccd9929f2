// Saving a replay from the pause menu: the slot list, the name and the file
// that the save writes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "tests/game_pause/pause_fixture.h"

namespace {

// Records a short stretch of stage 1, stops the stage and saves the record through the slot list,
// then reads the written file back as a map. PlayAndPause comes first in each test; after it a
// test either walks the menus by keys or makes the list itself and fires its user event 0, which
// writes the slot held in now. The save draws on shared state: the live replay map, the replay
// manager's counters and globals such as the score and the pause type. The tests set these before
// saving and check afterwards which keys reached the file and which were taken out of the live map
// again.
class Saving : public PauseGame {
protected:
    // Records `frames` stage frames, then stops the stage as a pause does:
    // the record goes into the replay map and the stage's objects stand still.
    void PlayAndPause(int frames)
    {
        CInstance* input = EnterStage();
        // A failed ASSERT here leaves only this helper, so the tests ask HasFatalFailure after the
        // call before they go on.
        ASSERT_NE(input, nullptr);
        // Frames 0, 5, 10 and so on hold up and Z, the others left, so the record is not one
        // repeated character.
        for (int f = 0; f < frames; ++f) Press(f % 5 == 0 ? std::initializer_list<int>{kUp, kZ}
                                                          : std::initializer_list<int>{kLeft});
        Release();
        recorded_ = Text(VarOf(input, var::rep_string));
        Run(tsl_Script_set_rep_save, Saver(), "input1", recorded_.c_str());
        Call("instance_deactivate_object", obj::stage_base);
        Call("instance_deactivate_object", input->id);
        // The stage's own input object was just put to sleep, so the menus need a new one to read
        // their keys.
        Make(obj::input, 0, 0);
    }
    Val LoadSlot(int slot) const
    {
        // Slot numbers have two digits in the file name: slot 3 is replay/sk01_03.rpy. The caller
        // destroys the map that comes back.
        const std::string file = std::string("replay/sk01_") + (slot < 10 ? "0" : "") + std::to_string(slot) + ".rpy";
        return Run(tsl_Script_ds_map_load, Saver(), file.c_str());
    }
    static Val Find(const Val& map, const char* key) { return Call("ds_map_find_value", map, key); }
    static bool Has(const Val& map, const char* key) { return bool(Call("ds_map_exists", map, key)); }
    static double Manager(Var v) { return VarOf(First(obj::replay_manager), v).real(); }
    static void SetManager(Var v, double value) { Inst(First(obj::replay_manager)).my(v) = value; }

    std::string recorded_;
};

// The whole way through the menus, by keys: Save Replay, slot 3, "AB".
TEST_F(Saving, TheMenuSavesANamedReplayIntoTheChosenSlot)
{
    PlayAndPause(40);
    if (HasFatalFailure()) return;
    SetGlobal(gvar::now_score, 123450);
    SetGlobal(gvar::stage, 1);
    CInstance* menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    Tap({kDown});
    Tap({kDown});
    ASSERT_EQ(Of(menu, var::now), 2);
    Press({kZ});  // the entry blinks for 16 steps before the list opens
    EXPECT_EQ(Of(menu, var::move_flag), 1);
    // Steps 1 to 15 after the accept must not show the list; the press after the loop is the 16th,
    // which opens it.
    for (int k = 1; k < 16; ++k) {
        Press({});
        ASSERT_EQ(Count(obj::replay_save_list), 0) << k;
    }
    Press({});
    ASSERT_EQ(Count(obj::replay_save_list), 1);
    EXPECT_FALSE(Active(menu));
    CInstance* list = First(obj::replay_save_list);
    EXPECT_EQ(Of(list, var::parent_id), menu->id);
    EXPECT_EQ(list->x, 281);
    EXPECT_EQ(list->y, 30);

    for (int k = 0; k < 3; ++k) Tap({kDown});
    EXPECT_EQ(Of(list, var::now), 3);
    Press({kZ});
    ASSERT_EQ(Count(obj::replay_nameentry), 1);
    EXPECT_FALSE(Active(list));
    CInstance* entry = First(obj::replay_nameentry);
    EXPECT_EQ(entry->x, 480);
    EXPECT_EQ(entry->y, 270);
    Press({});
    EXPECT_EQ(Text(VarOf(entry, var::text)), "");  // the accept that opened it entered nothing

    // Read after all the menu steps: the count still has to be the 40 stage frames, so time spent
    // in the menus is not part of the saved length.
    const double counted = Manager(var::count);
    SetManager(var::count_total, 1000);
    SetManager(var::delay_frame, 15);
    Tap({kZ});        // A
    Tap({kRight});
    Tap({kZ});        // B
    // From row 0 up wraps round to the last row, 5; left then goes from column 1 to 0 and wraps to
    // 12.
    Tap({kUp});       // row 5
    Tap({kLeft});
    Tap({kLeft});     // column 12: the end cell
    Press({kZ});
    EXPECT_EQ(Count(obj::replay_nameentry), 0);
    EXPECT_TRUE(Active(list));
    EXPECT_EQ(Text(Run(tsl_Script_get_save, Saver(), "name", "")), "AB");

    const Val map = LoadSlot(3);
    // Type 1 is the map type of ds_exists.
    ASSERT_TRUE(bool(Call("ds_exists", map, 1))) << "no map in the slot file";
    EXPECT_EQ(Text(Find(map, "name")), "AB");
    EXPECT_EQ(Find(map, "stage").real(), 1);
    EXPECT_EQ(Find(map, "mid_end1").real(), 1);
    EXPECT_EQ(Find(map, "length1").real(), counted);
    EXPECT_EQ(counted, 40);
    EXPECT_EQ(Find(map, "hiscore").real(), 123450);
    EXPECT_EQ(Find(map, "hiscore1").real(), 123450);
    // Thousandths of the frames that ran at full speed: (1000 - 15) / 1000 gives 985.
    EXPECT_EQ(Find(map, "fpsp").real(), 985);
    EXPECT_EQ(Text(Find(map, "ver")), "1.0.0");
    EXPECT_FALSE(Has(map, "clear_flag"));
    for (const char* key : {"year", "month", "day", "mode", "def", "chara", "seed1"}) EXPECT_TRUE(Has(map, key)) << key;
    const Val input = Find(map, "input1");
    ASSERT_EQ(Call("string_length", input).real(), 40);
    EXPECT_EQ(Text(input), recorded_);
    for (int n = 1; n <= 40; ++n) {
        const int code = Call("string_ord_at", input, n).i32();
        EXPECT_GE(code, 2048) << n;
        EXPECT_LE(code, 4095) << n;
    }
    Call("ds_map_destroy", map);

    // These keys are added for the file only. Left in the live map, they would carry over into a
    // later save; the recorded input stays.
    for (const char* key : {"mid_end1", "length1", "hiscore1", "clear_flag"}) EXPECT_FALSE(RepHas(key)) << key;
    EXPECT_TRUE(RepHas("input1"));
    // The saved slot's row shows the file now.
    EXPECT_NE(Text(Val(Inst(list).my(var::tex_list)[3])).find("AB"), std::string::npos);

    Tap({kX});  // the list closes and gives the menu back
    EXPECT_EQ(Count(obj::replay_save_list), 0);
    EXPECT_TRUE(Active(menu));
    EXPECT_EQ(Of(menu, var::move_flag), 0);
    ExpectNoError();
}

TEST_F(Saving, TheSaveWritesTheClearFlagAndTheShareOfFullSpeedFrames)
{
    // Pause type 7 is the one that writes clear_flag. A total of 0 must give a share of 0 instead
    // of dividing by it, and 2 of 3 frames, 666.67 thousandths, is cut to 666 and not rounded up.
    const struct {
        int pauseType;
        double total, delayed, fpsp;
        bool cleared;
    } cases[] = {{7, 0, 0, 0, true}, {0, 1000, 15, 985, false}, {4, 3, 1, 666, false}};
    PlayAndPause(5);
    if (HasFatalFailure()) return;
    SetGlobal(gvar::stage, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pauseType);
        SetGlobal(gvar::pause_type, c.pauseType);
        SetManager(var::count_total, c.total);
        SetManager(var::delay_frame, c.delayed);
        CInstance* list = Make(obj::replay_save_list, 281, 30);
        ASSERT_NE(list, nullptr);
        Inst(list).my(var::now) = 5;
        // Saves directly, without the name entry. All cases write slot 5, so the missing
        // clear_flag in the second also shows that nothing of the first file is left.
        Event_PerformUser(list, list, 0);
        const Val map = LoadSlot(5);
        EXPECT_EQ(Has(map, "clear_flag"), c.cleared);
        EXPECT_EQ(Find(map, "fpsp").real(), c.fpsp);
        Call("ds_map_destroy", map);
        EXPECT_FALSE(RepHas("clear_flag"));
        Call("instance_destroy", list->id);
    }
    ExpectNoError();
}

// A failed write says so once and leaves the slot's earlier file whole.
TEST_F(Saving, AFailedSaveKeepsTheOldSlotFile)
{
    PlayAndPause(5);
    if (HasFatalFailure()) return;
    SetGlobal(gvar::stage, 1);
    CInstance* list = Make(obj::replay_save_list, 281, 30);
    ASSERT_NE(list, nullptr);
    Inst(list).my(var::now) = 3;
    const std::string old = "an earlier replay";
    // Has to be written while the folder still accepts files.
    WriteSaved("replay/sk01_03.rpy", old);
    const std::string folder = SavePath("replay");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // The superuser writes into read-only folders: a file-size limit of a few
    // bytes fails the write for it just as surely.
    rlimit kept{};
    getrlimit(RLIMIT_FSIZE, &kept);
    rlimit tiny = kept;
    // Only the soft limit goes down; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    tiny.rlim_cur = 8;
    // The default action of SIGXFSZ ends the process. Ignored, the signal leaves the write to fail
    // with an error that the save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    TErrStreamConsole capture;
    tagIConsole* const keptConsole = g_MainConsole;
    g_MainConsole = &capture;
    Event_PerformUser(list, list, 0);
    g_MainConsole = keptConsole;
    // Limit, signal handler and folder mode are all restored before the first check, so a failing
    // check cannot leave them changed for later tests.
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, previous);
    chmod(folder.c_str(), 0755);

    const std::string console(capture.Text(), capture.Length());
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
    EXPECT_NE(console.find("sk01_03.rpy"), std::string::npos) << console;
    EXPECT_EQ(ReadSaved("replay/sk01_03.rpy"), old);
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 2);  // the slot and the "user" folder, no leftover
    // A failed save also takes its temporary keys out of the live map.
    EXPECT_FALSE(RepHas("mid_end1"));
}

TEST_F(Saving, TheSlotListWrapsAndAcceptWinsOverCancel)
{
    PlayAndPause(2);
    if (HasFatalFailure()) return;
    CInstance* menu = OpenMenu(0);
    // Sets up by hand what opening the list from the menu leaves behind: the menu is marked as
    // moving and asleep, and the list knows it as its parent.
    Inst(menu).my(var::move_flag) = 1;
    Call("instance_deactivate_object", menu->id);
    CInstance* list = Make(obj::replay_save_list, 281, 30);
    Inst(list).my(var::parent_id) = menu->id;
    Tap({kUp});
    // Up from the first slot reaches the last of 15, numbered 0 to 14.
    EXPECT_EQ(Of(list, var::now), 14);
    Tap({kDown});
    EXPECT_EQ(Of(list, var::now), 0);
    Tap({kUp, kDown});  // opposite keys are neither direction
    EXPECT_EQ(Of(list, var::now), 0);
    Press({kZ, kX});
    // With both keys down in one step the name entry opens. Had cancel won, the list would be gone
    // and the menu awake.
    EXPECT_EQ(Count(obj::replay_nameentry), 1);
    EXPECT_FALSE(Active(list));
    EXPECT_FALSE(Active(menu));
    ExpectNoError();
}

TEST_F(Saving, TheRowsUnfoldByATenthOfTheirGapEachStep)
{
    PlayAndPause(1);
    if (HasFatalFailure()) return;
    CInstance* list = Make(obj::replay_save_list, 281, 30);
    EXPECT_EQ(Val(Inst(list).my(var::space_list)[7]).real(), 0);
    double expected = 0;
    for (int k = 0; k < 5; ++k) {
        Press({});
        // The gap closes on 32 without reaching it: 3.2, then 6.08, then 8.672. The small
        // tolerance allows for rounding in the repeated sums.
        expected += (32 - expected) * 0.1;
        EXPECT_NEAR(Val(Inst(list).my(var::space_list)[7]).real(), expected, 1e-9);
    }
}

}  // namespace
