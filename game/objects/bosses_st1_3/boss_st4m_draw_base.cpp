// The body of the midboss of stages 4 to 6: idle, move and attack sprites with
// violet afterimages.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {
constexpr BossBody kBody = {spr::s_boss4m_wait, spr::s_boss4m_move, spr::s_boss4m_attack, 48, 0, 128, 0};
}

void tsl_Object_boss_st4m_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}
