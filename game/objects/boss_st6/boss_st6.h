// What the stage-6 boss's objects share: the body, the servants' values, the
// darkness blots, and the first spell cards' servants, charge, hop and laser
// fans, which the Hard twin fires with other values.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// The body's Create after its inherited one, for both draw bases.
void BossSt6_BodyCreate(Script& s);

// A servant's Create after its inherited one: its life, items and share of
// damage passed on; its damage rate grows from nothing by 0.01 a step; it
// dies with its owner and rides along with it or stays where it was made.
struct St6Servant {
    double hp, item_num, item_rate, parent_rate, parent_move;
};
void BossSt6_ServantCreate(Script& s, const St6Servant& v);

// A darkness blot's alpha after a change, held within 0 to 1.
void DarkBlot_Clamp(Script& s);
// A blot takes light away in proportion to its alpha.
void DarkBlot_Draw(Script& s);

// The first spell cards' shared parts. The Create up to its alarms, with
// the card's number.
void BossSt6Sp1_Create(Script& s, double special_id);
// The two servants beside the boss, a little higher, riding with it.
void BossSt6Sp1_Servants(Script& s);
// A charge in the boss's aura colour; the right-hand fan follows.
void BossSt6Sp1_Charge(Script& s);
// A hop near the top centre.
void BossSt6Sp1_Hop(Script& s);

// One servant's fan of five bending lasers, pushed back across the field,
// its centre drawn within `jitter` of `dir` when the servant fires.
struct LaserFan {
    int32_t kind;
    double spread, dir, jitter, push_dir, outside;
};
void BossSt6Sp1_LaserFan(Script& s, const Val& servant, const LaserFan& fan);
// The lasers of a fan or a curtain, fired from self with the push of 40
// over 500 steps towards `push_dir`.
void BossSt6Sp1_Lasers(Script& s, int32_t kind, const Val& count, double spread, const Val& dir, double push_dir,
                       double outside);

// A remnant emitter's one bullet, aimed when it fires: up when the player
// is above the reference height (the boss's, or a fixed line), down
// otherwise; then the emitter goes.
struct Remnant {
    int32_t kind;
    bool boss_reference;
    double reference_y;
    double accel_a, accel_b, accel_c, accel_d;
    double delete_frame, jitter;
};
void LaserRemnant_Fire(Script& s, const Remnant& r);

// ---- what the normal attacks n1 and n3 share ----
// A hop about the top of the field, again 240 steps later.
void BossSt6N_Hop(Script& s);
// Opposite fans of big blue bullets along the mirror images of `ddd`, again
// after a while by rank.
void BossSt6N_BigFans(Script& s);

// The darkness of both entrances. Each step while alarm 0 reads above 95,
// every third one, three blots 120 degrees apart gather onto the boss from
// 200 to 300 px out; the angle turns 3 degrees a step.
void BossSt6_GatherBlots(Script& s);
// Six blots bursting outwards from the boss, 60 degrees apart.
void BossSt6_BurstBlots(Script& s);
