// The stage-5 boss as the player sees it: the two mirrored spirals of
// petals of its first attack, the rows of clovers of its second spell card
// laid at the side edges, and the fifth stage played to the boss's talk and
// its first attack.
#include "tests/game_boss_st5/boss_st5_play.h"
#include "tests/support/saved_frame.h"

namespace {

// The petals' pale glow over the grey field.
bool IsPale(uint32_t c)
{
    const int r = SavedFrame::Red(c), g = SavedFrame::Green(c), b = SavedFrame::Blue(c);
    return r > 225 && g > 225 && b > 225;
}
// The changed petals' red.
bool IsRed(uint32_t c) { return SavedFrame::Red(c) > SavedFrame::Green(c) + 80; }
// The clovers' mint-green glow.
bool IsMint(uint32_t c)
{
    return SavedFrame::Green(c) > SavedFrame::Red(c) + 15 && SavedFrame::Green(c) > SavedFrame::Blue(c) + 15;
}

template <typename Test>
int In(const SavedFrame& f, double x0, double y0, double x1, double y1, Test test)
{
    return f.Count(x0, y0, x1, y1, [&](uint32_t c, double, double) { return test(c); });
}

// 130 steps after the emitter the petals lie at rest in two spirals turned
// apart from straight down, each the other's mirror about the boss's
// upright; the first have turned red.
TEST(BossSt5Frames, TheFirstAttacksMirroredSpirals)
{
    const long shot = kMade + 61 + 138;
    SavedFrame f;
    const HarnessTrace t = PlaySt5(int(shot), {"make=1:boss_st5_n1:240:160", "rank=16", "backs=0",
                                                "place=1:player:60:440", "--shot", std::to_string(shot)},
                                   [&](const std::string& folder) { f = SavedFrame::Read(folder, shot); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    ASSERT_FALSE(t.MadeOf("tama_petal_red").empty());
    const int left = In(f, 40, 0, 240, 400, IsPale), right = In(f, 240, 0, 440, 400, IsPale);
    EXPECT_GT(left, 4000) << "petals on the left";
    EXPECT_GT(right, 4000) << "petals on the right";
    EXPECT_LT(std::abs(left - right), (left + right) / 10) << left << " on the left, " << right << " on the right";
    EXPECT_GT(In(f, 0, 0, 480, 512, IsRed), 500) << "the first petals changed";
    EXPECT_EQ(In(f, 0, 470, 480, 512, IsPale), 0) << "none at the bottom";
    EXPECT_GT(In(f, 224, 136, 256, 184, SavedFrame::IsViolet), 40) << "the boss is drawn";
}

// 20 steps after the first rows: clovers at the left edge at 90, 270 and
// 450, at the right edge at 180 and 360, none across from them.
TEST(BossSt5Frames, TheSecondSpellsCloverRows)
{
    const long shot = kMade + 149 + 20;
    SavedFrame f;
    const HarnessTrace t = PlaySt5(int(shot), {"make=1:boss_st5_sp2a:240:160", "rank=1", "backs=0", "--shot",
                                                std::to_string(shot)},
                                   [&](const std::string& folder) { f = SavedFrame::Read(folder, shot); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    for (double row : {90.0, 180.0, 270.0, 360.0, 450.0}) {
        SCOPED_TRACE(row);
        const bool from_left = row == 90 || row == 270 || row == 450;
        const int at_left = In(f, 0, row - 25, 50, row + 25, IsMint);
        const int at_right = In(f, 430, row - 25, 480, row + 25, IsMint);
        EXPECT_GT(from_left ? at_left : at_right, 100);
        EXPECT_EQ(from_left ? at_right : at_left, 0);
    }
    EXPECT_EQ(In(f, 60, 120, 420, 500, IsMint), 0) << "none in the middle yet";
}

// From the stage fixture's start: the fifth stage with its talk placed in
// step 100, the accept key tapped as a reader would, to frame `shot`.
HarnessTrace PlayStageFive(long shot, SavedFrame* f)
{
    std::string taps = "60:90:3";
    for (long k = 150; k < shot; k += 40) taps += "," + std::to_string(k) + ":90:2";
    return Test_PlayHarness(
        PLAY_STAGE, int(shot), 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "stage=4", "make=100:talk_st5_a", "--press", taps, "-watch-each",
         "boss_base.hp", "--shot", std::to_string(shot)},
        {}, [&](const std::string& folder) { *f = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen); });
}

// The boss comes in during the talk, and when the talk ends opens its first
// attack where it stopped: seen as the talk ends, and later over its
// spirals.
TEST(BossSt5Frames, TheFifthStageReachesTheBossAndItsSpirals)
{
    const long spirals = 500;
    SavedFrame f;
    const HarnessTrace t = PlayStageFive(spirals, &f);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> talk = t.MadeOf("talk_st5_a");
    ASSERT_EQ(talk.size(), 1u);
    EXPECT_EQ(t.room.at(talk[0].frame), "rm_stage_5");
    const std::vector<Made> appear = t.MadeOf("boss_st5_appear");
    ASSERT_EQ(appear.size(), 1u);
    EXPECT_EQ(appear[0].x, 380);
    EXPECT_EQ(appear[0].y, -16);
    const long ended = t.DestroyedAt(talk[0].id);
    ASSERT_GT(ended, appear[0].frame);
    EXPECT_EQ(t.MadeIn("boss_gauge", ended).size(), 1u);
    EXPECT_EQ(t.Count(ended, "boss_st5_n1"), 1);
    double x, y;
    ASSERT_TRUE(t.StoodAt(ended, appear[0].id, &x, &y));
    EXPECT_EQ(x, 240);
    EXPECT_EQ(y, 160);
    EXPECT_EQ(t.EachNumber(ended, "boss_base.hp", appear[0].id), 920);
    EXPECT_EQ(t.FramesMaking("ef_pow_charge"), (std::vector<long>{ended + 1}));
    EXPECT_EQ(t.FramesMaking("boss_st5_n1_shot"), (std::vector<long>{ended + 61}));
    ASSERT_LT(ended + 61 + 100, spirals) << "the spirals have spread";

    ASSERT_FALSE(f.Empty());
    const int left = In(f, 40, 0, 240, 400, IsPale), right = In(f, 240, 0, 440, 400, IsPale);
    EXPECT_GT(left, 4000) << "petals on the left";
    EXPECT_GT(right, 4000) << "petals on the right";
    EXPECT_LT(std::abs(left - right), (left + right) / 10) << left << " on the left, " << right << " on the right";

    // Near the talk's end: the boss alone where it stopped.
    SavedFrame talking;
    const HarnessTrace before = PlayStageFive(ended - 10, &talking);
    ASSERT_EQ(before.status, 0) << before.errors;
    ASSERT_FALSE(talking.Empty());
    EXPECT_TRUE(before.MadeOf("tama_petal_st5_change").empty());
    EXPECT_GT(In(talking, 224, 136, 256, 184, SavedFrame::IsViolet), 40) << "the boss is drawn";
    EXPECT_EQ(In(talking, 224, 250, 256, 290, SavedFrame::IsViolet), 0) << "and only there";
}

}  // namespace
