// The stage confirmation: the run it starts in each play mode, the practice
// list with its best scores, and the cancel back to the character row.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

// HARD chosen in step 6, the row made in step 26; diana chosen in step 36,
// the confirmation made in step 56.
constexpr long kConfirmMade = 56, kAccept = 62;

// Merges the four presses that choose HARD and diana into the caller's own: down and accept in
// steps 2 and 6, then down and accept in steps 32 and 36. The second pair has to come after the
// character row is made in step 26. The map is taken by value, so a caller can pass a braced list
// holding only its presses on the confirmation.
std::map<long, std::vector<int>> HardDiana(std::map<long, std::vector<int>> keys)
{
    keys[2] = {vk_down};
    keys[6] = {vk_z};
    keys[32] = {vk_down};
    keys[36] = {vk_z};
    return keys;
}

// One way into a run. The scores text is written before the game starts and decides what is open,
// and def and back_room are the values the globals must hold once the stage runs.
struct Start {
    const char* name;
    Way way;
    const char* scores;
    std::vector<std::pair<long, int>> presses;  // before the accept
    const char* room;
    double def, back_room;
};
std::ostream& operator<<(std::ostream& out, const Start& s) { return out << s.name; }

class RunStart : public SelectPlay, public ::testing::WithParamInterface<Start> {};

// The accept falls in step 62, so the stage room has to show first in step 122. The trace runs 124
// steps, which leaves room to read the stage one step later, in 123.
TEST_P(RunStart, ReachesTheFirstStageSixtyStepsAfterAccept)
{
    const Start& r = GetParam();
    WriteScores(r.scores);
    std::map<long, std::vector<int>> keys{{kAccept, {vk_z}}};
    // Appending instead of assigning lets a case press a key in the accept step itself: a down
    // press in step 62 gives that step both vk_z and vk_down.
    for (const auto& [step, key] : r.presses) keys[step].push_back(key);
    const Trace t = RunIn(r.way, kAccept + 62, HardDiana(keys),
                          {"-calls", "audio_play_sound", "-watch", "global.mode", "-watch", "global.def", "-watch",
                           "global.chara", "-watch", "global.back_room", "-watch", "global.replay", "-watch",
                           "player_diana.x", "-watch", "player_diana.y", "-watch", "select_check.active"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(MadeIn(t, "select_check"), std::vector<long>{kConfirmMade});
    // The whole list of sounds is compared, so a cursor sound beside the accept fails the case
    // that presses both keys.
    EXPECT_EQ(In(t, kAccept).Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_EQ(In(t, kAccept).Made("fade_out").size(), 1u);
    EXPECT_EQ(FirstIn(t, r.room), kAccept + 60) << r.room;
    const Step& stage = In(t, kAccept + 61);
    EXPECT_EQ(stage.room, r.room);
    EXPECT_EQ(stage.Watched("player_diana.x"), 240);
    EXPECT_EQ(stage.Watched("player_diana.y"), 432);
    EXPECT_EQ(stage.Watched("global.def"), r.def);
    EXPECT_EQ(stage.Watched("global.chara"), 1);
    // The main and extra games go back to the title, practice to the selection room, which it
    // keeps alive during the run.
    EXPECT_EQ(stage.Watched("global.back_room"), r.back_room);
    EXPECT_EQ(stage.Watched("global.replay"), 0);
}

// In PracticeStage2 the down press comes in step 58, two steps after the confirmation is made, and
// moves from the first row to the second, so the run starts in rm_stage_2. The case with the
// cursor key in the accept step has the same three stages open and still starts in rm_stage_1.
INSTANTIATE_TEST_SUITE_P(
    Modes, RunStart,
    ::testing::Values(Start{"MainGame", Way::MainGame, "{ }", {}, "rm_stage_1", 2, rm::rm_title},
                      Start{"ExtraGame", Way::ExtraGame, "{ \"extra_flag\": 1, \"clear_count12\": 1 }",
                            {{32, vk_up}}, "rm_stage_7", 4, rm::rm_title},
                      Start{"PracticeStage2", Way::Practice, "{ \"prac_open12\": 3 }", {{kAccept - 4, vk_down}},
                            "rm_stage_2", 2, rm::rm_select},
                      // The cursor key pressed with accept moves nothing.
                      Start{"PracticeAcceptWithACursorKey", Way::Practice, "{ \"prac_open12\": 3 }",
                            {{kAccept, vk_down}}, "rm_stage_1", 2, rm::rm_select}),
    [](const auto& info) { return std::string(info.param.name); });

// The extra game's row holds diana alone: the up press above keeps her.

struct ListCase {
    // A practice list and a walk through it. The length of scoresShown is also the expected number
    // of rows, and each press is paired with the row the cursor must stand on in that same step.
    const char* name;
    const char* scores;
    std::vector<std::string> scoresShown;
    std::vector<std::pair<int, double>> presses;  // key, the row after it
};
std::ostream& operator<<(std::ostream& out, const ListCase& l) { return out << l.name; }

class PracticeList : public SelectPlay, public ::testing::WithParamInterface<ListCase> {};

// The presses start in step 62 and follow every four steps, so the list can be read in step 58
// with the cursor still on its first row. The later loop must count the steps in the same way to
// find each press again.
TEST_P(PracticeList, OffersTheOpenedStagesWithTheirBestScores)
{
    const ListCase& l = GetParam();
    WriteScores(l.scores);
    std::map<long, std::vector<int>> keys;
    long step = kConfirmMade + 2;
    for (const auto& p : l.presses) keys[(step += 4)] = {p.first};
    const Trace t = RunIn(Way::Practice, step + 2, HardDiana(keys),
                          {"-calls", "audio_play_sound,draw_text,draw_set_colour,draw_sprite", "-watch",
                           "select_check.num", "-watch", "select_check.now", "-watch", "select_check.now_y"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& shown = In(t, kConfirmMade + 2);
    EXPECT_EQ(shown.Watched("select_check.num"), double(l.scoresShown.size()));
    // Each row: its name left, its score right, the row under the cursor white.
    std::vector<std::pair<std::string, double>> rows;
    // No colour is known before the first draw_set_colour. NAN equals nothing, so a row drawn
    // before any colour was set fails the comparison below.
    double colour = NAN;
    // The calls are walked in drawing order because a text takes the colour set last before it.
    // Stage names are told from the other texts by their x of 580, scores by 860.
    for (const Call& c : shown.calls) {
        if (c.Is("draw_set_colour")) colour = c.num(0);
        if (c.Is("draw_text") && c.num(0) == 580) rows.push_back({c.args[2], colour});
    }
    ASSERT_EQ(rows.size(), l.scoresShown.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, "\"Stage" + std::to_string(i + 1) + "\"");
        // 16777215 is white and 8421504 the middle grey, with all three channels at 128.
        EXPECT_EQ(rows[i].second, i == 0 ? 16777215 : 8421504) << i;
    }
    std::vector<std::string> scores;
    for (const Call& c : shown.Named("draw_text"))
        if (c.num(0) == 860) {
            scores.push_back(c.args[2]);
            // The score has just been added, so its row is the size less one: the third score
            // belongs at 330 + 32 = 362.
            EXPECT_EQ(c.num(1), 330 + 16 * double(scores.size() - 1));
        }
    // The trace writes text arguments in quotes, so the expected scores get them too.
    std::vector<std::string> expected;
    for (const std::string& s : l.scoresShown) expected.push_back("\"" + s + "\"");
    EXPECT_EQ(scores, expected);

    step = kConfirmMade + 2;
    for (const auto& [key, row] : l.presses) {
        step += 4;
        EXPECT_EQ(In(t, step).Watched("select_check.now"), row) << step;
        EXPECT_EQ(In(t, step).Sounds(), std::vector<int>{snd::se_cursor}) << step;
    }
    // The hand glides three tenths of the way to its row each step.
    const Step& last = In(t, step + 2);
    const std::vector<Call> hand = last.Named("draw_sprite");
    ASSERT_EQ(hand.size(), 1u);
    EXPECT_EQ(hand[0].num(2), 564);
    // The drawn position is rounded while now_y keeps its fraction, so the same rounding is
    // applied to the watched value.
    EXPECT_EQ(hand[0].num(3), std::round(330 + last.Watched("select_check.now_y") + 8));
}

// The digits 12 in the keys belong to diana on HARD; entries under 02 and 11 open nothing here,
// and one row with the score 0 remains. With three rows, up from row 0 wraps to 2 and down returns
// to 0, while right and left step like down and up. The score 12345.75 loses its fraction, a stage
// without a score shows 0, and nine opened stages still give six rows.
INSTANTIATE_TEST_SUITE_P(
    Lists, PracticeList,
    ::testing::Values(
        ListCase{"NothingOpened", "{ \"prac_open02\": 4, \"prac_open11\": 5 }", {"0"}, {{vk_down, 0}, {vk_up, 0}}},
        ListCase{"ThreeOpened", "{ \"prac_open12\": 3, \"prac_score121\": 12345.75, \"prac_score123\": 7 }",
                 {"12345", "0", "7"}, {{vk_up, 2}, {vk_down, 0}, {vk_right, 1}, {vk_left, 0}}},
        ListCase{"NoMoreThanSix", "{ \"prac_open12\": 9 }", {"0", "0", "0", "0", "0", "0"}, {{vk_up, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

class Confirmation : public SelectPlay {};

// Accept and cancel are pressed together in step 62. Only the cancel may act: its sound alone is
// heard, no fade starts and stage 1 is not reached in the 24 steps that follow.
TEST_F(Confirmation, CancelGivesTheRowTheFocusAndBringsTheBannerBack)
{
    const long cancel = kConfirmMade + 6;
    const Trace t = RunIn(Way::MainGame, cancel + 24, HardDiana({{cancel, {vk_z, vk_x}}}),
                          {"-calls", "audio_play_sound", "-watch", "def_flash.mode", "-watch", "chara_select.active",
                           "-watch", "select_check.active"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, cancel - 1).Watched("def_flash.mode"), 3);
    EXPECT_EQ(In(t, cancel).Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(In(t, cancel).Watched("def_flash.mode"), 1);
    EXPECT_EQ(In(t, cancel).Made("fade_out").size(), 0u) << "accept lost to cancel";
    // The character row gets the focus back exactly 20 steps after the cancel, so the step before
    // is checked as well.
    EXPECT_EQ(In(t, cancel + 19).Watched("chara_select.active"), 0);
    EXPECT_EQ(In(t, cancel + 20).Watched("chara_select.active"), 1);
    EXPECT_EQ(In(t, cancel + 20).Count("select_check"), 0);
    EXPECT_EQ(FirstIn(t, "rm_stage_1"), -1);
}

}  // namespace

namespace {

constexpr int vk_q = 81;  // quits a stage in the tests' build of the game

// Practice keeps the selection room: the stage quit, the screens are all
// there, and the confirmation takes the focus on the stage just played in
// the first step back.
TEST_F(Confirmation, APracticeRunComesBackToTheStagePlayed)
{
    WriteScores("{ \"prac_open12\": 3 }");
    // The stage starts in step 122, so quitting in step 142 gives it 20 steps. The run goes on to
    // step 172, past the cursor press in step 154.
    const long quit = kAccept + 80;
    const Trace t = RunIn(Way::Practice, quit + 30, HardDiana({{kAccept - 4, {vk_down}}, {kAccept, {vk_z}},
                                                               {quit, {vk_q}}, {quit + 12, {vk_down}}}),
                          {"-calls", "audio_play_sound", "-watch", "select_check.active", "-watch", "select_check.now",
                           "-watch", "select_check.state", "-watch", "select_check.room_persistent", "-watch",
                           "select_check.num", "-watch", "global.back_room"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, kAccept).Watched("select_check.active"), 0) << "fading out at once";
    EXPECT_EQ(In(t, kAccept).Watched("select_check.room_persistent"), 1);
    EXPECT_EQ(In(t, kAccept).Watched("global.back_room"), rm::rm_select);
    EXPECT_EQ(FirstIn(t, "rm_stage_2"), kAccept + 60);
    // The selection room was already in the trace before the run, so the search starts from the
    // quit.
    const long back = FirstIn(t, "rm_select", quit);
    ASSERT_GT(back, quit);
    EXPECT_LE(back, quit + 2);
    // The same instances as before the run: the kept room is not built anew.
    for (const char* object : {"def_select", "chara_select", "select_check", "def_flash"}) {
        EXPECT_EQ(In(t, back).Count(object), 1) << object;
        // The first step back lists the room's instances as made once more. Their ids decide
        // whether they are the old ones: a room built anew would give other ids.
        const std::vector<Created> again = In(t, back).Made(object);
        std::vector<Created> before;
        // Stops at the first step before the accept in which the object was made, which gives the
        // id it had before the run.
        for (long n = 0; n < kAccept && before.empty(); ++n) before = In(t, n).Made(object);
        ASSERT_EQ(again.size(), 1u) << object;
        ASSERT_EQ(before.size(), 1u) << object;
        EXPECT_EQ(again[0].id, before[0].id) << object;
    }
    EXPECT_EQ(In(t, back).Watched("select_check.active"), 0);
    EXPECT_EQ(In(t, back + 1).Watched("select_check.active"), 1);
    // The room is persistent only while the stage is played; one step after the return the flag is
    // down again.
    EXPECT_EQ(In(t, back + 1).Watched("select_check.room_persistent"), 0);
    EXPECT_EQ(In(t, back + 1).Watched("select_check.now"), 1);
    EXPECT_EQ(In(t, back + 1).Watched("select_check.num"), 3);
    // The state is a fraction, so it is compared with a tolerance. At 0.03 the confirmation is at
    // the start of its opening again, though now still holds row 1, the stage just played.
    EXPECT_NEAR(In(t, back + 1).Watched("select_check.state"), 0.03, 1e-9);
    // It takes input again.
    EXPECT_EQ(In(t, quit + 12).Watched("select_check.now"), 2);
    // Down in step 154 moves from row 1 to row 2, the last of the three.
    EXPECT_EQ(In(t, quit + 12).Sounds(), std::vector<int>{snd::se_cursor});
}

}  // namespace
