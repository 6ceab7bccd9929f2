// Stage 4's capped kabo: it drops in fast, hovers for eight seconds creeping
// upwards and firing bursts of glowing aimed bullets that start at rest and
// speed away, then falls out at the bottom.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

namespace {
Val BurstLength(Script& s) { return Val(3) + D(s, 0, 2, 3, 4); }
}  // namespace

void tsl_Object_kabo_st4_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hand_flag) = 1;
    SetBody(s, 120, 8, 2, 30);
    SetRamp(s, 0, 180, 0.01);
    s.my(var::cap_index) = kCapPlain;
    s.my(var::count) = 0;
    s.my(var::shot_count) = BurstLength(s);
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 480;
    s.set_alarm(0, 60);
}

void tsl_Object_kabo_st4_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BrakeIn(s);
    Drift(s, [] { return Val(270); });
    s.my(var::count) += 1;
}

// A shot of the burst: 12 steps to the next, and after the last a pause
// before the next burst.
void enemy_template::AimedBurst(Script& s, double radius)
{
    const Val gain = G(s, 2.0, 2.3, 2.4, 2.5, 2.6, 3.0, 3.1, 3.8);
    const Val n = G(s, 1, 1, 3, 3, 5, 5, 5, 7);
    Fire(s, {snd::se_shot_m, gain, 60, true}, [&] {
        s.script(tsl_Script_shot_n_way, obj::tama_d_ao, s.x(), s.y(), n, (n - 1) * 2.8, radius, stage_enemy::Aim(s),
                 0, 15, 0.5);
    });
    s.my(var::shot_count) -= 1;
    if (Val(s.my(var::shot_count)) > Val(0)) {
        s.set_alarm(0, 12);
    } else {
        s.my(var::shot_count) = BurstLength(s);
        s.set_alarm(0, D(s, 60, 45, 40, 35).i32());
    }
}

void tsl_Object_kabo_st4_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    AimedBurst(s, 0);
}
