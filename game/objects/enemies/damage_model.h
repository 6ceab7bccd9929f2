// The damage model that enemies and the special objects (chains and their
// kin) share without one being the other's parent: their fields, the
// once-a-frame settlement of banked damage, the following of an owner with
// the hit shake, the death with its break sequence and items, the hit score
// and the leaving of the view. Enemies also keep the bomb state (immunity
// while a bomb runs, a bomb's share of damage passed on) and cancel the
// bullets still hidden on them when they die; special objects do neither.
#pragma once
#include "game_names.h"

namespace damage_model {

enum class Kind { Enemy, Special };

// Every field at its default, in the order Create sets it.
void Create(Script& s, Kind kind);
// Begin Step: the damage of the last frame, the item rate's decay, death
// at no life.
void Settle(Script& s, Kind kind);
// End Step: following the owner, the hit shake and tint, dying with a lost
// owner, depth by height.
void Follow(Script& s, Kind kind);
// User event 10: break effect, dependants, items and rank, destruction.
void Die(Script& s, Kind kind);
// User event 11: one hit's score, with the `rate_add` the hitter set.
void Score(Script& s);
// Outside view 0: gone without reward once it has lived 30 steps and is
// clear of the view by its size and margins.
void LeaveView(Script& s);

}  // namespace damage_model
