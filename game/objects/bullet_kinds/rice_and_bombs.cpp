// The stage-3 boss's bullets that change on a timer: green rice bullets that
// thaw into a km bullet speeding off where their emitter said, and big green
// bombs that burst, with a bang and a shake, into two interleaved rings of
// braking tusks.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kGreen = 2;
constexpr double kPace = 0.25;
constexpr int kAlongMotion = 1, kSpinning = 2;
constexpr int kThawAfter = 88, kBurstAfter = 90;

void CreateTimed(CInstance* self_, CInstance* other_, const char* name, int draw_type, bool rice, int after)
{
    Script s(self_, other_, name);
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, kGreen);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = draw_type;
    s.my(var::no_delete_flag) = 0;
    if (rice) s.my(var::dir) = 0;
    s.set_alarm(0, after);
}

// The thaw: the next bullet starts from rest here, heading `dir`, and gains
// `base` + rank / 48 over 90 steps.
constexpr double kThawRankOver = 48, kThawSteps = 90;

void Thaw(CInstance* self_, CInstance* other_, const char* name, int32_t into, double base)
{
    Script s(self_, other_, name);
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_add_speed, Val(base) + Val(s.global(gvar::rank)) / Val(kThawRankOver), kThawSteps);
    const Val thawed = s.call(fn_instance_create, s.x(), s.y(), into);
    const Val heading = s.my(var::dir);
    for ([[maybe_unused]] CInstance* it : s.with(thawed.i32())) s.set_direction(heading);
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

// A burst: fragments braking by `brake` over 60 steps, turning `turn` a step
// (none when 0), the outer ring at brake + (base + rank / 16) x outer with
// one fragment on the ring direction, the inner at x inner midway between.
struct Burst {
    int32_t fragment;
    double brake, turn;
    bool random_direction;  // else along the bomb's own throw
    double ring[8];         // fragments per ring by rank
    double base, outer, inner;
};
constexpr Burst kBursts[] = {
    {obj::tama_tusk_s_mid, 4.6, 0, true, {14, 16, 22, 24, 26, 28, 32, 40}, 1, 1, 0.66},
    {obj::tama_tusk_s_ki, 4.5, 1, false, {14, 16, 26, 26, 28, 28, 30, 36}, 0.9, 0.75, 0.5},
    {obj::tama_tusk_s_ki, 4.6, -1, false, {14, 16, 26, 26, 28, 28, 30, 36}, 1, 0.75, 0.5},
};
constexpr double kBrakeSteps = 60, kTurnSteps = 60, kTurnEase = 20;
constexpr double kBang = 16, kFragmentsOut = 8, kRankOver = 16;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

void BurstNow(CInstance* self_, CInstance* other_, const char* name, const Burst& b)
{
    Script s(self_, other_, name);
    s.script(tsl_Script_play_se, snd::se_break_burn);
    s.script(tsl_Script_shake_set, kBang);
    s.script(tsl_Script_bullet_set_add_speed, -b.brake, kBrakeSteps);
    if (b.turn != 0) s.script(tsl_Script_bullet_set_add_dir, b.turn, kTurnSteps, kTurnEase);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val d = b.random_direction ? s.call(fn_random, 360) : Val(s.direction());
    const Val n = s.script(tsl_Script_get_g_rank, b.ring[0], b.ring[1], b.ring[2], b.ring[3], b.ring[4], b.ring[5],
                           b.ring[6], b.ring[7]);
    const Val settle = Val(b.base) + Val(s.global(gvar::rank)) / Val(kRankOver);
    s.script(tsl_Script_shot_zen, b.fragment, s.x(), s.y(), n, kFragmentsOut, d, Val(b.brake) + settle * Val(b.outer),
             1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_shot_zen, b.fragment, s.x(), s.y(), n, kFragmentsOut, d, Val(b.brake) + settle * Val(b.inner),
             0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

}  // namespace

void tsl_Object_tama_kome_boss3_fre_Create_0(CInstance* self_, CInstance* other_)
{
    CreateTimed(self_, other_, __func__, kAlongMotion, true, kThawAfter);
}
void tsl_Object_tama_kome_boss3_fre2_Create_0(CInstance* self_, CInstance* other_)
{
    CreateTimed(self_, other_, __func__, kAlongMotion, true, kThawAfter);
}
void tsl_Object_tama_big_boss3_bomb_Create_0(CInstance* self_, CInstance* other_)
{
    CreateTimed(self_, other_, __func__, kSpinning, false, kBurstAfter);
}
void tsl_Object_tama_big_boss3_bomb2_Create_0(CInstance* self_, CInstance* other_)
{
    CreateTimed(self_, other_, __func__, kSpinning, false, kBurstAfter);
}
void tsl_Object_tama_big_boss3_bomb3_Create_0(CInstance* self_, CInstance* other_)
{
    CreateTimed(self_, other_, __func__, kSpinning, false, kBurstAfter);
}

void tsl_Object_tama_kome_boss3_fre_Alarm_0(CInstance* self_, CInstance* other_)
{
    Thaw(self_, other_, __func__, obj::tama_km_dmid, 1.5);
}
void tsl_Object_tama_kome_boss3_fre2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Thaw(self_, other_, __func__, obj::tama_km_dai, 1.8);
}
void tsl_Object_tama_big_boss3_bomb_Alarm_0(CInstance* self_, CInstance* other_)
{
    BurstNow(self_, other_, __func__, kBursts[0]);
}
void tsl_Object_tama_big_boss3_bomb2_Alarm_0(CInstance* self_, CInstance* other_)
{
    BurstNow(self_, other_, __func__, kBursts[1]);
}
void tsl_Object_tama_big_boss3_bomb3_Alarm_0(CInstance* self_, CInstance* other_)
{
    BurstNow(self_, other_, __func__, kBursts[2]);
}
