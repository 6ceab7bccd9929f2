/*
 * Answers questions about the machine by asking the platform layer and reshaping its reply into
 * the text or numbers scripts expect. Most of the parsing sits in functions that take the raw text
 * as an argument, with thin wrappers that fetch it, so the rules can be run on any input. Opening
 * a URL goes through normalising, a scheme check and an attachment check before the desktop sees
 * it. Video adapters are the one piece of kept state: once recorded, later maps are built from
 * that list and not from a new query.
 */
#include "runner/io/os_layer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/adapter_memory.h"
#include "platform/os.h"
#include "platform/shell.h"
#include "runner/ds/ds_builders.h"
#include "runner/core/console.h"
#include "runner/io/sha256.h"

std::string OS_NormaliseURL(const char* url)
{
    std::string out;
    for (const char* p = url; *p; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !out.empty() && out.back() == '/') {
            // Keep the scheme's "//"; collapse every other doubled slash.
            if (out.size() >= 2 && out[out.size() - 2] == ':') out += c;
            continue;
        }
        out += c;
    }
    return out;
}

// Walks the fields after the first '?', split at '&', and compares only their names.
// "mailto:a?subject=x&ATT%61ch=f" is caught: %61 decodes to 'a', and lower-casing gives "attach".
bool MailtoAsksForAttachment(const std::string& url)
{
    const size_t query = url.find('?');
    if (query == std::string::npos) return false;
    size_t at = query + 1;
    // The last field ends at the end of the text, which moves the position one past it and stops
    // the loop; an empty field has an empty name and matches nothing.
    while (at <= url.size()) {
        size_t end = url.find('&', at);
        if (end == std::string::npos) end = url.size();
        const std::string field = url.substr(at, end - at);
        // Mail clients decode the name before they look at it.
        std::string name;
        for (size_t i = 0; i < field.size() && field[i] != '='; ++i) {
            // Decoding needs two hex digits inside the field; a '%' without them is kept as an
            // ordinary character. The digit tests also keep std::stoi from throwing on text it
            // cannot read.
            if (field[i] == '%' && i + 2 < field.size() && std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
                name += char(std::stoi(field.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                name += field[i];
            }
        }
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name == "attach" || name == "attachment") return true;
        at = end + 1;
    }
    return false;
}

bool OS_OpenURL(const char* url)
{
    if (!url) return false;
    // The checks below and the final open all use this normalised text, so what is tested is
    // exactly what is handed on.
    const std::string u = OS_NormaliseURL(url);
    // Only web and mail addresses are handed on: a file or program path
    // must never be opened from a script's text.
    if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0 && u.rfind("mailto:", 0) != 0) {
        g_DebugConsole->Output("OpenURL: Refusing to open a URL that is not http, https or mailto.\n");
        return false;
    }
    if (u.rfind("mailto:", 0) == 0 && MailtoAsksForAttachment(u)) {
        g_DebugConsole->Output("OpenURL: Refusing a mailto URL that asks for an attachment.\n");
        return false;
    }
    if (!Platform_OpenWithDesktop(u.c_str(), false)) {
        g_DebugConsole->Output("OpenURL: ShellExecute failed.\n");
        return false;
    }
    return true;
}

// Only the first two numbers count: "5.15.0-91" gives 5 * 65536 + 15 = 327695. Text without both
// numbers, such as "10", gives -1.
int OS_VersionFromRelease(const std::string& release)
{
    unsigned major = 0, minor = 0;
    if (std::sscanf(release.c_str(), "%u.%u", &major, &minor) != 2) return -1;
    return int(major * 65536u + minor);
}

int OS_GetVersion() { return OS_VersionFromRelease(Platform_OsRelease()); }

namespace {
// One language id with the code that scripts see for it. The order of the rows matters, because
// the lookup goes from code to id and back to the first row with that id.
struct LanguageRow {
    int id;
    const char* code;
};
// Rows in their order; ids 3 and 46 occur twice and the first row wins.
const LanguageRow kLanguages[] = {
    {54, "af"},   {28, "sq"},  {132, "gsw"}, {94, "am"},  {1, "ar"},    {43, "hy"},  {77, "as"},   {44, "az"},
    {109, "ba"},  {45, "eu"},  {35, "be"},   {69, "bn"},  {126, "br"},  {2, "bg"},   {146, "ku"},  {92, "chr"},
    {3, "ca"},    {4, "zh"},   {131, "co"},  {26, "hr"},  {5, "cs"},    {6, "da"},   {140, "prs"}, {101, "dv"},
    {19, "nl"},   {9, "en"},   {37, "et"},   {56, "fo"},  {100, "fil"}, {11, "fi"},  {12, "fr"},   {98, "fy"},
    {86, "gl"},   {55, "ka"},  {7, "de"},    {8, "el"},   {111, "kl"},  {71, "gu"},  {104, "ha"},  {117, "haw"},
    {13, "he"},   {57, "hi"},  {14, "hu"},   {15, "is"},  {112, "ig"},  {33, "id"},  {93, "iu"},   {60, "ga"},
    {52, "xh"},   {53, "zu"},  {16, "it"},   {17, "ja"},  {75, "kn"},   {63, "kk"},  {83, "kh"},   {134, "qut"},
    {135, "rw"},  {87, "kok"}, {18, "ko"},   {64, "ky"},  {84, "lo"},   {38, "lv"},  {39, "lt"},   {46, "dsb"},
    {110, "lb"},  {47, "mk"},  {62, "ms"},   {76, "ml"},  {58, "mt"},   {129, "mi"}, {122, "arn"}, {78, "mr"},
    {124, "moh"}, {80, "mn"},  {97, "ne"},   {20, "no"},  {130, "oc"},  {72, "or"},  {99, "ps"},   {21, "pl"},
    {22, "pt"},   {103, "ff"}, {70, "pa"},   {107, "quz"}, {24, "ro"},  {23, "rm"},  {25, "ru"},   {133, "sah"},
    {59, "smn"},  {79, "sa"},  {108, "nso"}, {50, "tn"},  {91, "si"},   {27, "sk"},  {36, "sl"},   {10, "es"},
    {65, "sw"},   {29, "sv"},  {90, "syr"},  {40, "tg"},  {95, "tzm"},  {73, "ta"},  {68, "tt"},   {74, "te"},
    {30, "th"},   {81, "bo"},  {115, "ti"},  {31, "tr"},  {66, "tk"},   {34, "uk"},  {46, "hsb"},  {32, "ur"},
    {128, "ug"},  {67, "uz"},  {3, "ca"},    {42, "vi"},  {82, "cy"},   {136, "wo"}, {120, "ii"},  {106, "yo"},
};

// Locale languages whose code differs from the table's for the same language.
const char* AliasOf(const std::string& lang)
{
    if (lang == "nb" || lang == "nn") return "no";
    if (lang == "km") return "kh";
    if (lang == "iw") return "he";
    return nullptr;
}
}  // namespace

// Keeps the part before the territory, encoding or modifier, lower-cases it and looks it up.
// "pt_BR.UTF-8" gives "pt", "nb_NO" gives "no" by way of the alias, and "C" is in no row and gives
// "--".
std::string OS_LanguageFromLocale(const std::string& locale)
{
    std::string lang = locale.substr(0, locale.find_first_of("_.@"));
    for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Aliases come before the table search, since the table holds only the replacement codes.
    if (const char* a = AliasOf(lang)) lang = a;
    for (const LanguageRow& r : kLanguages) {
        // The second search makes codes that share an id give one answer: "hsb" has id 46, whose
        // first row is "dsb", so "dsb" is returned.
        if (lang != r.code) continue;
        // The language's id, then the first row with that id.
        for (const LanguageRow& first : kLanguages)
            if (first.id == r.id) return first.code;
    }
    return "--";
}

std::string OS_GetLanguage() { return OS_LanguageFromLocale(Platform_LocaleName()); }

// Takes what lies between the first '_' and a following '.' or '@'. In "pt_BR.UTF-8" the
// underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters are kept, "BR". A locale
// without an underscore has no region.
std::string OS_RegionFromLocale(const std::string& locale)
{
    const size_t u = locale.find('_');
    if (u == std::string::npos) return {};
    const size_t end = locale.find_first_of(".@", u + 1);
    std::string region = locale.substr(u + 1, end == std::string::npos ? std::string::npos : end - u - 1);
    // A bound for odd locale names; the text is otherwise passed on unchecked.
    if (region.size() > 20) region.resize(20);
    return region;
}

std::string OS_GetRegion() { return OS_RegionFromLocale(Platform_LocaleName()); }

bool OS_IsNetworkConnected() { return Platform_NetworkConnected(); }
int OS_GetDevice() { return -1; }
const char* OS_GetUserName() { return "player"; }

// The same machine id always gives the same text, so changing the key or the format would change
// every machine's identifier.
std::string OS_MachineGuidFromId(const std::string& machineId)
{
    if (machineId.empty()) return "NOT SUPPORTED";
    static const char kKey[] = "shmup runner machine identifier";
    uint8_t mac[32];
    // The key's terminating zero is left out of the hash. Only the first 16 of the 32 result bytes
    // are printed, which makes 36 characters with the four dashes.
    HmacSha256(kKey, sizeof kKey - 1, machineId.data(), machineId.size(), mac);
    char text[40];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", mac[0],
                  mac[1], mac[2], mac[3], mac[4], mac[5], mac[6], mac[7], mac[8], mac[9], mac[10], mac[11], mac[12],
                  mac[13], mac[14], mac[15]);
    return text;
}

std::string OS_GetMachineGuid() { return OS_MachineGuidFromId(Platform_MachineId()); }

float Display_GetDpiX() { return Platform_DisplayDpiX(); }
float Display_GetDpiY() { return Platform_DisplayDpiY(); }

namespace {
std::vector<PlatformVideoAdapter> g_VideoAdapters;
// A separate flag, because a recorded list may be empty and must still count as recorded.
bool g_VideoAdaptersKept = false;
}  // namespace

void OS_RecordVideoAdapters()
{
    g_VideoAdapters = Platform_VideoAdapters();
    g_VideoAdaptersKept = true;
}

std::string OS_AdapterIdentifier(const PlatformVideoAdapter& a)
{
    char versions[32];
    std::snprintf(versions, sizeof versions, "%08X%08X", unsigned(a.versionHigh), unsigned(a.versionLow));
    // The line breaks keep the parts apart, so that "AB" with "C" and "A" with "BC" hash
    // differently.
    const std::string named = a.name + '\n' + a.deviceName + '\n' + versions;
    uint8_t digest[32];
    Sha256(named.data(), named.size(), digest);
    // Vendor and device share the first group, 16 bits each: vendor 0x1234 and device 0xABCD print
    // as 1234ABCD.
    const unsigned long data1 = (unsigned long)(a.vendor & 0xffff) << 16 | (a.device & 0xffff);
    const unsigned short data2 = (unsigned short)(a.subsystemVendor & 0xffff);
    const unsigned short data3 = (unsigned short)(a.subsystemDevice & 0xffff);
    // Only the low byte of the revision fits here; the first seven digest bytes fill the rest.
    const unsigned char d[8] = {(unsigned char)a.revision, digest[0], digest[1], digest[2],
                                digest[3],                 digest[4], digest[5], digest[6]};
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX}", data1,
                  data2, data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    return text;
}

// Creates a new map on each call and returns its index without keeping it, so freeing it is left
// to whoever receives it. With no adapters the map is empty.
int32_t OS_GetVideoAdapterMap()
{
    const std::vector<PlatformVideoAdapter> adapters = g_VideoAdaptersKept ? g_VideoAdapters : Platform_VideoAdapters();
    const int32_t map = DsMap_CreateIndex();
    for (size_t n = 0; n < adapters.size(); ++n) {
        const PlatformVideoAdapter& a = adapters[n];
        char key[64];
        // Every call rewrites the one key buffer, so a key holds only until the next call. For the
        // first adapter and "name" it is "video_adapter_0_name".
        const auto Key = [&](const char* field) {
            std::snprintf(key, sizeof key, "video_adapter_%d_%s", int(n), field);
            return key;
        };
        DsMap_AddStringLocked(map, Key("name"), a.name.c_str());
        DsMap_AddStringLocked(map, Key("device_name"), a.deviceName.c_str());
        DsMap_AddRealLocked(map, Key("driver_version_high"), double(a.versionHigh));
        DsMap_AddRealLocked(map, Key("driver_version_low"), double(a.versionLow));
        DsMap_AddStringLocked(map, Key("device_identifier"), OS_AdapterIdentifier(a).c_str());
    }
    return map;
}
