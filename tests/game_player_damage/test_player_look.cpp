// How the player is drawn, the hit marker that shows while focusing, and
// the last-chance bomb pressed in the window.
#include <cmath>

#include "runner/core/io.h"
#include "tests/game_player_damage/damage_fixture.h"

namespace {

// Runs the draw events of the player and its hit marker and judges them by the recorded builtin
// calls, argument by argument. PlayerLook makes a player and takes one step, after which each test
// writes the instance variables it is about and draws again, so a case needs no play to reach its
// state. The last fixture instead plays a hit step by step and presses the bomb on either side of
// the deadline. The call log and the pressed keys outlive a single draw or step, so they are
// cleared around each use.
constexpr double kWhite = 16777215;
// The keys the input object reads for focus and the bomb.
constexpr int kShift = 16, kX = 88;
// Colours are packed with red in the lowest byte, so this is red 0, green 64, blue 255, or
// 16728064.
constexpr double kBlue = 0 + 64 * 256 + 255 * 65536;

class PlayerLook : public PlayerRoom {
protected:
    void SetUp() override
    {
        PlayerRoom::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before a player is made in a half-built room.
        if (HasFatalFailure()) return;
        ASSERT_NE(MakePlayer(), nullptr);
        Step();
        // Written after the step, so that step cannot change them: the tests begin without tint or
        // shake.
        Inst(player_).my(var::muteki) = -1;
        Inst(player_).my(var::gap) = 0;
    }
    void TearDown() override
    {
        // The key state is not part of the fixture object, so a held key would reach the next
        // test.
        IO_ClearKeys();
        PlayerRoom::TearDown();
    }
    // The player's draw event alone; the character's sprite drawn, and the
    // calls it made.
    std::vector<Called> DrawPlayer(Called* sheet)
    {
        // The log is emptied before the draw and again after the copy, so the result holds this
        // draw alone.
        CallLog().clear();
        Draw(player_);
        std::vector<Called> calls = CallLog();
        CallLog().clear();
        // The last matching call wins. Without a match the caller's sheet stays as it was, which
        // is why callers with a fresh one check for nine arguments.
        for (const Called& c : Named(calls, "draw_sprite_ext"))
            if (sheet && int(c.args.at(0)) == int(Number(player_, var::anim_sprite))) *sheet = c;
        return calls;
    }
};

TEST_F(PlayerLook, TheBlueFlickerShowsTwoStepsInFourUntilTheLastFifteen)
{
    // Above 15 the tint shows when muteki modulo 4 is 0 or 1: 16, 17 and 20 are blue, 18 and 19
    // white, 996 blue and 999 white. 12 would be blue by that rule, but lies in the last fifteen.
    const struct {
        double muteki;
        double blend;
    } cases[] = {{16, kBlue}, {17, kBlue}, {18, kWhite}, {19, kWhite}, {20, kBlue},
                 {15, kWhite}, {12, kWhite}, {999, kWhite}, {996, kBlue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.muteki);
        Inst(player_).my(var::muteki) = c.muteki;
        Called sheet;
        DrawPlayer(&sheet);
        ASSERT_EQ(sheet.args.size(), 9u);
        EXPECT_EQ(sheet.args[7], c.blend);
        EXPECT_EQ(Inst(player_).image_blend(), kWhite) << "the tint lasts one draw";
    }
}

TEST_F(PlayerLook, TheShakeOffsetsAndReddens)
{
    // The offset is half of gap along gap_dir, so 8 at 0 degrees moves 240 to 244. Green and blue
    // lose 24 for each unit of gap: 255 - 8 x 24 = 63, and 255 - 3 x 24 = 183 below.
    Inst(player_).my(var::muteki) = 16;  // the shake's tint wins
    Inst(player_).my(var::gap) = 8;
    Inst(player_).my(var::gap_dir) = 0;
    Called sheet;
    DrawPlayer(&sheet);
    EXPECT_EQ(sheet.args[2], 244);
    EXPECT_EQ(sheet.args[3], 432);
    EXPECT_EQ(sheet.args[7], 255 + 63 * 256 + 63 * 65536);
    Inst(player_).my(var::gap) = 3;
    Inst(player_).my(var::gap_dir) = 90;
    DrawPlayer(&sheet);
    EXPECT_EQ(sheet.args[2], 240);
    // The exact half 430.5 goes to the even neighbour, 430.
    EXPECT_EQ(sheet.args[3], 430);  // round(432 - 1.5)
    EXPECT_EQ(sheet.args[7], 255 + 183 * 256 + 183 * 65536);
    Inst(player_).my(var::gap) = 0;
    DrawPlayer(&sheet);
    EXPECT_EQ(sheet.args[2], 240);
    EXPECT_EQ(sheet.args[3], 432);
}

TEST_F(PlayerLook, TheRespawnSlideDrawsBelowTheStartWithoutShake)
{
    // Neither this position nor the gap may show in the draw: with 50 left on alarm 11 the ship
    // stands at x 240, 100 below 432.
    Inst(player_).set_position(100, 200);
    Inst(player_).my(var::gap) = 8;
    Inst(player_).set_alarm(11, 50);
    Called sheet;
    DrawPlayer(&sheet);
    EXPECT_EQ(sheet.args[2], 240);
    EXPECT_EQ(sheet.args[3], 532);
    Inst(player_).set_alarm(11, -1);
}

TEST_F(PlayerLook, TheSheetFrameFollowsTheLean)
{
    // Modes 0, 2 and 4 count up from four times the mode: 2 x 4 + 3.9 gives frame 11. Modes 5 and
    // 6 count down from 8 and 16 before the fraction is dropped: 8 - 3.99 gives 4, and 16 - 0.2
    // gives 15.
    const struct {
        double mode, index, frame;
    } cases[] = {{6, 0.2, 15}, {2, 3.9, 11}, {0, 1.5, 1}, {5, 0, 8}, {5, 3.99, 4}, {6, 0, 16}, {4, 2, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.index));
        Inst(player_).my(var::anim_mode) = c.mode;
        Inst(player_).set_image_index(c.index);
        Called sheet;
        DrawPlayer(&sheet);
        ASSERT_EQ(sheet.args.size(), 9u);
        EXPECT_EQ(sheet.args[1], c.frame);
    }
}

TEST_F(PlayerLook, ThePickupRingOnlyInPlayAndPlainWithoutShaders)
{
    std::vector<Called> calls = DrawPlayer(nullptr);
    EXPECT_EQ(Named(calls, "draw_primitive_begin_texture").size(), 3u) << "three repeats";
    EXPECT_TRUE(Named(calls, "shader_set").empty());
    // Radius: round(40 x rate - 8) around the player.
    const double rate = Number(player_, var::item_get_rate);
    const double area = Number(player_, var::item_get_area);
    const std::vector<Called> vertices = Named(calls, "draw_vertex_texture_colour");
    ASSERT_FALSE(vertices.empty());
    // The first two vertices lie on the ring's two edges, so the mean of their distances is its
    // radius whatever its thickness.
    const double inner = std::hypot(vertices[0].args[0] - 240, vertices[0].args[1] - 432);
    const double outer = std::hypot(vertices[1].args[0] - 240, vertices[1].args[1] - 432);
    EXPECT_NEAR((inner + outer) / 2, std::round(area * rate - 8), 1e-3);

    Inst(player_).my(var::enable_flag) = 0;
    Called sheet;
    calls = DrawPlayer(&sheet);
    EXPECT_EQ(sheet.args.size(), 9u) << "the ship is still drawn";
    EXPECT_TRUE(Named(calls, "draw_primitive_begin_texture").empty());
}

TEST_F(PlayerLook, TheHitMarkerSwellsSettlesAndShrinks)
{
    CInstance* mark = First(obj::hitmark);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(Number(mark, var::scale), 0);
    IO_OnKeyDown(kShift, false);
    Step();
    EXPECT_NEAR(Number(mark, var::scale), 0.6, 1e-12);
    EXPECT_NEAR(Number(mark, var::max_size), 1.9, 1e-12);
    for (int k = 0; k < 30; ++k) Step();
    // Compared exactly, since a scale that merely crept towards 1 would pass a tolerance but never
    // settle.
    EXPECT_EQ(Number(mark, var::max_size), 1);
    EXPECT_EQ(Number(mark, var::scale), 1) << "snapped";
    IO_OnKeyUp(kShift);
    double expected = 1;
    // The scale keeps four fifths a step. After 20 steps it is about 0.0115 and still shown; the
    // 21st would leave 0.0092 and gives exactly 0.
    for (int k = 1; k <= 21; ++k) {
        Step();
        expected *= 0.8;
        if (k < 21) EXPECT_NEAR(Number(mark, var::scale), expected, 1e-12) << k;
        else EXPECT_EQ(Number(mark, var::scale), 0);
    }
    // Drawn at the player, turned in steps of 15 degrees, with the graze
    // ring of the player's graze size while it shows.
    Inst(mark).set_image_angle(37);
    // The shrink above ended at 0, so the scale is put back for the marker to be drawn; the angle
    // 37 then comes out as 30, two whole steps of 15.
    Inst(mark).my(var::scale) = 1;
    CallLog().clear();
    Draw(mark);
    const std::vector<Called> calls = CallLog();
    const std::vector<Called> sprites = Named(calls, "draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].args[2], 240);
    EXPECT_EQ(sprites[0].args[3], 432);
    EXPECT_EQ(sprites[0].args[6], 30);
    const std::vector<Called> vertices = Named(calls, "draw_vertex_texture_colour");
    ASSERT_FALSE(vertices.empty());
    const double inner = std::hypot(vertices[0].args[0] - 240, vertices[0].args[1] - 432);
    const double outer = std::hypot(vertices[1].args[0] - 240, vertices[1].args[1] - 432);
    EXPECT_NEAR((inner + outer) / 2, 34, 1e-3);
}

TEST_F(PlayerLook, TheHitMarkerEndsInItsFirstFollowAfterThePlayer)
{
    // The id is kept because the instance itself may be gone when Alive is asked at the end.
    const int32_t mark = First(obj::hitmark)->id;
    Call("instance_destroy", player_->id);
    player_ = nullptr;
    EXPECT_TRUE(Alive(mark));
    CallLog().clear();
    // Drawn before the step, while the marker still exists without its player.
    Draw(First(obj::hitmark));
    EXPECT_TRUE(Named(CallLog(), "draw_sprite_ext").empty()) << "nothing drawn without an owner";
    Step();
    EXPECT_FALSE(Alive(mark));
}

// Built on the plain room, because the test makes its own player in each pass and needs no preset
// muteki.
class LastChance : public PlayerRoom {};

TEST_F(LastChance, TheBombSavesInTheNinthStepNotTheTenth)
{
    for (int late : {0, 1}) {
        SCOPED_TRACE(late);
        // Each pass swaps the room the framework set up for a fresh one, so the first death cannot
        // colour the second. The calls stay paired, as the framework's own TearDown closes the
        // last room.
        TearDown();
        SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        SetGlobal(gvar::pow_level, 2);
        Step();
        ASSERT_NE(Bullet(240, 432), nullptr);
        Step();  // F
        // Eight steps after F put the press in F+9, in time; with late at 1 there are nine and it
        // falls in F+10, where the player is already lost.
        for (int k = 1; k <= 8 + late; ++k) Step();
        IO_OnKeyDown(kX, false);
        Step();  // F+9 or F+10
        IO_ClearKeys();
        EXPECT_EQ(P(var::enable_flag), late ? 0 : 1);
        EXPECT_EQ(P(var::hit_flag), 0);
        EXPECT_EQ(Count(obj::ef_player_dead), late ? 1 : 0);
    }
}

}  // namespace
