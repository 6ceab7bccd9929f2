// The demo game saved in the middle of a room, played on into the next room,
// then loaded: the frames after the load repeat the frames after the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frame/play_harness.h"

namespace {

// A frame's instance lines (positions and counts), without the lines that
// depend on what the harness saw in the frame before.
std::vector<std::string> State(const Play& p, int frame)
{
    std::vector<std::string> out;
    const std::vector<std::string> lines = p.Frame(frame);
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].rfind("  at ", 0) == 0 || lines[i].rfind("  count ", 0) == 0) out.push_back(lines[i]);
    return out;
}

std::string RoomOf(const Play& p, int frame)
{
    const std::vector<std::string> lines = p.Frame(frame);
    return lines.empty() ? "" : lines[0].substr(lines[0].find(" room "));
}

TEST(PlaySaved, FramesAfterALoadRepeatTheFramesAfterTheSave)
{
    // Space in step 4 enters rm_play, the save is taken in step 6, space in
    // step 8 goes on to rm_end, the load is asked for in step 10 and applied
    // before step 11; step 13 presses space as step 8 did.
    constexpr int kSave = 6, kResumed = 11, kFrames = 4;
    const Play p = RunPlay({"20", "", "7", "--press", "4:32,8:32,13:32", "--save", "6", "--load", "10"});
    ASSERT_EQ(p.exitCode, 0);
    EXPECT_EQ(RoomOf(p, kSave), " room rm_play");
    EXPECT_EQ(RoomOf(p, 9), " room rm_end");
    EXPECT_EQ(RoomOf(p, kResumed), " room rm_play") << "the load brings the saved room back";
    for (int k = 0; k < kFrames; ++k) {
        EXPECT_EQ(RoomOf(p, kResumed + k), RoomOf(p, kSave + k)) << k;
        EXPECT_EQ(State(p, kResumed + k), State(p, kSave + k)) << k;
        EXPECT_EQ(p.Step(kResumed + k), p.Step(kSave + k)) << k;
    }
    EXPECT_FALSE(p.Step(kSave).empty()) << "the compared steps run events";
}

}  // namespace
