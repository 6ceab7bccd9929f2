// The service builtins that do real work on this platform.
#pragma once
#include <string>

// Hands an address or a file URL to the desktop; true when it was handed on.
using UrlOpener = bool (*)(const char* target);
// Replaces the opener (null: the desktop's); gives the one before.
UrlOpener Vorn_SetUrlOpener(UrlOpener opener);
// "file://" and the path, every byte but letters, digits and -_.~/ escaped.
std::string Url_FromFilePath(const std::string& path);
void Vorn_RegisterServiceBuiltins();
// The console-platform service names, every one answering -1.
void Vorn_RegisterConsoleStubs();
// Achievements, advertising slots and analytics; loads the achievement cache.
void Vorn_RegisterAchievementBuiltins();
