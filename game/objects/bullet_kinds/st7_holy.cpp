// The extra stage's holy bullets: a rice bullet that, 180 steps after it
// was fired, leaves in its place a still holy bullet pointed the way its
// emitter chose, which sets off later; a petal that bounces off the field's
// sides and top twice, and a rice bullet that does so once, its glow going
// out after 60 steps of its own motion.
#include "game/objects/bullet_kinds/bouncing.h"

using namespace coderefs;

namespace {
constexpr int kHoly = 5;
constexpr int kAlongMotion = 1;
constexpr double kPace = 0.25;
constexpr int kLeavesAfter = 180;

// What the still bullet left behind does: 1.2 faster over 100 steps from
// step 60 of its programme, with a sound as it sets off.
constexpr double kSetOff = 1.2, kSetOffSteps = 100, kSetOffAt = 60;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_tama_kome_holy_st7_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, kHoly);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = kAlongMotion;
    s.my(var::no_delete_flag) = 0;
    s.my(var::dir) = s.global(gvar::flag);
    s.set_alarm(0, kLeavesAfter);
}

// The programme is for the one bullet left here only: the parameter set is
// back to its defaults before any other emitter fires.
void tsl_Object_tama_kome_holy_st7_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_add_speed, kSetOff, kSetOffSteps, kSetOffAt, snd::se_shot_shara);
    s.script(tsl_Script_shot_n_way, obj::tama_km_holy, s.x(), s.y(), 1, 180, 0, s.my(var::dir), 0, kChangeSteps,
             kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.script(tsl_Script_bullet_delete);
}

void tsl_Object_tama_petal_st7_ref_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Create(s, kHoly, kAlongMotion, 2);
}

void tsl_Object_tama_petal_st7_ref_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Step(s, false, true);
}

void tsl_Object_tama_kome_st7_ref_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Create(s, kHoly, kAlongMotion, s.script(tsl_Script_get_d_rank, 1, 1, 1, 1));
}

void tsl_Object_tama_kome_st7_ref_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Bouncing_Step(s, true, true);
}
