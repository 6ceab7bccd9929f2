// Controller mappings: lines of the SDL game-controller mapping text, which
// say for one joystick product which of its buttons, axes or hats is the
// face button a, the left stick's x axis and so on. One list for the whole
// run, newest first, so a mapping added later wins for its product.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum MappingElementKind : int32_t { kMapUnbound = 0, kMapAxis = 1, kMapButton = 2, kMapHat = 3 };

struct MappingElement {
    int32_t kind = kMapUnbound;
    int32_t index = -1;
    int32_t mask = -1;
};

// a, b, x, y, leftshoulder, rightshoulder, lefttrigger, righttrigger, guide,
// start, leftstick, rightstick, dpup, dpdown, dpleft, dpright, leftx, lefty,
// rightx, righty, back.
constexpr int kMappingElements = 21;
extern const char* const Mapping_ElementNames[kMappingElements];

constexpr int32_t kPlatformWindows = 0;
constexpr int32_t kPlatformMac = 1;
constexpr int32_t kPlatformLinux = 6;
// Lines for this platform are the ones that apply.
constexpr int32_t kRunningPlatform = kPlatformLinux;

struct GamepadMapping {
    GamepadMapping* next = nullptr;
    std::string guidText;
    std::string name;
    int32_t platform = -1;  // -1: the line has no platform field
    MappingElement elements[kMappingElements];
};

// One line; the new record (already at the head of the list), or null.
GamepadMapping* Mapping_ParseLine(const char* text);
// Lines separated by CR and LF runs; "#" starts a comment line. The number
// of lines that made a record.
int32_t Mapping_ParseText(const char* data, size_t length);
// A file of lines by the read rules of the save area; 0 without a file.
int32_t Mapping_LoadFile(const char* name);
// The record for a product's 16 GUID bytes on this platform, or null.
const GamepadMapping* Mapping_FindForGuid(const uint8_t guid[16]);
// One line per record, newest first.
std::string Mapping_ListText();
// The list's head, for inspection.
const GamepadMapping* Mapping_Head();
void Mapping_FreeAll();

// The mappings shipped with the program.
extern const char Mapping_BuiltinText[];
// The built-in text, "gamecontrollerdb.txt", then SDL_GAMECONTROLLERCONFIG.
void Mapping_LoadSources();
