/*
 * Turns controller mapping text into records and finds the record for a product's GUID.
 * Mapping_LoadSources feeds three sources through the parsers, and each line that parses becomes a
 * record at the front of the g_Head list. Lookups walk from the front, so the source loaded last
 * takes precedence. The list owns its records, and pointers handed out by the parse, find and head
 * functions end with Mapping_FreeAll.
 */
#include "runner/input/gamepad_mapping.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/thread.h"
#include "runner/io/loadsave.h"

// The position of a name is its index in GamepadMapping::elements, for parsing and for listing
// alike, so reordering the names changes which element a binding lands in.
const char* const Mapping_ElementNames[kMappingElements] = {
    "a",     "b",         "x",          "y",    "leftshoulder", "rightshoulder", "lefttrigger",
    "righttrigger", "guide", "start", "leftstick", "rightstick", "dpup",  "dpdown",
    "dpleft", "dpright", "leftx", "lefty", "rightx", "righty", "back"};

// Devices SDL already knows as game controllers are read in their own layout,
// so the shipped list needs no lines of its own.
const char Mapping_BuiltinText[] = "# Windows - DINPUT\n";

namespace {

GamepadMapping* g_Head = nullptr;

// The decimal number at the start of text, as the C library reads one: an
// optional sign and the leading digits; 0 without any.
int32_t LeadingNumber(const char* text)
{
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int64_t n = 0;
    // Once n passes the 32-bit limit, further digits are skipped without being added, so n cannot
    // overflow: "99999999999" stops at 9999999999 and is then cut to 2147483647.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (n <= 0x7FFFFFFF) n = n * 10 + (*text - '0');
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    return int32_t(negative ? -n : n);
}

// The first letter picks the kind and the digits after it the index, so "b10" is button 10.
// Callers must pass a value that is not empty. A value such as "+a2" only prints the message and
// leaves the element as it was.
void ParseValue(MappingElement* e, const char* value)
{
    switch (value[0]) {
    case 'a':
    case 'b':
        e->kind = value[0] == 'a' ? kMapAxis : kMapButton;
        e->index = LeadingNumber(value + 1);
        break;
    // "h0.4" gives hat 0 and mask 4; reading the index stops at the dot.
    case 'h':
        e->kind = kMapHat;
        e->index = LeadingNumber(value + 1);
        // The mask stands at the fourth character; a shorter value has none.
        e->mask = std::strlen(value) >= 3 ? LeadingNumber(value + 3) : 0;
        break;
    default:
        g_MainConsole->Output("Unable to parse gamepad mapping value - %s", value);
        break;
    }
}

// Names other than the two tested count as Windows. A line without a platform field never gets
// here and keeps -1, so Mapping_FindForGuid matches neither kind.
int32_t PlatformNumber(const char* value)
{
    if (strcasecmp(value, "mac os x") == 0) return kPlatformMac;
    if (strcasecmp(value, "linux") == 0) return kPlatformLinux;
    return kPlatformWindows;
}

}  // namespace

GamepadMapping* Mapping_ParseLine(const char* text)
{
    if (!text) return nullptr;
    std::string copy = text;
    const size_t guidEnd = copy.find(',');
    // Both commas are checked before the record is made, so a line that fails leaves the list
    // untouched.
    if (guidEnd == std::string::npos) return nullptr;
    const size_t nameEnd = copy.find(',', guidEnd + 1);
    if (nameEnd == std::string::npos) return nullptr;

    auto* m = new GamepadMapping;
    m->guidText = copy.substr(0, guidEnd);
    m->name = copy.substr(guidEnd + 1, nameEnd - guidEnd - 1);
    m->next = g_Head;
    g_Head = m;

    size_t at = nameEnd + 1;
    // The limit is inclusive because a trailing comma leaves at equal to the size. substr then
    // gives an empty field, which has no colon and ends the loop.
    while (at <= copy.size()) {
        size_t end = copy.find(',', at);
        if (end == std::string::npos) end = copy.size();
        const std::string field = copy.substr(at, end - at);
        const size_t colon = field.find(':');
        if (colon == std::string::npos) break;
        const std::string key = field.substr(0, colon);
        const std::string value = field.substr(colon + 1);
        if (strcasecmp(key.c_str(), "platform") == 0) {
            m->platform = PlatformNumber(value.c_str());
        } else if (!value.empty()) {
            // A key that matches no name is ignored without a message.
            for (int e = 0; e < kMappingElements; ++e)
                if (strcasecmp(key.c_str(), Mapping_ElementNames[e]) == 0) ParseValue(&m->elements[e], value.c_str());
        }
        at = end + 1;
    }
    return m;
}

int32_t Mapping_ParseText(const char* data, size_t length)
{
    if (!data) return 0;
    // Reading stops at length or at the first zero byte, whichever comes first, so the data needs
    // no terminator.
    const std::string text(data, strnlen(data, length));
    int32_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.empty() || line[0] != '#') {
            if (Mapping_ParseLine(line.c_str())) ++count;
            else g_MainConsole->Output("Unable to parse mapping string - %s\n", line.c_str());
        }
        // Skips a whole run of line breaks, so an empty line can only turn up at the very start of
        // the text.
        at = text.find_first_not_of("\r\n", end);
        if (at == std::string::npos) break;
    }
    return count;
}

int32_t Mapping_LoadFile(const char* name)
{
    if (!name) return 0;
    size_t size = 0;
    unsigned char* bytes = LoadSave_ReadSaveOrGameFile(name, &size);
    if (!bytes) return 0;
    const int32_t count = Mapping_ParseText(reinterpret_cast<const char*>(bytes), size);
    // The bytes can go now, since parsing copied what it keeps into the records' own strings.
    MemoryManager_Free(bytes);
    return count;
}

const GamepadMapping* Mapping_FindForGuid(const uint8_t guid[16])
{
    char digits[33];
    // Byte 0x03 becomes "03". Each call also writes a terminator, which the next one overwrites,
    // so 32 digits and the last terminator fill the 33 characters.
    for (int i = 0; i < 16; ++i) std::snprintf(digits + 2 * i, 3, "%02x", guid[i]);
    for (const GamepadMapping* m = g_Head; m; m = m->next)
        if (m->platform == kRunningPlatform && strcasecmp(m->guidText.c_str(), digits) == 0) return m;
    return nullptr;
}

std::string Mapping_ListText()
{
    std::string out;
    for (const GamepadMapping* m = g_Head; m; m = m->next) {
        out += m->guidText + "," + m->name + ",platform:";
        out += m->platform == kPlatformMac ? "Mac OS X" : m->platform == kPlatformLinux ? "linux" : "Windows";
        out += ",";
        for (int e = 0; e < kMappingElements; ++e) {
            const MappingElement& el = m->elements[e];
            char value[40];
            switch (el.kind) {
            case kMapAxis: std::snprintf(value, sizeof value, "a%d", el.index); break;
            case kMapButton: std::snprintf(value, sizeof value, "b%d", el.index); break;
            case kMapHat: std::snprintf(value, sizeof value, "h%d.%d", el.index, el.mask); break;
            // This continue belongs to the loop over the elements, so an unbound element adds
            // nothing to the line.
            default: continue;
            }
            out += std::string(Mapping_ElementNames[e]) + ":" + value + ",";
        }
        out += "\n";
    }
    return out;
}

const GamepadMapping* Mapping_Head() { return g_Head; }

void Mapping_FreeAll()
{
    while (g_Head) {
        // The link has to be read before the record that holds it is deleted.
        GamepadMapping* next = g_Head->next;
        delete g_Head;
        g_Head = next;
    }
}

void Mapping_LoadSources()
{
    // The - 1 leaves the string's terminator out of the length.
    Mapping_ParseText(Mapping_BuiltinText, sizeof Mapping_BuiltinText - 1);
    Mapping_LoadFile("gamecontrollerdb.txt");
    if (char* env = Env_GetVariableUtf8("SDL_GAMECONTROLLERCONFIG")) {
        // Comes last, so its record stands at the head and wins over the file and the built-in
        // text.
        Mapping_ParseLine(env);
        MemoryManager_Free(env);
    }
}
