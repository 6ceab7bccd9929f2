// A servant of the stage-6 boss's fourth spell card on Hard and Lunatic:
// thrown out in a ring, it fires a ring of fans of blue bullets along its
// flight once, slows twice and shrinks away.
#include "game/objects/boss_st6/boss_st6_sp4.h"

using namespace coderefs;

namespace {
constexpr int kFirstVolley = 15;
constexpr Sp4Volley kVolley = {obj::tama_m_ao, 2.8, -2.6, 65, false};
}  // namespace

void tsl_Object_sv_st6_sp4b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SvSt6Sp4_Create(s, kFirstVolley);
}

void tsl_Object_sv_st6_sp4b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SvSt6Sp4_Volley(s, kVolley, s.script(tsl_Script_get_g_rank, 3, 3, 3, 3, 3, 3, 4, 4));
}

void tsl_Object_sv_st6_sp4b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SvSt6Sp4_Slow(s);
}

void tsl_Object_sv_st6_sp4b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SvSt6Sp4_Go(s);
}
