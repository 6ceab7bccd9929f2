// The extra stage's boss from spell card 50 on: each phase shot down in
// turn hands over through its interlude, a spell card's long one and a
// normal attack's short one, to the next of the chain, each made once where
// the interlude stood, one link at a time, until spell card 53 is made.
#include <set>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Link {
    const char* phase;
    double special_id;
    long fought;            // steps until it is shot down
    const char* interlude;  // what stands in its place
    long pause;             // the interlude's steps after a defeat
};

const Link kLinks[] = {
    {"boss_st7_sp6a", 50, 92, "boss_st7_wait", 119},
    {"boss_st7_n5", -1, 5, "boss_st7_wait_s", 29},
    {"boss_st7_sp7a", 51, 92, "boss_st7_wait", 119},
    {"boss_st7_n6", -1, 5, "boss_st7_wait_s", 29},
    {"boss_st7_sp8a", 52, 92, "boss_st7_wait", 119},
};
constexpr const char* kLast = "boss_st7_sp9a";

TEST(St7Cards50To52Chain, EachPhaseOnceInOrderUpToSpellCard53)
{
    long steps = 0;
    std::vector<std::string> tokens{"gauge=1", Rank(8), "stand=240:440"};
    for (const Link& l : kLinks) {
        steps += l.fought + 1 + l.pause;
        tokens.push_back("end=" + std::string(l.phase) + ":" + std::to_string(l.fought));
    }
    const HarnessTrace t = PlaySt7Made(kLinks[0].phase, 240, 160, steps + 3,
                                       tokens + WatchEach("boss_base", {"special_id", "hp", "max_hp"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    long made = kAt;
    double x = 240, y = 160;
    std::set<std::string> chain{kLast};
    for (const Link& l : kLinks) chain.insert({l.phase, l.interlude});
    for (const Link& l : kLinks) {
        const std::vector<Made> phase = t.MadeOf(l.phase);
        ASSERT_EQ(phase.size(), 1u) << l.phase;
        EXPECT_EQ(phase[0].frame, made) << l.phase;
        EXPECT_NEAR(phase[0].x, x, 1e-3) << l.phase;
        EXPECT_NEAR(phase[0].y, y, 1e-3) << l.phase;
        EXPECT_EQ(t.EachNumber(made, "boss_base.special_id", phase[0].id), l.special_id) << l.phase;
        if (l.special_id > 0) {
            // Every card of these glides to (240, 200) in 90 steps.
            double gx, gy;
            ASSERT_TRUE(StoodAt(t, made + 90, phase[0].id, &gx, &gy));
            EXPECT_NEAR(gx, 240, 0.01) << l.phase;
            EXPECT_NEAR(gy, 200, 0.01) << l.phase;
        }
        const long beaten = made + l.fought + 1;
        ASSERT_EQ(t.DestroyedAt(phase[0].id), beaten) << l.phase;
        ASSERT_TRUE(StoodAt(t, beaten - 1, phase[0].id, &x, &y));
        const std::vector<Made> pause = MadeIn(t, l.interlude, beaten);
        ASSERT_EQ(pause.size(), 1u) << l.phase;
        EXPECT_NEAR(pause[0].x, x, 1e-3);
        EXPECT_NEAR(pause[0].y, y, 1e-3);
        made = beaten + l.pause;
        EXPECT_EQ(t.DestroyedAt(pause[0].id), made) << l.interlude;
        x = pause[0].x;
        y = pause[0].y;
    }
    const std::vector<Made> last = t.MadeOf(kLast);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].frame, made);
    EXPECT_NEAR(last[0].x, x, 1e-3);
    EXPECT_NEAR(last[0].y, y, 1e-3);
    EXPECT_EQ(t.Count(kAt + steps + 3, kLast), 1) << "the next card is still to come";

    // One link of the chain at a time, from the first card to the last.
    for (long f = kAt; f <= kAt + steps + 3; ++f) {
        int links = 0;
        for (const std::string& c : chain) links += t.Count(f, c);
        ASSERT_EQ(links, 1) << f - kAt;
    }
    EXPECT_EQ(t.MadeOf("boss_st7_wait").size(), 3u);
    EXPECT_EQ(t.MadeOf("boss_st7_wait_s").size(), 2u);
}

}  // namespace
