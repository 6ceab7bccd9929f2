// The large fruit of the final spell card: it hangs where the card made it,
// stretching into shape over its first 20 steps, and cannot be shot down
// in the card's time, passing most of its harm to the boss. It bobs, leaves
// dark red afterimages and shows grey while a bomb keeps shots off it. Once
// the card wakes it, it fires aimed rings of rice bullets.
#include "game/objects/boss_st4/boss_st4.h"
#include "game/objects/boss_st6/boss_st6_sp6.h"

using namespace coderefs;

namespace {
constexpr double kLife = 65355;
constexpr double kGrowWide = 0.05, kGrowFlat = 0.1, kTall = 3;
constexpr int kGrey = 8421504;
constexpr double kBob = 3;
}  // namespace

void tsl_Object_boss_st6_ql_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hp) = kLife;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = 20;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = 30;
    s.my(var::time_rate) = 0;
    s.my(var::time_rate_start) = 0;
    s.my(var::time_rate_add) = 0.01;
    s.my(var::parent_rate) = 0.85;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 0;
    s.my(var::hit_flag) = 0;
    s.my(var::shot_hit_flag) = 1;
    s.my(var::buster_inv_flag) = 1;
    s.script(tsl_Script_play_se, snd::se_appear);
    s.set_image_xscale(0);
    s.set_image_yscale(kTall);
    s.my(var::y_count) = 0;
}

// Harmful to touch once it has its shape.
void tsl_Object_boss_st6_ql_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.set_image_xscale(Val(s.image_xscale()) + Val(kGrowWide));
    s.set_image_yscale(Val(s.image_yscale()) - Val(kGrowFlat));
    if (Val(s.image_xscale()) > Val(1)) {
        s.set_image_xscale(1);
        s.my(var::hit_flag) = 1;
    }
    if (Val(s.image_yscale()) < Val(1)) {
        s.set_image_yscale(1);
        s.my(var::hit_flag) = 1;
    }
}

// Hits shake it but never tint it.
void tsl_Object_boss_st6_ql_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatEndStep(s, 128, 16, 16);
}

void tsl_Object_boss_st6_ql_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp6_AimedRing(s, obj::tama_kome_ao, s.script(tsl_Script_get_g_rank, 24, 30, 34, 38, 42, 46, 48, 52));
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 50, 50, 50, 25));
}

void tsl_Object_boss_st6_ql_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::shot_hit_flag)) == Val(0)) s.set_image_blend(kGrey);
    BossSt4_CatDraw(s, kBob);
}
