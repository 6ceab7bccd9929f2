// The third spell card's yellow servants: set down at rest with a heading,
// each glides along it to a stop over 120 steps, then opens a flower: a
// volley every 2 steps of two five-petal rings turned apart to either side
// of its heading, further each volley and slower as its strength falls,
// and shrinks away. The pair's servant (`sv_st5_c2`) fires longer, its
// petals grey, and closes with a ring of green bullets turned at random.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// What the two servants set apart.
struct Flower {
    int32_t petal;
    double fall;        // of sp a step while firing
    bool closing_ring;  // and one volley more before it
};
constexpr Flower kCross = {obj::tama_petal_st5_change2, 2, false};
constexpr Flower kPair = {obj::tama_petal_st5_change3, 1.25, true};

constexpr ServantValues kValues = {.hp = 60, .item_num = 0, .parent_rate = 0.35, .time_rate = 0,
                                   .item_margin_count = 20};
constexpr int kGlideSteps = 120, kVolleyEvery = 2;
// A step's speed for each step still to glide: 2.5 at first.
constexpr double kGlidePerStep = 0.0208333333333333;
constexpr double kFullTurn = 360, kPetals = 5, kPetalRadius = 20, kSpOver = 30, kPetalBrakeSteps = 60;
constexpr double kChangeSteps = 8, kChangeRate = 0.5;
constexpr double kKeptOutside = 240, kRingChangeSteps = 10;

void Create(Script& s, bool pair)
{
    s.event_inherited();
    Servant_Create(s, kValues);
    s.my(var::dir) = 0;
    s.my(var::flag) = 0;
    s.my(var::sp) = s.script(tsl_Script_get_d_rank, 40, 50, 55, 60);
    s.my(var::count) = pair ? s.script(tsl_Script_get_g_rank, 5, 5, 6, 7, 7, 8, 8, 8, 11)
                            : s.script(tsl_Script_get_g_rank, 4, 4, 4, 4, 5, 5, 5, 6);
    const Val divisor = s.script(tsl_Script_get_d_rank, 5, 5, 6, 6);
    s.my(var::dir_add) = Val(kFullTurn) / divisor / Val(s.my(var::count)) / Val(2);
    s.set_alarm(1, kGlideSteps);
}

// Out of strength it stops firing at once and shrinks away.
void Step(Script& s, const Flower& f)
{
    if (s.alarm(1) >= 0) s.set_speed(Val(s.alarm(1)) * Val(kGlidePerStep));
    if (Val(s.my(var::flag)) == Val(1)) s.my(var::sp) -= f.fall;
    if (Val(s.my(var::sp)) <= Val(0)) {
        s.set_alarm(0, -1);
        s.my(var::del_flag) = 1;
    }
}

void Stop(Script& s)
{
    s.my(var::flag) = 1;
    s.set_speed(0);
    s.set_alarm(0, 1);
}

// Petals 20 out launched at sp / 30, brought to rest over 60 steps.
void Volley(Script& s, const Flower& f)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val speed = Val(s.my(var::sp)) / Val(kSpOver);
    s.script(tsl_Script_bullet_set_add_speed, -speed, kPetalBrakeSteps);
    const Val heading = s.direction(), dir = s.my(var::dir);
    for (const Val& aim : {heading + dir, heading - dir})
        s.script(tsl_Script_shot_zen, f.petal, s.x(), s.y(), kPetals, kPetalRadius, aim, speed, 1, kChangeSteps,
                 kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += s.my(var::dir_add);
    const Val count = s.my(var::count);
    if (f.closing_ring ? count >= Val(0) : count > Val(0)) {
        s.set_alarm(0, kVolleyEvery);
    } else {
        s.my(var::del_flag) = 1;
        if (f.closing_ring) {
            s.script(tsl_Script_play_se, snd::se_shot_kira);
            s.script(tsl_Script_bullet_set_outside_count, kKeptOutside);
            const Val n = s.script(tsl_Script_get_d_rank, 10, 12, 14, 20);
            const Val turn = s.call(fn_random, kFullTurn);
            const Val ring_speed = s.script(tsl_Script_get_d_rank, 2, 2.3, 2.5, 3);
            s.script(tsl_Script_shot_zen, obj::tama_horm_fri, s.x(), s.y(), n, 0, turn, ring_speed, 1,
                     kRingChangeSteps, kChangeRate);
            s.script(tsl_Script_bullet_reset);
        }
    }
    s.my(var::count) -= 1;
}

}  // namespace

void tsl_Object_sv_st5_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, false);
}

void tsl_Object_sv_st5_c2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Create(s, true);
}

void tsl_Object_sv_st5_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Step(s, kCross);
}

void tsl_Object_sv_st5_c2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Step(s, kPair);
}

void tsl_Object_sv_st5_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stop(s);
}

void tsl_Object_sv_st5_c2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stop(s);
}

void tsl_Object_sv_st5_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kCross);
}

void tsl_Object_sv_st5_c2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Volley(s, kPair);
}
