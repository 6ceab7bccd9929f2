// A look into the save data for debugging: the save map's keys in a list,
// sorted ascending, and how many there are. The list goes with the room, so
// that visiting the debug room again and again leaves none behind.
#include "game/scripts/map_checks.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kListKind = 2;  // ds_type_list

void FreeList(Script& s)
{
    if (s.call(fn_ds_exists, s.my(var::name), kListKind)) s.call(fn_ds_list_destroy, s.my(var::name));
}
}  // namespace

void tsl_Object_save_debug_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::name) = s.call(fn_ds_list_create);
    s.my(var::num) = 0;
    s.event_user(0);
}

// Refreshes the list from the save map as it is now.
void tsl_Object_save_debug_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val list = s.my(var::name);
    s.call(fn_ds_list_clear, list);
    s.my(var::num) = 0;
    for (const std::string& key : MapKeys(s, s.of(obj::savedata, var::map))) {
        s.call(fn_ds_list_add, list, key.c_str());
        s.my(var::num) += 1;
    }
    s.call(fn_ds_list_sort, list, true);
}

void tsl_Object_save_debug_Other_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FreeList(s);
}

void tsl_Object_save_debug_Other_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FreeList(s);
}
