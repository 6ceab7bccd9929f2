// The body of the stage-2 boss: idle, move and attack sprites with
// crimson afterimages.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {
constexpr BossBody kBody = {spr::s_boss2_wait, spr::s_boss2_move, spr::s_boss2_attack, 127, 0, 64, 0};
}

void tsl_Object_boss_st2_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}
