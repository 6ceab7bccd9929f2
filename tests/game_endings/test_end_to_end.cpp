// Cleared runs end to end: stage 6 cleared on Normal without a continue
// leads through the normal ending and the whole staff roll to the
// replay-save room; with a continue, through the bad ending to the title.
// The game's own conversations are read from its language pack.
#include "tests/game_endings/endings_play.h"

using namespace endings_test;

namespace {

// The fixture's fade into stage 6 and the stage's clear tally take these
// many steps; the ending's lines are tapped through every 20 steps.
constexpr long kEndingFrom = 520;  // the ending room's first step
constexpr long kStaffFrom = 840;   // the staff roll's first step, with the taps below
constexpr long kLeave = kStaffFrom + 4480;

std::string EndingTaps()
{
    std::vector<std::string> taps;
    for (long f = kEndingFrom + 20; f <= kEndingFrom + 200; f += 20) taps.push_back(std::to_string(f) + ":90:2");
    return Presses(taps);
}

long FirstStep(const Played& r, const std::string& room)
{
    const long f = r.trace.FirstFrameIn(room);
    return f < 0 ? -1 : f + 1;
}

TEST(EndToEnd, ANormalClearShowsTheEndingWindowOverItsStill)
{
    const long shot = kEndingFrom + 35;  // the second line is up
    const Played r = Play(int(shot), {"go=stage6", "def=1", "clear_at=60", "draw=" + std::to_string(shot - 2) + "-" +
                                      std::to_string(shot), "--press", EndingTaps(), "-watch", "ed_normal.text_id",
                                      "-watch-each", "still_board.still_index"},
                          {}, shot);
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    ASSERT_EQ(FirstStep(r, "rm_ed"), kEndingFrom);
    const Picture& p = r.shots.at(shot);
    ASSERT_EQ(p.width, 960);
    // A still picture fills its board around (480, 192); the window's frame
    // and text sit below it.
    EXPECT_EQ(r.trace.EachOf(shot, "still_board.still_index").size(), 1u);
    EXPECT_NE(r.trace.EachOf(shot, "still_board.still_index").begin()->second, "-4") << "a still is up";
    int differing = 0;
    for (int x = 240; x < 720; x += 16)
        if (p.At(x, 100) != p.At(x + 8, 100)) ++differing;
    EXPECT_GT(differing, 5) << "the still shows a picture, not a flat fill";
    int bright = 0;
    for (int y = 386; y < 410; ++y)
        for (int x = 240; x < 720; ++x)
            if (p.Brightness(x, y) > 150) ++bright;
    EXPECT_GT(bright, 100) << "a line of text in the window";
}

TEST(EndToEnd, ANormalClearWithoutAContinueRunsThroughTheStaffRollToTheReplaySaveRoom)
{
    const long cast = kStaffFrom + 1150;  // the first cast group is up
    const Played r = Play(
        int(kLeave) + 260,
        {"go=stage6", "def=1", "clear_at=60", "save=notice_extra:2",
         "draw=" + std::to_string(cast - 2) + "-" + std::to_string(cast), "--press",
         EndingTaps() + "," + std::to_string(kLeave) + ":90:260", "-calls", "room_goto,audio_group_set_gain",
         "-watch-each", "staff_char.char"},
        {}, cast);
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(FirstStep(r, "rm_stage_6"), 61);
    EXPECT_EQ(FirstStep(r, "rm_ed"), kEndingFrom);
    EXPECT_EQ(FirstStep(r, "rm_ed_bad"), -1);
    EXPECT_EQ(FirstStep(r, "rm_staff"), kStaffFrom);
    EXPECT_EQ(FirstStep(r, "rm_clear_rep"), kLeave + 240);

    // The cast lines in the saved frame: "Cast" and the first two players.
    EXPECT_EQ(r.trace.EachOf(cast, "staff_char.char").size(),
              std::string("Cast").size() + std::string("Eldy Marrowfield").size() +
                  std::string("Diana Wrenlocke").size() + std::string("??????????").size());
    const Picture& p = r.shots.at(cast);
    ASSERT_EQ(p.width, 960);
    auto whiteIn = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 100; x < 480; ++x)
                if (p.Brightness(x, y) > 220) ++n;
        return n;
    };
    for (int y : {120, 168, 200, 232}) EXPECT_GT(whiteIn(y, y + 24), 40) << "a line of letters at y " << y;
    EXPECT_LT(whiteIn(264, 288), 40) << "nothing yet below the third cast line";

    // Held through the closing fade, accept runs the roll fast; the replay
    // room starts at its own speed.
    EXPECT_EQ(r.Notes("speed"), (std::vector<std::string>{"speed 60", "speed 480", "speed 60"}));
    long fast = -1, normal = -1;
    for (const auto& [frame, notes] : r.trace.notes)
        for (const std::string& n : notes) {
            if (n.rfind("speed 480", 0) == 0) fast = frame;
            if (n.rfind("speed 60", 0) == 0 && frame > 1) normal = frame;
        }
    EXPECT_EQ(fast, kLeave + 20);
    EXPECT_EQ(normal, kLeave + 240);
}

TEST(EndToEnd, AClearWithAContinueEndsBadlyAndReturnsToTheTitle)
{
    const Played r = Play(int(kEndingFrom) + 600, {"go=stage6", "def=2", "continue=1", "clear_at=60", "draw=1-2",
                                                   "--press", EndingTaps(), "-watch", "ed_bad.end_count"});
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(FirstStep(r, "rm_ed"), -1);
    const long bad = FirstStep(r, "rm_ed_bad");
    EXPECT_EQ(bad, kEndingFrom);
    const long end = r.FirstWith("ed_bad.end_count", "1");
    ASSERT_GT(end, bad);
    EXPECT_EQ(FirstStep(r, "rm_title"), end + 240);
    EXPECT_EQ(FirstStep(r, "rm_staff"), -1);
    EXPECT_EQ(FirstStep(r, "rm_clear_rep"), -1);
}

}  // namespace
