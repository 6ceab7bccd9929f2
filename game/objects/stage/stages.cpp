// The stage controllers: each names its stage, starts its music and
// timeline 30 steps in, scrolls at a third of a pixel a step until its scroll
// length runs out; stages 4 to 7 move background 0 at two thirds of the
// scroll, and stage 6 darkens its play area until late in the stage. The
// tutorial scrolls stage 1's scenery slowly and keeps its captions' texts;
// the debug stage stands still and only by a long chance starts the end of
// stage 6.
#include "game/objects/stage/field_overlay.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kScrollSpeed = 0.3333333;
constexpr int kMusicDelay = 30;
// Negative, so the background moves against the controller. When the controller has climbed 100
// pixels, background 0 stands about 67 lower.
constexpr double kParallax = -0.66666666;
// This falls 108 steps before stage 6 stops scrolling at 3948.
constexpr int kOverlayFadeStart = 3840;
constexpr double kOverlayFull = 255;

// The direction is in GameMaker degrees, 90 up and 270 down, and the speed in pixels a step. Speed
// times steps gives the distance: stage 1 covers 5568 / 3 = 1856 pixels.
struct StageRow {
    int stage;
    int32_t bgm;
    double direction, speed;
    int scroll_steps;  // 0: the stage does not scroll
};
// Rows are found by position, stage number minus one, so they must stay in stage order without
// gaps. StageCreate also recognises stage 6 by the address of the sixth row.
const StageRow kStages[] = {
    {1, snd::bgm_st_01, 90, kScrollSpeed, 5568},  {2, snd::bgm_st_02, 90, kScrollSpeed, 7296},
    {3, snd::bgm_st_03, 90, kScrollSpeed, 8448},  {4, snd::bgm_st_04, 90, kScrollSpeed, 11232},
    {5, snd::bgm_st_05, 90, kScrollSpeed, 10080}, {6, snd::bgm_st_06, 270, kScrollSpeed, 3948},
    {7, snd::bgm_st_07, 90, kScrollSpeed, 11220},
};
const StageRow kTutorial = {0, snd::bgm_tutorial, 90, 0.25, 11220};
// It borrows stage 5's number and music but is a row of its own. With 0 scroll steps, neither the
// motion nor alarm 0 is set.
const StageRow kDebug = {5, snd::bgm_st_05, 90, 0, 0};

constexpr int kTutorialTexts = 20;
constexpr double kTextX = 480, kTextY = 460;
// One chance in this many that the debug stage plays the end of stage 6.
constexpr int kDebugDice = 4546515;
constexpr double kStage6Ending = 3990;

void StageCreate(Script& s, const StageRow& row)
{
    // The number is stored before the inherited event runs, so that event already finds the new
    // stage.
    s.global(gvar::stage) = row.stage;
    s.event_inherited();
    // Two variables share this name. The instance's holds the track to come, and StartMusic copies
    // it to the global when alarm 10 fires.
    s.my(var::now_bgm) = row.bgm;
    // The test compares addresses, not stage numbers, so the row has to arrive by reference. A
    // copy of it would get neither the overlay's starting values nor alarm 1.
    if (&row == &kStages[5]) {
        s.my(var::val) = kOverlayFull;
        s.my(var::phase) = 0;
    }
    s.global(gvar::now_bgm) = -1;
    s.script(tsl_Script_stop_bgm);
    // Alarm 0 ends the motion begun here, so the two are set together or not at all.
    if (row.scroll_steps > 0) {
        s.call(fn_action_set_motion, row.direction, row.speed);
        s.set_alarm(0, row.scroll_steps);
    }
    if (&row == &kStages[5]) s.set_alarm(1, kOverlayFadeStart);
    s.set_alarm(10, kMusicDelay);
    s.my(var::sky_height) = 96;
}
// Accepts 1 to 7 only, as the number is turned into an index without a check.
void StageCreate(Script& s, int stage) { StageCreate(s, kStages[stage - 1]); }

void StartMusic(Script& s)
{
    s.global(gvar::now_bgm) = Val(s.my(var::now_bgm));
    s.script(tsl_Script_play_bgm, s.my(var::now_bgm));
}

// The timeline starts from position 0 in the same step as the music, which keeps the two in time
// with each other.
void StageMusic(Script& s, int timeline)
{
    StartMusic(s);
    s.call(fn_action_timeline_set, timeline, 0, 0, 0);
}

void StopScroll(Script& s) { s.call(fn_action_set_motion, 90, 0); }

// The position is worked out afresh from the controller's y, so the rounding to whole pixels
// doesn't add up over a long stage.
void Parallax(Script& s) { s.builtin(var_background_y, 0) = s.call(fn_floor, s.y() * kParallax); }
}  // namespace

// The stage number goes to StageMusic as the timeline's index too, so timelines 1 to 7 have to
// keep those indices. The tutorial and debug stages pass named ones.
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
    // Stage 6 writes this event out to fit in the overlay's step. As in the other stages, the
    // background is placed after the inherited event, so this position is the one that stands.
    Stage_FadeFieldOverlay(s);
    s.event_inherited();
    Parallax(s);
}

void tsl_Object_stage_6_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The alarm isn't set again, so the phase changes once, 3840 steps after creation.
    s.my(var::phase) = 1;
}

void tsl_Object_stage_6_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Stage_DrawFieldOverlay(s);
}

// ---- the tutorial ----

void tsl_Object_stage_tutorial_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StageCreate(s, kTutorial);
    s.my(var::dx) = kTextX;
    s.my(var::dy) = kTextY;
    // The folder and file name are joined without a separator, so the folder's value must end in
    // its own.
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "tutorial");
    // The keys are the numbers "0" to "19" in the section "text", and each text is stored under
    // the same index.
    for (int i = 0; i < kTutorialTexts; ++i)
        s.my(var::text)[i] = s.script(tsl_Script_ini_read_string_return, "text", s.call(fn_string, i));
    // GameMaker keeps one ini file open at a time, so it is closed as soon as the texts are read.
    s.call(fn_ini_close);
}

void tsl_Object_stage_tutorial_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StageMusic(s, tl::tl_stage_tutorial);
}

void tsl_Object_stage_tutorial_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StopScroll(s);
}

void tsl_Object_stage_tutorial_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // At a quarter pixel a step, background 0 moves about a sixth of a pixel, so it shifts one
    // pixel in six steps.
    Parallax(s);
}

// ---- the debug stage ----

void tsl_Object_stage_debug_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StageCreate(s, kDebug);
}

void tsl_Object_stage_debug_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    StartMusic(s);
    // The roll happens once, because the alarm isn't set again. When it fails, the music plays
    // with no timeline; when it succeeds, stage 6's timeline starts at position 3990 rather than
    // 0.
    if (s.call(fn_action_if_dice, kDebugDice)) s.call(fn_action_timeline_set, tl::tl_stage_6, kStage6Ending, 0, 0);
}
