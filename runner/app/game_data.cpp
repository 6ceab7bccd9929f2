#include "runner/app/game_data.h"
#include "runner/background/background.h"
#include "runner/run/camera.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fs.h"
#include "platform/window.h"
#include "runner/code/variables.h"
#include "runner/code/vm_load.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/graphics/shader.h"
#include "runner/input/dialogs.h"
#include "runner/graphics/texture_page.h"
#include "runner/io/ini.h"
#include "runner/io/loadsave.h"
#include "runner/particle/particle.h"
#include "runner/core/chunk_readers.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_options.h"
#include "runner/core/options.h"
#include "runner/app/register_builtins.h"

// A program without a compiled game (the bare runner, the tests) describes
// nothing; a game's generated code table replaces these.
__attribute__((weak)) void CodeTable_Describe(CodeTable* table) { *table = CodeTable{}; }
__attribute__((weak)) ScriptFrame* g_ScriptFrameHead = nullptr;

namespace {

using datafile::Reader;

std::vector<uint8_t> g_DebugInfo;
bool g_WorkingDirectoryKnown = false;

// Ends the run when the game cannot be had: after a restart into another game
// only that game ends, otherwise the process. The box tells a player who has
// not just turned the game-file chooser away.
bool FailGame(const std::string& message, bool box = true)
{
    g_MainConsole->Output("%s\n", message.c_str());
    // Said on the error stream too: a headless run writes no console lines.
    std::fprintf(stderr, "%s\n", message.c_str());
    if (box && !Run_Headless)
        Platform_MessageBox(Game_Header.displayName.empty() ? "Error" : Game_Header.displayName.c_str(),
                            message.c_str(), kMessageBoxOk);
    if (Run_GameChangeMark) {
        Run_PendingRoom = kPendingEndGame;
        return false;
    }
    std::exit(1);
}

std::string TextAt(const Reader& file, const Reader& chunk, size_t at)
{
    uint32_t ref = 0;
    std::string_view t;
    if (!chunk.U32(at, &ref) || !file.Text(ref, &t)) return {};
    return std::string(t);
}

// The header fields both passes read.
void ReadGen8(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize)
{
    namespace g = datafile::gen8;
    const size_t base = size_t(body - data);
    const Reader file(data, dataSize);
    const Reader r(data, base + length);
    GameHeader& h = Game_Header;
    uint8_t debugOff = 1, version = 0;
    r.U8(base + g::kDebugOff, &debugOff);
    r.U8(base + g::kFormatVersion, &version);
    h.debugOff = debugOff != 0;
    h.formatVersion = version;
    h.fileName = TextAt(file, r, base + g::kFileName);
    h.configName = TextAt(file, r, base + g::kConfigName);
    r.U32(base + g::kLastInstanceId, &h.lastInstanceId);
    r.U32(base + g::kLastTileId, &h.lastTileId);
    r.I32(base + g::kGameId, &h.gameId);
    h.gameName = TextAt(file, r, base + g::kGameName);
    r.U32(base + g::kMajorVersion, &h.majorVersion);
    ObjectsAsValues = false;
    if (version >= 8) {
        uint32_t w = 0, hh = 0;
        if (r.U32(base + g::kWindowWidth, &w)) h.windowWidth = int(w);
        if (r.U32(base + g::kWindowHeight, &hh)) h.windowHeight = int(hh);
        r.U32(base + g::kInfoFlags, &h.infoFlags);
        if (g_Options.windowedOnly) h.infoFlags &= ~1u;
        if (h.infoFlags & kInfoSteam) Run_SteamMode = 1;
        ObjectsAsValues = (h.infoFlags & kInfoObjectsAsValues) != 0;
    }
    if (version >= 10) {
        uint32_t ref = 0;
        if (r.U32(base + g::kDisplayName, &ref) && ref != 0) h.displayName = TextAt(file, r, base + g::kDisplayName);
    }
    h.functionClasses = ~uint64_t(0);
    if (version >= 12) r.U64(base + g::kFunctionClasses, &h.functionClasses);
    if (version >= 13) r.U32(base + g::kSteamAppId, &h.steamAppId);

    Game_RoomOrder.clear();
    const size_t countAt = base + g::RoomOrderCountOffset(version);
    uint32_t count = 0;
    if (r.U32(countAt, &count) && uint64_t(count) * 4 <= length) {
        for (uint32_t i = 0; i < count; ++i) {
            int32_t room = 0;
            if (!r.I32(countAt + 4 + size_t(i) * 4, &room)) break;
            Game_RoomOrder.push_back(room);
        }
    }
    Game_MajorVersion = int(h.majorVersion);
    Game_NewFormat = h.majorVersion >= 2;
    Game_HeaderVersion = 800;
    Run_LayeredRooms = h.majorVersion > 1;
    // Layer-format rooms draw through cameras, the first of them the default.
    if (Run_LayeredRooms && Camera_GetDefaultId() < 0) Camera_CreateDefault();
    Game_Name = h.gameName;
    h.gameSpeed = 0;
    if (Run_LayeredRooms && version >= 14) {
        float speed = 0;
        if (r.F32(countAt + 4 + size_t(count) * 4 + g::kLayeredReservedSize, &speed)) {
            h.gameSpeed = speed;
            TimingSource_SetRate(&g_GlobalTiming, speed);
        }
    }
}

bool ReadStrings(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize)
{
    const size_t base = size_t(body - data);
    const Reader file(data, dataSize);
    const Reader r(data, base + length);
    Game_Strings.clear();
    uint32_t count = 0;
    if (!r.U32(base, &count) || uint64_t(count) * 4 > length) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t ref = 0;
        std::string_view t;
        if (!r.U32(base + 4 + size_t(i) * 4, &ref)) return false;
        // The entry points at the length; the text follows it.
        if (!file.Text(ref + datafile::strg::kLengthSize, &t)) return false;
        Game_Strings.push_back(t.data());
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    size_t cut = path.rfind('/');
    if (cut == std::string::npos) cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

void ReadOptionsIni(const std::string& gameFile)
{
    const std::string folder = FolderOf(gameFile);
    if (folder.empty() && gameFile.find('/') == std::string::npos && gameFile.find('\\') == std::string::npos) return;
    const std::string path = folder + "/options.ini";
    g_StartupConsole->Output("Checking if INIFile exists at %s\n", path.c_str());
    if (!Platform_FileReadable(path)) return;
    g_StartupConsole->Output("INIFile %s Exists, loading....\n", path.c_str());
    size_t size = 0;
    unsigned char* text = File_ReadWhole(path, &size);
    IniFile* ini = IniFile_OpenText(text ? reinterpret_cast<const char*>(text) : "");
    MEM_FREE(text);
    if (g_OptionsIni) IniFile_Free(g_OptionsIni);
    g_OptionsIni = ini;
    Run_ReadOptionsIni(ini);
}

void ReadDebugInfo(const std::string& gameFile)
{
    const size_t dot = gameFile.rfind('.');
    if (dot == std::string::npos) return;
    const std::string path = gameFile.substr(0, dot) + ".qxdebug";
    size_t size = 0;
    unsigned char* bytes = File_ReadWhole(path, &size);
    if (!bytes) return;
    g_DebugInfo.assign(bytes, bytes + size);
    MEM_FREE(bytes);
    Runner_LoadDebugInfo(g_DebugInfo.data(), g_DebugInfo.size());
}

}  // namespace

bool GameData_Check(const uint8_t* data, size_t size, std::string* error)
{
    if (!data || size < datafile::kFormHeaderSize) {
        *error = "the file is too short to be a game data file";
        return false;
    }
    std::vector<datafile::Chunk> chunks;
    if (!datafile::ListChunks(Reader(data, size), &chunks, error)) return false;
    const Reader file(data, size);
    bool header = false;
    for (const datafile::Chunk& c : chunks) {
        const Reader r(data, size_t(c.body) + c.length);
        if (c.tag == datafile::kTagSTRG && c.length > 0) {
            uint32_t count = 0;
            if (!r.U32(c.body, &count) || uint64_t(count) * 4 + 4 > c.length) {
                *error = "the string table's count runs past its chunk";
                return false;
            }
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t ref = 0, length = 0;
                std::string_view t;
                r.U32(c.body + 4 + size_t(i) * 4, &ref);
                if (!file.U32(ref, &length) || !file.Text(ref + datafile::strg::kLengthSize, &t) ||
                    t.size() != length) {
                    *error = "string " + std::to_string(i) + " lies outside the file or has no terminator";
                    return false;
                }
            }
        } else if (c.tag == datafile::kTagGEN8 || c.tag == datafile::Tag("GEN7") || c.tag == datafile::Tag("GENL")) {
            namespace g = datafile::gen8;
            header = true;
            uint8_t version = 0;
            if (!r.U8(c.body + g::kFormatVersion, &version) || !r.Contains(c.body, g::kGameName + 8)) {
                *error = "the header is too short";
                return false;
            }
            for (size_t field : {g::kFileName, g::kConfigName, g::kGameName, g::kDisplayName}) {
                if (field == g::kDisplayName && version < 10) continue;
                uint32_t ref = 0;
                std::string_view t;
                if (!r.U32(c.body + field, &ref)) continue;
                if (ref != 0 && !file.Text(ref, &t)) {
                    *error = "a header text lies outside the file or has no terminator";
                    return false;
                }
            }
            uint32_t count = 0;
            const size_t countAt = c.body + g::RoomOrderCountOffset(version);
            if (!r.U32(countAt, &count) || !r.Contains(countAt + 4, size_t(count) * 4)) {
                *error = "the room order runs past the header";
                return false;
            }
        }
    }
    if (!header) {
        *error = "the file has no header chunk";
        return false;
    }
    return true;
}

namespace {

// A zero-terminated text starts at offset inside the file.
bool TextInFile(const uint8_t* data, size_t size, uint64_t offset)
{
    return offset < size && std::memchr(data + offset, 0, size - size_t(offset)) != nullptr;
}

// The lists' entries point at records inside the file: DBGI at a word count
// and that many {offset, position} words, SCPT at a text, INST at a record
// whose first word is the offset of the instance's name.
bool DebugInfoIntact(const uint8_t* data, size_t size, const std::vector<datafile::Chunk>& chunks, std::string* error)
{
    auto word = [&](uint64_t at, uint32_t* out) {
        if (at + 4 > size) return false;
        std::memcpy(out, data + at, 4);
        return true;
    };
    for (const datafile::Chunk& c : chunks) {
        const bool dbgi = c.tag == datafile::Tag("DBGI"), scpt = c.tag == datafile::Tag("SCPT"),
                   inst = c.tag == datafile::Tag("INST");
        if (!(dbgi || scpt || inst) || c.length < 4) continue;
        uint32_t count = 0;
        word(c.body, &count);
        if (uint64_t(count) > (c.length - 4) / 4) {
            if (inst) {
                *error = "the instance table runs past its chunk";
                return false;
            }
            count = (c.length - 4) / 4;
        }
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t at = 0, inner = 0;
            word(uint64_t(c.body) + 4 + 4 * uint64_t(i), &at);
            bool ok = true;
            if (dbgi && at != 0) ok = word(at, &inner) && uint64_t(at) + 4 + 4 * uint64_t(inner) <= size;
            if (scpt && at != 0) ok = TextInFile(data, size, at);
            if (inst) ok = word(at, &inner) && TextInFile(data, size, inner);
            if (!ok) {
                *error = "an entry points outside the file";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool Runner_LoadDebugInfo(const uint8_t* data, size_t size)
{
    Debug_DBGI = Debug_SCPT = Debug_INST = nullptr;
    Debug_File = nullptr;
    Debug_FileSize = 0;
    Debug_DBGICount = Debug_SCPTCount = 0;
    Debug_INSTCount = Debug_DBGICount = Debug_SCPTCount = 0;
    Debug_File = nullptr;
    Debug_FileSize = 0;
    std::vector<datafile::Chunk> chunks;
    std::string error;
    if (!data || !datafile::ListChunks(Reader(data, size), &chunks, &error) ||
        !DebugInfoIntact(data, size, chunks, &error)) {
        g_DebugConsole->Output("Debug information file is damaged (%s); ignored\n", error.c_str());
        return false;
    }
    Debug_File = data;
    Debug_FileSize = size;
    for (const datafile::Chunk& c : chunks) {
        if (c.length < 4) continue;
        const uint8_t* after = data + c.body + 4;
        // A list longer than its chunk is cut to what the chunk holds.
        uint32_t count = 0;
        std::memcpy(&count, data + c.body, 4);
        if (count > (c.length - 4) / 4) count = (c.length - 4) / 4;
        if (c.tag == datafile::Tag("DBGI")) {
            Debug_DBGI = after;
            Debug_DBGICount = count;
        } else if (c.tag == datafile::Tag("SCPT")) {
            Debug_SCPT = after;
            Debug_SCPTCount = count;
        }
        else if (c.tag == datafile::Tag("INST")) {
            Debug_INST = after;
            std::memcpy(&Debug_INSTCount, data + c.body, 4);
        }
    }
    return true;
}

void RunnerLoadGame()
{
    g_StartupConsole->Output("RunnerLoadGame: %s\n", Run_GameFile.c_str());
    if (!g_CodeTable) g_CodeTable = new CodeTable{};
    CodeTable_Describe(g_CodeTable);

    const std::string given = Run_GameFile;
    std::string name;
    if (g_CodeTable->dataFile) {
        name = Win32_GetExePath();
    } else {
        if (Platform_FileReadable(given)) {
            name = given;
        } else if (!given.empty()) {
            name = LoadSave_ResolveWritePath(given.c_str());
            // Outside the save area nothing resolves: the messages name the
            // file that was asked for.
            if (name.empty()) name = given;
        } else {
            if (!Run_Headless) name = Win32_ChooseGameFile();
            if (name.empty()) {
                FailGame("Unable to find game!!: ", false);
                return;
            }
        }
        g_StartupConsole->Output("RunnerLoadGame() - %s\n", name.c_str());
    }
    Run_GameFile = name;
    Win32_ResetCaches();
    if (!g_WorkingDirectoryKnown) {
        const std::string from = given.empty() ? name : Platform_AbsolutePath(given);
        Game_WorkingDirectory = FolderOf(from) + "/";
        g_WorkingDirectoryKnown = true;
    }

    g_StartupConsole->Output("VWK Game launching. Game file: %s\n", name.c_str());
    ReadOptionsIni(name);
    ReadDebugInfo(name);

    g_StartupConsole->Output("Reading File %s\n", name.c_str());
    std::free(Game_Data);
    Game_Data = nullptr;
    Game_DataSize = 0;
    if (g_CodeTable->dataFile) {
        // Loaders patch the file in place: work on a copy of the embedded bytes.
        Game_DataSize = g_CodeTable->dataFileSize;
        Game_Data = static_cast<uint8_t*>(std::malloc(Game_DataSize ? Game_DataSize : 1));
        if (!Game_Data) Memory_OutOfMemory(Game_DataSize);
        std::memcpy(Game_Data, g_CodeTable->dataFile, Game_DataSize);
    } else {
        Trace_Begin("WAD file");
        size_t size = 0;
        std::string why;
        unsigned char* bytes = File_ReadWhole(name, &size, &why);
        Trace_End();
        if (bytes) {
            Game_Data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
            if (!Game_Data) Memory_OutOfMemory(size);
            std::memcpy(Game_Data, bytes, size);
            Game_DataSize = size;
            MEM_FREE(bytes);
            g_StartupConsole->Output("Loaded File %s(%d)\n", name.c_str(), int(size));
        } else {
            g_MainConsole->Output("FAILED to load File %s\n", name.c_str());
            std::fprintf(stderr, "Cannot read the game file %s: %s\n", name.c_str(), why.c_str());
        }
    }
    if (!Game_Data) {
        FailGame("Unable to find game!!: " + name.substr(0, 1024));
        return;
    }
    // A file whose framing is broken is refused whole: nothing is read from it.
    std::string error;
    if (!GameData_Check(Game_Data, Game_DataSize, &error)) {
        std::free(Game_Data);
        Game_Data = nullptr;
        Game_DataSize = 0;
        FailGame("Invalid game data file " + name + ": " + error + ".");
        return;
    }
    g_StartupConsole->Output("IFF wad found\n");
    if (Game_FirstFileName.empty()) Game_FirstFileName = name;
}

bool GameData_Fail(const std::string& message) { return FailGame(message); }

std::string Win32_ChooseGameFile()
{
    // Every file: a game's name need not hold a dot here.
    return File_OpenDialog("All Files (*.*)|*", "", nullptr, nullptr);
}

void Runner_ReadHeader(const uint8_t* data, size_t size)
{
    std::vector<datafile::Chunk> chunks;
    std::string error;
    Bytecode_Reset();
    if (!data || size <= 8 || !datafile::ListChunks(Reader(data, size), &chunks, &error)) return;
    bool registered = false;
    const datafile::Chunk* code = nullptr;
    const datafile::Chunk* variables = nullptr;
    for (const datafile::Chunk& c : chunks) {
        if (c.length == 0) continue;
        const uint8_t* body = data + c.body;
        if (c.tag == datafile::kTagSTRG) {
            g_StartupConsole->Output("ID_STRG\n");
            ReadStrings(body, c.length, data, size);
        } else if (c.tag == datafile::kTagGEN8 || c.tag == datafile::Tag("GEN7") || c.tag == datafile::Tag("GENL")) {
            g_StartupConsole->Output("Get Header Information\n");
            ReadGen8(body, c.length, data, size);
            // Once per start, however many header chunks the file repeats.
            if (!registered) {
                g_StartupConsole->Output("InitTSLFunctions\n");
                Run_RegisterBuiltins();
                registered = true;
            }
        } else if (c.tag == datafile::Tag("CODE")) {
            g_StartupConsole->Output("Code_Load()\n");
            Game_HasBytecode = true;
            code = &c;
        } else if (c.tag == datafile::Tag("VARI")) {
            g_StartupConsole->Output("VARI_Load()\n");
            variables = &c;
        }
    }
    // The loader patches the bytecode in place: the file is a writable copy.
    auto* bytes = const_cast<uint8_t*>(data);
    if (code && !Bytecode_LoadCode(bytes, size, code->body, code->length, &error)) {
        FailGame(error);
        return;
    }
    if (variables && !Bytecode_BindVariables(bytes, size, variables->body, variables->length, &error) &&
        !error.empty())
        FailGame(error);
}

bool Code_LoadGEN8(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    ReadGen8(body, length, data, GameData_FileSize(body, length, data));
    if (ObjectsAsValues) JS_SetupLibraries();
    return true;
}

bool LoadGameData()
{
    g_StartupConsole->Output("LoadGameData()\n");
    return Runner_ProcessChunks(Game_Data, Game_DataSize);
}

bool Runner_ProcessChunks(const uint8_t* data, size_t size)
{
    g_StartupConsole->Output("initialise everything!\n");
    ChunkTables_Reset();
    Option_Init();
    Binding_Pass1();
    if (!data) return false;
    std::vector<datafile::Chunk> chunks;
    std::string error;
    if (!datafile::ListChunks(Reader(data, size), &chunks, &error)) return false;

    struct Entry {
        uint32_t tag;
        ChunkReader reader;
    };
    static const Entry kReaders[] = {
        {datafile::kTagGEN8, Code_LoadGEN8},
        {datafile::kTagOPTN, Option_LoadChunk},
        {datafile::kTagLANG, Language_LoadChunk},
        {datafile::kTagEXTN, Extension_LoadChunk},
        {datafile::kTagSOND, Sound_LoadChunk},
        {datafile::kTagAGRP, AudioGroup_LoadChunk},
        {datafile::kTagSPRT, Sprite_LoadChunk},
        {datafile::kTagBGND, Background_LoadChunk},
        {datafile::kTagPATH, Path_LoadChunk},
        {datafile::kTagSCPT, Script_LoadChunk},
        {datafile::kTagGLOB, Global_LoadChunk},
        {datafile::kTagSHDR, Shader_LoadChunk},
        {datafile::kTagFONT, Font_LoadChunk},
        {datafile::kTagTMLN, TimeLine_LoadChunk},
        {datafile::kTagOBJT, Object_LoadChunk},
        {datafile::kTagROOM, Room_LoadChunk},
        {datafile::kTagTXTR, Texture_LoadTXTR},
        {datafile::kTagTPAG, TPage_LoadTPAG},
        {datafile::kTagAUDO, Audio_LoadWaveChunk},
        {datafile::Tag("EMBI"), EmbeddedImage_LoadChunk},
        // The header pass read the code entries already.
        {datafile::Tag("CODE"), [](const uint8_t*, uint32_t, const uint8_t*) { return true; }},
        {datafile::Tag("FUNC"),
         [](const uint8_t* body, uint32_t length, const uint8_t* file) {
             std::string message;
             const size_t fileSize = GameData_FileSize(body, length, file);
             if (Bytecode_BindFunctions(const_cast<uint8_t*>(file), fileSize, uint32_t(body - file), length, &message))
                 return true;
             return GameData_Fail(message);
         }},
    };
    static const uint32_t kIgnored[] = {datafile::kTagSTRG, datafile::Tag("VARI"), datafile::Tag("DAFL"),
                                        datafile::Tag("HELP"), datafile::Tag("PSPS"), datafile::Tag("RASP"),
                                        datafile::Tag("STAT")};
    bool result = true;
    for (const datafile::Chunk& c : chunks) {
        const std::string tag = datafile::TagText(c.tag);
        g_StartupConsole->Output("Process Chunk: %s   %d\n", tag.c_str(), int(c.length));
        if (c.length == 0) continue;
        const uint8_t* body = data + c.body;
        Trace_Begin(tag.c_str());
        if (c.tag == datafile::Tag("GEN7") || c.tag == datafile::Tag("GENL")) {
            Code_LoadGEN8(body, c.length, data);
            Game_Header.headerKind = 700;
        } else {
            bool known = false;
            for (const Entry& e : kReaders)
                if (e.tag == c.tag) {
                    // A damaged chunk fails the start: the game would run on half its tables.
                    if (!e.reader(body, c.length, data)) {
                        g_MainConsole->Output("Chunk %s could not be read\n", tag.c_str());
                        result = false;
                    }
                    known = true;
                    break;
                }
            for (uint32_t t : kIgnored) known |= t == c.tag;
            if (!known) {
                g_DebugConsole->Output("unknown Chunk %s:%d\n", tag.c_str(), int32_t(c.tag));
                result = false;
            }
        }
        Trace_End();
    }
    if (ObjectsAsValues) JS_CreateResourceObject();
    Background_CheckPageEntries();
    Binding_Pass2();
    Particle_FindShapeImages();
    return result;
}

namespace {
bool PrepareStep(const char* log, bool (*step)(), const char* failure)
{
    g_StartupConsole->Output("%s", log);
    if (step()) return true;
    if (failure) {
        g_MainConsole->Output("%s\n", failure);
        if (!Run_Headless) Platform_MessageBox(Game_Header.displayName.c_str(), failure, kMessageBoxOk);
    }
    return false;
}
bool Succeed() { return true; }
}  // namespace

bool PrepareGame()
{
    if (!PrepareStep("Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages.") ||
        !PrepareStep("Code_Constant_Prepare() \n", Code_Constant_Prepare, "Failed to define the constants.") ||
        !PrepareStep("Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts.") ||
        !PrepareStep("TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines.") ||
        !PrepareStep("Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects.") ||
        !PrepareStep("Room_Prepare() \n", Succeed, nullptr) ||
        !PrepareStep("Sound_Prepare() \n", Sound_Prepare, "Failed to prepare the sounds."))
        return false;
    g_StartupConsole->Output("InitGraphics() \n");
    g_StartupConsole->Output("Finished PrepareGame() \n");
    return true;
}

void Runner_FreeGameData()
{
    std::free(Game_Data);
    Game_Data = nullptr;
    Game_DataSize = 0;
    TPage_Reset();
    // Shader names and sources live in the data file.
    Shader_FreeAll();
    delete g_CodeTable;
    g_CodeTable = nullptr;
    g_DebugInfo.clear();
    Debug_DBGI = Debug_SCPT = Debug_INST = nullptr;
    Debug_File = nullptr;
    Debug_FileSize = 0;
    Debug_DBGICount = Debug_SCPTCount = 0;
    Debug_INSTCount = 0;
    Game_Strings.clear();
    if (g_OptionsIni) {
        IniFile_Free(g_OptionsIni);
        g_OptionsIni = nullptr;
    }
}
