// The settings screen and the menu backdrop as a player meets them, through
// the play harness's trace.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/input_record.h"
#include "tests/support/play_harness.h"

#include "runner/core/input_state.h"
#include "runner/core/io.h"

namespace fs = std::filesystem;

namespace {

constexpr int vk_shift = 16, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40, vk_x = 88, vk_z = 90;
// The logo takes the first 179 frames; the settings room starts in frame 180.
constexpr int kEntry = 180;

// Keys held in frames counted from the settings room's first frame (0).
using Keys = std::map<int, std::vector<int>>;

// The harness's text trace, kept as lines in file order, with questions answered by searching it.
// Frames are the harness's own numbers, so tests turn key offsets into them with F. The exit code
// stays -1 until a run has set it.
struct Trace {
    int exitCode = -1;
    std::vector<std::string> lines;

    // The lines of a block ("step N" holds the calls made in frame N,
    // "frame N" what stood at its end), without the header.
    std::vector<std::string> Block(const std::string& kind, int frame) const
    {
        std::vector<std::string> out;
        const std::string head = kind + " " + std::to_string(frame);
        bool in = false;
        for (const std::string& l : lines) {
            // A header of either kind closes the block before it. The wanted header must match
            // whole or be followed by a space, so that "frame 18" is not taken for "frame 180".
            // Once the block has been found, the next header ends the search.
            if (l.rfind("step ", 0) == 0 || l.rfind("frame ", 0) == 0) {
                if (in) break;
                in = l == head || l.rfind(head + " ", 0) == 0;
                continue;
            }
            if (in) out.push_back(l);
        }
        return out;
    }
    std::vector<std::string> Frame(int frame) const { return Block("frame", frame); }
    // Takes the word after "room" in the frame's header, up to the next space. A frame that is not
    // in the trace gives an empty string.
    std::string Room(int frame) const
    {
        const std::string head = "frame " + std::to_string(frame) + " room ";
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) return l.substr(head.size(), l.find(' ', head.size()) - head.size());
        return "";
    }
    // Only frame headers fit the pattern, so step headers and the lines inside blocks are passed
    // over. Returns -1 when the room never shows.
    int FirstFrameIn(const std::string& room) const
    {
        for (const std::string& l : lines) {
            int frame = 0;
            // The width of 63 in the pattern leaves one byte of this buffer for the closing zero;
            // the two must change together.
            char name[64] = {};
            if (std::sscanf(l.c_str(), "frame %d room %63s", &frame, name) == 2 && room == name) return frame;
        }
        return -1;
    }
    // The value a watch showed in a frame; "?" when it did not.
    std::string Watch(int frame, const std::string& expr) const
    {
        const std::string head = "  watch " + expr + " ";
        for (const std::string& l : Frame(frame))
            if (l.rfind(head, 0) == 0) return l.substr(head.size());
        return "?";
    }
    // A missing watch gives -99999, so that it cannot pass for a real 0. A watch holding text that
    // is no number still reads as 0, so such values are compared through Watch instead.
    double Number(int frame, const std::string& expr) const
    {
        const std::string w = Watch(frame, expr);
        return w == "?" ? -99999 : std::strtod(w.c_str(), nullptr);
    }
    // The builtin calls of a frame, without the leading "  call ".
    std::vector<std::string> Calls(int frame, const std::string& prefix = "") const
    {
        std::vector<std::string> out;
        // The prefix is matched right behind "  call ", and the seven characters of that lead are
        // cut off. The prefix is plain text: "draw_sprite" also finds draw_sprite_stretched, while
        // a trailing space restricts it to the one call.
        for (const std::string& l : Block("step", frame))
            if (l.rfind("  call " + prefix, 0) == 0) out.push_back(l.substr(7));
        return out;
    }
    // Compares the whole call with its arguments, so the expected text must spell numbers as the
    // trace does: 0.8 and 0.80 are different calls.
    int Count(int frame, const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : Calls(frame))
            if (c == call) ++n;
        return n;
    }
};

// Runs the game's settings room in a harness process and reads back its trace and saved files.
// Each test gets its own temporary folder, which also holds the game's save area. Several runs in
// one test share that folder, so a file written or saved for one is still there for the next
// unless the test writes it again.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X letters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/game_settingsXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { fs::remove_all(folder_); }


    // Plays the given number of frames after the settings room's start and returns the trace. To
    // check the frame of offset k, frames must be at least k. Pads and input are plans for the
    // probe and travel in environment variables; keys travel in the playback record.
    Trace Run(int frames, const Keys& keys, std::vector<std::string> extra = {}, const std::string& pads = "",
              const std::string& input = "")
    {
        std::vector<std::string> args{PLAY_SETTINGS, std::to_string(kEntry + frames), folder_, "3"};
        args.push_back("-playback");
        args.push_back(Record(keys, kEntry + frames));
        // These watches are written in every run; an expression that is not listed here reads as
        // "?" unless the test adds it through extra.
        for (const char* w : {"savedata.bgm_volume", "savedata.se_volume", "savedata.full_screen",
                              "savedata.filter", "savedata.vsync", "savedata.pad_type", "savedata.pad_id",
                              "savedata.key_accept", "savedata.key_cancel", "savedata.key_menu",
                              "savedata.key_shot", "savedata.key_bomb", "savedata.key_slow",
                              "savedata.language", "setting_obj.now", "setting_obj.y", "setting_obj.cursor_x",
                              "setting_obj.draw_cursor_x", "setting_obj.draw_cursor_y", "setting_obj.move_flag",
                              "setting_obj.lang_num", "setting_obj.lang_name[0]", "setting_obj.lang_name[1]",
                              "setting_obj.lang_name[2]", "setting_obj.lang_name[3]", "setting_obj.lang_name[4]",
                              "global.lang_folder", "global.font"}) {
            args.push_back("-watch");
            args.push_back(w);
        }
        args.push_back("-calls");
        // The list selects the builtin calls that reach the trace. Entries such as draw_ and
        // action_ stand for families: the tests read draw_text, draw_sprite and action_font
        // through them. A call left out here would make a check for its absence pass without
        // proving anything.
        args.push_back("audio_group_set_gain,window_set_fullscreen,display_reset,texture_set_interpolation,draw_,"
                       "audio_play_sound,action_,show_debug_message,ini_write_string");
        args.insert(args.end(), extra.begin(), extra.end());
        Trace t;
        t.exitCode = Test_RunHarness(args, folder_ + "/stderr.txt", [&] {
            // Run from the temporary folder: a run from inside the build folder
            // would look for the program's files below that folder instead.
            if (chdir(folder_.c_str()) != 0) _exit(126);
            // An empty plan removes the variable, so one set in the surrounding shell or by an
            // earlier run cannot drive the probe.
            if (input.empty()) unsetenv("SETTINGS_INPUT");
            else setenv("SETTINGS_INPUT", input.c_str(), 1);
            if (pads.empty()) unsetenv("SETTINGS_PADS");
            else setenv("SETTINGS_PADS", pads.c_str(), 1);
        });
        // If the harness wrote no trace, the lines stay empty; tests check the exit code first, so
        // that this shows as a failed run.
        std::ifstream in(folder_ + "/trace.txt");
        for (std::string line; std::getline(in, line);) t.lines.push_back(line);
        return t;
    }

    // Writes one record entry per harness frame, starting with frame 1. An offset of 1 is frame
    // 181 and so the entry at index 180. Frames without keys get an empty entry, which keeps the
    // later ones in place and releases what was held before.
    std::string Record(const Keys& keys, int frames)
    {
        std::vector<std::vector<int>> held;
        for (int f = 1; f <= frames; ++f) {
            const auto it = keys.find(f - kEntry);
            held.push_back(it == keys.end() ? std::vector<int>{} : it->second);
        }
        const std::string path = folder_ + "/input.rec";
        Test_WriteInputRecord(path, held);
        return path;
    }

    // Reads the bytes as they stand, carriage returns included. A file that does not exist gives
    // an empty string.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Files of the game's save area, where its reads look first.
    void Write(const std::string& name, const std::string& bytes) const
    {
        const fs::path path = fs::path(folder_) / "shmup" / name;
        // Names may contain folders, as language/language_list does, and an output stream does not
        // create them.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Saved(const std::string& name) const { return Read("shmup/" + name); }
    // Writes four language sections whatever the count says, so that a test can set the count
    // below or above what is there. Some sections lack a folder or a font, and the fourth has just
    // its name.
    void Languages(int count)
    {
        Write("language/language_list", "[setting]\r\nnumber=\"" + std::to_string(count) +
                                            "\"\r\n[lang_1]\r\nfolder=\"ash\"\r\nfont=\"default\"\r\n"
                                            "language=\"Ash\"\r\n[lang_2]\r\nfolder=\"birch\"\r\n"
                                            "language=\"Birch\"\r\n[lang_3]\r\nfolder=\"cedar\"\r\n"
                                            "language=\"Cedar\"\r\n[lang_4]\r\nlanguage=\"Dogwood\"\r\n");
    }

    std::string folder_;
};

// Turns an offset in the settings room into a harness frame: F(1) is 181, the first frame in which
// the tests press a key.
constexpr int F(int k) { return kEntry + k; }

constexpr int kCursor = 1, kCancel = 2, kAccept = 3;  // the effects' sound indices
// White marks what the cursor lights, grey the rest; both are plain colour numbers as the trace
// writes them.
constexpr double kWhite = 16777215, kGrey = 8421504;

// Gives the complete call line for a sound, since Count compares whole lines.
std::string Sound(int sound) { return "audio_play_sound " + std::to_string(sound) + " 10 0"; }

// The [section] key order of an ini text and its values by "section.key".
struct Ini {
    // The order is kept apart because the map sorts its keys. A key written twice appears twice
    // here, while the map holds its last value.
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
};
// Reads just as much of the ini format as the game's saved file needs. A line without an equals
// sign is skipped, and a key before any section header would be stored under an empty section
// name.
Ini ParseIni(const std::string& text)
{
    Ini out;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        // The files end their lines with a carriage return and a newline, and getline removes only
        // the newline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        // Quotes are dropped only as a pair. The length check keeps a value made of a single quote
        // from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        out.order.push_back(section + "." + line.substr(0, eq));
        out.values[section + "." + line.substr(0, eq)] = value;
    }
    return out;
}

// Frame 0 shows the cursor as it was placed on entry; y and the language names are read in frame
// 1, after the first step. The file names four languages but its count is 3, so entry 4 has to
// stay undefined. Entry 0 holds "error", as the languages are numbered from 1.
TEST_F(Settings, EntryPlacesTheCursorAndReadsTheLanguageList)
{
    Languages(3);
    const Trace t = Run(2, {});
    ASSERT_EQ(t.exitCode, 0);
    ASSERT_EQ(t.FirstFrameIn("rm_setting"), F(0));
    EXPECT_EQ(t.Number(F(0), "setting_obj.cursor_x"), 324);
    EXPECT_EQ(t.Number(F(0), "setting_obj.draw_cursor_x"), 464);
    EXPECT_EQ(t.Number(F(0), "setting_obj.draw_cursor_y"), 48);
    EXPECT_EQ(t.Number(F(1), "setting_obj.y"), 25);
    EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_num"), "3");
    EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_name[0]"), "error");
    EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_name[1]"), "Ash");
    EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_name[3]"), "Cedar");
    EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_name[4]"), "undefined") << "sections past the count are not read";
}

// Counts of 0 and 1000 are pulled to 1 and 99, and a debug message says so. A count of 4 is taken
// as it is. An empty file gives one language without a name and no message, and 2.7 is cut to 2.
TEST_F(Settings, LanguageCountsAreKeptBetweenOneAndNinetyNine)
{
    struct Case {
        const char* list;  // null: the list of four names with this count
        int count;
        const char* lang_num;
        const char* first;
        bool noted;
    };
    const Case cases[] = {
        {nullptr, 0, "1", "Ash", true},
        {nullptr, 1000, "99", "Ash", true},
        {nullptr, 4, "4", "Ash", false},
        {"", 0, "1", "", false},
        {"[setting]\r\nnumber=\"2.7\"\r\n[lang_1]\r\nlanguage=\"One\"\r\n", 0, "2", "One", false},
    };
    for (const Case& c : cases) {
        // An empty text is not a null pointer, so that case writes an empty file rather than the
        // list of four.
        if (c.list) Write("language/language_list", c.list);
        else Languages(c.count);
        const Trace t = Run(1, {});
        SCOPED_TRACE(c.list ? c.list : std::to_string(c.count));
        ASSERT_EQ(t.exitCode, 0);
        EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_num"), c.lang_num);
        EXPECT_EQ(t.Watch(F(1), "setting_obj.lang_name[1]"), c.first);
        bool noted = false;
        // The message may come in any frame, so the whole trace is searched. Position 2 is where
        // the text of a call line begins, behind its two spaces.
        for (const std::string& l : t.lines) noted = noted || l.find("call show_debug_message \"language_list") == 2;
        EXPECT_EQ(noted, c.noted);
    }
}

// Each case plays its keys or probe inputs and checks one frame, the one of the last press. The
// cursor starts on item 0 of 16, so the number of presses decides the item: three ups lead to 13,
// the language, and twelve ups to 4, the vertical sync.
TEST_F(Settings, NavigationAndValueChanges)
{
    struct Case {
        const char* name;
        const char* config;
        Keys keys;
        const char* input;  // inputs set together, past the input object
        int at;  // key offset whose frame is checked
        std::map<std::string, std::string> watched;
        std::vector<std::string> called;  // calls made in that frame
        std::vector<std::string> absent;  // calls not made in that frame
    };
    const std::string cursor = Sound(kCursor);
    // With an empty config the volumes start at 16 and 14 of 20 steps, so one step right on the
    // second gives 15 and a gain of 15 / 20 = 0.75. At 0 and 20 the value stays, yet the gain is
    // set again. The probe's inputs cover pairs such as up with down that the keyboard does not
    // let through together.
    const Case cases[] = {
        {"up on the first item wraps to the last", "", {{1, {vk_up}}}, "", 1, {{"setting_obj.now", "15"}}, {cursor}, {}},
        {"down on the last item wraps to the first", "", {{1, {vk_up}}, {5, {vk_down}}}, "", 5,
         {{"setting_obj.now", "0"}}, {cursor}, {}},
        {"up and down together stay", "", {}, "1 repeat_up;1 repeat_down", 1, {{"setting_obj.now", "0"}}, {cursor}, {}},
        {"a move and a change change the new item", "", {{1, {vk_down, vk_right}}}, "", 1,
         {{"setting_obj.now", "1"}, {"savedata.se_volume", "15"}, {"savedata.bgm_volume", "16"}},
         {"audio_group_set_gain 2 0.75 0"}, {}},
        {"right at the top keeps the volume", "[volume]\r\nbgm=\"20\"\r\n", {{1, {vk_right}}}, "", 1,
         {{"savedata.bgm_volume", "20"}}, {cursor, "audio_group_set_gain 1 1 0"}, {}},
        {"left at the bottom keeps the volume", "[volume]\r\nbgm=\"0\"\r\n", {{1, {vk_left}}}, "", 1,
         {{"savedata.bgm_volume", "0"}}, {"audio_group_set_gain 1 0 0"}, {}},
        {"accept on a volume does nothing", "", {{1, {vk_z}}}, "", 1, {{"savedata.bgm_volume", "16"}}, {},
         {cursor, Sound(kAccept), "audio_group_set_gain 1 0.80 0", "audio_group_set_gain 1 0.8 0"}},
        {"left with right is left", "", {}, "1 repeat_left;1 repeat_right", 1, {{"savedata.bgm_volume", "15"}}, {}, {}},
        {"full screen switches the window", "", {{1, {vk_down}}, {5, {vk_down}}, {9, {vk_right}}}, "", 9,
         {{"savedata.full_screen", "1"}}, {"window_set_fullscreen 1", cursor}, {}},
        {"accept on full screen acts as right", "", {{1, {vk_down}}, {5, {vk_down}}, {9, {vk_z}}}, "", 9,
         {{"savedata.full_screen", "1"}}, {"window_set_fullscreen 1", Sound(kAccept)}, {}},
        {"v sync resets the display", "", {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {7, {vk_up}}, {9, {vk_up}},
                                           {11, {vk_up}}, {13, {vk_up}}, {15, {vk_up}}, {17, {vk_up}},
                                           {19, {vk_up}}, {21, {vk_up}}, {23, {vk_up}}, {25, {vk_left}}},
         "", 25, {{"setting_obj.now", "4"}, {"savedata.vsync", "1"}}, {"display_reset 0 1"}, {}},
        {"the language wraps upwards", "[language]\r\nnumber=\"3\"\r\n",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {9, {vk_right}}}, "", 9, {{"savedata.language", "1"}}, {}, {}},
        {"accept with left is right on the language", "",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {9, {vk_z, vk_left}}}, "", 9,
         {{"savedata.language", "2"}}, {cursor}, {Sound(kAccept)}},
        {"left alone on the language wraps down", "",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {9, {vk_left}}}, "", 9, {{"savedata.language", "3"}}, {}, {}},
        {"a stored language out of range comes back", "[language]\r\nnumber=\"7\"\r\n",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {9, {vk_right}}}, "", 9, {{"savedata.language", "2"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, as all cases share one folder. An empty
        // config leaves every setting at its default.
        Languages(3);
        Write("config.sav", c.config);
        const Trace t = Run(c.at + 1, c.keys, {}, "", c.input);
        ASSERT_EQ(t.exitCode, 0);
        for (const auto& [watch, value] : c.watched) EXPECT_EQ(t.Watch(F(c.at), watch), value) << watch;
        // A wanted call may occur more than once in the frame; an unwanted one must not occur at
        // all.
        for (const std::string& call : c.called) EXPECT_GE(t.Count(F(c.at), call), 1) << call;
        for (const std::string& call : c.absent) EXPECT_EQ(t.Count(F(c.at), call), 0) << call;
    }
}

// Three ups reach the language item, then each right takes the next name: with three names 1
// becomes 2, then 3, then 1 again. With one name the number stays at 1. Nothing is saved in the
// first run, so the second starts from language 1 too.
TEST_F(Settings, LanguageCyclesThroughTheList)
{
    const Keys keys{{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {9, {vk_right}}, {13, {vk_right}}, {17, {vk_right}}};
    Languages(3);
    Trace t = Run(18, keys);
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(9), "savedata.language"), "2");
    EXPECT_EQ(t.Watch(F(13), "savedata.language"), "3");
    EXPECT_EQ(t.Watch(F(17), "savedata.language"), "1");

    Languages(1);
    t = Run(18, keys);
    for (int k : {9, 13, 17}) EXPECT_EQ(t.Watch(F(k), "savedata.language"), "1");
}

// Three downs reach the linear filter, which is switched on in frame 10. The setting changes in
// that frame, and the drawing must use it by frame 11.
TEST_F(Settings, TheFilterReachesTheDrawManagerInTheNextFrame)
{
    const Trace t = Run(12, {{1, {vk_down}}, {5, {vk_down}}, {7, {vk_down}}, {10, {vk_right}}});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(10), "savedata.filter"), "1");
    // Several calls may set the filter within a frame, and the last one stands at its end. A frame
    // without such a call gives an empty text, which matches neither expectation.
    auto last = [&](int frame) {
        const std::vector<std::string> calls = t.Calls(frame, "texture_set_interpolation");
        return calls.empty() ? std::string() : calls.back();
    };
    EXPECT_EQ(last(F(9)), "texture_set_interpolation 0");
    EXPECT_EQ(last(F(11)), "texture_set_interpolation 1");
}

// The harness names every sound the game starts, audio or not, in the step
// that started it, right after the call that started it.
TEST_F(Settings, TheHarnessNamesEachSoundInTheStepThatStartedIt)
{
    const Trace t = Run(3, {{1, {vk_down}}});
    ASSERT_EQ(t.exitCode, 0);
    auto sounds = [&](int frame) {
        std::vector<std::string> out;
        for (const std::string& l : t.Block("step", frame))
            if (l.rfind("  sound ", 0) == 0) out.push_back(l.substr(8));
        return out;
    };
    EXPECT_EQ(sounds(F(1)), std::vector<std::string>{"se_cursor"});
    EXPECT_EQ(sounds(F(2)), std::vector<std::string>{});
    const std::vector<std::string> step = t.Block("step", F(1));
    const auto line = std::find(step.begin(), step.end(), "  sound se_cursor");
    // Makes sure that a line stands before the found one, since the next check looks at it. It
    // also catches an empty block, where the begin and the end are the same.
    ASSERT_NE(line, step.begin());
    EXPECT_EQ(*(line - 1), "  call " + Sound(kCursor));
}

}  // namespace

namespace {

// The order in which the game writes its settings, compared with the saved file from top to
// bottom. The test of the stored defaults also pairs its values with these names by position, so a
// change here has to be made there as well.
const std::vector<std::string> kConfigOrder{"pad.type",           "pad.id",        "pad.accept",   "pad.cancel",
                                            "pad.menu",           "pad.shot",      "pad.bomb",     "pad.slow",
                                            "window.full_screen", "window.filter", "window.vsync", "volume.se",
                                            "volume.bgm",         "language.number"};

// Settings far from the defaults, all of them.
const char* kOddConfig =
    "[pad]\r\ntype=\"0\"\r\nid=\"5\"\r\naccept=\"32772\"\r\ncancel=\"32773\"\r\nmenu=\"32777\"\r\nshot=\"32780\"\r\n"
    "bomb=\"32779\"\r\nslow=\"32776\"\r\n[window]\r\nfull_screen=\"1\"\r\nfilter=\"1\"\r\nvsync=\"1\"\r\n"
    "[volume]\r\nse=\"6\"\r\nbgm=\"5\"\r\n[language]\r\nnumber=\"2\"\r\n";

// Three ups go to the language, right makes it 2, and two downs lead to item 15, where the accept
// in frame 13 saves. The title follows 30 frames later, in offset 43, which the 50 frames of the
// run include.
TEST_F(Settings, SaveAndQuitStoresEverySettingAndFadesToTheTitle)
{
    Languages(3);
    // To Language, one step on, then to Save and Quit.
    const Trace t = Run(50, {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {7, {vk_right}}, {9, {vk_down}},
                             {11, {vk_down}}, {13, {vk_z}}});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(13), "setting_obj.move_flag"), "1");
    EXPECT_EQ(t.Watch(F(13), "global.lang_folder"), "language/birch/");
    EXPECT_EQ(t.FirstFrameIn("rm_title"), F(13) + 30);
    // All the settings are written in the frame of the accept, one call for each key, including
    // those that were not changed.
    EXPECT_EQ(t.Calls(F(13), "ini_write_string").size(), kConfigOrder.size());
    const Ini saved = ParseIni(Saved("config.sav"));
    EXPECT_EQ(saved.order, kConfigOrder);
    EXPECT_EQ(saved.values.at("language.number"), "2");
    EXPECT_GE(t.Count(F(13), Sound(kAccept)), 1);
}

// One up from the first item wraps to Save and Quit. Accept and cancel then come in the same
// frame, and only the saving may happen: no cancel sound, no setting put back.
TEST_F(Settings, AcceptWithCancelOnSaveAndQuitOnlySaves)
{
    Languages(3);
    const Trace t = Run(6, {{1, {vk_up}}, {3, {vk_z, vk_x}}});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(3), "setting_obj.move_flag"), "1");
    EXPECT_EQ(ParseIni(Saved("config.sav")).order, kConfigOrder);
    EXPECT_EQ(t.Count(F(3), Sound(kCancel)), 0);
    EXPECT_EQ(t.Calls(F(3), "window_set_fullscreen").size(), 0u) << "nothing was put back";
    int fades = 0;
    // Counts the fades made in the whole run, as two of them would mean that both keys had started
    // to leave. A creation line starts with two spaces, so the word is looked for at position 2.
    for (const std::string& l : t.lines) fades += l.find("created") == 2 && l.find(" fade_out ") != std::string::npos;
    EXPECT_EQ(fades, 1);
}

// Two ups reach Reset to Default. The accept in frame 5 must put the defaults into force while the
// screen stays open, and the cancel in frame 8 must bring back all the values the screen was
// entered with, in the settings and in the sound, window and display.
TEST_F(Settings, ResetToDefaultThenCancelPutsEverythingBack)
{
    Languages(3);
    Write("config.sav", kOddConfig);
    const Trace t = Run(10, {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_z}}, {8, {vk_x}}});
    ASSERT_EQ(t.exitCode, 0);
    const std::map<std::string, std::string> defaults{
        {"bgm_volume", "16"}, {"se_volume", "14"},     {"full_screen", "0"},  {"filter", "0"},
        {"vsync", "0"},       {"pad_type", "0"},       {"pad_id", "0"},       {"key_accept", "32769"},
        {"key_cancel", "32770"}, {"key_menu", "32778"}, {"key_shot", "32771"}, {"key_bomb", "32769"},
        {"key_slow", "32774"}, {"language", "1"}};
    for (const auto& [name, value] : defaults) EXPECT_EQ(t.Watch(F(5), "savedata." + name), value) << name;
    EXPECT_EQ(t.Watch(F(5), "setting_obj.now"), "14") << "the cursor stays";
    EXPECT_EQ(t.Watch(F(5), "setting_obj.move_flag"), "0");
    // The default volumes 16 and 14 of 20 give the gains 0.8 and 0.7. Each call is expected
    // exactly once.
    const std::vector<std::string> reset{"audio_group_set_gain 1 0.8 0", "audio_group_set_gain 2 0.7 0",
                                         "window_set_fullscreen 0", "display_reset 0 0"};
    for (const std::string& c : reset) EXPECT_EQ(t.Count(F(5), c), 1) << c;

    const std::map<std::string, std::string> entry{
        {"bgm_volume", "5"},     {"se_volume", "6"},      {"full_screen", "1"},    {"filter", "1"},
        {"vsync", "1"},          {"pad_type", "0"},       {"pad_id", "5"},         {"key_accept", "32772"},
        {"key_cancel", "32773"}, {"key_menu", "32777"},   {"key_shot", "32780"},   {"key_bomb", "32779"},
        {"key_slow", "32776"},   {"language", "2"}};
    for (const auto& [name, value] : entry) EXPECT_EQ(t.Watch(F(8), "savedata." + name), value) << name;
    // The entry values 5 and 6 of 20 give the gains 0.25 and 0.3; the vertical sync differed from
    // its default, so the display is reset too.
    const std::vector<std::string> restore{"window_set_fullscreen 1", "audio_group_set_gain 1 0.25 0",
                                           "audio_group_set_gain 2 0.3 0", "display_reset 0 1", Sound(kCancel)};
    for (const std::string& c : restore) EXPECT_EQ(t.Count(F(8), c), 1) << c;
    EXPECT_EQ(t.Watch(F(8), "setting_obj.move_flag"), "1");
    EXPECT_EQ(t.Calls(F(8), "ini_write_string").size(), 0u) << "Cancel stores nothing";
    EXPECT_EQ(t.Calls(F(5), "ini_write_string").size(), 0u) << "nor does Reset to Default";
}

// The config turns the vertical sync on and nothing is changed before the cancel. The screen is
// left as usual, but without a display reset.
TEST_F(Settings, CancelLeavesTheDisplayAloneWhenTheVerticalSyncNeverChanged)
{
    Write("config.sav", kOddConfig);
    const Trace t = Run(3, {{1, {vk_x}}});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(1), "setting_obj.move_flag"), "1");
    EXPECT_EQ(t.Calls(F(1), "display_reset").size(), 0u);
}

// After the reset in frame 5 the cursor stands on item 14, so one down leads to Save and Quit. The
// file held other values before the run, which shows that the saved defaults replace them.
TEST_F(Settings, ResetToDefaultThenSaveAndQuitStoresTheDefaults)
{
    Languages(3);
    Write("config.sav", kOddConfig);
    const Trace t = Run(12, {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_z}}, {8, {vk_down}}, {11, {vk_z}}});
    ASSERT_EQ(t.exitCode, 0);
    const Ini saved = ParseIni(Saved("config.sav"));
    ASSERT_EQ(saved.order, kConfigOrder);
    // These stand in the order of kConfigOrder: the pad's eight values, the window's three, the
    // effect volume before the music volume, and the language.
    const std::vector<std::string> values{"0", "0", "32769", "32770", "32778", "32771", "32769",
                                          "32774", "0", "0", "0", "14", "16", "1"};
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(saved.values.at(kConfigOrder[i]), values[i]) << kConfigOrder[i];
    EXPECT_EQ(t.Watch(F(11), "global.lang_folder"), "language/ash/");
}

TEST_F(Settings, CancelIsIgnoredOnTheBindingItems)
{
    // Down to Pad id, Accept and Menu, with cancel each time.
    Keys keys;
    // Six downs in frames 1 to 11 end on item 6, the pad number; the seventh in frame 13 goes on
    // to 7, Accept.
    for (int k = 0; k < 6; ++k) keys[1 + 2 * k] = {vk_down};
    keys[13] = {vk_down};  // item 7
    keys[15] = {vk_x};
    keys[17] = {vk_up};  // item 6
    keys[19] = {vk_x};
    const Trace t = Run(20, keys);
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(15), "setting_obj.now"), "7");
    EXPECT_EQ(t.Watch(F(15), "setting_obj.move_flag"), "0");
    EXPECT_EQ(t.Count(F(15), Sound(kCancel)), 0) << "not even a sound";
    // Back on item 6 the same key leaves the screen, so the pad number is not one of the binding
    // items.
    EXPECT_EQ(t.Watch(F(19), "setting_obj.move_flag"), "1");
}

// Changing the pad type also sets the pad number, from the stored 5 to 0. The player never touched
// that item, yet the cancel has to bring its old value back along with the type.
TEST_F(Settings, CancelRestoresThePadNumberPadTypeChanged)
{
    Write("config.sav", "[pad]\r\ntype=\"0\"\r\nid=\"5\"\r\n");
    Keys keys;
    for (int k = 0; k < 5; ++k) keys[1 + 2 * k] = {vk_down};
    keys[11] = {vk_left};  // none -> Direct, no joystick -> XInput, no pad: number 0
    keys[13] = {vk_x};
    const Trace t = Run(14, keys);
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(11), "savedata.pad_type"), "1");
    EXPECT_EQ(t.Watch(F(11), "savedata.pad_id"), "0");
    EXPECT_EQ(t.Watch(F(13), "savedata.pad_type"), "0");
    EXPECT_EQ(t.Watch(F(13), "savedata.pad_id"), "5");
}

}  // namespace

namespace {

// A text drawn, with the colour and alignment in force.
struct Drawn {
    std::string text;
    double x, y;
    // The colour is the one set last before the text within the frame, or -1 when none was set. An
    // alignment of 0 is left and 2 is right.
    double colour;
    int halign;
};

// The words of a call line; a quoted text is one word, quotes dropped.
std::vector<std::string> Words(const std::string& call)
{
    std::vector<std::string> out;
    std::string word;
    // The flag tells a word that is empty but quoted from no word at all. An empty text argument
    // therefore still takes its place, and several spaces in a row add nothing.
    bool quoted = false, any = false;
    for (char c : call) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (c == ' ' && !quoted) {
            if (any) out.push_back(word);
            word.clear();
            any = false;
            continue;
        }
        word += c;
        any = true;
    }
    if (any) out.push_back(word);
    return out;
}

// Walks the frame's calls in order and gives each text the colour and alignment in force at that
// point. The call draw_text 344 49 "BGM Volume" splits into four words, so the text is the fourth
// and the position the two before it.
std::vector<Drawn> Texts(const Trace& t, int frame)
{
    std::vector<Drawn> out;
    double colour = -1;
    int halign = 0;
    for (const std::string& c : t.Calls(frame)) {
        const std::vector<std::string> w = Words(c);
        if ((w[0] == "draw_set_colour" || w[0] == "action_color") && w.size() > 1) colour = std::stod(w[1]);
        if (w[0] == "draw_set_halign" && w.size() > 1) halign = std::stoi(w[1]);
        if (w[0] == "draw_text" && w.size() > 3) out.push_back({w[3], std::stod(w[1]), std::stod(w[2]), colour, halign});
    }
    return out;
}

// Finds the text's occurrence number nth, counted from 0; the counter goes down only on a match.
// The result points into the given vector and lasts no longer than it does. Calls that pass a
// temporary therefore only compare the result with null.
const Drawn* Find(const std::vector<Drawn>& texts, const std::string& text, size_t nth = 0)
{
    for (const Drawn& d : texts)
        if (d.text == text && nth-- == 0) return &d;
    return nullptr;
}

const char* kBindingLabels[] = {"Accept", "Cancel", "Menu", "Shot", "Buster", "Slow"};

// Puts n presses into every other frame, since a key has to be let go between two presses to count
// as a new one. The last press falls in from + 2 * (n - 1).
Keys Downs(int n, int from = 1)
{
    Keys keys;
    for (int k = 0; k < n; ++k) keys[from + 2 * k] = {vk_down};
    return keys;
}

// Checks where the texts and panels are drawn. A row's y adds up from the scroll of 25, the row's
// top and 24, and 8 more for a binding: Accept lies at 25 + 328 + 8 = 361.
TEST_F(Settings, TheLayoutsColumns)
{
    Write("config.sav", "[volume]\r\nbgm=\"7\"\r\n[window]\r\nfull_screen=\"1\"\r\n[pad]\r\ntype=\"1\"\r\n");
    const Trace t = Run(1, {});
    ASSERT_EQ(t.exitCode, 0);
    const std::vector<Drawn> texts = Texts(t, F(1));
    for (const char* label : {"BGM Volume", "SE Volume", "Full Screen", "Linear Filter", "V Sync", "Pad Type",
                              "Pad id", "Accept", "Slow", "Language", "Reset to Default", "Save and Quit"}) {
        const Drawn* d = Find(texts, label);
        ASSERT_NE(d, nullptr) << label;
        EXPECT_EQ(d->x, 344) << label;
        EXPECT_EQ(d->halign, 0) << label;
    }
    // y 25 after the first step; rows 24 below their tops, bindings 8 lower.
    EXPECT_EQ(Find(texts, "BGM Volume")->y, 49);
    EXPECT_EQ(Find(texts, "Accept")->y, 25 + 328 + 8);
    EXPECT_EQ(Find(texts, "Save and Quit")->y, 25 + 588);

    const Drawn* number = Find(texts, "35");
    ASSERT_NE(number, nullptr) << "7 steps of 20 show as 35";
    EXPECT_EQ(number->x, 602);
    EXPECT_EQ(number->halign, 2);
    EXPECT_EQ(Find(texts, "<   >")->x, 616);
    ASSERT_NE(Find(texts, "< on>"), nullptr);
    EXPECT_EQ(Find(texts, "< on>")->x, 616);
    ASSERT_NE(Find(texts, "<off>"), nullptr) << "the filter";
    ASSERT_NE(Find(texts, "<XInput>"), nullptr);
    const Drawn* bracket = Find(texts, "[     ]");
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(bracket->x, 556);
    // The names of the default bindings on an XInput pad, in the order of kBindingLabels. The
    // first and the fifth share a button, so "A" appears twice.
    const char* names[] = {"A", "B", "Start", "X", "A", "RB"};
    for (int i = 0; i < 6; ++i) {
        const Drawn* label = Find(texts, kBindingLabels[i]);
        const Drawn* name = nullptr;
        // Looked up by column and row rather than by text, because the same button name may stand
        // in more than one row.
        for (const Drawn& d : texts)
            if (d.x == 544 && d.y == label->y) name = &d;
        ASSERT_NE(name, nullptr) << kBindingLabels[i];
        EXPECT_EQ(name->text, names[i]) << kBindingLabels[i];
    }

    // The panels: 320 to 640, tops at the layout's panel tops.
    std::vector<std::string> corners;
    // The space after the name leaves out the stretched pieces. Image 0 at x 320 is a panel's top
    // left corner, so the collected y values are the tops of the five panels.
    for (const std::string& c : t.Calls(F(1), "draw_sprite "))
        if (Words(c)[2] == "0" && Words(c)[3] == "320") corners.push_back(Words(c)[4]);
    EXPECT_EQ(corners, (std::vector<std::string>{"25", "133", "273", "481", "557"}));
    // The right edge: the top-right piece's x plus the corner's width.
    std::vector<int> right;
    int corner = 0;
    for (const std::string& c : t.Calls(F(1), "draw_sprite")) {
        const std::vector<std::string> w = Words(c);
        // The first stretched piece of image 1 begins where the left corner ends, so its x less
        // 320 is the width of a corner. It has to be found before the right edges can be worked
        // out.
        if (w[0] == "draw_sprite_stretched" && w[2] == "1" && corner == 0) corner = std::stoi(w[3]) - 320;
        if (w[0] == "draw_sprite" && w[2] == "2") right.push_back(std::stoi(w[3]));
    }
    ASSERT_EQ(right.size(), 5u);
    // A top right corner starts one corner width before the edge, which must lie at 640 for each
    // panel.
    for (int x : right) EXPECT_EQ(x + corner, 640);
}

// The list has three names, so the languages 0 and 9 show as an error and 2 shows its name. Pad
// type 5 is none of the known types and shows question marks.
TEST_F(Settings, ValuesThatNameNothingShowAsSuch)
{
    struct Case {
        const char* config;
        const char* shown;
    };
    const Case cases[] = {
        {"[language]\r\nnumber=\"0\"\r\n", "<error>"},
        {"[language]\r\nnumber=\"9\"\r\n", "<error>"},
        {"[language]\r\nnumber=\"2\"\r\n", "<Birch>"},
        {"[pad]\r\ntype=\"5\"\r\n", "<  ??  >"},
        {"[pad]\r\ntype=\"0\"\r\n", "< none >"},
        {"[pad]\r\ntype=\"2\"\r\n", "<Direct>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Languages(3);
        Write("config.sav", c.config);
        const Trace t = Run(1, {});
        ASSERT_EQ(t.exitCode, 0);
        EXPECT_NE(Find(Texts(t, F(1)), c.shown), nullptr);
    }
}

// Every label is white under the cursor and grey elsewhere. The brackets and the pad number have
// rules of their own, which also need a pad type other than none: the six brackets light up
// together when the cursor is on any binding item, the number only on its own item.
TEST_F(Settings, ColourRules)
{
    struct Case {
        const char* name;
        const char* type;
        int now;
        bool column_lit;
        bool number_lit;
    };
    const Case cases[] = {
        {"no pad, cursor on the pad number", "0", 6, false, false},
        {"a pad, cursor on the pad number", "1", 6, false, true},
        {"a pad, cursor on Menu", "1", 9, true, false},
        {"no pad, cursor on Menu", "0", 9, false, false},
        {"a pad, cursor on Language", "1", 13, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("config.sav", std::string("[pad]\r\nid=\"0\"\r\ntype=\"") + c.type + "\"\r\n");
        // The last press falls in frame 2 * now - 1, so this looks two frames after it; for item 6
        // that is a press in 11 and a look in 13.
        const int k = 2 * c.now + 1;
        const Trace t = Run(k, Downs(c.now));
        ASSERT_EQ(t.exitCode, 0);
        ASSERT_EQ(t.Watch(F(k), "setting_obj.now"), std::to_string(c.now));
        const std::vector<Drawn> texts = Texts(t, F(k));
        const char* labels[] = {"BGM Volume", "SE Volume", "Full Screen", "Linear Filter", "V Sync", "Pad Type",
                                "Pad id",     "Accept",    "Cancel",      "Menu",          "Shot",   "Buster",
                                "Slow",       "Language",  "Reset to Default", "Save and Quit"};
        for (int item = 0; item < 16; ++item) {
            const Drawn* d = Find(texts, labels[item]);
            ASSERT_NE(d, nullptr) << labels[item];
            EXPECT_EQ(d->colour, item == c.now ? kWhite : kGrey) << labels[item];
        }
        for (size_t n = 0; n < 6; ++n) {
            // The six brackets have the same text, so they are told apart by their occurrence.
            const Drawn* bracket = Find(texts, "[     ]", n);
            ASSERT_NE(bracket, nullptr);
            EXPECT_EQ(bracket->colour, c.column_lit ? kWhite : kGrey);
        }
        const Drawn* pad_label = Find(texts, "Pad id");
        const Drawn* number = nullptr;
        // The volumes draw their numbers in the same column, so the pad's number is picked out by
        // the row of its label.
        for (const Drawn& d : texts)
            if (d.x == 602 && d.y == pad_label->y) number = &d;
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->colour, c.number_lit ? kWhite : kGrey);
        const Drawn* push = Find(texts, "Push!");
        if (c.column_lit) {
            ASSERT_NE(push, nullptr);
            EXPECT_EQ(push->y, Find(texts, "Menu")->y);
            EXPECT_EQ(push->x, 616);
            // The prompt stands in the cursor's row only, so there must be no second one.
            EXPECT_EQ(Find(texts, "Push!", 1), nullptr);
        } else {
            EXPECT_EQ(push, nullptr);
        }
        if (std::string(c.type) == "0") {
            // Occurrence 5 is the sixth, so this holds only when all six rows show the dash.
            EXPECT_NE(Find(texts, "-", 5), nullptr) << "every binding shows -";
        }
    }
}

// From the first step on, each frame makes one sparkle at y 572, with x from -32 up to but not
// including 992. Each frame also draws one veil, before the first font call of the menu.
TEST_F(Settings, TheBackdropKeepsSparklesRisingUnderAVeil)
{
    const Trace t = Run(6, {});
    ASSERT_EQ(t.exitCode, 0);
    for (int k = 1; k <= 6; ++k) {
        int sparkles = 0;
        for (const std::string& l : t.Frame(F(k))) {
            int id = 0;
            char object[64] = {};
            double x = 0, y = 0;
            if (std::sscanf(l.c_str(), "  created %d %63s %lf %lf", &id, object, &x, &y) == 4 &&
                std::string(object) == "title_ef") {
                ++sparkles;
                EXPECT_EQ(y, 572);
                EXPECT_GE(x, -32);
                EXPECT_LT(x, 992);
            }
        }
        EXPECT_EQ(sparkles, 1) << "step " << k;
        const std::vector<std::string> calls = t.Calls(F(k));
        // Both positions start behind the last call, which stands for not found. A frame without a
        // veil therefore fails the comparison, and the smaller index keeps the first occurrence of
        // each.
        size_t veil = calls.size(), menu = calls.size(), count = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == "draw_background_tiled 16 0 0") {
                ++count;
                veil = std::min(veil, i);
            }
            if (calls[i].rfind("action_font", 0) == 0) menu = std::min(menu, i);
        }
        EXPECT_EQ(count, 1u);
        EXPECT_LT(veil, menu) << "the veil lies under the menu";
    }
    int none = 0;
    // Looks for the object in any line of the entry frame, not just among the created ones.
    for (const std::string& l : t.Frame(F(0))) none += l.find(" title_ef ") != std::string::npos;
    EXPECT_EQ(none, 0) << "the first sparkle comes with the first step";
}

}  // namespace

namespace {

// Software joysticks: probe steps count from the room's first step, like the
// keys; button index b is joystick button b + 1.
struct PadCase {
    const char* name;
    const char* config;
    // A plan for the probe, such as "1 stick;17 down 0 1": plug in a joystick in step 1, press
    // button index 1 of the first device in step 17.
    const char* pads;
    Keys keys;
    int at;
    std::map<std::string, std::string> watched;
};

// The same runs with devices plugged in by the probe. It keeps its own suite name and adds no
// state.
class Pads : public Settings {};

// Without a device the type goes from none to XInput and back to none, so DirectInput is passed
// over. With one joystick it can be chosen, and the number becomes 1. The number moves to 2 only
// when a second joystick is there. Ten ups from item 0 reach item 6, the pad number.
TEST_F(Pads, PadTypeAndNumberFollowTheDevices)
{
    const PadCase cases[] = {
        {"no device: XInput with pad 0, then no pad", "[pad]\r\ntype=\"0\"\r\nid=\"3\"\r\n", "",
         {{1, {vk_down}}, {3, {vk_down}}, {5, {vk_down}}, {7, {vk_down}}, {9, {vk_down}}, {11, {vk_right}}},
         11, {{"savedata.pad_type", "1"}, {"savedata.pad_id", "0"}}},
        {"no device: right twice ends on no pad", "[pad]\r\ntype=\"0\"\r\n", "",
         {{1, {vk_down}}, {3, {vk_down}}, {5, {vk_down}}, {7, {vk_down}}, {9, {vk_down}}, {11, {vk_right}},
          {13, {vk_right}}},
         13, {{"savedata.pad_type", "0"}}},
        {"one joystick: DirectInput with pad 1", "[pad]\r\ntype=\"1\"\r\n", "1 stick",
         {{1, {vk_down}}, {3, {vk_down}}, {5, {vk_down}}, {7, {vk_down}}, {9, {vk_down}}, {11, {vk_right}},
          {13, {vk_down}}, {15, {vk_right}}},
         15, {{"savedata.pad_type", "2"}, {"savedata.pad_id", "1"}}},
        {"two joysticks: the number flips", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\n", "1 stick;1 stick",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {7, {vk_up}}, {9, {vk_up}}, {11, {vk_up}}, {13, {vk_up}},
          {15, {vk_up}}, {17, {vk_up}}, {19, {vk_up}}, {21, {vk_right}}},
         21, {{"setting_obj.now", "6"}, {"savedata.pad_id", "2"}}},
        {"one joystick: the number stays", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\n", "1 stick",
         {{1, {vk_up}}, {3, {vk_up}}, {5, {vk_up}}, {7, {vk_up}}, {9, {vk_up}}, {11, {vk_up}}, {13, {vk_up}},
          {15, {vk_up}}, {17, {vk_up}}, {19, {vk_up}}, {21, {vk_right}}},
         21, {{"setting_obj.now", "6"}, {"savedata.pad_id", "1"}}},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("config.sav", c.config);
        const Trace t = Run(c.at + 1, c.keys, {}, c.pads);
        ASSERT_EQ(t.exitCode, 0);
        for (const auto& [watch, value] : c.watched) EXPECT_EQ(t.Watch(F(c.at), watch), value) << watch;
    }
}

// Down to Accept (item 7) by key, with pad 0 chosen.
Keys ToAccept()
{
    Keys keys;
    // The presses fall in frames 1 to 13, so the tests press pad buttons from step 17 on, when the
    // cursor has settled on the item.
    for (int k = 0; k < 7; ++k) keys[1 + 2 * k] = {vk_down};
    return keys;
}

// Button index 1 is joystick button 2, which belongs to Cancel. Accept takes it and Cancel
// receives Accept's old 1, so no action is left without a button. Menu is not involved and keeps
// 3, and the cursor moves on to item 8.
TEST_F(Pads, BindingTheCancelButtonToAcceptSwapsThem)
{
    Write("config.sav", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\naccept=\"1\"\r\ncancel=\"2\"\r\nmenu=\"3\"\r\n");
    const Trace t = Run(24, ToAccept(), {}, "1 stick;17 down 0 1;19 up 0 1");
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(23), "savedata.key_accept"), "2");
    EXPECT_EQ(t.Watch(F(23), "savedata.key_cancel"), "1");
    EXPECT_EQ(t.Watch(F(23), "savedata.key_menu"), "3");
    EXPECT_EQ(t.Watch(F(23), "setting_obj.now"), "8");
    EXPECT_EQ(t.Watch(F(23), "setting_obj.move_flag"), "0") << "cancel does not leave from a binding item";
}

// Each press binds the item under the cursor and moves it one down, so six presses lead from item
// 7 to 13. Each button is released before the next one goes down.
TEST_F(Pads, SixPressesBindTheSixItems)
{
    Write("config.sav", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\n");
    // Joystick buttons 4, 5, 6, 7, 8 and 4 again.
    const Trace t = Run(44, ToAccept(), {},
                        "1 stick;17 down 0 3;19 up 0 3;21 down 0 4;23 up 0 4;25 down 0 5;27 up 0 5;29 down 0 6;"
                        "31 up 0 6;33 down 0 7;35 up 0 7;37 down 0 3;39 up 0 3");
    ASSERT_EQ(t.exitCode, 0);
    // Button 4 ends on both Accept and Slow. Unlike in the swap between Accept and Cancel, Accept
    // keeps its button when Slow takes the same one.
    const std::map<std::string, std::string> bound{{"key_accept", "4"}, {"key_cancel", "5"}, {"key_menu", "6"},
                                                   {"key_shot", "7"},   {"key_bomb", "8"},   {"key_slow", "4"}};
    for (const auto& [name, value] : bound) EXPECT_EQ(t.Watch(F(43), "savedata." + name), value) << name;
    EXPECT_EQ(t.Watch(F(43), "setting_obj.now"), "13");
}

// Three more downs lead from Accept to Shot, item 10. Indices 2 and 5 are buttons 3 and 6, pressed
// in the same step; only one binding may come of it, so the cursor stops on 11 and Buster keeps 2.
TEST_F(Pads, TwoButtonsAtOnceBindTheLaterOne)
{
    Write("config.sav", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\nshot=\"1\"\r\nbomb=\"2\"\r\nslow=\"6\"\r\n");
    // Buttons 3 and 6 together on Shot: 6 wins, and Slow takes Shot's old 1.
    Keys keys = ToAccept();
    keys[15] = {vk_down};
    keys[17] = {vk_down};
    keys[19] = {vk_down};
    const Trace t = Run(28, keys, {}, "1 stick;23 down 0 2;23 down 0 5;25 up 0 2;25 up 0 5");
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(27), "savedata.key_shot"), "6");
    EXPECT_EQ(t.Watch(F(27), "savedata.key_slow"), "1");
    EXPECT_EQ(t.Watch(F(27), "savedata.key_bomb"), "2");
    EXPECT_EQ(t.Watch(F(27), "setting_obj.now"), "11");
}

// The button goes down in step 17 and is never released. Without a check for a fresh press it
// would bind Cancel and the items below in the following frames; here the cursor has to wait on
// item 8.
TEST_F(Pads, AHeldJoystickButtonBindsOnce)
{
    Write("config.sav", "[pad]\r\ntype=\"2\"\r\nid=\"1\"\r\ncancel=\"2\"\r\n");
    const Trace t = Run(30, ToAccept(), {}, "1 stick;17 down 0 4");
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(29), "savedata.key_accept"), "5");
    EXPECT_EQ(t.Watch(F(29), "savedata.key_cancel"), "2") << "bound once only";
    EXPECT_EQ(t.Watch(F(29), "setting_obj.now"), "8");
}

// The joystick is plugged in and its button pressed, but the pad type is none. Accept keeps its
// default 32769, the cursor stays on item 7 and no prompt is drawn.
TEST_F(Pads, WithNoPadNothingBinds)
{
    Write("config.sav", "[pad]\r\ntype=\"0\"\r\nid=\"1\"\r\n");
    const Trace t = Run(24, ToAccept(), {}, "1 stick;17 down 0 3;19 up 0 3");
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(t.Watch(F(23), "savedata.key_accept"), "32769");
    EXPECT_EQ(t.Watch(F(23), "setting_obj.now"), "7");
    EXPECT_EQ(Find(Texts(t, F(23)), "Push!"), nullptr);
}

}  // namespace
