// The character row: the characters offered, the cursor, the extra game's
// qualifying characters, and the two ways out with what they do to the
// difficulty banner.
#include <cmath>

#include "tests/game_select/select_play.h"

namespace {
using namespace select_test;

// NORMAL accepted in step 2: the row is made in step 22.
constexpr long kDifficultyAccept = 2, kRowMade = 22;

// Takes the map by value and sets step 2 itself, so a test's own entry for that step would be
// replaced. Without this accept the row is not made and the later presses would go to the
// difficulty strip.
std::map<long, std::vector<int>> WithDifficulty(std::map<long, std::vector<int>> keys)
{
    keys[kDifficultyAccept] = {vk_z};
    return keys;
}

struct Row {
    const char* name;
    Way way;
    const char* scores;
    double num;
    std::vector<double> table;  // the slots that can be chosen
    // A slot is a position in table, not a character: in ExtraGameInOrder slot 1 holds character
    // 2. Each press counts from where the one before it left the cursor, which starts at 0.
    std::vector<std::pair<int, double>> presses;  // key, the slot after it
};
std::ostream& operator<<(std::ostream& out, const Row& r) { return out << r.name; }

class CharacterRow : public SelectPlay, public ::testing::WithParamInterface<Row> {};

TEST_P(CharacterRow, OffersItsCharactersAndWraps)
{
    const Row& r = GetParam();
    WriteScores(r.scores);
    std::map<long, std::vector<int>> keys;
    long step = kRowMade + 4;
    // step is advanced before it is used: the first press falls in step 30, the next in 34, and
    // afterwards step holds the last press, from which the length of the run is taken.
    for (const auto& [key, slot] : r.presses) keys[(step += 4)] = {key};
    std::vector<std::string> extra{"-calls", "audio_play_sound", "-watch", "chara_select.now", "-watch",
                                   "chara_select.num"};
    // Only the first three table entries are watched, so a case with a longer table needs this
    // bound raised as well.
    for (int i = 0; i < 3; ++i) extra.insert(extra.end(), {"-watch", "chara_select.table[" + std::to_string(i) + "]"});
    const Trace t = RunIn(r.way, step + 2, WithDifficulty(keys), extra);
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(MadeIn(t, "chara_select"), std::vector<long>{kRowMade});
    const Step& made = In(t, kRowMade + 1);
    EXPECT_EQ(made.Watched("chara_select.num"), r.num);
    EXPECT_EQ(made.Watched("chara_select.now"), 0);
    for (size_t i = 0; i < r.table.size(); ++i)
        EXPECT_EQ(made.Watched("chara_select.table[" + std::to_string(i) + "]"), r.table[i]) << i;
    // Replays the schedule built above. The start and the spacing must match that loop, or the
    // checks read steps in which nothing was pressed.
    step = kRowMade + 4;
    for (const auto& [key, slot] : r.presses) {
        step += 4;
        EXPECT_EQ(In(t, step).Watched("chara_select.now"), slot) << step;
        EXPECT_EQ(In(t, step).Sounds(), std::vector<int>{snd::se_cursor}) << step;
    }
}

// Up and left go back a slot, down and right go forward: with three characters up takes 0 to 2 and
// down takes 2 to 0. A row of one still sounds the cursor though it stays on slot 0.
// ExtraGameInOrder gives the clear of character 2 first in its scores, yet expects the table in
// ascending order, {0, 2}.
INSTANTIATE_TEST_SUITE_P(
    Rows, CharacterRow,
    ::testing::Values(
        Row{"TwoCharacters", Way::MainGame, "{ }", 2, {0, 1}, {{vk_up, 1}, {vk_down, 0}, {vk_right, 1}, {vk_right, 0}}},
        Row{"ThreeCharacters", Way::Practice, "{ \"chara_open_flag\": 1 }", 3, {0, 1, 2},
            {{vk_up, 2}, {vk_down, 0}, {vk_down, 1}, {vk_down, 2}, {vk_left, 1}}},
        // Clears at Easy or in the extra game itself do not count; the flag
        // opens nobody there.
        Row{"ExtraGameDianaAlone", Way::ExtraGame,
            "{ \"extra_flag\": 1, \"chara_open_flag\": 1, \"clear_count12\": 1, \"clear_count00\": 2, "
            "\"clear_count24\": 1 }",
            1, {1}, {{vk_up, 0}, {vk_down, 0}}},
        Row{"ExtraGameInOrder", Way::ExtraGame, "{ \"extra_flag\": 1, \"clear_count23\": 1, \"clear_count01\": 4 }", 2,
            {0, 2}, {{vk_up, 1}, {vk_up, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

class Character : public SelectPlay {};

TEST_F(Character, AcceptWritesTheCharacterFlashesItAndOpensTheConfirmation)
{
    // Only character 1 qualifies, so it sits in slot 0. The 1 expected in global.chara therefore
    // shows that the table's entry is stored, not the cursor's position.
    WriteScores("{ \"extra_flag\": 1, \"clear_count12\": 1 }");
    const long accept = kRowMade + 6;
    const Trace t = RunIn(Way::ExtraGame, accept + 22, WithDifficulty({{accept, {vk_z}}, {accept + 4, {vk_x}}}),
                          {"-calls", "audio_play_sound", "-watch", "global.chara", "-watch", "def_flash.mode",
                           "-watch", "chara_select.active", "-watch", "chara_flash.image_index", "-watch",
                           "chara_flash.sprite_index", "-watch", "chara_flash.image_speed"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& chosen = In(t, accept);
    EXPECT_EQ(chosen.Sounds(), std::vector<int>{snd::se_accept});
    EXPECT_EQ(chosen.Watched("global.chara"), 1);
    EXPECT_EQ(chosen.Watched("def_flash.mode"), 3);
    const std::vector<Created> flash = chosen.Made("chara_flash");
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].x, 480);
    EXPECT_EQ(flash[0].y, 320);
    EXPECT_EQ(chosen.Watched("chara_flash.image_index"), 1);
    EXPECT_EQ(chosen.Watched("chara_flash.sprite_index"), spr::s_saintgraph);
    EXPECT_EQ(chosen.Watched("chara_flash.image_speed"), 0);
    EXPECT_TRUE(In(t, accept + 4).Sounds().empty()) << "the row has passed the focus on";
    EXPECT_EQ(MadeIn(t, "select_check"), std::vector<long>{accept + 20});
    EXPECT_EQ(In(t, accept + 21).Count("chara_select"), 1);
}

TEST_F(Character, CancelGivesTheStripTheFocusAndSendsTheBannerAway)
{
    const long cancel = kRowMade + 6;
    const Trace t = RunIn(Way::MainGame, cancel + 24, WithDifficulty({{cancel, {vk_z, vk_x}}}),
                          {"-calls", "audio_play_sound", "-watch", "global.chara", "-watch", "def_flash.mode",
                           "-watch", "def_select.active", "-watch", "chara_select.active"});
    ASSERT_EQ(t.exitCode, 0);
    const Step& cancelled = In(t, cancel);
    EXPECT_EQ(cancelled.Sounds(), std::vector<int>{snd::se_cancel});
    EXPECT_EQ(cancelled.Watched("def_flash.mode"), 2);
    // The recorded values are compared as they stand, against step 1, so the check does not depend
    // on what the character was before.
    EXPECT_EQ(cancelled.watch.at("global.chara"), In(t, 1).watch.at("global.chara")) << "accept lost to cancel";
    EXPECT_TRUE(MadeIn(t, "chara_flash").empty());
    // Neighbouring steps pin the handover: with cancel in step 28 the strip is idle and the row
    // present in 47, and in 48 the strip is active and the row gone.
    EXPECT_EQ(In(t, cancel + 19).Watched("def_select.active"), 0);
    EXPECT_EQ(In(t, cancel + 20).Watched("def_select.active"), 1);
    EXPECT_EQ(In(t, cancel + 19).Count("chara_select"), 1);
    EXPECT_EQ(In(t, cancel + 20).Count("chara_select"), 0);
}

// An edited score file can open the extra game with nobody cleared.
TEST_F(Character, WithNobodyToOfferAcceptRefusesAndCancelStillWorks)
{
    WriteScores("{ \"extra_flag\": 1 }");
    const long accept = kRowMade + 6;
    const Trace t = RunIn(Way::ExtraGame, accept + 30,
                          WithDifficulty({{accept - 4, {vk_down}}, {accept, {vk_z}}, {accept + 8, {vk_x}}}),
                          {"-calls", "audio_play_sound", "-watch", "chara_select.num", "-watch", "chara_select.now",
                           "-watch", "chara_select.active"});
    ASSERT_EQ(t.exitCode, 0);
    EXPECT_EQ(In(t, accept).Watched("chara_select.num"), 0);
    // With num at 0 there is no slot to go to, so the press is silent, unlike in a row of one
    // character, where the cursor sounds without moving.
    EXPECT_TRUE(In(t, accept - 4).Sounds().empty());
    EXPECT_EQ(In(t, accept - 4).Watched("chara_select.now"), 0);
    EXPECT_EQ(In(t, accept).Sounds(), std::vector<int>{snd::se_ng});
    // The refusal leaves the row active, which the cancel eight steps later relies on.
    EXPECT_EQ(In(t, accept).Watched("chara_select.active"), 1);
    EXPECT_TRUE(MadeIn(t, "chara_flash").empty());
    EXPECT_EQ(In(t, accept + 8).Sounds(), std::vector<int>{snd::se_cancel});
    // Twenty steps after the cancel in accept + 8, the same delay as in an ordinary row.
    EXPECT_EQ(In(t, accept + 28).Count("chara_select"), 0);
}

}  // namespace
