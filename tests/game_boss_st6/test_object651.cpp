// The clover-fan option: made beside an owner, it fires from its next step
// every 20 steps 3, 4, 5 or 5 volleys by rank band, each two fans of 2 to
// 5 clovers over 30 degrees, 48 px out, at right angles to the player, and
// goes with its last volley; its owner's end removes it sooner.
#include "tests/game_boss_st6/final_spell_play.h"

using namespace final_spell;

namespace {

struct OptionCase {
    int rank;
    int volleys, fan;
};

const OptionCase kCases[] = {{1, 3, 2}, {5, 3, 2}, {6, 4, 3}, {9, 4, 3}, {10, 5, 4}, {15, 5, 4}, {16, 5, 5}};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << "rank " << c.rank; }

constexpr double kX = 240, kY = 200;

// An owner that stays put, then the option beside it in the next frame.
std::vector<std::string> OptionTokens(const std::string& rank)
{
    return {"make=" + std::to_string(kAt) + ":boss_st6_wait:240:100",
            "make=" + std::to_string(kAt + 1) + ":object651:240:200", rank, kStand};
}

const std::vector<std::string> kWatch =
    WatchEach("tama_horm_st5_clover", {"direction", "speed", "shine_flag", "bullet_outside_count"});

class Object651 : public testing::TestWithParam<OptionCase> {};

TEST_P(Object651, ItsVolleysOfCloverFans)
{
    const OptionCase& c = GetParam();
    const HarnessTrace t = PlaySt6(int(kAt + 1 + 20 * c.volleys + 10), OptionTokens(Rank(c.rank)) + kWatch);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;
    const std::vector<Made> options = t.MadeOf("object651");
    ASSERT_EQ(options.size(), 1u);
    const long made = options[0].frame;
    EXPECT_EQ(made, kAt + 1);

    std::vector<long> volleys;
    for (int k = 0; k < c.volleys; ++k) volleys.push_back(made + 1 + 20 * k);
    ASSERT_EQ(FramesMaking(t, "tama_horm_st5_clover"), volleys);
    EXPECT_EQ(t.DestroyedAt(options[0].id), volleys.back());

    const double aim = HeadingOf(kX, kY, kPlayerX, kPlayerY);
    for (long f : volleys) {
        EXPECT_EQ(t.SoundsIn(f, "se_shot_m"), 1) << f;
        const std::vector<Made> clovers = t.MadeIn("tama_horm_st5_clover", f);
        ASSERT_EQ(clovers.size(), size_t(2 * c.fan)) << f;
        // Each fan's bullets, by their turn from the centre 90 degrees to
        // the left and to the right of the player.
        for (double side : {90.0, -90.0}) {
            std::vector<double> turns;
            for (const Made& b : clovers) {
                const double dir = t.EachNumber(f, "tama_horm_st5_clover.direction", b.id);
                const double turn = TurnOf(aim + side, dir);
                if (std::fabs(turn) > 20) continue;
                turns.push_back(turn);
                EXPECT_NEAR(std::hypot(b.x - kX, b.y - kY), 48, 1e-2);
                EXPECT_NEAR(Apart(HeadingOf(kX, kY, b.x, b.y), dir), 0, 1e-2);
                EXPECT_NEAR(t.EachNumber(f, "tama_horm_st5_clover.speed", b.id), 2.5, 1e-6);
                EXPECT_EQ(t.EachNumber(f, "tama_horm_st5_clover.shine_flag", b.id), 1);
                EXPECT_EQ(t.EachNumber(f, "tama_horm_st5_clover.bullet_outside_count", b.id), 180);
            }
            ASSERT_EQ(turns.size(), size_t(c.fan)) << f << " side " << side;
            std::sort(turns.begin(), turns.end());
            for (int k = 0; k < c.fan; ++k) EXPECT_NEAR(turns[k], -15 + 30.0 * k / (c.fan - 1), 1e-3) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, Object651, testing::ValuesIn(kCases));

// Its owner gone after two volleys, it goes in that frame's end step and
// fires no more.
TEST(Object651Owner, GoesWithItsOwner)
{
    const long drop = kAt + 1 + 30;
    const HarnessTrace t =
        PlaySt6(int(kAt + 120), OptionTokens(Rank(16)) + std::vector<std::string>{"drop=" + std::to_string(drop) + ":boss_st6_wait"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made option = t.MadeOf("object651").at(0);
    EXPECT_EQ(FramesMaking(t, "tama_horm_st5_clover"), (std::vector<long>{option.frame + 1, option.frame + 21}));
    const long gone = t.DestroyedAt(option.id);
    EXPECT_GE(gone, drop);
    EXPECT_LE(gone, drop + 1);
}

}  // namespace
