// The stage-6 boss's third spell card on Easy and Normal: a ring of
// searching chains that bounce off the view's edges, a new ring each time
// all but two are gone; groups of three rings of three servants thrown
// outward; and a red ring now and then while a chain cycle lasts long.
// Also what both third cards share.
#include "game/objects/boss_st6/boss_st6_sp3.h"

using namespace coderefs;

namespace {
// The number, life and time are 0 here because `BossSt6Sp3_Create` fills them in from its
// arguments, which differ between the two cards.
constexpr PhaseValues kSp3 = {
    .special_id = 0, .timer_flag = 0, .hp = 0, .time = 0,
    .next_instance = obj::boss_st6_wait, .next_boss = obj::boss_st6_n4,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kSp3Move = {240, 200, 90};
constexpr int kHopEvery = 180;

constexpr double kNumber = 32, kLife = 1100, kTime = 40;
constexpr St6Servant kServant = {.hp = 30, .item_num = 4, .item_rate = 2, .parent_rate = 0.5, .parent_move = 0};
constexpr double kServantDamageRate = 0.8;

constexpr int kFirstHop = 360, kFirstCharge = 120, kFirstServants = 300;
constexpr int kChargeSteps = 60;
constexpr double kChargeScale = 1;
constexpr int kHeadsAfterCharge = 60, kRedRingAfterCharge = 480;
constexpr int kFirstPoll = 120, kPollEvery = 10, kChargeAfterPoll = 10;
// The heads still alive when the next ring comes count towards the next check. With two left and a
// new ring of five there are seven, so five must go before another charge.
constexpr double kHeadsLeftToGoOn = 2;
constexpr double kHeadsOut = 10;
constexpr int kRedRingEvery = 120;
constexpr double kRedRingOut = 40, kRedRingFlashSteps = 16;
constexpr double kServantRing = 3, kServantsOut = 10, kServantSpeed = 2;
constexpr int kRingsInGroup = 3, kRingEvery = 20, kGroupPause = 180;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

// Sets no alarms itself, so each card must set its own after calling it or nothing would start.
void BossSt6Sp3_Create(Script& s, double special_id, double hp, double time)
{
    SpellCard_Open(s, obj::bossback_tb);
    PhaseValues values = kSp3;
    values.special_id = special_id;
    values.hp = hp;
    values.time = time;
    BossPhase_Start(s, values, &kSp3Move);
    s.my(var::shot_hit_flag) = 1;
}

void BossSt6Sp3_Hop(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 180, 80, 48, 70, 32, 40, 16, 1, 120);
    s.set_alarm(0, kHopEvery);
}

void tsl_Object_boss_st6_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp3_Create(s, kNumber, kLife, kTime);
    // Only the alarms for the hop, the first charge and the servants are set here. The chain cycle
    // runs on from the charge: alarm 2 sets 4, 4 sets 5, and 5 sets 2 again once few heads are
    // left. The first charge at step 120 thus gives heads at 180 and the first check at 300.
    s.my(var::shot_num) = 0;
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(1, kFirstServants);
    s.set_alarm(0, kFirstHop);
}

void tsl_Object_boss_st6_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp3_Hop(s);
}

// Each charge puts the red ring off again.
void tsl_Object_boss_st6_sp3a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(4, kHeadsAfterCharge);
    // Setting the alarm replaces the time it had left. A ring comes only when 480 steps pass
    // without a new charge, and then every 120 steps until the next charge pushes it back.
    s.set_alarm(3, kRedRingAfterCharge);
}

// The player's direction falls midway between two heads.
void tsl_Object_boss_st6_sp3a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    // The 0 after the speed turns the ring by half a gap. With 3 heads the gap is 120 degrees, so
    // they leave at 60, 180 and 300 degrees from the player's direction.
    s.script(tsl_Script_shot_zen, obj::chainhead_search, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 3, 5, 5, 7),
             kHeadsOut, s.script(tsl_Script_target_player), 0, 0, kChangeSteps, kChangeRate);
    s.set_alarm(5, kFirstPoll);
}

void tsl_Object_boss_st6_sp3a_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Counts every searching head in play, not just those of the latest ring. After the check that
    // finds two or fewer, the charge starts 10 steps later and the new heads come 60 after that.
    if (s.call(fn_instance_number, obj::chainhead_search) > Val(kHeadsLeftToGoOn)) s.set_alarm(5, kPollEvery);
    else s.set_alarm(2, kChargeAfterPoll);
}

void tsl_Object_boss_st6_sp3a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    // The 1 after the speed puts a bullet on the given angle itself, but that angle is random, so
    // the ring is not aimed.
    s.script(tsl_Script_shot_zen, obj::tama_pyun_red, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 14, 14, 16, 18, 22, 24, 26, 30), kRedRingOut, s.call(fn_random, 360),
             s.script(tsl_Script_get_d_rank, 2, 2.2, 2.4, 2.5), 1, kRedRingFlashSteps, kChangeRate);
    s.set_alarm(3, kRedRingEvery);
}

// One servant flies straight away from the player, the others either side
// of it.
void tsl_Object_boss_st6_sp3a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    // The same half-gap turn as for the chain heads, with three servants 120 degrees apart, is
    // what puts one at 180 degrees from the player.
    s.script(tsl_Script_shot_zen, obj::sv_st6_sp3a, s.x(), s.y(), kServantRing, kServantsOut,
             s.script(tsl_Script_target_player, s.x(), s.y()), kServantSpeed, 0, kChangeSteps, kChangeRate);
    s.my(var::shot_num) += 1;
    s.set_alarm(1, kRingEvery);
    // The short wait set just above is replaced by the long one after the third ring. Rings come
    // at steps 300, 320 and 340, then the next group starts at 520. The charges do not touch this
    // alarm, so the groups keep their own time.
    if (Val(s.my(var::shot_num)) == Val(kRingsInGroup)) {
        s.my(var::shot_num) = 0;
        s.set_alarm(1, kGroupPause);
    }
}

void tsl_Object_boss_st6_sp3a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_sv_st6_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
    // Written last, after both the inherited event and the shared setup, so that this value is the
    // one that stands.
    s.my(var::time_rate) = kServantDamageRate;
}
