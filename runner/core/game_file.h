// The loaded game file and what its header and debug file say: read by every
// loader and by the interpreter, written by the start-up that reads the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CodeTable;

// The loaded file (a writable copy: loaders patch it in place) and the
// descriptor of the compiled game.
extern uint8_t* Game_Data;
extern size_t Game_DataSize;
extern CodeTable* g_CodeTable;

// What the header says.
struct GameHeader {
    bool debugOff = true;
    int formatVersion = 0;
    int headerKind = 800;  // 700 for GEN7 and GENL
    std::string fileName;
    std::string configName;
    uint32_t lastInstanceId = 0;
    uint32_t lastTileId = 0;
    int32_t gameId = 0;
    std::string gameName;
    uint32_t majorVersion = 1;
    int windowWidth = 960;
    int windowHeight = 540;
    uint32_t infoFlags = 0;
    std::string displayName;  // empty: none given
    uint64_t functionClasses = ~uint64_t(0);
    uint32_t steamAppId = 0;
    float gameSpeed = 0;
};
extern GameHeader Game_Header;
// The runner options file beside the game, or null when there is none.
struct IniFile;
extern IniFile* g_OptionsIni;
extern std::vector<int> Game_RoomOrder;
// STRG entries: the texts of the file, in order.
extern std::vector<const char*> Game_Strings;
extern bool Game_HasBytecode;
// Locations in the debug-information file (.qxdebug).
extern const uint8_t* Debug_DBGI;
extern const uint8_t* Debug_SCPT;
extern const uint8_t* Debug_INST;
extern uint32_t Debug_INSTCount;
// The debug file itself, and the code-index lists of DBGI and SCPT in it:
// a DBGI entry is a word count and {offset, position} pairs, an SCPT entry
// a string reference (offsets from the debug file's first byte).
extern const uint8_t* Debug_File;
extern size_t Debug_FileSize;
extern uint32_t Debug_DBGICount;
extern uint32_t Debug_SCPTCount;

// True for an address inside the loaded file (its texts and tables are never freed).
bool Memory_IsStatic(const void* address);
// How far references of a chunk may reach: the whole loaded file, or, for a
// chunk handed over from elsewhere, only up to the chunk's own end.
size_t GameData_FileSize(const uint8_t* body, uint32_t length, const uint8_t* data);

// The header's display name, or the runner's default while none is given.
const char* Game_DisplayName();
// The runner's default window caption while no game header names one.
constexpr const char* kDefaultDisplayName = "Made with Tessavor: Canvas";
constexpr int kDefaultWindowWidth = 960;
constexpr int kDefaultWindowHeight = 540;

// The first game file of the process (for vwk_player_run).
extern std::string Game_FirstFileName;
// The working directory the game sees.
extern std::string Game_WorkingDirectory;
