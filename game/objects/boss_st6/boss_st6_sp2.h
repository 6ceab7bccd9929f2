// What the stage-6 boss's second spell cards share: the whole card but for
// its number, the missiles its servants sweep out and the aimed fans.
#pragma once
#include "game/objects/boss_st6/boss_st6.h"

struct St6Sp2 {
    double special_id;
    int32_t missile;  // bursts at the view's edge
    double num_a, num_b, num_c, num_d;  // fans in a burst, by rank band
};

void BossSt6Sp2_Create(Script& s, const St6Sp2& card);
// The two servants 90 px beside the boss, riding with it.
void BossSt6Sp2_Servants(Script& s);
// Half circles of missiles from each servant still there, outwards.
void BossSt6Sp2_Sweep(Script& s, const St6Sp2& card);
// One aimed fan of a burst, fired by `fan` (from the boss or from the
// servants), with the pause after the burst's last.
void BossSt6Sp2_Burst(Script& s, void (*fan)(Script&));
// Beaten, the boss breaks at the top centre.
void BossSt6Sp2_Defeat(Script& s);

// A fan of small missiles at the player that starts at rest and speeds up
// by `gain` over 120 steps, from self.
struct AimedFan {
    int32_t kind;
    double count_a, count_b, count_c, count_d;
    double spread_a, spread_b, spread_c, spread_d;
    double gain_base, gain_per_rank;
};
void BossSt6Sp2_AimedFan(Script& s, const AimedFan& fan);
