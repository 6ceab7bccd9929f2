// The ground scenery: trees, blocks, lotus leaves and blood marks. They start
// on whole pixels, sort by their foot's y within their depth band, carry the
// shadow settings the shadow drawer reads, and leave once scrolled out below.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kSortScale = 10000;
constexpr double kFloorBand = 9000;
constexpr double kTreesGoneBelow = 640;
constexpr double kBloodGoneBelow = 600;

void Shadow(const Script& s, int type, int size, int gap)
{
    s.my(var::shadow_type) = type;
    s.my(var::shadow_sprite) = -1;
    s.my(var::shadow_size) = size;
    s.my(var::depth_gap_y) = gap;
}
}  // namespace

void tsl_Object_map_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shadow(s, 2, 64, 0);
    s.my(var::depth_base) = s.depth();
    s.set_position(s.call(fn_round, s.x()), s.call(fn_round, s.y()));
}

void tsl_Object_map_obj_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(Val(s.my(var::depth_base)) - (Val(s.y()) + Val(s.my(var::depth_gap_y))) / Val(kSortScale));
}

void tsl_Object_map_wood_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Shadow(s, 1, 80, 0);
}

void tsl_Object_map_wood_a_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.y() > kTreesGoneBelow) s.call(fn_instance_destroy);
}

void tsl_Object_map_wood_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Shadow(s, 2, 48, 0);
}

// A leaf lies flat: it sorts as if it stood 4 pixels lower.
void tsl_Object_map_lotus_leaf_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Shadow(s, 0, 32, 4);
}

void tsl_Object_floor_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Shadow(s, 0, 64, 0);
}

void tsl_Object_floor_obj_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_depth(kFloorBand - s.y() / kSortScale);
}

void tsl_Object_floor_blood_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.y() > kBloodGoneBelow) s.call(fn_instance_destroy);
}
