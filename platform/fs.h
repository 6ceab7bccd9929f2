// Files and folders the runner's entry and save area need.
#pragma once
#include <string>
#include <vector>

// The program's own file path (from /proc/self/exe); empty when unknown.
std::string Platform_ExePath();
// An absolute form of a path against the working directory (not resolving links).
std::string Platform_AbsolutePath(const std::string& path);
std::string Platform_WorkingDirectory();
// false when the folder cannot be entered.
bool Platform_SetWorkingDirectory(const std::string& path);
bool Platform_FileReadable(const std::string& path);
bool Platform_IsDirectory(const std::string& path);
// Names of the regular, non-hidden files directly inside a folder.
std::vector<std::string> Platform_ListPlainFiles(const std::string& dir);
// Creates one folder; false when it could not (an existing one included).
bool Platform_MakeDirectory(const std::string& path);
// Moves the file `name` of folder `dir` (empty: the working folder) to
// dir/parts[0]/.../parts[n-1], creating the missing folders. No folder on the
// way may be a symbolic link, and an existing file is never replaced; false
// when the file was not moved.
bool Platform_MoveIntoFolders(const std::string& dir, const std::string& name, const std::vector<std::string>& parts);
// The value of an environment variable; false when it is not set.
bool Platform_GetEnv(const char* name, std::string* value);
// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share. Empty when
// neither can be found.
std::string Platform_UserDataFolder();
// Moves a file to a new name; false when the new name exists or the move
// fails. Never replaces anything.
bool Platform_RenameNoReplace(const std::string& from, const std::string& to);
// Deletes a folder with everything in it. A symbolic link inside is removed,
// never followed; a read-only file is made writable first. False on the
// first entry that could not be removed, or when the folder itself stays.
bool Platform_DeleteTree(const std::string& path);
// Attribute bits of a path: 1 read-only (the user cannot write it), 2 hidden
// (a leading '.'), 16 folder, 32 archive (every regular file); -1 when the
// path does not exist.
int Platform_FileAttributes(const std::string& path);
// The names inside a folder ("." and ".." left out), sorted bytewise.
std::vector<std::string> Platform_ListFolder(const std::string& dir);
