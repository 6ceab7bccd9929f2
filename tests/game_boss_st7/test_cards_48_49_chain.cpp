// The boss's chain from its third normal attack through spells 48 and 49:
// each phase shot down soon after it starts, each handing over through its
// interlude where it ended, every phase once and in order, up to spell 50.
#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

TEST(BossSt7Cards48And49Chain, FromTheThirdAttackToSpell50)
{
    const long fought = 40;
    const char* phases[] = {"boss_st7_n3", "boss_st7_sp4a", "boss_st7_n4", "boss_st7_sp5a"};
    std::vector<std::string> tokens{Rank(1), "stand=40:440"};
    for (const char* p : phases) tokens.push_back("end=" + std::string(p) + ":" + std::to_string(fought));
    const HarnessTrace t =
        PlaySt7Made("boss_st7_n3", 240, 160, 470, tokens + WatchEach("boss_base", {"special_id", "next_boss"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    struct Link {
        const char* phase;
        double special_id;
        const char* interlude;
        long pause;  // after a defeat, one step short of the interlude's wait
    };
    const Link links[] = {{"boss_st7_n3", -1, "boss_st7_wait_s", 29},
                          {"boss_st7_sp4a", 48, "boss_st7_wait", 119},
                          {"boss_st7_n4", -1, "boss_st7_wait_s", 29},
                          {"boss_st7_sp5a", 49, "boss_st7_wait", 119}};
    long start = kAt;
    for (const Link& l : links) {
        SCOPED_TRACE(l.phase);
        const std::vector<Made> made = t.MadeOf(l.phase);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].frame, start);
        EXPECT_EQ(t.EachNumber(start, "boss_base.special_id", made[0].id), l.special_id);
        const long beaten = t.DestroyedAt(made[0].id);
        EXPECT_EQ(beaten, start + fought + 1);
        const std::vector<Made> pause = MadeIn(t, l.interlude, beaten);
        ASSERT_EQ(pause.size(), 1u);
        double x, y;
        ASSERT_TRUE(t.StoodAt(beaten - 1, made[0].id, &x, &y));
        EXPECT_NEAR(pause[0].x, x, 5) << "where the phase ended";
        EXPECT_NEAR(pause[0].y, y, 5);
        EXPECT_EQ(t.DestroyedAt(pause[0].id), beaten + l.pause);
        start = beaten + l.pause;
    }
    const std::vector<Made> next = t.MadeOf("boss_st7_sp6a");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, start);
    // One link of the chain at a time, and no phase a second time.
    for (const char* p : {"boss_st7_n3", "boss_st7_sp4a", "boss_st7_n4", "boss_st7_sp5a", "boss_st7_sp6a"})
        EXPECT_LE(t.MadeOf(p).size(), 1u) << p;
    const char* links_and_pauses[] = {"boss_st7_n3", "boss_st7_sp4a", "boss_st7_n4", "boss_st7_sp5a",
                                      "boss_st7_sp6a", "boss_st7_wait", "boss_st7_wait_s"};
    for (long f = kAt; f <= kAt + 470; ++f) {
        int n = 0;
        for (const char* o : links_and_pauses) n += t.Count(f, o);
        EXPECT_EQ(n, 1) << f;
    }
}

}  // namespace
