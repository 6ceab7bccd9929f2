// The stage-6 boss's change of form: the break after a second spell card,
// at (240, 150) after a defeat and where the boss stood after a time-out,
// gives way 150 steps later to the second entrance there. Unseen, it stops
// the music and the stage's climb, gathers eighteen bursts of blots while
// its alarm 0 reads 147 ... 96, flares red charges at 20, 30 ... 120 under a
// growing shake; at 150 six blots burst out, the rock shaft rises, the
// next attack comes with the body's animation, and two rings of chain
// heads fly, one with a head at the player, one with the player between
// two heads.
#include <algorithm>

#include "tests/game_boss_st6/boss_st6_play.h"
#include "tests/support/saved_frame.h"

namespace {

constexpr double kX = 240, kY = 150, kPlayerX = 240, kPlayerY = 400;

struct EntranceCase {
    int rank;
    int heads;                   // in each ring
    double inner_speed, outer_speed;
};

const EntranceCase kCases[] = {
    {1, 8, 3, 4},
    {16, 14, 4.125, 5.5},
};

class BossSt6SecondEntrance : public testing::TestWithParam<EntranceCase> {};

TEST_P(BossSt6SecondEntrance, DarknessChargesThenTheSecondForm)
{
    const EntranceCase& c = GetParam();
    // The second attack sets the stage climbing and is gone before the
    // entrance comes.
    // Made once the stage's music has started.
    const long made = kAt + 30;
    const HarnessTrace t = PlaySt6(
        int(made + 175),
        {"make=" + std::to_string(made - 8) + ":boss_st6_n2:240:120", "drop=" + std::to_string(made - 2) + ":boss_st6_n2",
         "make=" + std::to_string(made) + ":boss_st6_appear_2:240:150", Rank(c.rank), "stand=240:400", "-calls", "draw_sprite_ext,audio_group_stop_all", "-watch-each",
         "stage_base.vspeed", "-watch-each", "stage_base.speed", "-watch", "global.playing_bgm", "-watch",
         "stage_draw_manager.gap", "-watch-each", "boss_st6_appear_2.alarm[0]", "-watch-each", "boss_base.anim_count",
         "-watch-each", "boss_base.y_count", "-watch-each", "boss_base.image_index", "-watch-each",
         "boss_base.anim_mode", "-watch-each", "ef_pow_charge.scale", "-watch-each", "ef_pow_charge.image_blend",
         "-watch-each", "chainhead_normal.speed", "-watch-each", "chainhead_normal.direction"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    ASSERT_FALSE(FramesSounding(t, "bgm_st_06").empty());
    EXPECT_LT(FramesSounding(t, "bgm_st_06").back(), made) << "the stage's music should be on";
    const Made e = t.MadeOf("boss_st6_appear_2").at(0);
    const long base = e.frame;
    const int id = e.id;

    // The music stops in its Create and none starts; the stage's climb ends.
    EXPECT_EQ(t.CallsNamed(base, "audio_group_stop_all").size(), 1u);
    EXPECT_EQ(t.Watched(base, "global.playing_bgm"), "-4");
    for (long f = base; f <= base + 169; ++f)
        for (const std::string& s : t.sounds.count(f) ? t.sounds.at(f) : std::vector<std::string>{})
            EXPECT_NE(s.rfind("bgm_", 0), 0u) << s << " at " << f - base;
    const std::map<int, std::string> climbing = t.EachOf(base - 1, "stage_base.vspeed");
    ASSERT_EQ(climbing.size(), 1u);
    const int stage = climbing.begin()->first;
    EXPECT_NEAR(std::strtod(climbing.begin()->second.c_str(), nullptr), -0.2, 1e-6);
    EXPECT_EQ(t.EachNumber(base, "stage_base.speed", stage), 0);
    EXPECT_EQ(t.EachNumber(base + 170, "stage_base.speed", stage), 0);

    // Unseen until the next attack takes over.
    for (long k = 0; k <= 149; ++k) ASSERT_EQ(BodyDraws(t, base + k), 0) << "step " << k;
    EXPECT_EQ(FramesSounding(t, "se_appear"), (std::vector<long>{base + 10}));
    EXPECT_EQ(FramesSounding(t, "se_break_burn"), (std::vector<long>{base + 150}));

    // Eighteen bursts of three blots 200 to 300 px out.
    std::vector<long> bursts;
    for (long k = 3; k <= 54; k += 3) bursts.push_back(base + k);
    ASSERT_EQ(FramesMaking(t, "dark_effect_a"), bursts);
    for (long f : bursts) {
        EXPECT_EQ(t.EachNumber(f, "boss_st6_appear_2.alarm[0]", id), 150 - (f - base));
        const std::vector<Made> blots = MadeIn(t, "dark_effect_a", f);
        ASSERT_EQ(blots.size(), 3u);
        for (const Made& b : blots) {
            EXPECT_GE(std::hypot(b.x - kX, b.y - kY), 200);
            EXPECT_LE(std::hypot(b.x - kX, b.y - kY), 300);
        }
    }
    // Red charges at scale 2 every 10 steps from 20 while alarm 0 reads
    // above 30.
    std::vector<long> charges, made_charges;
    for (long k = 20; k <= 120; k += 10) charges.push_back(base + k);
    std::vector<long> later;
    for (long f : FramesMaking(t, "ef_pow_charge"))
        if (f >= base) (f <= base + 150 ? made_charges : later).push_back(f);  // not the second attack's
    ASSERT_EQ(made_charges, charges);
    // The third attack's own, at its first step.
    EXPECT_EQ(later, (std::vector<long>{base + 151}));
    for (long f : charges) {
        const Made ch = MadeIn(t, "ef_pow_charge", f).at(0);
        EXPECT_NEAR(ch.x, kX, 1e-6);
        EXPECT_NEAR(ch.y, kY, 1e-6);
        EXPECT_EQ(t.EachNumber(f, "ef_pow_charge.scale", ch.id), 2);
        EXPECT_EQ(t.EachNumber(f, "ef_pow_charge.image_blend", ch.id), 255);
    }
    // The shake builds to a ninth of its age, and to a sixth at the change.
    for (long k : {9L, 45L, 90L, 144L}) {
        EXPECT_GE(std::strtod(t.Watched(base + k, "stage_draw_manager.gap").c_str(), nullptr), k / 9.0 - 1e-6) << k;
    }
    EXPECT_NEAR(std::strtod(t.Watched(base + 150, "stage_draw_manager.gap").c_str(), nullptr), 25, 1e-6);

    // The change at 150: six blots out, the backdrop at (0, 0), the next
    // attack at the entrance's place with its animation, the entrance gone.
    const long at = base + 150;
    EXPECT_EQ(MadeIn(t, "dark_effect_b", at).size(), 6u);
    const std::vector<Made> back = t.MadeOf("back_st6_t");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].frame, at);
    EXPECT_EQ(back[0].x, 0);
    EXPECT_EQ(back[0].y, 0);
    const std::vector<Made> next = t.MadeOf("boss_st6_n3");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, at);
    EXPECT_NEAR(next[0].x, kX, 1e-6);
    EXPECT_NEAR(next[0].y, kY, 1e-6);
    EXPECT_EQ(t.DestroyedAt(id), at);
    EXPECT_EQ(t.EachNumber(at, "boss_base.anim_count", next[0].id),
              t.EachNumber(at - 1, "boss_base.anim_count", id) + 1);
    for (const char* v : {"boss_base.y_count", "boss_base.anim_mode"})
        EXPECT_FALSE(std::isnan(t.EachNumber(at, v, next[0].id))) << v;
    EXPECT_GE(t.EachNumber(at, "boss_base.y_count", next[0].id), t.EachNumber(at - 1, "boss_base.y_count", id));

    // Two rings of chain heads 10 px out: the slower with a head straight
    // at the player, the faster with the player midway between two.
    const std::vector<Made> heads = MadeIn(t, "chainhead_normal", at);
    ASSERT_EQ(heads.size(), size_t(2 * c.heads));
    EXPECT_EQ(t.MadeOf("chainhead_normal").size(), heads.size());
    const double aim = HeadingOf(kX, kY, kPlayerX, kPlayerY);
    for (double speed : {c.inner_speed, c.outer_speed}) {
        std::vector<double> turns;
        for (const Made& h : heads) {
            if (std::fabs(t.EachNumber(at, "chainhead_normal.speed", h.id) - speed) > 1e-6) continue;
            EXPECT_NEAR(std::hypot(h.x - kX, h.y - kY), 10, 1e-3);
            turns.push_back(Wrap360(t.EachNumber(at, "chainhead_normal.direction", h.id) - aim));
        }
        ASSERT_EQ(turns.size(), size_t(c.heads)) << speed;
        std::sort(turns.begin(), turns.end());
        const double step = 360.0 / c.heads;
        const double offset = speed == c.inner_speed ? 0 : step / 2;
        for (size_t k = 0; k < turns.size(); ++k) EXPECT_NEAR(turns[k], offset + step * k, 1e-3) << speed;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranks, BossSt6SecondEntrance, testing::ValuesIn(kCases));

// From the end of a second spell card: the break where the card ends,
// (240, 150) after a defeat even when the boss had hopped away, where it
// stood after a time-out; 150 steps later (149 counted from the frame of a
// defeat) the entrance in the break's place, and 150 after that the next
// attack there over the rock shaft.
struct EndCase {
    bool defeat;
    // A defeat makes the break in the begin step, before that step's alarm
    // pass counts its alarm down once; a time-out makes it after.
    long break_steps;
};

class BossSt6SecondForm : public testing::TestWithParam<EndCase> {};

TEST_P(BossSt6SecondForm, FromTheBreakAfterDefeatOrTimeOut)
{
    constexpr long kEndAt = 420;
    const bool defeat = GetParam().defeat;
    const long steps = GetParam().break_steps;
    const std::string ending = defeat ? "end=boss_st6_sp2a:" + std::to_string(kEndAt)
                                      : "set=" + std::to_string(kAt + kEndAt) + ":boss_st6_sp2a:time=0";
    const HarnessTrace t = PlayMade("boss_st6_sp2a", 240, 100, kEndAt + 310, {"gauge=1", Rank(1), ending});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const Made card = t.MadeOf("boss_st6_sp2a").at(0);
    const std::vector<Made> brk = t.MadeOf("boss_break");
    ASSERT_EQ(brk.size(), 1u);
    const long ended = brk[0].frame;
    EXPECT_EQ(t.DestroyedAt(card.id), ended);
    EXPECT_GE(ended, card.frame + kEndAt);
    EXPECT_LE(ended, card.frame + kEndAt + 2);
    double bx, by;
    ASSERT_TRUE(StoodAt(t, ended - 1, card.id, &bx, &by));
    EXPECT_GT(std::hypot(bx - 240, by - 150), 5) << "the boss should have hopped away";
    if (defeat) {
        EXPECT_NEAR(brk[0].x, 240, 1e-6);
        EXPECT_NEAR(brk[0].y, 150, 1e-6);
    } else {
        EXPECT_NEAR(brk[0].x, bx, 1);
        EXPECT_NEAR(brk[0].y, by, 1);
    }
    EXPECT_EQ(t.DestroyedAt(brk[0].id), ended + steps);
    const std::vector<Made> entrance = t.MadeOf("boss_st6_appear_2");
    ASSERT_EQ(entrance.size(), 1u);
    EXPECT_EQ(entrance[0].frame, ended + steps);
    EXPECT_NEAR(entrance[0].x, brk[0].x, 1e-6);
    EXPECT_NEAR(entrance[0].y, brk[0].y, 1e-6);
    const std::vector<Made> next = t.MadeOf("boss_st6_n3");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, ended + steps + 150);
    EXPECT_NEAR(next[0].x, brk[0].x, 1e-6);
    EXPECT_NEAR(next[0].y, brk[0].y, 1e-6);
    EXPECT_EQ(FramesMaking(t, "back_st6_t"), (std::vector<long>{ended + steps + 150}));
    EXPECT_EQ(t.Count(ended + steps + 159, "back_st6_t"), 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, BossSt6SecondForm, testing::Values(EndCase{true, 149}, EndCase{false, 150}));

}  // namespace

namespace {

// A fight made at the second spell card and beaten by hits comes back in the
// second form: the third attack with its two servants beside the boss over
// the rock shaft, each servant a red glow.
TEST(BossSt6SecondFormFight, TheThirdAttackFightsOverTheRockShaft)
{
    constexpr long kEndAt = 420;
    // Shot down at kEndAt, the break 149 steps, the entrance 150, the
    // servants at the attack's step 120.
    const long n3_at = kAt + kEndAt + 1 + 149 + 150, shot = n3_at + 200;
    SavedFrame frame;
    const HarnessTrace t = PlayMade("boss_st6_sp2a", 240, 100, shot - kAt + 2,
                                    {"gauge=1", Rank(8), "end=boss_st6_sp2a:" + std::to_string(kEndAt), "--shot",
                                     std::to_string(shot)},
                                    [&](const std::string& folder) {
                                        frame = SavedFrame::Read(folder, shot, SavedFrame::kStageScreen);
                                    });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> n3 = t.MadeOf("boss_st6_n3");
    ASSERT_EQ(n3.size(), 1u);
    EXPECT_EQ(n3[0].frame, n3_at);
    EXPECT_EQ(t.Count(shot, "boss_st6_n3"), 1);
    EXPECT_EQ(t.Count(shot, "back_st6_t"), 1);
    const std::vector<Made> servants = t.MadeOf("sv_st6_n3");
    ASSERT_EQ(servants.size(), 2u);
    ASSERT_FALSE(frame.Empty());
    for (const Made& sv : servants) {
        EXPECT_EQ(sv.frame, n3_at + 120);
        EXPECT_EQ(t.DestroyedAt(sv.id), -1);
        double x, y;
        ASSERT_TRUE(StoodAt(t, shot, sv.id, &x, &y));
        const int glow = frame.Count(x - 20, y - 20, x + 20, y + 20, [](uint32_t c, double, double) {
            return SavedFrame::Red(c) > 200 && SavedFrame::Green(c) < 160;
        });
        EXPECT_GT(glow, 200) << "no red glow at the servant by " << x << ", " << y;
    }
}

}  // namespace
