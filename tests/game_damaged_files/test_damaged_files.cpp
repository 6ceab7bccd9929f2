// The game's own files damaged as a player's machine meets them: a crash
// mid-write, a hand-edited file, a replay from someone else, a file or
// folder that cannot be read or written. Each row starts the game headless
// from a prepared save area, plays a bounded number of frames under a
// watchdog, and shows that the run ends normally with no script error, what
// the game said, the values it used, and the damaged files left as they were
// where it could not set them aside.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "tests/game_title/title_play.h"

namespace {
using namespace title_test;
namespace fs = std::filesystem;

constexpr int vk_escape = 27;
// Any run longer than this has hung.
constexpr unsigned kWatchdogSeconds = 300;
// The conventional unprivileged id on Linux. Play uses it for both the user and the group when a
// row needs its locks to hold against a test run as root.
constexpr uid_t kNobody = 65534;

// Each way needs a route in RouteOf, and the steps at which its file is chosen are repeated in
// kBrowserChosen and kTutorialChosen for the checks.
enum class Way {
    Title,      // into the title screen and a few steps of it
    GameStart,  // the Game Start sub-menu, its cursor moved twice
    Tutorial,   // the tutorial chosen from the title menu
    Browser,    // the replay browser, its first slot chosen
};

// Title steps of each way: the keys, and how long the row runs.
struct Route {
    // Keyed by title step, counted from 1. Play puts step n at index start + n - 1, so a key step
    // must lie between 1 and `steps`. A key is held for that one step only.
    std::map<long, std::vector<int>> keys;
    // Counted from the title's start; the run must reach exactly this step, which the test checks
    // against the last step of the trace.
    long steps;
};
// Presses lie at least four steps apart with empty steps between them, so each one is released
// before the next. The browser's 230 steps leave room for a whole replay: chosen at 72, 60 steps
// of fade to 132, 40 recorded frames to 172, and the end menu after that.
Route RouteOf(Way way)
{
    switch (way) {
    case Way::Title: return {{}, 12};
    case Way::GameStart: return {{{30, {vk_z}}, {34, {vk_down}}, {38, {vk_down}}}, 44};
    case Way::Tutorial: return {{{30, {vk_down}}, {34, {vk_down}}, {38, {vk_z}}}, 160};
    case Way::Browser: return {{{30, {vk_down}}, {34, {vk_z}}, {38, {vk_z}}, {72, {vk_z}}}, 230};
    }
    // Reached only by a value that is none of the four ways; it gives no keys and zero steps.
    return {};
}
// The browser's first step and the step in which its first row is chosen.
constexpr long kBrowserChosen = 72;
// Must equal the step of the last key in the tutorial's route, just as kBrowserChosen must equal
// that of the browser's.
constexpr long kTutorialChosen = 38;
// Choosing a replay fades for 60 steps before the stage room starts.
constexpr long kFade = 60;

// A stage record of `frames` frames with nothing held.
std::string Record(int frames)
{
    // Every frame takes the same three bytes, so 40 frames make a string of 120 bytes. Lengths in
    // a replay are counted in frames, not in bytes.
    std::string r;
    for (int i = 0; i < frames; ++i) r += "\xE0\xA0\x80";
    return r;
}

// Shared by length1 and input1 so that an unchanged replay agrees with itself. The row
// ReplayLengthBeyondItsRecord has the 40 written out in its expected message, so a new value has
// to be carried over there too.
constexpr int kRecordFrames = 40;

// A practice replay of stage 1 saved in mid-stage after 40 frames, as the
// pause menu writes it, with the keys a row changes ("" leaves a key out).
std::string PracticeReplay(const std::map<std::string, std::string>& changed)
{
    // The values are pieces of JSON pasted in as they stand: a number is bare and a text brings
    // its own quotes. That lets a row give a key the wrong type, as ReplayCharacterText does with
    // a quoted x for chara.
    std::map<std::string, std::string> keys = {
        {"mode", "2"},          {"def", "1"},           {"chara", "0"},           {"stage", "1"},
        {"stage_end", "1"},     {"name", "\"PILOT\""},  {"hiscore", "0"},         {"year", "2026"},
        {"month", "1"},         {"day", "2"},           {"fpsp", "1000"},         {"ver", "\"1.0.0\""},
        {"seed1", "7"},         {"score1", "0"},        {"pow_gauge1", "0"},      {"pow_level1", "1"},
        {"item_num_normal1", "0"}, {"item_num_bonus1", "0"}, {"item_num_ext1", "0"}, {"extend_num1", "0"},
        {"graze1", "0"},        {"rank1", "6"},         {"rank_count1", "0"},     {"item_score1", "10000"},
        {"rest1", "2"},         {"potato1", "0"},       {"hiscore1", "0"},        {"mid_end1", "1"},
        {"length1", std::to_string(kRecordFrames)},
        {"input1", "\"" + Record(kRecordFrames) + "\""},
    };
    // A key not in the list above is added. As an empty value removes the key, an empty JSON text
    // has to be passed as two quote characters.
    for (const auto& [k, v] : changed) {
        if (v.empty()) keys.erase(k);
        else keys[k] = v;
    }
    std::string json = "{ ";
    // The opening brace and space are two characters long, so only the first key finds a size of 2
    // and goes without a comma. The map sorts its keys, which makes the text start with chara,
    // then day, then def.
    for (const auto& [k, v] : keys) json += (json.size() > 2 ? ", \"" : "\"") + k + "\": " + v;
    return json + " }";
}

// score.sav holds Base64 over JSON text; Outcome::SavedScores undoes the same step on what the
// game wrote back.
std::string Scores(const std::string& json) { return Base64(json); }

// Relative to the save area, with a forward slash. The game's own messages name the same file with
// a backslash, so a row that expects the path in `said` must spell it that way.
const char* const kSlot = "replay/sk01_00.rpy";

// What a row's checks may look at once the run is over. The texts are copies, but `area` is a
// path: Saved reads the disk when it is called, so it has to be used before TearDown.
struct Outcome {
    Trace trace;
    std::string console;  // the main console's lines
    std::string errors;   // standard error
    std::string area;     // the save area, as the run left it

    // Gives an empty string for a file that is missing or cannot be opened. A check that some text
    // is absent would pass on that too, so the rows pair it with a check for text that must be
    // there.
    std::string Saved(const std::string& name) const
    {
        std::ifstream in(area + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string SavedScores() const { return Base64Decode(Saved("score.sav")); }
    // The first title step after `after` whose watched expression is `value`; -1 if none.
    long FirstWatched(const std::string& expr, double value, long after = 0) const
    {
        // Steps are keyed by the step of the whole run, so titleStart is taken off to get title
        // steps. The comparison is strict: a match in step `after` itself does not count. Only
        // expressions that Play passes with -watch can be looked for.
        for (const auto& [n, s] : trace.steps)
            if (n - trace.titleStart > after && s.Watched(expr) == value) return n - trace.titleStart;
        return -1;
    }
    // Needs a trace with at least one step.
    const Step& Last() const { return trace.steps.rbegin()->second; }
};

// Rows are written with designated initializers, which must follow the order of these fields; the
// defaults let a row name only what it changes.
struct Row {
    // Also becomes the test's name in googletest, so it must be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    Way way = Way::Title;
    // Bytes are written as given, so a row does its own encoding with Scores or Base64.
    std::map<std::string, std::string> files{};  // save-area files written first
    std::vector<std::string> folders{};          // save-area folders made first
    // These are locked after `files` is written, so a name here must also stand in `files` to have
    // something to lock.
    std::vector<std::string> unreadable{};       // files no one may read (mode 000)
    // Only the save area's own folder gets mode 0555; the files in it keep the modes they have.
    bool readOnlyArea = false;                   // nothing may be made or renamed in the save area
    // Each piece is searched for on its own, in no set order, so a long message can be split
    // around parts the row does not want to pin down.
    std::vector<std::string> said{};             // pieces of what the game says
    // A name that is also in `files` is compared byte for byte; another name need only exist as a
    // regular file.
    std::vector<std::string> untouched{};        // files whose bytes stay as written
    // Each expression is also handed to the harness as a watch, and its value must match exactly,
    // without tolerance.
    std::map<std::string, double> values{};      // watched at the last step
    // Runs after all the other checks; left empty, it is skipped.
    std::function<void(const Outcome&)> check{};
};
// Lets googletest print a row by its name in failure messages instead of dumping the object's
// bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name; }

class SaveAreaPlay : public TitlePlay {
protected:
    // Uses error codes throughout, so a file that cannot be changed does not throw out of the
    // teardown. The base class comes last because the permissions have to be back before it runs.
    void TearDown() override
    {
        // Give everything back so that the folder can go.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(folder_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(SaveArea(), fs::perms::owner_all, fs::perm_options::add, ec);
        TitlePlay::TearDown();
    }

    // The order matters: folders and files are made, everything is opened up if the run changes
    // user, the row's locks are set, and only then does the game start. Setting the locks earlier
    // would block the writes or be undone by the opening up.
    Outcome Play(const Row& row)
    {
        for (const std::string& f : row.folders) fs::create_directories(SaveArea() + "/" + f);
        for (const auto& [name, bytes] : row.files) WriteSaved(name, bytes);
        const bool lockOut = !row.unreadable.empty() || row.readOnlyArea;
        // A locked file is still readable to root: the run then drops to an
        // unprivileged user, for whom the rest of the folder stays open.
        const bool dropToNobody = lockOut && geteuid() == 0;
        // The unprivileged user must be able to write the console, the trace and the saves in
        // folders that root made. The iterator does not visit folder_ itself, so that one is
        // opened separately.
        if (dropToNobody) {
            std::error_code ec;
            fs::permissions(folder_, fs::perms::all, ec);
            for (const auto& e : fs::recursive_directory_iterator(folder_, ec))
                fs::permissions(e.path(), fs::perms::all, ec);
        }
        for (const std::string& f : row.unreadable) chmod((SaveArea() + "/" + f).c_str(), 0);
        if (row.readOnlyArea) chmod(SaveArea().c_str(), 0555);

        const Route route = RouteOf(row.way);
        // The title is expected 80 steps after the press that skips ahead to it; the parameterized
        // test checks titleStart against the same sum.
        const long start = kSkipStep + 80;
        // Index 0 holds the keys of step 1. With the browser's last key at title step 72, the
        // press lands at index start + 71.
        std::vector<std::vector<int>> held(size_t(start + route.steps));
        held[kSkipStep - 1] = {vk_z};
        for (const auto& [n, k] : route.keys) held[size_t(start + n - 1)] = k;
        const std::string record = folder_ + "/input.rec";
        Test_WriteInputRecord(record, held);
        // The record is written after the pass that opened up the folder, so it needs its own read
        // permission for the other user.
        if (dropToNobody) chmod(record.c_str(), 0644);
        std::vector<std::string> args{PLAY_GAME, std::to_string(start + route.steps), folder_, "7",
                                      "-playback", record, "-output", folder_ + "/console.txt"};
        for (const auto& [expr, value] : row.values) {
            args.push_back("-watch");
            args.push_back(expr);
        }
        // Watched in every row, whatever its `values`: EndedInFrame finds the end menu through
        // global.pause_type.
        for (const char* expr : {"global.pause_type", "global.replay"}) {
            args.push_back("-watch");
            args.push_back(expr);
        }
        args.push_back("-calls");
        args.push_back("audio_play_sound");

        Outcome o;
        o.trace.exitCode = Test_RunHarness(args, folder_ + "/errors.txt", [dropToNobody] {
            // When the time is up, SIGALRM ends the process by its default action. A pending alarm
            // survives an exec, so it still covers a program started after this point.
            alarm(kWatchdogSeconds);
            // Groups go first and the user last, because a process that has given up root may no
            // longer change its groups. If any of the three calls fails the process exits, since
            // going on as root would read straight through the row's locks.
            if (dropToNobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(126);
        });
        // ReadTrace returns a whole new trace, which would wipe the exit code already stored in
        // it, so the code is kept aside and put back.
        const int code = o.trace.exitCode;
        o.trace = ReadTrace(folder_ + "/trace.txt");
        o.trace.exitCode = code;
        o.console = ReadFile(folder_ + "/console.txt");
        o.errors = ReadFile(folder_ + "/errors.txt");
        o.area = SaveArea();
        return o;
    }
    // Takes any path, not just one in the save area; LongLanguageText reads the game's own
    // language file with it. A missing file gives an empty string.
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

class DamagedFiles : public SaveAreaPlay, public ::testing::WithParamInterface<Row> {};

TEST_P(DamagedFiles, PlayWithoutFaultsAndSayWhatTheyDid)
{
    const Row& row = GetParam();
    const Outcome o = Play(row);
    // Stops here on failure, since the checks below read the trace of a finished run.
    ASSERT_EQ(o.trace.exitCode, 0) << "the run ended normally within its frames\n" << o.errors;
    EXPECT_EQ(o.trace.titleStart, kSkipStep + 80);
    // An exit code of 0 alone would not show that the run got to its end. For Way::Title the last
    // step must be kSkipStep + 80 + 12.
    EXPECT_EQ(o.trace.steps.rbegin()->first, kSkipStep + 80 + RouteOf(row.way).steps) << "every frame ran";
    // Looked for in both standard error and the console, so a script error fails the row whichever
    // of the two it was written to.
    for (const char* fault : {"ERROR in", "FATAL", "Trying to play non-existing sound"}) {
        EXPECT_EQ(o.errors.find(fault), std::string::npos) << fault << "\n" << o.errors;
        EXPECT_EQ(o.console.find(fault), std::string::npos) << fault << "\n" << o.console;
    }
    for (const std::string& piece : row.said)
        EXPECT_NE(o.console.find(piece), std::string::npos) << piece << "\n" << o.console;
    for (const std::string& name : row.untouched) {
        const std::string path = o.area + "/" + name;
        EXPECT_TRUE(fs::is_regular_file(path)) << name;
        const auto written = row.files.find(name);
        // Nothing was written under this name by the row, so there are no bytes to compare it
        // with.
        if (written == row.files.end()) continue;
        // A file still at mode 000 could not be opened by a test that is not root, and Saved would
        // return an empty string; owner read is added only for this comparison.
        fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(o.Saved(name), written->second) << name << " keeps its bytes";
    }
    for (const auto& [expr, value] : row.values)
        EXPECT_EQ(o.Last().Watched(expr), value) << expr;
    if (row.check) row.check(o);
}

// The browser or the tutorial refused the file: no stage started, the menu
// took input again with the cancel (browser) or the refusal (title) sound.
void Refused(const Outcome& o, long chosen, int sound)
{
    // rfind with position 0 matches only at the start of the name, so this holds when no step of
    // the whole run was in a room whose name begins with rm_stage.
    for (const auto& [n, s] : o.trace.steps) EXPECT_EQ(s.room.rfind("rm_stage", 0), std::string::npos) << n;
    // Looks at the very step of the choice. Only the last sound has to be the given one, so
    // another sound earlier in that step does not matter.
    const std::vector<int> sounds = o.trace.Title(chosen).Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), sound);
}
void RefusedInBrowser(const Outcome& o) { Refused(o, kBrowserChosen, snd::se_cancel); }
void RefusedInTutorial(const Outcome& o) { Refused(o, kTutorialChosen, snd::se_ng); }

// The replay played stage 1 and its end menu opened in stage frame `frame`
// (the first is 1).
std::function<void(const Outcome&)> EndedInFrame(long frame)
{
    // The frame is captured by value because the function is stored in kRows and runs long after
    // this call has returned.
    return [frame](const Outcome& o) {
        // The step that entered the room; the stage's own frames follow it.
        const long entered = o.trace.FirstIn("rm_stage_1");
        // Title step 72 + 60 = 132. A start at another step would shift the count below, so the
        // check stops here.
        ASSERT_EQ(entered, kBrowserChosen + kFade);
        // Searching after `entered` leaves out the entry step itself. For the 40-frame record the
        // menu must open at title step 172, as 172 - 132 = 40. If it never opens the search gives
        // -1, and the difference of -133 fails the check.
        const long ended = o.FirstWatched("global.pause_type", 3, entered);
        EXPECT_EQ(ended - entered, frame) << "the end menu opened";
        EXPECT_EQ(o.trace.Title(ended).Count("pauser"), 1);
    };
}

// Written to disk as it is, without Scores, so it is not even Base64 of something. It has to be
// defined above kRows, which copies it while the program's globals are being set up in order.
const std::string kDamaged = "this is not a score file";

// The rows share one pattern: a damaged value beside a good one, so that a run which dropped the
// whole file would fail as surely as one which kept the bad value.
const Row kRows[] = {
    // score.sav
    {.name = "ScoresRunTimeText",
     .files = {{"score.sav", Scores("{ \"run_time\": \"abc\", \"play_time\": 7, \"score00\": 1234 }")}},
     .said = {"score.sav: run_time holds a value no run can have; taken as missing"},
     .check = [](const Outcome& o) {
         const std::string saved = o.SavedScores();
         // The bad value must be gone while its neighbour stays. The run_time key itself is
         // expected back, now with a number the game counted.
         EXPECT_NE(saved.find("\"score00\": 1234"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("abc"), std::string::npos) << saved;
         EXPECT_NE(saved.find("\"run_time\": "), std::string::npos) << "counted again from 0: " << saved;
     }},
    {.name = "ScoresCountersText",
     .files = {{"score.sav", Scores("{ \"chara_count01\": \"x\", \"challenge_try3\": \"many\", \"play_time\": \"1\", "
                                    "\"clear_count0\": 2 }")}},
     .said = {"chara_count01", "challenge_try3", "play_time", "hold values no run can have; taken as missing"},
     .check = [](const Outcome& o) {
         // A number in quotes counts as text: play_time holds a quoted 1 and must still be named
         // among the dropped keys.
         const std::string saved = o.SavedScores();
         EXPECT_NE(saved.find("\"clear_count0\": 2"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("chara_count01"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("challenge_try3"), std::string::npos) << saved;
     }},
    {.name = "ScoresNaN",
     .files = {{"score.sav", Scores("{ \"play_time\": NaN, \"score00\": 99 }")}},
     .check = [](const Outcome& o) {
         // Both spellings are ruled out, as the way a NaN is printed differs between writers.
         const std::string saved = o.SavedScores();
         EXPECT_EQ(saved.find("NaN"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
         // Two answers are told apart here: dropping the one key, which the row demands, and
         // setting the whole file aside, which it refuses because that would lose the good score.
         const bool dropped = o.console.find("score.sav: play_time holds a value") != std::string::npos;
         const bool setAside = o.console.find("it is kept as score.sav.bad") != std::string::npos;
         EXPECT_TRUE(dropped) << o.console;
         EXPECT_FALSE(setAside) << o.console;
         EXPECT_NE(saved.find("\"score00\": 99"), std::string::npos) << "the good key stays: " << saved;
     }},
    {.name = "ScoresInfinity",
     .files = {{"score.sav", Scores("{ \"score00\": 1e999, \"score01\": -1e999, \"score02\": 5 }")}},
     .said = {"score00", "score01", "hold values no run can have"},
     .check = [](const Outcome& o) {
         // 1e999 is beyond the largest double, about 1.8e308, so it can only be read as infinity
         // or refused; neither may reach the saved file.
         const std::string saved = o.SavedScores();
         EXPECT_NE(saved.find("\"score02\": 5"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
     }},
    {.name = "ScoresHugeAndNegative",
     .files = {{"score.sav", Scores("{ \"prac_open00\": 1e300, \"score10\": -5, \"notice_extra\": 3, "
                                    "\"extra_flag\": 0.5, \"total_koro\": 12 }")}},
     .said = {"prac_open00", "score10", "notice_extra", "extra_flag"},
     .check = [](const Outcome& o) {
         const std::string saved = o.SavedScores();
         EXPECT_NE(saved.find("\"total_koro\": 12"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("prac_open00"), std::string::npos) << saved;
         EXPECT_EQ(saved.find("score10"), std::string::npos) << saved;
     }},
    {.name = "ScoresUnreadable",
     .files = {{"score.sav", Scores("{ \"score00\": 5000 }")}},
     .unreadable = {"score.sav"},
     .said = {"score.sav cannot be read; it is left as it is and the scores of this run are not saved"},
     .untouched = {"score.sav"}},
    {.name = "ScoresAFolder",
     .folders = {"score.sav"},
     .said = {"score.sav is a folder, not a file; it is left as it is and the scores of this run are not saved"},
     .check = [](const Outcome& o) { EXPECT_TRUE(fs::is_directory(o.area + "/score.sav")); }},
    {.name = "ScoresAsideNameIsAFolder",
     .files = {{"score.sav", kDamaged}},
     .folders = {"score.sav.bad"},
     .said = {"score.sav could not be read; it is kept as score.sav.bad1 and a new one is started"},
     .check = [](const Outcome& o) {
         // The first name is taken by a folder, so the file must move on to the next one with its
         // bytes intact, and the folder must still be there.
         EXPECT_EQ(o.Saved("score.sav.bad1"), kDamaged);
         EXPECT_TRUE(fs::is_directory(o.area + "/score.sav.bad"));
     }},
    {.name = "ScoresDamagedInAReadOnlyArea",
     .files = {{"score.sav", kDamaged}},
     .readOnlyArea = true,
     .said = {"score.sav could not be read and could not be set aside as score.sav.bad; it is left as it is and the "
              "scores of this run are not saved"},
     .untouched = {"score.sav"}},
    // config.sav
    {.name = "SettingsTextAndNaN",
     .files = {{"config.sav", "[volume]\r\nse=\"abc\"\r\nbgm=\"nan\"\r\n[pad]\r\ntype=\"x\"\r\naccept=\"NaN\"\r\n"
                              "shot=\"\"\r\n[language]\r\nnumber=\"abc\"\r\n"}},
     .said = {"config.sav: ", "pad/type", "pad/accept", "pad/shot", "volume/se", "volume/bgm", "language/number",
              "hold no usable value; the default is used"},
     .values = {{"savedata.se_volume", 14}, {"savedata.bgm_volume", 16}, {"savedata.pad_type", 1},
                {"savedata.key_accept", 32769}, {"savedata.key_shot", 32771}, {"savedata.language", 1}},
     .check = [](const Outcome& o) {
         // The defaults are not only used but written back over the unusable values: 14 for se and
         // 32769 for accept.
         const std::string saved = o.Saved("config.sav");
         EXPECT_NE(saved.find("se=\"14\""), std::string::npos) << saved;
         EXPECT_NE(saved.find("accept=\"32769\""), std::string::npos) << saved;
     }},
    {.name = "SettingsInfinityHugeAndNegative",
     .files = {{"config.sav", "[volume]\r\nse=\"inf\"\r\nbgm=\"-1e999\"\r\n[window]\r\nvsync=\"1e300\"\r\n"
                              "filter=\"-1\"\r\nfull_screen=\"2\"\r\n[pad]\r\nid=\"-7\"\r\ncancel=\"1e20\"\r\n"}},
     .said = {"volume/se", "volume/bgm", "window/vsync", "window/filter", "window/full_screen", "pad/id",
              "pad/cancel"},
     .values = {{"savedata.se_volume", 14}, {"savedata.bgm_volume", 16}, {"savedata.vsync", 0},
                {"savedata.filter", 0}, {"savedata.full_screen", 0}, {"savedata.key_cancel", 32770}}},
    {.name = "SettingsGoodValuesAreKept",
     .files = {{"config.sav", "[volume]\r\nse=\"7.5\"\r\nbgm=\"25\"\r\n[pad]\r\ntype=\"2\"\r\nid=\"0\"\r\n"
                              "accept=\"3\"\r\n[window]\r\nfilter=\"1\"\r\n[language]\r\nnumber=\"0\"\r\n"}},
     .values = {{"savedata.se_volume", 7.5}, {"savedata.bgm_volume", 20}, {"savedata.pad_type", 2},
                {"savedata.pad_id", 0}, {"savedata.key_accept", 3}, {"savedata.filter", 1}, {"savedata.language", 0}},
     .check = [](const Outcome& o) { EXPECT_EQ(o.console.find("config.sav"), std::string::npos) << o.console; }},
    {.name = "SettingsNulBytes",
     .files = {{"config.sav", std::string(300, '\0')}},
     .said = {"config.sav is not a settings file the game wrote (it holds bytes that are not text); it is kept as "
              "config.sav.bad and the default settings are used"},
     .values = {{"savedata.se_volume", 14}, {"savedata.key_accept", 32769}},
     .check = [](const Outcome& o) {
         EXPECT_EQ(o.Saved("config.sav.bad"), std::string(300, '\0'));
         // A new settings file must stand under the old name, with text and defaults in it, beside
         // the one that was set aside.
         const std::string saved = o.Saved("config.sav");
         EXPECT_EQ(saved.find('\0'), std::string::npos) << saved;
         EXPECT_NE(saved.find("se=\"14\""), std::string::npos) << saved;
     }},
    {.name = "SettingsUnreadable",
     .files = {{"config.sav", "[volume]\r\nse=\"3\"\r\n"}},
     .unreadable = {"config.sav"},
     .said = {"config.sav cannot be read; it is left as it is and the settings of this run are not saved"},
     .untouched = {"config.sav"}},
    {.name = "SettingsAFolder",
     .folders = {"config.sav"},
     .said = {"config.sav is a folder, not a file; it is left as it is and the settings of this run are not saved"},
     .check = [](const Outcome& o) { EXPECT_TRUE(fs::is_directory(o.area + "/config.sav")); }},
    // The tutorial's recording
    {.name = "TutorialRankHuge",
     .way = Way::Tutorial,
     .files = {{"tutorial.demo", Base64(PracticeReplay({{"mode", "4"}, {"rank1", "1e308"}, {"rank_count1", "-1e308"}}))}},
     .said = {"Replay file cannot be played: tutorial.demo (rank", "holds a value no run has)"},
     .untouched = {"tutorial.demo"},
     .check = RefusedInTutorial},
    {.name = "TutorialCharacterOutOfRange",
     .way = Way::Tutorial,
     .files = {{"tutorial.demo", Base64(PracticeReplay({{"mode", "4"}, {"chara", "99"}}))}},
     .said = {"Replay file cannot be played: tutorial.demo (chara holds a value no run has)"},
     .check = RefusedInTutorial},
    // Replays in the browser
    {.name = "ReplayRankHugeCountNegative",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"rank1", "1e9"}, {"rank_count1", "-1e20"}}))}},
     .said = {"Replay file cannot be played: replay\\sk01_00.rpy (rank"},
     .untouched = {kSlot},
     .check = RefusedInBrowser},
    {.name = "ReplayRankCountNotWhole",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"rank_count1", "12.5"}}))}},
     .said = {"(rank_count1 holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayCharacterHigh",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"chara", "99"}}))}},
     .said = {"(chara holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayCharacterNegative",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"chara", "-1"}}))}},
     .said = {"(chara holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayCharacterText",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"chara", "\"x\""}}))}},
     .said = {"(chara holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayPowerLevelHigh",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"pow_level1", "99"}}))}},
     .said = {"(pow_level1 holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayLengthNegative",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"length1", "-5"}}))}},
     .said = {"(length1 holds a value no run has)"},
     .check = RefusedInBrowser},
    {.name = "ReplayLengthBeyondItsRecord",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"length1", "10000000"}}))}},
     .said = {"replay length1 is 10000000 frames but its record holds 40; playback ends after 40"},
     .check = EndedInFrame(kRecordFrames)},
    {.name = "ReplayLengthZero",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"length1", "0"}}))}},
     .check = EndedInFrame(1)},
    {.name = "ReplayAtTheEdgesOfARealRun",
     .way = Way::Browser,
     .files = {{kSlot, Base64(PracticeReplay({{"chara", "2"}, {"def", "3"}, {"rank1", "16"}, {"rank_count1", "399"},
                                              {"pow_level1", "4"}, {"pow_gauge1", "0"}, {"rest1", "0"}}))}},
     .values = {{"global.chara", 2}, {"global.pow_level", 4}, {"global.rank", 16}},
     .check = [](const Outcome& o) {
         // EndedInFrame returns a function, which is called here at once so that the row can add a
         // check of its own: values at the limits must play to the end without being refused.
         EndedInFrame(kRecordFrames)(o);
         EXPECT_EQ(o.console.find("cannot be played"), std::string::npos) << o.console;
     }},
    // Menus and texts
    {.name = "GameStartCursorWithTheSoundOff",
     .way = Way::GameStart,
     .values = {{"title_menu_sub_a.now", 2}}},
};

// The generator names each test after its row instead of its index, so a single row can be picked
// with a filter and moving rows does not rename them.
INSTANTIATE_TEST_SUITE_P(Rows, DamagedFiles, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A help text of two million characters in the save area's copy of the
// language's system texts is cut to what a screen can use.
class LongLanguageText : public SaveAreaPlay {};

TEST_F(LongLanguageText, IsCutAndNamed)
{
    // Built from the game's own text file, so every other entry stays as the game expects it. If
    // the file could not be read, the string is empty and the ASSERT below stops the test.
    std::string system = ReadFile(std::string(GAME_LANGUAGE) + "/jpn/system");
    const size_t at = system.find("game_start=\"");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 12 characters long, so at + 12 is the first character of the value and
    // the search finds its closing quote. With `at` 100 and a value of 5 characters, `end` is 117
    // and the replacement covers 18 characters, key and both quotes included.
    const size_t end = system.find('"', at + 12);
    system.replace(at, end + 1 - at, "game_start=\"" + std::string(2000000, 'a') + "\"");
    // Play uses only the setup fields of a row; `said` and `untouched` are checked by the
    // parameterized test, which does not run here, so the lines after the run check them by hand.
    Row row{.name = "LongLanguageText",
            .files = {{"language/jpn/system", system}},
            .said = {"language text [title] game_start is 2000000 characters long; only its first 4000 are used"},
            .untouched = {"language/jpn/system"}};
    const Outcome o = Play(row);
    ASSERT_EQ(o.trace.exitCode, 0) << o.errors;
    for (const std::string& piece : row.said) EXPECT_NE(o.console.find(piece), std::string::npos) << o.console;
    // The text is cut only for use in the game; the file on disk keeps all two million characters.
    EXPECT_EQ(o.Saved("language/jpn/system"), system);
}

}  // namespace
