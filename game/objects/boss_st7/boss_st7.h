// What the extra stage's boss's six normal attacks share: the Create, the
// charge, the hop and the aimed star ring; each attack adds its own volley.
// Each names the spell card after it as its next boss; the short interlude
// creates it where the attack ended. A spell card of this boss opens with
// SpellCard_Open(s, obj::bossback_beat) and BossPhase_Start with its glide,
// and hands over to boss_st7_wait.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

inline constexpr int kSt7HopEvery = 90, kSt7RingEvery = 88;

// What sets one normal attack's frame apart from the others'.
struct St7Normal {
    int32_t next_boss;
    int32_t ring_kind;     // the aimed star ring
    double ring_base;      // its bullets less 3 a rank
    int charge_at;         // alarm 2 in the Create
    int first_hop;         // alarm 0 in the Create; 0: armed by the volleys
    bool ring_own_alarm;   // the aimed ring on alarm 3, armed by the charge
    bool sets_sense;       // the Create sets `flag` = 1
    double hop_steps;
};

// The normal attack's Create after its inherited one.
void BossSt7Normal_Create(Script& s, const St7Normal& phase);
// Alarm 2: a charge in the aura colour, the attack pose; the first volley
// as the charge ends.
void BossSt7Normal_Charge(Script& s, const St7Normal& phase);
// One slowing hop about the upper middle, towards the player within it.
void BossSt7Normal_Hop(Script& s, const St7Normal& phase);
// A ring of stars from the boss's centre, one of them on the player,
// slowing by 2 once they have come in.
void BossSt7Normal_AimedRing(Script& s, const St7Normal& phase);

// Phases 5 and 6: the hop with the aimed ring fired as it begins, in one
// alarm.
void BossSt7Normal_HopAndRing(Script& s, const St7Normal& phase);

// Phases 1 to 4: the hop every 90 steps and the aimed ring every 88, each
// on its own alarm.
void BossSt7Normal_HopAgain(Script& s, const St7Normal& phase);
void BossSt7Normal_RingAgain(Script& s, const St7Normal& phase);

// Phases 1 and 2: two five-bullet rings of tusks about 288 degrees, turning
// apart by 4 degrees a volley (`dir`), in one layer or a slow and a fast one.
struct St7TwinRings {
    int32_t kind;
    double speed[4];  // by rank band
    bool layered;
};
void BossSt7_TwinRings(Script& s, const St7TwinRings& rings);

// Phases 3 and 4: a 200-degree sweep of tusks about the lower side, shown
// one after another and faster each, its sense (`flag`) turning each time.
struct St7Sweep {
    int32_t kind;
    double first_speed, speed_step;
};
void BossSt7_Sweep(Script& s, const St7Sweep& sweep);
