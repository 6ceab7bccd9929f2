// The game's pictures as described in its asset files: for each sprite its
// size, origin, frame count, the look it is drawn with, and the sprite fields
// (collision kind, box, described mask) passed on to the data-file builder.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pictures {

struct Rgb {
    double r = 1, g = 1, b = 1;
};

enum class Look {
    kBullet,    // a glowing disc (or oval) of its colour
    kGlow,      // a soft ring of light: flashes, auras, sparks
    kCharacter,  // a person of the cast: play sprite, portrait, cut-in, select art
    kFairy,      // a small winged enemy whose wings flap across its frames
    kCreature,   // an enemy or servant shaped as its kind says
    kScenery,    // a tree, bush, rock, wall, building or stain, muted
    kLettering,  // words set in a face with outline and gradient, one text a frame
    kIcon,       // a symbol of the interface: pointer, life, bomb, power, gauges, markers
    kItem,       // a pickup: its kind's own shape, turning across its frames
    kSolid,     // the whole frame one opaque colour: stretched and tinted panels
    kFrame,     // a nine-slice window frame of 3 x 3 parts
    kClip,      // nine parts opaque outside a rounded window: what a frame cuts away
    kStrip,     // a gradient strip, one set of stops a frame
    kGlyphs,    // one character a frame, rasterised from a face
    kMask,      // a collision shape that is never drawn: a faint outline
    kBackdrop,  // a large patterned panel: backgrounds of spells and menus
    // Scenery of rooms, each drawn so that it repeats without a seam (a tile
    // set per cell):
    kGround,      // opaque ground: soil, grass or water with specks and stones
    kStars,       // opaque night: a dark field of stars
    kSky,         // opaque sky with drifting clouds
    kClouds,      // clouds alone on a transparent field
    kStructures,  // buildings, pillars and platforms on a transparent field
    kPattern,     // opaque lattice of diamonds and sparks
    kChecker,     // a test card of squares
    kVeil,        // the whole picture its colour at half opacity: dims what lies under it
};

// What the builder makes of a picture.
enum class Resource { kSprite, kBackground };

// A member of the cast, drawn the same in every picture that shows them.
struct Character {
    Rgb hair, outfit, trim, eyes, skin{1.0, 0.87, 0.78};
    std::string style = "long";  // hair: long, short, twin, bun, bob, wild
    std::string lower = "skirt";  // skirt, legs, robe
    std::string extra;            // ribbon, hat, halo, horns, band or nothing
    std::string build = "normal";  // normal, slim, tall, small, broad
    std::string top = "dress";     // dress, tunic, jacket, coat, robe
    std::string sleeves = "puff";  // puff, fitted, wide
    std::string neck = "bow";      // bow, collar, tie, scarf, jewel, nothing
    std::string arms = "side";     // how the arms rest in portraits: side, akimbo, clasped, open
    Rgb shoes{0.35, 0.3, 0.3};
    bool caped = false;  // a cape of `cape` behind the body
    Rgb cape;
};

struct Picture {
    std::string name;
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    int frames = 1;
    Look look = Look::kSolid;
    Rgb colour;
    std::string kind;                     // what a look draws: a creature's, icon's or item's kind
    std::string pose;                     // characters: play, idle, move, attack, bust, lower, full
    std::vector<Rgb> palette;             // further colours of the look
    std::vector<std::string> words;       // kLettering: one text a frame, or one for all
    std::vector<std::string> castNames;   // kCharacter: one a frame, or one for all
    std::vector<Character> cast;          // resolved from castNames
    std::vector<std::vector<Rgb>> stops;  // kStrip: per frame
    std::string face;                     // kGlyphs, kLettering: file name of the face
    std::u32string chars;                 // kGlyphs: one a frame
    bool proportional = false;            // kGlyphs: glyphs start at the left edge
    int outline = 0;                      // kGlyphs: a dark rim this wide round bolder letters, spaced by their advance
    nlohmann::json spriteFields;          // passed to the builder as they stand
    Resource resource = Resource::kSprite;
    int cellWidth = 0, cellHeight = 0;    // scenery: the grid of a tile set (0: one cell)
};

using Cast = std::map<std::string, Character>;

// Reads one asset file ({"pictures": [...]} and, when cast is given, an
// optional {"cast": {name: character}}); appends to out. False with a message
// naming the file, the entry and the field.
bool ReadPictureList(std::string_view text, const std::string& fileName, std::vector<Picture>* out,
                     std::string* error, Cast* cast = nullptr);

// Gives each character picture the members its castNames name; false with a
// message naming the picture and the missing member.
bool ResolveCast(const Cast& cast, std::vector<Picture>* pictures, std::string* error);

// The manifest fragment for the pictures: their frame images on texture
// pages, the sprites' fields, frames named <sprite>__<n>, and the
// backgrounds' images.
nlohmann::json ManifestFragment(const std::vector<Picture>& pictures);
std::string FrameName(const Picture& picture, int frame);

}  // namespace pictures
