// The hit segments of a bending laser: invisible pieces over the stretch
// its head travelled in one step, which the player and the cancellers
// touch instead of the laser. A touched piece cuts the band: it hides its
// position (and its neighbours on a hit) and leaves a small burst.
#include <cmath>

#include "game/objects/bullets/laser_table.h"
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;
using namespace laser_table;

namespace {

constexpr int kNoone = -4;

// A burst of the laser's colour, its size a fraction of the piece's.
void Burst(const Script& s, double fraction)
{
    const Val burst = s.call(fn_instance_create, s.x(), s.y(), obj::ef_bullet_break2);
    s.my(var::inst) = burst;
    const Val fire = s.script(tsl_Script_bullet_get_fire, s.my(var::color_id));
    const Val scale = (Val(s.builtin(var_sprite_height)) + s.builtin(var_sprite_width)) / 2 / fraction;
    const Val speed = Val(s.speed()) / 3;
    const Val direction = s.direction();
    CInstance* made = Instance_Find(burst.i32());
    if (!made) return;
    const Inst effect(made);
    effect.set_sprite_index(fire);
    effect.set_image_xscale(scale);
    effect.set_image_yscale(effect.image_xscale());
    effect.set_speed(speed);
    effect.set_direction(direction);
    const Val angle = s.call(fn_random, 360);
    const Val push = s.call(fn_random, 2);
    effect.motion_add(angle, push);
}

// The laser the piece belongs to, while it exists.
CInstance* Laser(const Script& s)
{
    const Val parent = s.my(var::parent);
    if (!bool(s.call(fn_instance_exists, parent))) return nullptr;
    return Instance_Find(parent.i32());
}

// The piece's place in the band, counted from the head.
int Position(const Script& s, const Inst& laser)
{
    return laser.my(var::length).i32() - int(std::floor(double(s.alarm(0))));
}

// Hides position i of the laser and disables the piece laid with it.
void Hide(const Inst& laser, int i)
{
    const int length = laser.my(var::length).i32();
    if (i < 0 || i > length - 1) return;
    const Ref list = laser.my(var::list);
    const int k = Laser_Slot(laser.my(var::list_start).i32(), length, i);
    CInstance* segment = Instance_Find(Val(list.at(k, kSegment)).i32());
    if (segment && !segment->marked) Inst(segment).my(var::enable_flag) = 0;
    list.at(i, kShown) = 0;
}

}  // namespace

void tsl_Object_laser_hit_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::color_id) = 0;
    s.my(var::parent) = kNoone;
    s.my(var::enable_flag) = 1;
    s.my(var::no_delete_flag) = 0;
}

void tsl_Object_laser_hit_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// Hit by the player: the position and one on each side.
void tsl_Object_laser_hit_Other_22(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s, 8);
    CInstance* laser = Laser(s);
    if (!laser) return;
    const int pos = Position(s, Inst(laser));
    for (int t = 0; t < 3; ++t) Hide(Inst(laser), pos - 1 + t);
}

// Cancelled: the position; just behind the head, the head too.
void tsl_Object_laser_hit_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s, 10);
    CInstance* laser = Laser(s);
    if (!laser) return;
    const int pos = Position(s, Inst(laser));
    Hide(Inst(laser), pos);
    if (pos == 1) Hide(Inst(laser), 0);
}
