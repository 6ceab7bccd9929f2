// The map file: golden texts of what ds_map_save writes, what ds_map_load
// gives back, and the replay folders.
#include <functional>

#include "tests/game_savedata/save_fixture.h"

namespace {

// Checks the text that saving a map puts on disk and what loading that text gives back. The tests
// work on one map, created in SetUp and destroyed in TearDown: they fill it through Call, save it,
// and compare the file with the Base64 of the expected text. Others load the file into a second
// map, which the test has to destroy itself. A load ends in one of three ways here: the number of
// a map, -1 for text that does not parse, or undefined for a missing file. The last test leaves
// maps aside and checks the replay folders.
class MapFile : public SaveGame {
protected:
    void SetUp() override
    {
        SaveGame::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // map would be created on a fixture that is not ready.
        if (HasFatalFailure()) return;
        map_ = Call("ds_map_create");
    }
    void TearDown() override
    {
        Call("ds_map_destroy", map_);
        SaveGame::TearDown();
    }
    // The last argument is the copy flag; 0 means no plain text beside the file.
    Val Save(const char* file) { return Run(tsl_Script_ds_map_save, nullptr, map_, file, 0); }
    Val Load(const char* file) { return Run(tsl_Script_ds_map_load, nullptr, file); }

    Val map_;
};

// The map's text before Base64: whole numbers lose their six zeros, other
// reals keep them, texts stay whole.
TEST_F(MapFile, GoldenTexts)
{
    struct Case {
        const char* what;
        std::function<void(const Val&)> fill;
        const char* text;
    };
    const Case cases[] = {
        {"a whole real", [](const Val& m) { Call("ds_map_set", m, "a", 3); }, "{ \"a\": 3 }"},
        {"a real with a fraction", [](const Val& m) { Call("ds_map_set", m, "a", 2.5); }, "{ \"a\": 2.500000 }"},
        {"a third", [](const Val& m) { Call("ds_map_set", m, "a", 1.0 / 3.0); }, "{ \"a\": 0.333333 }"},
        {"a negative whole real", [](const Val& m) { Call("ds_map_set", m, "a", -12); }, "{ \"a\": -12 }"},
        {"the empty map", [](const Val&) {}, "{ }"},
        {"a slash", [](const Val& m) { Call("ds_map_set", m, "path", "a/b"); }, "{ \"path\": \"a\\/b\" }"},
        {"a number key", [](const Val& m) { Call("ds_map_set", m, 7, 1); }, "{ \"7\": 1 }"},
        {"a 64-bit integer", [](const Val& m) { Call("ds_map_set", m, "bits", Val::int64(5)); }, "{ \"bits\": 5 }"},
        {"a text that looks like a whole number",
         [](const Val& m) { Call("ds_map_set", m, "t", "x.000000,y"); }, "{ \"t\": \"x.000000,y\" }"},
        {"a text with a quote before the zeros",
         [](const Val& m) { Call("ds_map_set", m, "t", "q\".000000 z"); }, "{ \"t\": \"q\\\".000000 z\" }"},
        {"a nested map",
         [](const Val& m) {
             const Val inner = Call("ds_map_create");
             Call("ds_map_set", inner, "b", 2);
             Call("ds_map_add_map", m, "inner", inner);
         },
         "{ \"inner\": { \"b\": 2 } }"},
        {"a nested list",
         [](const Val& m) {
             // The rule for whole numbers holds for each element on its own: 1 and 4 lose their
             // zeros while the 2.5 between them keeps six decimals.
             const Val list = Call("ds_list_create");
             Call("ds_list_add", list, 1);
             Call("ds_list_add", list, 2.5);
             Call("ds_list_add", list, 4);
             Call("ds_map_add_list", m, "l", list);
         },
         "{ \"l\": [ 1, 2.500000, 4 ] }"},
    };
    for (const Case& c : cases) {
        // The cases share map_, so the entries of the case before must go first. Without this the
        // empty map would still hold the -12 set just before it.
        Call("ds_map_clear", map_);
        c.fill(map_);
        EXPECT_EQ(Save("golden.sav").real(), 0) << c.what;
        EXPECT_EQ(ReadSaved("golden.sav"), Base64(c.text)) << c.what;
        EXPECT_FALSE(Saved("golden.sav.json")) << c.what;
    }
    ExpectNoError();
}

TEST_F(MapFile, TheCopyFlagWritesThePlainTextBeside)
{
    Call("ds_map_set", map_, "a", 5);
    Run(tsl_Script_ds_map_save, nullptr, map_, "copy.sav", 1);
    EXPECT_EQ(ReadSaved("copy.sav"), Base64("{ \"a\": 5 }"));
    EXPECT_EQ(ReadSaved("copy.sav.json"), "{ \"a\": 5 }");
    // The flag is absent here, not 0. The new file name keeps the copy.sav.json written above from
    // being mistaken for this save's copy.
    Run(tsl_Script_ds_map_save, nullptr, map_, "plain.sav");
    EXPECT_FALSE(Saved("plain.sav.json")) << "two arguments: no copy";
}

TEST_F(MapFile, LoadingGivesRealsAndTextKeys)
{
    Call("ds_map_set", map_, "whole", 3);
    Call("ds_map_set", map_, "half", 2.5);
    Call("ds_map_set", map_, "third", 1.0 / 3.0);
    Call("ds_map_set", map_, "bits", Val::int64(5));
    Call("ds_map_set", map_, 7, "seven");
    Call("ds_map_set", map_, "t", "x.000000,y");
    Call("ds_map_set", map_, "path", "a/b");
    Save("back.sav");
    const Val loaded = Load("back.sav");
    ASSERT_EQ(loaded.kind(), uint32_t(KIND_NUMBER));
    // Both checks stop the test, because the lookups below make no sense on undefined or on -1,
    // the answer for text that does not parse.
    ASSERT_NE(loaded.real(), -1);
    EXPECT_EQ(Call("ds_map_size", loaded).real(), 7);
    struct Expected {
        const char* key;
        double real;
    } const reals[] = {{"whole", 3}, {"half", 2.5}, {"third", 0.333333}, {"bits", 5}};
    // The file decides what comes back: a third was written with six decimals and returns as
    // 0.333333, and the 64-bit 5 was written as a bare 5 and returns as an ordinary real.
    for (const Expected& e : reals) {
        const Val v = Call("ds_map_find_value", loaded, e.key);
        EXPECT_EQ(v.kind(), uint32_t(KIND_NUMBER)) << e.key;
        EXPECT_DOUBLE_EQ(v.get()->real, e.real) << e.key;
    }
    EXPECT_STREQ(Call("ds_map_find_value", loaded, "7").text(), "seven") << "number keys come back as texts";
    EXPECT_STREQ(Call("ds_map_find_value", loaded, "t").text(), "x.000000,y");
    EXPECT_STREQ(Call("ds_map_find_value", loaded, "path").text(), "a/b");
    Call("ds_map_destroy", loaded);
    ExpectNoError();
}

TEST_F(MapFile, NestedMapsComeBackAsMaps)
{
    const Val inner = Call("ds_map_create");
    Call("ds_map_set", inner, "b", 2);
    Call("ds_map_add_map", map_, "inner", inner);
    Save("nested.sav");
    const Val loaded = Load("nested.sav");
    ASSERT_EQ(loaded.kind(), uint32_t(KIND_NUMBER));
    // The value under the key is itself the number of a map, so it goes straight into the map
    // builtins.
    const Val back = Call("ds_map_find_value", loaded, "inner");
    EXPECT_EQ(Call("ds_map_find_value", back, "b").real(), 2);
    Call("ds_map_destroy", loaded);
    ExpectNoError();
}

TEST_F(MapFile, FilesThatAreNotMapFiles)
{
    // Empty: the decoder wraps the empty text.
    WriteSaved("empty.sav", "");
    const Val empty = Load("empty.sav");
    ASSERT_EQ(empty.kind(), uint32_t(KIND_NUMBER));
    ASSERT_GE(empty.real(), 0);
    // Empty text is no failure: it loads as a map with the single key "default". A caller that
    // must tell this from a real map has to look for that lone key.
    EXPECT_EQ(Call("ds_map_size", empty).real(), 1);
    EXPECT_STREQ(Call("ds_map_find_value", empty, "default").text(), "");
    Call("ds_map_destroy", empty);

    // Missing: undefined.
    EXPECT_TRUE(Load("missing.sav").is_undefined());

    // Text that does not parse even when wrapped: -1.
    WriteSaved("broken.sav", Base64("{ \"a\": }"));
    // The Base64 is well formed, but the text inside has no value after the colon. The answer is a
    // number, unlike the undefined of a missing file, so a caller has to check both the kind and
    // the value.
    const Val broken = Load("broken.sav");
    EXPECT_EQ(broken.kind(), uint32_t(KIND_NUMBER));
    EXPECT_EQ(broken.real(), -1);
    ExpectNoError();
}

TEST_F(MapFile, ReplayFoldersAreMadeWhenMissing)
{
    EXPECT_EQ(Run(tsl_Script_directory_check_and_make, nullptr).real(), 0);
    EXPECT_TRUE(fs::is_directory(SavePath("replay")));
    EXPECT_TRUE(fs::is_directory(SavePath("replay/user")));
    // Both there: nothing changes, what they hold stays.
    WriteSaved("replay/user/a.rpy", "x");
    // The marker file would be lost if the second call removed the folders and made them again.
    EXPECT_EQ(Run(tsl_Script_directory_check_and_make, nullptr).real(), 0);
    EXPECT_EQ(ReadSaved("replay/user/a.rpy"), "x");
    // For these two scripts the test asks only for a return of 0 and no error.
    EXPECT_EQ(Run(tsl_Script_DATA_FUNCTION, nullptr).real(), 0);
    EXPECT_EQ(Run(tsl_Script_SAVEDATA_TOKEN_LIST, nullptr).real(), 0);
    ExpectNoError();
}

}  // namespace
