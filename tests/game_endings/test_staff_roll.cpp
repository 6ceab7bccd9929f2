// The staff roll played whole: the opening fade from white, the music, each
// credits line once at its count, the groups sent away in turn, the shade,
// the closing picture by difficulty, and the fade to white into the
// replay-save room on the first accept once leaving is allowed; and the
// fast-forward and hidden names that the score map's keys open.
#include <algorithm>
#include <sstream>

#include "tests/game_endings/endings_play.h"

using namespace endings_test;

namespace {

// The step in which the roll's clock shows `count` before adding 1.
constexpr long StepOf(long count) { return count + 31; }

constexpr long kLate = 4701;  // first accept after the roll has waited on its picture
constexpr int kCongra = 491;  // s_staff_congra's sprite index

// The whole roll on Hard with an empty score map: accept is tapped before
// leaving is allowed, held through 30 steps, and tapped twice at the end.
const Played& WholeRoll()
{
    static const Played r =
        Play(int(kLate) + 245,
             {"go=staff", "def=2", "save=notice_new_chara:1", "draw=1-61", "draw=4105-4115", "draw=4349-4356",
              "draw=4469-4473", "draw=4695-4701", "--press",
              Presses({"200:90:30", "4400:90:2", "4460:90:2", std::to_string(kLate) + ":90:2",
                       std::to_string(kLate + 20) + ":90:2"}),
              "-watch-each", "ed_staff.end_alpha", "-watch-each", "ed_staff.shade_alpha", "-watch-each",
              "ed_staff.last_alpha", "-watch-each", "ed_staff.end_count", "-watch-each", "ed_staff.count",
              "-watch-each", "ed_staff.secret_tex1", "-watch-each", "ed_staff.secret_tex2", "-watch-each",
              "ed_text_create.text", "-watch-each", "staff_char.draw_mode", "-watch-each", "staff_char.flag",
              "-watch", "savedata.map", "-calls",
              "audio_,room_goto,draw_set_colour,draw_set_alpha,draw_set_blend_mode,draw_rectangle,draw_sprite_ext,"
              "ds_map_set,ds_map_add,ds_map_replace,ds_map_delete,ds_map_clear,ds_map_find_value"});
    return r;
}

// The room-wide rectangles drawn in a frame, with the colour, alpha and
// blend mode that the calls before each left.
struct Cover {
    long colour;
    double alpha;
    int blend;
};
std::vector<Cover> Covers(const Played& r, long frame)
{
    std::vector<Cover> out;
    Cover now{-1, NAN, 0};
    const auto it = r.trace.calls.find(frame);
    if (it == r.trace.calls.end()) return out;
    for (const std::string& c : it->second) {
        std::istringstream words(c);
        std::string name;
        double value = 0;
        words >> name >> value;
        if (name == "draw_set_colour") now.colour = long(value);
        if (name == "draw_set_alpha") now.alpha = value;
        if (name == "draw_set_blend_mode") now.blend = int(value);
        if (c.rfind("draw_rectangle 0 0 960 540", 0) == 0) out.push_back(now);
    }
    return out;
}

void ExpectCovers(const std::vector<Cover>& got, const std::vector<Cover>& want, long frame)
{
    ASSERT_EQ(got.size(), want.size()) << "frame " << frame;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].colour, want[k].colour) << "frame " << frame << ", cover " << k;
        EXPECT_NEAR(got[k].alpha, want[k].alpha, 1e-9) << "frame " << frame << ", cover " << k;
        EXPECT_EQ(got[k].blend, want[k].blend) << "frame " << frame << ", cover " << k;
    }
}

constexpr long kWhite = 16777215;
constexpr int kAdd = 1;

double Staff(const Played& r, long frame, const std::string& variable)
{
    const std::map<int, std::string> v = r.trace.EachOf(frame, "ed_staff." + variable);
    return v.size() == 1 ? std::strtod(v.begin()->second.c_str(), nullptr) : NAN;
}
std::string StaffText(const Played& r, long frame, const std::string& variable)
{
    const std::map<int, std::string> v = r.trace.EachOf(frame, "ed_staff." + variable);
    return v.size() == 1 ? v.begin()->second : "(none)";
}

void OpensFromWhiteAndStartsItsMusicAtStepThirty(const Played& r)
{
    EXPECT_NEAR(Staff(r, 1, "end_alpha"), 1 - 1.0 / 60, 1e-9);
    EXPECT_NEAR(Staff(r, 30, "end_alpha"), 0.5, 1e-9);
    EXPECT_NEAR(Staff(r, 60, "end_alpha"), 0, 1e-9);
    EXPECT_NEAR(Staff(r, 61, "end_alpha"), 0, 1e-9) << "the cover stops falling";
    // An additive white cover while the opening lasts, over the black shade.
    ExpectCovers(Covers(r, 1), {{0, 0.1, 0}, {kWhite, 1 - 1.0 / 60, kAdd}}, 1);
    ExpectCovers(Covers(r, 59), {{0, 0.1, 0}, {kWhite, 1.0 / 60, kAdd}}, 59);
    ExpectCovers(Covers(r, 60), {{0, 0.1, 0}}, 60);  // the opening is over
    EXPECT_EQ(r.FramesSounding("bgm_staff"), (std::vector<long>{30}));
    // The ending faded the music group out; starting the roll's music restores it.
    const std::vector<std::string> gain = r.trace.CallsNamed(30, "audio_group_set_gain");
    ASSERT_EQ(gain.size(), 1u);
    EXPECT_EQ(gain[0].rfind("audio_group_set_gain 1 ", 0), 0u);
    EXPECT_NE(gain[0], "audio_group_set_gain 1 0 0");
}

void EachCreditsLineStartsOnceOnTheStepOfItsCount(const Played& r)
{
    const std::multimap<long, std::string> expected = {
        {StepOf(120), "SKYREAVE"}, {StepOf(120), "Blossom in the Storm"}, {StepOf(120), "2020"},
        {StepOf(720), "Cast"}, {StepOf(840), "Eldy Marrowfield"}, {StepOf(960), "Diana Wrenlocke"},
        {StepOf(1080), "??????????"}, {StepOf(1680), "Tansy of the Reed Bank"},
        {StepOf(1800), "Corvina Slateglass"}, {StepOf(1920), "Mirelle the Lamplighter"},
        {StepOf(2040), "Quill Ashbourne"}, {StepOf(2160), "Oriel Thistledown"},
        {StepOf(2280), "Pell the Wanderer"}, {StepOf(2400), "Saffra Nightvale"}, {StepOf(2520), "??????????"},
        {StepOf(3120), "STAFF"}, {StepOf(3120), "Program, Scenario,"}, {StepOf(3120), "Graphic, Music, etc..."},
        {StepOf(3240), "Hollin Brackwater"}, {StepOf(3240), "(brackwater)"}};
    std::multimap<long, std::string> started;
    for (const Made& m : r.trace.MadeOf("ed_text_create"))
        started.emplace(m.frame, r.trace.EachOf(m.frame, "ed_text_create.text").at(m.id));
    EXPECT_EQ(started, expected);
    EXPECT_EQ(StepOf(120), 151);
    EXPECT_EQ(Staff(r, 151, "count"), 121);
}

// Group 1's letters leave at 600 and 1560; "Cast" (group 2) stands until 3000.
void TheGroupsAreSentAwayInTurn(const Played& r)
{
    auto modes = [&](long frame, const std::string& flag) {
        std::map<std::string, int> out;
        const std::map<int, std::string> flags = r.trace.EachOf(frame, "staff_char.flag");
        for (const auto& [id, mode] : r.trace.EachOf(frame, "staff_char.draw_mode"))
            if (flags.count(id) && flags.at(id) == flag) ++out[mode];
        return out;
    };
    EXPECT_EQ(modes(StepOf(600) - 1, "1"), (std::map<std::string, int>{{"1", 8 + 20 + 4}}))
        << "the title's letters stand, spaces too (\"2020\" has no glyphs but still drops its letters)";
    EXPECT_EQ(modes(StepOf(600), "1"), (std::map<std::string, int>{{"2", 8 + 20 + 4}}));
    EXPECT_EQ(r.trace.Count(StepOf(600) + 25, "staff_char"), 0);
    // "Eldy Marrowfield", "Diana Wrenlocke" and ten question marks.
    EXPECT_EQ(modes(StepOf(1560) - 1, "1"), (std::map<std::string, int>{{"1", 41}}));
    EXPECT_EQ(modes(StepOf(1560), "1"), (std::map<std::string, int>{{"2", 41}}));
    EXPECT_EQ(modes(StepOf(1560), "2"), (std::map<std::string, int>{{"1", 4}}));
    EXPECT_EQ(modes(StepOf(3000) - 1, "2"), (std::map<std::string, int>{{"1", 4}}));
    EXPECT_EQ(modes(StepOf(3000), "2"), (std::map<std::string, int>{{"2", 4}}));
    EXPECT_EQ(modes(StepOf(3960) - 1, "2"), (std::map<std::string, int>{{"1", 5 + 18 + 22 + 17 + 12}}))
        << "the staff lines";
    EXPECT_EQ(r.trace.Count(StepOf(3960) + 25, "staff_char"), 0);
}

void NamesStayHiddenWithoutTheirKeys(const Played& r)
{
    EXPECT_EQ(StaffText(r, 1, "secret_tex1"), "??????????") << "\"notice_new_chara\" 1 is not enough";
    EXPECT_EQ(StaffText(r, 1, "secret_tex2"), "??????????");
}

void TheShadeDarkensAndTheClosingPictureFadesInByDifficulty(const Played& r)
{
    ExpectCovers(Covers(r, 10), {{0, 0.1, 0}, {kWhite, 1 - 10.0 / 60, kAdd}}, 10);  // a shade of 0.1 from the start
    EXPECT_NEAR(Staff(r, StepOf(3960), "shade_alpha"), 0.2, 1e-9);
    EXPECT_NEAR(Staff(r, StepOf(3960) + 1, "shade_alpha"), 0.2 + 1.0 / 150, 1e-9);
    EXPECT_LT(Staff(r, StepOf(3960) + 119, "shade_alpha"), 1);
    EXPECT_NEAR(Staff(r, StepOf(3960) + 120, "shade_alpha"), 1, 1e-9);
    ExpectCovers(Covers(r, StepOf(3960) + 120), {{0, 0.5, 0}}, StepOf(3960) + 120);

    // Hard shows frame 1, from nothing to whole over 120 steps.
    const long from = StepOf(4320);
    EXPECT_TRUE(r.trace.CallsNamed(from - 1, "draw_sprite_ext " + std::to_string(kCongra)).empty());
    const std::vector<std::string> first = r.trace.CallsNamed(from, "draw_sprite_ext " + std::to_string(kCongra));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], "draw_sprite_ext 491 1 480 270 1 1 0 16777215 0");
    EXPECT_NEAR(Staff(r, from + 1, "last_alpha"), 1.0 / 120, 1e-9);
    EXPECT_LT(Staff(r, from + 119, "last_alpha"), 1);
    EXPECT_NEAR(Staff(r, from + 120, "last_alpha"), 1, 1e-9);
    // Without input the roll waits on the picture.
    EXPECT_EQ(r.trace.room.at(kLate - 1), "rm_staff");
    EXPECT_EQ(r.trace.CallsNamed(kLate - 1, "draw_sprite_ext 491").size(), 1u);
}

void TheFirstAcceptOnceAllowedFadesIntoTheReplaySaveRoom(const Played& r)
{
    for (long f : {200L, 4400L, 4460L, StepOf(4440) - 1}) EXPECT_EQ(Staff(r, f, "end_count"), 0) << f;
    EXPECT_EQ(Staff(r, kLate - 1, "end_count"), 0);
    EXPECT_EQ(Staff(r, kLate, "end_count"), 1);
    EXPECT_EQ(r.FramesCalling("audio_group_set_gain 1 0 3000"), (std::vector<long>{kLate}));
    EXPECT_EQ(Staff(r, kLate + 20, "end_count"), 21) << "a second press changes nothing";
    EXPECT_EQ(r.FramesCalling("room_goto"), (std::vector<long>{0, kLate + 239})) << "the start room's, then the roll's";
    EXPECT_EQ(r.trace.room.at(kLate + 238), "rm_staff");
    EXPECT_EQ(r.trace.room.at(kLate + 239), "rm_clear_rep");
    // Without the fast-forward key, holding accept never changes the speed.
    EXPECT_EQ(r.Notes("speed"), (std::vector<std::string>{"speed 60"}));
}

// The roll only reads the score map, its three keys as it begins; what is
// written while it plays is the save object's running clock, every step,
// and the heard-music bit that starting any music sets, in step 30.
void TheRollWritesNothingToTheScoreMap(const Played& r)
{
    const std::string map = r.trace.Watched(1, "savedata.map");
    ASSERT_FALSE(map.empty());
    std::map<std::string, std::vector<long>> written;
    std::vector<std::string> read_first;
    bool before_roll = true;  // the start room's calls, until it goes to the roll
    for (const auto& [frame, calls] : r.trace.calls) {
        if (frame > 0 && r.trace.room.at(frame - 1) != "rm_staff") break;
        for (const std::string& c : calls) {
            if (c.rfind("room_goto", 0) == 0) before_roll = false;
            std::istringstream words(c);
            std::string name, on, key;
            words >> name >> on >> key;
            if (name.rfind("ds_map_", 0) != 0 || on != map) continue;
            if (before_roll) {
                // The start room's own write is seen: the calls show what a write would.
                EXPECT_EQ(c, "ds_map_set " + map + " \"notice_new_chara\" 1");
                continue;
            }
            if (name == "ds_map_find_value" && frame == 0) read_first.push_back(key);
            if (name != "ds_map_find_value") written[name + " " + key].push_back(frame);
        }
    }
    EXPECT_FALSE(before_roll);
    for (const char* key : {"\"notice_extra\"", "\"notice_new_chara\"", "\"extra_met_flag\""})
        EXPECT_NE(std::find(read_first.begin(), read_first.end(), key), read_first.end()) << key;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written["ds_map_set \"bgm_open\""], (std::vector<long>{30}));
    EXPECT_EQ(written["ds_map_set \"run_time\""].size(), size_t(kLate + 239)) << "one a step through the roll";
}

// One run of the whole roll serves every check of it: it is the longest
// run of these tests.
TEST(StaffRoll, PlayedWholeOnHardWithAnEmptyScoreMap)
{
    const Played& r = WholeRoll();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    const struct {
        const char* name;
        void (*check)(const Played&);
    } checks[] = {
        {"OpensFromWhiteAndStartsItsMusicAtStepThirty", OpensFromWhiteAndStartsItsMusicAtStepThirty},
        {"EachCreditsLineStartsOnceOnTheStepOfItsCount", EachCreditsLineStartsOnceOnTheStepOfItsCount},
        {"TheGroupsAreSentAwayInTurn", TheGroupsAreSentAwayInTurn},
        {"NamesStayHiddenWithoutTheirKeys", NamesStayHiddenWithoutTheirKeys},
        {"TheShadeDarkensAndTheClosingPictureFadesInByDifficulty",
         TheShadeDarkensAndTheClosingPictureFadesInByDifficulty},
        {"TheFirstAcceptOnceAllowedFadesIntoTheReplaySaveRoom", TheFirstAcceptOnceAllowedFadesIntoTheReplaySaveRoom},
        {"TheRollWritesNothingToTheScoreMap", TheRollWritesNothingToTheScoreMap},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        c.check(r);
    }
}

// A later clear: the fast-forward is open and every hidden name shows.
const Played& OpenedRoll()
{
    static const Played r = Play(1120, {"go=staff", "def=1", "chara=2", "save=notice_extra:2",
                                        "save=notice_new_chara:2", "save=extra_met_flag:1", "draw=1-2", "--press",
                                        Presses({"100:90:21", "300:90:20"}), "-watch-each", "ed_staff.secret_tex1",
                                        "-watch-each", "ed_staff.secret_tex2", "-watch-each", "ed_staff.count"});
    return r;
}

TEST(StaffRoll, HoldingAcceptPastTwentyStepsRunsFastUntilReleased)
{
    const Played& r = OpenedRoll();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    std::vector<std::string> changes;
    for (const auto& [frame, notes] : r.trace.notes)
        for (const std::string& n : notes)
            if (n.rfind("speed", 0) == 0) changes.push_back(std::to_string(frame) + " " + n.substr(0, n.find(" ", 6)));
    // Held through steps 100 to 120: the 21st held step runs fast, the first
    // without it at 60 again; 20 held steps are not enough.
    EXPECT_EQ(changes, (std::vector<std::string>{"1 speed 60", "120 speed 480", "121 speed 60"}));
}

TEST(StaffRoll, TheKeysOfLaterClearsShowTheHiddenNames)
{
    const Played& r = OpenedRoll();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(StaffText(r, 1, "secret_tex1"), "Ange Halloway");
    EXPECT_EQ(StaffText(r, 1, "secret_tex2"), "Vesper Crowmantle");
    const auto third = r.trace.MadeOf("ed_text_create");
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.back().frame, StepOf(1080));
}

}  // namespace
