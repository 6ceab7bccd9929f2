// The stage-3 boss's second spell card as the player sees it: the boss over
// its spell background, recoloured red by its strip, as the bombs burst into rings of green tusks; and one
// seed giving one trace.
#include "tests/game_boss_st3/boss_st3_play.h"
#include "tests/support/saved_frame.h"

namespace {

HarnessTrace Shot(int frames, SavedFrame* f)
{
    return PlaySt3(frames,
                   {"make=0:boss_st3_sp2a:240:160", "rank=8", "def=1", "shaders=1", "-watch-each", "boss_st3_sp2a.x", "-watch-each",
                    "boss_st3_sp2a.y", "--shot", std::to_string(frames)},
                   [&](const std::string& folder) { *f = SavedFrame::Read(folder, frames); });
}

// The spell background's red, the bombs' deep green and the pale green
// glow of the tusks.
template <typename Pick>
int Of(const SavedFrame& f, Pick pick)
{
    return f.Pixels([&](uint32_t c) { return pick(SavedFrame::Red(c), SavedFrame::Green(c), SavedFrame::Blue(c)); });
}
int Red(const SavedFrame& f)
{
    return Of(f, [](int r, int g, int b) { return r > g + 40 && r > b + 40; });
}
int DeepGreen(const SavedFrame& f)
{
    return Of(f, [](int r, int g, int b) { return g > r + 40 && g > b + 40; });
}
int PaleGreen(const SavedFrame& f)
{
    return Of(f, [](int r, int g, int b) { return g > 200 && r > 150 && g >= r && g >= b; });
}

TEST(BossSt3Frames, TheBombsBurstOverTheSpellBackground)
{
    SavedFrame before, after;
    const HarnessTrace quiet = Shot(265, &before);
    ASSERT_EQ(quiet.status, 0) << quiet.errors;
    const HarnessTrace t = Shot(285, &after);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_GT(after.width, 0);
    const Made phase = t.MadeOf("boss_st3_sp2a").at(0);
    EXPECT_EQ(t.MadeOf("bossback_diraz").size(), 1u);
    EXPECT_EQ(FramesMaking(t, "tama_tusk_s_mid"), (std::vector<long>{phase.frame + 270}));
    EXPECT_TRUE(quiet.MadeOf("tama_tusk_s_mid").empty());

    const double x = t.EachNumber(285, "boss_st3_sp2a.x", phase.id), y = t.EachNumber(285, "boss_st3_sp2a.y", phase.id);
    EXPECT_NEAR(x, 240, 1) << "it glided to (240, 140)";
    EXPECT_NEAR(y, 140, 3);
    EXPECT_NE(after.At(x, y), after.At(x, y + 200)) << "the boss is drawn";
    const int pixels = after.width * after.height;
    EXPECT_GT(Red(after), pixels / 3) << "the spell background";
    EXPECT_GT(DeepGreen(before), 10000) << "ten bombs at rest";
    // The tusks' own glow is deep green at its rim, so the bursting is read
    // from the trace: every bomb has gone between the two shots.
    const std::vector<Made> bombs = t.MadeOf("tama_big_boss3_bomb");
    ASSERT_FALSE(bombs.empty());
    for (const Made& bomb : bombs) {
        EXPECT_GT(t.DestroyedAt(bomb.id), 265) << bomb.id;
        EXPECT_LE(t.DestroyedAt(bomb.id), 285) << bomb.id;
    }
    EXPECT_GT(PaleGreen(after), 5 * PaleGreen(before) + 20000)
        << "rings of tusks, " << PaleGreen(before) << " pixels before, " << PaleGreen(after) << " after";
}

TEST(BossSt3Frames, OneSeedGivesOneTrace)
{
    const std::vector<std::string> tokens = {"make=0:boss_st3_sp2a:240:160", "rank=1", "def=1"};
    const HarnessTrace a = PlaySt3(380, tokens), b = PlaySt3(380, tokens);
    ASSERT_EQ(a.status, 0) << a.errors;
    ASSERT_EQ(b.status, 0) << b.errors;
    ASSERT_FALSE(a.MadeOf("tama_tusk_s_mid").empty());
    EXPECT_EQ(a.random, b.random);
    ASSERT_EQ(a.made.size(), b.made.size());
    for (size_t k = 0; k < a.made.size(); ++k) {
        EXPECT_EQ(a.made[k].object, b.made[k].object) << k;
        EXPECT_EQ(a.made[k].x, b.made[k].x) << k;
        EXPECT_EQ(a.made[k].y, b.made[k].y) << k;
    }
    EXPECT_EQ(a.at, b.at);
}

}  // namespace
