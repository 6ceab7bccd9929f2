// The CD player's command texts against a scripted interpreter, and the
// answers on this machine, which has no drive.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runner/sound/mci.h"

namespace {

std::vector<std::string> g_Sent;
std::map<std::string, std::string> g_Answers;

// Records every command and answers only those whose whole text is in the map. For others the
// answer buffer stays untouched, and the return value is 0, success, in either case.
int32_t Scripted(const char* command, char* answer, int32_t size)
{
    g_Sent.emplace_back(command);
    const auto it = g_Answers.find(command);
    if (answer && it != g_Answers.end()) std::snprintf(answer, size_t(size), "%s", it->second.c_str());
    return 0;
}

// Puts the scripted interpreter in place of the real one for each test, with a disc of ten tracks
// playing in track 3. Tests change single answers, call the CD functions and read back the
// commands sent. The old interpreter is restored afterwards, so tests outside this class meet the
// real one.
class ScriptedCd : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_MciInterpreter;
        g_MciInterpreter = Scripted;
        g_Sent.clear();
        g_Answers = {{"status cdaudio media present", "true"},
                     {"status cdaudio number of tracks", "10"},
                     {"status cdaudio mode", "playing"},
                     {"status cdaudio position", "03:12:34:56"}};
    }
    void TearDown() override { g_MciInterpreter = saved_; }

    bool SentAny(const std::string& text) const
    {
        for (const std::string& s : g_Sent)
            if (s == text) return true;
        return false;
    }

    MciInterpreter saved_ = nullptr;
};

// With ten tracks, a range that ends before it begins plays nothing, a first track of 0 becomes 1,
// and the end is sent as the track after the last: 2 gives "to 3". When the last track is the
// disc's last there is no such track, so "to" is left out.
TEST_F(ScriptedCd, PlayRanges)
{
    struct Case {
        int32_t first, last;
        const char* lastCommand;
    } const cases[] = {
        {3, 2, "set cdaudio time format tmsf wait"},
        {0, 2, "play cdaudio from 1 to 3"},
        {4, 10, "play cdaudio from 4"},
        {2, 9, "play cdaudio from 2 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first * 100 + c.last);
        g_Sent.clear();
        CD_Play(c.first, c.last);
        ASSERT_FALSE(g_Sent.empty());
        EXPECT_EQ(g_Sent.back(), c.lastCommand);
    }
    // The present test's own commands, then only the time format.
    g_Sent.clear();
    CD_Play(3, 2);
    const std::vector<std::string> expected = {"open cdaudio", "status cdaudio media present",
                                               "set cdaudio time format tmsf wait"};
    EXPECT_EQ(g_Sent, expected);
}

TEST_F(ScriptedCd, PositionsInTheTrack)
{
    // Track 3 at 12 min 34 s is 754 s; the final field, 56, does not count.
    EXPECT_EQ(CD_TrackPosition(), 754000);
    EXPECT_EQ(CD_Track(), 3);
    g_Sent.clear();
    // 125000 ms is 2 min 5 s in the current track, hence 3:2:5. A playing disc goes on playing
    // from there, while a stopped one is only moved with a seek.
    CD_SetTrackPosition(125000);
    EXPECT_TRUE(SentAny("play cdaudio from 3:2:5"));
    EXPECT_EQ(g_Sent.back(), "set cdaudio time format tmsf");
    g_Answers["status cdaudio mode"] = "stopped";
    g_Sent.clear();
    CD_SetTrackPosition(61000);
    EXPECT_TRUE(SentAny("seek cdaudio to 3:1:1"));
    EXPECT_TRUE(CD_Paused()) << "a stopped disc counts as paused";
    EXPECT_FALSE(CD_Playing());
    g_Answers["status cdaudio position"] = "3";
    EXPECT_EQ(CD_TrackPosition(), 0) << "too short an answer";
    g_Answers["status cdaudio position"] = "xx:12:34:56";
    EXPECT_EQ(CD_Track(), 0) << "an answer without digits";
}

TEST_F(ScriptedCd, TrackLengthChecksTheTrackFirst)
{
    g_Answers["status cdaudio length track 2"] = "183000";
    // The values just outside tracks 1 to 10. They must be refused before the time format is
    // switched to milliseconds.
    for (int32_t bad : {0, 11}) {
        g_Sent.clear();
        EXPECT_EQ(CD_TrackLength(bad), 0);
        EXPECT_FALSE(SentAny("set cdaudio time format milliseconds wait"));
    }
    g_Sent.clear();
    EXPECT_EQ(CD_TrackLength(2), 183000);
    // The other functions read positions in tmsf, so the format has to be set back after the
    // length is read.
    EXPECT_EQ(g_Sent.back(), "set cdaudio time format tmsf wait");
    EXPECT_EQ(CD_Number(), 10);
}

TEST_F(ScriptedCd, NoDiscMakesCommandsDoNothing)
{
    g_Answers["status cdaudio media present"] = "false";
    g_Sent.clear();
    CD_Play(1, 3);
    CD_Stop();
    CD_SetPosition(5000);
    for (const std::string& s : g_Sent) EXPECT_EQ(s.find("play"), std::string::npos) << s;
    // The map still says 10 tracks, so the 0 comes from the check for a disc.
    EXPECT_EQ(CD_Number(), 0);
    g_Sent.clear();
    CD_OpenDoor();
    // Opening the door does not ask for a disc first, so it works on an empty drive.
    const std::vector<std::string> door = {"open cdaudio", "set cdaudio door open"};
    EXPECT_EQ(g_Sent, door);
}

TEST(CdOnThisMachine, EveryQueryAnswersAsWithoutADrive)
{
    using Query = int32_t (*)();
    // The lambdas bring the bool queries, and the one that takes a track, to the same signature as
    // the rest.
    const std::pair<const char*, Query> queries[] = {
        {"present", [] { return int32_t(CD_Present()); }}, {"number", CD_Number},
        {"playing", [] { return int32_t(CD_Playing()); }}, {"paused", [] { return int32_t(CD_Paused()); }},
        {"track", CD_Track},                               {"length", CD_Length},
        {"track length", [] { return CD_TrackLength(1); }}, {"position", CD_Position},
        {"track position", CD_TrackPosition},
    };
    CD_Init();
    CD_Play(1, 2);
    for (const auto& [name, query] : queries) EXPECT_EQ(query(), 0) << name;
    char answer[256];
    // Filled beforehand, so that an empty string afterwards shows that the failing call cleared
    // the buffer.
    std::snprintf(answer, sizeof answer, "left over");
    EXPECT_NE(mciSendStringA("status cdaudio mode", answer, int32_t(sizeof answer), nullptr), 0);
    EXPECT_STREQ(answer, "");
    EXPECT_NE(mciSendStringA("some other words", answer, int32_t(sizeof answer), nullptr), 0);
    EXPECT_STREQ(answer, "");
    char text[128];
    EXPECT_TRUE(mciGetErrorStringA(mciSendStringA("open cdaudio", nullptr, 0, nullptr), text, int32_t(sizeof text)));
    EXPECT_GT(std::string(text).size(), 0u);
}

}  // namespace
