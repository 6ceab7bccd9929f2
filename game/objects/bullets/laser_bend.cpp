// The bending laser: a head that moves by the bullet program and leaves a
// band along the path it travelled. Each end step records a point in a ring
// of slots, lays a hit segment over the stretch just travelled, and counts
// again which positions of the band are shown.
#include "game/objects/bullets/bullet_program.h"
#include "game/objects/bullets/laser_bend.h"
#include "game/objects/bullets/laser_table.h"
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;
using namespace laser_table;

namespace {

constexpr int kFewestPoints = 2;
// A laser shorter than this starts from a shared zero-filled template of
// bands of kTemplateStep points; a longer one fills a table of its own.
constexpr int kTemplateLimit = 180;
constexpr int kTemplateStep = 30;
constexpr int kColumns = 12;

// The segment a table entry names while it still exists.
CInstance* LiveSegment(const Val& id)
{
    CInstance* segment = Instance_Find(id.i32());
    return segment && !segment->marked ? segment : nullptr;
}

void SetEnabled(const Val& id, int flag)
{
    if (CInstance* segment = LiveSegment(id)) Inst(segment).my(var::enable_flag) = flag;
}

bool Set(const Val& flag) { return flag > Val(0.5); }

// A new position is shown unless the band has stopped growing on screen;
// the last one stays hidden behind a hidden one.
void Grow(const Script& s, const Ref& list, int length)
{
    const int added = s.my(var::add_count).i32();
    list.at(added, kShown) = Set(s.my(var::zentonaki_flag)) ? 0 : 1;
    if (added == length - 1 && Val(list.at(added - 1, kShown)) == Val(0)) list.at(added, kShown) = 0;
    s.my(var::add_count) += 1;
}

// The head's point in slot p, and the band's corners at the point before.
void Record(const Script& s, const Ref& list, int p, int length)
{
    list.at(p, kX) = s.x();
    list.at(p, kY) = s.y();
    list.at(p, kBack) = Val(s.direction()) + 180;
    list.at(p, kStep) = s.call(fn_point_distance, s.x(), s.y(), s.xprevious(), s.yprevious());

    const Val h = Val(s.builtin(var_sprite_height)) * 0.5;
    Val bx, by, left, right;
    if (s.my(var::add_count) == Val(1)) {
        // No point before the first: guessed back along the motion.
        const Val back = Val(s.direction()) + 180;
        bx = Val(s.x()) + s.call(fn_lengthdir_x, list.at(p, kStep), back);
        by = Val(s.y()) + s.call(fn_lengthdir_y, list.at(p, kStep), back);
        left = Val(s.direction()) - 90;
        right = Val(s.direction()) + 90;
    } else {
        const int q = p - 1 < 0 ? p - 1 + length : p - 1;
        bx = list.at(q, kX);
        by = list.at(q, kY);
        left = Val(list.at(q, kBack)) + 90;
        right = Val(list.at(q, kBack)) - 90;
    }
    list.at(p, kEdgeAX) = bx + s.call(fn_lengthdir_x, h, left);
    list.at(p, kEdgeAY) = by + s.call(fn_lengthdir_y, h, left);
    list.at(p, kEdgeBX) = bx + s.call(fn_lengthdir_x, h, right);
    list.at(p, kEdgeBY) = by + s.call(fn_lengthdir_y, h, right);
}

void LaySegment(const Script& s, const Ref& list, int p)
{
    const Val id = s.call(fn_instance_create, list.at(p, kX), list.at(p, kY), obj::laser_hit);
    CInstance* made = Instance_Find(id.i32());
    if (made) {
        const Inst segment(made);
        segment.set_direction(list.at(p, kBack));
        segment.set_image_angle(list.at(p, kBack));
        segment.set_image_xscale(list.at(p, kStep));
        segment.set_image_yscale(Val(s.my(var::width)) * s.image_yscale());
        segment.set_alarm(0, Val(s.my(var::add_count)) + 1);
        segment.my(var::parent) = s.id();
        segment.my(var::enable_flag) = list.at(0, kShown);
        segment.my(var::color_id) = s.my(var::color_id);
        segment.my(var::no_delete_flag) = s.my(var::no_delete_flag);
    }
    list.at(p, kSegment) = id;
}

// Every segment follows the shown flag of its position; the runs of shown
// and hidden positions are written down from the head.
void CountShown(const Script& s, const Ref& list, int length)
{
    const int added = s.my(var::add_count).i32();
    const int start = s.my(var::list_start).i32();
    int shown = 0;
    int run = 0;
    bool showing = true;
    list.at(0, kRun) = 0;
    for (int i = 0; i < added; ++i) {
        const int k = Laser_Slot(start + 1, length, i);
        const bool flag = Set(list.at(i, kShown));
        SetEnabled(list.at(k, kSegment), flag ? 1 : 0);
        if (flag) ++shown;
        if (flag != showing) {
            ++run;
            list.at(run, kRun) = 0;
            showing = flag;
        }
        list.at(run, kRun) += 1;
    }
    list.at(run + 1, kRun) = kRunEnd;
    s.my(var::now_active_num) = shown;
}

void Advance(const Script& s, Var pointer, int length)
{
    s.my(pointer) += 1;
    if (s.my(pointer) >= Val(length)) s.my(pointer) -= length;
}

// Outside the view it was made in for a whole band's worth of steps.
void TestView(const Script& s, int length)
{
    const bool inside = bool(s.call(fn_point_in_rectangle, s.x(), s.y(), s.my(var::wx0), s.my(var::wy0),
                                    s.my(var::wx1), s.my(var::wy1)));
    if (inside) {
        s.my(var::outside_count) = 0;
        return;
    }
    s.my(var::outside_count) += 1;
    if (s.my(var::outside_count) >= Val(length) && s.my(var::bullet_outside_count) <= s.my(var::bullet_count))
        s.my(var::delete_flag) = 1;
}

void Remove(const Script& s, const Ref& list, int length)
{
    for (int i = 0; i < length; ++i)
        if (CInstance* segment = LiveSegment(list.at(i, kSegment))) s.call(fn_instance_destroy, segment->id);
    s.call(fn_instance_destroy);
}

}  // namespace

void tsl_Object_laser_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mf_mode) = 0;
    s.my(var::bullet_count) = 0;
    s.my(var::bullet_outside_count) = s.global(gvar::bl_outside_count);
    Bullet_CopyProgram(s);

    s.my(var::length) = s.global(gvar::bl_laser_length);
    // Fewer points leave the end step no point before the head.
    if (s.my(var::length) < Val(kFewestPoints)) s.my(var::length) = kFewestPoints;
    s.set_image_yscale(s.global(gvar::bl_laser_scale));

    Ref list = s.my(var::list);
    if (s.my(var::length) < Val(kTemplateLimit)) {
        const Val band = s.call(fn_floor, Val(s.my(var::length)) / kTemplateStep);
        list = Val(s.global(gvar::laserlist)[band.i32()]);
    } else {
        for (int row = s.my(var::length).i32(); row >= 0; --row)
            for (int column = kColumns - 1; column >= 0; --column) list.at(row, column) = 0;
    }
    // The first write makes a shared template the laser's own.
    list.at(0, kX) = 0;

    s.my(var::add_count) = 0;
    s.my(var::list_start) = 0;
    s.my(var::list_pointer) = 0;
    s.my(var::outside_count) = 0;
    s.my(var::now_active_num) = 0;
    s.my(var::delete_flag) = 0;
    s.my(var::zentonaki_flag) = 0;

    s.my(var::wx0) = s.builtin(var_view_xview, 0);
    s.my(var::wy0) = s.builtin(var_view_yview, 0);
    s.my(var::wx1) = Val(s.builtin(var_view_xview, 0)) + s.builtin(var_view_wview, 0);
    s.my(var::wy1) = Val(s.builtin(var_view_yview, 0)) + s.builtin(var_view_hview, 0);
}

void tsl_Object_laser_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bullet_RunProgram(s);
}

void tsl_Object_laser_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Ref list = s.my(var::list);
    const int length = s.my(var::length).i32();
    if (s.my(var::add_count) < Val(length)) Grow(s, list, length);

    const int p = s.my(var::list_pointer).i32();
    Record(s, list, p, length);
    LaySegment(s, list, p);
    CountShown(s, list, length);
    Advance(s, var::list_start, length);
    Advance(s, var::list_pointer, length);

    TestView(s, length);
    if (!Set(s.my(var::delete_flag)) && s.my(var::add_count) >= Val(length) && s.my(var::now_active_num) == Val(0))
        s.my(var::delete_flag) = 1;
    if (Set(s.my(var::delete_flag))) Remove(s, list, length);
}

// The band and the emitter flash are drawn by the bullet effect drawer.
void tsl_Object_laser_base_Draw_0(CInstance* self_, CInstance* other_) { Script s(self_, other_, __func__); }

void CreateBendingLaser(Script& s, int colour)
{
    s.my(var::color_id) = colour;
    s.my(var::width) = 3;
    s.set_image_speed(0.333);
    s.my(var::no_delete_flag) = 0;
    s.event_inherited();
}

#define BENDING_LASER(name, colour)                                        \
    void tsl_Object_##name##_Create_0(CInstance* self_, CInstance* other_) \
    {                                                                      \
        Script s(self_, other_, __func__);                                 \
        CreateBendingLaser(s, colour);                                     \
    }

BENDING_LASER(laser_henyo_ao, 0)
BENDING_LASER(laser_henyo_mura, 3)
BENDING_LASER(laser_henyo_aq, 7)
BENDING_LASER(laser_henyo_blood, 8)

#undef BENDING_LASER
