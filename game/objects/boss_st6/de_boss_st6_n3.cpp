// The fan emitter of the stage-6 boss's second-form attack: where it was
// dropped it fires fans of big orange bullets, narrower and wider in turn so
// that they interleave, all at where the player stood when it came; then
// every servant of the attack throws a fan of chains at the player.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kFirstFan = 1, kFanEvery = 12, kChainsAfter = 24;
constexpr double kNarrowSpread = 90, kSetBack = 150;
constexpr double kChainSpread = 70, kChainOut = 10, kChainSpeed = 4;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// One fan from the arc through the emitter round a point behind it; the
// other alarm fires the next one, or the chains follow the last.
void Fan(Script& s, const Val& count, const Val& spread, int next)
{
    s.my(var::len) = kSetBack;
    const Val len = s.my(var::len);
    const Val back = Val(s.my(var::angle)) + Val(180);
    const Val ox = Val(s.x()) + s.call(fn_lengthdir_x, len, back);
    const Val oy = Val(s.y()) + s.call(fn_lengthdir_y, len, back);
    s.script(tsl_Script_shot_n_way, obj::tama_km_dai, ox, oy, count, spread, len, s.my(var::angle), s.my(var::sp),
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::count) -= 1;
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(next, kFanEvery);
    else s.set_alarm(2, kChainsAfter);
}
}  // namespace

void tsl_Object_de_boss_st6_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 9, 9, 10, 10, 11, 11, 11, 12);
    s.my(var::num) = s.script(tsl_Script_get_g_rank, 9, 11, 13, 15, 15, 17, 17, 19);
    s.my(var::dir) = kNarrowSpread;
    s.my(var::a_dir) = Val(s.my(var::dir)) / (Val(s.my(var::num)) - Val(1));
    s.my(var::sp) = Val(2.2) + Val(s.global(gvar::rank)) / Val(12);
    s.my(var::angle) = s.script(tsl_Script_target_player, s.x(), s.y());
    s.set_alarm(0, kFirstFan);
}

void tsl_Object_de_boss_st6_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, s.my(var::num), s.my(var::dir), 1);
}

void tsl_Object_de_boss_st6_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, Val(s.my(var::num)) + Val(1), Val(s.my(var::dir)) + Val(s.my(var::a_dir)), 0);
}

void tsl_Object_de_boss_st6_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* it : s.with(obj::sv_st6_n3))
        s.script(tsl_Script_shot_n_way, obj::chainhead_normal, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 3, 5, 5, 7),
                 kChainSpread, kChainOut, s.script(tsl_Script_target_player, s.x(), s.y()), kChainSpeed, kChangeSteps,
                 kChangeRate);
    s.call(fn_instance_destroy);
}
