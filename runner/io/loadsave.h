// The save area: every write goes into the per-game folder; reads look there
// first, then beside the game. Game file names may use backslashes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The full path for reading (save area when the file exists there, else the
// game's folder) and for writing (always the save area).
std::string LoadSave_ResolveReadPath(const char* name);
std::string LoadSave_ResolveWritePath(const char* name);
bool LoadSave_FileExistsForRead(const char* name);
bool LoadSave_FileExistsForWrite(const char* name);
// The whole file in a new memory-manager block (terminated with a NUL not
// counted in *size), or null.
unsigned char* LoadSave_ReadFile(const char* name, size_t* size);
unsigned char* LoadSave_ReadSaveFile(const char* name, size_t* size);
// Writes a whole file in the save area, creating missing folders. The bytes go
// to a temporary file that replaces the old one only once complete.
bool LoadSave_WriteFile(const char* name, const void* bytes, size_t size);
// Writes a whole file at a path, atomically, creating missing folders.
bool File_WriteAtomic(const std::string& path, const void* bytes, size_t size);
// The whole file at a path, or null. Only a regular file of at most
// kFileReadWholeLimit bytes is read; a folder, FIFO or device is refused
// without being opened for reading, and *why says what was wrong.
constexpr uint64_t kFileReadWholeLimit = 0xFFFFFFFFu - 64;
unsigned char* File_ReadWhole(const std::string& path, size_t* size, std::string* why);
unsigned char* File_ReadWhole(const std::string& path, size_t* size);
