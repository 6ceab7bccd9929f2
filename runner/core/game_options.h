// The game's own options (OPTN) and its translated string tables (LANG).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameOptions {
    bool fullScreen = false;
    bool newAudioEngine = false;  // kept across the reset
    bool showCursor = true;
    int scale = 100;
    uint32_t windowColour = 0xFFFFFF;
    bool changeDisplayMode = false;
    int colourDepth = 0;
    int resolution = 0;
    int frequency = 0;
    bool fullScreenKey = true;
    bool freezeOnLostFocus = false;
    bool abortOnError = false;
    bool spatialIndex = false;    // kept across the reset
    bool boundingBoxMode = false; // kept across the reset
    uint32_t keptFlags = 0;       // the option bits no runner code reads
    int32_t keptValue36 = 0;
    int32_t keptValue40 = 0;
    const uint8_t* image = nullptr;  // kept across the reset
    int flagWord = 255;
    int versionMajor = 0;
    int versionMinor = 0;
    struct Constant {
        std::string name;
        std::string value;
    };
    std::vector<Constant> constants;
};
extern GameOptions g_GameOptions;

// The draw colour the game starts with (0xAARRGGBB) and the one restored at
// game start; set by "@@DrawColour".
extern uint32_t Draw_Colour;
extern uint32_t Draw_GameStartColour;

struct GameLanguage {
    std::string name;
    std::string region;
    std::vector<std::string> texts;  // in key order
};
extern std::vector<std::string> Language_Keys;
extern std::vector<GameLanguage> Language_Table;
extern int Language_Current;  // -1: none

// Option bits of the newer layout.
enum OptionBits : uint32_t {
    kOptFullScreen = 0x1,
    kOptNewAudio = 0x4,
    kOptShowCursor = 0x10,
    kOptChangeDisplay = 0x80,
    kOptFullScreenKey = 0x200,
    kOptFreezeOnLostFocus = 0x8000,
    kOptAbortOnError = 0x200000,
    kOptFromVersion5 = 0x800000,
    kOptSpatialIndex = 0x4000000,
    kOptBoundingBoxMode = 0x8000000,
    kOptKeptMask = 0x2 | 0x8 | 0x20 | 0x40 | 0x100 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x4000 | 0x10000 | 0x20000 |
                   0x40000 | 0x100000 | 0x400000 | 0x800000 | 0x1000000 | 0x2000000,
};

void Option_Init();
