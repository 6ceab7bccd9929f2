// The close of a challenge made in the fixture's field with the result and
// the run's kind set: which end-of-run menu opens and when, and what a
// clear records of challenge 12 for character 2.
#include "tests/game_challenge/challenge_play.h"

namespace {
using namespace challenge_test;

const char* const kKeys = "challenge_clear12,challenge_count12,challenge_score12";

HarnessTrace End(bool cleared, bool replay, const std::string& score, const std::string& mask = "1")
{
    return PlayChallenge(200, {"field=1", "end=1", "id=12", "chara=2", std::string("clear=") + (cleared ? "1" : "0"),
                               std::string("replay=") + (replay ? "1" : "0"), "score=" + score,
                               "save=challenge_clear12:" + mask, "save=challenge_count12:4",
                               "save=challenge_score12:5000", std::string("keys=120:") + kKeys,
                               std::string("keys=180:") + kKeys, "-watch", "global.pause_type"});
}

long MadeAt(const HarnessTrace& t, const std::string& object)
{
    const std::vector<Made> made = t.MadeOf(object);
    return made.empty() ? -1 : made.front().frame;
}

TEST(ChallengeEnd, OpensTheMenuOfItsResultAfterTwoOrThreeSeconds)
{
    struct Case {
        bool cleared, replay;
        long after;
        double kind;
    };
    const Case cases[] = {{false, false, 120, 5}, {false, true, 120, 3}, {true, false, 180, 6}, {true, true, 180, 3}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.cleared ? "cleared" : "failed") + (c.replay ? ", replay" : ", play");
        const HarnessTrace t = End(c.cleared, c.replay, "6000");
        ASSERT_EQ(t.status, 0) << name << t.errors;
        const long made = MadeAt(t, "challenge_end");
        ASSERT_GE(made, 0) << name;
        ASSERT_EQ(t.MadeOf("pauser").size(), 1u) << name << ": one menu per attempt";
        EXPECT_EQ(MadeAt(t, "pauser") - made, c.after) << name;
        EXPECT_EQ(Number(t, made + c.after, "global.pause_type"), c.kind) << name;
        EXPECT_GT(MadeAt(t, "pause_menu"), made + c.after) << name;
        // Only a cleared attempt in play records anything.
        const long noted = made + c.after;
        const bool records = c.cleared && !c.replay;
        EXPECT_EQ(NotedNumber(t, noted, "save", "challenge_clear12"), records ? 5 : 1) << name;
        EXPECT_EQ(NotedNumber(t, noted, "save", "challenge_count12"), records ? 5 : 4) << name;
        EXPECT_EQ(NotedNumber(t, noted, "save", "challenge_score12"), records ? 6000 : 5000) << name;
    }
}

TEST(ChallengeEnd, AClearKeepsABetterScoreOnlyAndCountsEveryClear)
{
    // A lower score than the best leaves the best.
    const HarnessTrace lower = End(true, false, "4000");
    ASSERT_EQ(lower.status, 0) << lower.errors;
    const long at = MadeAt(lower, "pauser");
    EXPECT_EQ(NotedNumber(lower, at, "save", "challenge_score12"), 5000);
    EXPECT_EQ(NotedNumber(lower, at, "save", "challenge_count12"), 5);
    // Character 2 cleared it before: the mask stays, the count goes on.
    const HarnessTrace again = End(true, false, "4000", "4");
    ASSERT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(NotedNumber(again, MadeAt(again, "pauser"), "save", "challenge_clear12"), 4);
    EXPECT_EQ(NotedNumber(again, MadeAt(again, "pauser"), "save", "challenge_count12"), 5);
}

}  // namespace
