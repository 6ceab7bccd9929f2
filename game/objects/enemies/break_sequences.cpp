// The death sequences: invisible objects left where an enemy died that play
// its break sound, may shake the screen, leave a ring and send flames, smoke
// or debris out from points on a widening spiral until their time is up.
// And the ring itself.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kWhite = 16777215;
constexpr int kLessOrEqual = 3;

// offset is in degrees and is added to the sequence's current dir, so pieces at 0 and 180 leave
// from opposite sides. speed_range is only the random part: Emit adds 0.5, so 2.5 gives speeds
// from 0.5 to 3.
struct Piece {
    int32_t object;
    double offset;
    double speed_range;
};

enum class Extra { None, Debris, LargeFlame };

// One emission: up to four pieces.
struct Emission {
    Piece pieces[4];
    // Must match the filled entries of pieces: the initialiser zeroes the rest, and a larger count
    // would make Emit create object 0 from them.
    int count;
};

struct Sequence {
    int32_t object;
    int32_t sound;
    int shake;  // 0: none
    // turn is in degrees a step, radius is the length the spiral nears, and ease is the share of
    // the remaining distance covered each step. With radius 45 and ease 0.2, len goes 0, 9, 16.2,
    // 21.96.
    double turn, radius, ease;
    // Steps until alarm 0 destroys the instance. It also limits the spiral: at 16 degrees a step,
    // 24 steps turn it 384 degrees, just over one round.
    int life;
    bool ring;
    Emission create, step;
    Extra extra;
};

constexpr double kV = 2.5;
constexpr Emission kBluePair = {{{obj::ef_enemy_break_b, 0, kV}, {obj::ef_enemy_break_b, 180, kV}}, 2};

// Looked up by object, and the first match wins. The first row also serves objects that have no
// row, so moving it changes that fallback.
constexpr Sequence kSequences[] = {
    {obj::enemy_break_fairy, snd::se_break_fairy, 0, 16, 45, 0.2, 16, true, kBluePair, kBluePair, Extra::None},
    {obj::enemy_break_midboss, snd::se_break_burn, 8, 16, 60, 0.2, 24, true,
     {{{obj::ef_enemy_break_a, 0, kV}, {obj::ef_enemy_break_a, 180, kV}}, 2},
     {{{obj::ef_enemy_break_a, 0, kV}, {obj::ef_enemy_break_a, 180, kV}, {obj::ef_death_sand, 90, kV},
       {obj::ef_death_sand, 270, kV}},
      4},
     Extra::None},
    {obj::enemy_break_boss, snd::se_break_boss, 0, 16, 60, 0.15, 24, true, kBluePair, kBluePair, Extra::None},
    {obj::enemy_break_boss_big, snd::se_break_boss_big, 32, 16, 60, 0.15, 24, true, kBluePair, kBluePair,
     Extra::LargeFlame},
    {obj::enemy_break_fairy_s, snd::se_break_fairy, 0, 28, 30, 0.2, 8, true, {{{obj::ef_enemy_break_b, 0, kV}}, 1},
     {{{obj::ef_enemy_break_b, 0, kV}}, 1}, Extra::None},
    {obj::enemy_break_obj, snd::se_break_obj, 0, 28, 30, 0.2, 20, true, {{{obj::ef_death_sand, 0, kV}}, 1},
     {{{obj::ef_death_sand, 0, kV}}, 1}, Extra::Debris},
    {obj::enemy_break_bug, snd::se_break_bug, 0, 28, 30, 0.2, 6, false, {{{obj::ef_enemy_break_bug, 0, kV}}, 1},
     {{{obj::ef_enemy_break_bug, 0, 3.5}}, 1}, Extra::None},
    {obj::enemy_break_blood, snd::se_break_bug, 0, 28, 30, 0.2, 6, true, {{{obj::ef_enemy_break_blood, 0, kV}}, 1},
     {{{obj::ef_enemy_break_bug, 0, 3.5}}, 1}, Extra::None},
};

const Sequence& SequenceOf(int32_t object)
{
    for (const Sequence& q : kSequences)
        if (q.object == object) return q;
    return kSequences[0];
}

// A piece moving off from a point of the spiral: its direction is drawn
// before its speed.
void Emit(Script& s, const Piece& p)
{
    const Val at = Val(s.my(var::dir)) + p.offset;
    const Val direction = s.call(fn_random, 360);
    const Val speed = s.call(fn_random, p.speed_range) + 0.5;
    // Relative mode makes x and y in the next call offsets from this instance, so the bare
    // lengthdir values are enough. The flag outlasts the call; left set, it would shift later
    // action calls too.
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, p.object, s.call(fn_lengthdir_x, s.my(var::len), at),
           s.call(fn_lengthdir_y, s.my(var::len), at), speed, direction);
    s.call(fn_action_set_relative, 0);
}

void Emit(Script& s, const Emission& e)
{
    for (int k = 0; k < e.count; ++k) Emit(s, e.pieces[k]);
}

// Runs after the emission in both Create and Step. Create therefore emits at the centre, where len
// is 0, and the first Step already emits off centre.
void Advance(Script& s, const Sequence& q)
{
    s.my(var::dir) += q.turn;
    s.my(var::len) += (Val(q.radius) - s.my(var::len)) * q.ease;
}

void Debris(Script& s)
{
    // The offsets are 0, 0, so all fifteen pieces start at the centre whatever dir and len are, at
    // speeds from 2.5 to 6.5.
    for (int k = 0; k < 15; ++k) {
        const Val direction = s.call(fn_random, 360);
        const Val speed = s.call(fn_random, 4) + 2.5;
        s.call(fn_action_set_relative, 1);
        s.call(fn_action_create_object_motion, obj::ef_zyari, 0, 0, speed, direction);
        s.call(fn_action_set_relative, 0);
    }
}

void LargeFlame(Script& s)
{
    // Created at the spiral's centre, not at its moving point. The heading set below is a right
    // angle to dir, so successive flames fan out in order with the turn instead of at random.
    const Val flame = s.call(fn_instance_create, s.x(), s.y(), obj::ef_enemy_break_b);
    CInstance* i = Instance_Find(flame.i32());
    if (!i) return;
    Inst f(i);
    f.set_image_xscale(3);
    f.set_image_yscale(3);
    // Half the speed the flame got at its creation, so its animation lasts twice as long.
    f.set_image_speed(f.image_speed() / 2);
    f.set_speed(s.call(fn_random, 3) + 1);
    f.set_direction(Val(s.my(var::dir)) + 90);
}

void SequenceCreate(CInstance* self_, CInstance* other_, const char* name)
{
    Script s(self_, other_, name);
    const Sequence& q = SequenceOf(s.object_index());
    s.script(tsl_Script_play_se, q.sound);
    if (q.shake > 0) s.script(tsl_Script_shake_set, q.shake);
    // Emit and Advance read dir and len, so both must be set first. The random start varies the
    // spiral from one death to the next.
    s.my(var::dir) = s.call(fn_random, 360);
    s.my(var::len) = 0;
    Emit(s, q.create);
    if (q.extra == Extra::Debris) Debris(s);
    Advance(s, q);
    // The ring is an instance of its own and outlives the sequence: it lasts 64 steps, the longest
    // sequence 24.
    if (q.ring) {
        s.call(fn_action_set_relative, 1);
        s.call(fn_action_create_object, obj::break_ring, 0, 0);
        s.call(fn_action_set_relative, 0);
    }
    s.set_alarm(0, q.life);
}

void SequenceStep(CInstance* self_, CInstance* other_, const char* name)
{
    Script s(self_, other_, name);
    const Sequence& q = SequenceOf(s.object_index());
    // Everything is sent out before Advance, so the large flame's heading comes from the same dir
    // the pieces left from.
    Emit(s, q.step);
    if (q.extra == Extra::LargeFlame) LargeFlame(s);
    Advance(s, q);
}

void SequenceEnd(CInstance* self_, CInstance* other_, const char* name)
{
    Script s(self_, other_, name);
    s.call(fn_instance_destroy);
}

}  // namespace

// The eight spiral sequences share their events; the table above tells them
// apart.
void tsl_Object_enemy_break_fairy_Create_0(CInstance* self_, CInstance* other_)
{
    // __func__ is taken here so that Script gets the event's own name; inside the shared helper it
    // would be the helper's name for every object.
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_fairy_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_fairy_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_midboss_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_midboss_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_midboss_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_boss_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_boss_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_boss_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_boss_big_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_boss_big_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_boss_big_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_fairy_s_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_fairy_s_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_fairy_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_obj_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_obj_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_obj_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_bug_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_bug_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_bug_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}

void tsl_Object_enemy_break_blood_Create_0(CInstance* self_, CInstance* other_)
{
    SequenceCreate(self_, other_, __func__);
}
void tsl_Object_enemy_break_blood_Step_0(CInstance* self_, CInstance* other_)
{
    SequenceStep(self_, other_, __func__);
}
void tsl_Object_enemy_break_blood_Alarm_0(CInstance* self_, CInstance* other_)
{
    SequenceEnd(self_, other_, __func__);
}
// The chain's break: one pink flame behind the enemies and one piece of
// debris, all in its Create.
void tsl_Object_enemy_break_chain_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val flame = s.script(tsl_Script_create, s.x(), s.y(), obj::ef_overfire);
    // Inside this loop s acts for the flame, so the setters and my() change the flame and not the
    // chain. Afterwards s is the chain again, and the relative create below starts from its
    // position.
    for (CInstance* it : s.with(flame.i32())) {
        (void)it;
        s.set_sprite_index(spr::s_fire_pink);
        s.set_image_index(0);
        s.set_depth(2001);
        s.set_speed(s.call(fn_random, 1));
        s.set_direction(s.call(fn_random, 360));
        s.my(var::shadow_flag) = 0;
    }
    const Val direction = s.call(fn_random, 360);
    const Val speed = s.call(fn_random, 1) + 0.5;
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, obj::ef_zyari, 0, 0, speed, direction);
    s.call(fn_action_set_relative, 0);
    // No step or alarm is needed: the flame and the debris are instances of their own and go on
    // without it.
    s.call(fn_instance_destroy);
}

void tsl_Object_break_ring_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::size) = 0;
    s.my(var::thick) = 16;
}

void tsl_Object_break_ring_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A tenth of the remaining way to 100 each step: 10, 19, 27.1 and so on, fast at first and
    // then slowing.
    s.my(var::size) += (Val(100) - s.my(var::size)) * 0.1;
    s.my(var::thick) += -0.25;
    s.set_image_angle(Val(s.image_angle()) + 3);
    // thick falls from 16 by 0.25 a step and reaches 0 on the 64th, when size is about 99.9.
    // Changing its start or its loss therefore changes how long the ring lasts.
    if (s.call(fn_action_if_variable, s.my(var::thick), 0, kLessOrEqual)) s.call(fn_instance_destroy);
}

// Two bands of the ring texture turning against each other.
void tsl_Object_break_ring_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Only the drawn values are floored to whole pixels. The stored size keeps its fraction, which
    // the easing in Step builds on.
    const Val x = s.call(fn_floor, s.x());
    const Val y = s.call(fn_floor, s.y());
    const Val r = s.call(fn_floor, s.my(var::size));
    for (const Val angle : {Val(s.image_angle()), -Val(s.image_angle())})
        s.script(tsl_Script_draw_tex_ring, spr::s_break_ring, 0, x, y, r, angle, 32, s.my(var::thick), 1, kWhite, 1);
}
