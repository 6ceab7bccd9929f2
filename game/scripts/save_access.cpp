// The accessors of the three long-lived maps: the score map of savedata, the
// replay map of replay_manager and the cursor map of cursor_memory. Each call
// reads the holder's map afresh, so a map its holder replaces is seen at once.
#include "game_names.h"

using namespace coderefs;

namespace {

Val MapOf(const Script& s, int32_t holder) { return s.of(holder, var::map); }

// The default is returned but not stored, so the key stays missing. Without a default the caller
// receives undefined.
void Get(Script& s, int32_t holder)
{
    Val value = s.call(fn_ds_map_find_value, MapOf(s, holder), s.argument(0));
    // A key that holds undefined cannot be told from a missing one and takes the default as well.
    if (s.call(fn_is_undefined, value) && s.argument_count() >= 2) value = s.argument(1);
    s.ret(value);
}

// Adds the key or replaces its value, and returns the value so that a caller can go on using it.
void Set(Script& s, int32_t holder)
{
    Val value = s.argument(1);
    s.call(fn_ds_map_set, MapOf(s, holder), s.argument(0), value);
    s.ret(value);
}

// Looks the key up first and deletes only when a value is there. The result is 0 either way, so it
// does not tell whether anything was removed.
void Remove(Script& s, int32_t holder)
{
    const Val map = MapOf(s, holder);
    if (!s.call(fn_is_undefined, s.call(fn_ds_map_find_value, map, s.argument(0))))
        s.call(fn_ds_map_delete, map, s.argument(0));
    s.ret(0);
}

// The stored value of a score key; a missing one counts as 0.
Val StoredOrZero(Script& s, const Val& key)
{
    // The zero is only handed back; a key that was merely read does not appear in the map.
    Val base = s.call(fn_ds_map_find_value, MapOf(s, obj::savedata), key);
    if (s.call(fn_is_undefined, base)) base = 0;
    return base;
}

}  // namespace

// stage_move_setting reads best scores through this with default 0, under keys joined from parts:
// character 1 at difficulty 2 is "score12".
void tsl_Script_get_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Get(s, obj::savedata);
}

// replay_play gives the new replay_manager its map before the first call here; keep that order, as
// the lookup goes through the holder's map variable.
void tsl_Script_get_rep_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Get(s, obj::replay_manager);
}

void tsl_Script_get_cursor_mem(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Get(s, obj::cursor_memory);
}

// Changes the map in memory only; no file is written here.
void tsl_Script_set_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Set(s, obj::savedata);
}

void tsl_Script_set_rep_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Set(s, obj::replay_manager);
}

void tsl_Script_set_cursor_mem(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Set(s, obj::cursor_memory);
}

void tsl_Script_remove_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Remove(s, obj::savedata);
}

void tsl_Script_remove_rep_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Remove(s, obj::replay_manager);
}

void tsl_Script_add_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val key = s.argument(0);
    // A first add of 5 to a missing key stores 5, and a further 3 stores and returns 8.
    const Val value = StoredOrZero(s, key) + s.argument(1);
    s.call(fn_ds_map_set, MapOf(s, obj::savedata), key, value);
    s.ret(value);
}

// Keeps the larger of the stored value and the one passed.
void tsl_Script_upgrade_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val key = s.argument(0);
    const Val value = s.argument(1);
    // An equal value is not written again, and as a missing key counts as 0, a value of 0 or less
    // does not create it. The result is the value passed, not the one kept: with 500 stored and
    // 300 passed, the map keeps 500 and the call returns 300.
    if (value > StoredOrZero(s, key)) s.call(fn_ds_map_set, MapOf(s, obj::savedata), key, value);
    s.ret(value);
}

// A set of flags in one number; bit 1 is the lowest.
void tsl_Script_add_bit_save(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    const Val key = s.argument(0);
    // Unsigned, so that using the top bit is plain bit arithmetic with no sign involved.
    const uint64_t base = uint64_t(StoredOrZero(s, key).i64());
    // Flag numbers start at 1, so flag 3 is shifted by 2 and adds 4: a stored 1 becomes 5. The
    // mask keeps the shift within 0 to 63, because C++ leaves a shift by 64 or more undefined;
    // flag 65 thus lands on flag 1.
    const uint64_t shift = uint64_t((Val(s.argument(1)) - 1).i64()) & 63;
    // Stored as a 64-bit integer because a double holds whole numbers exactly only up to 53 bits
    // and would lose low flags once high ones are set.
    const Val value = Val::int64(int64_t(base | (uint64_t(1) << shift)));
    s.call(fn_ds_map_set, MapOf(s, obj::savedata), key, value);
    s.ret(value);
}

// The user event runs with savedata as the acting instance, not the caller. Without such an
// instance the loop has no pass and nothing happens.
void tsl_Script_save_config(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    for ([[maybe_unused]] CInstance* it : s.with(obj::savedata)) s.event_user(0);
    s.ret(0);
}

// Works like save_config but raises user event 1, so the two kinds of saving stay separate.
void tsl_Script_save_score(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    for ([[maybe_unused]] CInstance* it : s.with(obj::savedata)) s.event_user(1);
    s.ret(0);
}
