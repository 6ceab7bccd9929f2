// The game data file's layouts, shared by the runner's loaders and the
// builder that writes the file: tags, field positions and record sizes, a
// bounds-checked reader and a little-endian writer. Every number in the file
// is little-endian; references are u32 offsets from the first byte of the
// file (the "FORM" tag), 0 meaning none.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace datafile {

// A tag as the 32-bit word its four characters make when read little-endian.
constexpr uint32_t Tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}
// The four characters of a tag word, for messages and dumps.
std::string TagText(uint32_t tag);

constexpr uint32_t kTagFORM = Tag("FORM");
constexpr uint32_t kTagGEN8 = Tag("GEN8");
constexpr uint32_t kTagOPTN = Tag("OPTN");
constexpr uint32_t kTagLANG = Tag("LANG");
constexpr uint32_t kTagEXTN = Tag("EXTN");
constexpr uint32_t kTagSOND = Tag("SOND");
constexpr uint32_t kTagAGRP = Tag("AGRP");
constexpr uint32_t kTagSPRT = Tag("SPRT");
constexpr uint32_t kTagBGND = Tag("BGND");
constexpr uint32_t kTagPATH = Tag("PATH");
constexpr uint32_t kTagSCPT = Tag("SCPT");
constexpr uint32_t kTagGLOB = Tag("GLOB");
constexpr uint32_t kTagSHDR = Tag("SHDR");
constexpr uint32_t kTagFONT = Tag("FONT");
constexpr uint32_t kTagTMLN = Tag("TMLN");
constexpr uint32_t kTagOBJT = Tag("OBJT");
constexpr uint32_t kTagROOM = Tag("ROOM");
constexpr uint32_t kTagTPAG = Tag("TPAG");
constexpr uint32_t kTagSTRG = Tag("STRG");
constexpr uint32_t kTagTXTR = Tag("TXTR");
constexpr uint32_t kTagAUDO = Tag("AUDO");
constexpr uint32_t kTagEMBI = Tag("EMBI");

// "FORM", the u32 length of the rest, then chunks of {tag, u32 length, body}.
constexpr size_t kFormHeaderSize = 8;
constexpr size_t kChunkHeaderSize = 8;

// Chunks that hold resources start with a u32 count and that many u32
// references to the entries (0: an empty slot).
constexpr size_t kListCount = 0;
constexpr size_t kListEntries = 4;

// The game header.
namespace gen8 {
constexpr size_t kDebugOff = 0;       // u8: 0 when built for the debugger
constexpr size_t kFormatVersion = 1;  // u8
constexpr size_t kFileName = 4;       // string
constexpr size_t kConfigName = 8;     // string
constexpr size_t kLastInstanceId = 12;
constexpr size_t kLastTileId = 16;
constexpr size_t kGameId = 20;
constexpr size_t kGuid = 24;  // 16 bytes
constexpr size_t kGuidSize = 16;
constexpr size_t kGameName = 40;  // string
constexpr size_t kMajorVersion = 44;
constexpr size_t kMinorVersion = 48;
constexpr size_t kRelease = 52;
constexpr size_t kBuild = 56;
constexpr size_t kWindowWidth = 60;       // format version 8 on
constexpr size_t kWindowHeight = 64;      // format version 8 on
constexpr size_t kInfoFlags = 68;         // format version 8 on
constexpr size_t kDisplayName = 100;      // string, format version 10 on
constexpr size_t kFunctionClasses = 112;  // u64, format version 12 on
constexpr size_t kSteamAppId = 120;       // format version 13 on
constexpr size_t kDebuggerPort = 124;     // format version 14 on
// From format version 14 on the room order follows the debugger port.
constexpr size_t kRoomOrderCount = 128;
// Layered-room mode (major version above 1) from format version 14 on: 40
// reserved bytes and the f32 game speed behind the room order.
constexpr size_t kLayeredReservedSize = 40;

// Where the room-order count stands for a format version; the list follows it.
constexpr size_t RoomOrderCountOffset(int formatVersion)
{
    if (formatVersion < 8) return 36;
    if (formatVersion < 10) return 100;
    if (formatVersion == 10) return 104;
    if (formatVersion == 11) return 112;
    if (formatVersion == 12) return 120;
    if (formatVersion == 13) return 124;
    return kRoomOrderCount;
}
}  // namespace gen8

// Game options, newer layout (first word negative).
namespace optn {
constexpr size_t kMarker = 0;         // i32, negative
constexpr size_t kLayoutVersion = 4;  // i32, must be 2
constexpr int32_t kSupportedLayout = 2;
constexpr size_t kBits = 8;  // u64, the low 32 bits are read
constexpr size_t kScale = 16;
constexpr size_t kWindowColour = 20;
constexpr size_t kColourDepth = 24;
constexpr size_t kResolution = 28;
constexpr size_t kFrequency = 32;
constexpr size_t kKeptValue36 = 36;
constexpr size_t kKeptValue40 = 40;
constexpr size_t kImage = 52;  // reference to an image
constexpr size_t kFlagWord = 56;
constexpr size_t kConstantCount = 60;
constexpr size_t kConstants = 64;
constexpr size_t kConstantSize = 8;  // name, value: string references
}  // namespace optn

// Languages: u32 (unused), language count L, key count K, K key strings, then
// L records of K + 2 string references (name, region, texts in key order).
namespace lang {
constexpr size_t kUnused = 0;
constexpr size_t kLanguageCount = 4;
constexpr size_t kKeyCount = 8;
constexpr size_t kKeys = 12;
}  // namespace lang

namespace path {
constexpr size_t kName = 0;
constexpr size_t kKind = 4;
constexpr size_t kClosed = 8;
constexpr size_t kPrecision = 12;
constexpr size_t kPointCount = 16;
constexpr size_t kPoints = 20;
constexpr size_t kPointSize = 12;  // x, y, speed: f32
}  // namespace path

// Sprite entries: the head, then (older layout, frame count 0 or more) the
// frame-entry offsets, the mask count and the packed masks.
namespace sprt {
constexpr size_t kName = 0;
constexpr size_t kWidth = 4;
constexpr size_t kHeight = 8;
constexpr size_t kBBoxLeft = 12;
constexpr size_t kBBoxRight = 16;
constexpr size_t kBBoxBottom = 20;
constexpr size_t kBBoxTop = 24;
constexpr size_t kTransparent = 28;
constexpr size_t kSmooth = 32;
constexpr size_t kPreload = 36;
constexpr size_t kBBoxMode = 40;
constexpr size_t kCollisionKind = 44;
constexpr size_t kXOrigin = 48;
constexpr size_t kYOrigin = 52;
constexpr size_t kFrameCount = 56;  // -1: the newer layout
constexpr size_t kOldTail = 60;
constexpr size_t kKind = 64;        // newer layout
constexpr size_t kNewTail = 68;

// A skeleton sprite's tail: a skipped word, the JSON length, the atlas length,
// the texture length, the texture's width and height, then the JSON and atlas
// texts, scrambled each on its own, and the texture's PNG bytes.
constexpr size_t kSkeletonWords = 24;
constexpr uint32_t kSkeletonScrambleSeed = 0x5C1E7A11u;
// Each byte moves by the low byte of a state that starts at the seed and
// then becomes state * (state + 1).
inline void SkeletonScramble(uint8_t* bytes, size_t length, bool undo)
{
    uint32_t state = kSkeletonScrambleSeed;
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = uint8_t(undo ? bytes[i] - uint8_t(state) : bytes[i] + uint8_t(state));
        state = state * (state + 1);
    }
}
}  // namespace sprt

// Font entry: name, face name, size, bold, italic, range word, last
// character, page entry, x and y scale, glyph count G, G glyph offsets. The
// chunk's entry offsets are followed by a 512-byte table nothing reads.
namespace font {
constexpr size_t kName = 0;
constexpr size_t kFace = 4;
constexpr size_t kSize = 8;
constexpr size_t kBold = 12;
constexpr size_t kItalic = 16;
constexpr size_t kRange = 20;
constexpr size_t kLast = 24;
constexpr size_t kPage = 28;
constexpr size_t kXScale = 32;
constexpr size_t kYScale = 36;
constexpr size_t kGlyphCount = 40;
constexpr size_t kGlyphs = 44;
constexpr size_t kGlyphSize = 16;
constexpr size_t kGlyphKerningCount = 14;
constexpr size_t kUnusedTable = 512;
}  // namespace font

// BGND entry: six words, then the tile-set words of layer-format data.
namespace bgnd {
constexpr size_t kName = 0;
constexpr size_t kTransparent = 4;
constexpr size_t kSmooth = 8;
constexpr size_t kPreload = 12;
constexpr size_t kPageEntry = 16;
constexpr size_t kVersion = 20;
constexpr size_t kEntrySize = 24;
constexpr int32_t kWrittenVersion = 1;
}  // namespace bgnd

namespace scpt {
constexpr size_t kName = 0;
constexpr size_t kCodeIndex = 4;
constexpr size_t kRecordSize = 8;
}  // namespace scpt

// Shader: name, type (bit 31: a tail follows), eight source texts (vertex
// and fragment of four languages), attribute count n, n attribute names;
// with bit 31 a version, from version 1 four {blob, size} pairs, from
// version 2 two more.
namespace shdr {
constexpr size_t kName = 0;
constexpr size_t kType = 4;
constexpr size_t kSources = 8;
constexpr size_t kSourceCount = 8;
constexpr size_t kAttributeCount = 40;
constexpr size_t kAttributes = 44;
constexpr uint32_t kTypeHasTail = 0x80000000u;
}  // namespace shdr

// Timeline: name, moment count m, m pairs {step, reference of an action list}.
namespace tmln {
constexpr size_t kName = 0;
constexpr size_t kMomentCount = 4;
constexpr size_t kMoments = 8;
constexpr size_t kMomentSize = 8;
constexpr size_t kMomentStep = 0;
constexpr size_t kMomentEvent = 4;
}  // namespace tmln

// An action list (a timeline moment, and an object event behind its
// sub-number) is {count, count references of action records}; only the first
// action is read, for the code index in its word 8.
namespace action {
constexpr size_t kCodeIndex = 32;
constexpr size_t kRecordSize = 36;
}  // namespace action

// Object entry, by 32-bit word.
namespace objt {
constexpr size_t kName = 0;
constexpr size_t kSprite = 1;
constexpr size_t kVisible = 2;
constexpr size_t kSolid = 3;
constexpr size_t kDepth = 4;
constexpr size_t kPersistent = 5;
constexpr size_t kParent = 6;
constexpr size_t kMask = 7;
// Format version 6 on.
constexpr size_t kUsesPhysics = 8;
constexpr size_t kSensor = 9;
constexpr size_t kShape = 10;
constexpr size_t kDensity = 11;
constexpr size_t kRestitution = 12;
constexpr size_t kGroup = 13;
constexpr size_t kLinearDamping = 14;
constexpr size_t kAngularDamping = 15;
constexpr size_t kVertexCount = 16;
// Format version 9 on; below it these take friction 0.2, awake 1, kinematic 0.
constexpr size_t kFriction = 17;
constexpr size_t kAwake = 18;
constexpr size_t kKinematic = 19;
constexpr size_t kVertexSize = 8;  // x, y: f32
// The number of event types an object has lists for.
constexpr int kEventTypeCount = 15;

// The word behind the fixed fields: the vertices, then the event-kind count.
constexpr size_t VerticesWord(int formatVersion)
{
    if (formatVersion < 6) return 8;
    if (formatVersion < 9) return 17;
    return 20;
}
// An event list is {N, N references of event entries}; an event entry is
// {sub-number, action count, action references}.
constexpr size_t kEventSubNumber = 0;
constexpr size_t kEventActionCount = 4;
constexpr size_t kEventActions = 8;
}  // namespace objt

// Room record (88 bytes) and the entries of its lists; each list is a count
// and that many references.
namespace room {
constexpr size_t kName = 0;
constexpr size_t kCaption = 4;
constexpr size_t kWidth = 8;
constexpr size_t kHeight = 12;
constexpr size_t kSpeed = 16;
constexpr size_t kPersistent = 20;
constexpr size_t kColour = 24;
constexpr size_t kShowColour = 28;
constexpr size_t kCreationCode = 32;
constexpr size_t kFlags = 36;
constexpr size_t kBackgrounds = 40;
constexpr size_t kViews = 44;
constexpr size_t kInstances = 48;
constexpr size_t kTiles = 52;
constexpr size_t kPhysicsWorld = 56;  // format version 6 on
constexpr size_t kPhysicsTop = 60;
constexpr size_t kPhysicsLeft = 64;
constexpr size_t kPhysicsRight = 68;
constexpr size_t kPhysicsBottom = 72;
constexpr size_t kGravityX = 76;        // f32
constexpr size_t kGravityY = 80;        // f32
constexpr size_t kPixelsToMetres = 84;  // f32
constexpr size_t kRecordSize = 88;
constexpr size_t kLayerList = 88;  // room format version 2 on

constexpr uint32_t kFlagViewsEnabled = 0x1;
constexpr uint32_t kFlagClearViewBackground = 0x2;
constexpr uint32_t kFlagDoNotClearDisplay = 0x4;
// The upper 16 bits (signed): above 1 the record carries layers.
constexpr int LayerFormat(uint32_t flags) { return int16_t(uint16_t(flags >> 16)); }

constexpr int kBackgroundCount = 8;
constexpr int kViewCount = 8;
constexpr size_t kBackgroundWords = 10;
constexpr size_t kViewWords = 14;

namespace instance {
constexpr size_t kX = 0;
constexpr size_t kY = 4;
constexpr size_t kObject = 8;
constexpr size_t kId = 12;
constexpr size_t kCreationCode = 16;
constexpr size_t kScaleX = 20;    // f32
constexpr size_t kScaleY = 24;    // f32
constexpr size_t kColour = 28;    // 0xAARRGGBB
constexpr size_t kRotation = 32;  // f32
constexpr size_t kPreCreationCode = 36;
constexpr size_t kSize = 40;
}  // namespace instance

constexpr size_t kTileSize = 48;
}  // namespace room

// Strings: a u32 count and that many references of {u32 byte length, the
// bytes, NUL}. A string reference elsewhere points at the first byte of the
// text, 4 bytes behind its length.
namespace strg {
constexpr size_t kLengthSize = 4;
}

// One chunk found in a file: its tag, where its body starts and its length.
struct Chunk {
    uint32_t tag;
    uint32_t body;
    uint32_t length;
};

// Reads fields of a data file in memory. Every read is checked against the
// file's end and fails, leaving the output alone, instead of reading past it.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }
    bool Contains(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }

    bool U8(size_t offset, uint8_t* out) const { return Get(offset, out); }
    bool U16(size_t offset, uint16_t* out) const { return Get(offset, out); }
    bool U32(size_t offset, uint32_t* out) const { return Get(offset, out); }
    bool I32(size_t offset, int32_t* out) const { return Get(offset, out); }
    bool U64(size_t offset, uint64_t* out) const { return Get(offset, out); }
    bool F32(size_t offset, float* out) const { return Get(offset, out); }

    // The NUL-terminated text at a reference; false for 0, a reference outside
    // the file, or a text whose NUL is missing before the end of the file.
    bool Text(uint32_t reference, std::string_view* out) const;

private:
    template <typename T>
    bool Get(size_t offset, T* out) const
    {
        if (!Contains(offset, sizeof(T))) return false;
        std::memcpy(out, data_ + offset, sizeof(T));
        return true;
    }

    const uint8_t* data_;
    size_t size_;
};

// Lists the chunks of a FORM file in order. False, with a message, when the
// file is no FORM, its length disagrees with the size, or a chunk runs past
// the end; the chunks before the fault are listed.
bool ListChunks(const Reader& reader, std::vector<Chunk>* chunks, std::string* error);

// Appends little-endian fields to a growing file; Patch fills in a word
// reserved earlier, once its value (often a reference) is known.
class Writer {
public:
    size_t Size() const { return bytes_.size(); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v) { Put(v); }
    void U32(uint32_t v) { Put(v); }
    void I32(int32_t v) { Put(v); }
    void U64(uint64_t v) { Put(v); }
    void F32(float v) { Put(v); }
    void Bytes(const void* data, size_t length);
    void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void Tag(uint32_t tag) { Put(tag); }
    // Pads with zeros to a multiple of 4 bytes.
    void Align4() { Zeros((4 - bytes_.size() % 4) % 4); }
    // Reserves a u32 and returns its position.
    size_t Reserve32()
    {
        size_t at = bytes_.size();
        Put(uint32_t(0));
        return at;
    }
    void Patch32(size_t at, uint32_t v) { std::memcpy(bytes_.data() + at, &v, sizeof v); }

private:
    template <typename T>
    void Put(T v)
    {
        size_t at = bytes_.size();
        bytes_.resize(at + sizeof v);
        std::memcpy(bytes_.data() + at, &v, sizeof v);
    }

    std::vector<uint8_t> bytes_;
};

// Fields are copied in host order; the build targets little-endian hosts only.
static_assert(std::endian::native == std::endian::little);

}  // namespace datafile
