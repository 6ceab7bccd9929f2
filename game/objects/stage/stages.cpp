// The seven stage controllers: each names its stage, starts its music and
// timeline 30 steps in, scrolls at a third of a pixel a step until its scroll
// length runs out; stages 4 to 7 move background 0 at two thirds of the
// scroll, and stage 6 darkens its play area until late in the stage.
#include "game/objects/stage/field_overlay.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kScrollSpeed = 0.3333333;
constexpr int kMusicDelay = 30;
constexpr double kParallax = -0.66666666;
constexpr int kOverlayFadeStart = 3840;
constexpr double kOverlayFull = 255;

struct StageRow {
    int stage;
    int32_t bgm;
    double direction;
    int scroll_steps;
};
const StageRow kStages[] = {
    {1, snd::bgm_st_01, 90, 5568},  {2, snd::bgm_st_02, 90, 7296},  {3, snd::bgm_st_03, 90, 8448},
    {4, snd::bgm_st_04, 90, 11232}, {5, snd::bgm_st_05, 90, 10080}, {6, snd::bgm_st_06, 270, 3948},
    {7, snd::bgm_st_07, 90, 11220},
};

void StageCreate(Script& s, int stage)
{
    const StageRow& row = kStages[stage - 1];
    s.global(gvar::stage) = stage;
    s.event_inherited();
    s.my(var::now_bgm) = row.bgm;
    if (stage == 6) {
        s.my(var::val) = kOverlayFull;
        s.my(var::phase) = 0;
    }
    s.global(gvar::now_bgm) = -1;
    s.script(tsl_Script_stop_bgm);
    s.call(fn_action_set_motion, row.direction, kScrollSpeed);
    s.set_alarm(0, row.scroll_steps);
    if (stage == 6) s.set_alarm(1, kOverlayFadeStart);
    s.set_alarm(10, kMusicDelay);
    s.my(var::sky_height) = 96;
}

void StageMusic(Script& s, int stage)
{
    s.global(gvar::now_bgm) = Val(s.my(var::now_bgm));
    s.script(tsl_Script_play_bgm, s.my(var::now_bgm));
    s.call(fn_action_timeline_set, stage, 0, 0, 0);
}

void StopScroll(Script& s) { s.call(fn_action_set_motion, 90, 0); }

void Parallax(Script& s) { s.builtin(var_background_y, 0) = s.call(fn_floor, s.y() * kParallax); }
}  // namespace

#define STAGE_EVENTS(n)                                                                   \
    void tsl_Object_stage_##n##_Create_0(CInstance* self_, CInstance* other_)             \
    {                                                                                     \
        Script s(self_, other_, __func__);                                                \
        StageCreate(s, n);                                                                \
    }                                                                                     \
    void tsl_Object_stage_##n##_Alarm_10(CInstance* self_, CInstance* other_)             \
    {                                                                                     \
        Script s(self_, other_, __func__);                                                \
        StageMusic(s, n);                                                                 \
    }                                                                                     \
    void tsl_Object_stage_##n##_Alarm_0(CInstance* self_, CInstance* other_)              \
    {                                                                                     \
        Script s(self_, other_, __func__);                                                \
        StopScroll(s);                                                                    \
    }

STAGE_EVENTS(1)
STAGE_EVENTS(2)
STAGE_EVENTS(3)
STAGE_EVENTS(4)
STAGE_EVENTS(5)
STAGE_EVENTS(6)
STAGE_EVENTS(7)

// Background 0 follows the controller at two thirds of the scroll.
#define STAGE_PARALLAX_BEGIN(n)                                                           \
    void tsl_Object_stage_##n##_Step_1(CInstance* self_, CInstance* other_)               \
    {                                                                                     \
        Script s(self_, other_, __func__);                                                \
        s.event_inherited();                                                              \
        Parallax(s);                                                                      \
    }

STAGE_PARALLAX_BEGIN(4)
STAGE_PARALLAX_BEGIN(5)
STAGE_PARALLAX_BEGIN(7)

void tsl_Object_stage_6_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage_FadeFieldOverlay(s);
    s.event_inherited();
    Parallax(s);
}

void tsl_Object_stage_6_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::phase) = 1;
}

void tsl_Object_stage_6_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage_DrawFieldOverlay(s);
}
