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
// Renames without ever replacing an existing file; false when the target exists.
bool Platform_RenameNoReplace(const std::string& from, const std::string& to);
// The value of an environment variable; false when it is not set.
bool Platform_GetEnv(const char* name, std::string* value);
// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share. Empty when
// neither can be found.
std::string Platform_UserDataFolder();
