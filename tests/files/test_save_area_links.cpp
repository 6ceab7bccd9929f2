// Links in the save area lead nowhere outside it: a write, a new file or
// folder, a deletion, a copy or a rename whose target a link puts outside is
// refused exactly as a ".." escape is, while links that stay inside, and a
// save area that is itself reached through a link, work as plain folders do.
// Where the game has no save folder and writes in the working folder
// instead, that folder is confined alike.
#include <functional>

#include "runner/io/buffer_table.h"
#include "tests/files/file_fixture.h"

namespace {

// Where the save area's names are written: the save folder, or the working
// folder for a game whose name makes no save folder.
struct Area {
    const char* name;
    bool saveFolder;
};
std::ostream& operator<<(std::ostream& out, const Area& a) { return out << a.name; }

class Links : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        if (!InSaveFolder()) {
            Game_Name = "Sky/fall";
            Win32_ForgetSavePrefix();
            ASSERT_EQ(Win32_GetSavePrefix(), "");
        }
        area_ = InSaveFolder() ? save_ : game_;
        Buffer_RegisterBuiltins();
        outside_ = root_ + "/outside";
        WriteFile(outside_ + "/victim.txt", "untouched");
        WriteFile(area_ + "/inside.txt", "inside");
        fs::create_directory_symlink(outside_, area_ + "/out");
        fs::create_directory_symlink(InSaveFolder() ? "../../outside" : "../outside", area_ + "/up");
        fs::create_symlink(outside_ + "/victim.txt", area_ + "/victim.txt");
        fs::create_symlink(outside_ + "/made.txt", area_ + "/dangling.txt");
        fs::create_directories(area_ + "/real");
        fs::create_directory_symlink("real", area_ + "/alias");
        Console();
    }
    virtual bool InSaveFolder() const { return true; }
    void TearDown() override
    {
        Buffer_FreeTable();
        FileTest::TearDown();
    }

    // The outside folder holds only the victim, unchanged.
    void ExpectOutsideUntouched(const std::string& what)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(outside_)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"victim.txt"}) << what;
        EXPECT_EQ(ReadFile(outside_ + "/victim.txt"), "untouched") << what;
    }
    // The write rule's refusal line for a name relative to the game folder.
    std::string Refusal(const std::string& name) const
    {
        return "Error! not allowing save with filename '" + game_ + "/" + name + "'.";
    }
    int32_t BufferOf(const std::string& bytes)
    {
        const int32_t b = int32_t(CallReal("buffer_create", {Num(16), Num(1), Num(1)}));
        Call("buffer_write", {Num(b), Num(11), Str(bytes.c_str())});
        return b;
    }

    std::string outside_;
    std::string area_;  // where the names are written
};

class SaveAreaLinks : public Links, public ::testing::WithParamInterface<Area> {
protected:
    bool InSaveFolder() const override { return GetParam().saveFolder; }
};
using SaveFolderLinks = Links;

// Names whose target lies outside once links are followed: through a link
// to a folder (absolute or relative), to a file, to a file not made yet, and
// into a folder that would have to be made behind the link.
const char* const kEscapes[] = {"out/x.txt", "up/x.txt", "victim.txt", "dangling.txt", "out/new/deeper.txt"};

TEST_P(SaveAreaLinks, TheWriteRuleRefusesWhatALinkLeadsOutOfAsItRefusesDotDot)
{
    for (const char* name : kEscapes) {
        EXPECT_EQ(LoadSave_ResolveWritePath(name), "") << name;
        EXPECT_EQ(Console(), Refusal(name)) << name;
    }
    // A name already in the save area's own spelling gets the same answer.
    const std::string full = area_ + "/out/x.txt";
    EXPECT_EQ(LoadSave_ResolveWritePath(full.c_str()), "");
    EXPECT_EQ(Console(), "Error! not allowing save with filename '" + full + "'.");
    // Links that stay inside are followed as folders; the path keeps its text.
    EXPECT_EQ(LoadSave_ResolveWritePath("alias/x.txt"), area_ + "/alias/x.txt");
    EXPECT_EQ(LoadSave_ResolveWritePath("inside.txt"), area_ + "/inside.txt");
    EXPECT_EQ(Console(), "");
    // The game folder's reads know nothing of the save area's links.
    fs::create_directory_symlink(outside_, game_ + "/shared");
    EXPECT_EQ(LoadSave_ResolveReadPath("shared/victim.txt"), game_ + "/shared/victim.txt");
    size_t size = 0;
    unsigned char* data = LoadSave_ReadFile("shared/victim.txt", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "untouched");
    MEM_FREE(data);
}

struct Writer {
    const char* what;
    // Writes (or tries to) the name through the builtins; checks the answer.
    std::function<void(const std::string&)> write;
};

TEST_P(SaveAreaLinks, EveryWritingBuiltinIsRefusedThroughALinkLeadingOut)
{
    const std::vector<Writer> writers = {
        {"text file",
         [this](const std::string& name) {
             EXPECT_EQ(CallReal("file_text_open_write", {Str(name.c_str())}), -1);
             EXPECT_EQ(CallReal("file_text_open_append", {Str(name.c_str())}), -1);
         }},
        {"binary file",
         [this](const std::string& name) {
             // In the game folder a file that a link reaches is there to be
             // read, and a binary file opens on it; what it writes is
             // refused at close all the same.
             const bool readable = !InSaveFolder() && name == "victim.txt";
             for (int mode : {1, 2}) {
                 const double id = CallReal("file_bin_open", {Str(name.c_str()), Num(mode)});
                 EXPECT_EQ(id >= 0, readable) << mode;
                 if (id < 0) continue;
                 Call("file_bin_write_byte", {Num(id), Num('!')});
                 Call("file_bin_close", {Num(id)});
             }
         }},
        {"legacy file",
         [this](const std::string& name) {
             Call("file_open_write", {Str(name.c_str())});
             Call("file_write_string", {Str("stolen")});
             Call("file_close");
         }},
        {"buffer",
         [this](const std::string& name) {
             const int32_t b = BufferOf("stolen");
             Call("buffer_save", {Num(b), Str(name.c_str())});
             Call("buffer_save_ext", {Num(b), Str(name.c_str()), Num(0), Num(4)});
             Call("buffer_delete", {Num(b)});
         }},
        {"ini file",
         [this](const std::string& name) {
             Call("ini_open", {Str(name.c_str())});
             Call("ini_write_string", {Str("s"), Str("k"), Str("stolen")});
             Call("ini_close");
         }},
        {"file_copy",
         [this](const std::string& name) {
             EXPECT_EQ(CallReal("file_copy", {Str("inside.txt"), Str(name.c_str())}), -1);
         }},
        {"file_rename",
         [this](const std::string& name) {
             EXPECT_EQ(CallReal("file_rename", {Str("inside.txt"), Str(name.c_str())}), 0);
             EXPECT_EQ(ReadFile(area_ + "/inside.txt"), "inside");
         }},
        {"directory_create",
         [this](const std::string& name) {
             EXPECT_EQ(CallReal("directory_create", {Str(name.c_str())}), 0);
         }},
    };
    for (const Writer& w : writers)
        for (const char* name : kEscapes) {
            const std::string what = std::string(w.what) + " " + name;
            w.write(name);
            const std::string lines = Console();
            EXPECT_NE(lines.find(Refusal(name)), std::string::npos) << what << "\n" << lines;
            ExpectOutsideUntouched(what);
        }
    // The links themselves are still there, still dangling where they did.
    EXPECT_TRUE(fs::is_symlink(area_ + "/dangling.txt"));
    EXPECT_FALSE(fs::exists(area_ + "/dangling.txt"));
}

TEST_P(SaveAreaLinks, NothingOutsideIsDeletedRenamedOrCopiedThroughALink)
{
    for (const char* name : {"victim.txt", "out/victim.txt", "up/victim.txt"}) {
        EXPECT_EQ(Call("file_delete", {Str(name)}).kind, uint32_t(KIND_UNDEFINED)) << name;
        EXPECT_EQ(Call("file_rename", {Str(name), Str("moved.txt")}).kind, uint32_t(KIND_UNDEFINED)) << name;
        if (InSaveFolder()) {
            EXPECT_EQ(CallReal("file_copy", {Str(name), Str("copy.txt")}), -1) << name;
            EXPECT_NE(Console().find("Unable to open source file " + std::string(name)), std::string::npos) << name;
        } else {
            // Reading the game folder follows its links as ever.
            EXPECT_EQ(CallReal("file_copy", {Str(name), Str("copy.txt")}), 0) << name;
            EXPECT_EQ(ReadFile(area_ + "/copy.txt"), "untouched") << name;
            fs::remove(area_ + "/copy.txt");
            EXPECT_NE(Console().find(Refusal(name)), std::string::npos) << name;
        }
        ExpectOutsideUntouched(name);
    }
    EXPECT_FALSE(fs::exists(area_ + "/moved.txt"));
    EXPECT_FALSE(fs::exists(area_ + "/copy.txt"));
    for (const char* folder : {"out", "up"}) {
        Call("directory_destroy", {Str(folder)});
        EXPECT_EQ(Console(), Refusal(folder)) << folder;
        ExpectOutsideUntouched(folder);
    }
    EXPECT_TRUE(fs::is_symlink(area_ + "/out"));
}

TEST_P(SaveAreaLinks, LinksThatStayInsideWorkAsFolders)
{
    ASSERT_EQ(CallReal("directory_create", {Str("alias/sub")}), 1);
    const double id = CallReal("file_text_open_write", {Str("alias/sub/a.txt")});
    ASSERT_GE(id, 0);
    Call("file_text_write_string", {Num(id), Str("kept")});
    Call("file_text_close", {Num(id)});
    EXPECT_EQ(ReadFile(area_ + "/real/sub/a.txt"), "kept");
    const int32_t b = BufferOf("bytes");
    Call("buffer_save", {Num(b), Str("alias/b.bin")});
    EXPECT_EQ(ReadFile(area_ + "/real/b.bin").substr(0, 5), "bytes");
    EXPECT_EQ(CallReal("file_copy", {Str("alias/b.bin"), Str("alias/c.bin")}), 0);
    EXPECT_EQ(CallReal("file_rename", {Str("alias/c.bin"), Str("d.bin")}), 1);
    EXPECT_TRUE(fs::exists(area_ + "/d.bin"));
    EXPECT_EQ(CallReal("file_delete", {Str("alias/b.bin")}), 1);
    EXPECT_FALSE(fs::exists(area_ + "/real/b.bin"));
    EXPECT_EQ(Console(), "");
}

// Run from elsewhere, names in the game's recorded working folder are
// written where they would be from inside it, and confined as they would be.
TEST_P(SaveAreaLinks, NamesInTheGameFolderFromElsewhereAreConfinedAlike)
{
    fs::create_directories(root_ + "/elsewhere");
    fs::current_path(root_ + "/elsewhere");
    for (const char* name : kEscapes) {
        const std::string full = game_ + "/" + name;
        EXPECT_EQ(LoadSave_ResolveWritePath(full.c_str()), "") << name;
        EXPECT_EQ(Console(), Refusal(name)) << name;
    }
    EXPECT_EQ(LoadSave_ResolveWritePath((game_ + "/alias/x.txt").c_str()), area_ + "/alias/x.txt");
    EXPECT_EQ(Console(), "");
}

TEST_F(SaveFolderLinks, ASaveAreaReachedThroughALinkIsStillTheSaveArea)
{
    const std::string disk = root_ + "/disk/Skyfall";
    fs::remove_all(save_);
    fs::create_directories(disk);
    fs::create_directory_symlink(disk, save_);
    ASSERT_TRUE(LoadSave_WriteFile("sub/w.txt", "abc", 3));
    EXPECT_EQ(ReadFile(disk + "/sub/w.txt"), "abc");
    EXPECT_TRUE(LoadSave_FileExistsForWrite("sub/w.txt"));
    EXPECT_TRUE(LoadSave_DeleteFile("sub/w.txt"));
    EXPECT_EQ(Console(), "");
    // Its sibling on the real disk is outside, however it is reached.
    fs::create_directory_symlink("..", disk + "/parent");
    EXPECT_FALSE(LoadSave_WriteFile("parent/x.txt", "x", 1));
    EXPECT_EQ(Console(), Refusal("parent/x.txt"));
    EXPECT_FALSE(fs::exists(root_ + "/disk/x.txt"));
}

TEST_F(SaveFolderLinks, TheParentGamesSaveAreaIsLeftNeitherThroughALink)
{
    const std::string parent = root_ + "/data/Launcher";
    fs::create_directories(parent);
    fs::create_directory_symlink(outside_, parent + "/out");
    LoadSave_ParentFolder = parent + "/";
    EXPECT_EQ(LoadSave_ResolveWritePath((parent + "/progress.txt").c_str()), parent + "/progress.txt");
    const std::string through = parent + "/out/x.txt";
    EXPECT_EQ(LoadSave_ResolveWritePath(through.c_str()), "");
    EXPECT_EQ(Console(), "Error! not allowing save with filename '" + through + "'.");
}

TEST_P(SaveAreaLinks, ALoopOfLinksIsRefused)
{
    fs::create_symlink("loop_b", area_ + "/loop_a");
    fs::create_symlink("loop_a", area_ + "/loop_b");
    EXPECT_EQ(LoadSave_ResolveWritePath("loop_a/x.txt"), "");
    EXPECT_EQ(Console(), Refusal("loop_a/x.txt"));
}

INSTANTIATE_TEST_SUITE_P(Folders, SaveAreaLinks,
                         ::testing::Values(Area{"SaveFolder", true}, Area{"WorkingFolderWithoutASaveFolder", false}),
                         [](const ::testing::TestParamInfo<Area>& info) { return std::string(info.param.name); });

}  // namespace
