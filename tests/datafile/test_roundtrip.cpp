// Writing and reading back with the same layouts gives the same content; a
// damaged file is read without reading outside it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "tests/datafile/file_bytes.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

// Drops the reader's bool result. Callers check file.errors instead, which the truncation test
// holds to agree with that result.
DecodedFile Decode(const std::vector<uint8_t>& bytes)
{
    DecodedFile file;
    ReadDataFile(bytes.data(), bytes.size(), &file);
    return file;
}

TEST(RoundTrip, TestGameReadsBackAsWritten)
{
    Game game = LoadTestGame();
    std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    // The streamed part is evaluated only when the assertion fails, and it needs a non-empty error
    // list: front() on an empty vector is undefined.
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file)) << file.errors.front();
    // A fixed number, so it has to change along with the set of chunks written for the test game.
    EXPECT_EQ(file.chunks.size(), 20u);
    EXPECT_TRUE(file.content == game.data);
    // Spot checks, so that a reader that lost a field on both sides of the
    // comparison still fails.
    ASSERT_TRUE(file.content.objects[1].has_value());
    EXPECT_EQ(file.content.objects[1]->events.size(), 5u);
    EXPECT_EQ(file.content.rooms[1]->instances.size(), 3u);
    EXPECT_EQ(file.content.timelines[0]->moments[2].step, 90);
    EXPECT_EQ(file.content.header.roomOrder, (std::vector<int32_t>{0, 1}));
}

// Every field away from its default, the tiles and languages that manifests
// cannot give yet included.
DataFileContent FullContent()
{
    DataFileContent c;
    Header& h = c.header;
    h.debugOff = 0;
    h.fileName = "file";
    h.configName = "config";
    h.lastInstanceId = 100099;
    h.lastTileId = 10000042;
    h.gameId = 7;
    // Gives bytes 200 to 215: distinct, so a changed order shows, and above 127, so a signed
    // conversion shows.
    for (int i = 0; i < 16; ++i) h.guid[size_t(i)] = uint8_t(200 + i);
    h.gameName = "name";
    h.minorVersion = 5;
    h.release = 6;
    h.build = 7;
    h.windowWidth = 320;
    h.windowHeight = 200;
    h.infoFlags = 0x10021;
    h.displayName = "Display \"quoted\"";
    // Has the top bit and a low bit set. Cut to 32 bits it would read back as 4.
    h.functionClasses = 0x8000000000000004ull;
    h.steamAppId = 99;
    h.debuggerPort = 1234;
    // Indices into rooms below, out of ascending order and passing over the empty slot 1.
    h.roomOrder = {2, 0};
    c.options = {0xFFFFFFFF12345678ull, 50, 0x123456, 1, 2, 3, -4, 5, 1, {{"a", "b"}, {"", "empty name"}}};
    c.languages.keys = {"k1", "k2"};
    c.languages.languages = {{"English", "GB", {"one", "two"}}, {"Deutsch", "", {"eins", "zwei"}}};
    // The empty first slot has to survive, or the path would move from index 1 to index 0.
    c.paths = {std::nullopt, Path{"p", 1, false, 0, {{1.5f, -2.25f, 50}, {3, 4, 0}}}};
    c.scripts = {Script{"s0", 0}, std::nullopt, Script{"s2", 1}};
    c.globalInitCode = {3, 4};
    // Covers a negative step and a timeline without moments, whose list has length zero.
    c.timelines = {Timeline{"t", {{-5, 5}, {7, 6}}}, Timeline{"empty", {}}};
    Object o;
    o.name = "o";
    o.sprite = 3;
    o.visible = false;
    o.solid = true;
    o.depth = -100;
    o.persistent = true;
    o.parent = 1;
    o.mask = 4;
    o.usesPhysics = true;
    o.sensor = true;
    o.shape = 2;
    // The fractions here are sums of powers of two, exact in a float, so the round trip can be
    // compared with == and no tolerance.
    o.density = 0.5f;
    o.restitution = 0.25f;
    o.group = -3;
    o.linearDamping = 0.125f;
    o.angularDamping = 0.0625f;
    o.friction = 0.75f;
    o.awake = false;
    o.kinematic = true;
    o.vertices = {{1, 2}, {3, 4}};
    o.events = {{0, 0, 7}, {2, 11, 8}, {4, 1, 9}, {14, 0, 10}};
    Object parent;
    parent.name = "parent";
    c.objects = {o, parent};
    Room r;
    r.name = "room";
    r.caption = "caption";
    r.width = 1;
    r.height = 2;
    r.speed = 3;
    r.persistent = true;
    r.colour = 0xABCDEF;
    r.showColour = false;
    r.creationCode = 11;
    r.flags = 0x5;
    // Fills one late entry and leaves the earlier ones at their defaults, so the entry's position
    // is tested as well as its fields. The view below does the same.
    r.backgrounds[7] = {1, 1, 2, 3, 4, 0, 0, 5, 6, 1};
    r.views[6] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0};
    r.instances = {{-1, -2, 0, 100001, 12, 0.5f, -1, 0x11223344, 45.5f, 13}};
    r.tiles = {{1, 2, 3, 4, 5, 6, 7, -8, 10000001, 2, 3, 0xFF00FF00}};
    r.physicsWorld = true;
    r.physicsTop = 1;
    r.physicsLeft = 2;
    r.physicsRight = 3;
    r.physicsBottom = 4;
    r.gravityX = 0.5f;
    r.gravityY = 9.75f;
    r.pixelsToMetres = 0.03125f;
    // Copies r, so later changes to r would not reach the content. The last room keeps its
    // defaults apart from the name set next.
    c.rooms = {r, std::nullopt, Room{}};
    c.rooms[2]->name = "other";
    return c;
}

// The fixture the build made with shmup_add_fixture_datafile.
TEST(RoundTrip, FixtureFileFromTheBuildReadsBack)
{
    // Binary mode keeps the platform from translating line ends, which would shift offsets in the
    // data.
    std::ifstream in(FIXTURE_DATAFILE, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration; {} is the
    // end-of-stream iterator. A file that cannot be opened gives no bytes, which the reader
    // reports as an error, so the test fails at the next check.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    DecodedFile file = Decode(bytes);
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    EXPECT_EQ(file.content.header.gameName, "fixture");
    ASSERT_EQ(file.content.rooms.size(), 1u);
    EXPECT_EQ(file.content.rooms[0]->name, "rm_only");
    EXPECT_EQ(file.content.rooms[0]->width, 320);
    EXPECT_EQ(file.content.header.roomOrder, std::vector<int32_t>{0});
}

TEST(RoundTrip, EveryFieldReadsBackAsWritten)
{
    DataFileContent c = FullContent();
    DecodedFile file = Decode(WriteDataFile(c));
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    // Compared part by part, so that a failure names the part that differs.
    EXPECT_TRUE(file.content.header == c.header);
    EXPECT_TRUE(file.content.options == c.options);
    EXPECT_TRUE(file.content.languages == c.languages);
    EXPECT_TRUE(file.content.paths == c.paths);
    EXPECT_TRUE(file.content.scripts == c.scripts);
    EXPECT_EQ(file.content.globalInitCode, c.globalInitCode);
    EXPECT_TRUE(file.content.timelines == c.timelines);
    EXPECT_TRUE(file.content.objects == c.objects);
    EXPECT_TRUE(file.content.rooms == c.rooms);
}

// A layered room from a manifest reads back as the manifest gave it, and the
// dump shows every layer with the fields of its type.
TEST(RoundTrip, LayeredRoomsFromAManifestReadBackAndDump)
{
    // Fields left out here are expected in the dump with their defaults, such as scale (1, 1). The
    // instance layer lists positions in the room's instances, so [0] is dumped as id 100007. The
    // last cell, 2147483652, is 0x80000004: it does not fit a signed 32-bit integer and must keep
    // its top bit.
    const char* text = R"({
      "header": { "game_name": "g", "major_version": 2, "game_speed": 45.5 },
      "room_order": ["rm_a"],
      "objects": [ { "index": 0, "name": "obj_a" } ],
      "sprites": [ { "index": 0, "name": "s_a" } ],
      "backgrounds": [ { "index": 0, "name": "ts_a" } ],
      "rooms": [ { "index": 0, "name": "rm_a",
        "instances": [ { "object": "obj_a", "id": 100007 } ],
        "layers": [
          { "name": "Sky", "id": 5, "type": "background", "depth": 100, "sprite": "s_a",
            "colour": "0x80FF0000", "tile_x": true },
          { "name": "Things", "id": 6, "type": "instances", "instances": [0] },
          { "id": 7, "type": "assets", "x": 2.5,
            "tiles": [ { "sprite": "s_a", "x": 1, "y": 2, "width": 3, "height": 4 } ],
            "sprites": [ { "name": "marker", "sprite": "s_a", "rotation": 45 } ] },
          { "name": "Ground", "id": 8, "type": "tiles", "tileset": "ts_a", "width": 2, "height": 2,
            "cells": [ 1, 2, 3, 2147483652 ] }
        ] } ]
    })";
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(text, "layered.json", &game, &error)) << error;
    DecodedFile file = Decode(WriteDataFile(game.data));
    ASSERT_TRUE(file.errors.empty()) << file.errors.front();
    ASSERT_TRUE(file.content.rooms[0].has_value());
    EXPECT_TRUE(file.content.rooms[0]->layers == game.data.rooms[0]->layers);
    EXPECT_EQ(file.content.rooms[0]->layers.size(), 4u);
    EXPECT_EQ(file.content.header.gameSpeed, 45.5f);

    const std::string dump = DumpDataFile(file);
    // Some entries are two adjacent literals that the compiler joins, so a comma ends an entry,
    // not a source line. The closing newline makes extra text at the end of a dumped line fail.
    const char* const lines[] = {
        "  game speed 45.5\n",
        "    layer 5 \"Sky\": background (type 1), depth 100, at (0, 0), speed (0, 0), visible 1\n",
        "      background: visible 1, foreground 0, sprite 0 (s_a), tiled 1 0, stretch 0, colour 0x80ff0000, "
        "frame 0, speed 1, speed type 0\n",
        "    layer 6 \"Things\": instances (type 2), depth 0, at (0, 0), speed (0, 0), visible 1\n",
        "      instances 100007\n",
        "    layer 7 \"\": assets (type 3), depth 0, at (2.5, 0), speed (0, 0), visible 1\n",
        "      tile: sprite 0 (s_a), at (1, 2), source (0, 0, 3 x 4), depth 0, id 0, scale (1, 1), colour "
        "0xffffffff\n",
        "      sprite \"marker\": sprite 0 (s_a), at (0, 0), scale (1, 1), colour 0xffffffff, speed 1, speed type 0, "
        "frame 0, rotation 45\n",
        "    layer 8 \"Ground\": tiles (type 4), depth 0, at (0, 0), speed (0, 0), visible 1\n",
        "      tiles: tile set 0 (ts_a), 2 x 2 cells\n",
        "        00000001 00000002\n",
        "        00000003 80000004\n",
    };
    // Each line is searched for on its own, so their order in the dump is not tested.
    for (const char* line : lines) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

TEST(RoundTrip, EveryTruncationIsReportedNotOverread)
{
    std::vector<uint8_t> bytes = WriteDataFile(LoadTestGame().data);
    // Cut at a chunk boundary behind STRG, the file is whole, only shorter.
    std::set<size_t> whole;
    FileBytes f{bytes};
    // Starts behind the 8 bytes of FORM and its length, then steps over each chunk's 8-byte head
    // and its body: a chunk at 8 with length 100 puts the next at 116. A boundary is also the size
    // of a file cut just before that chunk.
    for (size_t at = 8; at < bytes.size(); at += 8 + f.U32(at + 4))
        if (at > f.Body("STRG")) whole.insert(at);
    // Stops short of the full size, which the loop above leaves out of the set too.
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly that size, so that ASan sees any read beyond it,
        // with a FORM length that agrees: the chunks before the cut are read.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
        // Below 8 bytes there is no complete length field to overwrite. A cut of 100 bytes gets
        // length 92.
        if (size >= 8) {
            uint32_t length = uint32_t(size - 8);
            std::memcpy(cut.data() + 4, &length, 4);
        }
        DecodedFile file;
        bool ok = ReadDataFile(cut.data(), cut.size(), &file);
        // Success is required at the collected boundaries and failure at all other sizes, the
        // empty file included.
        EXPECT_EQ(ok, whole.count(size) == 1) << size;
        EXPECT_EQ(ok, file.errors.empty()) << size;
    }
}

TEST(RoundTrip, DamagedWordsAreReadWithinTheFile)
{
    std::vector<uint8_t> bytes = WriteDataFile(LoadTestGame().data);
    size_t failures = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        // The first value is -1 when read as signed. The second is close to the signed limit, so
        // adding 16 passes it. The third is an offset inside the file where a 4-byte read would
        // end 2 bytes beyond it.
        for (uint32_t value : {0xFFFFFFFFu, 0x7FFFFFF0u, uint32_t(bytes.size() - 2)}) {
            // A fresh copy for each try, so one word at a time is damaged.
            std::vector<uint8_t> damaged = bytes;
            std::memcpy(damaged.data() + at, &value, 4);
            DecodedFile file;
            bool ok = ReadDataFile(damaged.data(), damaged.size(), &file);
            // Success is allowed, since a word may hold a plain value for which any number will
            // do. The result and the error list must still agree.
            EXPECT_EQ(ok, file.errors.empty());
            failures += ok ? 0 : 1;
        }
    }
    // Most damage lands on counts and references and is noticed.
    EXPECT_GT(failures, bytes.size() / 8);
}

TEST(RoundTrip, ChunksAfterABadOneAreStillRead)
{
    std::vector<uint8_t> bytes = WriteDataFile(LoadTestGame().data);
    FileBytes f{bytes};
    size_t scpt = f.Body("SCPT");
    // Multiplied by 4 in 32 bits this wraps to 0, so a bounds check done in that width would let
    // it through.
    uint32_t huge = 0x40000000;
    std::memcpy(bytes.data() + scpt, &huge, 4);  // script count far beyond the chunk
    DecodedFile file = Decode(bytes);
    // One bad count must give one error, not one for each script it claims, and must not upset the
    // chunks behind it.
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors[0].substr(0, 6), "SCPT: ");
    EXPECT_EQ(file.content.objects.size(), 5u);
    EXPECT_EQ(file.content.rooms.size(), 2u);
}

}  // namespace
}  // namespace datafile
