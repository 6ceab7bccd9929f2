// Until lists and grids exist these builtins find no list to fill: each
// answers 0 and changes nothing.
#include "runner/object/collision_lists.h"

#include "runner/library/builtin_result.h"

namespace {

void F_NoList(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, 0); }

}  // namespace

const NamedBuiltin* CollisionLists_Builtins(size_t* count)
{
    static const NamedBuiltin table[] = {
        {"collision_point_list", F_NoList},     {"collision_rectangle_list", F_NoList},
        {"collision_circle_list", F_NoList},    {"collision_ellipse_list", F_NoList},
        {"collision_line_list", F_NoList},      {"instance_position_list", F_NoList},
        {"instance_place_list", F_NoList},      {"mp_grid_to_ds_grid", F_NoList},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
