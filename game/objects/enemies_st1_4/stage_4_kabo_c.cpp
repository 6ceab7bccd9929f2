// Stage 4's green kabo that crosses the field in a straight line firing two
// aimed fans at a time, the second wider and slower; its spawner stands on
// an edge and lets ten in, 24 steps apart, each a little along the edge in
// the order of a five-pointed star, mirrored on the right half.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_kabo_st4_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 10, 2, 2, 40);
    SetRamp(s, 0.75, 0, 0.01);
    s.my(var::cap_index) = kCapRed;
    s.my(var::hand_flag) = 0;
    s.set_alarm(0, Val(30) + s.call(fn_floor, s.call(fn_random, 24)));
}

void tsl_Object_kabo_st4_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_kabo_st4_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -3, 50}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_ao, s.x(), s.y(), D(s, 1, 1, 2, 4), 8, 0,
                 stage_enemy::Aim(s), Val(3) + D(s, 1, 1.3, 1.5, 2), 10, 0.5);
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_ao, s.x(), s.y(), D(s, 2, 2, 3, 5), 12, 0,
                 stage_enemy::Aim(s), Val(3) + Val(0.75) * D(s, 1, 1.3, 1.5, 2), 10, 0.5);
    });
    s.set_alarm(0, G(s, 90, 70, 50, 35).i32());
}

void tsl_Object_de_st4_kabo_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
    s.my(var::espeed) = 2.4;
    s.my(var::side) = SideOf(s);
}

// From the top edge a kabo slants away from the middle; from a side edge it
// crosses straight over. Its place along the edge is the star's cosine.
void tsl_Object_de_st4_kabo_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    const Val speed = s.my(var::espeed);
    if (Val(s.y()) < Val(0)) {
        if (Val(s.x()) > Val(240))
            s.call(fn_action_create_object_motion, obj::kabo_st4_c, Val(s.x()) + s.call(fn_lengthdir_x, 50, dir), -16,
                   speed, 300);
        else
            s.call(fn_action_create_object_motion, obj::kabo_st4_c, Val(s.x()) + s.call(fn_lengthdir_x, 50, -dir),
                   -16, speed, 240);
    } else {
        const Val along = Val(s.y()) + s.call(fn_lengthdir_x, 50, dir);
        if (Val(s.x()) < Val(240))
            s.call(fn_action_create_object_motion, obj::kabo_st4_c, -16, along, speed, 0);
        else
            s.call(fn_action_create_object_motion, obj::kabo_st4_c, 496, along, speed, 180);
    }
    s.my(var::count) += 1;
    s.my(var::dir) += Val(144) * s.my(var::side);
    stage_enemy::CountAndRearm(s, 24, 10);
}
