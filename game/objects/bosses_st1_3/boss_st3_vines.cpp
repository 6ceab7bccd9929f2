// The vines of the stage-3 boss's last spell card: unseen emitters born
// where a seed left the field, racing back in along a curl that tightens
// every step, hanging a rice bullet behind them each step and now and then
// a big slow bullet beside the trail, gone after 68 or 78 steps. Nothing
// owns them: only a phase end sweeps them away early.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

struct Vine {
    int32_t trail, big;
    double interval[4];  // steps between big bullets by rank band
};
constexpr Vine kGreen = {obj::tama_kome_dmid, obj::tama_big_boss3_slows, {24, 15, 15, 8}};
constexpr Vine kPurple = {obj::tama_kome_dmura, obj::tama_big_boss3_slows2, {48, 42, 36, 28}};

constexpr double kLife = 68, kTighten = 0.2;
constexpr double kTrailLife = 110;
constexpr double kBigAfter = 18, kBigAfterRange = 12;
// The purple vine in the upper field drops its first sooner.
constexpr double kLowerField = 320, kBigSoonAfter = 1, kBigSoonRange = 20;
constexpr double kBigScatter = 32, kBigAim = 5;
constexpr double kUp = 90, kDown = 270;
constexpr double kTopBase = 1.8, kTopRange = 1.4;

void Create(Script& s, const Val& first_big)
{
    s.event_inherited();
    s.my(var::add_dir) = 0;
    s.my(var::flag) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(1, Val(kLife) + s.script(tsl_Script_get_d_rank, 0, 10, 10, 10));
    s.set_alarm(2, first_big);
}

Val Delay(Script& s, double base, double range) { return Val(base) + s.call(fn_floor, s.call(fn_random, range)); }

// Turns by a growing amount in the sense the seed gave it.
void Curl(Script& s)
{
    s.my(var::add_dir) += kTighten;
    s.set_direction(Val(s.direction()) + Val(s.my(var::add_dir)) * s.my(var::flag));
}

// A still rice bullet along the vine's heading, gone 110 steps into its
// flight.
void Trail(Script& s, const Vine& v)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_delete, kTrailLife);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val rice = s.call(fn_instance_create, s.x(), s.y(), v.trail);
    const double heading = s.direction();
    for ([[maybe_unused]] CInstance* it : s.with(rice.i32())) {
        s.set_direction(heading);
        s.set_speed(0);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, 1);
}

// A big bullet at rest up to 32 pixels off the vine, x drawn before y; the
// vine picks its heading (drawn after the place) and, for the purple one,
// its top speed.
template <typename Aim>
void Big(Script& s, const Vine& v, Aim aim)
{
    s.script(tsl_Script_play_se, snd::se_shot_kira);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val bx = Val(s.x()) + s.script(tsl_Script_rand_pm, kBigScatter);
    const Val by = Val(s.y()) + s.script(tsl_Script_rand_pm, kBigScatter);
    const Val big = s.call(fn_instance_create, bx, by, v.big);
    aim(big);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(2, s.script(tsl_Script_get_d_rank, v.interval[0], v.interval[1], v.interval[2], v.interval[3]));
}

}  // namespace

void tsl_Object_tamade_st3_turu_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, Delay(s, kBigAfter, kBigAfterRange));
}

// Born at y 320 or above, it drops its first big bullet within 20 steps.
void tsl_Object_tamade_st3_turu_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, s.y() > kLowerField ? Delay(s, kBigAfter, kBigAfterRange) : Delay(s, kBigSoonAfter, kBigSoonRange));
}

void tsl_Object_tamade_st3_turu_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Curl(s);
}
void tsl_Object_tamade_st3_turu_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Curl(s);
}

void tsl_Object_tamade_st3_turu_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Trail(s, kGreen);
}
void tsl_Object_tamade_st3_turu_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Trail(s, kPurple);
}

void tsl_Object_tamade_st3_turu_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}
void tsl_Object_tamade_st3_turu_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// The yellow bullet keeps near the vine's heading.
void tsl_Object_tamade_st3_turu_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Big(s, kGreen, [&](const Val& big) {
        const Val heading = Val(s.direction()) + s.script(tsl_Script_rand_pm, kBigAim);
        for ([[maybe_unused]] CInstance* it : s.with(big.i32())) {
            s.set_direction(heading);
            s.set_speed(0);
        }
    });
}

// The purple bullet heads down when the vine is above the player, else up;
// with no player, down.
void tsl_Object_tamade_st3_turu_b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Big(s, kPurple, [&](const Val& big) {
        bool above = true;
        const double y = s.y();
        for (CInstance* player : s.with(obj::player)) {
            above = Val(y) < Val(player->y);
            break;
        }
        const Val heading = Val(above ? kDown : kUp) + s.script(tsl_Script_rand_pm, kBigAim);
        const Val top = Val(kTopBase) + s.call(fn_random, kTopRange);
        for ([[maybe_unused]] CInstance* it : s.with(big.i32())) {
            s.set_direction(heading);
            s.set_speed(0);
            s.my(var::max_speed) = top;
        }
    });
}
