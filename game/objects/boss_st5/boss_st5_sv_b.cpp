// The second spell card's running servant: it runs sideways to the edge of
// the field, slides down it, and as it first passes below the player lays
// one large purple bullet at the player's height that starts from rest and
// speeds off toward the middle of the field.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {
constexpr ServantValues kServant = {.hp = 60, .item_num = 0, .parent_rate = 0.35, .time_rate = 0,
                                    .item_margin_count = 20};
constexpr double kDown = 270, kSlideSpeed = 2;
constexpr double kFieldMiddle = 240;
constexpr double kSpeedUp = 2, kSpeedUpSteps = 180;
constexpr double kChangeSteps = 10, kChangeRate = 0.8;
}  // namespace

void tsl_Object_sv_st5_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::count) = 0;
}

// Every step it straddles an edge of the view.
void tsl_Object_sv_st5_b_Other_50(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_motion, kDown, kSlideSpeed);
}

// Once only: from the right half it fires to the left, from the left half
// to the right.
void tsl_Object_sv_st5_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(Val(s.my(var::count)) == Val(0))) return;
    CInstance* player = nullptr;
    for (CInstance* p : s.with(obj::player)) {
        player = p;
        break;
    }
    if (!player || !(Val(s.y()) > Val(player->y))) return;
    const Val player_y = player->y;
    s.my(var::count) += 1;
    const Val side = Val(s.x()) < Val(kFieldMiddle) ? -1 : 1;
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kSpeedUp, kSpeedUpSteps);
    s.script(tsl_Script_shot_n_way, obj::tama_big_mura, s.x(), player_y, 1, 120, 0, Val(90) + Val(90) * side, 0,
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
}
