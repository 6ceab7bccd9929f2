/*
 * Checks how a file name given by a game is turned into a real path. Reading maps names into the
 * game folder and writing maps them into the save area; a refused name gives an empty path, and a
 * refused write also prints a line to the console. Names chosen in a dialog, and the parent game's
 * folder, widen these rules, while a game name that yields no save folder moves writing to the
 * current folder. The helpers that read, write, test and delete files are then checked against the
 * same rules, followed by the plain splitting of a path into its parts.
 */
#include "tests/files/file_fixture.h"

namespace {

struct RuleCase {
    const char* what;
    std::string name;
    std::string read;   // expected path, "" refused
    std::string write;  // expected path, "" refused
};

// Backslashes are turned into slashes before dots are collapsed, so sub\..\..\x.txt goes down one
// and up two, and is refused. The sibling cases show that a folder matches only up to a separator:
// a longer name starting with the same text is outside. A full path in the save area can be
// written as it stands, but the read rule refuses it.
TEST_F(FileTest, TheReadAndWriteRulesPlaceEveryName)
{
    const std::vector<RuleCase> cases = {
        {"relative name", "scores.json", game_ + "/scores.json", save_ + "/scores.json"},
        {"backslashes", "sub\\a.txt", game_ + "/sub/a.txt", save_ + "/sub/a.txt"},
        {"slashes", "sub/a.txt", game_ + "/sub/a.txt", save_ + "/sub/a.txt"},
        {"dots collapse", "./sub//x/../a.txt", game_ + "/sub/a.txt", save_ + "/sub/a.txt"},
        {"absolute in the game folder", game_ + "/sub/a.txt", game_ + "/sub/a.txt", save_ + "/sub/a.txt"},
        {"escape upwards", "../outside.txt", "", ""},
        {"escape through backslashes", "sub\\..\\..\\x.txt", "", ""},
        {"sibling folder sharing the prefix", root_ + "/gameData/a.txt", "", ""},
        {"name in the save area", save_ + "/a.txt", "", save_ + "/a.txt"},
        {"sibling of the save area", root_ + "/data/SkyfallX/a.txt", "", ""},
        {"the game folder itself", ".", "", ""},
        {"elsewhere", "/etc/passwd", "", ""},
        {"empty", "", "", ""},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(LoadSave_ResolveReadPath(c.name.c_str()), c.read) << c.what;
        // Drains the console, so that the line taken below holds only what the write rule printed.
        Console();
        EXPECT_EQ(LoadSave_ResolveWritePath(c.name.c_str()), c.write) << c.what;
        const std::string line = Console();
        // An empty name is refused without a message; the other refused names must print one.
        if (c.write.empty() && !c.name.empty())
            EXPECT_NE(line.find("Error! not allowing save with filename '"), std::string::npos) << c.what << line;
        else
            EXPECT_EQ(line, "") << c.what;
    }
    EXPECT_EQ(LoadSave_ResolveReadPath(nullptr), "");
    EXPECT_EQ(LoadSave_ResolveWritePath(nullptr), "");
}

// The message shows the name after it was joined to the game folder and its dots were collapsed,
// so ../x.txt appears as x.txt in the root. It has no line break at its end.
TEST_F(FileTest, TheRefusalLineCarriesTheFullPath)
{
    EXPECT_EQ(LoadSave_ResolveWritePath("../x.txt"), "");
    EXPECT_EQ(Console(), "Error! not allowing save with filename '" + root_ + "/x.txt'.");
}

// The save and open lists are separate, so a choice made for writing does not admit reading. The
// last argument of LoadSave_AddToList tells a folder from a file: true admits everything below the
// path at any depth, false just that one name.
TEST_F(FileTest, DialogChosenNamesAreAdmittedOnlyWhereChosen)
{
    const std::string other = root_ + "/other/x.txt";
    EXPECT_EQ(LoadSave_ResolveWritePath(other.c_str()), "");
    EXPECT_EQ(LoadSave_ResolveReadPath(other.c_str()), "");
    Console();
    LoadSave_AddToList(DialogList::Save, other.c_str(), false);
    EXPECT_EQ(LoadSave_ResolveWritePath(other.c_str()), other);
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(LoadSave_ResolveReadPath(other.c_str()), "") << "a save choice does not open reading";
    LoadSave_AddToList(DialogList::Open, other.c_str(), false);
    EXPECT_EQ(LoadSave_ResolveReadPath(other.c_str()), other);
    EXPECT_EQ(LoadSave_ResolveWritePath((root_ + "/other/y.txt").c_str()), "") << "a file entry admits itself only";

    LoadSave_AddToList(DialogList::Open, (root_ + "/picked").c_str(), true);
    EXPECT_EQ(LoadSave_ResolveReadPath((root_ + "/picked/deep/a.txt").c_str()), root_ + "/picked/deep/a.txt");
    // Starts with the text of the chosen folder, but does not lie below it.
    EXPECT_EQ(LoadSave_ResolveReadPath((root_ + "/pickedX/a.txt").c_str()), "");
    EXPECT_TRUE(LoadSave_NameUnderFolderInList(DialogList::Open, root_ + "/picked/a"));
    EXPECT_FALSE(LoadSave_NameUnderFolderInList(DialogList::Open, other));
}

// A dialog choice does not make the game folder writable: the name is moved to the save area as
// usual. Unlike the refusal, this warning ends in a line break.
TEST_F(FileTest, AChosenNameInsideTheGameFolderIsRedirectedWithAWarning)
{
    const std::string inGame = game_ + "/chosen.txt";
    LoadSave_AddToList(DialogList::Save, inGame.c_str(), false);
    EXPECT_EQ(LoadSave_ResolveWritePath(inGame.c_str()), save_ + "/chosen.txt");
    EXPECT_EQ(Console(), "Warning! Save location - redirected to: '" + save_ + "/chosen.txt'\n");
}

TEST_F(FileTest, TheParentGamesSaveAreaMayBeWritten)
{
    const std::string parent = root_ + "/data/Launcher/";
    const std::string name = parent + "progress.txt";
    EXPECT_EQ(LoadSave_ResolveWritePath(name.c_str()), "");
    // The folder is recorded with its closing slash, and LauncherX below stays refused.
    LoadSave_ParentFolder = parent;
    EXPECT_EQ(LoadSave_ResolveWritePath(name.c_str()), root_ + "/data/Launcher/progress.txt");
    EXPECT_EQ(LoadSave_ResolveWritePath((root_ + "/data/LauncherX/a").c_str()), "");
}

// After the process moves to another folder, relative names and full names in the game folder must
// still give the same game and save paths as before.
TEST_F(FileTest, NamesBesideTheRecordedWorkingFolderFollowTheGame)
{
    fs::create_directories(root_ + "/elsewhere");
    fs::current_path(root_ + "/elsewhere");
    EXPECT_EQ(LoadSave_ResolveReadPath("a.txt"), game_ + "/a.txt") << "relative names look in the game folder";
    EXPECT_EQ(LoadSave_ResolveReadPath((game_ + "/b.txt").c_str()), game_ + "/b.txt");
    EXPECT_EQ(LoadSave_ResolveWritePath((game_ + "/b.txt").c_str()), save_ + "/b.txt");
    EXPECT_EQ(LoadSave_ResolveWritePath(game_.c_str()), "") << "the working folder itself";
}

// A name that is empty, made of dots or holds a separator gives no prefix. Writes then land in the
// current folder, here the game folder, and anything outside it, including the file system's root,
// stays refused.
TEST_F(FileTest, WithoutASavePrefixOnlyTheCurrentFolderIsWritable)
{
    for (const char* badName : {"", "..", ".", "a/b", "a\\b"}) {
        Game_Name = badName;
        // Must follow the change of Game_Name, so that the prefix is worked out again and not kept
        // from the previous round.
        Win32_ForgetSavePrefix();
        EXPECT_EQ(Win32_GetSavePrefix(), "") << badName;
        EXPECT_EQ(LoadSave_ResolveWritePath("scores.json"), game_ + "/scores.json") << badName;
        EXPECT_EQ(LoadSave_ResolveWritePath("/etc/passwd"), "") << badName;
        EXPECT_EQ(LoadSave_ResolveWritePath((root_ + "/data/x").c_str()), "") << badName;
        EXPECT_EQ(LoadSave_ResolveWritePath("/"), "") << badName;
    }
}

// The two existence checks look in different places: the file just written is there for writing
// but not for reading, since the read rule looks in the game folder. Writing makes the missing sub
// folder.
TEST_F(FileTest, TheHelpersReadWriteAndDeleteThroughTheRules)
{
    ASSERT_TRUE(LoadSave_WriteFile("sub\\w.txt", "abc", 3));
    EXPECT_EQ(ReadFile(save_ + "/sub/w.txt"), "abc");
    EXPECT_FALSE(fs::exists(game_ + "/sub/w.txt"));
    EXPECT_TRUE(LoadSave_FileExistsForWrite("sub/w.txt"));
    EXPECT_FALSE(LoadSave_FileExistsForRead("sub/w.txt"));
    WriteFile(game_ + "/g.txt", "game");
    EXPECT_TRUE(LoadSave_FileExistsForRead("g.txt"));
    size_t size = 0;
    // The caller owns the returned block and releases it with MEM_FREE. The length comes back
    // through size, which is what the comparison relies on.
    unsigned char* data = LoadSave_ReadFile("g.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "game");
    MEM_FREE(data);
    // Looks in the save area alone, so a file that exists just in the game folder gives null.
    EXPECT_EQ(LoadSave_ReadSaveFile("g.txt", &size), nullptr);
    EXPECT_FALSE(LoadSave_WriteFile("../escape.txt", "x", 1));
    EXPECT_FALSE(fs::exists(root_ + "/escape.txt"));
    EXPECT_FALSE(LoadSave_DeleteFile("g.txt")) << "only the save area's copy can be deleted";
    EXPECT_TRUE(fs::exists(game_ + "/g.txt"));
    EXPECT_TRUE(LoadSave_DeleteFile("sub/w.txt"));
    EXPECT_FALSE(fs::exists(save_ + "/sub/w.txt"));
}

struct PathCase {
    std::string path, folder, name, ext;
};

// Both kinds of slash separate folders. The extension is cut at the last dot of the whole path,
// not of the name, so a.b\c has the extension .b\c. A leading separator leaves an empty folder,
// the same as a plain name.
TEST(FilePathParts, SplitAtTheLastSeparatorOrDot)
{
    const std::vector<PathCase> cases = {
        {"C:\\x\\y.txt", "C:\\x", "y.txt", ".txt"},
        {"a/b/c", "a/b", "c", ""},
        {"\\x", "", "x", ""},
        {"plain", "", "plain", ""},
        {"a.b\\c", "a.b", "c", ".b\\c"},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(File_GetPathPart(c.path), c.folder) << c.path;
        EXPECT_EQ(File_GetNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(File_GetExtension(c.path), c.ext) << c.path;
    }
}

}  // namespace
