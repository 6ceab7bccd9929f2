// Drawing a bending laser, done for it by the bullet effect drawer: the
// band as one textured strip per shown run of positions, and a pulsing
// flash where the laser started while it still grows.
#include "game/objects/bullets/laser_table.h"
#include "game_names.h"

using namespace coderefs;
using namespace laser_table;

namespace {
constexpr int kTriangleStrip = 5;  // pr_trianglestrip
constexpr int kBlendNormal = 0;
constexpr int kBlendAdd = 1;

// The length of run r; false at the closing -1, and also where there is no
// such row (a laser drawn before its first end step) or no table at all.
bool RunLength(const Ref& list, int r, int* n)
{
    if (Value_Kind(list.cell()) != KIND_ARRAY) return false;
    const Value* cell = Array_ElementPtr(list.cell(), Array_PackIndex(r, kRun));
    if (!cell || Val(*cell) == Val(kRunEnd)) return false;
    *n = Val(*cell).i32();
    return true;
}
}  // namespace

// The band. u runs 0 to 1 along each shown run, v across it.
void tsl_Object_laser_base_Other_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Ref list = s.my(var::list);
    const int length = s.my(var::length).i32();
    const Val h = Val(s.builtin(var_sprite_height)) / 2;
    int j = s.my(var::list_start).i32() - 1;
    if (j < 0) j += length;

    bool shown = true;
    int n = 0;
    for (int r = 0; RunLength(list, r, &n); ++r) {
        s.call(fn_draw_primitive_begin_texture, kTriangleStrip,
               s.call(fn_sprite_get_texture, s.sprite_index(), s.image_index()));
        if (n > 0) {
            if (shown) {
                const Val d = Val(1) / n;
                if (r == 0) {
                    const Val back = list.at(j, kBack);
                    const Val hx = list.at(j, kX), hy = list.at(j, kY);
                    s.call(fn_draw_vertex_texture, hx + s.call(fn_lengthdir_x, h, back + 90),
                           hy + s.call(fn_lengthdir_y, h, back + 90), 0, 0);
                    s.call(fn_draw_vertex_texture, hx + s.call(fn_lengthdir_x, h, back - 90),
                           hy + s.call(fn_lengthdir_y, h, back - 90), 0, 1);
                } else {
                    // The run starts at the corners stored with the next newer point.
                    const int m = (j + 1) % length;
                    s.call(fn_draw_vertex_texture, list.at(m, kEdgeAX), list.at(m, kEdgeAY), 0, 0);
                    s.call(fn_draw_vertex_texture, list.at(m, kEdgeBX), list.at(m, kEdgeBY), 0, 1);
                }
                for (int c = 1; c <= n; ++c) {
                    const Val u = d * c;
                    s.call(fn_draw_vertex_texture, list.at(j, kEdgeAX), list.at(j, kEdgeAY), u, 0);
                    s.call(fn_draw_vertex_texture, list.at(j, kEdgeBX), list.at(j, kEdgeBY), u, 1);
                    j -= 1;
                    if (j == -1) j += length;
                }
            } else {
                j -= n;
                if (j < 0) j += length;
            }
        }
        s.call(fn_draw_primitive_end);
        shown = !shown;
    }
}

// The emitter flash: a pulse of period 3 and a steady copy turning the
// other way, in the laser's fire colour, until the band is full.
void tsl_Object_laser_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.my(var::add_count) < s.my(var::length))) return;
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    const Val fire = s.script(tsl_Script_bullet_get_fire, s.my(var::color_id));
    const Val k = Val(s.builtin(var_sprite_height)) / s.call(fn_sprite_get_height, fire);
    const Val own = s.script(tsl_Script_bullet_get_color, s.my(var::color_id));
    const Val drawing = s.call(fn_draw_get_color);
    const Val tint = s.call(fn_make_colour_rgb,
                            s.call(fn_min, s.call(fn_colour_get_red, own), s.call(fn_colour_get_red, drawing)),
                            s.call(fn_min, s.call(fn_colour_get_green, own), s.call(fn_colour_get_green, drawing)),
                            s.call(fn_min, s.call(fn_colour_get_blue, own), s.call(fn_colour_get_blue, drawing)));
    const Val count = s.my(var::bullet_count);
    const Val t = count % Val(3);
    const Val pulse = k * (Val(4) - t);
    s.call(fn_draw_sprite_ext, fire, 0, s.xstart(), s.ystart(), pulse, pulse, count * 90, tint, (t + 1) * 0.33);
    s.call(fn_draw_sprite_ext, fire, 0, s.xstart(), s.ystart(), k, k, count * -90, s.call(fn_draw_get_color), 0.5);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
