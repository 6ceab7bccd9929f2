/*
 * Tries the layer checker on small source trees written to a temporary folder, then on the
 * engine's own tree. SetUp writes a tree that obeys the rules, together with its three rule files;
 * a test then adds or replaces files and calls Check, which returns its complaints as a list of
 * messages, empty when the tree holds. ElementsAre matches the whole list, so the number and order
 * of the messages are fixed along with their text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/layers/layers.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A small tree of three layers, core below object below app, with core/b a
// peer of core/a; each test adds what it breaks.
class SmallTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time out of each other's
        // trees.
        root_ = fs::temp_directory_path() / ("layers_test_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before TearDown may have left under the same name.
        fs::remove_all(root_);
        // One layer a line, lowest first; folders on the same line are peers and may include each
        // other. Text after # is ignored.
        Write("tools/layers/layers.txt", "platform\nrunner/core runner/peer  # peers\nrunner/object\nrunner/app\n");
        Write("tools/layers/upward.txt", "# none yet\n");
        Write("tools/layers/game_door.txt", "runner/object/thing.h\n");
        Write("platform/window.h", "#pragma once\n");
        Write("runner/core/memory.h", "#pragma once\n#include \"platform/window.h\"\n");
        Write("runner/peer/peer.h", "#include \"runner/core/memory.h\"\n");
        // Core includes peer while peer.h includes core, which is allowed between peers.
        Write("runner/core/memory.cpp", "#include \"runner/core/memory.h\"\n#include \"runner/peer/peer.h\"\n");
        Write("runner/object/thing.h", "#include \"runner/core/memory.h\"\n");
        Write("runner/app/main.cpp", "#include \"runner/object/thing.h\"\n#include <vector>\n");
        Write("game/objects/player.cpp", "#include \"runner/object/thing.h\"\n");
        // main.h is not in the door list, yet this is no problem: code in game/harness is not held
        // to the door.
        Write("game/harness/play.cpp", "#include \"runner/app/main.h\"\n");
        Write("runner/app/main.h", "#pragma once\n");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& path, const std::string& text)
    {
        // Opening the stream empties an existing file, so a second Write to a path replaces its
        // text. The stream is a temporary, closed at the end of the statement, so the text is on
        // disk before Check reads it.
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    std::vector<std::string> Problems() { return layers::Check(root_); }
    fs::path root_;
};

TEST_F(SmallTree, HoldsWhenEveryIncludeGoesDownOrToAPeer)
{
    // The other tests build on this: a message here would turn up in their lists too.
    EXPECT_THAT(Problems(), IsEmpty());
}

TEST_F(SmallTree, AnUpwardIncludeNotListedFails)
{
    Write("runner/core/memory.cpp", "#include \"runner/object/thing.h\"\n");
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("upward include: runner/core/memory.cpp runner/object/thing.h")));
}

TEST_F(SmallTree, AListedUpwardIncludeIsAllowed)
{
    // Spaces around the # and a comment after the include must not hide it from the scan.
    Write("runner/core/memory.cpp", "  #  include \"runner/app/main.h\"  // comment\n");
    Write("tools/layers/upward.txt", "runner/core/memory.cpp runner/app/main.h  # until the hook\n");
    EXPECT_THAT(Problems(), IsEmpty());
}

TEST_F(SmallTree, AListedPairThatNoLongerOccursFails)
{
    // Gone entirely, and still there but no longer upward once object is a peer of app.
    Write("tools/layers/upward.txt", "runner/core/memory.cpp runner/object/thing.h\nrunner/app/main.cpp runner/object/thing.h\n");
    // main.cpp does include thing.h, but app lies above object, so the pair is not upward;
    // memory.cpp does not include it at all. The messages come sorted by path, not in the order of
    // the list.
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("lists runner/app/main.cpp runner/object/thing.h, which is no longer"),
                                        HasSubstr("lists runner/core/memory.cpp runner/object/thing.h, which is no longer")));
}

TEST_F(SmallTree, PlatformIncludingTheRunnerIsUpward)
{
    // Platform is the lowest layer in layers.txt, so any include of a runner folder from it goes
    // up.
    Write("platform/window.h", "#include \"runner/core/memory.h\"\n");
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("upward include: platform/window.h runner/core/memory.h")));
}

TEST_F(SmallTree, EveryFolderNeedsItsLayerAndEveryLayerItsFolder)
{
    Write("runner/sound/mixer/mix.cpp", "#include \"runner/core/memory.h\"\n");
    Write("tools/layers/layers.txt", "platform\nrunner/core runner/peer\nrunner/object\nrunner/app\nrunner/gone\n");
    // The message names runner/sound although the source lies deeper, in mixer: a layer is given
    // to the folder directly under runner.
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("runner/sound has no layer"), HasSubstr("names runner/gone, which holds no source")));
}

TEST_F(SmallTree, AFolderNamedTwiceIsRefused)
{
    Write("tools/layers/layers.txt", "runner/core\nrunner/object runner/core\n");
    // This list also leaves out platform, runner/peer and runner/app, yet only one message comes
    // back: a layer file that cannot be accepted ends the check.
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("runner/core is named twice")));
}

TEST_F(SmallTree, AnIncludeOfAMovedFileFails)
{
    Write("tests/old.cpp", "#include \"runner/run/gone.h\"\n");  // tests are the compiler's to check
    Write("game/objects/enemy.cpp", "#include \"runner/run/gone.h\"\n");
    // The one include breaks two rules, as the header is neither on disk nor in the door list, so
    // it gives two messages. The test file with the same include gives none.
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("game/objects/enemy.cpp:1 includes runner/run/gone.h, which does not exist"),
                                        HasSubstr("game/objects/enemy.cpp:1 includes runner/run/gone.h, which is not in")));
}

TEST_F(SmallTree, GameCodeUsesOnlyTheDoor)
{
    Write("game/objects/enemy.cpp", "#include \"runner/core/memory.h\"\n#include \"runner/object/thing.h\"\n");
    Write("game/harness/play.cpp", "#include \"runner/core/memory.h\"\n");  // a host, not game code
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("game/objects/enemy.cpp:1 includes runner/core/memory.h, which is not in")));
}

TEST_F(SmallTree, ADoorHeaderNoGameCodeIncludesFails)
{
    Write("tools/layers/game_door.txt", "runner/object/thing.h\nrunner/core/memory.h\nrunner/core/missing.h\n");
    // missing.h is reported only as missing, not as unused as well. thing.h passes because
    // player.cpp includes it.
    EXPECT_THAT(Problems(), ElementsAre(HasSubstr("names runner/core/missing.h, which does not exist"),
                                        HasSubstr("names runner/core/memory.h, which no game code includes")));
}

TEST_F(SmallTree, MeasuresUpwardIncludesAndTheLargestCircle)
{
    // thing.cpp -> memory.h, memory.cpp -> thing.h: core/memory and object/thing form one circle.
    Write("runner/core/memory.cpp", "#include \"runner/core/memory.h\"\n#include \"runner/object/thing.h\"\n");
    // Adds an upward include to app. The way back from object to core is already there, in the
    // thing.h that SetUp wrote.
    Write("runner/object/thing.cpp", "#include \"runner/object/thing.h\"\n#include \"runner/app/other.h\"\n");
    Write("runner/app/other.h", "#pragma once\n");
    layers::LayerOrder order;
    std::string error;
    // Measuring needs a valid order, so the test stops here with the reader's own message if there
    // is none.
    ASSERT_TRUE(layers::ReadLayerOrder(root_ / "tools/layers/layers.txt", &order, &error)) << error;
    const layers::Figures f = layers::Measure(layers::Scan(root_), order);
    // The five between folders plus memory.cpp and thing.cpp including their own headers. The
    // include of platform/window.h, the one in angle brackets and those made from game/ are not
    // counted.
    EXPECT_EQ(f.includes, 7);
    EXPECT_EQ(f.betweenFolders, 5);  // peer, memory, thing from core and from app, other
    EXPECT_EQ(f.upward, 2);          // memory.cpp -> object, thing.cpp -> app
    EXPECT_EQ(f.upwardPairs, 2);
    // A header and its source of the same name count as one unit. File by file there is no circle,
    // since memory.cpp leads to thing.h and that to memory.h, where it ends; taken as units,
    // memory and thing include each other.
    EXPECT_EQ(f.circleUnits, 2);
    EXPECT_EQ(f.circleFiles, 4);
    // The pairs have the form of the lines in upward.txt: the including file, a space, the header.
    EXPECT_THAT(layers::UpwardIncludes(layers::Scan(root_), order),
                ElementsAre("runner/core/memory.cpp runner/object/thing.h", "runner/object/thing.cpp runner/app/other.h"));
}

// The engine's own tree keeps its layers, its allow-list is exact and game
// code keeps to its door.
TEST(SourceTree, KeepsItsLayers)
{
    // Each message becomes a failure of its own, so a single run shows all of them.
    for (const std::string& problem : layers::Check(SHMUP_SOURCE_DIR)) ADD_FAILURE() << problem;
}

}  // namespace
