// What the stage-5 boss's phases share: a row of its chain, the successor
// chosen by difficulty and the charge before an attack.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// A phase's values from its row of the chain; what every row shares (no
// survival, 24 items, the damage factors) is filled in.
constexpr PhaseValues BossSt5_Row(double special_id, double hp, double time, int32_t next_instance,
                                  int32_t next_boss, double time_rate, double time_rate_start)
{
    return {.special_id = special_id, .timer_flag = 0, .hp = hp, .time = time,
            .next_instance = next_instance, .next_boss = next_boss,
            .item_num = 24, .item_rate = 0, .item_margin_count = 30,
            .time_rate = time_rate, .time_rate_start = time_rate_start, .time_rate_add = 0.01,
            .default_rate = 1, .straight_rate = 1};
}

// The "a" variant on Easy and Normal, the "b" variant on Hard and Lunatic.
int32_t BossSt5_ByDifficulty(Script& s, int32_t a, int32_t b);

// A normal attack's Create up to its own fields: 35 seconds, then the short
// interlude and the spell card of the difficulty.
void BossSt5_OpenAttack(Script& s, double hp, int32_t spell_a, int32_t spell_b);

// A 60-step charge at the boss in its afterimage colour.
void BossSt5_Charge(Script& s, double scale = 1);
// The charge, with alarm 1 set to its end, when the attack begins.
void BossSt5_ChargeToAttack(Script& s, double scale = 1);

// A move of 90 steps within the band about (240, 130), toward the player
// while inside it, again every 360 steps.
void BossSt5_Wander(Script& s);
