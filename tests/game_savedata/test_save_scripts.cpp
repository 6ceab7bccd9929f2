// The accessors of the score, replay and cursor maps, called as the game's
// code calls them.
#include <set>

#include "tests/game_savedata/save_fixture.h"

namespace {

// Runs the save scripts on a started game; they read and change a ds_map held in an instance's
// "map" variable. SetUp keeps the score map's number in score_, so a test can change a value
// through a script and then look at the map itself with Stored and Has, without relying on another
// script. The score scripts use the map of the instance they run on, the replay scripts reach the
// replay manager's map whoever calls them, and the cursor scripts keep their values out of the
// score file.
class SaveScripts : public StartedGame {
protected:
    void SetUp() override
    {
        StartedGame::SetUp();
        // The lookup below needs a started game, and a fatal failure in the base SetUp does not
        // stop this function by itself.
        if (HasFatalFailure()) return;
        score_ = VarOf(self_, var::map);
        ASSERT_EQ(Call("ds_map_size", score_).real(), 0) << "a first start has an empty score map";
    }
    Val Stored(const char* key) const { return Call("ds_map_find_value", score_, key); }
    bool Has(const char* key) const { return bool(Call("ds_map_exists", score_, key)); }

    Val score_;
};

TEST_F(SaveScripts, GetGivesTheDefaultWithoutStoringIt)
{
    Val got = Run(tsl_Script_get_save, self_, "k", 5);
    EXPECT_EQ(got.kind(), uint32_t(KIND_NUMBER));
    EXPECT_EQ(got.real(), 5);
    EXPECT_FALSE(Has("k"));
    // Without a default a missing key gives undefined, so a caller that wants to calculate with
    // the result has to pass one.
    EXPECT_TRUE(Run(tsl_Script_get_save, self_, "k").is_undefined());

    // A stored 0 is a value, not a missing key.
    Run(tsl_Script_set_save, self_, "zero", 0);
    // The default of 7 differs from the stored 0, so a getter that took 0 for missing would be
    // caught.
    EXPECT_EQ(Run(tsl_Script_get_save, self_, "zero", 7).real(), 0);
    // Any kind comes back unchanged.
    EXPECT_STREQ(Run(tsl_Script_set_save, self_, "name", "Aki").text(), "Aki");
    EXPECT_STREQ(Run(tsl_Script_get_save, self_, "name", 1).text(), "Aki");
    ExpectNoError();
}

TEST_F(SaveScripts, TheHoldersMapIsReadAtEveryCall)
{
    Run(tsl_Script_set_save, self_, "k", 1);
    const Val other = Call("ds_map_create");
    Call("ds_map_set", other, "k", 2);
    // Only the variable changes, not the first map: "k" now reads 2, and 1 again once score_ is
    // back. A script that remembered the map's number from an earlier call would fail here.
    Inst(self_).my(var::map) = other;
    EXPECT_EQ(Run(tsl_Script_get_save, self_, "k", 0).real(), 2);
    // The score map goes back before the other one is destroyed, so the instance is never left
    // with the number of a dead map.
    Inst(self_).my(var::map) = score_;
    EXPECT_EQ(Run(tsl_Script_get_save, self_, "k", 0).real(), 1);
    Call("ds_map_destroy", other);
}

TEST_F(SaveScripts, AddStartsFromZeroAndStoresTheSum)
{
    EXPECT_EQ(Run(tsl_Script_add_save, self_, "count", 3).real(), 3);
    EXPECT_EQ(Stored("count").real(), 3);
    EXPECT_EQ(Run(tsl_Script_add_save, self_, "count", 3).real(), 6);
    EXPECT_EQ(Stored("count").real(), 6);
    ExpectNoError();
}

TEST_F(SaveScripts, UpgradeKeepsTheLargerValueAndReturnsTheOnePassed)
{
    struct Case {
        const char* what;
        // When false, the key is absent before the call and "before" is not used.
        bool stored;
        double before, passed;
        bool present;
        double after;
    } const cases[] = {
        {"lower than stored", true, 12, 10, true, 12},
        {"higher than stored", true, 8, 10, true, 10},
        {"missing, positive", false, 0, 10, true, 10},
        {"missing, negative", false, 0, -1, false, 0},
        {"equal", true, 10, 10, true, 10},
    };
    for (const Case& c : cases) {
        Call("ds_map_clear", score_);
        if (c.stored) Call("ds_map_set", score_, "best", c.before);
        // The return is the value passed, not the one kept: 10 against a stored 12 returns 10
        // while the map keeps 12. A missing key counts as 0, so -1 stores nothing and 10 is
        // stored.
        EXPECT_EQ(Run(tsl_Script_upgrade_save, self_, "best", c.passed).real(), c.passed) << c.what;
        EXPECT_EQ(Has("best"), c.present) << c.what;
        if (c.present) EXPECT_EQ(Stored("best").real(), c.after) << c.what;
    }
    ExpectNoError();
}

TEST_F(SaveScripts, BitsGatherInASixtyFourBitInteger)
{
    // Bits are counted from 1, so bit n adds 1 << (n - 1). Bit 1 gives 1, and bit 3 then adds 4,
    // which makes 5.
    Val v = Run(tsl_Script_add_bit_save, self_, "bits", 1);
    EXPECT_EQ(v.kind(), uint32_t(KIND_INT64));
    EXPECT_EQ(v.get()->i64, 1);
    v = Run(tsl_Script_add_bit_save, self_, "bits", 3);
    EXPECT_EQ(v.get()->i64, 5);
    EXPECT_EQ(Stored("bits").kind(), uint32_t(KIND_INT64));
    EXPECT_EQ(Stored("bits").get()->i64, 5);
    // A bit already set changes nothing.
    EXPECT_EQ(Run(tsl_Script_add_bit_save, self_, "bits", 3).get()->i64, 5);
    // The top bit, and a shift of 64 that is one of 0.
    EXPECT_EQ(Run(tsl_Script_add_bit_save, self_, "top", 64).get()->i64, INT64_MIN);
    // 65 - 1 is a shift of 64, which wraps to 0 and sets the lowest bit, just as bit 1 does.
    EXPECT_EQ(Run(tsl_Script_add_bit_save, self_, "wrap", 65).get()->i64, 1);
    // A stored real counts by its whole part.
    Call("ds_map_set", score_, "real", 6.7);
    // 6.7 counts as 6, binary 110; bit 1 turns it into 111, which is 7.
    EXPECT_EQ(Run(tsl_Script_add_bit_save, self_, "real", 1).get()->i64, 7);
    ExpectNoError();
}

TEST_F(SaveScripts, RemoveDeletesOnlyAKeyThatIsThere)
{
    Run(tsl_Script_set_save, self_, "a", 1);
    EXPECT_EQ(Run(tsl_Script_remove_save, self_, "a").real(), 0);
    EXPECT_FALSE(Has("a"));
    EXPECT_EQ(Run(tsl_Script_remove_save, self_, "a").real(), 0);
    ExpectNoError();
}

TEST_F(SaveScripts, TheReplayMapBelongsToTheReplayManager)
{
    SwitchRoom(rm::rm_save_scripts);
    CInstance* replay = First(obj::replay_manager);
    ASSERT_NE(replay, nullptr);
    const Val map = Call("ds_map_create");
    Inst(replay).my(var::map) = map;
    CInstance* caller = First(obj::savedata);
    ASSERT_NE(caller, nullptr) << "savedata is persistent";

    // The caller has a score map of its own under the same variable name, so a script that used
    // the caller's map would put "stage" there. The check on score_ below would show it.
    EXPECT_EQ(Run(tsl_Script_remove_rep_save, caller, "k").real(), 0) << "a missing key is left alone";
    EXPECT_EQ(Run(tsl_Script_set_rep_save, caller, "stage", 4).real(), 4);
    EXPECT_EQ(Call("ds_map_find_value", map, "stage").real(), 4);
    EXPECT_EQ(Run(tsl_Script_get_rep_save, caller, "stage", 0).real(), 4);
    EXPECT_EQ(Run(tsl_Script_get_rep_save, caller, "seed", -1).real(), -1);
    EXPECT_FALSE(bool(Call("ds_map_exists", score_, "stage"))) << "nothing reaches the score map";
    Run(tsl_Script_remove_rep_save, caller, "stage");
    // "stage" was the only entry, so 0 also shows that asking for "seed" stored nothing.
    EXPECT_EQ(Call("ds_map_size", map).real(), 0);
    Call("ds_map_destroy", map);
    ExpectNoError();
}

TEST_F(SaveScripts, CursorsAreRememberedFromRoomToRoomAndNeverWritten)
{
    CInstance* cursor = First(obj::cursor_memory);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(Run(tsl_Script_get_cursor_mem, self_, "music_cur", 0).real(), 0);
    EXPECT_EQ(Run(tsl_Script_set_cursor_mem, self_, "music_cur", 7).real(), 7);
    SwitchRoom(rm::rm_save_second);
    // The instance is looked up again in the new room instead of relying on the pointer from
    // SetUp.
    EXPECT_EQ(Run(tsl_Script_get_cursor_mem, First(obj::savedata), "music_cur", 0).real(), 7);
    EXPECT_FALSE(bool(Call("ds_map_exists", score_, "music_cur")));
    // The game ends before the folder is listed, so whatever is written at shutdown is counted
    // too.
    End();
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home_))
        if (entry.is_regular_file()) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"config.sav", "score.sav"}));
    // The list of names does not tell what the files hold, so the score file is loaded and
    // searched for the cursor's key as well.
    const Val saved = Run(tsl_Script_ds_map_load, nullptr, "score.sav");
    ASSERT_EQ(saved.kind(), uint32_t(KIND_NUMBER));
    EXPECT_FALSE(bool(Call("ds_map_exists", saved, "music_cur")));
    Call("ds_map_destroy", saved);
    ExpectNoError();
}

}  // namespace
