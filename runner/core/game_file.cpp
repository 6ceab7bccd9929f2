/*
 * Holds the process-wide state of the loaded game file, its header and its debug file, and answers
 * small questions about them from those globals.
 */
#include "runner/core/game_file.h"

uint8_t* Game_Data = nullptr;
size_t Game_DataSize = 0;
CodeTable* g_CodeTable = nullptr;
GameHeader Game_Header;
std::vector<int> Game_RoomOrder;
std::vector<const char*> Game_Strings;
bool Game_HasBytecode = false;
const uint8_t* Debug_DBGI = nullptr;
const uint8_t* Debug_SCPT = nullptr;
const uint8_t* Debug_File = nullptr;
size_t Debug_FileSize = 0;
uint32_t Debug_DBGICount = 0;
uint32_t Debug_SCPTCount = 0;
const uint8_t* Debug_INST = nullptr;
uint32_t Debug_INSTCount = 0;
std::string Game_FirstFileName;
std::string Game_WorkingDirectory;
IniFile* g_OptionsIni = nullptr;

size_t GameData_FileSize(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    // For other data the reach ends with the chunk: a body 8 bytes in with length 100 gives 108.
    return data == Game_Data ? Game_DataSize : size_t(body - data) + length;
}

bool Memory_IsStatic(const void* address)
{
    const auto* p = static_cast<const uint8_t*>(address);
    // Without the Game_Data test, a null address would count as static while no file is loaded.
    return Game_Data && p >= Game_Data && p <= Game_Data + Game_DataSize;
}

const char* Game_DisplayName()
{
    return Game_Header.displayName.empty() ? kDefaultDisplayName : Game_Header.displayName.c_str();
}
