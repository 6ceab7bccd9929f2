// The player's settings ("config.sav", an ini file) and the score map
// ("score.sav", a map file), kept for the whole run by the one persistent
// savedata instance. Settings reach the file in User Event 0 (and at once
// when a settings file no one wrote is set aside), the score map in User
// Event 1, at every room end.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "game/scripts/map_checks.h"
#include "game_names.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/loadsave.h"

using namespace coderefs;

namespace {

constexpr int kNoPad = -1;
constexpr int kGamepad = 1;
constexpr int kJoystick = 2;
constexpr int kNoSlot = 9999;
constexpr int kGpFace1 = 32769;
constexpr int kGpFace2 = 32770;
constexpr int kGpFace3 = 32771;
constexpr int kGpShoulderR = 32774;
constexpr int kGpStart = 32778;
constexpr int kMaxVolume = 20;

const char* const kConfigFile = "config.sav";
const char* const kScoreFile = "score.sav";

// One setting: its variable, where the file keeps it, its value when the
// file does not say, and the values it may hold. A volume outside its steps
// is brought into them; anything else outside its range, or a text that
// does not start with a number, takes the default. A pad type or language
// that names nothing but lies in range is kept: the settings screen shows
// it as such.
struct Setting {
    Var variable;
    const char* section;
    const char* key;
    int missing;
    double low, high;
};

constexpr double kButtonMax = 65535;
constexpr double kPadTypeMax = 255;
constexpr double kPadIdMax = 255;
constexpr double kLanguageMax = 255;

// In the order they are written.
const Setting kSettings[] = {
    {var::pad_type, "pad", "type", kGamepad, 0, kPadTypeMax},
    {var::pad_id, "pad", "id", kNoPad, -1, kPadIdMax},
    {var::key_accept, "pad", "accept", kGpFace1, 0, kButtonMax},
    {var::key_cancel, "pad", "cancel", kGpFace2, 0, kButtonMax},
    {var::key_menu, "pad", "menu", kGpStart, 0, kButtonMax},
    {var::key_shot, "pad", "shot", kGpFace3, 0, kButtonMax},
    {var::key_bomb, "pad", "bomb", kGpFace1, 0, kButtonMax},
    {var::key_slow, "pad", "slow", kGpShoulderR, 0, kButtonMax},
    {var::full_screen, "window", "full_screen", 0, 0, 1},
    {var::filter, "window", "filter", 0, 0, 1},
    {var::vsync, "window", "vsync", 0, 0, 1},
    {var::se_volume, "volume", "se", 14, 0, kMaxVolume},
    {var::bgm_volume, "volume", "bgm", 16, 0, kMaxVolume},
    {var::language, "language", "number", 1, 0, kLanguageMax},
};

bool IsVolume(const Setting& setting)
{
    return setting.variable.slot == var::se_volume.slot || setting.variable.slot == var::bgm_volume.slot;
}

// Text that begins (after blanks) with a sign, digits or a point and a digit:
// what the ini reader takes a number from.
bool StartsWithNumber(const char* text)
{
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+' || *text == '-') ++text;
    if (*text == '.') ++text;
    return *text >= '0' && *text <= '9';
}

// The setting from the open file; false when the file held something that
// could not be used and the default was taken instead.
bool ReadSetting(Script& s, const Setting& setting)
{
    Ref value = s.my(setting.variable);
    value = s.call(fn_ini_read_real, setting.section, setting.key, setting.missing);
    if (!s.call(fn_ini_key_exists, setting.section, setting.key)) return true;
    const Val text = s.call(fn_ini_read_string, setting.section, setting.key, "");
    const double v = Val(value).real();
    if (StartsWithNumber(text.text()) && std::isfinite(v)) {
        // A hand-edited volume must not drive a group's gain above full.
        if (IsVolume(setting)) value = std::clamp(v, setting.low, setting.high);
        if (Val(value).real() >= setting.low && Val(value).real() <= setting.high) return true;
    }
    value = setting.missing;
    return false;
}

// The first controller there is: the lowest connected gamepad slot, else
// joystick 1, else joystick 2. Nothing found leaves pad_id at -1, and the
// search runs again at the next start.
void DetectController(Script& s)
{
    int best = kNoSlot;
    const int slots = s.call(fn_gamepad_get_device_count).i32();
    for (int i = 0; i < slots; ++i)
        if (s.call(fn_gamepad_is_connected, i) && i <= best) best = i;
    if (best != kNoSlot) {
        s.my(var::pad_id) = best;
        s.my(var::pad_type) = kGamepad;
        return;
    }
    // Joystick ids as the joystick builtins take them; joystick 1 wins.
    if (s.call(fn_joystick_exists, 2)) {
        s.my(var::pad_id) = 2;
        s.my(var::pad_type) = kJoystick;
    }
    if (s.call(fn_joystick_exists, 1)) {
        s.my(var::pad_id) = 1;
        s.my(var::pad_type) = kJoystick;
    }
}

// What the save area holds under a name the game reads and writes.
enum class SaveFile { Absent, File, Unreadable, Folder };

SaveFile Look(const char* name)
{
    const std::string path = LoadSave_ResolveWritePath(name);
    if (File_DirectoryExists(path)) return SaveFile::Folder;
    if (File_Exists(path) && !LoadSave_FileExistsForWrite(name)) return SaveFile::Unreadable;
    return File_Exists(path) ? SaveFile::File : SaveFile::Absent;
}

void Say(const std::string& line)
{
    if (g_MainConsole) g_MainConsole->Output("%s\n", line.c_str());
}

// The game writes a few hundred bytes of settings, and a person editing them
// adds a few lines. A file far larger was written by neither, and is judged
// by its size alone: reading it whole is what must not happen.
constexpr int64_t kConfigSizeLimit = 1 << 20;

// Text a person could have typed: UTF-8 without control bytes other than
// tab, line feed and carriage return. An overlong form, a surrogate or a
// code point past U+10FFFF is not UTF-8.
bool IsTypedText(const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // what the second byte may be
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Why the save area's settings file cannot be one that the game or a person
// wrote; empty when it can be, or when there is none to look at.
std::string NotASettingsFile()
{
    const std::string path = LoadSave_ResolveWritePath(kConfigFile);
    const int64_t size = File_Size(path);
    if (size < 0) return {};
    if (size > kConfigSizeLimit) return "it is " + std::to_string(size) + " bytes long";
    size_t length = 0;
    unsigned char* bytes = File_ReadWhole(path, &length);
    if (!bytes) return {};
    const bool text = IsTypedText(bytes, length);
    MEM_FREE(bytes);
    return text ? std::string() : "it holds bytes that are not text";
}

// What became of a settings file that no one wrote.
enum class Foreign { No, SetAside, LeftUnread };

// A settings file that no one wrote is set aside as config.sav.bad, taking
// the place of an older one, so that what it holds is neither read nor
// written back into the new file. When it cannot be moved it stays where
// it is, unread, and this run saves no settings over it.
Foreign SetAsideForeignConfigFile(Script& s)
{
    if (Val(s.my(var::keep_config_file)) == Val(1)) return Foreign::No;  // kept unread, and said so
    const std::string why = NotASettingsFile();
    if (why.empty()) return Foreign::No;
    const std::string aside = std::string(kConfigFile) + ".bad";
    const std::string what = std::string(kConfigFile) + " is not a settings file the game wrote (" + why + ")";
    s.call(fn_file_delete, aside.c_str());
    if (s.call(fn_file_rename, kConfigFile, aside.c_str())) {
        Say(what + "; it is kept as " + aside + " and the default settings are used");
        return Foreign::SetAside;
    }
    s.my(var::keep_config_file) = 1;
    Say(what + " and could not be set aside as " + aside +
        "; it is left as it is, the default settings are used and the settings of this run are not saved");
    return Foreign::LeftUnread;
}

// A file that is there but cannot be read must not be replaced by what this
// run knows (nothing): the run keeps it as it is and saves nothing over it.
bool KeptUnread(Script& s, const char* file, Var keep, const char* what)
{
    const SaveFile found = Look(file);
    if (found != SaveFile::Unreadable && found != SaveFile::Folder) return false;
    s.my(keep) = 1;
    Say(std::string(file) + (found == SaveFile::Folder ? " is a folder, not a file" : " cannot be read") +
        "; it is left as it is and the " + what + " of this run are not saved");
    return true;
}

// A score file that will not load is kept aside under a name nothing has,
// so that the next save does not take its contents with it. When it cannot
// be moved, it stays where it is and this run saves no scores over it.
void KeepDamagedScoreFile(Script& s)
{
    std::string aside = std::string(kScoreFile) + ".bad";
    for (int n = 1; s.call(fn_file_exists, aside.c_str()) || s.call(fn_directory_exists, aside.c_str()); ++n)
        aside = std::string(kScoreFile) + ".bad" + std::to_string(n);
    if (s.call(fn_file_rename, kScoreFile, aside.c_str())) {
        Say(std::string(kScoreFile) + " could not be read; it is kept as " + aside + " and a new one is started");
        return;
    }
    s.my(var::keep_score_file) = 1;
    Say(std::string(kScoreFile) + " could not be read and could not be set aside as " + aside +
        "; it is left as it is and the scores of this run are not saved");
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The score map from its file; a new one when there is none or it is
// damaged. Keys whose values no run can have are taken as missing.
Val LoadScoreMap(Script& s)
{
    if (KeptUnread(s, kScoreFile, var::keep_score_file, "scores")) return s.call(fn_ds_map_create);
    if (!s.call(fn_file_exists, kScoreFile)) return s.call(fn_ds_map_create);
    const Val loaded = s.script(tsl_Script_ds_map_load, kScoreFile);
    if (s.call(fn_is_undefined, loaded) || loaded == -1) {
        KeepDamagedScoreFile(s);
        return s.call(fn_ds_map_create);
    }
    // What a text that is not a map decodes to.
    if (s.call(fn_ds_map_size, loaded) == 1 && s.call(fn_ds_map_exists, loaded, "default")) {
        s.call(fn_ds_map_destroy, loaded);
        KeepDamagedScoreFile(s);
        return s.call(fn_ds_map_create);
    }
    const std::vector<std::string> dropped = ScoreMap_DropWrongKeys(s, loaded);
    if (!dropped.empty())
        Say(std::string(kScoreFile) + ": " + Joined(dropped) +
            (dropped.size() == 1 ? " holds a value" : " hold values") + " no run can have; taken as missing");
    return loaded;
}

void WriteSettings(Script& s)
{
    s.call(fn_ini_open, kConfigFile);
    for (const Setting& setting : kSettings)
        s.call(fn_ini_write_string, setting.section, setting.key, s.call(fn_string, s.my(setting.variable)));
    s.call(fn_ini_close);
}

}  // namespace

void tsl_Object_savedata_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (const Setting& setting : kSettings) s.my(setting.variable) = 0;
    s.my(var::se_volume) = 16;
    s.my(var::bgm_volume) = 16;
    s.my(var::language) = 1;
    s.my(var::keep_config_file) = 0;
    s.my(var::keep_score_file) = 0;

    KeptUnread(s, kConfigFile, var::keep_config_file, "settings");
    const Foreign foreign = SetAsideForeignConfigFile(s);
    const bool fromFile = foreign != Foreign::LeftUnread;
    std::vector<std::string> defaulted;
    auto read = [&](const Setting& setting) {
        if (!fromFile) s.my(setting.variable) = setting.missing;
        else if (!ReadSetting(s, setting)) defaulted.push_back(std::string(setting.section) + "/" + setting.key);
    };
    if (fromFile) s.call(fn_ini_open, kConfigFile);
    read(kSettings[0]);
    read(kSettings[1]);
    if (s.my(var::pad_id) == kNoPad) DetectController(s);
    for (size_t i = 2; i < std::size(kSettings); ++i) read(kSettings[i]);
    if (fromFile) s.call(fn_ini_close);
    if (!defaulted.empty())
        Say(std::string(kConfigFile) + ": " + Joined(defaulted) + (defaulted.size() == 1 ? " holds" : " hold") +
            " no usable value; the default is used");
    if (foreign == Foreign::SetAside) WriteSettings(s);

    s.my(var::map) = LoadScoreMap(s);
}

// Writes the settings file.
void tsl_Object_savedata_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::keep_config_file)) == Val(1)) return;
    WriteSettings(s);
}

// Writes the score file.
void tsl_Object_savedata_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::keep_score_file)) == Val(1)) return;
    s.script(tsl_Script_ds_map_save, s.my(var::map), kScoreFile, 0);
}

void tsl_Object_savedata_Other_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_save_score);
}

// The room end just before this one has saved the score map.
void tsl_Object_savedata_Other_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_save_config);
    s.call(fn_ds_map_destroy, s.my(var::map));
    for (Var surface : {gvar::back_surface, gvar::game_surface, gvar::shadow_surface, gvar::laser_surface})
        if (s.call(fn_surface_exists, s.global(surface))) s.call(fn_surface_free, s.global(surface));
}
