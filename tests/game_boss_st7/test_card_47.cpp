// Spell card 47, the turning rain: the screen shaking while she comes in,
// the seeds from the top edge in the columns under the star's upward rays
// (strictly between 0 and 180 degrees), thickest at the sides; the two
// turrets, white on the left and yellow on the right with yellow glow and
// yellow fans, turning in mirror senses; the big ball aimed at the player;
// the turrets' harm passed on to her by half, none before step 240.
#include "tests/game_boss_st7/boss_st7_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr double kPlayerX = 300, kPlayerY = 440;
constexpr double kYellowServant = 101, kWhiteServant = 110, kYellowGlow = 107, kWhiteGlow = 111;

// At rank 1 the single ray turns back by 178 degrees a volley: the odd
// volleys up to the 43rd drop at 92, 96, ... 176 degrees; the 45th lies on
// 180 exactly and drops nothing; the even ones point down until the 46th
// comes round to 2 degrees.
struct Drop {
    int volley;
    double ray;
};
std::vector<Drop> RankOneDrops()
{
    std::vector<Drop> out;
    for (int m = 0; m <= 21; ++m) out.push_back({2 * m + 1, 92.0 + 4 * m});
    out.push_back({46, 2});
    out.push_back({48, 6});
    return out;
}

std::vector<double> Directions(const HarnessTrace& t, const std::string& kind, long frame)
{
    std::vector<double> out;
    for (const Made& m : MadeIn(t, kind, frame)) out.push_back(t.EachNumber(frame, kind + ".direction", m.id));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(BossSt7Card47, AtRankOneTheShakeTheRainTheTurretsAndTheBall)
{
    const long steps = 90 + 8 * 48 + 4;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp3a", 240, 160, steps,
        std::vector<std::string>{Rank(1), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                 "hurt=sv_st7_sp3a:4", "-watch", "stage_draw_manager.gap"} +
            WatchEach("sv_st7_sp3a", {"sprite_index", "efs_index", "hp", "max_hp", "parent_rate", "item_num"}) +
            WatchEach("boss_st7_sp3a", {"hp"}) + WatchEach("tama_dd_holy", {"direction"}) +
            WatchEach("tama_dd_ki", {"direction"}) + WatchEach("tama_big_ki", {"direction"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const int boss = t.MadeOf("boss_st7_sp3a").at(0).id;
    EXPECT_EQ(t.DestroyedAt(boss), -1);

    // Shaking through step 79, then dying away.
    auto gap = [&t](long step) { return std::strtod(t.Watched(kAt + step, "stage_draw_manager.gap").c_str(), nullptr); };
    for (long step = 1; step <= 79; ++step) ASSERT_GE(gap(step), 3.5) << step;
    for (long step = 80; step <= 86; ++step) EXPECT_LT(gap(step), gap(step - 1)) << step;
    EXPECT_EQ(gap(88), 0);
    EXPECT_EQ(gap(300), 0);
    EXPECT_EQ(FramesMaking(t, "ef_pow_charge"), (std::vector<long>{kAt + 30}));

    // The rain.
    const std::vector<Drop> drops = RankOneDrops();
    std::vector<long> expected;
    for (const Drop& d : drops) expected.push_back(kAt + 90 + 8 * d.volley);
    EXPECT_EQ(FramesMaking(t, "tama_seed_mid"), expected);
    for (const Drop& d : drops) {
        const std::vector<Made> seeds = MadeIn(t, "tama_seed_mid", kAt + 90 + 8 * d.volley);
        ASSERT_EQ(seeds.size(), 1u) << d.volley;
        EXPECT_NEAR(seeds[0].x, 240 + 240 * std::cos(d.ray * M_PI / 180), 1e-3) << d.volley;
        EXPECT_EQ(seeds[0].y, 0);
    }

    // The turrets: in place at step 90, the right one yellow from its Create.
    const std::vector<Made> turrets = t.MadeOf("sv_st7_sp3a");
    ASSERT_EQ(turrets.size(), 2u);
    const double at_x[] = {80, 400};
    for (int k = 0; k < 2; ++k) {
        const Made& m = turrets[k];
        EXPECT_EQ(m.frame, kAt + 90);
        EXPECT_EQ(m.x, at_x[k]);
        EXPECT_EQ(m.y, 80);
        EXPECT_EQ(t.EachNumber(m.frame, "sv_st7_sp3a.sprite_index", m.id), k ? kYellowServant : kWhiteServant);
        EXPECT_EQ(t.EachNumber(m.frame, "sv_st7_sp3a.efs_index", m.id), k ? kYellowGlow : kWhiteGlow);
        EXPECT_EQ(t.EachNumber(m.frame, "sv_st7_sp3a.max_hp", m.id), 999999);
        EXPECT_EQ(t.EachNumber(m.frame, "sv_st7_sp3a.parent_rate", m.id), 0.5);
        EXPECT_EQ(t.EachNumber(m.frame, "sv_st7_sp3a.item_num", m.id), 8);
        EXPECT_EQ(FirstMove(t, m.id, m.frame + 1, kAt + steps), -1);
    }
    // Fans of two from step 390 every 14, 32 pixels out, the left white
    // turning clockwise from 90, the right yellow anticlockwise from 270.
    std::vector<long> fans;
    for (long f = 390; f <= steps; f += 14) fans.push_back(kAt + f);
    EXPECT_EQ(FramesMaking(t, "tama_dd_holy"), fans);
    EXPECT_EQ(FramesMaking(t, "tama_dd_ki"), fans);
    for (size_t j = 0; j < fans.size(); ++j) {
        const double left = 90 - 8.5 * double(j), right = 270 + 8.5 * double(j);
        const std::vector<double> l = Directions(t, "tama_dd_holy", fans[j]);
        const std::vector<double> r = Directions(t, "tama_dd_ki", fans[j]);
        ASSERT_EQ(l.size(), 2u);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NEAR(l[0], left - 5, 1e-6) << j;
        EXPECT_NEAR(l[1], left + 5, 1e-6) << j;
        EXPECT_NEAR(r[0], right - 5, 1e-6) << j;
        EXPECT_NEAR(r[1], right + 5, 1e-6) << j;
        for (const Made& m : MadeIn(t, "tama_dd_holy", fans[j])) EXPECT_NEAR(std::hypot(m.x - 80, m.y - 80), 32, 1e-3);
        for (const Made& m : MadeIn(t, "tama_dd_ki", fans[j])) EXPECT_NEAR(std::hypot(m.x - 400, m.y - 80), 32, 1e-3);
    }
    // The big ball at 400, 48 pixels from her towards the player; the next
    // one is 300 steps on.
    EXPECT_EQ(FramesMaking(t, "tama_big_ki"), (std::vector<long>{kAt + 400}));
    const std::vector<Made> ball = MadeIn(t, "tama_big_ki", kAt + 400);
    ASSERT_EQ(ball.size(), 1u);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, kAt + 399, boss, &bx, &by));
    const double aim = HeadingOf(bx, by, kPlayerX, kPlayerY);
    EXPECT_NEAR(t.EachNumber(kAt + 400, "tama_big_ki.direction", ball[0].id), aim, 1e-3);
    EXPECT_NEAR(std::hypot(ball[0].x - bx, ball[0].y - by), 48, 1e-3);

    // The turrets take harm from their first step; she feels none of it
    // before step 240, then half of theirs as her own rate rises.
    EXPECT_LT(t.EachNumber(kAt + 200, "sv_st7_sp3a.hp", turrets[0].id), 999999);
    for (long step = 1; step <= 240; ++step) ASSERT_EQ(t.EachNumber(kAt + step, "boss_st7_sp3a.hp", boss), 1466) << step;
    EXPECT_LT(t.EachNumber(kAt + 260, "boss_st7_sp3a.hp", boss), 1466);
    const double lost = t.EachNumber(kAt + 400, "boss_st7_sp3a.hp", boss) - t.EachNumber(kAt + 401, "boss_st7_sp3a.hp", boss);
    EXPECT_NEAR(lost, 2 * 4 * 0.5, 1e-6);
}

// At the top rank: fans of five every 10 steps, a ball every 100, 14 rays;
// over the run the seeds fall most near the sides. The saved frame shows
// the rain and the two turrets in their colours.
TEST(BossSt7Card47, AtTheTopRankAndWhereTheSeedsFall)
{
    const long steps = 520, shot = 470;
    SavedFrame p;
    const HarnessTrace t = PlaySt7Made(
        "boss_st7_sp3a", 240, 160, steps,
        std::vector<std::string>{Rank(16), "stand=" + std::to_string(kPlayerX) + ":" + std::to_string(kPlayerY),
                                 "--shot", std::to_string(kAt + shot)} +
            WatchEach("tama_dd_ki", {"direction"}) + WatchEach("tama_seed_mid", {"mf_orig_speed"}),
        [&](const std::string& folder) { p = SavedFrame::Read(folder, kAt + shot, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    std::vector<long> fans;
    for (long f = 390; f <= steps; f += 10) fans.push_back(kAt + f);
    EXPECT_EQ(FramesMaking(t, "tama_dd_holy"), fans);
    EXPECT_EQ(FramesMaking(t, "tama_dd_ki"), fans);
    for (long f : fans) {
        EXPECT_EQ(MadeIn(t, "tama_dd_holy", f).size(), 5u);
        const std::vector<double> r = Directions(t, "tama_dd_ki", f);
        ASSERT_EQ(r.size(), 5u);
        std::vector<double> apart;
        for (double d : r) apart.push_back(TurnOf(r[0], d));
        std::sort(apart.begin(), apart.end());
        for (size_t i = 1; i < apart.size(); ++i) EXPECT_NEAR(apart[i] - apart[i - 1], 10, 1e-6) << f;
    }
    EXPECT_EQ(FramesMaking(t, "tama_big_ki"), (std::vector<long>{kAt + 400, kAt + 500}));

    // Every volley from 90 on drops seeds; at most 7 of the 14 rays point up.
    const std::vector<long> rain = FramesMaking(t, "tama_seed_mid");
    ASSERT_FALSE(rain.empty());
    EXPECT_EQ(rain[0], kAt + 90);
    int sides = 0, middle = 0;
    for (size_t k = 0; k < rain.size(); ++k) {
        EXPECT_EQ(rain[k], kAt + 90 + 8 * long(k));
        const std::vector<Made> seeds = MadeIn(t, "tama_seed_mid", rain[k]);
        EXPECT_GE(seeds.size(), 6u);
        EXPECT_LE(seeds.size(), 7u);
        for (const Made& m : seeds) {
            EXPECT_EQ(m.y, 0);
            EXPECT_NEAR(t.EachNumber(rain[k], "tama_seed_mid.mf_orig_speed", m.id), 2.3, 1e-6);
            sides += m.x < 80 || m.x > 400;
            middle += m.x > 160 && m.x < 320;
        }
    }
    EXPECT_GT(sides, 2 * middle) << sides << " " << middle;
    EXPECT_GT(middle, 0);

    ASSERT_FALSE(p.Empty());
    // Each turret in its own colour: yellow on the right, white on the
    // left, over the box about its centre.
    auto yellowness = [&p](double x, double y) {
        double sum = 0;
        int n = 0;
        for (double dx = -8; dx <= 8; dx += 1)
            for (double dy = -8; dy <= 8; dy += 1, ++n) {
                const uint32_t c = p.At(x + dx, y + dy);
                sum += std::min(SavedFrame::Red(c), SavedFrame::Green(c)) - SavedFrame::Blue(c);
            }
        return sum / n;
    };
    EXPECT_GT(yellowness(400, 80), yellowness(80, 80) + 10) << yellowness(400, 80) << " " << yellowness(80, 80);
}

}  // namespace

namespace {

// The side test is strict: a turret on the middle line is the white one.
TEST(BossSt7Card47, OnlyATurretRightOfTheMiddleIsYellow)
{
    struct Side {
        double x;
        bool yellow;
    };
    const Side kSides[] = {{240, false}, {240.5, true}};
    std::vector<std::string> tokens{Rank(1)};
    for (const Side& side : kSides) tokens.push_back("make=" + std::to_string(kAt + 1) + ":sv_st7_sp3a:" + std::to_string(side.x) + ":80");
    const HarnessTrace t = PlaySt7Made("boss_st7_sp3a", 240, 160, 10,
                                       tokens + WatchEach("sv_st7_sp3a", {"sprite_index", "efs_index", "dir", "flag"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> made = t.MadeOf("sv_st7_sp3a");
    ASSERT_EQ(made.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        const Made& m = made[k];
        EXPECT_NEAR(m.x, kSides[k].x, 1e-6);
        const long f = kAt + 5;
        EXPECT_EQ(t.Count(f, "sv_st7_sp3a"), 2);
        EXPECT_EQ(t.EachNumber(f, "sv_st7_sp3a.sprite_index", m.id), kSides[k].yellow ? kYellowServant : kWhiteServant);
        EXPECT_EQ(t.EachNumber(f, "sv_st7_sp3a.efs_index", m.id), kSides[k].yellow ? kYellowGlow : kWhiteGlow);
        EXPECT_EQ(t.EachNumber(f, "sv_st7_sp3a.dir", m.id), kSides[k].yellow ? 270 : 90);
        EXPECT_EQ(t.EachNumber(f, "sv_st7_sp3a.flag", m.id), kSides[k].yellow ? -1 : 1);
    }
}

}  // namespace
