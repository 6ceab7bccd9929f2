// What spells 48 and 49 of the extra stage's boss share: the opening of the
// card.
#pragma once
#include "game/objects/boss_st7/boss_st7_cards.h"

struct St7Spell {
    double special_id;
    int32_t next_boss;
    double x, y;  // where it glides at its start
};

// The card's Create: the inherited Create with the background, the card's
// values, the glide and the spell start; then the boss can be shot, `flag`
// is 1 and `count` 0.
void BossSt7Spell_Open(Script& s, const St7Spell& card);

