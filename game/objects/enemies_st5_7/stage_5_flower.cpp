// Stage 5's big pink flower: it sinks in, slowing to a halt over five
// seconds, turning out rotating rings and every hundred steps two curved
// sprays of seeds closing on the player; then it sinks on ever faster and
// falls silent. Shot down, it leaves a dense ring at rest aimed at the
// player that speeds away.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using namespace enemy_template;

namespace {
constexpr int kBraking = 0, kSilentSinking = 2;
}

void tsl_Object_flower_st5_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetBody(s, 180, 20, 0, 30);
    SetRamp(s, 0.5, 0, 0.01);
    s.my(var::mode) = kBraking;
    s.my(var::dir) = 270;
    s.my(var::side) = 1;
    s.set_alarm(0, 1);
    s.set_alarm(1, 25);
    s.set_alarm(10, 300);
    s.set_alarm(11, 420);
}

void tsl_Object_flower_st5_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.my(var::mode)) == Val(kBraking)) {
        s.set_speed(Val(s.speed()) - 0.005);
        if (Val(s.speed()) < Val(0)) s.set_speed(0);
    }
    if (Val(s.my(var::mode)) > Val(kBraking)) {
        s.set_speed(Val(s.speed()) + 0.005);
        if (Val(s.speed()) > Val(2)) s.set_speed(2);
    }
}

void tsl_Object_flower_st5_a_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = 1;
}

void tsl_Object_flower_st5_a_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = kSilentSinking;
}

// A silent ring 50 pixels out, 6 degrees on from the last; its colour
// follows the seed volleys' side.
void tsl_Object_flower_st5_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::mode)) < Val(kSilentSinking)) {
        Fire(s, {kSilent, -3, 30}, [&] {
            const int32_t kind = Val(s.my(var::side)) < Val(0) ? obj::tama_km_dai : obj::tama_km_dmura;
            s.script(tsl_Script_shot_zen, kind, s.x(), s.y(), D(s, 5, 6, 8, 13), 50, s.my(var::dir),
                     Val(4.4) + stage_enemy::Rank(s) / 24, 1, 16, 0.5);
        });
        s.my(var::dir) += 6;
    }
    s.set_alarm(0, D(s, 25, 12, 12, 12).i32());
}

// Layered rings turning in on the player from either side, the slowest
// furthest off the aim; the rings' aim flips with `side` each volley.
void tsl_Object_flower_st5_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::mode)) < Val(kSilentSinking)) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_shine, 1);
        const Val speed = Val(2.6) + stage_enemy::Rank(s) / 24;
        const Val aim = stage_enemy::Aim(s);
        const Val n = D(s, 7, 7, 9, 9), layers = D(s, 5, 6, 7, 7), shift = D(s, 8, 10, 12, 13);
        for (const Val& turn : {shift, -shift})
            s.script(tsl_Script_shot_zen_shift, obj::tama_seed_dai, s.x(), s.y(), n, layers, turn, 50, aim,
                     speed / 1.5, speed, s.my(var::side), 10, 0.5);
        s.script(tsl_Script_bullet_reset);
        s.my(var::side) = -Val(s.my(var::side));
    }
    s.set_alarm(1, D(s, 100, 100, 100, 100).i32());
}

void tsl_Object_flower_st5_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Fire(s, {snd::se_shot_m, D(s, 2.4, 2.8, 3.2, 3.5), 100}, [&] {
        s.script(tsl_Script_shot_zen, obj::tama_dd_gray, s.x(), s.y(), D(s, 24, 32, 40, 48), 40, stage_enemy::Aim(s),
                 0, 1, 10, 0.5);
    });
}
