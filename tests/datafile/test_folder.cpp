// Manifests spread over a folder: how files merge, the errors that name both
// files, and slots and script indices given in name order.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/datafile/manifest.h"

namespace datafile {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test a folder of its own holding two base manifests that load on their own, so a test
// writes just the files that add to them or clash with them. The base declares enemy at index 3,
// player at index 1 and one room, and the tests rely on those numbers.
class Folder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A parameterised test's name holds a '/': keep the folder one level deep.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test programs running at the same time apart, and the test name
        // does so for the tests within one program.
        root_ = fs::temp_directory_path() / ("datafile_folder_" + std::to_string(::getpid()) + "_" + name);
        // A run stopped before TearDown can leave files under the same name, and a leftover
        // manifest would merge into this test's folder.
        fs::remove_all(root_);
        fs::create_directories(root_);
        Write("assets/game.json", R"({
          "header": { "game_name": "g" },
          "room_order": ["rm_a"],
          "rooms": [ { "index": 0, "name": "rm_a" } ]
        })");
        // The player is listed second but has index 1, and it already gives depth and a Create
        // event. The additions and the clashes in the tests below build on these values.
        Write("assets/objects.json", R"({
          "objects": [
            { "index": 3, "name": "enemy" },
            { "index": 1, "name": "player", "depth": -5, "events": [ { "type": "Create" } ] }
          ]
        })");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& text)
    {
        // An output stream creates no directories, so without this a nested name would quietly
        // write nothing.
        fs::create_directories((root_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // later Load reads it.
        std::ofstream(root_ / name) << text;
    }

    bool Load(Game* game, std::string* error) { return LoadManifest(root_.string(), game, error); }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(Folder, EventsOfOneObjectGatherFromEveryFile)
{
    // Neither object entry here has an index, which makes it an addition to the object declared in
    // assets/objects.json. The names hit_flag and instance_create stand in both added files: for
    // these lists a repeat across files is no clash.
    Write("objects/player/player.json", R"({
      "objects": [ { "name": "player", "events": [ { "type": "Step" }, { "type": "Collision", "object": "enemy" } ] } ],
      "instance_variables": ["muteki", "hit_flag"],
      "builtin_functions": ["instance_create"]
    })");
    Write("objects/enemy/enemy.json", R"({
      "objects": [ { "name": "enemy", "events": [ { "type": "Alarm", "number": 2 } ], "parent": "player" } ],
      "instance_variables": ["hit_flag", "hp"],
      "builtin_functions": ["instance_create", "abs"]
    })");
    Game game;
    std::string error;
    ASSERT_TRUE(Load(&game, &error)) << error;
    const Object& player = *game.data.objects[1];
    EXPECT_EQ(player.depth, -5);
    ASSERT_EQ(player.events.size(), 3u);
    EXPECT_EQ((std::pair{player.events[1].type, player.events[1].number}), (std::pair{3, 0}));
    // Collision is event type 4 and its number is the other object's index: enemy is 3, hence {4,
    // 3}. The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ((std::pair{player.events[2].type, player.events[2].number}), (std::pair{4, 3}));
    EXPECT_EQ(game.data.objects[3]->parent, 1);
    // The two lists become one sorted list with the repeated instance_create held once.
    EXPECT_EQ(game.code.builtinFunctions, (std::vector<std::string>{"abs", "instance_create"}));
}

TEST_F(Folder, SlotsAndScriptIndicesFollowNameOrderGlobalsFirst)
{
    Write("scripts/sound.json", R"({ "scripts": ["play_se", "play_bgm"], "globals": ["rank", "back_room"] })");
    Write("scripts/rank.json",
          R"({ "scripts": ["rank_adding"], "globals": ["rank"], "instance_variables": ["back_room", "alpha"] })");
    Game game;
    std::string error;
    ASSERT_TRUE(Load(&game, &error)) << error;
    // Globals take the first slots, then instance variables, each group in name order. The name
    // back_room belongs to both groups and so gets two slots, 0 and 3, while rank, a global in
    // both files, gets one.
    EXPECT_EQ(game.code.slotNames, (std::vector<std::string>{"back_room", "rank", "alpha", "back_room"}));
    EXPECT_EQ(game.code.globalSlots, (std::vector<bool>{true, true, false, false}));
    std::map<std::string, size_t> scripts;
    for (size_t i = 0; i < game.data.scripts.size(); ++i) scripts[game.data.scripts[i]->name] = i;
    // The order runs over the script names and not over the files: rank.json sorts before
    // sound.json, yet rank_adding comes last.
    EXPECT_EQ(scripts, (std::map<std::string, size_t>{{"play_bgm", 0}, {"play_se", 1}, {"rank_adding", 2}}));
    // Scripts come first among the code entries, ahead of the one for the player's Create event.
    EXPECT_EQ(game.code.entries[0].name, "tsl_Script_play_bgm");
}

TEST_F(Folder, RoomFieldsMayComeFromAnotherFile)
{
    Write("rooms/rm_a.json", R"({ "rooms": [ { "name": "rm_a", "creation_code": true } ] })");
    Game game;
    std::string error;
    ASSERT_TRUE(Load(&game, &error)) << error;
    // One entry is the player's Create event from the base files, the other the creation code that
    // the added file turns on for rm_a.
    ASSERT_EQ(game.code.entries.size(), 2u);
    EXPECT_EQ(game.code.entries[1].name, "tsl_Room_rm_a_Create");
}

struct BadFolder {
    const char* name;
    const char* file;
    const char* text;
    const char* message;  // %s stands for the root folder
};

// For a clash the message begins with the added file and ends with the file that gave the value
// first. An entry with an index is named by its place, as objects[0], an addition by its name
// alone. The unresolved name shows up after merging, so its message has a place in the merged list
// and no file.
const BadFolder kBadFolders[] = {
    {"object declared twice", "more/objects.json", R"({ "objects": [ { "index": 9, "name": "player" } ] })",
     "%s/more/objects.json: objects[0] \"player\": is already declared in %s/assets/objects.json"},
    {"index given twice", "more/objects.json", R"({ "objects": [ { "index": 3, "name": "boss" } ] })",
     "%s/more/objects.json: objects[0] \"boss\": index 3 is already given to \"enemy\" in "
     "%s/assets/objects.json"},
    {"event given twice", "objects/player.json",
     R"({ "objects": [ { "name": "player", "events": [ { "type": "Create", "number": 0 } ] } ] })",
     "%s/objects/player.json: objects \"player\": the event Create 0 is already given in "
     "%s/assets/objects.json"},
    {"collision event given twice", "objects/player.json",
     R"({ "objects": [ { "name": "player", "events": [ { "type": "Collision", "object": "enemy" },
                                                        { "type": "Collision", "object": "enemy" } ] } ] })",
     "%s/objects/player.json: objects \"player\": the event Collision with \"enemy\" is already given in "
     "%s/objects/player.json"},
    {"field given twice", "objects/player.json", R"({ "objects": [ { "name": "player", "depth": 3 } ] })",
     "%s/objects/player.json: objects \"player\": depth: is already given in %s/assets/objects.json"},
    {"addition to nothing", "objects/ghost.json", R"({ "objects": [ { "name": "ghost", "depth": 3 } ] })",
     "%s/objects/ghost.json: objects \"ghost\": adds to nothing: no file declares it with an index"},
    {"header given twice", "more/header.json", R"({ "header": { "game_name": "h" } })",
     "%s/more/header.json: \"header\" is already given in %s/assets/game.json"},
    {"variable with a slot", "more/vars.json", R"({ "globals": [ { "name": "a", "slot": 0 } ] })",
     "%s/more/vars.json: globals[0]: must be a name: in a folder the builder gives slots and indices in "
     "name order"},
    {"unknown list", "more/x.json", R"({ "scenery": [] })",
     "%s/more/x.json: \"scenery\" is not a field of a manifest"},
    {"unresolved name", "more/rooms.json",
     R"({ "rooms": [ { "index": 1, "name": "rm_b", "instances": [ { "object": "nobody" } ] } ] })",
     "rooms[1] \"rm_b\": instances[0]: object: unknown object \"nobody\""},
    {"malformed file", "more/bad.json", R"({ "objects": [ )", "%s/more/bad.json: malformed JSON: "},
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const BadFolder& c, std::ostream* os) { *os << c.name; }

// Folder already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadFolderTest : public Folder, public ::testing::WithParamInterface<BadFolder> {};

TEST_P(BadFolderTest, IsRejectedNamingTheFiles)
{
    Write(GetParam().file, GetParam().text);
    std::string expected = GetParam().message;
    // Every pass replaces one %s, and the messages that name two files need two passes.
    for (size_t at; (at = expected.find("%s")) != std::string::npos;) expected.replace(at, 2, root_.string());
    Game game;
    std::string error;
    EXPECT_FALSE(Load(&game, &error));
    EXPECT_THAT(error, HasSubstr(expected));
}

// Test names may hold only letters, digits and underscores, so "index given twice" becomes
// index_given_twice. Names must also stay distinct after this.
INSTANTIATE_TEST_SUITE_P(Cases, BadFolderTest, ::testing::ValuesIn(kBadFolders), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
    return name;
});

TEST_F(Folder, SeveralFoldersAndFilesMergeAsOne)
{
    // A file named on its own is read whatever its extension.
    Write("code/enemy/enemy.json", R"({ "objects": [ { "name": "enemy", "events": [ { "type": "Step" } ] } ] })");
    Write("extra.manifest", R"({ "globals": ["rank"] })");
    // An extra folder without manifests is accepted here, whereas FolderEmpty below shows that a
    // folder loaded alone must hold one.
    Write("empty/notes.txt", "no manifest here");
    Game game;
    std::string error;
    ASSERT_TRUE(LoadManifests(Path("assets"), {Path("code"), Path("extra.manifest"), Path("empty")}, &game, &error))
        << error;
    // The enemy has no events in assets, so the single one must come from the code folder.
    ASSERT_EQ(game.data.objects[3]->events.size(), 1u);
    EXPECT_EQ(game.code.slotNames, std::vector<std::string>{"rank"});
}

// Uses no fixture, since Folder would put manifests in place; the text file shows that a folder
// with other files in it still counts as holding none.
TEST(FolderEmpty, FolderWithoutManifestFilesIsRefused)
{
    fs::path dir = fs::temp_directory_path() / ("datafile_empty_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "nothing";
    Game game;
    std::string error;
    EXPECT_FALSE(LoadManifest(dir.string(), &game, &error));
    EXPECT_EQ(error, dir.string() + ": holds no manifest file (*.json)");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace datafile
