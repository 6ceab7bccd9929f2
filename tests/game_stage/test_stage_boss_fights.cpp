// The first stage's bosses fought where the player meets them, in rm_stage_1
// from the fixture's start room with the shot key held and a player nothing
// can hit: the midboss's first burst as the player sees it, and the stage's
// boss through its whole chain to the break, the closing talk and the next
// stage.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_boss/field_picture.h"
#include "tests/support/play_trace.h"

namespace {

const Made* First(const HarnessTrace& t, const std::string& object)
{
    for (const Made& m : t.made)
        if (m.object == object) return &m;
    return nullptr;
}

// Not the forest's greens, browns and greys: something drawn over it.
bool Bright(uint32_t c)
{
    using P = FieldPicture;
    return P::Red(c) + P::Green(c) + P::Blue(c) > 560 || (P::Red(c) > P::Green(c) + 60 && P::Red(c) > 150);
}

// The timeline moved on to step 1990: the midboss comes in at 101, its
// first attack at 220 and its first burst 120 steps later, 12 steps before
// the saved frame.
TEST(StageBossFights, TheMidbossBurstsWithItsAfterimagesUnderTheGauge)
{
    constexpr long kShot = 352;
    FieldPicture p;
    const HarnessTrace t = Test_PlayHarness(
        PLAY_STAGE, int(kShot), 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "from=1990", "--press", "60:90:3000", "--shot",
         std::to_string(kShot), "-watch", "boss_st1_m_n1.x", "-watch", "boss_st1_m_n1.y", "-watch",
         "boss_gauge.gauge_draw_max"},
        {}, [&](const std::string& folder) {
            p = FieldPicture::Read(folder + "/frame" + std::to_string(kShot) + ".png", false);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(p.width, 960);
    ASSERT_EQ(p.height, 540);
    EXPECT_EQ(t.room.at(kShot), "rm_stage_1");

    const Made* phase = First(t, "boss_st1_m_n1");
    ASSERT_NE(phase, nullptr);
    const Made* grain = First(t, "tama_u_mura");
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->frame, phase->frame + 120) << "its first burst";
    EXPECT_EQ(kShot - grain->frame, 12) << "the frame just after it";
    EXPECT_EQ(t.Count(kShot, "boss_st1_m_n1"), 1);
    EXPECT_GT(t.Count(kShot, "boss_aura"), 3) << "a trail of afterimages";
    EXPECT_EQ(t.Count(kShot, "boss_gauge"), 1);
    EXPECT_GE(std::stod(t.Watched(kShot, "boss_gauge.gauge_draw_max")), 446) << "the bar has opened";

    const double x = std::stod(t.Watched(kShot, "boss_st1_m_n1.x"));
    const double y = std::stod(t.Watched(kShot, "boss_st1_m_n1.y"));
    EXPECT_NEAR(x, 360, 2) << "at the end of its first swing";
    EXPECT_NEAR(y, 120, 2);
    // The figure, the afterimages drifting up from it where no grain flies,
    // the fans leaving it downward, and the gauge's bar; none of them at the
    // same height on the far side of the field.
    const auto figure = [](uint32_t c, double, double) { return Bright(c); };
    const auto violet = [](uint32_t c, double, double) { return FieldPicture::IsViolet(c); };
    for (const double at : {x, 480 - x}) {
        const bool boss = at == x;
        SCOPED_TRACE(boss ? "at the midboss" : "across the field");
        const int body = p.Count(at - 16, y - 24, at + 16, y + 24, figure);
        const int trail = p.Count(at - 24, y - 60, at + 24, y - 20, violet);
        const int fans = p.Count(at - 80, y + 10, at + 40, y + 70, violet);
        if (boss) {
            EXPECT_GT(body, 300) << "the figure";
            EXPECT_GT(trail, 150) << "its afterimages";
            EXPECT_GT(fans, 500) << "its fans";
        } else {
            EXPECT_LT(body, 20);
            EXPECT_LT(trail, 20);
            EXPECT_LT(fans, 20);
        }
    }
    // The first segment's fill runs unbroken in one colour from x 20 to 230;
    // the forest under it has its specks.
    const auto along = [&](double row) {
        const uint32_t first = p.At(20, row);
        return p.Count(20, row, 230, row, [&](uint32_t c, double, double) { return c == first; });
    };
    EXPECT_EQ(along(15), 211) << "the gauge's bar";
    EXPECT_EQ(along(16), 211) << "the gauge's bar";
    EXPECT_LT(along(40), 200) << "the forest below it";
}

}  // namespace
