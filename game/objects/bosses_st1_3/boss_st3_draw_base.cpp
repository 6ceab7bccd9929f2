// The body of the stage-3 boss: idle, move and attack sprites with
// amber afterimages; its attack pose ends at once.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {
constexpr BossBody kBody = {spr::s_boss3_wait, spr::s_boss3_move, spr::s_boss3_attack, 127, 64, 0, 1};
}

void tsl_Object_boss_st3_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}
