// Challenge mode as a player reaches it: the game started from its own
// start-up room (the fixture adds only its probe), Game Start then
// Challenge Mode from the title, the first card chosen with the second
// character, fought with the shot held (the probe keeps the player from
// being hit: on Lunatic a player who never moves does not last), the
// end-of-run menu of a clear, and the menu again with the clear's mark,
// count and picture.
#include <regex>

#include "tests/game_challenge/challenge_play.h"

namespace {
using namespace challenge_test;

// The score file as the game keeps it, with the title's Challenge Mode and
// the first card open.
Test_FolderHook Scores()
{
    return [](const std::string& folder) {
        std::filesystem::create_directories(folder + "/shmup");
        std::ofstream(folder + "/shmup/score.sav", std::ios::binary)
            << title_test::Base64("{ \"challenge_flag\": 1, \"extra_flag\": 1, \"challenge_open1\": 1 }");
    };
}

// Logo skipped, Game Start, down twice to Challenge Mode, in.
const std::vector<Tap> kToTheMenu = {{30, vk_z, 4}, {150, vk_z}, {160, vk_down}, {170, vk_down}, {180, vk_z}};

double ScoreValue(const std::string& json, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": ([-0-9.e]+)"))) return NAN;
    return std::strtod(m[1].str().c_str(), nullptr);
}

TEST(FromTitle, ChallengeModeOpensTheMenuOfTheCardsMetSoFar)
{
    Picture frame;
    const HarnessTrace t = PlayChallenge(250, Plus({"title=1", "--shot", "250", "-calls", "249-250", "draw_text"},
                                                   Presses(kToTheMenu)),
                                         {}, Scores(),
                                         [&frame](const std::string& folder) {
                                             frame = ReadPicture(folder + "/frame250.png");
                                         });
    ASSERT_EQ(t.status, 0) << t.errors;
    const long menu = t.FirstFrameIn("rm_challenge");
    ASSERT_GT(menu, 180);
    ASSERT_LT(menu, 240);
    EXPECT_EQ(t.room.at(250), "rm_challenge");
    const std::vector<Call> rows = TextsAt(t, 250, 408);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(Text(rows[0], 2), "No. 1 Morning Petals Scatter");
    EXPECT_EQ(Text(rows[1], 2), "No. 2 ????????");
    EXPECT_EQ(TextsNamed(t, 250, "Try   0/  0").size(), 1u);
    // The saved frame: the dark square behind the placeholder against the room.
    ASSERT_EQ(frame.width, 960);
    EXPECT_LT(frame.Level(20, 380, 120, 400), frame.Level(350, 20, 450, 40) * 0.6);
}

TEST(FromTitle, AClearedCardShowsItsMarkCountAndPictureOnTheNextVisit)
{
    // Second character, the first card; the shot held through the fight,
    // then accept on the menu's Quit. Drawing runs where it is looked at and
    // in every eighth step of the fight, enough for the capture.
    std::vector<Tap> taps = kToTheMenu;
    for (const Tap& tap : std::vector<Tap>{{240, vk_shift}, {260, vk_z}, {330, vk_z, 1870}, {2230, vk_z}})
        taps.push_back(tap);
    Picture frame, thumb;
    std::string scores;
    const HarnessTrace t = PlayChallenge(
        2400,
        Plus({"title=1", "muteki=1", "draw=1-330", "draw=2140-2400", "draw_every=8", "--shot", "2400", "-watch",
              "global.challenge_clear", "-watch", "global.pause_type", "-watch", "global.chara", "-watch",
              "bullet_capturer.surface", "-calls", "2255-2400", "sprite_replace,draw_text,surface_free"},
             Presses(taps)),
        {}, Scores(), [&](const std::string& folder) {
            frame = ReadPicture(folder + "/frame2400.png");
            thumb = ReadPicture(folder + "/shmup/thumb/1");
            std::stringstream text;
            text << std::ifstream(folder + "/shmup/score.sav").rdbuf();
            scores = title_test::Base64Decode(text.str());
        });
    ASSERT_EQ(t.status, 0) << t.errors;

    const long stage = t.FirstFrameIn("rm_stage_challenge");
    ASSERT_GT(stage, 260);
    EXPECT_EQ(Number(t, stage, "global.chara"), 1);
    const std::vector<Made> card = t.MadeOf("boss_st1_sp1a");
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(card[0].frame, stage + 60);
    // Beaten: the framework's end follows, the cleared menu three seconds later.
    const std::vector<Made> end = t.MadeOf("challenge_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(Number(t, end[0].frame, "global.challenge_clear"), 1);
    const std::vector<Made> pauser = t.MadeOf("pauser");
    ASSERT_EQ(pauser.size(), 1u);
    EXPECT_EQ(pauser[0].frame, end[0].frame + 180);
    EXPECT_EQ(Number(t, pauser[0].frame, "global.pause_type"), 6);
    ASSERT_EQ(t.MadeOf("pause_menu").size(), 1u);
    ASSERT_LT(t.MadeOf("pause_menu")[0].frame, 2230) << "the menu is open before Quit is accepted";

    // Quit leads back to the menu, which now knows the clear; the capturer
    // frees its picture's surface as the stage room ends.
    long back = -1;
    for (const auto& [f, room] : t.room)
        if (f > stage && room == "rm_challenge") {
            back = f;
            break;
        }
    ASSERT_GT(back, 2230);
    ASSERT_LT(back, 2300);
    const double surface = Number(t, stage + 10, "bullet_capturer.surface");
    ASSERT_GE(surface, 0);
    int freed = 0;
    for (const Call& c : CallsOf(t, back, "surface_free")) freed += c.num(0) == surface;
    EXPECT_EQ(freed, 1);
    int pictures = 0;
    for (const auto& [f, calls] : t.calls)
        for (const Call& c : CallsOf(t, f, "sprite_replace")) pictures += Text(c, 1) == R"(thumb\\1)";
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(TextsNamed(t, 2400, "Try   1/  1").size(), 1u);
    const std::vector<Call> marks = TextsAt(t, 2400, 392);
    ASSERT_EQ(marks.size(), 10u);
    EXPECT_EQ(Text(marks[0], 2), "`");
    EXPECT_EQ(Text(marks[1], 2), " ");

    // The picture written at the clear is the one shown, at (16, 80), under
    // the draw manager's dimming of every frame by 8 in 255.
    ASSERT_EQ(thumb.width, 320);
    ASSERT_EQ(frame.width, 960);
    constexpr double kDimmed = 247.0 / 255;
    for (const auto& [x, y] : {std::pair{160, 160}, {40, 200}, {280, 40}, {100, 300}}) {
        ASSERT_EQ(thumb.Alpha(x, y), 255) << x << "," << y;
        EXPECT_NEAR(frame.Red(16 + x, 80 + y), thumb.Red(x, y) * kDimmed, 1) << x << "," << y;
        EXPECT_NEAR(frame.Green(16 + x, 80 + y), thumb.Green(x, y) * kDimmed, 1) << x << "," << y;
        EXPECT_NEAR(frame.Blue(16 + x, 80 + y), thumb.Blue(x, y) * kDimmed, 1) << x << "," << y;
    }
    EXPECT_EQ(thumb.Alpha(0, 0), 0);

    // The score file written on the way back: character 1's bit, one clear in one try.
    EXPECT_EQ(ScoreValue(scores, "challenge_clear1"), 2) << scores;
    EXPECT_EQ(ScoreValue(scores, "challenge_count1"), 1) << scores;
    EXPECT_EQ(ScoreValue(scores, "challenge_try1"), 1) << scores;
    EXPECT_GT(ScoreValue(scores, "challenge_score1"), 0) << scores;
    EXPECT_GT(ScoreValue(scores, "bullet_score1"), 0) << scores;
}

}  // namespace
