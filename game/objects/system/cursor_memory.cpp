// The menus' cursors, remembered for as long as the program runs and never
// written anywhere.
#include "game_names.h"

using namespace coderefs;

void tsl_Object_cursor_memory_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::map) = s.call(fn_ds_map_create);
}

void tsl_Object_cursor_memory_Other_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_ds_map_destroy, s.my(var::map));
}
