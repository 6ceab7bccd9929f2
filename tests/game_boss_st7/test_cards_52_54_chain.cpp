// The end of the extra stage's boss: card 52 shot down, the survival card 53
// outlasted, the last card 54 driven to its last stage and shot down, each
// through its long interlude or the break, to the closing talk, read to its
// end, and the stage's clear. A saved frame of the last stage shows the
// swirl, the tusk ellipse and the seed streams.
#include "tests/game_boss_st7/boss_st7_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr long k52Fought = 92, kPause = 119, k53Lasts = 150, k54LastStageAt = 100, k54Fought = 170;
constexpr long k53At = k52Fought + 1 + kPause;
constexpr long k53Over = k53At + k53Lasts;  // its time set out the step before
constexpr long k54At = k53Over + kPause + 1;        // a time-out hands over a step later
constexpr long k54Over = k54At + k54Fought + 1;
constexpr long kTalkAt = k54Over + 149;
constexpr long kShot = k54At + 150;
constexpr int kSwirlSprite = 462;

std::string Taps()
{
    std::string taps;
    for (long f = kAt + kTalkAt + 8; f <= kAt + kTalkAt + 200; f += 12)
        taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:2";
    return taps;
}

TEST(St7Cards52To54Chain, FromCard52ThroughTheSurvivalAndTheLastCardToTheClear)
{
    SavedFrame p;
    const long steps = kTalkAt + 160;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp8a", 240, 160, steps,
        std::vector<std::string>{
            "gauge=1", Rank(8), "stand=240:440", "end=boss_st7_sp8a:" + std::to_string(k52Fought),
            "set=" + std::to_string(kAt + k53At + k53Lasts - 1) + ":boss_st7_sp9a:time=0.01",
            "set=" + std::to_string(kAt + k54At + k54LastStageAt) + ":boss_st7_sp10a:hp=999",
            "end=boss_st7_sp10a:" + std::to_string(k54Fought), "--press", Taps(), "--shot", std::to_string(kAt + kShot),
            "-calls", std::to_string(kAt + kShot) + "-" + std::to_string(kAt + kShot), "draw_sprite_pos"} +
            WatchEach("boss_base", {"special_id", "hp", "flag"}) + WatchEach("boss_beat_ars", {"angle"}),
        [&](const std::string& folder) { p = SavedFrame::Read(folder, kAt + kShot, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    // Each phase once, where the one before it ended.
    const struct { const char* object; long at; } order[] = {
        {"boss_st7_sp8a", 0},   {"boss_st7_sp9a", k53At},   {"boss_st7_sp10a", k54At},
        {"boss_break", k54Over}, {"talk_st7_c", kTalkAt},
    };
    for (const auto& o : order) EXPECT_EQ(FramesMaking(t, o.object), (std::vector<long>{kAt + o.at})) << o.object;
    EXPECT_EQ(FramesMaking(t, "boss_st7_wait"), (std::vector<long>{kAt + k52Fought + 1, kAt + k53Over}));
    // 53 outlasted, never shot down, counted as captured at (240, 120).
    const Made survival = t.MadeOf("boss_st7_sp9a").at(0);
    EXPECT_EQ(t.DestroyedAt(survival.id), kAt + k53Over);
    EXPECT_GT(t.EachNumber(kAt + k53Over - 1, "boss_base.hp", survival.id), 1000000);
    EXPECT_EQ(MadeIn(t, "gold_getter", kAt + k53Over).size(), 1u);
    const Made last = t.MadeOf("boss_st7_sp10a").at(0);
    EXPECT_NEAR(last.x, 240, 1e-6);
    EXPECT_NEAR(last.y, 120, 1e-6);

    // Its last stage at the saved frame: the swirl drawn 440 by 220 about
    // (240, 120) at its turn, the tusks and the seeds out.
    EXPECT_EQ(t.EachNumber(kAt + kShot, "boss_base.flag", last.id), 3);
    EXPECT_GT(t.Count(kAt + kShot, "tama_tusk_mura"), 40);
    EXPECT_GT(t.Count(kAt + kShot, "tama_seed_mura"), 40);
    const int swirl = t.MadeOf("boss_beat_ars").at(0).id;
    const double angle = t.EachNumber(kAt + kShot, "boss_beat_ars.angle", swirl);
    int drawn = 0;
    for (const std::string& c : t.CallsNamed(kAt + kShot, "draw_sprite_pos")) {
        const std::vector<double> a = CallArgs(c);
        if (a.size() != 11 || a[0] != kSwirlSprite) continue;
        ++drawn;
        const double corner = 220 * std::sqrt(2.0);
        const double dirs[4] = {135, 45, 315, 225};
        for (int k = 0; k < 4; ++k) {
            const double d = (dirs[k] + angle) * M_PI / 180;
            EXPECT_NEAR(a[2 + 2 * k], 240 + corner * std::cos(d), 0.01) << k;
            EXPECT_NEAR(a[3 + 2 * k], 120 - corner * std::sin(d) * 0.5, 0.01) << k;
        }
    }
    EXPECT_GE(drawn, 1);
    ASSERT_EQ(p.width, 960);
    const auto lit = [](uint32_t c, double, double) {
        return SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c) > 150;
    };
    EXPECT_GT(p.Count(40, 60, 440, 180, lit), 4000) << "the swirl and its bullets";

    // Shot down: the swirl goes with it; the talk, read, ends in the clear,
    // and an extra run goes nowhere further.
    EXPECT_EQ(t.DestroyedAt(swirl), kAt + k54Over);
    const Made talk = t.MadeOf("talk_st7_c").at(0);
    const long read = t.DestroyedAt(talk.id);
    ASSERT_GT(read, talk.frame);
    EXPECT_EQ(FramesMaking(t, "stage_clear"), (std::vector<long>{read}));
    for (long f = read; f <= kAt + steps; ++f) ASSERT_EQ(t.room.at(f), "rm_stage_7") << f - read;
}

}  // namespace
