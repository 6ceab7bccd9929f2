// The game commands: changing an instance's object, setting its sprite, the
// point forms, saving the screen and unpacking archives.
#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/app/run.h"
#include "tests/actions/action_fixture.h"

namespace fs = std::filesystem;

namespace {

// Fixture for the object changes. It records the two events that start an instance and the two
// that end one, because what tells the commands apart is which of these run, in what order and for
// which object.
class Commands : public ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        Notes({{kEventPreCreate, 0}, {kEventCreate, 0}, {kEventDestroy, 0}, {kEventCleanUp, 0}});
    }
    // Gives the events of one instance, in the order performed, as pairs of event type and object.
    // The object matters because an instance that changes keeps its id, so the id alone would not
    // show whose handler ran.
    std::vector<std::pair<int32_t, int32_t>> EventsOf(int32_t id) const
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Performed& p : PerformedEvents())
            if (p.self == id) out.push_back({p.type, p.object});
        return out;
    }
};

// The flag of 1 asks for the events, yet none may run and no change may be queued when the object
// stays the same.
TEST_F(Commands, ChangingIntoTheSameObjectDoesNothing)
{
    CInstance* i = Make(kBall, 0, 0);
    PerformedEvents().clear();
    Command_InstanceChange(i, kBall, 1);
    EXPECT_TRUE(PerformedEvents().empty());
    EXPECT_EQ(PendingObjectChanges.count, 0);
}

// A change reuses the instance: the id, position, alarms and variables stay, and just the object
// and what depends on it are replaced.
TEST_F(Commands, ChangingRunsTheOldEndAndTheNewStartAndKeepsTheRest)
{
    CInstance* i = Make(kBall, 12, 34);
    i->alarm[2] = 9;
    Value* slot = QXObjectBase_GetVarSlot(i, 0);
    ASSERT_NE(slot, nullptr);
    *slot = Num(77);
    double seen = 0;
    // The variable is read during the new create event, where a handler would rely on it. The slot
    // is looked up again through self instead of using the pointer from before the change.
    OnEvent() = [&](CInstance* self, CInstance*) {
        if (Event_CurrentType == kEventCreate) seen = QXObjectBase_GetVarSlot(self, 0)->real;
    };
    PerformedEvents().clear();
    const int32_t id = i->id;
    Command_InstanceChange(i, kWall, 1);
    using E = std::pair<int32_t, int32_t>;
    // The order is part of the check: the old object's destroy and clean up come first, then the
    // new object's pre-create and create.
    EXPECT_EQ(EventsOf(id), (std::vector<E>{{kEventDestroy, kBall}, {kEventCleanUp, kBall}, {kEventPreCreate, kWall},
                                            {kEventCreate, kWall}}));
    EXPECT_EQ(seen, 77) << "the variable is there in the new create event";
    EXPECT_EQ(i->id, id);
    EXPECT_EQ(i->x, 12);
    EXPECT_EQ(i->alarm[2], 9);
    // The destroy event has run, but the instance lives on. If either field stayed set, it would
    // be taken for a destroyed one.
    EXPECT_EQ(i->marked, 0);
    EXPECT_EQ(i->destroy_done, 0);

    PerformedEvents().clear();
    Command_InstanceChange(i, kGhost, 2);  // a flag other than 1 counts as 0
    EXPECT_TRUE(PerformedEvents().empty());
    EXPECT_EQ(i->object_index, kGhost);
}

// Instance_Destroy has already performed the ball's destroy and clean up events, so the change
// must not perform them a second time. The start of the new object is still owed.
TEST_F(Commands, AnInstanceDestroyedThisStepSkipsTheOldEndButGetsTheNewStart)
{
    CInstance* i = Make(kBall, 0, 0);
    Instance_Destroy(i);
    PerformedEvents().clear();
    Command_InstanceChange(i, kWall, 1);
    using E = std::pair<int32_t, int32_t>;
    EXPECT_EQ(EventsOf(i->id), (std::vector<E>{{kEventPreCreate, kWall}, {kEventCreate, kWall}}));
}

// A refused change or sprite leaves the old value in place. The valid sprite in between shows that
// the setter does work when the number exists.
TEST_F(Commands, MissingObjectsAndSpritesAreReportedWithTheirNumbers)
{
    CInstance* i = Make(kBall, 0, 0);
    Command_InstanceChange(i, 99, 1);
    EXPECT_EQ(i->object_index, kBall);
    EXPECT_NE(stdoutText().find("Asking to change into non-existing object: 99"), std::string::npos);
    Command_InstanceSetSprite(i, -7);
    EXPECT_EQ(i->sprite_index, kBoxSprite);
    EXPECT_NE(stdoutText().find("Setting instance to non-existing sprite: -7"), std::string::npos);
    Command_InstanceSetSprite(i, kRotatedSprite);
    EXPECT_EQ(i->sprite_index, kRotatedSprite);
    Command_PositionChange(0, 0, 55, 1);
    EXPECT_NE(stdoutText().find("Asking to change into non-existing object: 55"), std::string::npos);
    Command_SaveScreen("");
    EXPECT_NE(stdoutText().find("Trying to save screen to empty image file name."), std::string::npos);
    EXPECT_FALSE(Error_Aborted) << "none of these is fatal";
    EXPECT_STREQ(Command_MessageWithNumber("n: ", -12), "n: -12");
}

// The point (10, 10) is covered by the ball at (0, 0) and the wall at (8, 8), but not by the wall
// at (100, 100).
TEST_F(Commands, PositionDestroyDestroysEveryCoveringInstanceOnce)
{
    CInstance* a = Make(kBall, 0, 0);
    CInstance* b = Make(kWall, 8, 8);
    CInstance* c = Make(kWall, 100, 100);
    PerformedEvents().clear();
    Command_PositionDestroy(10, 10);
    EXPECT_EQ(Count(kEventDestroy, 0, a->id), 1);
    EXPECT_EQ(Count(kEventDestroy, 0, b->id), 1);
    EXPECT_EQ(Count(kEventDestroy, 0, c->id), 0);
    // Both instances are still found at this point until they are removed, so the second call must
    // skip the marked ones. The total stays at 2.
    Command_PositionDestroy(10, 10);
    EXPECT_EQ(Count(kEventDestroy, 0), 2);
    EXPECT_TRUE(a->marked && b->marked && !c->marked);
}

// (5, 5) lies within the first ball and outside the one at (50, 50), so just one object index may
// change.
TEST_F(Commands, PositionChangeChangesEveryCoveringInstance)
{
    CInstance* a = Make(kBall, 0, 0);
    CInstance* b = Make(kBall, 50, 50);
    Command_PositionChange(5, 5, kGhost, 0);
    EXPECT_EQ(a->object_index, kGhost);
    EXPECT_EQ(b->object_index, kBall);
}

// Each test gets its own save area in a fresh temporary folder, holding the archive and the folder
// it is unpacked into.
class Unzip : public ::testing::Test {
protected:
    // The archive and the target lie in the save area, where unpacking may
    // write.
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/unzip-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        Game_Name = "unzip";
        // The save path is kept once worked out. It has to be forgotten after the environment and
        // the game's name have changed, or the paths would still lead to the earlier place.
        Win32_ForgetSavePrefix();
        root_ = data_ + "/unzip";
        fs::create_directories(root_);
        archive_ = root_ + "/a.zip";
        target_ = root_ + "/out";
    }
    void TearDown() override
    {
        fs::remove_all(data_);
        Game_Name.clear();
        Win32_ForgetSavePrefix();
    }
    // Each name: ending in '/' a folder, else a file holding its own name.
    void MakeArchive(const std::vector<std::string>& names, size_t bigSize = 0)
    {
        int error = 0;
        zip_t* z = zip_open(archive_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        for (const std::string& n : names) {
            if (n.back() == '/') {
                // libzip puts the slash at the end of a folder's name itself, so it is taken off
                // here.
                ASSERT_GE(zip_dir_add(z, n.substr(0, n.size() - 1).c_str(), ZIP_FL_ENC_UTF_8), 0);
                continue;
            }
            // zip_source_buffer keeps a pointer and not a copy, and the bytes are read in
            // zip_close. The strings must therefore neither move nor die before that. A deque
            // leaves its elements in place on push_back, whereas a growing vector would move short
            // strings along with their bytes.
            contents_.push_back(bigSize ? std::string(bigSize, 'x') : n);
            zip_source_t* s = zip_source_buffer(z, contents_.back().data(), contents_.back().size(), 0);
            ASSERT_GE(zip_file_add(z, n.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << n;
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string data_, root_, archive_, target_;
    std::deque<std::string> contents_;  // the archive reads them at close
};

// The names buffer is four rows of 256 characters, filled one entry to a row with the full target
// path. A folder takes a row and counts as an entry, so the result is 2 though one file is
// written.
TEST_F(Unzip, AFolderAndAFileCountTwoAndWriteOneFile)
{
    MakeArchive({"sub/", "sub/data.txt"});
    char names[4][256] = {};
    EXPECT_EQ(Command_Unzip(archive_.c_str(), target_.c_str(), 4, 256, &names[0][0]), 2);
    EXPECT_EQ(Read(target_ + "/sub/data.txt"), "sub/data.txt");
    EXPECT_EQ(std::string(names[0]), target_ + "/sub/");
    EXPECT_EQ(std::string(names[1]), target_ + "/sub/data.txt");
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(target_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

// In the second name the first ".." cancels "a" and the next one leaves the target. The fourth
// does the same with backslashes, so those must count as separators too. The result of 5 covers
// the skipped entries as well as ok.txt. The check inside the target shows that a refused name is
// not written there in a shortened form.
TEST_F(Unzip, NamesThatLeaveTheTargetWriteNothingAndStillCount)
{
    MakeArchive({"../evil.txt", "a/../../evil2.txt", "/tmp/unzip-absolute.txt", "b\\..\\..\\evil3.txt", "ok.txt"});
    EXPECT_EQ(Command_Unzip(archive_.c_str(), target_.c_str(), 0, 0, nullptr), 5);
    EXPECT_FALSE(fs::exists(root_ + "/evil3.txt"));
    EXPECT_EQ(Read(target_ + "/ok.txt"), "ok.txt");
    EXPECT_FALSE(fs::exists(root_ + "/evil.txt"));
    EXPECT_FALSE(fs::exists(root_ + "/evil2.txt"));
    EXPECT_FALSE(fs::exists(target_ + "/evil2.txt"));
    EXPECT_FALSE(fs::exists("/tmp/unzip-absolute.txt"));
}

// An entry of 300000 bytes has to be copied to its end; a copy that stopped after a first partial
// read would show in the file size.
TEST_F(Unzip, LargeEntriesArriveWhole)
{
    MakeArchive({"big.bin"}, 300000);
    EXPECT_EQ(Command_Unzip(archive_.c_str(), target_.c_str(), 0, 0, nullptr), 1);
    EXPECT_EQ(fs::file_size(target_ + "/big.bin"), 300000u);
}

// Both a file that is not an archive and a path that does not exist give 0. The target folder must
// not appear, so the archive has to be opened before anything is created.
TEST_F(Unzip, AnArchiveThatCannotBeOpenedGivesZero)
{
    std::ofstream(archive_) << "not a zip";
    EXPECT_EQ(Command_Unzip(archive_.c_str(), target_.c_str(), 0, 0, nullptr), 0);
    EXPECT_EQ(Command_Unzip((root_ + "/missing.zip").c_str(), target_.c_str(), 0, 0, nullptr), 0);
    EXPECT_FALSE(fs::exists(target_));
}

}  // namespace
