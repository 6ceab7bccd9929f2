// The extra stage's midboss in the stage-4 boss's look, second card: after
// its charge a large cat joins it, and the two circle the field's middle on
// opposite sides, a degree a step, swelling out to 200 pixels and back every
// 720 steps. Each leaves a stream of single bullets sweeping the half-circle
// ahead of it, orange from the boss, purple from the cat; every second the
// cat also fires a ring of green bullets at the player. The cat cannot be
// shot down, but every hit on it counts in full against the boss.
#include "game/objects/boss_st4/boss_st4.h"
#include "game/objects/boss_st7/boss_st7m.h"

using namespace coderefs;

namespace {
constexpr double kCentreX = 240, kCentreY = 256;
constexpr int kCharge = 60, kCatAfterCharge = 59, kFirstStream = 120, kFirstRing = 240, kRingEvery = 60;
constexpr double kTurn = 1, kSwellMiddle = 100, kSwellStep = 0.5, kSwellFromInside = 180;
constexpr double kStreamSpeed = 4, kStreamSlowing = -2, kStreamSlowingSteps = 60;
constexpr double kStreamLife = 360, kStreamLifeJitter = 30, kStreamSpread = 130, kStreamOut = 48;
constexpr double kStreamBack = 90, kStreamSweepStep = 80, kStreamSweep = 180, kStreamAppear = 8;
constexpr double kRingOut = 64, kRingSpeed = 3, kRingChangeSteps = 10;
constexpr double kChangeRate = 0.5;
constexpr double kCatBob = 3;

// Where circling starts, for the boss at angle 0 and the cat at 180.
void CircleFrom(Script& s, double angle)
{
    s.my(var::base_x) = kCentreX;
    s.my(var::base_y) = kCentreY;
    s.my(var::mdir) = angle;
    s.my(var::len) = 0;
    s.my(var::count) = 0;
    s.my(var::shot_dir) = 90;
}

// One step round the centre; the distance for the next step is worked out
// after this one's position.
void Circle(Script& s)
{
    s.set_x(Val(s.my(var::base_x)) + s.call(fn_lengthdir_x, s.my(var::len), s.my(var::mdir)));
    s.set_y(Val(s.my(var::base_y)) + s.call(fn_lengthdir_y, s.my(var::len), s.my(var::mdir)));
    s.my(var::mdir) += kTurn;
    s.my(var::len) =
        Val(kSwellMiddle) + s.call(fn_lengthdir_x, kSwellMiddle, Val(s.my(var::count)) - Val(kSwellFromInside));
    s.set_direction(s.call(fn_point_direction, s.xprevious(), s.yprevious(), s.x(), s.y()));
    s.my(var::count) += kSwellStep;
    s.set_alarm(0, 1);
}

// One bullet of the stream, on the sweep's next offset from the way it goes.
void Stream(Script& s, int32_t kind, int alarm)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kStreamSlowing, kStreamSlowingSteps);
    s.script(tsl_Script_bullet_set_delete, kStreamLife, kStreamLifeJitter);
    s.script(tsl_Script_shot_n_way, kind, s.x(), s.y(), 1, kStreamSpread, kStreamOut,
             Val(s.direction()) - Val(kStreamBack) + Val(s.my(var::shot_dir)) % Val(kStreamSweep), kStreamSpeed,
             kStreamAppear, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_dir) += kStreamSweepStep;
    s.set_alarm(alarm, s.script(tsl_Script_get_d_rank, 4, 3, 3, 2));
}
}  // namespace

void tsl_Object_boss_st7m_sp2c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_Open(s, MidbossCard::Sp2c);
    CircleFrom(s, 0);
    s.set_alarm(2, kCharge);
    s.set_alarm(3, kFirstStream);
}

void tsl_Object_boss_st7m_sp2c_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_Charge(s);
    s.set_alarm(1, kCatAfterCharge);
}

// The cat, where the boss stands; both start circling in the next step.
void tsl_Object_boss_st7m_sp2c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.call(fn_instance_create, s.x(), s.y(), obj::boss_st7m_neko_s);
    s.set_alarm(0, 1);
}

void tsl_Object_boss_st7m_sp2c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Circle(s);
}

void tsl_Object_boss_st7m_sp2c_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stream(s, obj::tama_nkq_dai, 3);
}

void tsl_Object_boss_st7m_sp2c_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7m_SecondDefeat(s);
}

void tsl_Object_boss_st7m_sp2c_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the cat ----

// It takes shots and hurts by touch, and everything it takes goes on to the
// boss; it dies with the boss.
void tsl_Object_boss_st7m_neko_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatCreate(s, {.item_num = 8, .shot_hit_flag = 1, .parent_rate = 1, .hit_flag = 1});
    CircleFrom(s, 180);
    s.set_alarm(0, 1);
    s.set_alarm(3, kFirstRing);
    s.set_alarm(4, 1);
}

void tsl_Object_boss_st7m_neko_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Circle(s);
}

void tsl_Object_boss_st7m_neko_s_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stream(s, obj::tama_nkq_mura, 4);
}

// The green ring, one bullet at the player.
void tsl_Object_boss_st7m_neko_s_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_zen, obj::tama_tiger_mid, s.x(), s.y(), s.script(tsl_Script_get_g_rank, 8, 12, 16, 20),
             kRingOut, s.script(tsl_Script_target_player), kRingSpeed, 1, kRingChangeSteps, kChangeRate);
    s.set_alarm(3, kRingEvery);
}

void tsl_Object_boss_st7m_neko_s_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatEndStep(s);
}

void tsl_Object_boss_st7m_neko_s_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt4_CatDraw(s, kCatBob);
}
