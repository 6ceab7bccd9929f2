// What the extra stage's boss's first three spell cards share: the opening
// at the top middle, the hop about the upper middle, the servants' values
// and the star whose rays are folded before they are tested.
#pragma once
#include "game/objects/boss_st7/boss_st7_cards.h"

// A spell card's Create after its inherited one, up to its own fields: the
// background, 60 seconds with its life and successor, the glide to
// (240, 100), the spell start.
void BossSt7Spell_Open(Script& s, double special_id, double hp, int32_t next_boss);


// A slowing hop of about 120 steps around (240, home_y), towards the
// player's side within the band, again 180 steps later.
void BossSt7Spell_Hop(Script& s, double home_y, double max_dy);

// A servant's values after its inherited Create: damage rising from its
// first step, half of it passed on to the boss.
void BossSt7Spell_Servant(Script& s, double hp, double item_num);

// The star's n rays from `dir` on, each folded into 0 to 360: `fire` gets
// each one strictly between `from` and `to`.
template <typename Fire>
void BossSt7Spell_Rays(Script& s, const Val& n, double from, double to, Fire fire)
{
    const Val a = Val(360) / n;
    for (int i = 0; Val(i) < n; ++i) {
        const Val d = s.script(tsl_Script_normalize_dir, Val(s.my(var::dir)) + a * Val(i));
        if (d > Val(from) && d < Val(to)) fire(d);
    }
}
