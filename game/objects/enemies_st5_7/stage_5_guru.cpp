// Stage 5's seed gurus of the last waves: each spawner lets seven fall in a
// fan of start points and speeds round a heptagon; a guru glides down at a
// slant, brakes over a hundred steps, fires a few small aimed fans and slants
// away down the other way.
#include "game/objects/enemies_st1_4/enemy_template.h"
#include "game/objects/enemies_st5_7/stage_5_slant.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_guru_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 10, 1, 0, 30);
    s.set_alarm(0, (s.call(fn_random, Val(100) - Val(2) * stage_enemy::Rank(s)) + 10).i32());
    s.my(var::num) = D(s, 1, 2, 3, 4);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
}

void tsl_Object_guru_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.03, 2, 0, 100}, [&] { Stage5_SlantAway(s); });
}

// Three bullets 35 degrees apart, the middle one at the player.
void tsl_Object_guru_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    Fire(s, {snd::se_shot_m, -5, 30}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_tika_mid, s.x(), s.y(), 3, 70, 8, stage_enemy::Aim(s),
                 Val(2.5) + stage_enemy::Rank(s) / 16 + 5);
    });
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 24);
}

void tsl_Object_de_guru_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Spawner(s, 90);
}

void tsl_Object_de_guru_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::HeptagonSlant(s, obj::guru_st5_a, 4);
}
