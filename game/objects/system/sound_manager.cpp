// Keeps each effect's guard: the steps left before play_se may start it
// again. Entries are never removed; they go on falling below 0.
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

void tsl_Object_sound_manager_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::map) = s.call(fn_ds_map_create);
}

void tsl_Object_sound_manager_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val map = s.my(var::map);
    const int n = s.call(fn_ds_map_size, map).i32();
    if (n == 0) return;
    Val key = s.call(fn_ds_map_find_first, map);
    s.call(fn_ds_map_set, map, key, s.call(fn_ds_map_find_value, map, key) - 1);
    for (int i = 1; i < n; ++i) {
        key = s.call(fn_ds_map_find_next, map, key);
        s.call(fn_ds_map_set, map, key, s.call(fn_ds_map_find_value, map, key) - 1);
    }
}
