// The body of the stage-1 boss and its midboss: idle, move and attack sprites with
// deep violet afterimages.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {
constexpr BossBody kBody = {spr::s_boss1_wait, spr::s_boss1_move, spr::s_boss1_attack, 64, 0, 127, 0};
}

void tsl_Object_boss_st1_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}
