/*
 * Both cards share the values 1124 and 60 and the 90-step glide, differing only in id, successor
 * and start point.
 */
#include "game/objects/boss_st7/boss_st7_sp_48_49.h"

using namespace coderefs;

namespace {
constexpr double kGlideSteps = 90;
}  // namespace

void BossSt7Spell_Open(Script& s, const St7Spell& card)
{
    BossSt7Card_Open(s, BossSt7Card_Values(card.special_id, 1124, 60, card.next_boss), {card.x, card.y, kGlideSteps});
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::count) = 0;
}
