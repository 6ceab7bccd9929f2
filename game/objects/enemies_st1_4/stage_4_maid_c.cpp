// Stage 4's green maid that hangs under the top edge for most of nine
// seconds, creeping upwards, dropping single bullets straight down as often
// as the rank asks, and then climbs slowly out at the top.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

void tsl_Object_maid_st4_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 120, 6, 2, 45);
    SetRamp(s, 0, 320, 0.01);
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy_s;
    s.set_alarm(0, 40);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 520;
}

void tsl_Object_maid_st4_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    StopAndGo(s, {0.02, 0.25}, 90);
}

// One bullet 20 pixels below it, faster with every rank; the gap to the
// next is read again each time.
void tsl_Object_maid_st4_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fire(s, {snd::se_shot_m, -2, 30}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_puni_ki, s.x(), s.y(), 1, 90, 20, 270,
                 Val(3.5) + stage_enemy::Rank(s) / 12, 10, 0.5);
    });
    s.set_alarm(0, G(s, 45, 40, 30, 28, 20, 16, 15, 13).i32());
}
