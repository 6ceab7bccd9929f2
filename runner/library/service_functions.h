// The service builtins that do real work on this platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct HTTP_REQ_CONTEXT;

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

// The asynchronous event of finished cloud requests.
constexpr int32_t kCloudEvent = 67;
// The map of a finished cloud request: "id", "status", and "errorString"
// (below 0), "resultString" (0 or more; with 0 the text after the first
// zero byte) and "description" (0: the first text) from the data.
int32_t Cloud_ResultMap(int32_t id, int32_t status, const uint8_t* data, size_t length);
// The map callback for a platform that completes cloud requests.
int32_t Vorn_CloudCallback(HTTP_REQ_CONTEXT* request, void* userData, int32_t* mapIndex);
