// A servant beside the stage-6 boss in its second spell cards, riding with
// it; the boss fires its missile sweeps, and on Hard its fans, from it.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 9999, .item_num = 8, .item_rate = 3, .parent_rate = 0.2, .parent_move = 1};
}  // namespace

void tsl_Object_sv_st6_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
}
