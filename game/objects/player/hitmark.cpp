// The hit marker: while focusing, the hit box and the graze ring swell into
// view on the player, and shrink away when focus ends.
#include "game/objects/player/owner.h"

using namespace coderefs;

namespace {
// The scale closes this share of its gap to max_size per focused step: at scale 0 with max_size 2
// the first step gives 0.6, and max_size then drops to 1.9.
constexpr double kEasing = 0.3;
constexpr double kSnap = 0.99;
constexpr double kShrink = 0.8;
constexpr double kVanish = 0.01;
constexpr double kSettle = 0.1;
constexpr double kTurn = 5;
constexpr double kAngleStep = 15;
constexpr double kWhite = 16777215;
constexpr int kRingSegments = 24, kRingRepeats = 3;
}  // namespace

void tsl_Object_hitmark_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::parent) = 0;
    s.my(var::scale) = 0;
    s.my(var::max_size) = 1;
}

// Follows the owner, or ends with it.
void tsl_Object_hitmark_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double x = 0, y = 0;
    // Runs as user event 0 from all three step events, so the marker takes the owner's position
    // again at each stage of the step.
    if (Owner_Position(s, &x, &y)) s.set_position(x, y);
    else s.call(fn_instance_destroy);
}

void tsl_Object_hitmark_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

void tsl_Object_hitmark_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
    // A fresh press restarts the growth from nothing toward double size. The target then loses 0.1
    // a step, so the marker overshoots and settles at 1 after about ten steps.
    if (s.of(obj::input, var::push_slow) > Val(0)) {
        s.my(var::scale) = 0;
        s.my(var::max_size) = 2;
    }
    if (s.of(obj::input, var::slow) > Val(0)) {
        s.my(var::scale) += (s.my(var::max_size) - s.my(var::scale)) * Val(kEasing);
        // Easing alone would not reach the target. The test also pulls the scale down when the
        // falling max_size drops below it.
        if (s.my(var::scale) > s.my(var::max_size) * Val(kSnap)) s.my(var::scale) = s.my(var::max_size);
    }
    if (s.of(obj::input, var::slow) == Val(0)) {
        s.my(var::scale) *= kShrink;
        // From 1 the scale falls under 0.01 after 21 steps and is then set to exactly 0.
        if (s.my(var::scale) < Val(kVanish)) s.my(var::scale) = 0;
    }
    if (s.my(var::max_size) > Val(1)) s.my(var::max_size) -= kSettle;
    else s.my(var::max_size) = 1;
    s.set_image_angle(s.image_angle() + kTurn);
}

void tsl_Object_hitmark_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

// At the owner's position as it is when drawn.
void tsl_Object_hitmark_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double x = 0, y = 0;
    if (!Owner_Position(s, &x, &y)) return;
    const Val scale = s.my(var::scale);
    // The angle gains 5 a step but is drawn in jumps of 15: 40 is shown as 30, and 45 as 45.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, x), s.call(fn_round, y), scale,
           scale, s.call(fn_floor, s.image_angle() / kAngleStep) * Val(kAngleStep), s.image_blend(), s.image_alpha());
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_pinkrock, 0);
    const Val graze_size = s.of(s.my(var::parent).i32(), var::graze_size);
    // The ring turns against the hit box, and without its 15 degree jumps. Its radius is the
    // owner's graze_size times the scale, so it reaches full graze size at scale 1.
    s.script(tsl_Script_draw_tex_ring, spr::s_slow_ring, 0, s.call(fn_round, x), s.call(fn_round, y),
             s.call(fn_round, graze_size * scale), -s.image_angle(), kRingSegments, -1, kRingRepeats, kWhite, scale);
    s.script(tsl_Script_draw_reset_shader);
}
