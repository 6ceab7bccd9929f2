// What the two fourth spell cards of the stage-6 boss's second form share:
// the phase's start, its charge, the pair of bending-laser sweeps from one
// aimed ring, and the servants that fire their fan rings once and go.
#pragma once
#include "game/objects/boss_st6/boss_st6.h"

struct Sp4Card {
    double special_id;
    int32_t next_boss;
    int32_t laser;  // the sweeps' kind
    double length;  // how many steps a sweep laser's body trails its head
};

// The Create after the inherited one: the background, the values, the
// glide to its place and the first charge.
void BossSt6Sp4_Create(Script& s, const Sp4Card& card);
// A charge in the aura colour; the first sweep follows.
void BossSt6Sp4_Charge(Script& s);
// A ring of sweep lasers on the angles kept in `shot_dir` and `lnum`,
// turning by `turn` a step.
void BossSt6Sp4_Sweep(Script& s, const Sp4Card& card, double turn);
// The first sweep takes its angles and its count first.
void BossSt6Sp4_FirstSweep(Script& s, const Sp4Card& card);
// The next charge after a launch.
void BossSt6Sp4_NextCharge(Script& s);

struct Sp4Volley {
    int32_t kind;
    double speed;
    double slow_by, slow_steps;
    bool aimed;  // at the player, or along its own flight
};
// A servant's Create after the inherited one, its volley coming after
// `first` steps.
void SvSt6Sp4_Create(Script& s, int first);
// Its fan rings, `rings` the number of fans; then it slows to half.
void SvSt6Sp4_Volley(Script& s, const Sp4Volley& v, const Val& rings);
// Half speed again, then it shrinks away.
void SvSt6Sp4_Slow(Script& s);
void SvSt6Sp4_Go(Script& s);
