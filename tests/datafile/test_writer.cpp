// The written bytes: FORM framing, chunk order, string references and the
// field positions of every record, read back by hand at literal offsets.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/datafile/file_bytes.h"
#include "tools/datafile/writer.h"

namespace datafile {

// Returns a value, so it can't use ASSERT; it throws instead, which GoogleTest reports as a
// failure of the running test. It stands outside the unnamed namespace and so has external
// linkage.
Game LoadTestGame()
{
    Game game;
    std::string error;
    if (!LoadManifest(TESTGAME_MANIFEST, &game, &error)) throw std::runtime_error(error);
    return game;
}

namespace {

FileBytes TestGameFile() { return FileBytes{WriteDataFile(LoadTestGame().data)}; }

// The smallest input these tests use, a game name and one room. What the writer puts in the other
// fields is therefore its defaults.
FileBytes MinimalFile()
{
    Game game;
    std::string error;
    bool ok = ParseManifest(
        R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}]})",
        "minimal.json", &game, &error);
    if (!ok) throw std::runtime_error(error);
    return FileBytes{WriteDataFile(game.data)};
}

TEST(WrittenFile, IsOneFormOfChunksInTheGamesOrder)
{
    FileBytes f = TestGameFile();
    ASSERT_GE(f.b.size(), 8u);
    EXPECT_EQ(f.Tag(0), "FORM");
    // The length counts what follows it, so the 8 bytes of tag and length word are left out.
    EXPECT_EQ(f.U32(4), f.b.size() - 8);

    const std::vector<std::string> order = {"GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "SPRT",
                                            "BGND", "PATH", "SCPT", "GLOB", "SHDR", "FONT", "TMLN",
                                            "OBJT", "ROOM", "TPAG", "STRG", "TXTR", "AUDO"};
    // Chunks for which the test game has no entries. They are still written, with a count of 0 as
    // their first word.
    const std::set<std::string> empty = {"EXTN", "SOND", "AGRP", "SPRT", "BGND",
                                         "SHDR", "FONT", "TPAG", "TXTR", "AUDO"};
    std::vector<std::string> tags;
    size_t at = 8;
    // Walks from chunk to chunk by the stored lengths alone, so a wrong length shows up as a wrong
    // tag or a wrong end.
    while (at < f.b.size()) {
        std::string tag = f.Tag(at);
        uint32_t length = f.U32(at + 4);
        tags.push_back(tag);
        // Chunks keep every word behind them aligned.
        EXPECT_EQ(length % 4, 0u) << tag;
        if (empty.count(tag)) {
            // Fonts keep their unread 512-byte table even without entries.
            EXPECT_EQ(length, tag == "FONT" ? 4u + 512u : 4u) << tag;
            EXPECT_EQ(f.U32(at + 8), 0u) << tag << " count";
        }
        // Skips the tag, the length word and the body: a chunk at 8 with length 4 puts the next
        // one at 20.
        at += 8 + length;
    }
    // Ending exactly on the file size shows that the last chunk neither overruns the file nor
    // leaves bytes behind it.
    EXPECT_EQ(at, f.b.size());
    EXPECT_EQ(tags, order);
}

// The header of the smallest game, byte by byte.
TEST(WrittenFile, HeaderOfAMinimalGameIsExact)
{
    FileBytes f = MinimalFile();
    uint32_t length = 0;
    size_t g = f.Body("GEN8", &length);
    // 128 bytes of fixed fields, 4 for the room count and 4 for the index of the single room.
    ASSERT_EQ(length, 136u);

    // The strings, found by walking STRG by hand: "g" is written once, for
    // the file name and the game name.
    size_t s = f.Body("STRG");
    // Maps each text to the file offset of its first character. The table points at the length
    // word, so the text begins 4 bytes on.
    std::map<std::string, uint32_t> refs;
    for (uint32_t i = 0; i < f.U32(s); ++i) {
        uint32_t entry = f.U32(s + 4 + 4 * i);
        refs[f.Text(entry + 4)] = entry + 4;
    }
    // Must come before the lookups below: operator[] on a missing text would quietly insert 0 and
    // put that into the expected bytes.
    ASSERT_TRUE(refs.count("g") && refs.count("Default"));

    std::vector<uint8_t> expected;
    // Appends the low byte first: 100000 is 0x186A0 and becomes A0 86 01 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) expected.push_back(uint8_t(v >> (8 * i)));
    };
    expected.insert(expected.end(), {0x01, 0x10, 0x00, 0x00});  // debug off, format version 16
    u32(refs["g"]);                                             // file name
    u32(refs["Default"]);                                       // configuration
    u32(100000);                                                // last instance id
    u32(0);                                                     // last tile id
    u32(0);                                                     // game id
    expected.insert(expected.end(), 16, 0);                     // identifier bytes
    u32(refs["g"]);                                             // game name
    u32(1);                                                     // major version
    u32(0), u32(0), u32(0);                                     // minor, release, build
    u32(960), u32(540);                                         // window
    u32(0);                                                     // info flags
    // Covers offsets 72 to 99, which puts the display name at 100, the offset the next test reads
    // it from.
    expected.insert(expected.end(), 28, 0);
    u32(0);                                 // no display name
    expected.insert(expected.end(), 8, 0);  // unused
    expected.insert(expected.end(), 8, 0);  // function classes
    u32(0), u32(0);                         // steam application, debugger port
    u32(1), u32(0);                         // room order: one room, index 0
    // Cuts out just the body, without tag and length, so that one comparison covers all 136 bytes.
    std::vector<uint8_t> body(f.b.begin() + long(g), f.b.begin() + long(g + length));
    EXPECT_EQ(body, expected);
}

TEST(WrittenFile, HeaderFieldsStandAtTheirPositions)
{
    FileBytes f = TestGameFile();
    uint32_t length = 0;
    size_t g = f.Body("GEN8", &length);
    // Two rooms here, so 132 + 8 = 140 bytes; the minimal game's single room gives 136.
    EXPECT_EQ(length, 132u + 4 * 2);
    EXPECT_EQ(f.b[g + 0], 1);
    EXPECT_EQ(f.b[g + 1], 16);
    EXPECT_EQ(f.Text(f.U32(g + 4)), "testgame");
    EXPECT_EQ(f.Text(f.U32(g + 8)), "Steam");
    // The highest of the instance ids in rm_stage, which are 100010 to 100012.
    EXPECT_EQ(f.U32(g + 12), 100012u);
    EXPECT_EQ(f.U32(g + 20), 4242u);
    // The identifier bytes run 0x00, 0x11, 0x22 up to 0xFF, so a swapped or shifted byte can't go
    // unnoticed.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.b[g + 24 + i], 0x11 * i) << i;
    EXPECT_EQ(f.Text(f.U32(g + 40)), "testgame");
    EXPECT_EQ(f.U32(g + 44), 1u);
    EXPECT_EQ(f.U32(g + 48), 2u);
    EXPECT_EQ(f.U32(g + 52), 3u);
    EXPECT_EQ(f.U32(g + 56), 4u);
    EXPECT_EQ(f.U32(g + 68), 0x8D2u);
    EXPECT_EQ(f.Text(f.U32(g + 100)), "Test Game");
    EXPECT_EQ(f.U32(g + 120), 123u);
    EXPECT_EQ(f.U32(g + 124), 6502u);
    // Format version 16: the room order at 128, rm_title (0) before rm_stage (1).
    EXPECT_EQ(f.U32(g + 128), 2u);
    EXPECT_EQ(f.U32(g + 132), 0u);
    EXPECT_EQ(f.U32(g + 136), 1u);
}

TEST(WrittenFile, StringsAreStoredOnceAndReferencedBehindTheirLength)
{
    FileBytes f = TestGameFile();
    size_t s = f.Body("STRG");
    uint32_t n = f.U32(s);
    std::set<std::string> seen;
    std::set<uint32_t> texts;
    // The chunk starts with a count and a table of file offsets, one per string; each offset leads
    // to a length word, the text and a NUL.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t entry = f.U32(s + 4 + 4 * i);
        EXPECT_EQ(entry % 4, 0u);
        uint32_t length = f.U32(entry);
        // Stops the test before the next line would read the NUL beyond the end of the file.
        ASSERT_LT(entry + 4 + length, f.b.size());
        EXPECT_EQ(f.b[entry + 4 + length], 0) << "no NUL behind string " << i;
        std::string text = f.Text(entry + 4);
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(seen.insert(text).second) << "\"" << text << "\" is stored twice";
        // References elsewhere hold the offset of the text and not of its length word, so that is
        // what is collected for the check below.
        texts.insert(entry + 4);
    }
    // References from every kind of record point at a table text.
    size_t g = f.Body("GEN8");
    EXPECT_EQ(f.U32(g + 4), f.U32(g + 40));  // one string for both uses of "testgame"
    for (uint32_t ref : {f.U32(g + 4), f.U32(g + 8), f.U32(g + 100), f.U32(f.Entry("OBJT", 2)),
                         f.U32(f.Entry("ROOM", 0) + 4), f.U32(f.Entry("PATH", 2)), f.U32(f.Entry("SCPT", 1)),
                         f.U32(f.Entry("TMLN", 0)), f.U32(f.Body("OPTN") + 64)})
        EXPECT_TRUE(texts.count(ref)) << ref;
    EXPECT_EQ(f.Text(f.U32(f.Entry("OBJT", 2))), "obj_enemy");
    EXPECT_EQ(f.Text(f.U32(f.Entry("ROOM", 0) + 4)), "");  // an empty caption is a string, not 0
    // 0 means that there is no string at all, as for the minimal game's display name, so an empty
    // caption needs a real reference.
    EXPECT_NE(f.U32(f.Entry("ROOM", 0) + 4), 0u);
}

TEST(WrittenFile, OptionsAndLanguagesLayout)
{
    FileBytes f = TestGameFile();
    size_t o = f.Body("OPTN");
    EXPECT_EQ(f.U32(o + 0), 0x80000000u);
    EXPECT_EQ(f.U32(o + 4), 2u);
    EXPECT_EQ(f.U32(o + 8), 0xCC7A24u);
    EXPECT_EQ(f.U32(o + 12), 0u);
    EXPECT_EQ(f.I32(o + 16), 100);
    EXPECT_EQ(f.U32(o + 20), 0xFFFFFFu);
    EXPECT_EQ(f.U32(o + 52), 0u);
    EXPECT_EQ(f.I32(o + 56), 1);
    // The number of constants. Each follows as a pair of string references, name then value, so
    // the second pair starts at 64 + 8 = 72.
    EXPECT_EQ(f.U32(o + 60), 2u);
    EXPECT_EQ(f.Text(f.U32(o + 64)), "@@SleepMargin");
    EXPECT_EQ(f.Text(f.U32(o + 68)), "1");
    EXPECT_EQ(f.Text(f.U32(o + 72)), "@@DrawColour");
    // Values are stored as text. This one is the largest 32-bit unsigned number and must not turn
    // into -1.
    EXPECT_EQ(f.Text(f.U32(o + 76)), "4294967295");
    uint32_t length = 0;
    size_t l = f.Body("LANG", &length);
    // Three words, the last two of them 0, so no language data follows.
    EXPECT_EQ(length, 12u);
    EXPECT_EQ(f.U32(l + 4), 0u);
    EXPECT_EQ(f.U32(l + 8), 0u);
}

TEST(WrittenFile, ScriptsTimelinesAndPathsLayout)
{
    FileBytes f = TestGameFile();
    EXPECT_EQ(f.U32(f.Body("SCPT")), 2u);
    EXPECT_EQ(f.Text(f.U32(f.Entry("SCPT", 0))), "scr_add_score");
    // The word behind the name is the index of the script's code; the scripts take the first
    // indices, 0 and 1.
    EXPECT_EQ(f.I32(f.Entry("SCPT", 0) + 4), 0);
    EXPECT_EQ(f.Text(f.U32(f.Entry("SCPT", 1))), "scr_fire");
    EXPECT_EQ(f.I32(f.Entry("SCPT", 1) + 4), 1);
    EXPECT_EQ(f.U32(f.Body("GLOB")), 0u);

    uint32_t t = f.Entry("TMLN", 0);
    EXPECT_EQ(f.Text(f.U32(t)), "tl_wave");
    ASSERT_EQ(f.U32(t + 4), 3u);
    const int steps[] = {0, 30, 90};
    // Each moment takes 8 bytes from t + 8 on: its step, then the offset of its action list.
    // Moment 1 has its step at t + 16 and the offset at t + 20.
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(f.I32(t + 8 + 8 * m), steps[m]);
        uint32_t actions = f.U32(t + 12 + 8 * m);
        ASSERT_EQ(f.U32(actions), 1u);
        // The list holds a count and then offsets of actions, hence the second read before adding
        // 32. The moments use code 12, 13 and 14.
        EXPECT_EQ(f.I32(f.U32(actions + 4) + 32), 12 + m) << "code index in word 8 of the action";
    }

    size_t p = f.Body("PATH");
    ASSERT_EQ(f.U32(p), 3u);
    // An unused index keeps its place in the table as 0, so that path 2 is still found at index 2
    // and the count stays 3.
    EXPECT_EQ(f.U32(p + 8), 0u) << "path 1 is an empty slot";
    uint32_t square = f.Entry("PATH", 0);
    EXPECT_EQ(f.I32(square + 4), 0);
    EXPECT_EQ(f.I32(square + 8), 1);
    EXPECT_EQ(f.I32(square + 12), 4);
    EXPECT_EQ(f.I32(square + 16), 4);
    // Points start at 20 and take 12 bytes each: x, y and speed. Point 1 thus has its x at 32 and
    // its speed at 40.
    EXPECT_EQ(f.F32(square + 20 + 12 * 1), 100.0f);
    EXPECT_EQ(f.F32(square + 20 + 12 * 1 + 8), 100.0f) << "speed defaults to 100";
    uint32_t curve = f.Entry("PATH", 2);
    EXPECT_EQ(f.Text(f.U32(curve)), "pth_curve");
    EXPECT_EQ(f.I32(curve + 4), 1);
    EXPECT_EQ(f.I32(curve + 8), 0);
    EXPECT_EQ(f.I32(curve + 12), 6);
    ASSERT_EQ(f.I32(curve + 16), 3);
    // Three points of x, y and speed. The values have exact float forms, so they can be compared
    // with plain equality.
    const float points[] = {0, 0, 100, 50, 25.5f, 50, 100, 0, 100};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.F32(curve + 20 + 4 * i), points[i]) << i;
}

TEST(WrittenFile, ObjectEntryLayout)
{
    FileBytes f = TestGameFile();
    size_t objt = f.Body("OBJT");
    ASSERT_EQ(f.U32(objt), 5u);
    // The count of 5 includes this slot, which keeps obj_bullet at index 4, the number the
    // collision event below refers to.
    EXPECT_EQ(f.U32(objt + 4 + 4 * 3), 0u) << "object 3 is an empty slot";

    uint32_t player = f.Entry("OBJT", 1);
    // Reads the record by word number, so word(5) is the field at byte 20.
    auto word = [&](int w) { return f.I32(player + 4 * w); };
    EXPECT_EQ(f.Text(uint32_t(word(0))), "obj_player");
    EXPECT_EQ(word(1), -1);  // sprite
    EXPECT_EQ(word(2), 1);   // visible
    EXPECT_EQ(word(3), 0);   // solid
    EXPECT_EQ(word(4), -5);  // depth
    EXPECT_EQ(word(5), 1);   // persistent
    EXPECT_EQ(word(6), 0);   // parent obj_actor
    EXPECT_EQ(word(7), -1);  // mask
    EXPECT_EQ(word(8), 0);   // no physics
    // The vertices are stored inside the record, from word 20 on. With none of them, the count of
    // event kinds comes directly at word 20.
    EXPECT_EQ(word(16), 0);  // vertices
    EXPECT_EQ(f.F32(player + 4 * 17), 0.2f);
    EXPECT_EQ(word(18), 1);
    EXPECT_EQ(word(19), 0);
    ASSERT_EQ(word(20), 15);  // event kinds
    const std::set<int> withEvents = {0, 2, 3, 4, 9};
    // One word per event type from word 21 on. It is 0 where the player has no event of that type;
    // otherwise it is the offset of an event list.
    for (int t = 0; t < 15; ++t) EXPECT_EQ(word(21 + t) != 0, withEvents.count(t) == 1) << "event type " << t;
    // The collision event with obj_bullet (index 4): its sub-number is the
    // other object, its one action holds code index 7.
    uint32_t list = uint32_t(word(21 + 4));
    ASSERT_EQ(f.U32(list), 1u);
    uint32_t entry = f.U32(list + 4);
    EXPECT_EQ(f.I32(entry), 4);
    ASSERT_EQ(f.U32(entry + 4), 1u);
    EXPECT_EQ(f.I32(f.U32(entry + 8) + 32), 7);
    // Keyboard press of key 32.
    uint32_t keys = uint32_t(word(21 + 9));
    EXPECT_EQ(f.I32(f.U32(keys + 4)), 32);
    // The same path written as one expression; code 8 comes right after the collision body's 7.
    EXPECT_EQ(f.I32(f.U32(f.U32(keys + 4) + 8) + 32), 8);

    uint32_t enemy = f.Entry("OBJT", 2);
    EXPECT_EQ(f.I32(enemy + 4 * 3), 1);   // solid
    EXPECT_EQ(f.I32(enemy + 4 * 8), 1);   // physics
    EXPECT_EQ(f.I32(enemy + 4 * 10), 0);  // circle
    EXPECT_EQ(f.F32(enemy + 4 * 11), 0.5f);
    // Three vertices of two floats fill words 20 to 25, which pushes the count of event kinds from
    // word 20 to word 26.
    EXPECT_EQ(f.I32(enemy + 4 * 16), 3);
    EXPECT_EQ(f.F32(enemy + 4 * 17), 0.25f);
    const float vertices[] = {0, 0, 16, 0, 16, 16};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.F32(enemy + 4 * (20 + i)), vertices[i]) << i;
    EXPECT_EQ(f.I32(enemy + 4 * 26), 15);
}

TEST(WrittenFile, RoomRecordLayout)
{
    FileBytes f = TestGameFile();
    ASSERT_EQ(f.U32(f.Body("ROOM")), 2u);
    EXPECT_EQ(f.I32(f.Entry("ROOM", 0) + 32), 15) << "rm_title's creation code";

    uint32_t r = f.Entry("ROOM", 1);
    EXPECT_EQ(f.Text(f.U32(r)), "rm_stage");
    EXPECT_EQ(f.Text(f.U32(r + 4)), "Stage");
    EXPECT_EQ(f.I32(r + 8), 960);
    EXPECT_EQ(f.I32(r + 12), 540);
    EXPECT_EQ(f.I32(r + 16), 60);
    EXPECT_EQ(f.I32(r + 20), 0);
    EXPECT_EQ(f.U32(r + 24), 0u);
    EXPECT_EQ(f.I32(r + 28), 1);
    // -1 marks a room without creation code, as 0 is a valid code index. In rm_title the same
    // field holds 15.
    EXPECT_EQ(f.I32(r + 32), -1);
    EXPECT_EQ(f.U32(r + 36), 1u);  // views enabled
    EXPECT_EQ(f.I32(r + 56), 0);   // no physics world

    // The room holds offsets to its lists, each a count followed by offsets of records, so every
    // field below is reached through two lookups.
    uint32_t backgrounds = f.U32(r + 40);
    ASSERT_EQ(f.U32(backgrounds), 8u);
    const int background[] = {0, 0, -1, 0, 0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(f.I32(f.U32(backgrounds + 4) + 4 * i), background[i]) << i;

    uint32_t views = f.U32(r + 44);
    // All eight views are written even when unused, so a view's number is also its place in the
    // list.
    ASSERT_EQ(f.U32(views), 8u);
    const int view0[] = {1, 0, 0, 960, 540, 0, 0, 960, 540, 32, 32, -1, -1, 1};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.I32(f.U32(views + 4) + 4 * i), view0[i]) << i;
    EXPECT_EQ(f.I32(f.U32(views + 8)), 0) << "view 1 stays invisible";

    uint32_t instances = f.U32(r + 48);
    ASSERT_EQ(f.U32(instances), 3u);
    uint32_t a = f.U32(instances + 4), b = f.U32(instances + 8), c = f.U32(instances + 12);
    // A record is ten words, the last at offset 36, and the records lie next to each other.
    EXPECT_EQ(b - a, 40u);
    EXPECT_EQ(f.I32(a + 0), 480);
    EXPECT_EQ(f.I32(a + 4), 400);
    EXPECT_EQ(f.I32(a + 8), 1);
    // The ids come as 100011, 100012, 100010, so the records are not sorted by id.
    EXPECT_EQ(f.I32(a + 12), 100011);
    // The code index of this instance's own creation code; the next instance has none and holds
    // -1.
    EXPECT_EQ(f.I32(a + 16), 16);
    EXPECT_EQ(f.F32(a + 20), 1.0f);
    EXPECT_EQ(f.F32(a + 24), 1.0f);
    EXPECT_EQ(f.U32(a + 28), 0xFFFFFFFFu);
    EXPECT_EQ(f.F32(a + 32), 0.0f);
    EXPECT_EQ(f.I32(a + 36), -1);
    EXPECT_EQ(f.I32(b + 12), 100012);
    EXPECT_EQ(f.I32(b + 16), -1);
    EXPECT_EQ(f.F32(b + 20), 2.0f);
    EXPECT_EQ(f.U32(b + 28), 0x80FF0000u);
    EXPECT_EQ(f.F32(b + 32), 90.0f);
    EXPECT_EQ(f.I32(c + 12), 100010);
    // The tile list exists even when it is empty: the room's offset leads to a count of 0.
    EXPECT_EQ(f.U32(f.U32(r + 52)), 0u) << "no tiles";
}

}  // namespace
}  // namespace datafile
