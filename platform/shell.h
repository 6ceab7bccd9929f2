// Documents, folders and addresses opened in the desktop's application for
// them.
#pragma once
#include <string>

// Opens a URI (isPath false) or a file or folder path (isPath true) in the
// application the desktop names as its default for it, started as a program
// of its own (never through a shell) and not waited for. False, with the
// desktop's reason in *why when given, when there is no such application or
// it could not be started.
bool Platform_OpenWithDesktop(const char* target, bool isPath, std::string* why = nullptr);
// The path names a regular file that this user may run.
bool Platform_IsExecutableFile(const char* path);
