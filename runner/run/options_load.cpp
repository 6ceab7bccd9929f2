/*
 * Fills the global game options and the language tables from two chunks of the game's data file.
 * Option_Init resets the options while carrying a few over, and Option_LoadChunk overwrites them
 * from either a packed layout or an older one with a word per option, both ending in a list of
 * named constants. Language_LoadChunk builds its tables aside and installs them only when
 * complete. Offsets count from the start of the file data; a chunk's own fields are bounded by its
 * end, while texts may lie anywhere in the file.
 */
#include "runner/core/game_options.h"

#include <cstdlib>
#include <cstring>

#include "runner/code/errors.h"
#include "runner/core/thread.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/options.h"

void Option_Init()
{
    GameOptions fresh;
    fresh.newAudioEngine = g_GameOptions.newAudioEngine;
    fresh.spatialIndex = g_GameOptions.spatialIndex;
    fresh.boundingBoxMode = g_GameOptions.boundingBoxMode;
    fresh.image = g_GameOptions.image;
    // Kept flags the reset leaves alone, then the ones it sets.
    fresh.keptFlags = (g_GameOptions.keptFlags & (0x800000 | 0x1000000 | 0x2000000)) | 0x400 | 0x800 | 0x1000 |
                      0x2000 | 0x4000 | 0x10000 | 0x40000;
    // With old flags 0x1000010 the result is 0x1057C00: 0x1000000 is carried over, 0x10 is dropped
    // and the seven set bits add 0x57C00.
    g_GameOptions = fresh;
    g_Options.errorDialogs = true;
    Error_AbortOnError = false;
}

namespace {

using datafile::Reader;

// Fields are read within the chunk; texts may stand anywhere in the file.
bool ReadConstants(const Reader& r, const Reader& file, size_t at, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameRef, valueRef;
        std::string_view name, value;
        // Each constant is a pair of 4-byte references, so pair 2 sits 16 bytes in. A failure here
        // keeps the constants already added.
        if (!r.U32(at + i * 8, &nameRef) || !r.U32(at + i * 8 + 4, &valueRef)) return false;
        if (!file.Text(nameRef, &name) || !file.Text(valueRef, &value)) return false;
        const std::string v(value);
        // The two names starting with @@ set runner state and are not kept as constants; the
        // version names below are both applied and kept.
        if (name == "@@SleepMargin") {
            Clock_SleepMargin = std::atoi(v.c_str());
            continue;
        }
        if (name == "@@DrawColour") {
            // Base 0 lets the text choose its notation: 0xFF and 255 give the same colour.
            Draw_Colour = Draw_GameStartColour = uint32_t(std::strtoul(v.c_str(), nullptr, 0));
            continue;
        }
        if (name == "VersionMajor") g_GameOptions.versionMajor = std::atoi(v.c_str());
        if (name == "VersionMinor") g_GameOptions.versionMinor = std::atoi(v.c_str());
        g_GameOptions.constants.push_back({std::string(name), v});
    }
    return true;
}

// Points into the loaded game data; 0 or an offset past its end gives null.
const uint8_t* ImageAt(uint32_t ref) { return ref && ref < Game_DataSize ? Game_Data + ref : nullptr; }

}  // namespace

bool Option_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const Reader r(data, base + length);
    const Reader file(data, GameData_FileSize(body, length, data));
    GameOptions& o = g_GameOptions;
    int32_t first = 0;
    if (!r.I32(base, &first)) return false;
    const bool inAWindow = g_Options.windowedOnly;

    // A negative first word marks the packed layout; the older layout has its full-screen option
    // in that place.
    if (first < 0) {
        int32_t layout = 0;
        if (!r.I32(base + datafile::optn::kLayoutVersion, &layout) || layout != datafile::optn::kSupportedLayout)
            return false;
        uint32_t bits = 0;
        uint32_t colour = 0, image = 0;
        int32_t flagWord = 0, count = 0;
        // Several fields go straight into the options as they are read, so a short chunk can leave
        // some of them changed although the load fails.
        if (!r.U32(base + datafile::optn::kBits, &bits) || !r.I32(base + datafile::optn::kScale, &o.scale) ||
            !r.U32(base + datafile::optn::kWindowColour, &colour) ||
            !r.I32(base + datafile::optn::kColourDepth, &o.colourDepth) ||
            !r.I32(base + datafile::optn::kResolution, &o.resolution) ||
            !r.I32(base + datafile::optn::kFrequency, &o.frequency) ||
            !r.I32(base + datafile::optn::kKeptValue36, &o.keptValue36) ||
            !r.I32(base + datafile::optn::kKeptValue40, &o.keptValue40) ||
            !r.U32(base + datafile::optn::kImage, &image) || !r.I32(base + datafile::optn::kFlagWord, &flagWord) ||
            !r.I32(base + datafile::optn::kConstantCount, &count))
            return false;
        o.fullScreen = (bits & kOptFullScreen) && !inAWindow;
        o.newAudioEngine = bits & kOptNewAudio;
        o.showCursor = bits & kOptShowCursor;
        o.changeDisplayMode = bits & kOptChangeDisplay;
        o.fullScreenKey = bits & kOptFullScreenKey;
        o.freezeOnLostFocus = bits & kOptFreezeOnLostFocus;
        o.abortOnError = bits & kOptAbortOnError;
        Error_AbortOnError = o.abortOnError;
        o.spatialIndex = bits & kOptSpatialIndex;
        o.boundingBoxMode = bits & kOptBoundingBoxMode;
        uint32_t kept = bits & kOptKeptMask;
        // For formats below 5 these bits are not taken from the file; the values already in the
        // options stay.
        if (Game_Header.formatVersion < 5) kept = (kept & ~uint32_t(kOptFromVersion5)) | (o.keptFlags & kOptFromVersion5);
        o.keptFlags = kept;
        o.windowColour = colour;
        o.image = ImageAt(image);
        o.flagWord = flagWord != 0;
        if (count < 0) return false;
        return ReadConstants(r, file, base + datafile::optn::kConstants, uint32_t(count));
    }

    // Older layout: one word per option.
    uint32_t w[36];
    for (int i = 0; i < 36; ++i)
        if (!r.U32(base + size_t(i) * 4, &w[i])) return false;
    // Copies the truth of one word into one bit of the kept flags, leaving the other bits as they
    // were.
    auto keep = [&](int word, uint32_t bit) {
        if (w[word]) o.keptFlags |= bit;
        else o.keptFlags &= ~bit;
    };
    o.fullScreen = w[0] && !inAWindow;
    keep(1, 0x2);
    o.newAudioEngine = w[2];
    keep(3, 0x8);
    o.showCursor = w[4];
    o.scale = int32_t(w[5]);
    keep(6, 0x20);
    keep(7, 0x40);
    o.windowColour = w[8];
    o.changeDisplayMode = w[9];
    o.colourDepth = int32_t(w[10]);
    o.resolution = int32_t(w[11]);
    o.frequency = int32_t(w[12]);
    keep(13, 0x100);
    o.keptValue36 = int32_t(w[14]);
    o.fullScreenKey = w[15];
    keep(16, 0x400);
    keep(17, 0x800);
    keep(18, 0x1000);
    keep(19, 0x2000);
    keep(20, 0x4000);
    o.keptValue40 = int32_t(w[21]);
    o.freezeOnLostFocus = w[22];
    keep(23, 0x10000);
    o.image = ImageAt(w[26]);
    keep(27, 0x20000);
    o.flagWord = w[28] != 0;
    keep(29, 0x40000);
    keep(31, 0x100000);
    o.abortOnError = w[32];
    Error_AbortOnError = o.abortOnError;
    keep(33, 0x400000);
    if (Game_Header.formatVersion >= 5) keep(34, 0x800000);
    // This layout has no words for these two bits, so values carried over by Option_Init are
    // cleared.
    o.keptFlags &= ~uint32_t(0x1000000 | 0x2000000);
    // The 36 words take 144 bytes; the constants follow them, and the last word is their count.
    return ReadConstants(r, file, base + 36 * 4, w[35]);
}

bool Language_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const Reader r(data, base + length);
    // Cleared before any check, so a malformed chunk leaves no languages rather than the previous
    // ones. The result is still true in that case.
    Language_Keys.clear();
    Language_Table.clear();
    Language_Current = -1;
    uint32_t languages = 0, keys = 0;
    if (!r.U32(base + datafile::lang::kLanguageCount, &languages) || !r.U32(base + datafile::lang::kKeyCount, &keys))
        return true;
    if (languages == 0 || keys == 0) return true;
    // Counts larger than the chunk can hold are malformed: keep nothing.
    const uint64_t words = uint64_t(keys) + uint64_t(languages) * (uint64_t(keys) + 2);
    // The layout is the keys, then a name, a region and one text per key for each language: 10
    // keys and 3 languages take 10 + 3 * 12 = 46 words, 184 bytes. The test comes before the
    // counts size any vector.
    if (words * 4 > length) return true;
    const Reader file(data, GameData_FileSize(body, length, data));
    auto text = [&](size_t at, std::string* out) {
        uint32_t ref;
        std::string_view t;
        if (!r.U32(at, &ref) || !file.Text(ref, &t)) return false;
        *out = std::string(t);
        return true;
    };
    std::vector<std::string> keyTexts(keys);
    for (uint32_t k = 0; k < keys; ++k)
        if (!text(base + datafile::lang::kKeys + k * 4, &keyTexts[k])) return true;
    std::vector<GameLanguage> table(languages);
    size_t at = base + datafile::lang::kKeys + size_t(keys) * 4;
    for (GameLanguage& l : table) {
        if (!text(at, &l.name) || !text(at + 4, &l.region)) return true;
        l.texts.resize(keys);
        for (uint32_t k = 0; k < keys; ++k)
            if (!text(at + 8 + k * 4, &l.texts[k])) return true;
        at += (size_t(keys) + 2) * 4;
    }
    // Reached only when every text was read, so each language has exactly one text per key.
    Language_Keys = std::move(keyTexts);
    Language_Table = std::move(table);
    Language_Current = 0;
    return true;
}
