// A servant beside the stage-6 boss in its first spell cards, riding with
// it; the boss fires its laser fans from it.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr St6Servant kServant = {.hp = 12000, .item_num = 4, .item_rate = 2, .parent_rate = 0.2, .parent_move = 1};
constexpr double kVerticalDamping = 0.93, kHorizontalDamping = 0.97;
}  // namespace

void tsl_Object_sv_st6_sp1a_2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_ServantCreate(s, kServant);
}

// Whatever motion it is given dies away.
void tsl_Object_sv_st6_sp1a_2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_vspeed(Val(s.vspeed()) * Val(kVerticalDamping));
    s.set_hspeed(Val(s.hspeed()) * Val(kHorizontalDamping));
}
