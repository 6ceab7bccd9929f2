/*
 * Exercises timelines, lists of moments sorted by step whose entry is either a code event or a
 * script. The fixture loads and prepares a game; the tests then read, search, edit or run moments.
 * Running one sets the global event context to the timeline and its step, calls the body, which
 * logs itself in BodyCalls, and puts the old context back. A zero entry means there is no such
 * moment.
 */
#include <gtest/gtest.h>

#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/object/game_object.h"
#include "runner/object/world.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

class TimelineTest : public LoadedGame {
protected:
    // Scripts are prepared as well as timelines, since a moment may run either kind of code. wave_
    // points into the loaded table, so a test that loads again fetches its timelines anew.
    void SetUp() override
    {
        LoadedGame::SetUp();
        Load(FixtureBytes());
        ASSERT_TRUE(Script_Prepare());
        ASSERT_TRUE(TimeLine_Prepare());
        wave_ = TimeLine_Get(0);
        ASSERT_NE(wave_, nullptr);
    }
    std::vector<int32_t> Steps(const CTimeLine* t) const
    {
        std::vector<int32_t> s;
        for (int32_t i = 0; i < CTimeLine_GetMomentCount(t); ++i) s.push_back(CTimeLine_GetMomentTime(t, i));
        return s;
    }
    CTimeLine* wave_ = nullptr;
};

TEST_F(TimelineTest, TableHoldsTheTimelinesByIndexWithEmptySlots)
{
    EXPECT_EQ(TimeLine_Count(), 4);
    const struct {
        int32_t index;
        bool exists;
        const char* name;
    } cases[] = {
        {0, true, "tl_wave"}, {1, true, "tl_empty"},     {2, false, "<undefined>"},
        {3, true, "tl_late"}, {4, false, "<undefined>"}, {-1, false, "<undefined>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeLine_Exists(c.index), c.exists) << c.index;
        EXPECT_STREQ(TimeLine_GetName(c.index), c.name) << c.index;
        EXPECT_STREQ(Timeline_GetName(c.index), c.name) << "the name the error report shows";
        EXPECT_EQ(TimeLine_Get(c.index) != nullptr, c.exists) << c.index;
    }
    EXPECT_EQ(TimeLine_FindByName("tl_late"), 3);
    EXPECT_EQ(TimeLine_FindByName("tl_wav"), -1);
    EXPECT_EQ(TimeLine_FindByName(nullptr), -1);
}

TEST_F(TimelineTest, MomentsHoldTheirStepsAndTheirCodeInRecordOrder)
{
    EXPECT_EQ(Steps(wave_), (std::vector<int32_t>{0, 30, 90}));
    // Entries 2 to 4 of the code table are the wave's moments, in order.
    for (int32_t i = 0; i < 3; ++i) {
        const MomentEntry e = CTimeLine_GetMomentEvent(wave_, i);
        ASSERT_NE(e, 0u);
        ASSERT_FALSE(Moment_IsScript(e));
        const CEvent* event = Moment_Event(e);
        ASSERT_NE(event->code, nullptr);
        // Entries 0 and 1 belong to the two scripts, so moment i has entry 2 + i.
        EXPECT_EQ(event->code->index, 2 + i);
        EXPECT_STREQ(event->code->name, ("Timeline_tl_wave_" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 3), 0u);
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, -1), 0u);
    // A missing moment reports step 0, which is also the real step of moment 0, so a caller tells
    // them apart by the entry or the count.
    EXPECT_EQ(CTimeLine_GetMomentTime(wave_, 3), 0);
    EXPECT_EQ(Steps(TimeLine_Get(3)), (std::vector<int32_t>{5, 7}));
}

TEST_F(TimelineTest, SearchesFollowTheAscendingSteps)
{
    const struct {
        double t;
        int32_t firstAtOrAfter, lastAtOrBefore;
    } cases[] = {
        {-1, 0, -1}, {0, 0, 0},  {0.5, 1, 0},  {29.999, 1, 0}, {30, 1, 1},
        {89, 2, 1},  {90, 2, 2}, {90.5, 3, 2}, {1e9, 3, 2},    {-1e9, 0, -1},
    };
    // With steps 0, 30 and 90, time 89 gives 2 and 1: step 90 is the first not before it, step 30
    // the last not after it. An exact hit gives the same index twice. Past the end the first
    // search returns the count, 3; before the start the second returns -1.
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeLine_FirstAtOrAfter(wave_, c.t), c.firstAtOrAfter) << c.t;
        EXPECT_EQ(CTimeLine_LastAtOrBefore(wave_, c.t), c.lastAtOrBefore) << c.t;
    }
    EXPECT_EQ(CTimeLine_FindMoment(wave_, 30), 1);
    EXPECT_EQ(CTimeLine_FindMoment(wave_, 31), -1);
}

TEST_F(TimelineTest, ATimelineWithoutMomentsAnswersEmpty)
{
    const CTimeLine* empty = TimeLine_Get(1);
    EXPECT_EQ(CTimeLine_GetMomentCount(empty), 0);
    EXPECT_EQ(CTimeLine_GetMomentEvent(empty, 0), 0u);
    EXPECT_EQ(CTimeLine_GetMomentTime(empty, 0), 0);
    EXPECT_EQ(CTimeLine_FindMoment(empty, 0), -1);
    EXPECT_EQ(CTimeLine_FirstAtOrAfter(empty, 0), 0);
    EXPECT_EQ(CTimeLine_LastAtOrBefore(empty, 0), -1);
    CTimeLine_DeleteMoment(TimeLine_Get(1), 0);
    EXPECT_EQ(CTimeLine_GetMomentCount(empty), 0);
}

TEST_F(TimelineTest, ScriptMomentsAreInsertedInOrderAndReplaceCode)
{
    CTimeLine_InsertMoment(wave_, 45, 2);
    CTimeLine_InsertMoment(wave_, -10, 0);
    CTimeLine_InsertMoment(wave_, 200, 2);
    EXPECT_EQ(Steps(wave_), (std::vector<int32_t>{-10, 0, 30, 45, 90, 200}));
    // A script moment is stored as twice the script index plus one. Script 2 gives 5 and script 0
    // gives 1, so script 0 does not collide with the 0 that means no moment.
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 3), MomentEntry(2 * 2 + 1));
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 0), MomentEntry(1));

    // A step that has a moment keeps it on insertion; setting replaces it.
    const MomentEntry code30 = CTimeLine_GetMomentEvent(wave_, 2);
    CTimeLine_InsertMoment(wave_, 30, 2);
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 2), code30);
    EXPECT_EQ(Steps(wave_).size(), 6u);
    CTimeLine_SetMomentScript(wave_, 30, 2);
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 2), MomentEntry(5));
    CTimeLine_SetMomentScript(wave_, 31, 0);  // no such step: nothing
    EXPECT_EQ(Steps(wave_).size(), 6u);
}

TEST_F(TimelineTest, DeletingAMomentKeepsTheOthers)
{
    const MomentEntry code90 = CTimeLine_GetMomentEvent(wave_, 2);
    CTimeLine_DeleteMoment(wave_, 29);    // between steps: nothing
    CTimeLine_DeleteMoment(wave_, 1000);  // beyond the last: nothing
    EXPECT_EQ(Steps(wave_), (std::vector<int32_t>{0, 30, 90}));
    CTimeLine_DeleteMoment(wave_, 30);
    EXPECT_EQ(Steps(wave_), (std::vector<int32_t>{0, 90}));
    // The entry moves down from index 2 to 1 with its step: an index is a position and can go
    // stale after an insertion or deletion, while the step still finds the moment.
    EXPECT_EQ(CTimeLine_GetMomentEvent(wave_, 1), code90);
    CTimeLine_InsertMoment(wave_, 50, 0);
    CTimeLine_DeleteMoment(wave_, 50);
    EXPECT_EQ(Steps(wave_), (std::vector<int32_t>{0, 90}));
    CTimeLine_Clear(wave_);
    EXPECT_EQ(CTimeLine_GetMomentCount(wave_), 0);
}

TEST_F(TimelineTest, AMomentRunsWithTheTimelineAsErrorContext)
{
    CInstance* self = reinterpret_cast<CInstance*>(0x1000);
    CInstance* other = reinterpret_cast<CInstance*>(0x2000);
    Event_CurrentType = 3;
    Event_CurrentObject = 7;
    Event_CurrentNumber = 1;
    TimeLine_RunMoment(self, other, 0, 1);
    ASSERT_EQ(BodyCalls().size(), 1u);
    const BodyCall& c = BodyCalls()[0];
    EXPECT_EQ(c.name, "Timeline_tl_wave_1");
    EXPECT_EQ(c.self, self);
    EXPECT_EQ(c.other, other);
    EXPECT_EQ(c.eventType, kEventTypeTimeline);
    EXPECT_EQ(c.eventObject, 0);
    // The number is the step, 30, and not the moment index 1 that was passed in.
    EXPECT_EQ(c.eventNumber, 30);
    EXPECT_EQ(Event_CurrentType, 3) << "the previous context is back";
    EXPECT_EQ(Event_CurrentObject, 7);
    EXPECT_EQ(Event_CurrentNumber, 1);

    // A script moment runs the script without arguments.
    CTimeLine_SetMomentScript(wave_, 90, 2);
    TimeLine_RunMoment(self, other, 0, 2);
    ASSERT_EQ(BodyCalls().size(), 2u);
    EXPECT_EQ(BodyCalls()[1].name, "tsl_Script_scr_note");
    EXPECT_EQ(BodyCalls()[1].argumentCount, 0);
    EXPECT_EQ(BodyCalls()[1].eventNumber, 90);

    // Nothing for a missing timeline or moment.
    for (auto [timeline, moment] : {std::pair{0, 3}, {0, -1}, {2, 0}, {1, 0}, {9, 0}, {-1, 0}})
        TimeLine_RunMoment(self, other, timeline, moment);
    // The pairs were past the last moment, before the first, an empty slot, a timeline without
    // moments and a timeline index out of range on either side; the count stays at 2.
    EXPECT_EQ(BodyCalls().size(), 2u);
}

TEST_F(TimelineTest, AMomentMayReplaceOrDeleteItselfWhileItRuns)
{
    CTimeLine* late = TimeLine_Get(3);
    // Called from inside the body of the moment at step 5, so the entry changes while its own code
    // is running.
    g_LateMomentAction = [late] { CTimeLine_SetMomentScript(late, 5, 0); };
    TimeLine_RunMoment(nullptr, nullptr, 3, 0);
    // Script 0 is stored as 0 * 2 + 1. The second run reads this new entry and reaches scr_sum.
    EXPECT_EQ(CTimeLine_GetMomentEvent(late, 0), MomentEntry(1));
    TimeLine_RunMoment(nullptr, nullptr, 3, 0);
    ASSERT_EQ(BodyCalls().size(), 2u);
    EXPECT_EQ(BodyCalls()[1].name, "tsl_Script_scr_sum");

    CTimeLine_InsertMoment(late, 5, 0);  // already there: nothing
    // Loading again brings the code moment back at step 5. The hook captures late by value, so
    // both the pointer and the hook are set anew.
    Load(FixtureBytes());
    late = TimeLine_Get(3);
    g_LateMomentAction = [late] { CTimeLine_DeleteMoment(late, 5); };
    TimeLine_RunMoment(nullptr, nullptr, 3, 0);
    // The hook is global and holds a pointer to this game's timeline, so it must not stay set for
    // later tests.
    g_LateMomentAction = nullptr;
    EXPECT_EQ(Steps(late), (std::vector<int32_t>{7}));
}

TEST_F(TimelineTest, AnErrorInAMomentNamesTheTimelineAndStep)
{
    // The context is set by hand instead of running a moment: the report takes the timeline name
    // from object 3 and the step from number 7.
    Event_CurrentType = kEventTypeTimeline;
    Event_CurrentObject = 3;
    Event_CurrentNumber = 7;
    Error_Report("bad", false);
    EXPECT_NE(LastError().find("at time step7\nof time line tl_late:"), std::string::npos) << LastError();
}

TEST_F(TimelineTest, AddedTimelinesAreNamedByTheirSlotAndDeletedOnesLeaveAHole)
{
    const int32_t added = TimeLine_Add();
    EXPECT_EQ(added, 4);
    EXPECT_STREQ(TimeLine_GetName(added), "__newtimeline4");
    EXPECT_EQ(TimeLine_FindByName("__newtimeline4"), 4);
    EXPECT_EQ(CTimeLine_GetMomentCount(TimeLine_Get(added)), 0);

    EXPECT_TRUE(TimeLine_Delete(0));
    EXPECT_FALSE(TimeLine_Exists(0));
    EXPECT_STREQ(TimeLine_GetName(0), "<undefined>");
    EXPECT_EQ(TimeLine_FindByName("tl_wave"), -1);
    EXPECT_FALSE(TimeLine_Delete(0));
    EXPECT_FALSE(TimeLine_Delete(2));
    EXPECT_FALSE(TimeLine_Delete(99));
    EXPECT_STREQ(TimeLine_GetName(3), "tl_late") << "the others keep their index";
    // New timelines go at the end, not into the holes at 0 and 2. Code refers to timelines by
    // index, so reusing a hole would make an old index mean a new timeline.
    EXPECT_EQ(TimeLine_Add(), 5) << "the next name counts the hole";
    EXPECT_STREQ(TimeLine_GetName(5), "__newtimeline5");
    TimeLine_RunMoment(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(BodyCalls().empty());
}

TEST_F(TimelineTest, TheFirstTimelineOfANameIsFound)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        // The second dup, at index 2, is passed over; scripts with equal names resolve the other
        // way, to the last one.
        c.timelines = {datafile::Timeline{"dup", {{1, 2}}}, datafile::Timeline{"x", {}}, datafile::Timeline{"dup", {}}};
    }));
    EXPECT_EQ(TimeLine_FindByName("dup"), 0);
}

TEST_F(TimelineTest, WithoutCodeMomentsKeepTheirStepsAndRunNothing)
{
    Load(FixtureBytes(), false);
    const CTimeLine* wave = TimeLine_Get(0);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(Steps(wave), (std::vector<int32_t>{0, 30, 90}));
    // The moments' events are there but not loaded: they have no code.
    const CEvent* event = Moment_Event(CTimeLine_GetMomentEvent(wave, 0));
    ASSERT_NE(event, nullptr);
    // An event may exist with neither code nor text, so running a moment has to allow for missing
    // code and not just for a missing event.
    EXPECT_EQ(event->code, nullptr);
    EXPECT_EQ(event->text, nullptr);
    TimeLine_RunMoment(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(BodyCalls().empty());
}

}  // namespace
