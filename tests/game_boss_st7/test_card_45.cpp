// Spell card 45: the charge and the waves of diving servants by the wave
// table, the pairs at their columns and the single ones under the player;
// each servant's climbing spiral column, its widening curtain, the half ring
// from the top edge and its shrinking away; a defeat while they glide takes
// them before they fire. Also the frame of the first three spell cards, a
// row each.
#include "tests/game_boss_st7/boss_st7_play.h"
#include "tests/support/saved_frame.h"

namespace {

// ---- the frame of the three cards ----

struct CardRow {
    const char* object;
    double special_id, hp;
    double next_boss;  // object index
};
constexpr double kWaitIndex = 9;
const CardRow kCards[] = {
    {"boss_st7_sp1a", 45, 1124, 12},   // boss_st7_n2
    {"boss_st7_sp2a", 46, 1124, 600},  // boss_st7_sp3a
    {"boss_st7_sp3a", 47, 1466, 13},   // boss_st7_n3
};

class BossSt7SpellFrame : public testing::TestWithParam<CardRow> {};

// Made where the interlude stood, hit every step: it glides to the top
// middle, keeps its life through step 240 and loses it from then on.
TEST_P(BossSt7SpellFrame, ValuesGlideAndNoHarmBeforeStep240)
{
    const CardRow& row = GetParam();
    const std::string card = row.object;
    const HarnessTrace t = PlaySt7Made(
        card, 200, 160, 250,
        std::vector<std::string>{Rank(4), "hurt=" + card + ":50", "stand=240:440"} +
            WatchEach(card, {"special_id", "hp", "max_hp", "time", "max_time", "timer_flag", "next_boss",
                             "next_instance", "item_num", "time_rate_start"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int id = t.MadeOf(card).at(0).id;
    const long f = kAt + 1;
    EXPECT_EQ(t.EachNumber(f, card + ".special_id", id), row.special_id);
    EXPECT_EQ(t.EachNumber(f, card + ".max_hp", id), row.hp);
    EXPECT_EQ(t.EachNumber(f, card + ".max_time", id), 60);
    EXPECT_NEAR(t.EachNumber(f, card + ".time", id), 60 - 1.0 / 60, 1e-6);
    EXPECT_EQ(t.EachNumber(f, card + ".timer_flag", id), 0);
    EXPECT_EQ(t.EachNumber(f, card + ".next_boss", id), row.next_boss);
    EXPECT_EQ(t.EachNumber(f, card + ".next_instance", id), kWaitIndex);
    EXPECT_EQ(t.EachNumber(f, card + ".item_num", id), 24);
    EXPECT_EQ(t.EachNumber(f, card + ".time_rate_start", id), 240);
    EXPECT_EQ(MadeIn(t, "bossback_beat", kAt).size(), 1u);
    for (long step = 1; step <= 240; ++step)
        ASSERT_EQ(t.EachNumber(kAt + step, card + ".hp", id), row.hp) << step;
    EXPECT_LT(t.EachNumber(kAt + 250, card + ".hp", id), row.hp);
    // A slowing glide from where it was made to (240, 100).
    double x, y;
    ASSERT_TRUE(StoodAt(t, kAt + 1, id, &x, &y));
    EXPECT_GT(y, 100);
    EXPECT_LT(x, 240);
    ASSERT_TRUE(StoodAt(t, kAt + 120, id, &x, &y));
    EXPECT_NEAR(x, 240, 0.5);
    EXPECT_NEAR(y, 100, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Cards, BossSt7SpellFrame, testing::ValuesIn(kCards),
                         [](const auto& info) { return std::string(info.param.object).substr(9); });

// ---- spell card 45 ----

constexpr double kPlayerX = 300, kPlayerY = 420, kBottom = 504;
constexpr int kRank = 8;  // the second band: 11 bullets in the top half ring
constexpr long kShot = 190;

struct Wave {
    long step;
    std::vector<double> columns;
};
const Wave kWaves[] = {
    {61, {440, 40}}, {233, {360, 120}}, {405, {kPlayerX}}, {449, {kPlayerX}}, {493, {kPlayerX}}, {665, {440, 40}},
};

// What of one object a frame made within `near` of (x, y).
std::vector<Made> MadeNear(const HarnessTrace& t, const std::string& object, long frame, double x, double y,
                           double near)
{
    std::vector<Made> out;
    for (const Made& m : MadeIn(t, object, frame))
        if (std::hypot(m.x - x, m.y - y) <= near) out.push_back(m);
    return out;
}

class BossSt7Card45 : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        run_ = new HarnessTrace(PlaySt7Made(
            "boss_st7_sp1a", 240, 160, 700,
            std::vector<std::string>{Rank(kRank), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                     "--shot", std::to_string(kAt + kShot)} +
                WatchEach("sv_st7_sp1a", {"hp", "parent_rate", "del_flag", "depend_flag", "count"}),
            [](const std::string& folder) { shot_ = new SavedFrame(SavedFrame::Read(folder, kAt + kShot, SavedFrame::kStageScreen)); }));
    }
    static void TearDownTestSuite()
    {
        delete run_;
        delete shot_;
    }
    static HarnessTrace* run_;
    static SavedFrame* shot_;
};
HarnessTrace* BossSt7Card45::run_ = nullptr;
SavedFrame* BossSt7Card45::shot_ = nullptr;

TEST_F(BossSt7Card45, ChargesAndWavesByTheTable)
{
    const HarnessTrace& t = *run_;
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp1a").at(0).id;
    EXPECT_EQ(t.DestroyedAt(boss), -1);
    // The boss's own charges, at her place; the servants' come at the bottom.
    std::vector<long> charges;
    for (const Made& m : t.MadeOf("ef_pow_charge"))
        if (m.y < 200) charges.push_back(m.frame - kAt);
    EXPECT_EQ(charges, (std::vector<long>{1, 344}));
    std::vector<long> waves;
    for (const Made& m : t.MadeOf("sv_st7_sp1a")) waves.push_back(m.frame - kAt);
    EXPECT_EQ(waves, (std::vector<long>{61, 61, 233, 233, 405, 449, 493, 665, 665}));
    // Three single servants at once.
    EXPECT_EQ(t.Count(kAt + 494, "sv_st7_sp1a"), 3);
    // She stays where her glide ended.
    double x, y;
    for (long step : {120L, 400L, 700L}) {
        ASSERT_TRUE(StoodAt(t, kAt + step, boss, &x, &y));
        EXPECT_NEAR(x, 240, 0.5);
        EXPECT_NEAR(y, 100, 0.5);
    }
}

TEST_F(BossSt7Card45, EachServantDivesToItsColumnAndFiresItsColumnCurtainAndHalfRing)
{
    const HarnessTrace& t = *run_;
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> servants = t.MadeOf("sv_st7_sp1a");
    size_t next = 0;
    for (const Wave& w : kWaves) {
        for (double column : w.columns) {
            ASSERT_LT(next, servants.size());
            const Made& sv = servants[next++];
            ASSERT_EQ(sv.frame, kAt + w.step);
            const long born = sv.frame;
            EXPECT_EQ(t.EachNumber(born + 1, "sv_st7_sp1a.hp", sv.id), 120);
            EXPECT_EQ(t.EachNumber(born + 1, "sv_st7_sp1a.parent_rate", sv.id), 0.5);
            EXPECT_EQ(t.EachNumber(born + 1, "sv_st7_sp1a.depend_flag", sv.id), 1);
            if (w.step > 600) continue;  // the run ends as it dives
            double x, y;
            ASSERT_TRUE(StoodAt(t, born + 70, sv.id, &x, &y)) << w.step;
            EXPECT_NEAR(x, column, 0.5) << w.step;
            EXPECT_NEAR(y, kBottom, 0.5) << w.step;

            // A grey charge as it lands.
            EXPECT_EQ(MadeNear(t, "ef_pow_charge", born + 60, column, kBottom, 1).size(), 1u) << w.step;
            EXPECT_TRUE(MadeNear(t, "tama_kome_holy", born + 89, column, kBottom, 9).empty());
            // Two mirrored pairs a burst, 12 pixels higher each burst, up to
            // the top edge.
            for (long c = 0; c <= 42; ++c) {
                const std::vector<Made> burst =
                    MadeNear(t, "tama_kome_holy", born + 90 + c, column, kBottom - 12 * c, 9);
                ASSERT_EQ(burst.size(), 4u) << w.step << " burst " << c;
                double cx = 0, cy = 0;
                for (const Made& m : burst) cx += m.x / 4, cy += m.y / 4;
                EXPECT_NEAR(cx, column, 1e-3) << w.step << " burst " << c;
                EXPECT_NEAR(cy, kBottom - 12 * c, 1e-3) << w.step << " burst " << c;
                for (const Made& m : burst) EXPECT_NEAR(std::hypot(m.x - cx, m.y - cy), 8, 1e-3);
            }
            // Marked for removal with its 45th burst, shrinking away after;
            // the bursts go on above the field meanwhile.
            EXPECT_EQ(t.EachNumber(born + 140, "sv_st7_sp1a.count", sv.id), 51);
            EXPECT_EQ(t.EachNumber(born + 133, "sv_st7_sp1a.del_flag", sv.id), 0);
            EXPECT_EQ(t.EachNumber(born + 134, "sv_st7_sp1a.del_flag", sv.id), 1);
            const long gone = t.DestroyedAt(sv.id);
            EXPECT_GT(gone, born + 140);
            EXPECT_LT(gone, born + 150);
            for (long c = 0; c < 60; ++c)
                EXPECT_TRUE(MadeNear(t, "tama_kome_holy", gone + 1, column, kBottom - 12 * c, 1).empty());
            // The half ring from the top edge straight above it, 11 at this
            // rank.
            const std::vector<Made> ring = MadeIn(t, "tama_kl_holy", born + 135);
            std::vector<Made> above;
            for (const Made& m : ring)
                if (std::abs(m.x - column) < 1e-6 && m.y == 0) above.push_back(m);
            EXPECT_EQ(above.size(), 11u) << w.step;
            // The curtain: a flame each side every second step, 22 pixels
            // further out each time, 44 after the half ring.
            for (long c = 0; c <= 24; ++c) {
                const long f = born + 90 + 2 * c;
                std::vector<double> offsets;
                for (const Made& m : MadeIn(t, "tama_fire_holy", f))
                    if (std::abs(m.y - kBottom) < 1e-3 && m.x >= 0 && m.x <= 480) offsets.push_back(m.x - column);
                const double out = 11 + 22 * (c <= 22 ? c : c + 1);
                auto has = [&offsets](double d) {
                    return std::any_of(offsets.begin(), offsets.end(), [d](double o) { return std::abs(o - d) < 1e-3; });
                };
                // Those made beyond the field's sides are gone at once.
                size_t inside = 0;
                for (double d : {out, -out})
                    if (column + d >= 0 && column + d <= 480) {
                        EXPECT_TRUE(has(d)) << w.step << " pair " << c << " at " << d;
                        ++inside;
                    }
                // Alone until the next single servant starts its own.
                if (w.columns.size() == 1 && c < 22) EXPECT_EQ(offsets.size(), inside) << w.step << " pair " << c;
            }
            EXPECT_TRUE(MadeIn(t, "tama_fire_holy", born + 91).empty());
        }
    }
    EXPECT_EQ(next, servants.size());
}

// In the saved frame the first pair stand on the bottom row, each under a
// column of holy grains that reaches up the field.
TEST_F(BossSt7Card45, TheSavedFrameShowsTheColumns)
{
    ASSERT_FALSE(shot_->Empty());
    auto bright = [](uint32_t c) { return SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c) > 600; };
    for (double column : {40.0, 440.0}) {
        int lit = 0, aside = 0;
        for (double y = 60; y < 480; y += 4)
            for (double dx = -16; dx <= 16; dx += 2) {
                lit += bright(shot_->At(column + dx, y));
                aside += bright(shot_->At(column < 240 ? 150 + dx : 330 + dx, y));
            }
        EXPECT_GT(lit, 3 * aside + 100) << column;
    }
}

// A defeat while the second pair glide down takes them before they fire.
TEST(BossSt7Card45Alone, ADefeatTakesTheGlidingServants)
{
    const HarnessTrace t = PlaySt7Made("boss_st7_sp1a", 240, 160, 420,
                                       std::vector<std::string>{Rank(kRank), "end=boss_st7_sp1a:250"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp1a").at(0).id;
    const long beaten = t.DestroyedAt(boss);
    ASSERT_EQ(beaten, kAt + 251);
    const std::vector<Made> servants = t.MadeOf("sv_st7_sp1a");
    ASSERT_EQ(servants.size(), 4u);
    for (size_t k = 2; k < 4; ++k) EXPECT_EQ(t.DestroyedAt(servants[k].id), beaten) << k;
    // Only the first pair ever fired.
    for (const char* kind : {"tama_kome_holy", "tama_fire_holy", "tama_kl_holy"})
        for (const Made& m : t.MadeOf(kind)) EXPECT_LT(m.frame, kAt + 204) << kind;
    EXPECT_EQ(FramesMaking(t, "boss_st7_wait"), (std::vector<long>{beaten}));
}

TEST(BossSt7Card45Alone, WithoutAPlayerTheSingleServantsDiveDownTheMiddle)
{
    const HarnessTrace alone =
        PlaySt7Made("boss_st7_sp1a", 240, 160, 470, {Rank(kRank), "drop=" + std::to_string(kAt + 300) + ":player"});
    ASSERT_EQ(alone.status, 0) << alone.errors;
    ASSERT_EQ(alone.Count(kAt + 400, "player_eldy"), 0);
    const std::vector<Made> single = MadeIn(alone, "sv_st7_sp1a", kAt + 405);
    ASSERT_EQ(single.size(), 1u);
    double x, y;
    ASSERT_TRUE(StoodAt(alone, kAt + 466, single[0].id, &x, &y));
    EXPECT_NEAR(x, 240, 0.5);
    EXPECT_NEAR(y, kBottom, 0.5);
}

}  // namespace
