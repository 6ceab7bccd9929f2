// What the extra stage's boss's spell cards share: their values and
// opening, the charge in the aura colour, and where an emitter that flew off
// the playfield crossed its edge.
#pragma once
#include "game/objects/boss_st7/boss_st7.h"

// A card's values: 24 items, no damage for 240 steps and full damage 100
// steps later, the long interlude before `next_boss`; a time-out is no
// defeat.
PhaseValues BossSt7Card_Values(double special_id, double hp, double time, int32_t next_boss);
// The card's Create after its inherited one, up to its own fields: the
// background, its values, the glide to (240, 200) in 90 steps and the spell
// start.
void BossSt7Card_Open(Script& s, double special_id, double hp, double time, int32_t next_boss);
// The same with the card's own values and glide, for the cards that end
// otherwise or open elsewhere.
void BossSt7Card_Open(Script& s, const PhaseValues& values, const StartMove& glide);
// The portrait cut-in of the boss's last cards.
inline constexpr double kSt7Portrait = 6;

// A charge of 60 steps at the boss in its aura colour.
void BossSt7Card_Charge(Script& s, double scale);
// The same at one and a half times a normal attack's size.
void BossSt7Spell_Charge(Script& s);

// The edge an emitter that has just left the playfield crossed.
enum class St7Exit { Corner, TopOrBottom, Side };
St7Exit BossSt7Card_Exit(Script& s);
