// Places kept for the settings holder, the score-map access, the bullet
// parameters, the language set-up and the text padding until their own code
// lands: the holder has the settings of a missing file and an empty score
// map, the rest does the least that callers need.
#include <cstdint>

#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int ds_type_map = 1;

// The handle is read from the savedata object on each use, so a map put in its place is picked up
// at once.
Val ScoreMap(Script& s) { return s.of(obj::savedata, var::map); }
bool HasScoreMap(Script& s) { return bool(s.call(fn_ds_exists, ScoreMap(s), ds_type_map)); }
}  // namespace

void tsl_Script_get_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val value;
    // Without a live map the value stays undefined and takes the same way out as a missing key:
    // the caller's default, or undefined if none was given.
    if (HasScoreMap(s)) value = s.call(fn_ds_map_find_value, ScoreMap(s), s.argument(0));
    s.ret(value.is_undefined() ? s.argument_or(1, Val()) : value);
}

// Gives back the value even when there is no map to store it in, so the result does not tell
// whether it was kept.
void tsl_Script_set_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    if (HasScoreMap(s)) s.call(fn_ds_map_set, ScoreMap(s), s.argument(0), s.argument(1));
    s.ret(s.argument(1));
}

void tsl_Script_add_bit_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // The default of 0 lets the first bit be set on a key that does not exist yet.
    const Val base = s.script(tsl_Script_get_save, s.argument(0), 0);
    // Bits count from 1. A stored 5 with bit 2 becomes 5 | 2 = 7, and setting a bit again changes
    // nothing. The & 63 keeps the shift within 0 to 63, as a negative or larger shift is undefined
    // in C++.
    const int64_t bits = int64_t(base.real()) | (int64_t(1) << ((Val(s.argument(1)).i32() - 1) & 63));
    s.script(tsl_Script_set_save, s.argument(0), double(bits));
    s.ret(double(bits));
}

void tsl_Script_bullet_reset(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
}

void tsl_Script_lang_font_setting(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(gvar::lang_folder) = "language/jpn/";
    s.global(gvar::font) = 0;
    s.ret(0);
}

void tsl_Script_string_space_format(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    // Spaces go in front one at a time until the length is reached: "7" at width 3 becomes two
    // spaces and "7". A longer text is not cut.
    Val text = s.call(fn_string, s.argument(0));
    while (s.call(fn_string_length, text) < s.argument(1)) text = Val(" ") + text;
    s.ret(text);
}

void tsl_Object_savedata_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::pad_type) = 1;
    s.my(var::pad_id) = -1;
    // The codes are those get_button_name_xi labels, counted from 32769: accept is "A", menu is
    // 32778 - 32769 = 9, "Start", and slow is entry 5, "RB". Accept and bomb share one button.
    s.my(var::key_accept) = 32769;
    s.my(var::key_cancel) = 32770;
    s.my(var::key_menu) = 32778;
    s.my(var::key_shot) = 32771;
    s.my(var::key_bomb) = 32769;
    s.my(var::key_slow) = 32774;
    s.my(var::full_screen) = 0;
    s.my(var::filter) = 0;
    s.my(var::vsync) = 0;
    s.my(var::se_volume) = 14;
    s.my(var::bgm_volume) = 16;
    s.my(var::language) = 1;
    // get_save and set_save work on this handle; until it is set, a read gives the default and a
    // write stores nothing.
    s.my(var::map) = s.call(fn_ds_map_create);
}
