// What spell cards 50 to 52 of the extra stage's boss share: the opening at
// (240, 200), the charge in the aura colour, and where an emitter that flew
// off the playfield crossed its edge.
#pragma once
#include "game/objects/boss_st7/boss_st7.h"

// The card's Create after its inherited one, up to its own fields: the
// background, the values with full damage 340 steps in, the glide to
// (240, 200) in 90 steps and the spell start.
void BossSt7Card_Open(Script& s, double special_id, double hp, double time, int32_t next_boss);
// The same with the card's own values and glide, for the cards that end
// otherwise or open elsewhere.
void BossSt7Card_Open(Script& s, const PhaseValues& values, const StartMove& glide);
// The portrait cut-in of the boss's last cards.
inline constexpr double kSt7Portrait = 6;

// A charge of 60 steps at the boss in its aura colour.
void BossSt7Card_Charge(Script& s, double scale);

// The edge an emitter that has just left the playfield crossed.
enum class St7Exit { Corner, TopOrBottom, Side };
St7Exit BossSt7Card_Exit(Script& s);
