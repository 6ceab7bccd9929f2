// Open files held whole in memory: a handle loads the file when opened and,
// when it writes back, stores it through the save area when closed. Scripts
// reach handles through two tables of small ids (text and binary files).
#pragma once
#include <cstdint>
#include <string>

class IBuffer;

struct FOpenHandle {
    IBuffer* buffer = nullptr;  // its used size is the file's size
    bool text = false;
    bool writeBack = false;
    std::string name;  // empty: nowhere to write
};

// Mode letters: t text, r read, w write, a append, + update. Null when the
// file is missing and the mode does not write back.
FOpenHandle* LoadSaveFOpen_Open(const char* name, const char* mode);
// A read handle over a copy of bytes (no name, never written).
FOpenHandle* LoadSaveFOpen_OpenBytes(const void* bytes, size_t count);
// Writes the file when the handle writes back, then frees the handle.
void LoadSaveFOpen_Close(FOpenHandle* h);
int32_t LoadSaveFOpen_Tell(const FOpenHandle* h);
int32_t LoadSaveFOpen_Size(const FOpenHandle* h);
// whence 0 start, 1 relative, 2 end; other values leave the position.
int32_t LoadSaveFOpen_Seek(FOpenHandle* h, int32_t offset, int32_t whence);
bool LoadSaveFOpen_Eof(const FOpenHandle* h);
bool LoadSaveFOpen_Eoln(const FOpenHandle* h);
// The byte at the position, or 0xFF at the end (the position still moves).
int32_t LoadSaveFOpen_GetChar(FOpenHandle* h);
// Skips white space and reads one decimal number (sign, digits, fraction,
// exponent); the bytes the number took, 0 (and *out 0) when none stands there.
int32_t LoadSaveFOpen_ReadReal(FOpenHandle* h, double* out);
int32_t LoadSaveFOpen_Read(void* out, int32_t elementSize, int32_t count, FOpenHandle* h);
int32_t LoadSaveFOpen_Write(const void* bytes, int32_t elementSize, int32_t count, FOpenHandle* h);
// A line feed not preceded by a carriage return in the text goes out as CR LF.
int32_t LoadSaveFOpen_WriteText(FOpenHandle* h, const char* text);

// Empties both id tables and closes the legacy file (start-up).
void File_ResetTables();
// Game end: binary files are closed (and written); text files, the legacy
// file and the open ini are dropped unwritten; the request list is emptied.
void File_CloseAll();

struct Value;
struct CInstance;
#define FILE_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
FILE_BUILTIN(F_FileTextOpenFromString);
FILE_BUILTIN(F_FileTextOpenRead);
FILE_BUILTIN(F_FileTextOpenWrite);
FILE_BUILTIN(F_FileTextOpenAppend);
FILE_BUILTIN(F_FileTextClose);
FILE_BUILTIN(F_FileTextReadString);
FILE_BUILTIN(F_FileTextReadReal);
FILE_BUILTIN(F_FileTextReadln);
FILE_BUILTIN(F_FileTextEof);
FILE_BUILTIN(F_FileTextEoln);
FILE_BUILTIN(F_FileTextWriteString);
FILE_BUILTIN(F_FileTextWriteReal);
FILE_BUILTIN(F_FileTextWriteln);
FILE_BUILTIN(F_FileBinOpen);
FILE_BUILTIN(F_FileBinRewrite);
FILE_BUILTIN(F_FileBinClose);
FILE_BUILTIN(F_FileBinPosition);
FILE_BUILTIN(F_FileBinSize);
FILE_BUILTIN(F_FileBinSeek);
FILE_BUILTIN(F_FileBinReadByte);
FILE_BUILTIN(F_FileBinWriteByte);
FILE_BUILTIN(F_FileOpenRead);
FILE_BUILTIN(F_FileOpenWrite);
FILE_BUILTIN(F_FileOpenAppend);
FILE_BUILTIN(F_FileClose);
FILE_BUILTIN(F_FileReadString);
FILE_BUILTIN(F_FileReadReal);
FILE_BUILTIN(F_FileReadln);
FILE_BUILTIN(F_FileEof);
FILE_BUILTIN(F_FileWriteString);
FILE_BUILTIN(F_FileWriteReal);
FILE_BUILTIN(F_FileWriteln);
// File system (file_system.cpp).
FILE_BUILTIN(F_FileExists);
FILE_BUILTIN(F_FileDelete);
FILE_BUILTIN(F_FileRename);
FILE_BUILTIN(F_FileCopy);
FILE_BUILTIN(F_DirectoryExists);
FILE_BUILTIN(F_DirectoryCreate);
FILE_BUILTIN(F_DirectoryDestroy);
FILE_BUILTIN(F_FileFindFirst);
FILE_BUILTIN(F_FileFindNext);
FILE_BUILTIN(F_FileFindClose);
FILE_BUILTIN(F_FileAttributes);
FILE_BUILTIN(F_FilenameName);
FILE_BUILTIN(F_FilenamePath);
FILE_BUILTIN(F_FilenameDir);
FILE_BUILTIN(F_FilenameDrive);
FILE_BUILTIN(F_FilenameExt);
FILE_BUILTIN(F_FilenameChangeExt);
FILE_BUILTIN(F_ExecuteProgram);
FILE_BUILTIN(F_ExecuteShell);
FILE_BUILTIN(F_ParameterCount);
FILE_BUILTIN(F_ParameterString);
FILE_BUILTIN(F_EnvironmentGetVariable);
// Ini files (ini_builtins.cpp).
FILE_BUILTIN(F_IniOpenFromString);
FILE_BUILTIN(F_IniOpen);
FILE_BUILTIN(F_IniClose);
FILE_BUILTIN(F_IniReadString);
FILE_BUILTIN(F_IniReadReal);
FILE_BUILTIN(F_IniWriteString);
FILE_BUILTIN(F_IniWriteReal);
FILE_BUILTIN(F_IniKeyExists);
FILE_BUILTIN(F_IniSectionExists);
FILE_BUILTIN(F_IniKeyDelete);
FILE_BUILTIN(F_IniSectionDelete);
// HTTP (http_builtins.cpp).
FILE_BUILTIN(F_HttpPostString);
FILE_BUILTIN(F_HttpGet);
FILE_BUILTIN(F_HttpGetFile);
FILE_BUILTIN(F_HttpRequest);
// Archives and comma-separated texts (csv.cpp).
FILE_BUILTIN(F_ZipUnzip);
FILE_BUILTIN(F_LoadCsv);
#undef FILE_BUILTIN

// A comma-separated file read into a new grid: its index, or -1.
int32_t Csv_Load(const char* fileName);
