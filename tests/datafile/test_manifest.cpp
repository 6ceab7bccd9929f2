// Reading manifests: what a manifest fixes, the defaults, and the errors that
// name file, entry and field.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/datafile/manifest.h"

namespace datafile {
namespace {

using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A valid manifest with one or two entries of most kinds, for the tests to alter. Each call parses
// it afresh, so a change in one test cannot reach another. The cases below address entries by
// place, such as objects[1] for obj_b, so moving or adding entries here changes what they test and
// the places in their messages.
json Base()
{
    return json::parse(R"({
      "header": { "game_name": "g" },
      "room_order": ["rm_a"],
      "objects": [
        { "index": 0, "name": "obj_a", "events": [ { "type": "Create" } ] },
        { "index": 1, "name": "obj_b", "parent": "obj_a" }
      ],
      "rooms": [ { "index": 0, "name": "rm_a", "instances": [ { "object": "obj_b" } ] } ],
      "scripts": [ { "index": 0, "name": "scr_a" } ],
      "timelines": [ { "index": 0, "name": "tl_a", "moments": [0, 10] } ],
      "paths": [ { "index": 0, "name": "pth_a", "points": [[0, 0]] } ],
      "globals": [ { "name": "g0", "slot": 0 } ],
      "instance_variables": [ { "name": "i1", "slot": 1 } ]
    })");
}

// The name test.json stands for no file; it is what the errors must begin with.
bool Parse(const std::string& text, Game* game, std::string* error)
{
    return ParseManifest(text, "test.json", game, error);
}

// Guards the table below: were the base itself invalid, the cases would be rejected for a reason
// other than the change they make.
TEST(Manifest, BaseManifestIsValid)
{
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(Base().dump(), &game, &error)) << error;
}

// One change that makes the base manifest invalid, and the part of the error that must name the
// place and the reason.
struct BadCase {
    const char* name;
    // Alters a fresh copy of the base in place.
    std::function<void(json&)> change;
    // Matched as a part of the error, so several cases leave out the leading entry or list.
    const char* message;
};

// The messages lead from the outside in: list and place, the entry's name in quotes, then any
// inner list, the field and the reason. A case should break one rule only, because reading stops
// with a single error and a second fault could hide the one meant.
const BadCase kBadCases[] = {
    {"duplicate object index", [](json& m) { m["objects"][1]["index"] = 0; },
     "objects[1] \"obj_b\": index: 0 is already given to \"obj_a\""},
    {"duplicate room index",
     [](json& m) {
         m["rooms"].push_back({{"index", 0}, {"name", "rm_b"}});
     },
     "rooms[1] \"rm_b\": index: 0 is already given to \"rm_a\""},
    {"duplicate script name",
     [](json& m) {
         // Takes the free index 1, so that the name is the only clash.
         m["scripts"].push_back({{"index", 1}, {"name", "scr_a"}});
     },
     "scripts[1] \"scr_a\": name: \"scr_a\" is already the name of another script"},
    {"unknown parent", [](json& m) { m["objects"][1]["parent"] = "obj_x"; },
     "objects[1] \"obj_b\": parent: unknown object \"obj_x\""},
    {"parent cycle", [](json& m) { m["objects"][0]["parent"] = "obj_b"; },
     "parent: the parent chain comes back to \"obj_a\""},
    {"own parent", [](json& m) { m["objects"][0]["parent"] = "obj_a"; },
     "parent: the parent chain comes back to \"obj_a\""},
    {"unknown collision object",
     [](json& m) {
         // Added behind the base's Create event, so the message counts it as events[1].
         m["objects"][0]["events"].push_back({{"type", "Collision"}, {"object", "obj_z"}});
     },
     "objects[0] \"obj_a\": events[1]: object: unknown object \"obj_z\""},
    {"collision without object",
     [](json& m) {
         m["objects"][0]["events"].push_back({{"type", "Collision"}});
     },
     "events[1]: object: is required for a collision event"},
    {"collision by number",
     [](json& m) {
         // The number of a collision event is worked out from the object's name, so a manifest may
         // not give it directly.
         m["objects"][0]["events"].push_back({{"type", "Collision"}, {"number", 1}});
     },
     "events[1]: number: a collision event names its object instead"},
    {"unknown event type", [](json& m) { m["objects"][0]["events"][0]["type"] = "Stepp"; },
     "events[0]: type: unknown event type \"Stepp\""},
    {"event listed twice",
     [](json& m) {
         // The base's Create event has no number, which means 0. Writing the 0 out makes it the
         // same event and not a second one.
         m["objects"][0]["events"].push_back({{"type", "Create"}, {"number", 0}});
     },
     "objects[0] \"obj_a\": events[1]: the event Create 0 is listed twice"},
    {"event number out of range",
     [](json& m) {
         // One past the highest number allowed.
         m["objects"][0]["events"][0] = {{"type", "Alarm"}, {"number", 256}};
     },
     "events[0]: number: 256 is outside 0..255"},
    {"unknown sprite", [](json& m) { m["objects"][0]["sprite"] = "spr_a"; },
     "objects[0] \"obj_a\": sprite: unknown sprite \"spr_a\""},
    {"unknown room in the order", [](json& m) { m["room_order"].push_back("rm_x"); },
     "room_order[1]: unknown room \"rm_x\""},
    {"empty room order", [](json& m) { m["room_order"] = json::array(); },
     "room_order: must name at least one room"},
    {"room twice in the order", [](json& m) { m["room_order"].push_back("rm_a"); },
     "room_order[1]: room \"rm_a\" is already in the order"},
    {"unknown instance object", [](json& m) { m["rooms"][0]["instances"][0]["object"] = "obj_q"; },
     "rooms[0] \"rm_a\": instances[0]: object: unknown object \"obj_q\""},
    {"instance without object", [](json& m) { m["rooms"][0]["instances"][0].erase("object"); },
     "rooms[0] \"rm_a\": instances[0]: object: is required"},
    {"unknown view object",
     [](json& m) {
         // json::array marks the outer list, with the braces inside it building the one view
         // object.
         m["rooms"][0]["views"] = json::array({{{"object", "obj_v"}}});
     },
     "rooms[0] \"rm_a\": views[0]: object: unknown object \"obj_v\""},
    {"nine views",
     [](json& m) {
         m["rooms"][0]["views"] = json::array();
         // One more than the 8 a room can hold; the empty objects are otherwise valid views.
         for (int i = 0; i < 9; ++i) m["rooms"][0]["views"].push_back(json::object());
     },
     "rooms[0] \"rm_a\": views: a room has at most 8 views"},
    {"instance id twice",
     [](json& m) {
         m["rooms"][0]["instances"][0]["id"] = 100005;
         // The id lies within the allowed range, so just the repeat is wrong.
         m["rooms"][0]["instances"].push_back({{"object", "obj_a"}, {"id", 100005}});
     },
     "instances[1]: id: 100005 is already the id of another instance"},
    {"instance id below the instance range", [](json& m) { m["rooms"][0]["instances"][0]["id"] = 99999; },
     "instances[0]: id: 99999 is outside 100000..2147483647"},
    {"missing index", [](json& m) { m["objects"][0].erase("index"); },
     "objects[0] \"obj_a\": index: is required"},
    {"missing name", [](json& m) { m["scripts"][0].erase("name"); }, "scripts[0]: name: is required"},
    {"index beyond the object range", [](json& m) { m["objects"][0]["index"] = 100000; },
     "objects[0] \"obj_a\": index: 100000 is outside 0..99999"},
    {"negative index", [](json& m) { m["paths"][0]["index"] = -1; },
     "paths[0] \"pth_a\": index: -1 is outside"},
    {"name that is no identifier", [](json& m) { m["objects"][0]["name"] = "obj a"; },
     "objects[0] \"obj a\": name: \"obj a\" is not a name of letters, digits and underscores"},
    {"misspelt field", [](json& m) { m["objects"][1]["parnet"] = "obj_a"; },
     "objects[1] \"obj_b\": parnet: is not a field of this entry"},
    {"misspelt top-level field", [](json& m) { m["objcts"] = json::array(); },
     "test.json: objcts: is not a field"},
    {"text for a number", [](json& m) { m["objects"][0]["depth"] = "deep"; },
     "objects[0] \"obj_a\": depth: must be an integer"},
    {"fraction for a number", [](json& m) { m["objects"][0]["depth"] = 1.5; }, "depth: must be an integer"},
    {"number beyond 32 bits", [](json& m) { m["objects"][0]["depth"] = 3000000000LL; },
     "depth: 3000000000 is outside -2147483648..2147483647"},
    {"text for a flag", [](json& m) { m["objects"][0]["solid"] = "yes"; }, "solid: must be true or false"},
    {"number beyond single precision", [](json& m) { m["rooms"][0]["instances"][0]["scale_x"] = 1e300; },
     "instances[0]: scale_x: is outside the single-precision range"},
    {"moments out of order",
     [](json& m) {
         // Braces around plain numbers give an array, here two steps that fall instead of rising.
         m["timelines"][0]["moments"] = {10, 5};
     },
     "timelines[0] \"tl_a\": moments[1]: step 5 must come after step 10"},
    {"moment step twice",
     [](json& m) {
         // Equal steps are refused too: each moment must come strictly after the one before it.
         m["timelines"][0]["moments"] = {0, 0};
     },
     "moments[1]: step 0 must come after step 0"},
    {"gap in the variable slots", [](json& m) { m["instance_variables"][0]["slot"] = 2; },
     "slot 1 is given to no variable"},
    {"variable slot twice", [](json& m) { m["instance_variables"][0]["slot"] = 0; },
     "instance_variables[0] \"i1\": slot: 0 is already the slot of \"g0\""},
    {"global listed twice",
     [](json& m) {
         // Slots 0 and 1 are taken and 2 is the next free one, so neither the slot check nor the
         // gap check can fail ahead of the repeated name.
         m["globals"].push_back({{"name", "g0"}, {"slot", 2}});
     },
     "globals[1] \"g0\": name: \"g0\" is listed twice"},
    {"builtin variable that is a game variable",
     [](json& m) {
         // The first name, x, is accepted; g0 is a global of the base, so the error points at
         // place 1.
         m["builtin_variables"] = json::array({"x", "g0"});
     },
     "builtin_variables[1]: \"g0\" is also a game variable"},
    {"builtin function twice",
     [](json& m) {
         m["builtin_functions"] = json::array({"round", "round"});
     },
     "builtin_functions[1]: \"round\" is listed twice"},
    {"missing header", [](json& m) { m.erase("header"); }, "test.json: header: is required"},
    {"missing game name", [](json& m) { m["header"].erase("game_name"); }, "header: game_name: is required"},
    {"short guid", [](json& m) { m["header"]["guid"] = "0011"; },
     "header: guid: must be 32 hexadecimal digits"},
    {"texts that do not match the keys",
     [](json& m) {
         // Each language must have one text per key: here there are two keys and a single text.
         m["languages"] = {{"keys", json::array({"a", "b"})},
                           {"languages", json::array({{{"name", "en"}, {"texts", json::array({"A"})}}})}};
     },
     "languages: languages[0]: texts: has 1 texts for 2 keys"},
    {"physics world without its scale",
     [](json& m) {
         // Once a room has a physics block the scale must be in it, since there is no default to
         // fall back on.
         m["rooms"][0]["physics"] = {{"gravity_y", 10}};
     },
     "rooms[0] \"rm_a\": physics: pixels_to_metres: is required"},
    {"physics world of scale 0",
     [](json& m) {
         // The field is present this time, so this reaches the check of its value and not the one
         // that it is given.
         m["rooms"][0]["physics"] = {{"pixels_to_metres", 0}};
     },
     "physics: pixels_to_metres: must be above 0"},
    {"physics object without a shape",
     [](json& m) {
         m["objects"][0]["physics"] = {{"density", 1}};
     },
     "objects[0] \"obj_a\": physics: shape: is required"},
    {"text holding a NUL", [](json& m) { m["rooms"][0]["caption"] = std::string("a\0b", 3); },
     "rooms[0] \"rm_a\": caption: must not hold a NUL character"},
    {"key holding a NUL",
     [](json& m) {
         // The length has to be given, because a string made from the literal alone would end at
         // the NUL and hold a valid key "k".
         m["languages"] = {{"keys", json::array({std::string("k\0", 2)})}};
     },
     "languages: keys[0]: must not hold a NUL character"},
    {"path precision beyond 8", [](json& m) { m["paths"][0]["precision"] = 9; },
     "paths[0] \"pth_a\": precision: 9 is outside 0..8"},
    {"path point of one number", [](json& m) { m["paths"][0]["points"] = json::array({json::array({1})}); },
     "paths[0] \"pth_a\": points[0]: must be [x, y] or [x, y, speed]"},
    {"unknown path kind", [](json& m) { m["paths"][0]["kind"] = "curvy"; },
     "kind: must be \"straight\" or \"smooth\""},
    {"two code entries of one name",
     [](json& m) {
         // Code names are joined from parts. The instance gives tsl_Room_ + rm_a +
         // _Instance_100001 + _Create, and a room called rm_a_Instance_100001 gives the very same
         // text from its own name. No two names in the manifest are equal, so the check has to
         // compare the finished code names.
         m["rooms"][0]["instances"][0]["id"] = 100001;
         m["rooms"][0]["instances"][0]["creation_code"] = true;
         m["rooms"].push_back({{"index", 1}, {"name", "rm_a_Instance_100001"}, {"creation_code", true}});
     },
     "two code entries would both be named \"tsl_Room_rm_a_Instance_100001_Create\""},
    // A keyword is written with a trailing underscore in the names header.
    {"keyword meeting its written name",
     [](json& m) {
         // The two names differ in the manifest but would be written alike: class gets an
         // underscore for being a keyword, and class_ already has one.
         m["objects"].push_back({{"index", 2}, {"name", "class"}});
         m["objects"].push_back({{"index", 3}, {"name", "class_"}});
     },
     "object \"class\" is written \"class_\" in the names header, which is already the name of another object"},
    {"variable keyword meeting its written name",
     [](json& m) {
         // The same clash across two lists: globals and instance variables share one set of names
         // in the header. Slot 2 follows on from 0 and 1, so there is no gap to fail on first.
         m["globals"][0]["name"] = "char";
         m["instance_variables"].push_back({{"name", "char_"}, {"slot", 2}});
     },
     "variable \"char\" is written \"char_\" in the names header"},
    {"unknown mask", [](json& m) { m["objects"][0]["mask"] = "s_none"; },
     "objects[0] \"obj_a\": mask: unknown sprite \"s_none\""},
    {"unknown room background",
     [](json& m) {
         m["rooms"][0]["backgrounds"] = json::array({{{"background", "bg_none"}}});
     },
     "rooms[0] \"rm_a\": backgrounds[0]: background: unknown background \"bg_none\""},
    {"nine room backgrounds",
     [](json& m) {
         m["rooms"][0]["backgrounds"] = json::array();
         // One over the limit of 8, as with the views.
         for (int i = 0; i < 9; ++i) m["rooms"][0]["backgrounds"].push_back(json::object());
     },
     "rooms[0] \"rm_a\": backgrounds: a room has at most 8 backgrounds"},
    {"duplicate sprite index",
     [](json& m) {
         // The base has no sprites, so the list is assigned whole instead of being appended to.
         m["sprites"] = {{{"index", 0}, {"name", "s_a"}}, {{"index", 0}, {"name", "s_b"}}};
     },
     "sprites[1] \"s_b\": index: 0 is already given to \"s_a\""},
    {"field of a name-only kind", [](json& m) { m["shaders"] = {{{"index", 0}, {"name", "f"}, {"size", 9}}}; },
     "shaders[0] \"f\": size: is not a field of this entry"},
    {"font size without a face file", [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"size", 9}}}; },
     "fonts[0] \"f\": size: is not a field of this entry"},
    {"font character above 16 bits",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"characters", "A\U0001F600"}}}; },
     "fonts[0] \"f\": characters: U+1F600 is above U+FFFF: glyph records hold 16-bit characters"},
    {"font range above 16 bits",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"last", 0x10000}}}; },
     "fonts[0] \"f\": last: U+10000 is above U+FFFF: glyph records hold 16-bit characters"},
    {"font range backwards",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"first", 90}, {"last", 80}}}; },
     "fonts[0] \"f\": last: must not be below first"},
    {"font with a list and a range",
     [](json& m) {
         // A font's characters come either from a range or from a list, so giving one end of a
         // range beside a list is already an error.
         m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"first", 32}, {"characters", "AB"}}};
     },
     "fonts[0] \"f\": characters: is given with first or last; a font takes one or the other"},
    {"font of no characters",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"characters", ""}}}; },
     "fonts[0] \"f\": characters: must hold at least one character"},
    {"font antialiasing beyond 3",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"antialias", 4}}}; },
     "fonts[0] \"f\": antialias: 4 is outside 0..3"},
    {"font size of 0",
     [](json& m) { m["fonts"] = {{{"index", 0}, {"name", "f"}, {"file", "x.ttf"}, {"size", 0}}}; },
     "fonts[0] \"f\": size: 0 is outside 1..1000"},
    {"sound of an unknown audio group",
     [](json& m) {
         // Two groups have indices 0 and 1, so the sound's group 2 is the first that does not
         // exist.
         m["audio_groups"] = {{{"index", 0}, {"name", "main"}}, {{"index", 1}, {"name", "music"}}};
         m["sounds"] = {{{"index", 0}, {"name", "snd"}, {"group", 2}}};
     },
     "sounds[0] \"snd\": group: unknown audio group 2"},
    {"sound of a negative kind", [](json& m) { m["sounds"] = {{{"index", 0}, {"name", "snd"}, {"kind", -1}}}; },
     "sounds[0] \"snd\": kind: must not be negative"},
    {"sound louder than full",
     [](json& m) { m["sounds"] = {{{"index", 0}, {"name", "snd"}, {"volume", 1.5}}}; },
     "sounds[0] \"snd\": volume: must be between 0 and 1"},
    {"sound file in another folder",
     [](json& m) { m["sounds"] = {{{"index", 0}, {"name", "snd"}, {"file", "../x.wav"}}}; },
     "sounds[0] \"snd\": file: \"../x.wav\" must be a plain file name"},
    {"layers in a room of format version 1",
     [](json& m) {
         // Asks for a room format that has no place for layers, then gives one.
         m["rooms"][0]["format_version"] = 1;
         m["rooms"][0]["layers"] = {{{"type", "instances"}}};
     },
     "rooms[0] \"rm_a\": layers: are written in rooms of format version 2 on"},
    {"layer of an unknown type",
     [](json& m) { m["rooms"][0]["layers"] = {{{"type", "paths"}}}; },
     "rooms[0] \"rm_a\": layers[0]: type: \"paths\" is not background, instances, assets or tiles"},
    {"two layers of one id",
     [](json& m) { m["rooms"][0]["layers"] = {{{"type", "assets"}, {"id", 4}}, {{"type", "assets"}, {"id", 4}}}; },
     "rooms[0] \"rm_a\": layers[1]: id: 4 is already the id of another layer of this room"},
    {"instance layer naming a missing instance",
     [](json& m) { m["rooms"][0]["layers"] = {{{"type", "instances"}, {"instances", {0, 1}}}}; },
     "rooms[0] \"rm_a\": layers[0]: instances[1]: must be the place of one of the room's 1 instances"},
    {"field of another layer type",
     [](json& m) { m["rooms"][0]["layers"] = {{{"type", "instances"}, {"sprite", "s"}}}; },
     "rooms[0] \"rm_a\": layers[0]: sprite: is not a field of this entry"},
    {"tile layer with too few cells",
     [](json& m) { m["rooms"][0]["layers"] = {{{"type", "tiles"}, {"width", 2}, {"height", 2}, {"cells", {1, 2, 3}}}}; },
     "rooms[0] \"rm_a\": layers[0]: cells: has 3 cells for 2 x 2"},
    {"tile layer past the cell limit",
     [](json& m) {
         // 65536 * 65536 is 2^32, which is 0 in 32 bits and would then agree with the empty cell
         // list. The product must be worked out in a wider type, and the limit of 16777216 is
         // checked before the number of cells.
         m["rooms"][0]["layers"] = {{{"type", "tiles"}, {"width", 65536}, {"height", 65536}, {"cells", json::array()}}};
     },
     "rooms[0] \"rm_a\": layers[0]: width: a tile layer holds at most 16777216 cells"},
    {"cell word out of range",
     [](json& m) {
         // Cells are unsigned 32-bit words, so -1 is refused and not turned into 4294967295.
         m["rooms"][0]["layers"] = {{{"type", "tiles"}, {"width", 1}, {"height", 1}, {"cells", {-1}}}};
     },
     "rooms[0] \"rm_a\": layers[0]: cells[0]: must be a cell word from 0 to 4294967295"},
    {"game speed in a header of major version 1", [](json& m) { m["header"]["game_speed"] = 30; },
     "header: game_speed: is written in headers of major version 2 only"},
    {"major version 3", [](json& m) { m["header"]["major_version"] = 3; },
     "header: major_version: 3 is outside 1..2"},
    {"sound with an unknown field",
     [](json& m) { m["sounds"] = {{{"index", 0}, {"name", "snd"}, {"pan", 1}}}; },
     "sounds[0] \"snd\": pan: is not a field of this entry"},
};

// Lets GoogleTest name a failing case by its text; the struct also holds a std::function, which
// has no useful printed form.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadManifest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadManifest, IsRejectedNamingThePlace)
{
    json m = Base();
    // Works on this test's own copy, so the cases can run in any order.
    GetParam().change(m);
    Game game;
    std::string error;
    EXPECT_FALSE(Parse(m.dump(), &game, &error));
    // Checked apart from the message, because most cases give only the later part of the error.
    EXPECT_THAT(error, StartsWith("test.json: "));
    EXPECT_THAT(error, HasSubstr(GetParam().message));
}

// Spaces and signs become underscores, as in "top-level", since test names allow no others. Two
// cases whose names differ only in such characters would get the same test name, which GoogleTest
// does not accept.
INSTANTIATE_TEST_SUITE_P(Cases, BadManifest, ::testing::ValuesIn(kBadCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
    return name;
});

struct MalformedCase {
    // Kept as raw text, because a json value could express neither a key given twice nor a number
    // such as 1e400.
    const char* text;
    const char* message;
};

TEST(Manifest, MalformedTextIsRejected)
{
    const MalformedCase cases[] = {
        {"", "test.json: malformed JSON: "},
        {R"({"header": {"game_name": "g"},})", "test.json: malformed JSON: "},
        {R"({"header": {"game_name": "g")", "test.json: malformed JSON: "},
        {"[1, 2]", "test.json: the manifest must be a JSON object"},
        {R"({"header": {"game_name": "a", "game_name": "b"}, "room_order": []})",
         "test.json: malformed manifest: the key \"game_name\" appears twice in one object"},
        // Keys are counted per object: the same key in sibling and nested
        // objects is fine, a repeat deep inside is not.
        {R"({"rooms": [{"index": 0, "name": "a"}, {"index": 1, "views": [{"x": 1}, {"x": 2, "x": 3}]}]})",
         "test.json: malformed manifest: the key \"x\" appears twice in one object"},
        // Numbers a double cannot hold, named by their place.
        {R"({"header": {"game_name": "g", "game_id": 1e400}})",
         "test.json: header: game_id: 1e400 is beyond the range of numbers"},
        {R"({"rooms": [{"index": 0}, {"index": 1, "instances": [{"x": 0}, {"x": 0}, {"scale_x": -1.5e309}]}]})",
         "test.json: rooms[1]: instances[2]: scale_x: -1.5e309 is beyond the range of numbers"},
        {R"({"paths": [{"points": [[1, 2], [3, 4e999]]}]})",
         "test.json: paths[0]: points[1][1]: 4e999 is beyond the range of numbers"},
        {"[1, 1e999]", "test.json: [1]: 1e999 is beyond the range of numbers"},
        {"1e999", "test.json: 1e999 is beyond the range of numbers"},
    };
    for (const MalformedCase& c : cases) {
        Game game;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &game, &error)) << c.text;
        // Matches a part only: for malformed JSON the parser's own words follow the prefix.
        EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
    }
}

TEST(Manifest, UnreadableFileIsNamed)
{
    Game game;
    std::string error;
    EXPECT_FALSE(LoadManifest("/nonexistent/game.json", &game, &error));
    // Compares the whole error: the path as it was passed, with nothing about its content, because
    // nothing was read.
    EXPECT_EQ(error, "/nonexistent/game.json: cannot be read");
}

TEST(Manifest, IndicesComeFromTheManifestNotTheListOrder)
{
    json m = Base();
    // The list runs against the indices, and obj_early has a parent with a higher index than its
    // own. Names must therefore be resolved after all entries have been taken in.
    m["objects"] = {{{"index", 7}, {"name", "obj_late"}},
                    {{"index", 2}, {"name", "obj_early"}, {"parent", "obj_late"}}};
    // The new list has no obj_b, which the base's instance refers to, so the instance needs
    // another object.
    m["rooms"][0]["instances"][0]["object"] = "obj_early";
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    const auto& objects = game.data.objects;
    // The list reaches up to the highest index, 7, and so has 8 slots; those that no entry names
    // stay empty.
    ASSERT_EQ(objects.size(), 8u);
    for (size_t i : {0, 1, 3, 4, 5, 6}) EXPECT_FALSE(objects[i].has_value()) << i;
    // Stops the test before the lines below look into an empty slot.
    ASSERT_TRUE(objects[2] && objects[7]);
    EXPECT_EQ(objects[2]->name, "obj_early");
    EXPECT_EQ(objects[2]->parent, 7);
    EXPECT_EQ(game.data.rooms[0]->instances[0].object, 2);
}

// Uses only the required fields, so every value checked below is a default or taken from the game
// name.
TEST(Manifest, DefaultsAreTheRunnersOwn)
{
    Game game;
    std::string error;
    ASSERT_TRUE(
        Parse(R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}]})",
              &game, &error))
        << error;
    const Header& h = game.data.header;
    // With no file name given, the game name is used.
    EXPECT_EQ(h.fileName, "g");
    EXPECT_EQ(h.configName, "Default");
    EXPECT_FALSE(h.displayName.has_value());
    // The model stores the reverse of the manifest's debug field: 1 means that debugging is off.
    EXPECT_EQ(h.debugOff, 1);
    EXPECT_EQ(h.formatVersion, 16);
    EXPECT_EQ(h.majorVersion, 1u);
    EXPECT_EQ(h.windowWidth, 960u);
    EXPECT_EQ(h.windowHeight, 540u);
    // No instance exists, so the counter rests at 100000, the lowest id an instance may have.
    EXPECT_EQ(h.lastInstanceId, 100000u);
    // Show cursor, full-screen key and the kept flags the options reset sets.
    EXPECT_EQ(game.data.options.bits,
              0x10u | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x10000 | 0x40000);
    EXPECT_EQ(game.data.options.scale, 100);
    EXPECT_EQ(game.data.options.windowColour, 0xFFFFFFu);
    const Room& r = *game.data.rooms[0];
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    EXPECT_EQ(r.speed, 30);
    EXPECT_EQ(r.colour, 0xC0C0C0u);
    EXPECT_TRUE(r.showColour);
    // -1 stands for no creation code, in line with the empty list of code entries at the end.
    EXPECT_EQ(r.creationCode, -1);
    EXPECT_EQ(r.flags, 0u);
    // A room has all 8 backgrounds and 8 views even if the manifest lists none. These two lines
    // must stop the test, as the ones below index into the lists.
    ASSERT_EQ(r.backgrounds.size(), 8u);
    ASSERT_EQ(r.views.size(), 8u);
    EXPECT_EQ(r.views[3].borderX, 32);
    EXPECT_EQ(r.views[3].speedX, -1);
    EXPECT_EQ(r.views[3].object, -1);
    EXPECT_EQ(r.backgrounds[5].background, -1);
    EXPECT_TRUE(game.code.entries.empty());
}

TEST(Manifest, FieldsReachTheModel)
{
    json m = Base();
    // JSON has no hexadecimal numbers, so such values are given as text and read into the flag
    // words.
    m["header"]["info_flags"] = "0x8D2";
    m["header"]["function_classes"] = "0x200000000000004";
    // Two digits make one byte, in the order written, so the 32 digits fill 16 bytes and the last
    // pair, 0f, becomes guid[15].
    m["header"]["guid"] = "000102030405060708090a0b0c0d0e0f";
    m["header"]["debug"] = true;
    m["rooms"][0]["views_enabled"] = true;
    m["rooms"][0]["clear_view_background"] = true;
    // Together with the two settings above, this makes the three bits expected in flags below. It
    // is the one that counts by being false, since clearing the display is the default.
    m["rooms"][0]["clear_display"] = false;
    m["rooms"][0]["colour"] = "0x102030";
    // Both numbers are exact in single precision, so the checks below can compare them for
    // equality.
    m["rooms"][0]["physics"] = {{"gravity_y", 2.5}, {"pixels_to_metres", 0.125}};
    // Listed out of order on purpose of the check further down, with two Step events that differ
    // only in their number.
    m["objects"][0]["events"] = {{{"type", "Step"}, {"number", 2}},
                                 {{"type", "Create"}},
                                 {{"type", "Step"}, {"number", 0}},
                                 {{"type", "Collision"}, {"object", "obj_b"}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    EXPECT_EQ(game.data.header.infoFlags, 0x8D2u);
    EXPECT_EQ(game.data.header.functionClasses, 0x200000000000004u);
    EXPECT_EQ(game.data.header.guid[15], 0x0f);
    EXPECT_EQ(game.data.header.debugOff, 0);
    const Room& r = *game.data.rooms[0];
    EXPECT_EQ(r.flags, 0x7u);
    EXPECT_EQ(r.colour, 0x102030u);
    EXPECT_TRUE(r.physicsWorld);
    EXPECT_EQ(r.gravityY, 2.5f);
    EXPECT_EQ(r.pixelsToMetres, 0.125f);
    // Events by type, then number, whatever order they are listed in.
    const auto& e = game.data.objects[0]->events;
    ASSERT_EQ(e.size(), 4u);
    // Create is type 0, Step 3 and Collision 4. Within Step, number 0 comes before 2, and the
    // collision's number is 1 because obj_b has index 1.
    EXPECT_EQ((std::pair{e[0].type, e[0].number}), (std::pair{0, 0}));
    EXPECT_EQ((std::pair{e[1].type, e[1].number}), (std::pair{3, 0}));
    EXPECT_EQ((std::pair{e[2].type, e[2].number}), (std::pair{3, 2}));
    EXPECT_EQ((std::pair{e[3].type, e[3].number}), (std::pair{4, 1}));
}

TEST(Manifest, KindsAreCheckedByNameAndSpritesResolve)
{
    json m = Base();
    m["sprites"] = {{{"index", 7}, {"name", "s_ship"}}, {{"index", 2}, {"name", "s_hit"}}};
    m["backgrounds"] = {{{"index", 1}, {"name", "bg_sky"}}};
    m["objects"][0]["sprite"] = "s_ship";
    m["objects"][0]["mask"] = "s_hit";
    m["rooms"][0]["backgrounds"] = {{{"background", "bg_sky"}, {"visible", true}, {"tile_x", false},
                                     {"y", -43}, {"speed_y", 2}}};
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    // The names are kept by index, up to the highest one given: 7 makes 8 slots, empty except for
    // 2 and 7.
    ASSERT_EQ(game.kinds.sprites.size(), 8u);
    EXPECT_EQ(game.kinds.sprites[7], "s_ship");
    EXPECT_EQ(game.kinds.sprites[2], "s_hit");
    EXPECT_FALSE(game.kinds.sprites[0].has_value());
    EXPECT_EQ(game.kinds.backgrounds[1], "bg_sky");
    // The model holds the index the manifest gives the sprite, not its place in the list, which
    // would be 0 here.
    EXPECT_EQ(game.data.objects[0]->sprite, 7);
    EXPECT_EQ(game.data.objects[0]->mask, 2);
    const RoomBackground& b = game.data.rooms[0]->backgrounds[0];
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.background, 1);
    // Turned off in the manifest, whereas tile_y is left out and keeps its default of 1.
    EXPECT_EQ(b.tileX, 0);
    EXPECT_EQ(b.tileY, 1);
    EXPECT_EQ(b.y, -43);
    EXPECT_EQ(b.speedY, 2);
    // Places behind the listed backgrounds are filled with untouched default values.
    EXPECT_EQ(game.data.rooms[0]->backgrounds[1], RoomBackground{});
}

TEST(Manifest, LayeredRoomsAndHeadersReachTheModel)
{
    json m = Base();
    m["header"]["major_version"] = 2;
    m["header"]["game_speed"] = 50;
    m["header"]["objects_as_values"] = true;
    // Gives a bit of its own, so the result shows whether objects_as_values is added to the flags
    // or replaces them.
    m["header"]["info_flags"] = 1;
    m["sprites"] = {{{"index", 3}, {"name", "s_a"}}};
    m["backgrounds"] = {{{"index", 2}, {"name", "ts_ground"}}};
    // This instance has a fixed id and the base's first one has none, so the layer that lists both
    // covers given and assigned ids.
    m["rooms"][0]["instances"].push_back({{"object", "obj_a"}, {"id", 100050}});
    m["rooms"][0]["layers"] = json::parse(R"([
      { "name": "Sky", "type": "background", "depth": 900, "x": 1.5, "speed_y": -2, "visible": false,
        "sprite": "s_a", "tile_x": true, "stretch": true, "colour": "0x80FF0000", "frame": 2, "speed": 0.5,
        "speed_type": 1, "foreground": true },
      { "name": "Things", "id": 9, "type": "instances", "depth": 0, "instances": [1, 0] },
      { "type": "assets", "depth": 50,
        "tiles": [ { "sprite": "s_a", "x": 4, "y": 5, "left": 1, "top": 2, "width": 8, "height": 9,
                     "scale_x": -1, "colour": "0xFF0000FF" } ],
        "sprites": [ { "name": "marker", "sprite": "s_a", "x": -3, "rotation": 90, "frame": 1.5 } ] },
      { "name": "Ground", "type": "tiles", "tileset": "ts_ground", "width": 2, "height": 1,
        "cells": [ 1, 2147483649 ] }
    ])");
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    EXPECT_EQ(game.data.header.majorVersion, 2u);
    EXPECT_EQ(game.data.header.gameSpeed, 50.0f);
    // 0x0001 from info_flags and 0x8000 from objects_as_values.
    EXPECT_EQ(game.data.header.infoFlags, 0x8001u);
    const Room& r = *game.data.rooms[0];
    // The upper 16 bits of the flags hold the room's format version. The manifest does not give
    // one: having layers is enough to make it 2.
    EXPECT_EQ(r.flags >> 16, 2u);
    ASSERT_EQ(r.layers.size(), 4u);

    const RoomLayer& sky = r.layers[0];
    EXPECT_EQ(sky.name, "Sky");
    EXPECT_EQ(sky.id, 1);  // its place in the list, counted from 1
    EXPECT_EQ(sky.type, 1);
    EXPECT_EQ(sky.depth, 900);
    EXPECT_EQ(sky.x, 1.5f);
    EXPECT_EQ(sky.speedY, -2.0f);
    EXPECT_FALSE(sky.visible);
    // The layer and the background on it are hidden separately: visible set to false hides the
    // layer and leaves this flag alone.
    EXPECT_TRUE(sky.backgroundVisible);
    EXPECT_TRUE(sky.foreground);
    EXPECT_EQ(sky.sprite, 3);
    EXPECT_TRUE(sky.tileX);
    EXPECT_FALSE(sky.tileY);
    EXPECT_TRUE(sky.stretch);
    EXPECT_EQ(sky.colour, 0x80FF0000u);
    EXPECT_EQ(sky.frame, 2.0f);
    EXPECT_EQ(sky.speed, 0.5f);
    EXPECT_EQ(sky.speedType, 1);

    // Instance places become the instances' ids.
    const RoomLayer& things = r.layers[1];
    EXPECT_EQ(things.id, 9);
    // The manifest gives places [1, 0], and their order is kept: first the fixed id of instance 1,
    // then whatever id instance 0 received.
    EXPECT_EQ(things.instanceIds, (std::vector<int32_t>{100050, r.instances[0].id}));
    // The line above compares against this same field, so an id that was never assigned would pass
    // there unnoticed.
    EXPECT_NE(r.instances[0].id, 0);

    const RoomLayer& assets = r.layers[2];
    // Third in the list, hence 3; the 9 given to the layer before it does not shift the count.
    EXPECT_EQ(assets.id, 3);
    EXPECT_TRUE(assets.name.empty());
    ASSERT_EQ(assets.tiles.size(), 1u);
    // In a layered room a tile is cut from a sprite, and that sprite's index, 3 for s_a, is stored
    // in the background field.
    EXPECT_EQ(assets.tiles[0].background, 3);
    EXPECT_EQ(assets.tiles[0].left, 1);
    EXPECT_EQ(assets.tiles[0].height, 9);
    EXPECT_EQ(assets.tiles[0].scaleX, -1.0f);
    EXPECT_EQ(assets.tiles[0].colour, 0xFF0000FFu);
    ASSERT_EQ(assets.sprites.size(), 1u);
    EXPECT_EQ(assets.sprites[0].name, "marker");
    EXPECT_EQ(assets.sprites[0].x, -3);
    EXPECT_EQ(assets.sprites[0].rotation, 90.0f);
    EXPECT_EQ(assets.sprites[0].frame, 1.5f);
    // Left out in the manifest, so this is the default.
    EXPECT_EQ(assets.sprites[0].speed, 1.0f);

    const RoomLayer& ground = r.layers[3];
    // Tilesets are looked up among the backgrounds, where ts_ground has index 2.
    EXPECT_EQ(ground.tileset, 2);
    EXPECT_EQ(ground.cellsWide, 2);
    EXPECT_EQ(ground.cellsHigh, 1);
    // 2147483649 is 0x80000001, which does not fit a signed 32-bit number, so the top bit survives
    // only if cells are read as unsigned.
    EXPECT_EQ(ground.cells, (std::vector<uint32_t>{1, 0x80000001u}));
}

// The counterpart of the test above: without layers or a major version in the manifest, none of
// the newer markings may appear.
TEST(Manifest, RoomsWithoutLayersKeepFormatVersion0AndHeadersMajorVersion1)
{
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(Base().dump(), &game, &error)) << error;
    EXPECT_EQ(game.data.header.majorVersion, 1u);
    EXPECT_EQ(game.data.header.infoFlags & 0x8000u, 0u);
    EXPECT_EQ(game.data.rooms[0]->flags >> 16, 0u);
    EXPECT_TRUE(game.data.rooms[0]->layers.empty());
}

TEST(Manifest, KeywordsAreNames)
{
    json m = Base();
    m["instance_variables"][0]["name"] = "char";
    m["objects"].push_back({{"index", 2}, {"name", "class"}});
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    // The model keeps the name as it was given; the underscore belongs only to the form HeaderName
    // returns.
    EXPECT_EQ(game.code.slotNames[1], "char");
    EXPECT_EQ(game.data.objects[2]->name, "class");
    EXPECT_EQ(HeaderName("char"), "char_");
    // Spelled-out operators such as and_eq are reserved words in C++ too.
    EXPECT_EQ(HeaderName("and_eq"), "and_eq_");
    // Only a whole word counts: chara merely begins with a keyword.
    EXPECT_EQ(HeaderName("chara"), "chara");
}

TEST(Manifest, InstanceIdsLeftOpenFollowTheGivenOnes)
{
    json m = Base();
    // The instance with a fixed id stands between two without one, which shows that the open ids
    // wait until every given id is known.
    m["rooms"][0]["instances"] = {
        {{"object", "obj_a"}}, {{"object", "obj_a"}, {"id", 100020}}, {{"object", "obj_b"}}};
    m["rooms"].push_back({{"index", 1}, {"name", "rm_b"}, {"instances", {{{"object", "obj_a"}}}}});
    Game game;
    std::string error;
    ASSERT_TRUE(Parse(m.dump(), &game, &error)) << error;
    const auto& a = game.data.rooms[0]->instances;
    // The highest given id is 100020, so the open ones are numbered from 100021 in list order:
    // 100021 and 100022 in this room, then 100023 in the next. The numbering runs on through the
    // rooms and does not start again.
    EXPECT_EQ(a[0].id, 100021);
    EXPECT_EQ(a[1].id, 100020);
    EXPECT_EQ(a[2].id, 100022);
    EXPECT_EQ(game.data.rooms[1]->instances[0].id, 100023);
    // New instances at run time take the counter plus one: no clash.
    EXPECT_EQ(game.data.header.lastInstanceId, 100023u);
}

}  // namespace
}  // namespace datafile
