// What a data file holds, as the builder writes it and its reader reads it
// back, and the compiled half's tables that go with it. Resources stand at
// their index; an empty optional is an empty slot.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/audio_model.h"
#include "tools/datafile/bytecode.h"
#include "tools/datafile/extension_model.h"

namespace datafile {

// The format this builder writes.
constexpr uint8_t kWrittenFormatVersion = 16;
constexpr uint32_t kWrittenMajorVersion = 1;
// The version word before a vector sprite's block: below 8, so no page
// entries precede the block.
constexpr uint32_t kWrittenVectorVersion = 7;

struct Header {
    uint8_t debugOff = 1;
    uint8_t formatVersion = kWrittenFormatVersion;
    std::string fileName;
    std::string configName;
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    uint32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    std::string gameName;
    uint32_t majorVersion = kWrittenMajorVersion;
    uint32_t minorVersion = 0;
    uint32_t release = 0;
    uint32_t build = 0;
    uint32_t windowWidth = 960;
    uint32_t windowHeight = 540;
    uint32_t infoFlags = 0;
    std::optional<std::string> displayName;
    uint64_t functionClasses = 0;
    uint32_t steamAppId = 0;
    uint32_t debuggerPort = 0;
    std::vector<int32_t> roomOrder;
    // Layer-format headers (major version 2 on) end with reserved words and
    // the game speed in frames per second.
    float gameSpeed = 60;

    bool operator==(const Header&) const = default;
};

struct Constant {
    std::string name;
    std::string value;
    bool operator==(const Constant&) const = default;
};

// The newer layout of the options chunk. The defaults are the runner's own
// option defaults, so a manifest that says nothing changes nothing.
struct Options {
    uint64_t bits = 0x57E10;
    int32_t scale = 100;
    uint32_t windowColour = 0xFFFFFF;
    int32_t colourDepth = 0;
    int32_t resolution = 0;
    int32_t frequency = 0;
    int32_t keptValue36 = 0;
    int32_t keptValue40 = 0;
    int32_t flagWord = 1;
    std::vector<Constant> constants;

    bool operator==(const Options&) const = default;
};

struct Language {
    std::string name;
    std::string region;
    std::vector<std::string> texts;  // in key order
    bool operator==(const Language&) const = default;
};

struct Languages {
    std::vector<std::string> keys;
    std::vector<Language> languages;
    bool operator==(const Languages&) const = default;
};

struct PathPoint {
    float x = 0, y = 0, speed = 100;
    bool operator==(const PathPoint&) const = default;
};

struct Path {
    std::string name;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = true;
    int32_t precision = 4;
    std::vector<PathPoint> points;
    bool operator==(const Path&) const = default;
};

struct Script {
    std::string name;
    int32_t codeIndex = -1;
    bool operator==(const Script&) const = default;
};

struct Moment {
    int32_t step = 0;
    int32_t codeIndex = -1;
    bool operator==(const Moment&) const = default;
};

struct Timeline {
    std::string name;
    std::vector<Moment> moments;  // steps ascending
    bool operator==(const Timeline&) const = default;
};

struct ObjectEvent {
    int32_t type = 0;
    int32_t number = 0;
    int32_t codeIndex = -1;
    bool operator==(const ObjectEvent&) const = default;
};

struct Vertex {
    float x = 0, y = 0;
    bool operator==(const Vertex&) const = default;
};

struct Object {
    std::string name;
    int32_t sprite = -1;
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 0;
    float density = 0;
    float restitution = 0;
    int32_t group = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<Vertex> vertices;
    std::vector<ObjectEvent> events;  // by type, then number
    bool operator==(const Object&) const = default;
};

struct RoomBackground {
    int32_t visible = 0;
    int32_t foreground = 0;
    int32_t background = -1;
    int32_t x = 0, y = 0;
    int32_t tileX = 1, tileY = 1;
    int32_t speedX = 0, speedY = 0;
    int32_t stretch = 0;
    bool operator==(const RoomBackground&) const = default;
};

struct RoomView {
    int32_t visible = 0;
    int32_t viewX = 0, viewY = 0, viewWidth = 640, viewHeight = 480;
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t object = -1;
    bool operator==(const RoomView&) const = default;
};

struct RoomInstance {
    int32_t x = 0, y = 0;
    int32_t object = -1;
    int32_t id = 0;
    int32_t creationCode = -1;
    float scaleX = 1, scaleY = 1;
    uint32_t colour = 0xFFFFFFFF;
    float rotation = 0;
    int32_t preCreationCode = -1;
    bool operator==(const RoomInstance&) const = default;
};

struct RoomTile {
    int32_t x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float scaleX = 1, scaleY = 1;
    uint32_t colour = 0xFFFFFFFF;
    bool operator==(const RoomTile&) const = default;
};

// A sprite placed on an asset layer.
struct RoomLayerSprite {
    std::string name;
    int32_t sprite = -1;
    int32_t x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    uint32_t colour = 0xFFFFFFFF;  // alpha on top, the rest as a blend
    float speed = 1;
    int32_t speedType = 0;
    float frame = 0, rotation = 0;
    bool operator==(const RoomLayerSprite&) const = default;
};

// One layer of a room of format version 2 or more; the fields of its type
// are the ones written.
struct RoomLayer {
    std::string name;  // empty: none
    int32_t id = 0;
    int32_t type = 1;  // 1 background, 2 instances, 3 assets, 4 tiles
    int32_t depth = 0;
    float x = 0, y = 0, speedX = 0, speedY = 0;
    bool visible = true;
    // background
    bool backgroundVisible = true, foreground = false, tileX = false, tileY = false, stretch = false;
    int32_t sprite = -1;
    uint32_t colour = 0xFFFFFFFF;  // 0xAARRGGBB
    float frame = 0, speed = 1;
    int32_t speedType = 0;
    // instances
    std::vector<int32_t> instanceIds;
    // assets
    std::vector<RoomTile> tiles;
    std::vector<RoomLayerSprite> sprites;
    // tiles
    int32_t tileset = -1, cellsWide = 0, cellsHigh = 0;
    std::vector<uint32_t> cells;
    bool operator==(const RoomLayer&) const = default;
};

struct Room {
    std::string name;
    std::string caption;
    int32_t width = 640, height = 480;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t creationCode = -1;
    uint32_t flags = 0;
    std::vector<RoomBackground> backgrounds = std::vector<RoomBackground>(8);
    std::vector<RoomView> views = std::vector<RoomView>(8);
    std::vector<RoomInstance> instances;
    std::vector<RoomTile> tiles;
    bool physicsWorld = false;
    int32_t physicsTop = 0, physicsLeft = 0, physicsRight = 0, physicsBottom = 0;
    float gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0;
    // Written when the format version in the flags' upper half is 2 or more.
    std::vector<RoomLayer> layers;
    bool operator==(const Room&) const = default;
};

// Images packed onto texture pages: one entry per image, trimmed of its
// transparent border (the offsets and full size say where it lay), and the
// pages as PNG files.
struct PageEntry {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t xOffset = 0, yOffset = 0;
    int16_t targetWidth = 0, targetHeight = 0;
    int16_t fullWidth = 0, fullHeight = 0;
    int16_t page = 0;
    bool operator==(const PageEntry&) const = default;
};

struct TexturePages {
    std::vector<std::vector<uint8_t>> pngs;
    std::vector<PageEntry> entries;
    // Named images of the EMBI chunk: name and entry index.
    std::vector<std::pair<std::string, uint32_t>> embedded;
    bool operator==(const TexturePages&) const = default;
};

// A sprite in the older entry layout: frames are texture-page entries (by
// index) of one size; masks are packed (rows of (width + 7) / 8 bytes, the
// leftmost pixel in the top bit), one per frame or one shared.
struct Sprite {
    std::string name;
    int32_t width = 1, height = 1;
    int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t bboxMode = 0;       // 0 automatic, 1 full, 2 manual
    int32_t collisionKind = 0;  // 0 box, 1 precise, 2 rotated box
    int32_t xorigin = 0, yorigin = 0;
    std::vector<uint32_t> frames;  // page entries
    int32_t maskCount = 0;
    std::vector<uint8_t> masks;
    int32_t kind = 0;                // 0 bitmap, 1 vector, 2 skeleton
    std::vector<uint8_t> vectorData;  // kind 1: the vector block, whole words
    // Kind 2: the skeleton and atlas texts as read (the file holds them
    // scrambled), the page image's PNG bytes and size.
    std::vector<uint8_t> skeletonJson, skeletonAtlas, skeletonTexture;
    int32_t skeletonTextureWidth = 0, skeletonTextureHeight = 0;
    bool operator==(const Sprite&) const = default;
};

// A font rasterised at build time: all glyphs on one texture-page entry (by
// index), records sorted by character, no kerning pairs.
struct FontGlyph {
    uint16_t character = 0;
    uint16_t x = 0, y = 0, width = 0;
    int16_t height = 0, shift = 0, offset = 0;
    bool operator==(const FontGlyph&) const = default;
};

struct Font {
    std::string name;
    std::string face;  // the family the face file names
    int32_t size = 12;
    bool bold = false, italic = false;
    // Bits 0-15 the first character, 16-23 the character set, 24-31 the
    // antialiasing level plus 1 (0 in either: the runner's default).
    uint32_t range = 32;
    int32_t last = 127;
    uint32_t entry = 0;
    float xScale = 1, yScale = 1;
    std::vector<FontGlyph> glyphs;
    bool operator==(const Font&) const = default;
};

// One SHDR entry: the GLSL pair of the game's shader (the other languages'
// texts are absent). The files are named in the manifest and read by the
// builder; a shader without files has empty texts.
struct Shader {
    std::string name;
    std::string vertex, fragment;
    bool operator==(const Shader&) const = default;
};

// A background: its flags and the texture-page entry (by index) of its
// image, -1 for none.
struct Background {
    std::string name;
    bool transparent = false, smooth = false, preload = false;
    int32_t entry = -1;
    bool operator==(const Background&) const = default;
};

struct DataFileContent {
    Header header;
    Options options;
    Languages languages;
    ExtensionPackages extensions;  // EXTN
    std::vector<std::optional<Path>> paths;
    std::vector<std::optional<Script>> scripts;
    std::vector<int32_t> globalInitCode;  // GLOB
    std::vector<std::optional<Timeline>> timelines;
    std::vector<std::optional<Object>> objects;
    std::vector<std::optional<Room>> rooms;
    std::vector<std::optional<Sprite>> sprites;
    std::vector<std::optional<Font>> fonts;
    std::vector<std::optional<Background>> backgrounds;  // BGND
    TexturePages pages;
    std::vector<std::optional<Sound>> sounds;              // SOND
    std::vector<std::optional<std::string>> audioGroups;   // AGRP
    std::vector<std::vector<uint8_t>> waves;               // AUDO: group 0
    std::optional<Bytecode> bytecode;                      // CODE, VARI, FUNC
    std::vector<std::optional<Shader>> shaders;            // SHDR
    bool operator==(const DataFileContent&) const = default;
};

// One compiled function of the code table, at its code index.
struct CodeFunction {
    std::string name;
    bool script = false;  // a ScriptBody rather than an EventBody
};

// The compiled half's tables: entries in code-index order; variable names by
// slot (a name that is global and instance variable stands at both slots)
// and whether each slot is the global's; the builtins the compiled code uses.
struct CodeTableContent {
    std::vector<CodeFunction> entries;
    std::vector<std::string> slotNames;
    std::vector<bool> globalSlots;  // beside slotNames
    std::vector<std::string> builtinVariables;
    std::vector<std::string> builtinFunctions;
};

// Kinds whose records the data file does not carry yet: their names at
// their indices, so that references are checked and game code has constants.
struct NamedKinds {
    std::vector<std::optional<std::string>> sprites;
    std::vector<std::optional<std::string>> backgrounds;
    std::vector<std::optional<std::string>> sounds;
    std::vector<std::optional<std::string>> audioGroups;
    std::vector<std::optional<std::string>> fonts;
    std::vector<std::optional<std::string>> shaders;
};

// The manifest's images: PNG files to pack onto pages of size x size pixels,
// padding pixels apart.
struct ImageSpec {
    std::string name;
    std::string file;
    bool embedded = false;
};

// A collision mask drawn from a described shape rather than from the
// frames' alpha. Disc: pixels whose centre lies within radius of the origin.
// Rows: one centred run of set pixels per row, top down. Pixels: rows of
// '#' (set) and '.' (clear). Rectangle: the inclusive box.
struct MaskShape {
    enum Kind { kNone, kDisc, kRows, kPixels, kRectangle } kind = kNone;
    double radius = 0;
    std::vector<int32_t> widths;
    std::vector<std::string> pixels;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A manifest sprite before its images are packed: frames by image name.
struct SpriteWish {
    std::vector<std::string> frames;
    bool separateMasks = true;
    MaskShape mask;
    std::string vectorFile;  // a vector sprite's file, beside the manifest
    // A skeleton sprite's three files, beside the manifest.
    std::string skeletonJson, skeletonAtlas, skeletonTexture;
};

// A manifest font before it is rasterised: the face file as written and
// the characters wanted, ascending.
struct FontWish {
    std::string file;
    std::vector<uint32_t> characters;
    bool antialias = false;
};

struct TexturePageSpec {
    int32_t size = 1024;
    int32_t padding = 2;
    std::vector<ImageSpec> images;
};

// A manifest shader's source files (empty: none).
struct ShaderFiles {
    std::string vertex, fragment;
};

struct Game {
    DataFileContent data;
    std::vector<ShaderFiles> shaderFiles;  // beside data.shaders
    TexturePageSpec pageSpec;
    std::vector<SpriteWish> spriteWishes;  // beside data.sprites
    std::vector<std::optional<FontWish>> fontWishes;  // beside data.fonts
    CodeTableContent code;
    NamedKinds kinds;
    AudioFiles audioFiles;
    BytecodeSpec bytecodeSpec;
};

// Names of the event types in code-entry names, by type number (0..14).
extern const std::array<const char*, 15> kEventTypeNames;

}  // namespace datafile
