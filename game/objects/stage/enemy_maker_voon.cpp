// Where a stage-2 enemy is about to appear: six spinning flashes, then the
// enemy its creator named, with the motion its creator gave.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kFlashes = 6;
constexpr int kFlashGap = 6;
constexpr int kArrival = 60;

void Flash(Script& s, int32_t effect, int next_alarm)
{
    // The count goes up before the test, so the sixth flash sets no alarm and the chain ends. Each
    // of the two callers passes the other's alarm, so flashes come at steps 1, 7, 13, 19, 25 and
    // 31, alternating between the two effects.
    s.my(var::count) += 1;
    s.call(fn_instance_create, s.x(), s.y(), effect);
    if (Val(s.my(var::count)) < Val(kFlashes)) s.set_alarm(next_alarm, kFlashGap);
}
}  // namespace

void tsl_Object_enemy_maker_voon_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_appear);
    // These are defaults: a creator can overwrite all three once the instance exists, because
    // nothing reads them until alarm 2 fires.
    s.my(var::make_enemy) = obj::bei_base;
    s.my(var::make_direction) = 0;
    s.my(var::make_speed) = 0;
    s.set_alarm(0, 1);
    s.set_alarm(2, kArrival);
    s.my(var::count) = 0;
}

void tsl_Object_enemy_maker_voon_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Flash(s, obj::ef_voon_r, 1);
}

void tsl_Object_enemy_maker_voon_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Flash(s, obj::ef_voon_l, 0);
}

void tsl_Object_enemy_maker_voon_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const int32_t enemy = s.call(fn_instance_create, s.x(), s.y(), s.my(var::make_enemy)).i32();
    for ([[maybe_unused]] CInstance* it : s.with(enemy)) {
        // Inside the with block the new enemy is self and this maker is other, so the motion has
        // to be read through kTargetOther.
        s.set_direction(s.of(kTargetOther, var::make_direction));
        s.set_speed(s.of(kTargetOther, var::make_speed));
    }
    s.call(fn_instance_destroy);
}
