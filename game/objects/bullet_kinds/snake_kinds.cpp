// The snake bullets: one fixed looping path by their own age and turn sign,
// so a column fired from one point slithers; the two tail kinds shed small
// purple tusks as they go.
#include "game_names.h"

using namespace coderefs;

namespace {

// The ages at which the turn reverses, and the turn per step.
constexpr double kReversals[] = {12, 30, 60, 100};
constexpr double kLoopPhase = 2;
constexpr double kPathEnd = 100;
constexpr double kTurn = 3, kLoopTurn = 10, kLateTurn = 1;

void CreateSnake(CInstance* self_, CInstance* other_, const char* name, int colour)
{
    Script s(self_, other_, name);
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(0.25);
    s.my(var::draw_type) = 1;
    s.my(var::no_delete_flag) = 0;
    s.my(var::dr) = 1;
    s.my(var::count) = 0;
    s.my(var::flag_count) = 0;
}

bool Flying(Script& s) { return Val(s.my(var::mf_mode)) == Val(0); }

void StepSnake(CInstance* self_, CInstance* other_, const char* name)
{
    Script s(self_, other_, name);
    if (!Flying(s)) return;
    const Val age = s.call(fn_floor, s.my(var::count));
    for (double at : kReversals)
        if (age == Val(at)) {
            s.my(var::flag_count) += 1;
            s.my(var::dr) *= -1;
        }
    if (Val(s.my(var::count)) < Val(kPathEnd)) {
        s.set_direction(Val(s.direction()) + Val(kTurn) * s.my(var::dr));
        if (Val(s.my(var::flag_count)) == Val(kLoopPhase))
            s.set_direction(Val(s.direction()) + Val(kLoopTurn) * s.my(var::dr));
    } else {
        s.set_direction(Val(s.direction()) + Val(kLateTurn) * s.my(var::dr));
    }
    s.my(var::count) += 1;
}

bool Every(Script& s, const Val& t) { return Val(s.my(var::count)) % t == Val(0); }

// A tusk let go from the tail's place, set moving at once.
template <typename Setup>
void Shed(Script& s, Setup setup)
{
    const int32_t tusk = s.call(fn_instance_create, s.x(), s.y(), obj::tama_tusk_s_mura).i32();
    CInstance* tail = s.instance();
    for ([[maybe_unused]] CInstance* it : s.with(tusk)) setup(tail);
}

}  // namespace

void tsl_Object_tama_tiger_s_snake_mid_Create_0(CInstance* self_, CInstance* other_)
{
    CreateSnake(self_, other_, __func__, 2);
}
void tsl_Object_tama_tiger_snake_mid_Create_0(CInstance* self_, CInstance* other_)
{
    CreateSnake(self_, other_, __func__, 2);
}
void tsl_Object_tama_tiger_snake_dai_Create_0(CInstance* self_, CInstance* other_)
{
    CreateSnake(self_, other_, __func__, 1);
}
void tsl_Object_tama_tiger_snake_kuro_Create_0(CInstance* self_, CInstance* other_)
{
    CreateSnake(self_, other_, __func__, 6);
}

void tsl_Object_tama_tiger_s_snake_mid_Step_0(CInstance* self_, CInstance* other_)
{
    StepSnake(self_, other_, __func__);
}
void tsl_Object_tama_tiger_snake_mid_Step_0(CInstance* self_, CInstance* other_)
{
    StepSnake(self_, other_, __func__);
}
void tsl_Object_tama_tiger_snake_dai_Step_0(CInstance* self_, CInstance* other_)
{
    StepSnake(self_, other_, __func__);
}
void tsl_Object_tama_tiger_snake_kuro_Step_0(CInstance* self_, CInstance* other_)
{
    StepSnake(self_, other_, __func__);
}

// The orange tail drops a tusk backwards now and then over its first 70 steps.
void tsl_Object_tama_tiger_snake_dai_2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!Flying(s)) return;
    const Val t = s.script(tsl_Script_get_g_rank, 9, 9, 9, 9, 6, 5, 4, 3);
    if (Val(s.my(var::count)) < Val(70) && Every(s, t))
        Shed(s, [&](CInstance* tail) {
            s.set_speed(Val(0.7) + s.call(fn_random, 0.6));
            s.set_direction(Val(tail->direction) + Val(180 - 50) + s.call(fn_random, 100));
        });
}

// The black tail sheds pairs to both sides in its loop and as it leaves it.
void tsl_Object_tama_tiger_snake_kuro_2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (!Flying(s)) return;
    const Val t = s.script(tsl_Script_get_g_rank, 9, 9, 9, 9, 6, 5, 4, 1);
    const Val age = s.my(var::count);
    if ((Val(30) < age && age < Val(50) && Every(s, t)) || (Val(100) < age && age < Val(110)))
        for (double side : {90.0, -90.0})
            Shed(s, [&](CInstance* tail) {
                s.set_speed(1.3);
                s.set_direction(Val(tail->direction) + Val(side));
            });
}
