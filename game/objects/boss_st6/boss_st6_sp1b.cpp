// The stage-6 boss's first spell card on Hard and Lunatic: the Easy card's
// side fans point exactly sideways and bend down more steeply, and after
// them two servants fixed in the top corners drop mirrored curtains of
// bending lasers that leave remnants; a player above the boss is met by
// wide upward fans.
#include "game/objects/boss_st6/boss_st6.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
constexpr double kNumber = 29;
constexpr LaserFan kRightFan = {obj::laser_henyo_blood, 50, 0, 0, 227.5, 40};
constexpr LaserFan kLeftFan = {obj::laser_henyo_blood, 50, 180, 0, 312.5, 40};
constexpr int kLeftAfterRight = 20, kCurtainsAfterLeft = 20;
constexpr double kCornerY = 40, kRightCornerX = 450, kLeftCornerX = 30;
constexpr double kCurtainSpread = 80, kDown = 270, kCurtainJitter = 10;
constexpr double kRightPush = 200, kLeftPush = 340, kCurtainOutside = 40;
constexpr double kUpFan = 20, kUpSpread = 220, kUp = 90, kUpJitter = 5, kUpSpeed = 3;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

Val CurtainLasers(Script& s) { return s.script(tsl_Script_get_d_rank, 5, 5, 6, 7); }

// A fan centred straight up, from a boss-side servant, with the defaults.
void UpwardFan(Script& s, const Val& servant)
{
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32()))
        s.script(tsl_Script_shot_n_way, obj::tama_km_dai, s.x(), s.y(), kUpFan, kUpSpread, 0,
                 Val(kUp) + s.script(tsl_Script_rand_pm, kUpJitter), kUpSpeed, kChangeSteps, kChangeRate);
}
}  // namespace

void tsl_Object_boss_st6_sp1b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Create(s, kNumber);
}

void tsl_Object_boss_st6_sp1b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Hop(s);
}

void tsl_Object_boss_st6_sp1b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Charge(s);
}

// The corner servants belong to the card but stay where they are made.
void tsl_Object_boss_st6_sp1b_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Servants(s);
    s.my(var::svc) = s.call(fn_instance_create, kRightCornerX, kCornerY, obj::sv_st6_sp1a_3);
    s.my(var::svd) = s.call(fn_instance_create, kLeftCornerX, kCornerY, obj::sv_st6_sp1a_3);
}

void tsl_Object_boss_st6_sp1b_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_LaserFan(s, s.my(var::sva), kRightFan);
    s.set_alarm(5, kLeftAfterRight);
}

void tsl_Object_boss_st6_sp1b_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_LaserFan(s, s.my(var::svb), kLeftFan);
    s.set_alarm(6, kCurtainsAfterLeft);
}

// Mirror-image curtains sharing one jitter; the upward fans only while the
// left corner servant lives.
void tsl_Object_boss_st6_sp1b_Alarm_6(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_laser);
    s.my(var::randp) = s.script(tsl_Script_rand_pm, kCurtainJitter);
    const Val randp = s.my(var::randp);
    for ([[maybe_unused]] CInstance* it : s.with(Val(s.my(var::svc)).i32()))
        BossSt6Sp1_Lasers(s, obj::laser_henyo_st6_b, CurtainLasers(s), kCurtainSpread, Val(kDown) + randp, kRightPush,
                          kCurtainOutside);
    if (s.call(fn_instance_exists, s.my(var::svd))) {
        for ([[maybe_unused]] CInstance* it : s.with(Val(s.my(var::svd)).i32()))
            BossSt6Sp1_Lasers(s, obj::laser_henyo_st6_b, CurtainLasers(s), kCurtainSpread, Val(kDown) - randp,
                              kLeftPush, kCurtainOutside);
        const CInstance* player = Instance_FindNth(s.self, s.other, obj::player, 0);
        if (player && Val(player->y) < Val(s.y())) {
            UpwardFan(s, s.my(var::sva));
            UpwardFan(s, s.my(var::svb));
        }
    }
    s.set_alarm(2, s.script(tsl_Script_get_g_rank, 160, 120, 120, 80));
}

void tsl_Object_boss_st6_sp1b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
