// Normal attacks 1 and 2: two five-bullet rings of tusks together from step
// 61, references at 288 + dir and 288 - dir with dir growing by 4 a volley,
// so the twins lie on top of each other at the first volley and again at
// the tenth; a volley every 12, 10, 9 or 8 steps by rank; phase 2 in a slow
// and a fast layer.
#include <map>

#include "tests/game_boss_st7/boss_st7_play.h"

namespace {

struct Case {
    const char* phase;
    const char* kind;
    int rank;
    long gap;
    std::vector<double> speeds;  // the layers' starting speeds
};

const Case kCases[] = {
    {"boss_st7_n1", "tama_tusk_mura", 1, 12, {4.5}},
    {"boss_st7_n1", "tama_tusk_mura", 4, 10, {4.5}},
    {"boss_st7_n1", "tama_tusk_mura", 9, 9, {4.7}},
    {"boss_st7_n1", "tama_tusk_mura", 16, 8, {5.0}},
    {"boss_st7_n2", "tama_tusk_ao", 1, 12, {3.0, 4.0}},
    {"boss_st7_n2", "tama_tusk_ao", 16, 8, {3.15, 4.3}},
};

constexpr int kVolleys = 12;

class BossSt7TwinRings : public testing::TestWithParam<Case> {};

TEST_P(BossSt7TwinRings, RingsTurningApart)
{
    const Case& c = GetParam();
    const std::string kind = c.kind;
    const HarnessTrace t = PlaySt7Made(c.phase, 240, 160, 61 + c.gap * kVolleys,
                                       std::vector<std::string>{Rank(c.rank)} +
                                           WatchEach(kind, {"direction", "mf_orig_speed"}) +
                                           WatchEach("boss_base", {"x", "y"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf(c.phase).at(0).id;
    std::vector<long> expected;
    for (int j = 0; j < kVolleys; ++j) expected.push_back(kAt + 61 + c.gap * j);
    const std::vector<long> volleys = FramesMaking(t, kind);
    ASSERT_GE(volleys.size(), size_t(kVolleys));
    EXPECT_EQ(std::vector<long>(volleys.begin(), volleys.begin() + kVolleys), expected);

    for (int j = 0; j < kVolleys; ++j) {
        const long f = expected[j];
        const std::vector<Made> made = MadeIn(t, kind, f);
        ASSERT_EQ(made.size(), 10 * c.speeds.size()) << "volley " << j;
        // Fired from where the boss stood before it moved on this step.
        const double bx = t.EachNumber(f - 1, "boss_base.x", boss), by = t.EachNumber(f - 1, "boss_base.y", boss);
        // Each bullet on a multiple of 72 degrees from one of the two
        // references, in each layer; the twins on the same headings at the
        // first and the tenth volley, apart at the others.
        const double a = Wrap360(288 + 4 * j), b = Wrap360(288 - 4 * j);
        std::map<std::pair<long, double>, int> on;  // (heading, speed) -> bullets
        for (const Made& m : made) {
            const double d = t.EachNumber(f, kind + ".direction", m.id);
            const double off_a = std::fmod(Wrap360(d - a) + 1e-5, 72), off_b = std::fmod(Wrap360(d - b) + 1e-5, 72);
            ASSERT_TRUE(off_a < 1e-4 || off_b < 1e-4) << "volley " << j << " direction " << d;
            const double speed = t.EachNumber(f, kind + ".mf_orig_speed", m.id);
            bool known = false;
            for (double s : c.speeds) known |= std::abs(speed - s) < 1e-5;
            EXPECT_TRUE(known) << speed;
            on[{std::lround(Wrap360(d) * 100) % 36000, std::round(speed * 1000)}] += 1;
            // 20 pixels out along its heading.
            EXPECT_NEAR(std::hypot(m.x - bx, m.y - by), 20, 1e-3);
        }
        const bool twins = j == 0 || j == 9;
        EXPECT_EQ(on.size(), (twins ? 5 : 10) * c.speeds.size()) << "volley " << j;
        for (const auto& [key, n] : on) EXPECT_EQ(n, twins ? 2 : 1) << "volley " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(ByRank, BossSt7TwinRings, testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.phase).substr(9) + "_rank" + std::to_string(info.param.rank);
});

}  // namespace
