// The stage-3 boss's last spell card in its two difficulties: every 159
// steps it charges and throws seeds at the player from rest, alternating
// two kinds that curl their vines to opposite sides; Easy and Normal throw
// a fan, Hard and Lunatic a ring of eight whose every second throw grows
// purple vines. The boss wanders every 180 steps; its break and closing
// talk follow.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues Spell(double special_id, double hp)
{
    return {
        .special_id = special_id, .timer_flag = 0, .hp = hp, .time = 65,
        .next_instance = obj::boss_break, .next_boss = obj::talk_st3_b,
        .item_num = 20, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}
constexpr PhaseValues kSpellA = Spell(12, 1100), kSpellB = Spell(13, 1140);
constexpr StartMove kMove = {240, 160, 90};
constexpr double kPortrait = 2;

constexpr int kFirstCharge = 120, kFirstMove = 280, kMoveEvery = 180, kChargeAfterVolley = 100;
constexpr double kSpeedUp = 3, kSpeedUpSteps = 100;
constexpr double kSeedsOut = 16, kChangeSteps = 20, kChangeRate = 0.5;
constexpr double kRingSeeds = 8;

// The seed kinds by sense: `flag` above 0 throws the first.
struct Seeds {
    int32_t positive, other;
};
constexpr Seeds kSeedsA = {obj::tama_seed_boss3_a, obj::tama_seed_boss3_b};
constexpr Seeds kSeedsB = {obj::tama_seed_boss3_2a, obj::tama_seed_boss3_b};

void Open(Script& s, const PhaseValues& values)
{
    SpellCard_Open(s, obj::bossback_diraz);
    BossPhase_Start(s, values, &kMove);
    s.my(var::flag) = -1;
    SpellCard_Cutin(s, kPortrait);
    s.set_alarm(0, kFirstMove);
    s.set_alarm(2, kFirstCharge);
}

// The volley's frame: the seeds gain 3 over 100 steps from rest; the next
// volley throws the other kind.
template <typename Throw>
void Volley(Script& s, const Seeds& seeds, Throw throw_seeds)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSpeedUp, kSpeedUpSteps);
    throw_seeds(Val(s.my(var::flag)) > Val(0) ? seeds.positive : seeds.other);
    s.script(tsl_Script_bullet_reset);
    s.my(var::flag) *= -1;
    s.set_alarm(2, kChargeAfterVolley);
}

void Wander(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 160, 160, 32, 90, 32, 40, 16, 1, 100);
    s.set_alarm(0, kMoveEvery);
}

}  // namespace

void tsl_Object_boss_st3_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellA);
}
void tsl_Object_boss_st3_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellB);
}

void tsl_Object_boss_st3_sp3a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}
void tsl_Object_boss_st3_sp3b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}

// A fan centred on the player: six seeds over 200 degrees, eight over 240
// above a rank of 15.
void tsl_Object_boss_st3_sp3a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kSeedsA, [&](int32_t seed) {
        s.script(tsl_Script_shot_n_way, seed, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 6, 6, 6, 8),
                 s.script(tsl_Script_get_d_rank, 200, 200, 200, 240), kSeedsOut,
                 s.script(tsl_Script_target_player, s.x(), s.y()), 0, kChangeSteps, kChangeRate);
    });
}

// A ring of eight with the player between two seeds.
void tsl_Object_boss_st3_sp3b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kSeedsB, [&](int32_t seed) {
        s.script(tsl_Script_shot_zen, seed, s.x(), s.y(), kRingSeeds, kSeedsOut,
                 s.script(tsl_Script_target_player, s.x(), s.y()), 0, 0, kChangeSteps, kChangeRate);
    });
}

void tsl_Object_boss_st3_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
}
void tsl_Object_boss_st3_sp3b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Wander(s);
}
