// The stage-1 boss's last spell card in its three difficulties: it places
// emitters close around itself, each of which lets out a column of snake
// bullets along its outward line. Easy and Normal ring the emitters and send
// pairs of servants across; Hard rings more of them in orange with tails;
// Lunatic places one black column at a time, turning 136 degrees each.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues Spell(double special_id, double hp, double time)
{
    return {
        .special_id = special_id, .timer_flag = 0, .hp = hp, .time = time,
        .next_instance = obj::boss_break, .next_boss = obj::takl_st1_b,
        .item_num = 20, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}
constexpr PhaseValues kSpellA = Spell(2, 1200, 50), kSpellB = Spell(3, 1250, 50), kSpellC = Spell(4, 1250, 55);
constexpr StartMove kMove = {240, 180, 90};

constexpr int kFirstCharge = 120, kChargeSteps = 60, kFirstServantCharge = 360;
constexpr double kChargeScale = 1;
constexpr double kPortrait = 0;
constexpr double kEmitterRadius = 40;
constexpr double kVolleyEveryA = 180, kVolleyEveryB = 150, kVolleyEveryC = 25;
constexpr double kColourA = 0, kColourB = 1, kColourC = 2;
constexpr double kDirTurnC = 136;

void Open(Script& s, const PhaseValues& values)
{
    SpellCard_Open(s, obj::bossback_shal, kPortrait);
    BossPhase_Start(s, values, &kMove);
    s.my(var::flag) = 1;
}

void Charge(Script& s, int then_alarm)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(then_alarm, kChargeSteps);
}

// The emitters made next take the sense and the colour from the globals.
void VolleyStart(Script& s, double colour)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
    s.global(gvar::col) = colour;
}

// An even ring of emitters with the player midway between two.
void EmitterRing(Script& s, const Val& n)
{
    s.script(tsl_Script_shot_zen, obj::boss_st1_sp2_shot_a, s.x(), s.y(), n, kEmitterRadius,
             s.script(tsl_Script_target_player, s.x(), s.y()), 0, 0, 1, 1);
    s.my(var::flag) = -Val(s.my(var::flag));
}

}  // namespace

void tsl_Object_boss_st1_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellA);
    s.set_alarm(2, kFirstCharge);
    s.set_alarm(4, kFirstServantCharge);
}

void tsl_Object_boss_st1_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellB);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st1_sp2c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellC);
    s.my(var::dir) = 0;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st1_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s, 1);
}
void tsl_Object_boss_st1_sp2b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s, 1);
}
void tsl_Object_boss_st1_sp2c_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s, 1);
}

void tsl_Object_boss_st1_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    VolleyStart(s, kColourA);
    EmitterRing(s, s.script(tsl_Script_get_d_rank, 8, 10, 10, 20));
    s.set_alarm(1, kVolleyEveryA);
}

void tsl_Object_boss_st1_sp2b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    VolleyStart(s, kColourB);
    EmitterRing(s, s.script(tsl_Script_get_d_rank, 8, 10, 12, 14));
    s.set_alarm(1, kVolleyEveryB);
}

// One emitter at `dir`, which turns on without ever wrapping.
void tsl_Object_boss_st1_sp2c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    VolleyStart(s, kColourC);
    s.script(tsl_Script_shot_zen, obj::boss_st1_sp2_shot_a, s.x(), s.y(), 1, kEmitterRadius, s.my(var::dir), 0, 1, 1,
             1);
    s.my(var::dir) += kDirTurnC;
    s.set_alarm(1, kVolleyEveryC);
}

// ---- the servant pairs of Easy and Normal ----

namespace {
constexpr double kPairSpeed = 3, kPairOffset = -16, kPairWidth = 180, kDown = 270;
constexpr double kPairEvery = 240, kPairPerRank = 10, kTopRank = 16, kTopRankEvery = 60;
}  // namespace

void tsl_Object_boss_st1_sp2a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Charge(s, 3);
}

// Two servants 16 px to either side, each heading across toward the other.
void tsl_Object_boss_st1_sp2a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_shot_n_way, obj::sv_st1_d, s.x(), s.y(), 2, kPairWidth, kPairOffset, kDown, kPairSpeed, 1, 1);
    const Val rank = s.global(gvar::rank);
    s.set_alarm(4, Val(kPairEvery) - Val(kPairPerRank) * rank);
    if (rank == Val(kTopRank)) s.set_alarm(4, kTopRankEvery);
}

// ---- the snake emitter ----

namespace {
constexpr double kNumBase = 40, kNumPerRank = 1.5, kNumShare = 3;
constexpr int kShotEvery = 3;

// By colour: the body of a column, its last bullet and their speed.
struct Column {
    int32_t body, tail;
    double speed;
};
constexpr Column kColumns[] = {
    {obj::tama_tiger_s_snake_mid, obj::tama_tiger_s_snake_mid, 3.2},
    {obj::tama_tiger_snake_dai, obj::tama_tiger_snake_dai_2, 4},
    {obj::tama_tiger_snake_kuro, obj::tama_tiger_snake_kuro_2, 3.5},
};
}  // namespace

void tsl_Object_boss_st1_sp2_shot_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::flag) = s.global(gvar::flag);
    s.my(var::col) = s.global(gvar::col);
    s.my(var::num) = s.call(fn_floor, (Val(kNumBase) + Val(kNumPerRank) * s.global(gvar::rank)) / Val(kNumShare));
    s.set_alarm(0, 1);
}

// One snake along the emitter's line; the last takes the tail kind.
void tsl_Object_boss_st1_sp2_shot_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.my(var::num) -= 1;
    const double col = Val(s.my(var::col)).real();
    for (int k = 0; k < 3; ++k) {
        if (!(Val(col) == Val(k))) continue;
        const Column& c = kColumns[k];
        const int32_t snake =
            s.call(fn_instance_create, s.x(), s.y(), Val(s.my(var::num)) > Val(0) ? c.body : c.tail).i32();
        const double direction = s.direction();
        const Val sense = s.my(var::flag);
        for ([[maybe_unused]] CInstance* it : s.with(snake)) {
            s.set_speed(c.speed);
            s.set_direction(direction);
            s.my(var::dr) = sense;
        }
    }
    if (Val(s.my(var::num)) <= Val(0)) s.call(fn_instance_destroy);
    s.set_alarm(0, kShotEvery);
}

// ---- the servant ----

namespace {
constexpr ServantValues kServant = {.hp = 40, .item_num = 0, .parent_rate = 0.5};
constexpr double kJitter = 16, kTurnJitter = 4, kBurstSpread = 1.2, kBurstSlowest = 0.75, kBurstLaunch = 5;
constexpr double kSlowing = -5, kSlowingSteps = 30;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void tsl_Object_sv_st1_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.set_alarm(0, 1);
}

void tsl_Object_sv_st1_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// One tusk up and one down from about where it is, fast then braking.
void tsl_Object_sv_st1_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    const Val x = Val(s.x()) + s.call(fn_random, kJitter) - Val(kJitter / 2);
    const Val y = Val(s.y()) + s.call(fn_random, kJitter) - Val(kJitter / 2);
    const Val direction = Val(s.direction()) + s.call(fn_random, kTurnJitter) - Val(kTurnJitter / 2);
    const Val speed = s.call(fn_random, kBurstSpread) + Val(kBurstSlowest) + Val(kBurstLaunch);
    s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_bp, x, y, 2, 180, 0, direction, speed, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 11, 9, 5, 5, 4, 3, 2, 2));
}
