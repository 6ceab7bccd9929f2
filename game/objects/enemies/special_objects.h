// The special objects: destructible things on the field that take damage,
// hurt the player on contact and leave a break effect and items, without
// being enemies. `sp_obj_base` is their parent; it shares the enemies'
// damage model (game/objects/enemies/damage_model.h) but is no child of
// `enemy_base`, so shots (whose collisions are with `enemy_base`) pass
// through it and `with (enemy_base)` passes it by. The player's own
// collision with `sp_obj_base` adds `damage` to its contact damage.
//
// A child calls the inherited Create first, then sets its own fields. Damage
// comes in through `now_frame_damage` (capped, rated) or `straight_damage`;
// a score event needs `rate_add` set first (it starts at 0). To end one by
// force: `item_make_flag` = 0, then user event 10. `parent` (the global at
// creation) names the owner; `depend_flag` makes it die with the owner in its
// End Step, `parent_move_flag` carries it along.
//
// Chains: a head (a child of `chainhead_base`, set moving by its creator)
// lays a ring of `ring_obj` every 13 pixels of its path, the length left
// over carried on, and every ring breaks `ring_frame` steps after it was
// laid. A head kind's Create sets, after the inherited one, its numbers
// (SetChainKind), `ring_frame` and `ring_obj`; a ring kind, a child of
// `chainring_base`, only its numbers. The head gives each new ring its
// `direction` (along the chain), `alarm[0]` (its life), `image_index_t` (0
// and 1 alternating from the head's creation) and `damage`. One
// `chain_drawer` draws every ring of every chain with the heads' and rings'
// glow; the first head makes it and it goes once no head or ring is left.
#pragma once
#include "game_names.h"

namespace special_objects {

struct ChainNumbers {
    double hp, item_num, item_rate, item_margin_count;
};
// A chain piece's life and items, a damage rate that starts at nothing and
// grows to full from its 30th step over 100 more, 30 of contact damage, no
// shot hits, no shadow and the depth gap of the field's enemies.
void SetChainKind(Script& s, const ChainNumbers& n);

}  // namespace special_objects
