// The bullet capturer with the fixture's instances standing in the field:
// where its window lies, what each kind of instance adds, the multipliers
// of the boss's progress and of the window's cover, the best and the
// thumbnail a clear keeps.
#include <filesystem>

#include "tests/game_challenge/challenge_play.h"

namespace {
using namespace challenge_test;

std::vector<std::string> Field(std::vector<std::string> more)
{
    return Plus({"field=1", "capturer=1", "id=3"}, more);
}

const std::vector<std::string> kWatched = {
    "-watch", "bullet_capturer.cx",    "-watch", "bullet_capturer.cy",         "-watch", "bullet_capturer.cx1",
    "-watch", "bullet_capturer.cy1",   "-watch", "bullet_capturer.cx2",        "-watch", "bullet_capturer.cy2",
    "-watch", "bullet_capturer.bscore", "-watch", "bullet_capturer.bscore_max", "-watch", "bullet_capturer.bit_num"};

HarnessTrace Watch(std::vector<std::string> field, int frames = 3)
{
    return PlayChallenge(frames, Plus(Field(std::move(field)), kWatched));
}

struct WindowCase {
    const char* name;
    std::vector<std::string> field;
    double cx, cy, cx1, cy1, cx2, cy2;
};

TEST(Capturer, TheWindowLiesBetweenTheBossAndThePlayerInsideTheField)
{
    const WindowCase cases[] = {
        {"player alone low", {"player=240:400"}, 240, 352, 80, 192, 400, 512},
        {"boss far above the player", {"player=240:400", "attack=240:100:100:100:60:60:0"}, 240, 180, 80, 20, 400, 340},
        {"boss above the field", {"player=240:400", "attack=240:-40:100:100:60:60:0"}, 240, 352, 80, 192, 400, 512},
        {"player alone in the corner", {"player=100:450"}, 160, 352, 0, 192, 320, 512},
    };
    for (const WindowCase& c : cases) {
        const HarnessTrace t = Watch(c.field);
        ASSERT_EQ(t.status, 0) << c.name << t.errors;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cx"), c.cx) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cy"), c.cy) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cx1"), c.cx1) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cy1"), c.cy1) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cx2"), c.cx2) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.cy2"), c.cy2) << c.name;
    }
}

// Without a boss nothing multiplies: 2500 and what the window holds. The
// corner window of a player at (100, 450) runs x 0 to 320, y 192 to 512.
TEST(Capturer, EachKindInsideTheWindowAddsItsWorthAndABoundIsOutside)
{
    struct Case {
        const char* name;
        std::string thing;
        double score;
    };
    const Case cases[] = {
        {"nothing", "", 2500},
        {"a bullet: 2 and its mask width", "bullet=100:300:6:0", 2508},
        {"a flashing bullet", "bullet=100:300:6:1", 2500},
        {"a laser box", "laser=100:300:2:6", 2505},
        {"an enemy", "enemy=100:300", 2600},
        {"a special object: its sprite's sides", "special=100:300", 2564},
        {"on the left bound", "bullet=0:300:6:0", 2500},
        {"just inside the left bound", "bullet=1:300:6:0", 2508},
        {"on the right bound", "bullet=320:300:6:0", 2500},
        {"on the top bound", "bullet=100:192:6:0", 2500},
        {"on the bottom bound", "bullet=100:512:6:0", 2500},
        {"just inside the bottom bound", "bullet=100:511:6:0", 2508},
    };
    for (const Case& c : cases) {
        std::vector<std::string> field{"player=100:450"};
        if (!c.thing.empty()) field.push_back(c.thing);
        const HarnessTrace t = Watch(field);
        ASSERT_EQ(t.status, 0) << c.name << t.errors;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.bscore"), c.score) << c.name;
        EXPECT_EQ(Number(t, 2, "bullet_capturer.bscore_max"), 0) << c.name << ": no boss, no best";
    }
}

// A boss at half its life inside the window, 40 ordinary bullets with a
// 6-pixel mask and 23 flashing ones that add nothing: 64 cells.
TEST(Capturer, TheWorkedExampleScores5037)
{
    std::vector<std::string> field{"player=240:400", "attack=240:100:500:1000:9999:9999:0"};
    int placed = 0;
    for (int row = 0; row < 16 && placed < 63; ++row)
        for (int column = 0; column < 16 && placed < 63; ++column) {
            if (row == 4 && column == 8) continue;  // the boss's cell
            const int x = 80 + 20 * column + 10, y = 20 + 20 * row + 10;
            field.push_back("bullet=" + std::to_string(x) + ":" + std::to_string(y) + ":6:" +
                            (placed < 40 ? "0" : "1"));
            ++placed;
        }
    const HarnessTrace t = Watch(field);
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(Number(t, 2, "bullet_capturer.bit_num"), 64);
    EXPECT_EQ(Number(t, 2, "bullet_capturer.bscore"), 5037);
    EXPECT_EQ(Number(t, 2, "bullet_capturer.bscore_max"), 5037);
}

// Progress on the clock: 40 of 60 seconds left gives 1.1 on a timed card;
// its life does not count. A boss alone inside the window covers 1 cell.
TEST(Capturer, ATimedCardCountsItsClockAndALifeCardItsLife)
{
    struct Case {
        const char* name;
        std::string attack;
        double score;
    };
    const Case cases[] = {
        // (2600 + 2600 * 0.3 * (1 - 40 / 60)) * (1 + 2 / 256), floored
        {"timed, a third of its time gone", "attack=240:100:10:1000:40:60:1", 2882},
        // 2600 * (1 + 1 / 128)
        {"timed, out of time", "attack=240:100:10:1000:0:60:1", 2620},
        // (2600 + 2600 * 0.3 * 0.75) * (1 + 1 / 128)
        {"life card at a quarter of its life", "attack=240:100:250:1000:9999:9999:0", 3209},
    };
    for (const Case& c : cases) {
        const HarnessTrace t = Watch({"player=240:400", c.attack}, 1);
        ASSERT_EQ(t.status, 0) << c.name << t.errors;
        EXPECT_EQ(Number(t, 1, "bullet_capturer.bscore"), c.score) << c.name;
    }
}

// A boss at full life alone in the window scores 2600 * (1 + 1 / 128): a
// best of 2620, kept when it beats nine tenths of the stored best.
TEST(Capturer, AClearKeepsAPictureAndItsScoreOnlyAboveNineTenthsOfTheBest)
{
    struct Case {
        const char* stored;
        bool kept;
    };
    const Case cases[] = {{nullptr, true}, {"2900", true}, {"2911.1111111111113", false}, {"3000", false}};
    for (const Case& c : cases) {
        std::vector<std::string> field{"player=240:400", "attack=240:100:1000:1000:9999:9999:0", "surface=1",
                                       "end=1", "clear=1", "keys=180:bullet_score3"};
        if (c.stored) field.push_back(std::string("save=bullet_score3:") + c.stored);
        Picture thumb;
        bool written = false;
        const HarnessTrace t = PlayChallenge(182, Field(field), {}, {}, [&](const std::string& folder) {
            const std::string file = folder + "/shmup/thumb/3";
            written = std::filesystem::exists(file);
            if (written) thumb = ReadPicture(file);
        });
        const char* name = c.stored ? c.stored : "nothing stored";
        ASSERT_EQ(t.status, 0) << name << t.errors;
        EXPECT_EQ(written, c.kept) << name;
        // The note has the two decimals of `string`.
        EXPECT_NEAR(NotedNumber(t, 180, "save", "bullet_score3"),
                    c.kept ? 2620 : std::strtod(c.stored ? c.stored : "0", nullptr), 0.01)
            << name;
        if (!c.kept) continue;
        ASSERT_EQ(thumb.width, 320) << name;
        ASSERT_EQ(thumb.height, 320) << name;
        // The corners are cut away; the field stays as it was drawn.
        for (const auto& [x, y] : {std::pair{0, 0}, {319, 0}, {0, 319}, {319, 319}})
            EXPECT_EQ(thumb.Alpha(x, y), 0) << name << " " << x << "," << y;
        EXPECT_EQ(thumb.Alpha(160, 160), 255) << name;
        // The window's (80, 20) corner: the boss stands at (160, 80) of it.
        EXPECT_EQ(thumb.Red(8, 300), 200) << name << ": the start room's grey";
    }
}

// Without the stage screen's frame surface no copy is made, but the best
// is kept all the same.
TEST(Capturer, TakesThePictureOnlyInTheFrameOfANewBestWhileTheFieldSurfaceExists)
{
    const std::vector<std::string> calls{"-calls", "surface_copy_part"};
    const HarnessTrace with =
        PlayChallenge(4, Plus(Field({"player=240:400", "attack=240:100:1000:1000:9999:9999:0", "surface=1"}), calls));
    ASSERT_EQ(with.status, 0) << with.errors;
    int copies = 0;
    for (long f = 1; f <= 4; ++f) {
        for (const Call& c : CallsOf(with, f, "surface_copy_part")) {
            ++copies;
            EXPECT_EQ(f, 1) << "only the first step set a new best";
            EXPECT_EQ(c.num(1), 0);
            EXPECT_EQ(c.num(2), 0);
            EXPECT_EQ(c.num(4), 80);
            EXPECT_EQ(c.num(5), 20);
            EXPECT_EQ(c.num(6), 320);
            EXPECT_EQ(c.num(7), 320);
        }
    }
    EXPECT_EQ(copies, 1);
    const HarnessTrace without =
        PlayChallenge(4, Plus(Field({"player=240:400", "attack=240:100:1000:1000:9999:9999:0"}), calls));
    ASSERT_EQ(without.status, 0) << without.errors;
    for (long f = 1; f <= 4; ++f) EXPECT_TRUE(CallsOf(without, f, "surface_copy_part").empty()) << f;
}

}  // namespace
