// The stage-4 boss as the player sees it: the cat over the field with a
// hand slamming into the bottom edge in a burst of orange bullets, the wall
// of grey bullets drifting in from the right edge, and the fourth stage
// played to the boss's talk and its first attack.
#include "tests/game_boss_st4/boss_st4_play.h"
#include "tests/support/saved_frame.h"

namespace {

// The cat's slate blue, darker than the hands' bright trails.
bool IsSlate(uint32_t c)
{
    const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
    return b > r + 30 && b > g + 30 && b < 200 && r > 40;
}
bool IsOrange(uint32_t c)
{
    const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
    return r > 200 && g > 70 && g < 210 && b < 120;
}
// The grey bullets' pale glow.
bool IsPale(uint32_t c)
{
    const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
    return r > 200 && g > 200 && b > 200;
}
// The n1 fans' purple.
bool IsPurple(uint32_t c)
{
    const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
    return r > 160 && b > 160 && g < 140;
}

template <typename Test>
int In(const SavedFrame& f, double x0, double y0, double x1, double y1, Test test)
{
    return f.Count(x0, y0, x1, y1, [&](uint32_t c, double, double) { return test(c); });
}

// At rank 16 the first hand, thrown at the player below, slams at the
// bottom edge 65 steps after it was thrown; 15 steps on, its burst has
// spread and shows its colour.
TEST(BossSt4Frames, TheCatWithAHandSlammingIntoTheEdge)
{
    const long shot = kMade + 299;
    SavedFrame f;
    std::vector<std::string> tokens = {"make=1:boss_st4_sp3a:240:160", "rank=16", "--shot", std::to_string(shot)};
    Append(tokens, Watching("boss_st4_hand", {"out_flag"}));
    const HarnessTrace t = PlaySt5(int(shot), tokens, [&](const std::string& folder) { f = SavedFrame::Read(folder, shot); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    const Made hand = t.MadeOf("boss_st4_hand").at(0);
    long slam = -1;
    for (long k = shot - 20; k <= shot && slam < 0; ++k)
        if (t.EachNumber(k, "boss_st4_hand.out_flag", hand.id) == 1) slam = k;
    ASSERT_GT(slam, 0) << "slammed just before";
    double hx, hy;
    ASSERT_TRUE(t.StoodAt(slam, hand.id, &hx, &hy));
    EXPECT_GT(hy, 440) << "at the bottom edge";
    EXPECT_GT(In(f, 180, 60, 300, 150, IsSlate), 3000) << "the cat at the upper middle";
    EXPECT_GT(In(f, hx - 120, hy - 120, hx + 120, 511, IsOrange), 150) << "the burst";
    EXPECT_EQ(In(f, 0, 300, hx - 130, 511, IsOrange), 0) << "only about the slam";
}

// 26 steps after the walls left the right edge the grey rows stand as a
// band from the top of the field to the bottom near that edge, none on the
// left (where only the boss's name stands, under the gauge).
TEST(BossSt4Frames, TheWallOfGreyBullets)
{
    const long shot = kMade + 187 + 26;
    SavedFrame f;
    const HarnessTrace t = PlaySt5(int(shot), {"make=1:boss_st4_sp2a:240:160", "rank=9", "backs=0", "--shot",
                                                std::to_string(shot)},
                                   [&](const std::string& folder) { f = SavedFrame::Read(folder, shot); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    for (double row = 20; row < 500; row += 60) {
        SCOPED_TRACE(row);
        EXPECT_GT(In(f, 330, row, 480, row + 60, IsPale), 30) << "the wall";
    }
    EXPECT_EQ(In(f, 0, 40, 150, 511, IsPale), 0) << "none on the left yet, below the gauge and its name";
}

// From the stage fixture's start: the fourth stage with its talk placed in
// step 100, the accept key tapped as a reader would, to frame `shot`.
HarnessTrace PlayStageFour(long shot, SavedFrame* f)
{
    std::string taps = "60:90:3";
    for (long k = 150; k < shot; k += 40) taps += "," + std::to_string(k) + ":90:2";
    return Test_PlayHarness(
        PLAY_STAGE, int(shot), 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "stage=3", "make=100:talk_st4_a", "--press", taps, "-watch-each",
         "boss_base.hp", "--shot", std::to_string(shot)},
        {}, [&](const std::string& folder) { *f = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen); });
}

// The boss comes in during the talk, and when the talk ends opens its first
// attack where it stopped, seen over its first fans.
TEST(BossSt4Frames, TheFourthStageReachesTheBossAndItsFans)
{
    SavedFrame first;
    const HarnessTrace probe = PlayStageFour(700, &first);
    ASSERT_EQ(probe.status, 0) << probe.errors;
    const std::vector<Made> talk = probe.MadeOf("talk_st4_a");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(probe.room.at(talk[0].frame), "rm_stage_4");
    const std::vector<Made> appear = probe.MadeOf("boss_st4_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0].x, 380);
    EXPECT_EQ(appear[0].y, -16);
    const long ended = probe.DestroyedAt(talk[0].id);
    ASSERT_GT(ended, appear[0].frame);
    EXPECT_EQ(probe.EachNumber(ended, "boss_base.hp", appear[0].id), 800);
    EXPECT_EQ(probe.FramesMaking("boss_st4_n1_shot"), (std::vector<long>{ended + 61}));
    ASSERT_LT(ended + 111 + 20, 700);
    // Twenty steps after the second fan.
    SavedFrame f;
    const long shot = ended + 111 + 20;
    const HarnessTrace t = PlayStageFour(shot, &f);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    double x, y;
    ASSERT_TRUE(t.StoodAt(shot, appear[0].id, &x, &y));
    EXPECT_GT(In(f, x - 16, y - 24, x + 16, y + 24, SavedFrame::IsViolet), 40) << "the boss is drawn";
    EXPECT_GT(In(f, 0, y, 480, 511, IsPurple), 200) << "its fans below it";
}

}  // namespace
