// Music files: the MP3 player's command texts against a scripted
// interpreter, and generated MP3 files played by our own interpreter
// through the mixer.
#include <map>

#include "audio_fixture.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sound/mci.h"

namespace soundtest {
namespace {

// A second of a 1000 Hz tone at level 0.5, and 0.3 s of a 500 Hz tone. The tests depend on these
// lengths and frequencies.
const std::string kToneFile = std::string(SOUND_FIXTURES) + "/tone_1s.mp3";
const std::string kShortFile = std::string(SOUND_FIXTURES) + "/mono_short.mp3";

// The script that replaces the interpreter: each command sent, in order, then the answer texts and
// the error codes, both looked up by the exact command text. They are globals because the
// interpreter hook is a plain function that carries no state.
std::vector<std::string> g_Sent;
std::map<std::string, std::string> g_Answers;
std::map<std::string, int32_t> g_Failures;

// Notes the command before looking it up, so failing commands are counted too. A failure takes
// precedence and leaves the answer untouched; a command without an entry succeeds, also without an
// answer.
int32_t Scripted(const char* command, char* answer, int32_t size)
{
    g_Sent.emplace_back(command);
    const auto failure = g_Failures.find(command);
    if (failure != g_Failures.end()) return failure->second;
    const auto it = g_Answers.find(command);
    if (answer && it != g_Answers.end()) std::snprintf(answer, size_t(size), "%s", it->second.c_str());
    return 0;
}

class ScriptedMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is global, so the previous one is kept and put back by TearDown for the tests
        // that use the real interpreter.
        saved_ = g_MciInterpreter;
        g_MciInterpreter = Scripted;
        g_Sent.clear();
        g_Failures.clear();
        // MP3_Close asks for the mode before it closes, so the first alias answers as playing
        // unless a test changes it.
        g_Answers = {{"status MediaFile1 mode", "playing"}};
    }
    void TearDown() override
    {
        // The shutdown has to come before the hook is restored, so that its commands go to the
        // script and not to the real interpreter.
        MP3_Shutdown();
        g_MciInterpreter = saved_;
    }
    MciInterpreter saved_ = nullptr;
};

// The whole sequence is compared, so the order counts as well: the file is opened and configured
// before it plays, the loop flag adds the word repeat, and the volume follows last as 1000 for
// 1.0.
TEST_F(ScriptedMusic, PlayOpensUnderANewAliasAndSetsTheVolume)
{
    MP3_Play("/music/theme.mp3", true);
    const std::vector<std::string> expected = {
        "open \"/music/theme.mp3\" type mpegvideo alias MediaFile1",
        "set MediaFile1 time format milliseconds",
        "set MediaFile1 seek exactly on",
        "play MediaFile1 repeat",
        "setaudio MediaFile1 volume to 1000",
    };
    EXPECT_EQ(g_Sent, expected);
}

// A leading slash or backslash makes a name absolute; other names get the game folder put in
// front, which already ends in a separator. Backslashes become slashes in both cases.
TEST_F(ScriptedMusic, NamesFollowTheGameFolderUnlessAbsolute)
{
    const std::string folder = Win32_GetGameDirectory();
    struct Case {
        const char* name;
        std::string path;
    } const cases[] = {
        {"theme.mp3", folder + "theme.mp3"},
        {"music\\theme.mp3", folder + "music/theme.mp3"},
        {"\\music\\theme.mp3", "/music/theme.mp3"},
        {"/abs/theme.mp3", "/abs/theme.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Sent.clear();
        MP3_Play(c.name, false);
        ASSERT_FALSE(g_Sent.empty());
        EXPECT_EQ(g_Sent[0], "open \"" + c.path + "\" type mpegvideo alias MediaFile1");
        EXPECT_EQ(g_Sent[3], "play MediaFile1");
        // Since the scripted mode is playing, this really closes the file and each case starts
        // again with alias 1.
        MP3_Close();
    }
}

// The volume times 1000 is cut, not rounded, so 0.9999 gives 999. Values above 1 are passed on as
// they are; it is the interpreter that limits them.
TEST_F(ScriptedMusic, VolumeIsSentInThousandths)
{
    MP3_Play("/a.mp3", false);
    struct Case {
        float volume;
        const char* sent;
    } const cases[] = {
        {0.5f, "setaudio MediaFile1 volume to 500"},
        {1.2f, "setaudio MediaFile1 volume to 1200"},
        {0.0f, "setaudio MediaFile1 volume to 0"},
        {0.9999f, "setaudio MediaFile1 volume to 999"},
    };
    for (const Case& c : cases) {
        g_Sent.clear();
        MP3_SetVolume(c.volume);
        EXPECT_EQ(g_Sent, std::vector<std::string>{c.sent});
    }
    MP3_Close();
    g_Sent.clear();
    MP3_SetVolume(0.5f);
    EXPECT_TRUE(g_Sent.empty()) << "nothing is open";
}

// A close first asks for the mode. If the file has stopped by itself nothing more is sent, so its
// alias stays taken and the next file gets number 2. A paused file counts as open but not as
// playing, and gets the full seek, stop and close. After that real close the numbering goes back
// to 1.
TEST_F(ScriptedMusic, CloseLeavesAFinishedFileOpenAndTheNextTakesANewNumber)
{
    MP3_Play("/a.mp3", false);
    g_Answers["status MediaFile1 mode"] = "stopped";
    g_Sent.clear();
    MP3_Close();
    EXPECT_EQ(g_Sent, std::vector<std::string>{"status MediaFile1 mode"});
    MP3_Play("/b.mp3", false);
    // Index 0 still holds the status query of the close above, since the list was not cleared in
    // between.
    EXPECT_EQ(g_Sent[1], "open \"/b.mp3\" type mpegvideo alias MediaFile2");
    g_Answers["status MediaFile2 mode"] = "paused";
    EXPECT_TRUE(MP3_IsOpen());
    EXPECT_FALSE(MP3_IsPlaying());
    g_Sent.clear();
    MP3_Close();
    const std::vector<std::string> expected = {"status MediaFile2 mode", "seek MediaFile2 to start",
                                               "stop MediaFile2", "close MediaFile2"};
    EXPECT_EQ(g_Sent, expected);
    g_Sent.clear();
    MP3_Play("/c.mp3", false);
    EXPECT_EQ(g_Sent[0], "open \"/c.mp3\" type mpegvideo alias MediaFile1") << "numbering starts again";
}

// All five commands of a play are sent even though the open already fails, and each failure prints
// its own line. The last entry covers the status query made further down.
TEST_F(ScriptedMusic, EveryFailureIsReportedAndThePlayGoesOn)
{
    g_Failures = {{"open \"/gone.mp3\" type mpegvideo alias MediaFile1", 4},
                  {"set MediaFile1 time format milliseconds", 3},
                  {"set MediaFile1 seek exactly on", 3},
                  {"play MediaFile1", 3},
                  {"setaudio MediaFile1 volume to 1000", 3},
                  {"status MediaFile1 mode", 3}};
    ConsoleCapture console;
    MP3_Play("/gone.mp3", false);
    EXPECT_EQ(g_Sent.size(), 5u);
    // The texts come from the interpreter's own error table, so this test fixes how the messages
    // are put together and not their wording.
    char cannot[256], notOpen[256];
    ASSERT_TRUE(mciGetErrorStringA(4, cannot, int32_t(sizeof cannot)));
    ASSERT_TRUE(mciGetErrorStringA(3, notOpen, int32_t(sizeof notOpen)));
    const std::string n = notOpen;
    const std::string expected = std::string("error opening mp3 file /gone.mp3 - ") + cannot + "\n" +
                                 "error opening set file time format for /gone.mp3 - " + n + "\n" +
                                 "error opening set file seek exactly for /gone.mp3 - " + n + "\n" +
                                 "error playing file for /gone.mp3 - " + n + "\n" +
                                 "error setting mp3 volume to 1(1000) - " + n + "\n";
    EXPECT_EQ(console.main.text, expected);
    // Emptied so that the next comparison sees the status message alone. A status that fails
    // counts as not playing.
    console.main.text.clear();
    EXPECT_FALSE(MP3_IsPlaying());
    EXPECT_EQ(console.main.text, "error getting mp3 status - " + n + "\n");
}

// With no file open the number is 0, and the query is sent all the same. Its failure is what makes
// MP3_IsOpen return false, so a plain check prints an error too.
TEST_F(ScriptedMusic, StatusWithNothingOpenAsksForFileZero)
{
    ConsoleCapture console;
    g_Failures = {{"status MediaFile0 mode", 3}};
    EXPECT_FALSE(MP3_IsOpen());
    EXPECT_EQ(g_Sent, std::vector<std::string>{"status MediaFile0 mode"});
    EXPECT_NE(console.main.text.find("error getting mp3 status - "), std::string::npos);
}

// ---- our interpreter playing generated files ----

class Mp3PlayTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        // Feeding is done by hand through MciMpeg_RunRounds, so the sound at a given frame does
        // not depend on thread timing.
        g_OggManualRounds = true;
    }
    void TearDown() override
    {
        // Catches whatever the shutdown prints. The music is closed while the mixer still exists,
        // and the base class is torn down last.
        ConsoleCapture quiet;
        MP3_Shutdown();
        g_OggManualRounds = false;
        MixerTest::TearDown();
    }

    static int32_t Send(const std::string& command, std::string* answer = nullptr)
    {
        // The buffer starts zeroed, so a command that writes nothing hands back an empty answer
        // even if the caller's string held text.
        char text[256] = {};
        const int32_t e = mciSendStringA(command.c_str(), text, int32_t(sizeof text), nullptr);
        if (answer) *answer = text;
        return e;
    }

    // The check is inside the helper, so a failing status query fails the calling test even when
    // the mode is just compared.
    static std::string Mode(const char* alias)
    {
        std::string answer;
        EXPECT_EQ(Send(std::string("status ") + alias + " mode", &answer), 0);
        return answer;
    }

    // Mixes frames in steps of one feed round each; the left channel.
    std::vector<double> Play(int frames)
    {
        std::vector<double> out;
        // Runs in whole steps of 800, so a count that is not a multiple is rounded up. The feed
        // round comes before the render, so that the data is queued by the time it is mixed.
        for (int done = 0; done < frames; done += 800) {
            MciMpeg_RunRounds();
            const std::vector<double> left = Channel(Render(800), 2, 0);
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }

    static double Tone(const std::vector<double>& v, size_t from, size_t to, double hz = 1000)
    {
        return ToneAmplitude(v, from, to, hz, 48000);
    }
};

// The first half second is measured from frame 4800 on, leaving out the start of the sound. The
// second call brings the total to 1.5 s, so its last 9600 frames lie well past the end, and the
// mode must have turned to stopped without a stop command.
TEST_F(Mp3PlayTest, AGeneratedFilePlaysItsToneAndStopsAtItsEnd)
{
    ASSERT_EQ(Send("open \"" + kToneFile + "\" type mpegvideo alias song"), 0);
    EXPECT_EQ(Mode("song"), "stopped");
    ASSERT_EQ(Send("play song"), 0);
    EXPECT_EQ(Mode("song"), "playing");
    const std::vector<double> heard = Play(48000 / 2);
    EXPECT_NEAR(Tone(heard, 4800, heard.size()), 0.5, 0.05) << "the 1000 Hz tone at its own level";
    EXPECT_LT(Tone(heard, 4800, heard.size(), 1500), 0.01);
    // The file is one second long.
    const std::vector<double> rest = Play(48000);
    EXPECT_LT(Rms(rest, rest.size() - 9600, rest.size()), 1e-4);
    EXPECT_EQ(Mode("song"), "stopped");
    EXPECT_EQ(Send("close song"), 0);
    // Closing frees the alias, so the query fails with 3, the code for a name that is not open.
    EXPECT_EQ(Send("status song mode"), 3) << "closed";
}

// Compares levels as ratios to the first stretch, so the file's own level does not matter. Each
// later measurement skips 1600 frames to let the gain change settle.
TEST_F(Mp3PlayTest, VolumeFiveHundredHalvesTheTone)
{
    ASSERT_EQ(Send("open \"" + kToneFile + "\" type mpegvideo alias song"), 0);
    ASSERT_EQ(Send("play song"), 0);
    const std::vector<double> full = Play(9600);
    ASSERT_EQ(Send("setaudio song volume to 500"), 0);
    const std::vector<double> half = Play(9600);
    const double ratio = Tone(half, 1600, half.size()) / Tone(full, 4800, full.size());
    EXPECT_NEAR(ratio, 0.5, 0.03);
    // Above 1000 counts as 1000, below 0 as 0.
    ASSERT_EQ(Send("setaudio song volume to 5000"), 0);
    const std::vector<double> loud = Play(4800);
    EXPECT_NEAR(Tone(loud, 1600, loud.size()) / Tone(full, 4800, full.size()), 1.0, 0.05);
    ASSERT_EQ(Send("setaudio song volume to -3"), 0);
    const std::vector<double> quiet = Play(4800);
    EXPECT_LT(Rms(quiet, 1600, quiet.size()), 1e-4);
    // A volume that is not a number is an error and is not read as 0.
    EXPECT_NE(Send("setaudio song volume to loud"), 0);
}

// One length is 14400 frames. The window from 38400 to 48000 covers the end of the third round and
// part of the fourth, so it sounds just if the file has started over several times.
TEST_F(Mp3PlayTest, RepeatLoopsPastTheEndOfTheFile)
{
    ASSERT_EQ(Send("open \"" + kShortFile + "\" type mpegvideo alias jingle"), 0);
    ASSERT_EQ(Send("play jingle repeat"), 0);
    // 0.3 s of a 500 Hz tone, heard for a whole second.
    const std::vector<double> heard = Play(48000);
    EXPECT_GT(Tone(heard, 38400, 48000, 500), 0.2) << "still sounding after three lengths";
    EXPECT_EQ(Mode("jingle"), "playing");
    ASSERT_EQ(Send("stop jingle"), 0);
    EXPECT_EQ(Mode("jingle"), "stopped");
    const std::vector<double> stopped = Play(4800);
    EXPECT_LT(Rms(stopped, 1600, stopped.size()), 1e-4);
    // From the start again once seeked there.
    ASSERT_EQ(Send("seek jingle to start"), 0);
    // The stop left the alias open, so the file can be played again without opening it. This time
    // it plays without repeat.
    ASSERT_EQ(Send("play jingle"), 0);
    const std::vector<double> again = Play(4800);
    EXPECT_GT(Tone(again, 1600, again.size(), 500), 0.2);
}

// Goes through the MP3 functions with the real interpreter behind them, so the command texts
// checked above are shown to work on an actual file.
TEST_F(Mp3PlayTest, TheLegacyMusicPathPlaysAFileAndClosesIt)
{
    MP3_Play(kToneFile.c_str(), false);
    EXPECT_TRUE(MP3_IsPlaying());
    const std::vector<double> heard = Play(9600);
    EXPECT_GT(Tone(heard, 4800, heard.size()), 0.4);
    MP3_Close();
    EXPECT_EQ(Send("status MediaFile1 mode"), 3) << "closed by the close";
    const std::vector<double> after = Play(4800);
    EXPECT_LT(Rms(after, 1600, after.size()), 1e-4);
}

// MediaFile7 was opened by a direct command, so the player has not handed out that number itself.
// The shutdown must still find and close it, along with its own MediaFile1.
TEST_F(Mp3PlayTest, ShutdownClosesEveryAliasEvenFinishedOnes)
{
    ASSERT_EQ(Send("open \"" + kShortFile + "\" type mpegvideo alias MediaFile7"), 0);
    MP3_Play(kShortFile.c_str(), false);
    ASSERT_EQ(Send("status MediaFile1 mode"), 0);
    MP3_Shutdown();
    EXPECT_EQ(Send("status MediaFile1 mode"), 3);
    EXPECT_EQ(Send("status MediaFile7 mode"), 3);
}

// The codes tell the causes apart: 4 for a file that is missing or is not an MP3, 3 for an alias
// that is not open, 2 for a command that is not understood, even on an open alias, and 1 for the
// CD device.
TEST_F(Mp3PlayTest, CommandsTheInterpreterDoesNotKnowFail)
{
    ASSERT_EQ(Send("open \"" + kToneFile + "\" type mpegvideo alias song"), 0);
    struct Case {
        const char* command;
        int32_t error;
    } const cases[] = {
        {"open \"/no/such/file.mp3\" type mpegvideo alias other", 4},
        {"open \"" SOUND_FIXTURES "/stereo_1s.ogg\" type mpegvideo alias other", 4},
        {"play nobody", 3},
        {"pause song", 2},
        {"status song length", 2},
        {"seek song to end", 2},
        {"play cdaudio", 1},
        {"status cdaudio media present", 1},
        {"hello", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Filled beforehand, so that the comparison with an empty text proves the answer was
        // replaced.
        std::string answer = "x";
        EXPECT_EQ(Send(c.command, &answer), c.error);
        EXPECT_EQ(answer, "");
        char text[256] = {};
        EXPECT_TRUE(mciGetErrorStringA(c.error, text, int32_t(sizeof text)));
        EXPECT_NE(text[0], 0);
    }
    // The file from the start of the test is still open under this alias, so a second open with
    // the same name is refused.
    EXPECT_EQ(Send("open \"" + kToneFile + "\" type mpegvideo alias song"), 5) << "the alias is taken";
}

// The counterpart to the manual rounds: no round is run here, so sound in the mix can only come
// from the feed thread.
TEST_F(Mp3PlayTest, TheFeedThreadKeepsTheSourceFedByItself)
{
    g_OggManualRounds = false;
    ASSERT_EQ(Send("open \"" + kToneFile + "\" type mpegvideo alias song"), 0);
    ASSERT_EQ(Send("play song repeat"), 0);
    // The thread's first round queues the first pieces.
    std::vector<double> heard;
    // Polls for up to 200 waits of 10 ms, since the moment of the thread's first round is not
    // known.
    for (int wait = 0; wait < 200 && Rms(heard, 0, heard.size()) < 0.1; ++wait) {
        Thread_Sleep(10);
        heard = Channel(Render(800), 2, 0);
    }
    EXPECT_GT(Rms(heard, 0, heard.size()), 0.1);
    // Each turn sleeps 20 ms but mixes 800 frames, or 16.7 ms, so the thread has slightly more
    // time than the sound lasts. What was queued at the start runs out during these turns unless
    // it is topped up.
    for (int i = 0; i < 20; ++i) {
        Thread_Sleep(20);
        heard = Channel(Render(800), 2, 0);
    }
    EXPECT_GT(Tone(heard, 0, heard.size()), 0.4) << "still fed a third of a second later";
    ASSERT_EQ(Send("stop song"), 0);
    EXPECT_EQ(Send("close song"), 0);
}

// Runs without the mixer fixture, so there is no device. The open fails with 1 and must leave no
// half-made alias behind, which the status query confirms with 3.
TEST(Mp3WithoutDevice, OpeningNeedsAnOutputDevice)
{
    // A context left over from an earlier test would let the open succeed and make the check
    // meaningless.
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    char text[64] = {};
    EXPECT_EQ(mciSendStringA(("open \"" + kToneFile + "\" type mpegvideo alias song").c_str(), text, 64, nullptr), 1);
    EXPECT_EQ(mciSendStringA("status song mode", text, 64, nullptr), 3);
}

}  // namespace
}  // namespace soundtest
