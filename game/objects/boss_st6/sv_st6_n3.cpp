// A servant of the stage-6 boss's second-form attack: riding beside the
// boss it sprays fans of red bullets straight out to its side, two fans in
// turn whose spreads breathe in opposite phase.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 9999, .item_num = 8, .item_rate = 3, .parent_rate = 0.2, .parent_move = 1};
constexpr int kHeadingAt = 1, kFirstFan = 2;
constexpr double kFanCount = 8, kNarrowest = 15, kOut = 80;
constexpr double kBreathStep = 3;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// One fan, its spread at `phase` of its breath; the other alarm follows.
struct Breath {
    double len_a, len_b, len_c, len_d;
    double phase_offset;
    int next;
};
constexpr Breath kFirst = {162, 166, 170, 172, 0, 2};
constexpr Breath kSecond = {165, 168, 172, 175, 180, 0};

void Fan(Script& s, const Breath& b)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val len = s.script(tsl_Script_get_d_rank, b.len_a, b.len_b, b.len_c, b.len_d);
    const Val half = len / Val(2);
    const Val spread =
        half + Val(kNarrowest) + s.call(fn_lengthdir_y, half, Val(s.my(var::unecount)) + Val(b.phase_offset));
    s.script(tsl_Script_shot_n_way, obj::tama_pyun_red, s.x(), s.y(), kFanCount, spread, kOut, s.my(var::dir),
             Val(4) + Val(s.global(gvar::rank)) / Val(12), kChangeSteps, kChangeRate);
    s.my(var::unecount) += kBreathStep;
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(b.next, s.script(tsl_Script_get_d_rank, 3, 3, 3, 3));
}
}  // namespace

void tsl_Object_sv_st6_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    s.my(var::unecount) = 0;
    s.set_alarm(1, kHeadingAt);
    s.set_alarm(0, kFirstFan);
}

// Its maker sets its heading only after the Create.
void tsl_Object_sv_st6_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dir) = s.direction();
}

void tsl_Object_sv_st6_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, kFirst);
}

void tsl_Object_sv_st6_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Fan(s, kSecond);
}
