// A fixture built on a game: the game's numbers hold whatever the fixture
// adds, the fixture's own come after them, and its names header adds only
// what the game's lacks.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/datafile/build.h"
#include "tools/datafile/reader.h"

namespace datafile {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class OnBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = fs::temp_directory_path() / ("datafile_base_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(root_);
        // The game: tables, code fragments and its rooms apart, as the game
        // keeps them.
        Write("game/tables.json", R"({
          "header": { "game_name": "g" },
          "objects": [ { "index": 1, "name": "player", "events": [ { "type": "Create" } ] },
                       { "index": 4, "name": "enemy" } ],
          "globals": ["rank", "stage"],
          "instance_variables": ["life", "muteki"],
          "scripts": ["play_se", "shot_ring"],
          "builtin_functions": ["instance_create"]
        })");
        Write("game/rooms/rooms.json", R"({
          "room_order": ["rm_title", "rm_stage"],
          "rooms": [ { "index": 0, "name": "rm_title" }, { "index": 1, "name": "rm_stage", "creation_code": true } ],
          "objects": [ { "index": 9, "name": "title_logo" } ],
          "builtin_functions": ["room_goto"]
        })");
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(root_ / name);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Builds the fixture (the game's tables and the fixture folder) on the
    // whole game: its data file, code table and names header.
    bool Build(std::string* error)
    {
        BuildRequest request;
        request.manifest = Path("game/tables.json");
        request.moreManifests = {Path("fixture")};
        request.base = {Path("game")};
        request.dataFile = Path("out/fixture.data");
        request.codeTable = Path("out/table.cpp");
        request.namesHeader = Path("out/fixture_names.h");
        fs::create_directories(root_ / "out");
        return datafile::Build(request, error);
    }

    fs::path root_;
};

// The variable names of the built code table, slot by slot.
std::vector<std::string> SlotNames(const std::string& table)
{
    std::map<std::string, std::string> records;  // gVariableN -> name
    std::vector<std::string> names;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("VariableRef gVariable", 0) == 0) {
            size_t brace = line.find('{');
            records[line.substr(12, brace - 12)] = line.substr(brace + 2, line.find('"', brace + 2) - brace - 2);
        } else if (size_t at = line.find("&gVariable"); at != std::string::npos) {
            names.push_back(records[line.substr(at + 1, line.find(',') - at - 1)]);
        }
    }
    return names;
}

TEST_F(OnBase, TheGameKeepsItsNumbersAndTheFixtureFollows)
{
    // Names that sort among the game's, rooms of the game at other indices,
    // and rooms of its own before them in the file.
    Write("fixture/fixture.json", R"({
      "room_order": ["rm_probe", "rm_title", "rm_stage", "rm_probe_end"],
      "rooms": [ { "index": 0, "name": "rm_probe", "instances": [ { "object": "probe" } ] },
                 { "index": 1, "name": "rm_probe_end" },
                 { "index": 2, "name": "rm_stage" },
                 { "index": 3, "name": "rm_title" } ],
      "objects": [ { "index": 900, "name": "probe", "events": [ { "type": "Step" } ] } ],
      "globals": ["alpha", "rank"],
      "instance_variables": ["hp", "life"],
      "scripts": ["make_probe"],
      "builtin_functions": ["parameter_count"]
    })");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    // The game's globals, then its instance variables, then the fixture's.
    EXPECT_EQ(SlotNames(Read("out/table.cpp")),
              (std::vector<std::string>{"rank", "stage", "life", "muteki", "alpha", "hp"}));

    // The data file holds the rooms renumbered, the start room first in the
    // order.
    std::string bytes = Read("out/fixture.data");
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &file));
    const auto& rooms = file.content.rooms;
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[0]->name, "rm_title");
    EXPECT_EQ(rooms[1]->name, "rm_stage");
    EXPECT_EQ(rooms[2]->name, "rm_probe");
    EXPECT_EQ(rooms[2]->instances.size(), 1u);
    EXPECT_EQ(rooms[3]->name, "rm_probe_end");
    EXPECT_EQ(file.content.header.roomOrder, (std::vector<int32_t>{2, 0, 1, 3}));
    // The game's own object that the fixture's tables leave out keeps its
    // place free.
    EXPECT_FALSE(file.content.objects.size() > 9 && file.content.objects[9]);

    std::string header = Read("out/fixture_names.h");
    EXPECT_THAT(header, HasSubstr("#include \"game_names.h\""));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::std::int32_t rm_probe = 2;"));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::std::int32_t rm_probe_end = 3;"));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::std::int32_t probe = 900;"));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::Var alpha{4};"));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::Var hp{5};"));
    EXPECT_THAT(header, HasSubstr("inline constexpr ::std::int32_t make_probe = 2;"));
    EXPECT_THAT(header, HasSubstr("extern ::FunctionRef fn_parameter_count;"));
    EXPECT_THAT(header, HasSubstr("EventBody tsl_Object_probe_Step_0;"));
    // Nothing the game's header declares is declared again.
    for (std::string given : {"rm_title", "rm_stage", "player", "title_logo", "rank", "life", "play_se",
                              "fn_instance_create", "fn_room_goto", "tsl_Object_player_Create_0"})
        for (const std::string& declared : {" " + given + " =", " " + given + "{", " " + given + ";"})
            EXPECT_THAT(header, Not(HasSubstr(declared))) << given << " is the game's:\n" << header;
    EXPECT_THAT(header, Not(HasSubstr("namespace tl")));
}

TEST_F(OnBase, RoomsTakeTheGamesIndicesAndBuiltinsOfTheGamesCodeJoin)
{
    Write("fixture/fixture.json", R"({
      "room_order": ["rm_probe", "rm_stage"],
      "rooms": [ { "index": 0, "name": "rm_probe" }, { "index": 5, "name": "rm_stage" } ]
    })");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    // The game's room code refers to room_goto: every table built on the
    // game defines it, though no room of the fixture has code.
    EXPECT_THAT(Read("out/table.cpp"), HasSubstr("FunctionRef fn_room_goto{"));
}

struct Broken {
    const char* name;
    const char* fixture;
    const char* message;
};

const Broken kBroken[] = {
    {"object of the game moved",
     R"({ "room_order": ["rm_title"], "rooms": [ { "index": 0, "name": "rm_title" } ],
          "objects": [ { "index": 12, "name": "title_logo" } ] })",
     "objects \"title_logo\": index 12, but the base gives it 9: a game's numbers must hold"},
    {"own object at an index the game uses",
     R"({ "room_order": ["rm_title"], "rooms": [ { "index": 0, "name": "rm_title" } ],
          "objects": [ { "index": 9, "name": "probe" } ] })",
     "objects \"probe\": index 9 is the base's \"title_logo\": a game's numbers must hold"},
    {"a global of the game made an instance variable too",
     R"({ "room_order": ["rm_title"], "rooms": [ { "index": 0, "name": "rm_title" } ],
          "instance_variables": ["rank"] })",
     "var::rank would be \"inline constexpr ::Var rank{4};\" here but is \"inline constexpr ::Var rank{0};\" in "
     "the base: a name the base has as one kind of variable cannot be made both"},
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }

class BrokenOnBase : public OnBase, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenOnBase, FailsSayingWhichNumberCannotHold)
{
    Write("fixture/fixture.json", GetParam().fixture);
    std::string error;
    EXPECT_FALSE(Build(&error));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
    EXPECT_FALSE(fs::exists(root_ / "out/fixture.data"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenOnBase, ::testing::ValuesIn(kBroken), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
    return name;
});

TEST_F(OnBase, AnOutputThatWouldNotChangeKeepsItsTime)
{
    Write("fixture/fixture.json", R"({ "room_order": ["rm_title"], "rooms": [ { "index": 0, "name": "rm_title" } ] })");
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    struct stat before {};
    ASSERT_EQ(stat(Path("out/fixture_names.h").c_str(), &before), 0);
    ASSERT_TRUE(Build(&error)) << error;
    struct stat after {};
    ASSERT_EQ(stat(Path("out/fixture_names.h").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    // A change rewrites it.
    Write("fixture/more.json", R"({ "globals": ["zeta"] })");
    ASSERT_TRUE(Build(&error)) << error;
    EXPECT_THAT(Read("out/fixture_names.h"), HasSubstr("inline constexpr ::Var zeta{4};"));
}

}  // namespace
}  // namespace datafile
