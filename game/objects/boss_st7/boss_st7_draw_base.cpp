// The extra stage's boss's look: standing, moving, taking and holding its
// attack pose, with blue-grey afterimages and a round shadow. Every phase
// and interlude of the fight derives from it.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {
// A phase that takes over a running picture keeps its frame.
constexpr BossBody kBody = {.wait = spr::s_boss7_wait, .move_r = spr::s_boss7_move, .attack = spr::s_boss7_attack,
                            .red = 60, .green = 68, .blue = 96, .no_attacking = 0,
                            .keeps_running_picture = true, .attacking = spr::s_boss7_attacking};
}  // namespace

void tsl_Object_boss_st7_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}

void tsl_Object_boss_st7_draw_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
