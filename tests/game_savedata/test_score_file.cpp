// The score half of savedata: "score.sav" loaded at creation, saved at every
// room end, damaged files kept aside, and what the game's end releases.
#include <cmath>

#include "tests/game_savedata/save_fixture.h"

namespace {

class ScoreFile : public SaveGame {
protected:
    Val ScoreMap() { return VarOf(Saver(), var::map); }
    Val Get(const char* key) { return Run(tsl_Script_get_save, Saver(), key, -100); }
};

TEST_F(ScoreFile, LeavingTheFirstRoomWritesTheEmptyMap)
{
    Start();
    EXPECT_EQ(Call("ds_map_size", ScoreMap()).real(), 0);
    EXPECT_FALSE(Saved("score.sav"));
    SwitchRoom(rm::rm_save_second);
    EXPECT_EQ(ReadSaved("score.sav"), Base64("{ }"));
    ExpectNoError();
}

TEST_F(ScoreFile, EveryRoomEndSavesWhatChanged)
{
    Start();
    Run(tsl_Script_set_save, Saver(), "score000", 1200);
    SwitchRoom(rm::rm_save_second);
    EXPECT_EQ(ReadSaved("score.sav"), Base64("{ \"score000\": 1200 }"));
    Run(tsl_Script_upgrade_save, Saver(), "score000", 1500);
    SwitchRoom(rm::rm_save_scripts);
    EXPECT_EQ(ReadSaved("score.sav"), Base64("{ \"score000\": 1500 }"));
    ExpectNoError();
}

TEST_F(ScoreFile, LoadingAndSavingWithoutAChangeWritesTheSameMap)
{
    Start();
    Run(tsl_Script_set_save, Saver(), "name", "Aki/2");
    Run(tsl_Script_add_save, Saver(), "play_time", 12.25);
    Run(tsl_Script_add_bit_save, Saver(), "bgm_open", 3);
    SwitchRoom(rm::rm_save_second);
    const std::string first = ReadSaved("score.sav");
    End();
    Start();
    EXPECT_STREQ(Get("name").text(), "Aki/2");
    EXPECT_EQ(Get("play_time").real(), 12.25);
    EXPECT_EQ(Get("bgm_open").real(), 4);
    SwitchRoom(rm::rm_save_second);
    EXPECT_EQ(ReadSaved("score.sav"), first);
    ExpectNoError();
}

// Runs that finish in any order leave the best value.
TEST_F(ScoreFile, UpgradedValuesNeverGoDownAcrossStarts)
{
    for (double score : {300.0, 900.0, 100.0, 500.0}) {
        Start();
        Run(tsl_Script_upgrade_save, Saver(), "score10", score);
        End();
    }
    Start();
    EXPECT_EQ(Get("score10").real(), 900);
}

TEST_F(ScoreFile, ARestartLoadsTheMapAgainAndLosesNothing)
{
    Start();
    Run(tsl_Script_add_save, Saver(), "clear_count0", 1);
    Run(tsl_Script_set_save, Saver(), "extra_flag", 1);
    End();
    EXPECT_TRUE(Saved("score.sav"));
    EXPECT_TRUE(Saved("config.sav")) << "the game's end writes the settings";
    Start();
    EXPECT_EQ(Get("clear_count0").real(), 1);
    EXPECT_EQ(Get("extra_flag").real(), 1);
    EXPECT_EQ(Get("missing").real(), -100);
    ExpectNoError();
}

TEST_F(ScoreFile, TheGameEndReleasesTheMaps)
{
    Start();
    const Val score = ScoreMap();
    const Val cursors = VarOf(First(obj::cursor_memory), var::map);
    const double ds_type_map = 1;
    ASSERT_TRUE(bool(Call("ds_exists", score, ds_type_map)));
    ASSERT_TRUE(bool(Call("ds_exists", cursors, ds_type_map)));
    End();
    EXPECT_FALSE(bool(Call("ds_exists", score, ds_type_map)));
    EXPECT_FALSE(bool(Call("ds_exists", cursors, ds_type_map)));
    ExpectNoError();
}

// A score file that does not load lies aside under a name no file has, and
// the game starts with an empty map that the next room end saves.
TEST_F(ScoreFile, DamagedFilesAreKeptAside)
{
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"a text that does not parse", Base64("{ \"a\": }")},
        {"a text that is not a map", Base64("hello")},
        {"an empty file", ""},
    };
    const char* const asides[] = {"score.sav.bad", "score.sav.bad1", "score.sav.bad2"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        WriteSaved("score.sav", c.bytes);
        stdoutText().clear();
        Start();
        EXPECT_EQ(Call("ds_map_size", ScoreMap()).real(), 0) << c.what;
        EXPECT_FALSE(Saved("score.sav")) << c.what;
        EXPECT_EQ(ReadSaved(asides[i]), c.bytes) << c.what;
        EXPECT_NE(stdoutText().find(std::string("kept as ") + asides[i]), std::string::npos)
            << c.what << ": " << stdoutText();
        SwitchRoom(rm::rm_save_second);
        EXPECT_EQ(ReadSaved("score.sav"), Base64("{ }")) << c.what;
        End();
        ExpectNoError();
    }
    // Each file kept is still there as it was.
    EXPECT_EQ(ReadSaved("score.sav.bad"), Base64("{ \"a\": }"));
    EXPECT_EQ(ReadSaved("score.sav.bad1"), Base64("hello"));
}

TEST_F(ScoreFile, AMapWithADefaultKeyAmongOthersIsKept)
{
    WriteSaved("score.sav", Base64("{ \"default\": 1, \"score000\": 5 }"));
    Start();
    EXPECT_EQ(Get("score000").real(), 5);
    EXPECT_EQ(Get("default").real(), 1);
    EXPECT_FALSE(Saved("score.sav.bad"));
}

// A number the file cannot hold would be written as a word the next start
// refuses, taking every score with it: it is left out, and said.
TEST_F(ScoreFile, NumbersThatAreNotFiniteAreLeftOutOfTheFile)
{
    Start();
    Run(tsl_Script_set_save, Saver(), "score00", std::nan(""));
    Run(tsl_Script_set_save, Saver(), "play_time", HUGE_VAL);
    Run(tsl_Script_set_save, Saver(), "run_time", -HUGE_VAL);
    Run(tsl_Script_set_save, Saver(), "score01", 7);
    stdoutText().clear();
    SwitchRoom(rm::rm_save_second);
    EXPECT_EQ(ReadSaved("score.sav"), Base64("{ \"score01\": 7 }"));
    for (const char* key : {"score00", "play_time", "run_time"})
        EXPECT_NE(stdoutText().find(std::string(key) + " holds a number that is not finite; it is left out of score.sav"),
                  std::string::npos)
            << key << ": " << stdoutText();
    End();
    Start();
    EXPECT_FALSE(Saved("score.sav.bad")) << "the file reads back";
    EXPECT_EQ(Get("score01").real(), 7);
    ExpectNoError();
}

// Known keys holding what no run can (text in a counter, a negative score,
// a flag of 3) are taken as missing, so the scripts that count on them
// start from 0; the other keys stay.
TEST_F(ScoreFile, KnownKeysWithWrongValuesAreTakenAsMissing)
{
    struct Case {
        const char* key;
        const char* json;  // the value in the file
    } const cases[] = {
        {"run_time", "\"abc\""}, {"play_time", "\"12\""},  {"chara_count01", "\"x\""}, {"score00", "-1"},
        {"prac_open12", "1e300"},  {"extra_flag", "3"},       {"notice_extra", "0.5"},    {"name", "5"},
        {"bgm_open", "-4"},        {"challenge_try7", "2.5"},   {"total_koro", "1e999"},
    };
    for (const Case& c : cases) {
        WriteSaved("score.sav", Base64(std::string("{ \"") + c.key + "\": " + c.json + ", \"clear_count0\": 3 }"));
        stdoutText().clear();
        Start();
        EXPECT_EQ(Get(c.key).real(), -100) << c.key;
        EXPECT_EQ(Get("clear_count0").real(), 3) << c.key;
        EXPECT_NE(stdoutText().find(std::string("score.sav: ") + c.key +
                                    " holds a value no run can have; taken as missing"),
                  std::string::npos)
            << c.key << ": " << stdoutText();
        if (std::string(c.key) != "name") {
            Run(tsl_Script_add_save, Saver(), c.key, 1);
            EXPECT_EQ(Get(c.key).real(), 1) << c.key;
        }
        End();
        ExpectNoError();
    }
}

}  // namespace
