// The stage-1 boss's second attack: as it moves it lets out a sweep of eight
// servants turning through a full circle, each of which rings blue bullets at
// the player twice; then it charges and leaves a sweep of lasers below it.
// The difficulty picks the last spell card that follows.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

// Cycles through four alarms: alarm 0 moves the boss and starts the servants, alarm 3 repeats
// until eight are out, alarm 2 charges, and alarm 1 leaves the laser emitter and arms alarm 0
// again. The servants and the emitter then run on alarms of their own. The move's result in
// var::move_d decides which way the servants turn. The next_boss given here is a placeholder that
// Create replaces in its own copy.
constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 720, .time = 30,
    .next_instance = obj::boss_st1_wait_s, .next_boss = kTargetNoone,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

// Easy, Normal, Hard, Lunatic; a difficulty beyond them plays the nearest.
constexpr int32_t kLastSpell[] = {obj::boss_st1_sp2a, obj::boss_st1_sp2a, obj::boss_st1_sp2b, obj::boss_st1_sp2c};

// Floors the difficulty, then clamps it to 0 to 3 before the cast, so the index stays inside the
// four-entry table: 1.9 gives entry 1 and 7 gives entry 3. The clamp must come first, because
// casting a NaN or a huge double to int is undefined.
int32_t LastSpell(Script& s)
{
    double d = s.call(fn_floor, s.global(gvar::def)).real();
    if (!(d > 0)) d = 0;  // a value that is no number plays Easy
    if (d > 3) d = 3;
    return kLastSpell[int(d)];
}

// One round takes 140 + 60 + 75 = 275 steps from move to move.
constexpr int kFirstMove = 10, kChargeAfterMove = 140, kChargeSteps = 60, kMoveAfterSweep = 75;
constexpr double kChargeScale = 1;
constexpr double kSweepServants = 8;
constexpr int kServantEvery = 3;
constexpr double kServantSpeed = 3.5, kDown = 270, kServantTurn = 45;

}  // namespace

void tsl_Object_boss_st1_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    // Has to be filled in before BossPhase_Start is handed the values.
    values.next_boss = LastSpell(s);
    BossPhase_Start(s, values);
    s.my(var::bit_count) = 0;
    s.my(var::move_d) = 0;
    s.set_alarm(0, kFirstMove);
}

void tsl_Object_boss_st1_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = s.id();
    // Alarm 3 reads the sign of this result, so it must be stored before the first servant leaves.
    s.my(var::move_d) = s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 40, 16, 1, 100);
    s.set_alarm(2, kChargeAfterMove);
    s.my(var::bit_count) = kSweepServants;
    s.set_alarm(3, 1);
}

// The first servant leaves on the side the boss moves away from, the last
// straight down.
void tsl_Object_boss_st1_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Counted down before use, so the eight servants get 7 to 0 and the last has no turn at all.
    s.my(var::bit_count) -= 1;
    s.global(gvar::parent) = s.id();
    const Val turn = Val(kServantTurn) * s.my(var::bit_count);
    // The first turn is 7 * 45 = 315. A positive move_d gives 270 + 315 = 585, which is 225,
    // down-left; otherwise 270 - 315 = -45, down-right. Directions wrap at 360, so neither needs
    // reducing.
    const Val direction = Val(s.my(var::move_d)) > Val(0) ? Val(kDown) + turn : Val(kDown) - turn;
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, obj::sv_st1_c, 0, 0, kServantSpeed, direction);
    s.call(fn_action_set_relative, 0);
    // Leaves the alarm unarmed after the eighth servant; alarm 0 starts the next sweep. At 3 steps
    // apart the eight are out by step 22, long before the charge at 140.
    if (Val(s.my(var::bit_count)) > Val(0)) s.set_alarm(3, kServantEvery);
}

void tsl_Object_boss_st1_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kChargeSteps);
}

void tsl_Object_boss_st1_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = s.id();
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st1_n2_shot);
    s.script(tsl_Script_attack_set);
    // The longest sweep, 23 lasers 3 steps apart, is laid by step 67, so the boss moves on after
    // it is finished.
    s.set_alarm(0, kMoveAfterSweep);
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 40, .item_num = 0, .parent_rate = 0.3};
// Rings come at 60 and at 60 + 180 = 240, and the fade at 241 follows right after the second. A
// shorter fade would cost that ring.
constexpr int kFirstRing = 60, kRingEvery = 180, kFade = 241;
constexpr double kGlideSlowing = 0.1, kCrawl = 0.4;
constexpr double kRingSpeed = 6, kRingRankOver = 20;
constexpr double kSlowing = -5, kSlowingSteps = 30;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_sv_st1_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.set_alarm(0, kFirstRing);
    s.set_alarm(1, kFade);
}

// Slows to a crawl that never stops.
void tsl_Object_sv_st1_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_speed(Val(s.speed()) - Val(kGlideSlowing));
    // From 3.5 the crawl is reached after about 31 steps, so the first ring already comes from a
    // slow servant.
    if (Val(s.speed()) <= Val(kCrawl)) s.set_speed(kCrawl);
}

void tsl_Object_sv_st1_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    // The slowing is set before the ring and reset after it, so these calls must keep their order.
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    s.script(tsl_Script_shot_zen, obj::tama_m_ao, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 6, 8, 10, 12, 20, 24, 28, 32), 0,
             s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(kRingSpeed) + Val(s.global(gvar::rank)) / Val(kRingRankOver), 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kRingEvery);
}

void tsl_Object_sv_st1_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::del_flag) = 1;
}

// ---- the laser sweep ----

namespace {
// The sweep runs between 150, up-left, and 390, which is 30, up-right, passing through straight
// down. The 120 degrees above the emitter stay free.
constexpr double kMiddle = 240, kSweepFrom = 150, kSweepTo = 390, kSweepTurn = 240;
constexpr double kLaserSpeed = 6.2, kLaserRankOver = 10, kLaserCount = 40;
constexpr double kLaserRadius = 18, kUnusedWidth = 115;
constexpr double kLaySteps = 3;
}  // namespace

void tsl_Object_boss_st1_n2_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::num) = s.script(tsl_Script_get_g_rank, 11, 13, 15, 15, 17, 19, 21, 23);
    const bool left = Val(s.x()) <= Val(kMiddle);
    s.my(var::dir) = left ? kSweepFrom : kSweepTo;
    // Divides by the gaps, not the lasers, so the last one lands on the far end: 11 lasers are 240
    // / 10 = 24 degrees apart. On the right half the step is negative and the sweep runs back from
    // 390. The count must stay above 1.
    s.my(var::a_dir) = Val(left ? kSweepTurn : -kSweepTurn) / (Val(s.my(var::num)) - Val(1));
    s.my(var::time) = kLaySteps;
    s.set_alarm(0, 1);
}

void tsl_Object_boss_st1_n2_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_laser_setting, obj::laser_bp,
             Val(kLaserSpeed) + Val(s.global(gvar::rank)) / Val(kLaserRankOver), kLaserCount);
    s.script(tsl_Script_shot_n_way, obj::laser_de, s.x(), s.y(), 1, kUnusedWidth, kLaserRadius, s.my(var::dir), 0, 1,
             1);
    s.my(var::dir) += s.my(var::a_dir);
    s.my(var::num) -= 1;
    s.set_alarm(0, s.my(var::time));
    // Tested after the laser is fired and counted, so the emitter fires exactly the number picked
    // in Create.
    if (Val(s.my(var::num)) <= Val(0)) s.call(fn_instance_destroy);
}
