// The stage-3 boss's seeds and slow bullets: mint seeds that, once out of
// the field, turn into a vine racing back in, curling to one side; and big
// spinning bullets laid at rest that wait 90 steps of flight and then
// gather speed up to their top.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr double kPace = 0.25;
constexpr int kMint = 9, kYellow = 4, kPurple = 3;
constexpr int kAlongMotion = 1, kSpinning = 2;

// The field a seed stays a seed in, edges included.
constexpr double kFieldWidth = 480, kFieldHeight = 512;

constexpr double kVineSpeed = 9;
// Back the way it came, 30 degrees to one side.
constexpr double kBack = 180, kAside = 30;

// A seed's vine: which emitter, and whether it turns off to the
// counter-clockwise side (back - 30, curling with a positive sense).
struct Seed {
    int32_t vine;
    bool counter_clockwise;
};

constexpr double kRestSteps = 90, kSpeedUp = 0.03, kTopSpeed = 3;

void CreateKind(Script& s, int colour, int draw_type)
{
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = draw_type;
    s.my(var::no_delete_flag) = 0;
    s.my(var::count) = 0;
}

bool Flying(const Script& s) { return Val(s.my(var::mf_mode)) == Val(0); }

void StepSeed(CInstance* self_, CInstance* other_, const char* name, const Seed& seed)
{
    Script s(self_, other_, name);
    s.event_inherited();
    if (!Flying(s)) return;
    const double x = s.x(), y = s.y();
    if (!(x < 0 || x > kFieldWidth || y < 0 || y > kFieldHeight)) return;
    const Val vine = s.call(fn_instance_create, x, y, seed.vine);
    const Val heading = Val(s.direction()) - Val(kBack) + Val(seed.counter_clockwise ? -kAside : kAside);
    const int sense = seed.counter_clockwise ? 1 : -1;
    for ([[maybe_unused]] CInstance* it : s.with(vine.i32())) {
        s.set_direction(heading);
        s.set_speed(kVineSpeed);
        s.my(var::flag) = sense;
    }
    s.event_user(11);
}

// The step that finds it below its top still adds the whole 0.03.
void StepSlow(CInstance* self_, CInstance* other_, const char* name, bool own_top)
{
    Script s(self_, other_, name);
    s.event_inherited();
    if (!Flying(s)) return;
    s.my(var::count) += 1;
    const Val top = own_top ? Val(s.my(var::max_speed)) : Val(kTopSpeed);
    if (Val(s.my(var::count)) > Val(kRestSteps) && Val(s.speed()) < top) s.set_speed(Val(s.speed()) + Val(kSpeedUp));
}

}  // namespace

#define SEED(name, vine, counter_clockwise)                                         \
    void tsl_Object_##name##_Create_0(CInstance* self_, CInstance* other_)          \
    {                                                                               \
        Script s(self_, other_, __func__);                                          \
        CreateKind(s, kMint, kAlongMotion);                                         \
    }                                                                               \
    void tsl_Object_##name##_Step_0(CInstance* self_, CInstance* other_)            \
    {                                                                               \
        StepSeed(self_, other_, __func__, Seed{obj::vine, counter_clockwise});      \
    }

SEED(tama_seed_boss3_a, tamade_st3_turu, true)
SEED(tama_seed_boss3_b, tamade_st3_turu, false)
SEED(tama_seed_boss3_2a, tamade_st3_turu_b, true)
SEED(tama_seed_boss3_2b, tamade_st3_turu_b, false)

#undef SEED

void tsl_Object_tama_big_boss3_slows_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateKind(s, kYellow, kSpinning);
}

void tsl_Object_tama_big_boss3_slows_Step_0(CInstance* self_, CInstance* other_)
{
    StepSlow(self_, other_, __func__, false);
}

// Its emitter sets its own top right after; left alone it stops at 3.
void tsl_Object_tama_big_boss3_slows2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateKind(s, kPurple, kSpinning);
    s.my(var::max_speed) = kTopSpeed;
}

void tsl_Object_tama_big_boss3_slows2_Step_0(CInstance* self_, CInstance* other_)
{
    StepSlow(self_, other_, __func__, true);
}
