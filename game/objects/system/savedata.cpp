// The player's settings ("config.sav", an ini file) and the score map
// ("score.sav", a map file), kept for the whole run by the one persistent
// savedata instance. Settings reach the file in User Event 0, the score map
// in User Event 1, at every room end.
#include <iterator>
#include <string>

#include "game_names.h"
#include "runner/core/console.h"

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

// One setting: its variable, where the file keeps it, and its value when the
// file does not say.
struct Setting {
    Var variable;
    const char* section;
    const char* key;
    int missing;
};

// In the order they are written.
const Setting kSettings[] = {
    {var::pad_type, "pad", "type", kGamepad},
    {var::pad_id, "pad", "id", kNoPad},
    {var::key_accept, "pad", "accept", kGpFace1},
    {var::key_cancel, "pad", "cancel", kGpFace2},
    {var::key_menu, "pad", "menu", kGpStart},
    {var::key_shot, "pad", "shot", kGpFace3},
    {var::key_bomb, "pad", "bomb", kGpFace1},
    {var::key_slow, "pad", "slow", kGpShoulderR},
    {var::full_screen, "window", "full_screen", 0},
    {var::filter, "window", "filter", 0},
    {var::vsync, "window", "vsync", 0},
    {var::se_volume, "volume", "se", 14},
    {var::bgm_volume, "volume", "bgm", 16},
    {var::language, "language", "number", 1},
};

void ReadSetting(Script& s, const Setting& setting)
{
    s.my(setting.variable) = s.call(fn_ini_read_real, setting.section, setting.key, setting.missing);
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

// A score file that will not load is kept aside under a name no file has,
// so that the next save does not take its contents with it.
void KeepDamagedScoreFile(Script& s)
{
    std::string aside = std::string(kScoreFile) + ".bad";
    for (int n = 1; s.call(fn_file_exists, aside.c_str()); ++n)
        aside = std::string(kScoreFile) + ".bad" + std::to_string(n);
    s.call(fn_file_rename, kScoreFile, aside.c_str());
    if (g_MainConsole)
        g_MainConsole->Output("%s could not be read; it is kept as %s and a new one is started\n", kScoreFile,
                              aside.c_str());
}

// The score map from its file; a new one when there is none or it is damaged.
Val LoadScoreMap(Script& s)
{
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
    return loaded;
}

}  // namespace

void tsl_Object_savedata_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (const Setting& setting : kSettings) s.my(setting.variable) = 0;
    s.my(var::se_volume) = 16;
    s.my(var::bgm_volume) = 16;
    s.my(var::language) = 1;

    s.call(fn_ini_open, kConfigFile);
    ReadSetting(s, kSettings[0]);
    ReadSetting(s, kSettings[1]);
    if (s.my(var::pad_id) == kNoPad) DetectController(s);
    for (size_t i = 2; i < std::size(kSettings); ++i) ReadSetting(s, kSettings[i]);
    // A hand-edited volume must not drive a group's gain above full.
    s.my(var::se_volume) = s.call(fn_clamp, s.my(var::se_volume), 0, kMaxVolume);
    s.my(var::bgm_volume) = s.call(fn_clamp, s.my(var::bgm_volume), 0, kMaxVolume);
    s.call(fn_ini_close);

    s.my(var::map) = LoadScoreMap(s);
}

// Writes the settings file.
void tsl_Object_savedata_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_ini_open, kConfigFile);
    for (const Setting& setting : kSettings)
        s.call(fn_ini_write_string, setting.section, setting.key, s.call(fn_string, s.my(setting.variable)));
    s.call(fn_ini_close);
}

// Writes the score file.
void tsl_Object_savedata_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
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
