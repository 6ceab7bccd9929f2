// The extra stage's last big kabo: it drops into the middle with a row of
// eight servants spread across the whole width, takes no damage for its
// first 340 steps, fires bursts of glowing aimed fans for some seven seconds
// and rises away; its servants drop single bullets straight down together,
// a curtain of eight columns.
#include "game/objects/enemies_st5_7/stage_7.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabobig_st7_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 300, 24, 6, 30);
    SetRamp(s, 0, 340, 0.01);
    s.my(var::cap_index) = stage_7::kCapBig;
    s.my(var::count) = 0;
    s.my(var::shot_count) = Val(3) + D(s, 0, 2, 3, 4);
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 440;
    stage_7::Row(s, obj::sv_st7_st_b, 4, 64);
    s.set_alarm(0, 50);
}

void tsl_Object_kabobig_st7_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_7::BrakeThenRise(s, 0.5);
}

// The bursts of stage 4's capped kabo, its fans starting 32 pixels out.
void tsl_Object_kabobig_st7_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    AimedBurst(s, 32);
}

void tsl_Object_kabobig_st7_b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_sv_st7_st_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_7::ServantBody(s, {120, 10, 3, 0.2, 30, 0.1});
    s.set_alarm(0, 40);
}

// One bullet straight down, 20 pixels below it.
void tsl_Object_sv_st7_st_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -2, 30}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_puni_ki, s.x(), s.y(), 1, 90, 20, 270,
                 Val(3.5) + stage_enemy::Rank(s) / 12, 10, 0.5);
    });
    s.set_alarm(0, G(s, 45, 40, 30, 28, 24, 22, 20, 18).i32());
}
