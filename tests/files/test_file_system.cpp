/*
 * Calls the file, folder, name and program builtins as a script would, then compares the returned
 * value with what is really on disk. The tests place files in the game folder, in the save area or
 * in the root above the game folder, which shows where a builtin may read and where it may change
 * something. Reads reach both places, while changes are confined to the save area. The fixture
 * runs each test inside the game folder, so a relative path that slipped through would land in a
 * spot the tests can look at.
 */
#include <sys/stat.h>

#include <algorithm>

#include "runner/app/run.h"
#include "tests/files/file_fixture.h"

namespace {

class FileSystem : public FileTest {
protected:
    // Runs a whole search and returns the names in the order given. The search is a single shared
    // state continued by file_find_next, so a second one can't be run in between; an empty name
    // marks the end.
    std::vector<std::string> Find(const char* mask, int attributes)
    {
        std::vector<std::string> names;
        std::string name = Text("file_find_first", {Str(mask), Num(attributes)});
        while (!name.empty()) {
            names.push_back(name);
            name = Text("file_find_next");
        }
        return names;
    }
};

TEST_F(FileSystem, ExistsLooksInBothPlacesAndDeleteOnlyInTheSaveArea)
{
    WriteFile(game_ + "/g.txt", "g");
    WriteFile(save_ + "/s.txt", "s");
    EXPECT_EQ(CallReal("file_exists", {Str("g.txt")}), 1);
    EXPECT_EQ(CallReal("file_exists", {Str("s.txt")}), 1);
    EXPECT_EQ(CallReal("file_exists", {Str("none.txt")}), 0);
    // A file that exists only in the game folder gives undefined, not 0, and is left alone.
    EXPECT_EQ(Call("file_delete", {Str("g.txt")}).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(fs::exists(game_ + "/g.txt"));
    EXPECT_EQ(CallReal("file_delete", {Str("s.txt")}), 1);
    EXPECT_FALSE(fs::exists(save_ + "/s.txt"));
    // This file really exists one level above the working folder, so the 0 below is a refusal and
    // not a plain absence.
    WriteFile(root_ + "/outside.txt", "o");
    EXPECT_EQ(CallReal("file_exists", {Str("../outside.txt")}), 0);
    EXPECT_EQ(Call("file_delete", {Str("../outside.txt")}).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(fs::exists(root_ + "/outside.txt"));
}

TEST_F(FileSystem, RenameMovesWithinTheSaveAreaAndNeverReplaces)
{
    WriteFile(save_ + "/a.txt", "A");
    WriteFile(save_ + "/b.txt", "B");
    WriteFile(game_ + "/g.txt", "G");
    // The target exists, so nothing moves. The next rename of a.txt succeeds, which shows that the
    // source was kept too.
    EXPECT_EQ(CallReal("file_rename", {Str("a.txt"), Str("b.txt")}), 0);
    EXPECT_EQ(ReadFile(save_ + "/b.txt"), "B");
    EXPECT_EQ(CallReal("file_rename", {Str("a.txt"), Str("c.txt")}), 1);
    EXPECT_EQ(ReadFile(save_ + "/c.txt"), "A");
    EXPECT_FALSE(fs::exists(save_ + "/a.txt"));
    // A source outside the save area gives undefined, whereas a taken or forbidden target gives 0.
    EXPECT_EQ(Call("file_rename", {Str("g.txt"), Str("h.txt")}).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(fs::exists(game_ + "/g.txt"));
    EXPECT_EQ(CallReal("file_rename", {Str("c.txt"), Str("../stolen.txt")}), 0);
    EXPECT_FALSE(fs::exists(root_ + "/stolen.txt"));
}

TEST_F(FileSystem, CopyReadsEitherPlaceAndWritesTheSaveArea)
{
    WriteFile(game_ + "/src.txt", "data");
    // Success is 0 and failure -1, unlike the rename above, where 1 is success. The folder sub
    // doesn't exist beforehand and is made on the way.
    EXPECT_EQ(CallReal("file_copy", {Str("src.txt"), Str("sub/dst.txt")}), 0);
    EXPECT_EQ(ReadFile(save_ + "/sub/dst.txt"), "data");
    EXPECT_EQ(CallReal("file_copy", {Str("nothing.txt"), Str("x.txt")}), -1);
    // Reading the console also empties it, so the next check sees only the second failure.
    EXPECT_EQ(Console(), "Unable to open source file nothing.txt\n");
    EXPECT_EQ(CallReal("file_copy", {Str("src.txt"), Str("../x.txt")}), -1);
    EXPECT_NE(Console().find("Unable to open destination file ../x.txt\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(root_ + "/x.txt"));
}

TEST_F(FileSystem, FoldersAreMadeAndDestroyedOnlyInTheSaveArea)
{
    // Backslashes separate folders just as slashes do, and all three levels are made by one call.
    EXPECT_EQ(CallReal("directory_create", {Str("deep\\er\\est")}), 1);
    EXPECT_TRUE(fs::is_directory(save_ + "/deep/er/est"));
    EXPECT_EQ(CallReal("directory_exists", {Str("deep/er")}), 1);
    fs::create_directories(game_ + "/assets");
    EXPECT_EQ(CallReal("directory_exists", {Str("assets")}), 1);
    EXPECT_EQ(CallReal("directory_exists", {Str("nowhere")}), 0);
    EXPECT_EQ(CallReal("directory_create", {Str("../made")}), 0);
    EXPECT_FALSE(fs::exists(root_ + "/made"));

    Call("directory_destroy", {Str("assets")});
    EXPECT_TRUE(fs::is_directory(game_ + "/assets")) << "the game folder's copy is out of reach";
    WriteFile(save_ + "/deep/er/file.txt", "x");
    // The folder has to go even with a read-only file inside it.
    chmod((save_ + "/deep/er/file.txt").c_str(), 0444);
    Call("directory_destroy", {Str("deep")});
    EXPECT_FALSE(fs::exists(save_ + "/deep"));
    // From the working folder, ".." is the root that holds the game folder, so following it would
    // take the game away.
    Call("directory_destroy", {Str("..")});
    EXPECT_TRUE(fs::is_directory(game_));
}

// The link itself is removed with the tree but must not be followed, or the files it leads to
// would be erased from outside the save area.
TEST_F(FileSystem, DestroyingAFolderLeavesALinkedFoldersContents)
{
    WriteFile(root_ + "/precious/keep.txt", "keep");
    fs::create_directories(save_ + "/tree");
    fs::create_directory_symlink(root_ + "/precious", save_ + "/tree/link");
    Call("directory_destroy", {Str("tree")});
    EXPECT_FALSE(fs::exists(save_ + "/tree"));
    EXPECT_EQ(ReadFile(root_ + "/precious/keep.txt"), "keep");
}

TEST_F(FileSystem, FindListsBothPlacesOnceSortedAndFiltered)
{
    WriteFile(save_ + "/b.sav", "");
    WriteFile(save_ + "/both.sav", "");
    WriteFile(game_ + "/both.sav", "");
    WriteFile(game_ + "/a.sav", "");
    WriteFile(game_ + "/.hidden.sav", "");
    WriteFile(game_ + "/note.txt", "");
    fs::create_directories(game_ + "/dir.sav");
    // Names are sorted within each place, not across both, so b.sav comes before a.sav. The dot
    // sorts ahead of letters, and both.sav is listed only in the save area's group.
    EXPECT_EQ(Find("*.sav", 0), (std::vector<std::string>{"b.sav", "both.sav", ".hidden.sav", "a.sav"}))
        << "the save area first, the game folder's names after, each once, no folders";
    // 16 adds folders to the files, whereas 2 below narrows the list to hidden names. With 0 a
    // hidden file is still listed.
    EXPECT_EQ(Find("*.sav", 16),
              (std::vector<std::string>{"b.sav", "both.sav", ".hidden.sav", "a.sav", "dir.sav"}));
    EXPECT_EQ(Find("*.sav", 2), (std::vector<std::string>{".hidden.sav"}));
    const std::vector<std::string> all = Find("*.*", 0);
    EXPECT_NE(std::find(all.begin(), all.end(), "note.txt"), all.end());
    EXPECT_EQ(Find("../*.*", 16), std::vector<std::string>{}) << "nothing outside the two places";

    // Once a search is used up, further calls keep giving an empty name.
    EXPECT_EQ(Text("file_find_first", {Str("b.sav"), Num(0)}), "b.sav");
    EXPECT_EQ(Text("file_find_next"), "");
    EXPECT_EQ(Text("file_find_next"), "");
    // Three matches are still waiting after this call, so the empty name below is the work of
    // file_find_close.
    Text("file_find_first", {Str("*.sav"), Num(0)});
    Call("file_find_close");
    EXPECT_EQ(Text("file_find_next"), "");
}

TEST_F(FileSystem, AttributesOfTheCopyThatExists)
{
    WriteFile(game_ + "/plain.txt", "");
    WriteFile(save_ + "/.dot", "");
    WriteFile(game_ + "/locked.txt", "");
    chmod((game_ + "/locked.txt").c_str(), 0444);
    // The values are sums of bits: 32 for an ordinary file, 32 + 2 = 34 for a name with a leading
    // dot, 32 + 1 = 33 for a read-only file. A file found in neither place gives 0.
    EXPECT_EQ(CallReal("file_attributes", {Str("plain.txt"), Num(0)}), 32);
    EXPECT_EQ(CallReal("file_attributes", {Str(".dot"), Num(0)}), 34);
    // Root may write to a file whatever its mode, so the read-only bit is expected only for other
    // users.
    if (geteuid() != 0) EXPECT_EQ(CallReal("file_attributes", {Str("locked.txt"), Num(0)}), 33);
    EXPECT_EQ(CallReal("file_attributes", {Str("none"), Num(0)}), 0);
}

struct NameCase {
    const char* builtin;
    const char* path;
    const char* arg;  // second argument, or null
    const char* expected;
};

TEST_F(FileSystem, FileNamePartsAndExtensions)
{
    WriteFile(save_ + "/saved.txt", "");
    // The old extension is cut off together with its dot and the new one is added as given:
    // "a.txt" with "bak" gives "abak". Only a name that had no extension gets a dot put in, so "a"
    // with "bak" gives "a.bak".
    const std::vector<NameCase> cases = {
        {"filename_change_ext", "a.txt", ".bak", "a.bak"},
        {"filename_change_ext", "a.txt", "bak", "abak"},
        {"filename_change_ext", "a", "bak", "a.bak"},
        {"filename_change_ext", "a", ".bak", "a.bak"},
        {"filename_change_ext", "a.txt", "", "a"},
        {"filename_path", "C:\\x\\y.txt", nullptr, "C:\\x\\"},
        {"filename_dir", "C:\\x\\y.txt", nullptr, "C:\\x"},
        {"filename_dir", "nothing.txt", nullptr, ""},
        {"filename_name", "C:\\x\\y.txt", nullptr, "y.txt"},
        {"filename_name", "a/b", nullptr, "b"},
        {"filename_ext", "archive.tar.gz", nullptr, ".gz"},
        {"filename_ext", "noext", nullptr, ""},
        {"filename_drive", "C:\\x", nullptr, ""},
    };
    for (const NameCase& c : cases) {
        // Null selects the call with one argument. An empty string is a real second argument, as
        // in the case that strips the extension.
        const std::string got =
            c.arg ? Text(c.builtin, {Str(c.path), Str(c.arg)}) : Text(c.builtin, {Str(c.path)});
        EXPECT_EQ(got, c.expected) << c.builtin << "(" << c.path << ")";
    }
    // A bare name that exists in the save area is answered with that folder, while "nothing.txt"
    // above, found nowhere, gives an empty folder. The added separator is a backslash even after a
    // path written with slashes.
    EXPECT_EQ(Text("filename_path", {Str("saved.txt")}), save_ + "\\");
    EXPECT_EQ(Text("filename_dir", {Str("saved.txt")}), save_);
}

TEST_F(FileSystem, ProgramsStartWithAnArgumentVectorAndMayBeAwaited)
{
    EXPECT_EQ(CallReal("execute_program", {Str("true"), Str(""), Bool(1)}), 0);
    // The name contains spaces. Split at them, touch would make three files and the one checked
    // below would not exist.
    const std::string made = game_ + "/made by child";
    EXPECT_EQ(CallReal("execute_program", {Str("touch"), Str(("\"" + made + "\"").c_str()), Bool(1)}), 0);
    EXPECT_TRUE(fs::exists(made)) << "the quoted argument arrived whole and the wait saw the end";
    EXPECT_EQ(CallReal("execute_program", {Str("no-such-program-here"), Str(""), Bool(1)}), -1);
    EXPECT_EQ(Console(), "Cannot execute no-such-program-here\n");
    // The whole text is taken as the name of one program, which doesn't exist. A shell would have
    // run the second command and left pwned in the working folder.
    EXPECT_EQ(CallReal("execute_program", {Str("true; touch pwned"), Str(""), Bool(1)}), -1)
        << "no shell reads the text";
    EXPECT_FALSE(fs::exists(game_ + "/pwned"));
}

TEST_F(FileSystem, ParametersAndEnvironment)
{
    // The command line is global, so it is put back before the test goes on.
    const CommandLine saved = Run_CommandLine;
    Run_CommandLine = {"prog", "-game", "x.dat"};
    // The program's own name counts, so three entries have indexes 0 to 2 and index 3 is already
    // outside.
    EXPECT_EQ(CallReal("parameter_count"), 3);
    EXPECT_EQ(Text("parameter_string", {Num(1)}), "-game");
    EXPECT_EQ(Text("parameter_string", {Num(-1)}), "");
    EXPECT_EQ(Text("parameter_string", {Num(3)}), "");
    Run_CommandLine = saved;
    // The value holds an equals sign of its own, which must come back as part of it.
    setenv("FILE_TEST_VALUE", "v=1", 1);
    EXPECT_EQ(Text("environment_get_variable", {Str("FILE_TEST_VALUE")}), "v=1");
    unsetenv("FILE_TEST_VALUE");
    EXPECT_EQ(Text("environment_get_variable", {Str("FILE_TEST_VALUE")}), "");
}

}  // namespace
