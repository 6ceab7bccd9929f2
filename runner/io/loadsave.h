// The save area: reads come from the game's folder (or a place the user
// picked in an open dialog); writes go into the per-game save folder (or a
// place picked in a save dialog). Every other name is refused. Game file
// names may use backslashes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The full path under which a name may be read or written; empty when the
// name is refused (the write rule then prints the refusal line). A written
// path must stay in its save area (or, where there is no save folder, in the
// folder it is written in instead) also once its symbolic links are followed
// (a link to something not made yet counts where it points).
std::string LoadSave_ResolveReadPath(const char* name);
std::string LoadSave_ResolveWritePath(const char* name);
// A name made absolute against the current folder, backslashes turned into
// '/', and ".", ".." and repeated separators collapsed as text (links are
// not resolved).
std::string File_FullPath(const char* name);

// Places the user picked in file dialogs. A folder entry admits every path
// below it; a file entry only itself.
enum class DialogList { Open, Save };
void LoadSave_AddToList(DialogList list, const char* name, bool isFolder);
bool LoadSave_NameInList(DialogList list, const std::string& fullPath);
bool LoadSave_NameUnderFolderInList(DialogList list, const std::string& fullPath);
void LoadSave_ClearLists();
// The save folder of the game that started this one; empty when none.
extern std::string LoadSave_ParentFolder;
bool LoadSave_DeleteFile(const char* name);
bool LoadSave_FileExistsForRead(const char* name);
bool LoadSave_FileExistsForWrite(const char* name);
// The whole file in a new memory-manager block (terminated with a NUL not
// counted in *size), or null.
unsigned char* LoadSave_ReadFile(const char* name, size_t* size);
unsigned char* LoadSave_ReadSaveFile(const char* name, size_t* size);
// The save area's copy when the file is there, else the one the read rule
// finds; null when neither can be read.
unsigned char* LoadSave_ReadSaveOrGameFile(const char* name, size_t* size);
// Writes a whole file in the save area, creating missing folders. The bytes go
// to a temporary file that replaces the old one only once complete.
bool LoadSave_WriteFile(const char* name, const void* bytes, size_t size);
// Writes a whole file at a path, atomically, creating missing folders.
bool File_WriteAtomic(const std::string& path, const void* bytes, size_t size);
// The same, with the bytes pulled in pieces from read (0 ends, below 0 fails).
bool File_WriteAtomicFrom(const std::string& path, int64_t (*read)(void* context, void* out, size_t size), void* context);
// The whole file at a path, or null. Only a regular file of at most
// kFileReadWholeLimit bytes is read; a folder, FIFO or device is refused
// without being opened for reading, and *why says what was wrong.
constexpr uint64_t kFileReadWholeLimit = 0xFFFFFFFFu - 64;
unsigned char* File_ReadWhole(const std::string& path, size_t* size, std::string* why);
unsigned char* File_ReadWhole(const std::string& path, size_t* size);

// Path text helpers: new strings, '/' and '\\' both separate.
std::string File_GetPathPart(const std::string& path);
std::string File_GetNamePart(const std::string& path);
std::string File_GetExtension(const std::string& name);
bool File_Exists(const std::string& path);
// The size of the regular file at a path (its links followed); -1 when there
// is none.
int64_t File_Size(const std::string& path);
bool File_DirectoryExists(const std::string& path);
// Creates a folder and every missing folder above it.
bool File_CreateFolderChain(const std::string& path);
// The folders of a file path.
void File_CreateFolders(const std::string& filePath);
bool File_DeleteFolderTree(const std::string& path);
