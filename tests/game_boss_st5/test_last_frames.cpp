// The stage-5 boss's last phases as the player sees them: the rings of
// circling servants laying tusks, a flower of petal rings opening from a
// cross of yellow servants, the fan of drop rings of the last spell; and
// the fight from its third attack to the closing talk played twice from
// one seed on Normal and Lunatic, the same step by step.
#include "tests/game_boss_st5/boss_st5_play.h"
#include "tests/support/saved_frame.h"

namespace {

// The yellow petals' gold.
bool IsGold(uint32_t c)
{
    return SavedFrame::Red(c) > 180 && SavedFrame::Green(c) > 130 && SavedFrame::Blue(c) + 60 < SavedFrame::Green(c);
}
// The first drops' orange.
bool IsOrange(uint32_t c)
{
    return SavedFrame::Red(c) > 200 && SavedFrame::Red(c) > SavedFrame::Green(c) + 60 &&
           SavedFrame::Blue(c) + 60 < SavedFrame::Green(c);
}

template <typename Test>
int In(const SavedFrame& f, double x0, double y0, double x1, double y1, Test test)
{
    return f.Count(x0, y0, x1, y1, [&](uint32_t c, double, double) { return test(c); });
}

SavedFrame Shot(const std::string& phase, int rank, long shot, std::vector<std::string> more, HarnessTrace* t)
{
    SavedFrame f;
    std::vector<std::string> tokens = {"make=1:" + phase + ":240:160", "rank=" + std::to_string(rank), "backs=0",
                                       "--shot", std::to_string(shot)};
    Append(tokens, more);
    *t = PlaySt5(int(shot), tokens, [&](const std::string& folder) { f = SavedFrame::Read(folder, shot); });
    return f;
}

// 30 steps after the first cross's first volleys the petals of three of
// its servants open about where they came to rest, 151 out to the left,
// the right and below; the fourth is beyond the top. Nothing else is gold.
TEST(BossSt5LastPhases, AFlowerOfPetalsOpensFromACross)
{
    const long shot = kMade + 61 + 121 + 32;
    HarnessTrace t;
    const SavedFrame f = Shot("boss_st5_sp3b", 1, shot, {"def=2"}, &t);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    ASSERT_EQ(t.MadeOf("sv_st5_c").size(), 4u);
    const int left = In(f, 0, 40, 170, 200, IsGold), right = In(f, 310, 40, 480, 200, IsGold);
    const int below = In(f, 160, 190, 320, 350, IsGold);
    EXPECT_GT(left, 1500);
    EXPECT_GT(right, 1500);
    EXPECT_GT(below, 1500);
    EXPECT_LT(std::abs(left - right), (left + right) / 10) << left << " on the left, " << right << " on the right";
    EXPECT_EQ(In(f, 0, 200, 150, 512, IsGold) + In(f, 330, 200, 480, 512, IsGold) + In(f, 0, 360, 480, 512, IsGold), 0);
    EXPECT_GT(In(f, 224, 100, 256, 145, SavedFrame::IsViolet), 40) << "the boss is drawn";
}

// Sixty steps into the drops at rank 16 the two rings have turned apart
// into a fan mirrored about the boss's upright, all of them orange.
TEST(BossSt5LastPhases, TheFanOfDropRings)
{
    const long shot = kMade + 150 + 60;
    HarnessTrace t;
    const SavedFrame f = Shot("boss_st5_sp4a", 16, shot, {}, &t);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_FALSE(f.Empty());
    const int left = In(f, 0, 0, 230, 512, IsOrange), right = In(f, 250, 0, 480, 512, IsOrange);
    EXPECT_GT(left, 4000);
    EXPECT_GT(right, 4000);
    EXPECT_LT(std::abs(left - right), (left + right) / 10) << left << " on the left, " << right << " on the right";
    EXPECT_GT(In(f, 200, 250, 280, 400, IsOrange), 200) << "below the boss";
    EXPECT_GT(In(f, 0, 100, 120, 220, IsOrange), 200) << "out to the side";
    EXPECT_EQ(In(f, 0, 420, 480, 512, IsOrange), 0) << "none near the bottom yet";
    EXPECT_GT(In(f, 224, 136, 256, 184, SavedFrame::IsViolet), 40) << "the boss is drawn";
}

// Each phase hit every step from its first, so that the fight ends in
// about 1500 steps with every attack seen; the shot key held and the
// player's keys tapped as a player would.
HarnessTrace PlayTheEnd(int def)
{
    std::vector<std::string> tokens = {"make=1:boss_st5_n3:240:160", "def=" + std::to_string(def), "rank=8",
                                       "backs=0", "--press", "10:90:1500,200:37:30,400:39:40,700:38:20,900:40:20"};
    for (const char* p : {"boss_st5_n3:3", "boss_st5_sp3a:2.5", "boss_st5_sp3b:2.5", "boss_st5_sp4a:6",
                          "boss_st5_sp4b:6"})
        tokens.push_back(std::string("hurt=") + p);
    return PlaySt5(1600, tokens);
}

TEST(BossSt5LastPhases, TheFightToTheClosingTalkPlaysTheSameTwice)
{
    for (int def : {1, 3}) {
        SCOPED_TRACE(def);
        const char v = def <= 1 ? 'a' : 'b';
        const HarnessTrace a = PlayTheEnd(def), b = PlayTheEnd(def);
        ASSERT_EQ(a.status, 0) << a.errors;
        ASSERT_EQ(b.status, 0) << b.errors;
        std::vector<std::string> chain;
        for (const Made& m : a.made)
            if (m.object.rfind("boss_st5_", 0) == 0 || m.object == "boss_break" || m.object == "talk_st5_b")
                chain.push_back(m.object);
        EXPECT_EQ(chain, (std::vector<std::string>{"boss_st5_n3", "boss_st5_wait_s", std::string("boss_st5_sp3") + v,
                                                   "boss_st5_wait", std::string("boss_st5_sp4") + v, "boss_break",
                                                   "talk_st5_b"}));
        // Every attack was at work before its end.
        for (const char* kind : {"tama_tusk_s_mura", "tama_l_gray", "tama_petal_st5_change3", "tama_drop_ki"})
            if (v == 'a') EXPECT_FALSE(a.MadeOf(kind).empty()) << kind;
        for (const char* kind : {"tama_tusk_s_mura", "tama_kl_dmid", "tama_petal_st5_change2", "tama_three_gray"})
            if (v == 'b') EXPECT_FALSE(a.MadeOf(kind).empty()) << kind;
        ASSERT_GE(a.random.size(), 1600u) << "a line for every frame";
        EXPECT_EQ(a.random, b.random);
        EXPECT_EQ(a.made.size(), b.made.size());
        EXPECT_EQ(a.at, b.at);
    }
}

}  // namespace
