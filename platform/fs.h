// Files and folders the runner's entry and save area need.
#pragma once
#include <string>
#include <vector>

// The program's own file path (from /proc/self/exe); empty when unknown.
std::string Platform_ExePath();
// An absolute form of a path against the working directory (not resolving links).
std::string Platform_AbsolutePath(const std::string& path);
std::string Platform_WorkingDirectory();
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
