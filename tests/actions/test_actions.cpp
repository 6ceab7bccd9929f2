// The action library: the direct operations compiled code calls, the
// relative rule, the condition actions and what the actions hand to the
// services of other subsystems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "runner/particle/particle.h"
#include "runner/text/font.h"
#include "runner/text/text.h"
#include "runner/core/random.h"
#include "runner/object/collision_queries.h"
#include "runner/graphics/bitmap.h"
#include "tests/actions/action_fixture.h"
#include "runner/run/highscore.h"
#include "tests/support/draw_recorder.h"

namespace {

using Actions = ActionFixture;

// The rows pin down the rule for the flag: the steps are added when the alarm stands above zero,
// so 10 and 5 give 15. An alarm at -1 or 0 counts as stopped and simply takes the new value, so -1
// and 5 give 5, not 4. With the flag off, the old value plays no part.
TEST_F(Actions, RelativeAlarmsAddOnlyToRunningAlarms)
{
    CInstance* i = Make(kBall, 0, 0);
    const struct {
        bool relative;
        int32_t before, steps, index, after;
    } cases[] = {
        {true, -1, 5, 0, 5}, {true, 10, 5, 0, 15}, {true, 0, 5, 0, 5}, {false, 10, 5, 0, 5}, {false, 10, 3, 11, 3},
    };
    for (const auto& c : cases) {
        i->alarm[c.index] = c.before;
        Action_SetRelative(c.relative);
        Action_SetAlarm(i, c.steps, c.index);
        EXPECT_EQ(i->alarm[c.index], c.after) << c.relative << " " << c.before;
    }
    // With the flag on and each alarm at 4, a write that got past the index check would leave a 9
    // somewhere. Index 11 was accepted above, so 12 and -1 lie just outside the two ends.
    Action_SetRelative(1);
    for (int32_t k = 0; k < kAlarmCount; ++k) i->alarm[k] = 4;
    Action_SetAlarm(i, 5, 12);
    Action_SetAlarm(i, 5, -1);
    for (int32_t k = 0; k < kAlarmCount; ++k) EXPECT_EQ(i->alarm[k], 4) << k;
}

// The creator stands at (30, 40) and the offset is (10, 0), so the relative call must place the
// new ball at (40, 40). The same arguments with the flag off give x 10.
TEST_F(Actions, CreationIsRelativeToTheCreatorAndRunsItsEventsInOrder)
{
    Notes({{kEventPreCreate, 0}, {kEventCreate, 0}});
    CInstance* creator = Make(kWall, 30, 40);
    // Whatever was recorded while the creator was made is dropped here, so the size of 2 below
    // counts just the new instance's events.
    PerformedEvents().clear();
    Action_SetRelative(1);
    Action_CreateInstance(creator, kBall, 10, 0);
    Action_SetRelative(0);
    CInstance* made = Run_CurrentRoom->activeInstances.tail;
    // A new instance goes to the tail of the active list. If nothing was created the tail is still
    // the creator, and the assert ends the test before its position is mistaken for a result.
    ASSERT_NE(made, creator);
    EXPECT_EQ(made->x, 40);
    EXPECT_EQ(made->y, 40);
    EXPECT_EQ(made->created_at_run_time, 1);
    ASSERT_EQ(PerformedEvents().size(), 2u);
    EXPECT_EQ(PerformedEvents()[0].type, kEventPreCreate);
    EXPECT_EQ(PerformedEvents()[1].type, kEventCreate);

    Action_CreateInstance(creator, kBall, 10, 0);
    EXPECT_EQ(Run_CurrentRoom->activeInstances.tail->x, 10) << "absolute without the flag";
}

// The instance count is compared before and after, because the action returns nothing that would
// tell a refusal from a success. The message has to carry the number asked for, and the run goes
// on.
TEST_F(Actions, CreatingAMissingObjectReportsItsNumberAndMakesNothing)
{
    Make(kWall, 0, 0);
    const int32_t count = Run_CurrentRoom->activeInstances.count;
    Action_CreateInstance(nullptr, 77, 0, 0);
    EXPECT_EQ(Run_CurrentRoom->activeInstances.count, count);
    EXPECT_NE(stdoutText().find("Creating instance for non-existing object: 77"), std::string::npos);
    EXPECT_FALSE(Error_Aborted) << "not fatal";
}

// Speed and direction are copied inside the create event itself. Checking them after the call
// would also pass if the motion were set too late, when a create handler could no longer read or
// change it. The starting values of -1 make the test fail if the event never runs.
TEST_F(Actions, AMovingCreationHasItsMotionBeforeItsCreateEvent)
{
    Notes({{kEventCreate, 0}}, {kBall});
    float seenSpeed = -1, seenDirection = -1;
    OnEvent() = [&](CInstance* self, CInstance*) {
        seenSpeed = self->speed;
        seenDirection = self->direction;
    };
    Action_CreateInstanceMoving(nullptr, kBall, 5, 5, 3, 90);
    EXPECT_FLOAT_EQ(seenSpeed, 3);
    EXPECT_FLOAT_EQ(seenDirection, 90);
}

// The first call performs destroy and clean up, marks the instance and raises the pending count by
// one. The instance stays readable afterwards, so the second call can find the mark and must leave
// the events and the count alone.
TEST_F(Actions, DestroyingTwicePerformsTheDestroyEventOnce)
{
    Notes({{kEventDestroy, 0}, {kEventCleanUp, 0}});
    CInstance* i = Make(kBall, 0, 0);
    // The counter is shared state and may not start at zero, so the check is on the difference.
    const int32_t pending = PendingDestroyCount;
    Action_DestroySelf(i);
    Action_DestroySelf(i);
    EXPECT_EQ(Count(kEventDestroy, 0), 1);
    EXPECT_EQ(Count(kEventCleanUp, 0), 1);
    EXPECT_EQ(i->marked, 1);
    EXPECT_EQ(PendingDestroyCount, pending + 1);
}

// The pattern is nine cells of 0 or 1, laid out like a numeric keypad with the bottom row first:
// the first cell is 225 degrees, the seventh 135 and the ninth 45. The fifth cell, in the middle,
// means stop, so the speed argument of 5 is ignored there.
TEST_F(Actions, MovePatterns)
{
    CInstance* i = Make(kBall, 0, 0);
    Call("action_move", i, {Str("000010000"), Num(5)});
    EXPECT_EQ(i->speed, 0);
    EXPECT_EQ(i->direction, 0);

    CInstance_SetSpeed(i, 2);
    Call("action_move", i, {Str("000000000"), Num(5)});
    EXPECT_EQ(i->speed, 2) << "no allowed direction: nothing happens";

    // Eight characters are one short of a pattern. The call reports it and leaves the speed of 2
    // from the step above.
    Call("action_move", i, {Str("00000001"), Num(5)});
    EXPECT_NE(stdoutText().find("Wrong argument to action_move()."), std::string::npos);
    EXPECT_EQ(i->speed, 2);
    // As a number, a pattern keeps nine digits only when its first cell is 1, since leading zeros
    // are lost. This one allows just the first cell, hence 225 degrees.
    Call("action_move", i, {Num(100000000), Num(5)});  // a number gives its digits
    EXPECT_FLOAT_EQ(i->direction, 225);
    EXPECT_FLOAT_EQ(i->speed, 5);

    // Only the last cell allowed: 45 degrees at the given speed, added under the flag.
    Call("action_move", i, {Str("000000001"), Num(3)});
    EXPECT_FLOAT_EQ(i->direction, 45);
    EXPECT_FLOAT_EQ(i->speed, 3);
    // Under the flag the speeds add, 3 + 3 = 6, while the direction is replaced, 45 by 135. Adding
    // the two motions as vectors would instead give a speed of about 4.24 at 90 degrees.
    Action_SetRelative(1);
    Call("action_move", i, {Str("000000100"), Num(3)});
    EXPECT_FLOAT_EQ(i->direction, 135);
    EXPECT_FLOAT_EQ(i->speed, 6);
}

// One side or fewer must win on each of the 20 throws, also for the fraction 0.5. For two sides
// 1000 wins in 2000 throws are expected with a standard deviation of about 22, so the limits of
// 850 and 1150 are wide, and the fixed seed makes the result repeatable.
TEST_F(Actions, DiceWithOneSideOrLessAlwaysWinAndTwoSidesWinAboutHalf)
{
    for (double sides : {1.0, 0.5})
        for (int n = 0; n < 20; ++n) EXPECT_EQ(CallNum("action_if_dice", nullptr, {Num(sides)}), 1) << sides;
    Random_Seed(1234);
    int wins = 0;
    for (int n = 0; n < 2000; ++n) wins += CallNum("action_if_dice", nullptr, {Num(2)}) == 1;
    EXPECT_GT(wins, 850);
    EXPECT_LT(wins, 1150);
}

// The event belongs to the step from above zero to zero or below. Lives going from 1 to 0 raise
// it; going on from 0 to -1 does not, so the count stays at 1. Health passes zero without landing
// on it, 10 - 10.5 = -0.5, and must still raise its event.
TEST_F(Actions, LivesAndHealthActionsRaiseTheirEventsOnceOnCrossing)
{
    Notes({{kEventOther, kOtherNoMoreLives}, {kEventOther, kOtherNoMoreHealth}});
    // The actions are called without an instance, so the ball is there to receive the events.
    Make(kBall, 0, 0);
    Run_Lives = 1;
    Action_SetRelative(1);
    Call("action_set_life", nullptr, {Num(-1)});
    EXPECT_EQ(Run_Lives, 0);
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreLives), 1);
    Call("action_set_life", nullptr, {Num(-1)});
    EXPECT_EQ(Run_Lives, -1);
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreLives), 1);
    Run_Health = 10;
    Call("action_set_health", nullptr, {Num(-10.5)});
    EXPECT_EQ(Run_Health, -0.5);
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreHealth), 1);
    // The score is first set to 7 with the flag off, which makes the sum of 12 independent of any
    // score left from before.
    Action_SetRelative(0);
    Call("action_set_score", nullptr, {Num(7)});
    Action_SetRelative(1);
    Call("action_set_score", nullptr, {Num(5)});
    EXPECT_EQ(Run_Score, 12);
}

// The last argument picks the comparison: 0 equal, 1 less, 2 greater, 3 less or equal, 4 greater
// or equal, and an unknown one such as 7 acts as equal. The score, life and health forms put the
// current value on the left, so a score of 10 with {11, 1} asks 10 < 11. The variable form
// compares its own first two arguments and takes 2 and 2 + 1e-9 as equal.
TEST_F(Actions, ConditionComparisons)
{
    Run_Score = 10;
    Run_Lives = 3;
    Run_Health = 50;
    const struct {
        const char* fn;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"action_if_score", {11, 1}, 1}, {"action_if_score", {10, 1}, 0}, {"action_if_score", {9, 2}, 1},
        {"action_if_score", {10, 0}, 1}, {"action_if_score", {10, 7}, 1}, {"action_if_life", {3, 0}, 1},
        {"action_if_life", {3.4, 0}, 1},  // the value read as an integer
        {"action_if_health", {50.5, 1}, 1}, {"action_if_health", {50, 2}, 0},
        {"action_if_variable", {1, 2, 1}, 1}, {"action_if_variable", {2, 2, 3}, 1}, {"action_if_variable", {3, 2, 4}, 1},
        {"action_if_variable", {3, 2, 1}, 0}, {"action_if_variable", {2, 2 + 1e-9, 0}, 1},
    };
    // The loop variable has to stay a reference: the failure text works out the row number from
    // its address within the table.
    for (const auto& c : cases) {
        std::vector<Value> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_EQ(CallNum(c.fn, nullptr, args), c.expected) << c.fn << " case " << (&c - cases);
    }
}

// The colour is read through the built-in variable rather than the field, so the action and the
// variable must agree on how it is stored. 0.5 has an exact float form, which allows the plain
// comparison of the alpha.
TEST_F(Actions, SpriteColourReadsBackThroughImageBlend)
{
    CInstance* i = Make(kBall, 0, 0);
    Call("action_sprite_color", i, {Num(0x0000FF), Num(0.5)});
    EXPECT_EQ(GetNum("image_blend", i), double(0x0000FF));
    EXPECT_EQ(i->image_alpha, 0.5f);
}

// The instance at (100, 50) makes an added position easy to tell from an absolute one. The first
// rectangle is drawn with the flag off, the later shapes with it on.
TEST_F(Actions, DrawingActionsAddTheCallersPositionUnderTheFlag)
{
    CInstance* i = Make(kBall, 100, 50);
    DrawRecorder recorder;
    using R = DrawRecorder;
    // An outline starts a pixel in (the primitive offset); a filled one does not.
    Call("action_draw_rectangle", i, {Num(1), Num(2), Num(3), Num(4), Num(1)});
    // Each call's draws are taken before the next call, so the counts and vertex numbers that
    // follow concern one action at a time. Vertex 2 is the corner opposite vertex 0: (3, 4) moved
    // by one pixel gives (4, 5).
    auto draws = recorder.Take();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].type, GpuPrimitive::LineStrip);
    EXPECT_EQ(R::Float(draws[0], 0, 0), 2);
    EXPECT_EQ(R::Float(draws[0], 0, 1), 3);
    EXPECT_EQ(R::Float(draws[0], 2, 0), 4);
    EXPECT_EQ(R::Float(draws[0], 2, 1), 5);
    // The filled rectangle starts exactly at 100 + 1 and 50 + 2, but its far corner reaches one
    // pixel further, 100 + 3 + 1 = 104 and 50 + 4 + 1 = 55, so that the last row and column of
    // pixels are covered.
    Action_SetRelative(1);
    Call("action_draw_rectangle", i, {Num(1), Num(2), Num(3), Num(4), Num(0)});
    draws = recorder.Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::TriangleList);
    EXPECT_EQ(R::Float(draws[0], 0, 0), 101);
    EXPECT_EQ(R::Float(draws[0], 0, 1), 52);
    EXPECT_EQ(R::Float(draws[0], 2, 0), 104);
    EXPECT_EQ(R::Float(draws[0], 2, 1), 55);
    // A line gets the one pixel offset at both ends: 100 - 1 + 1 = 100 and 50 - 2 + 1 = 49 at the
    // start, 101 and 51 at the end.
    Call("action_draw_line", i, {Num(-1), Num(-2), Num(0), Num(0)});
    draws = recorder.Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, GpuPrimitive::LineList);
    EXPECT_EQ(R::Float(draws[0], 0, 0), 100);
    EXPECT_EQ(R::Float(draws[0], 0, 1), 49);
    EXPECT_EQ(R::Float(draws[0], 1, 0), 101);
    EXPECT_EQ(R::Float(draws[0], 1, 1), 51);
    // Text in the built-in font: quads grown by half a pixel, a hash starts a new line.
    const float line = float(CFontZK_GetLineHeight(Text_ResolveFont()));
    // The text starts at 100 + 5 - 0.5 = 104.5 and 50 + 6 - 0.5 = 55.5. A glyph is two triangles,
    // six vertices, so vertex 6 opens the second glyph: back at the same x and one line height
    // lower. The hash itself draws nothing, which leaves 12 vertices.
    Call("action_draw_text", i, {Str("a#b"), Num(5), Num(6)});
    draws = recorder.Take();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(R::Count(draws[0]), 12u) << "two glyphs";
    EXPECT_EQ(R::Float(draws[0], 0, 0), 104.5f);
    EXPECT_EQ(R::Float(draws[0], 0, 1), 55.5f);
    EXPECT_EQ(R::Float(draws[0], 6, 0), 104.5f);
    EXPECT_EQ(R::Float(draws[0], 6, 1), 55.5f + line);
    // The caption and the number are joined into "Score: 42". Its nine characters include the
    // space, which gets a quad too.
    Run_Score = 42;
    Call("action_draw_score", i, {Num(0), Num(0), Str("Score: ")});
    draws = recorder.Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(R::Count(draws[0]), 9u * 6u) << "one quad per character";
    EXPECT_EQ(R::Float(draws[0], 0, 0), 99.5f);
    // An ellipse effect below: one particle at the caller's offset position, in red.
    Particle_FreeAll();
    // The last argument chooses the particle system below the instances, so the other effect
    // system must stay empty. The position is again the instance's own plus (1, 1).
    Call("action_effect", i, {Num(2), Num(1), Num(1), Num(1), Num(255), Num(1)});
    const ParticleSystem* below = ParticleSystem_Get(Effect_System(true));
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(below->count, 1);
    EXPECT_EQ(below->particles[0].x, 101);
    EXPECT_EQ(below->particles[0].y, 51);
    EXPECT_EQ(below->particles[0].colour, 255);
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 0);
    // Particle systems are global and would otherwise still be there for the next test that counts
    // them.
    Particle_FreeAll();
}

// Half of the width of 321 is 160.5, so the left edge may fall on a fraction and is checked by
// range, as is the top. The distance between rows does not depend on the room and is checked as a
// value.
TEST_F(Actions, HighScoreBoxIsCentredOnTheRoom)
{
    Run_CurrentRoom->width = 321;
    Run_CurrentRoom->height = 240;
    std::vector<Value> args(11, Num(0));
    HighScore_SetDefaultName("<nobody>");
    HighScore_Clear();
    DrawRecorder recorder;
    using R = DrawRecorder;
    Call("action_highscore_show", nullptr, args);
    // Ten rows of name and score, 20 pixels apart from the box's top.
    std::set<float> rows;
    float left = 1e9f;
    for (const auto& d : recorder.Take()) {
        // Steps of six vertices visit the first corner of each glyph quad. The set merges equal
        // heights, so the name and the score of one row count once and ten rows give ten entries,
        // with nine gaps of 20 between the first and the last.
        for (size_t v = 0; v < R::Count(d); v += 6) {
            rows.insert(R::Float(d, int(v), 1));
            left = std::min(left, R::Float(d, int(v), 0));
        }
    }
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_FLOAT_EQ(*rows.rbegin() - *rows.begin(), 9 * 20.0f);
    EXPECT_GE(*rows.begin(), 19.0f);
    EXPECT_LT(*rows.begin(), 40.0f);
    EXPECT_GE(left, 59.0f) << "names start at the box's left";
    EXPECT_LT(left, 62.0f);
}

// Health of 70 is 20 of the 50 points between the middle and full, which is the 0.4 used in the
// merge below. The bar's colour is therefore checked as a blend and not just as a table entry.
TEST_F(Actions, HealthBarColoursAndIndexesOffTheTable)
{
    Run_Health = 70;
    // At 70 the bar takes the colour 40% of the way from middle to high.
    const struct {
        // Back index 0 means no background, and so does an index off the table, as 17 and -1 show;
        // 16 still has a colour. A bar index off the table, 18 or -3, falls back to the colours of
        // index 0, from 65535 to 65280.
        int32_t back, bar;
        bool showBack;
        uint32_t backColour, middle, high;
    } cases[] = {
        {0, 0, false, 0, 65535, 65280},
        {2, 1, true, 8421504, 8421504, 16777215},
        {16, 12, true, 16776960, 255, 255},
        {17, 18, false, 0, 65535, 65280},
        {-1, -3, false, 0, 65535, 65280},
    };
    DrawRecorder recorder;
    for (const auto& c : cases) {
        Call("action_draw_health", nullptr, {Num(0), Num(0), Num(10), Num(2), Num(c.back), Num(c.bar)});
        std::vector<uint32_t> filled;  // the colour of each filled rectangle
        for (const RecordedDraw& d : recorder.Take())
            if (d.type == GpuPrimitive::TriangleList)
                for (size_t v = 0; v < DrawRecorder::Count(d); v += 6) filled.push_back(DrawRecorder::Colour(d, int(v)));
        // Comparing whole vectors also checks the order: the background must be drawn before the
        // bar, or it would cover it.
        std::vector<uint32_t> expected;
        if (c.showBack) expected.push_back(Colour_ToARGB(c.backColour, 255));
        expected.push_back(Colour_ToARGB(Colour_MergeFloat(c.middle, c.high, 0.4f), 255));
        EXPECT_EQ(filled, expected) << c.back << " " << c.bar;
    }
}

// The index check has to come before the particle system is made on demand: after three calls with
// bad slots there is still neither a system nor a type.
TEST_F(Actions, ParticleSlotsOutsideTheTableDoNothing)
{
    Particle_FreeAll();
    Call("action_parttype_life", nullptr, {Num(16), Num(1), Num(2)});
    Call("action_parttype_life", nullptr, {Num(-1), Num(1), Num(2)});
    Call("action_partemit_burst", nullptr, {Num(20), Num(0), Num(5)});
    EXPECT_EQ(ParticleSystem_Count(), 0);
    EXPECT_EQ(ParticleType_Count(), 0);
    // 15 is the last valid slot, next to the 16 refused above.
    Call("action_parttype_life", nullptr, {Num(15), Num(1), Num(2)});
    ASSERT_TRUE(ParticleSystem_Exists(Action_ParticleSystem)) << "the system is made on first use";
    const ParticleType* t = ParticleType_Get(Action_ParticleTypes[15]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lifeMin, 1);
    EXPECT_EQ(t->lifeMax, 2);
    // Emitter slot 3 is in range and type 15 exists, so what stops this burst is that no emitter
    // was ever created in the slot.
    Call("action_partemit_burst", nullptr, {Num(3), Num(15), Num(5)});
    EXPECT_NE(stdoutText().find("The particle emitter must first be created."), std::string::npos);
    // Destroying resets the global to -1, so the number is kept here to check that the system
    // itself has gone too.
    const int32_t system = Action_ParticleSystem;
    Call("action_partsyst_destroy", nullptr, {});
    EXPECT_EQ(Action_ParticleSystem, -1);
    EXPECT_FALSE(ParticleSystem_Exists(system));
    Particle_FreeAll();
}

// A plain path has neither a web nor a mail form, so it must be refused with the message.
TEST_F(Actions, WebpagesOpenOnlyWebAndMailAddresses)
{
    Call("action_webpage", nullptr, {Str("/bin/sh")});
    EXPECT_NE(stdoutText().find("Failed to open the webpage."), std::string::npos);
}

// From (0, 0) the ball is clear of the wall at x 32, and at x 30 it would overlap it. The empty
// and collision conditions must give opposite answers for that same place.
TEST_F(Actions, ConditionsOnPlacesAndAlignment)
{
    CInstance* wall = Make(kWall, 32, 0);
    wall->solid = 1;
    CInstance* ball = Make(kBall, 0, 0);
    EXPECT_EQ(CallNum("action_if_empty", ball, {Num(0), Num(0), Num(0)}), 1);
    EXPECT_EQ(CallNum("action_if_empty", ball, {Num(30), Num(0), Num(0)}), 0);
    EXPECT_EQ(CallNum("action_if_collision", ball, {Num(30), Num(0), Num(0)}), 1);
    // With the flag on, 25 is added to the ball's own x of 0, which reaches the wall; -25 leads
    // away from it.
    Action_SetRelative(1);
    EXPECT_EQ(CallNum("action_if_object", ball, {Num(kWall), Num(25), Num(0)}), 1);
    EXPECT_EQ(CallNum("action_if_object", ball, {Num(kWall), Num(-25), Num(0)}), 0);
    Action_SetRelative(0);
    // There is one wall. The last argument is a comparison as in the score conditions: 1 = 1 holds
    // with 0, and 1 < 2 holds with 1.
    EXPECT_EQ(CallNum("action_if_number", nullptr, {Num(kWall), Num(1), Num(0)}), 1);
    EXPECT_EQ(CallNum("action_if_number", nullptr, {Num(kWall), Num(2), Num(1)}), 1);
    // A small distance from the grid, here 0.0005, still counts as aligned. At x 33 the ball is
    // off a grid of 16, but a grid size of 0 leaves that axis unchecked, so {0, 16} looks at y
    // alone.
    CInstance_SetPosition(ball, 32.0005f, 16);
    EXPECT_EQ(CallNum("action_if_aligned", ball, {Num(16), Num(16)}), 1);
    CInstance_SetPosition(ball, 33, 16);
    EXPECT_EQ(CallNum("action_if_aligned", ball, {Num(16), Num(0)}), 0);
    EXPECT_EQ(CallNum("action_if_aligned", ball, {Num(0), Num(16)}), 1);
}

// Values other than -1 are planted first, so the checks below prove that registering resets the
// particle state and does not just find it unset.
TEST_F(Actions, RegistrationSetsTheParticleStateAndSharesSpellings)
{
    Action_ParticleSystem = 5;
    Action_ParticleTypes[3] = 2;
    // Registering adds to the registry, so it is emptied first; otherwise the count of 136 would
    // include the entries already there.
    Builtin_FreeAll();
    Function_Action_Register();
    EXPECT_EQ(Action_ParticleSystem, -1);
    for (int k = 0; k < kActionParticleSlots; ++k) {
        EXPECT_EQ(Action_ParticleTypes[k], -1);
        EXPECT_EQ(Action_ParticleEmitters[k], -1);
    }
    EXPECT_EQ(Builtin_Count(), 136);
    // This goes from a name to its index and from there to the function. Two spellings are the
    // same builtin when the pointers are equal; the last comparison, which expects a difference,
    // guards against a lookup that gives the same answer for any name.
    auto fn = [](const char* name) {
        int32_t index = -1;
        EXPECT_TRUE(Code_FindFunction(name, &index)) << name;
        BuiltinFn f = nullptr;
        Builtin_GetEntry(index, nullptr, &f, nullptr, nullptr);
        return f;
    };
    EXPECT_EQ(fn("action_color"), fn("action_colour"));
    EXPECT_EQ(fn("action_sprite_color"), fn("action_sprite_colour"));
    EXPECT_EQ(fn("action_path_old"), fn("action_highscore"));
    EXPECT_NE(fn("action_color"), fn("action_font"));
    // The registry is rebuilt with the game family first and the actions after it, so that later
    // calls by name find both families again.
    Builtin_FreeAll();
    Function_Game_Register();
    Function_Action_Register();
}

}  // namespace

namespace {

// The event being performed is set by hand, as the dispatcher would have left it. The parent is
// looked up from Event_CurrentObject and not from the instance: with the ball there, nothing runs
// although the caller is still a child. The parent's handler runs with the child as self, which is
// why the count filters on its id.
TEST_F(Actions, InheritedRunsTheParentsHandlerOfTheEventBeingPerformed)
{
    Notes({{kEventCreate, 0}}, {kBall});
    CInstance* child = Make(kChild, 0, 0);
    PerformedEvents().clear();
    Event_CurrentObject = kChild;
    Event_CurrentType = kEventCreate;
    Event_CurrentNumber = 0;
    Call("action_inherited", child, {});
    EXPECT_EQ(Count(kEventCreate, 0, child->id), 1);
    PerformedEvents().clear();
    Event_CurrentObject = kBall;  // no parent: nothing
    Call("action_inherited", child, {});
    EXPECT_TRUE(PerformedEvents().empty());
}

}  // namespace

namespace {

// The arguments are three pairs of a show flag and a caption. The score caption is replaced even
// though its flag is 0, the number 3 becomes the text "3", and 0.6 counts as on.
TEST_F(Actions, SetCaptionReplacesTheThreeCaptionsAndFlags)
{
    Run_CaptionChanged = 0;
    Call("action_set_caption", nullptr, {Num(0), Str("Pts: "), Num(1), Num(3), Num(0.6), Str("HP#")});
    EXPECT_EQ(Run_ShowScore, 0);
    EXPECT_EQ(Run_ShowLives, 1);
    EXPECT_EQ(Run_ShowHealth, 1);
    EXPECT_STREQ(Run_CaptionScore->text, "Pts: ");
    EXPECT_STREQ(Run_CaptionLives->text, "3");
    EXPECT_STREQ(Run_CaptionHealth->text, "HP#");
    EXPECT_EQ(Run_CaptionChanged, 1);
}

}  // namespace

namespace {

// The ball starts on top of a solid wall, at a place that is itself not allowed. Fifty moves from
// a fixed seed give a repeatable spread of places, each checked for the grid, the room's edges and
// free space.
TEST_F(Actions, MoveRandomLandsOnAFreeSnappedPlaceInsideTheRoom)
{
    CInstance* wall = Make(kWall, 0, 0);
    wall->solid = 1;
    CInstance* ball = Make(kBall, 0, 0);
    Random_Seed(99);
    for (int n = 0; n < 50; ++n) {
        Call("action_move_random", ball, {Num(16), Num(8)});
        EXPECT_EQ(std::fmod(ball->x, 16.0f), 0) << ball->x;
        EXPECT_EQ(std::fmod(ball->y, 8.0f), 0) << ball->y;
        // The box is worked out again before it is read, since changing the position need not have
        // updated it.
        CInstance_RefreshBoundingBox(ball);
        EXPECT_GE(ball->bbox_left, 0);
        EXPECT_LE(ball->bbox_right, Run_CurrentRoom->width);
        EXPECT_LE(ball->bbox_bottom, Run_CurrentRoom->height);
        EXPECT_TRUE(Place_Free(ball, ball->x, ball->y));
    }
}

}  // namespace
