// The extra stage's midboss: one of three earlier bosses, by the player's
// character, fought as two spell cards with that boss's interlude between
// them. Every card opens alike; the second cards add an extra life to the
// framework's defeat.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// The six cards, in the order of the resource table.
enum class MidbossCard { Sp1a, Sp2a, Sp1b, Sp2b, Sp1c, Sp2c };

// A card's Create up to its own fields: the inherited Create with the look's
// spell background at the boss, the values every card sets, the glide to its
// start point, the spell start, and the cut-in of a second card. The card
// then sets its own fields and arms its alarms.
void BossSt7m_Open(Script& s, MidbossCard card);

// The second cards' user event 10: the framework's defeat, then an extra
// life where the card fell when items are on and the run is on Extra.
void BossSt7m_SecondDefeat(Script& s);
