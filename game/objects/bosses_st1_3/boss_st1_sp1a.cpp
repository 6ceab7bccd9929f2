// The stage-1 boss's first spell card: it leaves behind, in turn, an emitter
// that throws wide fans of small bullets up or down toward the player and
// one whose four-way fan closes downward like a curtain, moving between.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

// Charges once, then loops over three alarms: alarm 1 leaves emitter A, alarm 0 moves the boss,
// and alarm 3 leaves emitter B and arms alarm 1 again. The emitters fire and end by their own
// rules: A is destroyed by a timer that grows with rank, B once its fan has narrowed past a limit.
// The boss keeps no link to them, so its waits have to leave room for their lives.
constexpr PhaseValues kPhase = {
    .special_id = 1, .timer_flag = 0, .hp = 750, .time = 35,
    .next_instance = obj::boss_st1_wait, .next_boss = obj::boss_st1_n2,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 140, 90};

constexpr int kFirstCharge = 120, kChargeSteps = 60;
// A round takes 60 + 20 + 100 = 180 steps.
constexpr int kMoveAfterFans = 60, kCurtainAfterMove = 20, kFansAfterCurtain = 100;
constexpr double kChargeScale = 1;

// The emitters come where the boss stands and belong to it.
void Leave(Script& s, int32_t emitter)
{
    s.script(tsl_Script_attack_set);
    // Comes before the create call because the emitter's Create event runs inside that call.
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), emitter);
}

}  // namespace

void tsl_Object_boss_st1_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SpellCard_Open(s, obj::bossback_shal);
    BossPhase_Start(s, kPhase, &kMove);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st1_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kChargeSteps);
}

void tsl_Object_boss_st1_sp1a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Leave(s, obj::boss_st1_sp1a_shot_a);
    s.set_alarm(0, kMoveAfterFans);
}

void tsl_Object_boss_st1_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 100);
    s.set_alarm(3, kCurtainAfterMove);
}

void tsl_Object_boss_st1_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Leave(s, obj::boss_st1_sp1a_shot_b);
    // Goes back to alarm 1 and not alarm 2, so the charge is not repeated in later rounds.
    s.set_alarm(1, kFansAfterCurtain);
}

// ---- emitter A: the wide fans ----

namespace {
constexpr int kFirstShot = 1, kFansEvery = 12;
// At rank 0 the 60 steps hold volleys at 1, 13, 25, 37 and 49. At rank 5 the life is 60 + 7 = 67,
// which lets in a sixth at 61.
constexpr double kLifeBase = 60, kLifePerRank = 1.5;
constexpr double kUp = 90, kDown = 270;
constexpr double kFanWidth = 230, kFanRadius = 16, kFanJitter = 30;
constexpr double kFanSpeed = 0.7, kFanSpeedUp = 0.28;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

// Up, unless the player stands lower than the emitter.
double TowardPlayersSide(Script& s)
{
    // Read before the loop, because inside s.with the script acts as the player and s.y() would
    // give the player's height.
    const double y = s.y();
    // Returns on the first player found. A larger y is lower on the screen; equal heights, or no
    // player at all, give up.
    for (CInstance* player : s.with(obj::player)) return Val(player->y) > Val(y) ? kDown : kUp;
    return kUp;
}
}  // namespace

void tsl_Object_boss_st1_sp1a_shot_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_alarm(0, kFirstShot);
    s.set_alarm(1, Val(kLifeBase) + s.call(fn_floor, Val(s.global(gvar::rank)) * Val(kLifePerRank)));
}

// Each fan of a volley faster than the one before.
void tsl_Object_boss_st1_sp1a_shot_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_f);
    Val speed_up = 0;
    const double fans = (Val(2) + s.script(tsl_Script_get_d_rank, 0, 0, 2, 3)).real();
    // Chosen once, so the fans of one volley share a side even though each gets its own jitter.
    const Val d = TowardPlayersSide(s);
    for (int k = 0; k < fans; ++k) {
        const Val c = s.script(tsl_Script_get_g_rank, 3, 3, 5, 5, 5, 5, 7, 9);
        // Taking off half the range centres the jitter, at most 15 degrees to either side.
        const Val direction = d + s.call(fn_random, kFanJitter) - Val(kFanJitter / 2);
        s.script(tsl_Script_shot_n_way, obj::tama_sizimi_bp, s.x(), s.y(), c, kFanWidth, kFanRadius, direction,
                 Val(kFanSpeed) + speed_up, kChangeSteps, kChangeRate);
        // The picks give 2, 2, 4 or 5 fans; five leave at 0.7, 0.98, 1.26, 1.54 and 1.82.
        speed_up += kFanSpeedUp;
    }
    s.set_alarm(0, kFansEvery);
}

void tsl_Object_boss_st1_sp1a_shot_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

// ---- emitter B: the closing curtain ----

namespace {
constexpr double kOpenWidth = 270, kClosing = 11, kNarrowest = 60;
constexpr int kCurtainEvery = 4;
constexpr double kCurtainSpeed = 5.2;
}  // namespace

void tsl_Object_boss_st1_sp1a_shot_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::width) = kOpenWidth;
    s.set_alarm(0, kFirstShot);
}

void tsl_Object_boss_st1_sp1a_shot_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_n_way, obj::tama_tusk_mura, s.x(), s.y(), 4, s.my(var::width), kFanRadius, kDown,
             kCurtainSpeed, kChangeSteps, kChangeRate);
    // Narrows after firing, so the first fan has the full 270. The direction stays straight down,
    // so each edge closes in by 5.5 degrees a shot.
    s.my(var::width) -= kClosing;
    // At rank 0 the limit is 60: the twentieth fan is fired at 61, the width drops to 50 and the
    // emitter goes, about 77 steps after it came. Rank 10 lowers the limit to 50, which allows one
    // more fan at exactly 50. Both end before the boss's next fans at 100.
    if (Val(s.my(var::width)) < Val(kNarrowest) - s.call(fn_floor, s.global(gvar::rank))) s.call(fn_instance_destroy);
    s.set_alarm(0, kCurtainEvery);
}
