// The player ship played in a room of its own: the characters' values, the
// movement, the shot timer, the bomb, the banking, the alarms and the pause
// request.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game_player/play_trace.h"

namespace {
// Positions are single precision.
constexpr double kPos = 1e-3;

// Reads each character's values at frame 0, the frame in which the player is made. Watched values
// are text, so the expected ones are strings and must match digit for digit.
TEST(PlayerCharacters, EachCharacterTakesItsValuesAroundTheInheritedCreate)
{
    struct Case {
        const char* chara;
        const char* hp;
        const char* need0;
        const char* option;
        const char* manager;
        const char* buster;
        const char* option_name;
        int options_at_level_1;
    };
    // Object indices of the game's table.
    const Case cases[] = {
        {"eldy", "60", "360", "701", "705", "709", "option_el", 1},
        {"diana", "60", "320", "702", "706", "710", "option_di", 1},
        {"ange", "40", "360", "703", "707", "711", "option_an", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chara);
        const PlayerTrace t =
            PlayPlayer(1, {std::string("chara=") + c.chara, "-watch", "player.hp", "-watch", "global.need_item[0]",
                           "-watch", "player.option_obj", "-watch", "player.manager_obj", "-watch",
                           "player.buster_obj", "-watch", "player.muteki", "-watch", "grazer.image_xscale"});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.Watched(0, "player.hp"), c.hp);
        EXPECT_EQ(t.Watched(0, "global.need_item[0]"), c.need0);
        EXPECT_EQ(t.Watched(0, "player.option_obj"), c.option);
        EXPECT_EQ(t.Watched(0, "player.manager_obj"), c.manager);
        EXPECT_EQ(t.Watched(0, "player.buster_obj"), c.buster);
        EXPECT_EQ(t.Watched(0, "player.muteki"), "180");
        // 34 / 16 = 2.125, as string() gives it.
        EXPECT_EQ(t.Watched(0, "grazer.image_xscale"), "2.12");
        EXPECT_EQ(t.Count(0, c.option_name), c.options_at_level_1);
        EXPECT_EQ(t.Count(0, "hitmark"), 1);
        EXPECT_EQ(t.Count(0, "grazer"), 1);
    }
}

// Checks the ring both by the fields an option carries and by where it stands, since either could
// be right while the other is wrong.
TEST(PlayerCharacters, AngeAtLevelFourKeepsEightOptionsOnTheirRing)
{
    const PlayerTrace t = PlayPlayer(1, {"chara=ange", "level=4", "-watch", "option_an.op_num", "-watch",
                                         "option_an.op_id", "-watch", "option_an.parent", "-watch", "player.id"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(0, "option_an"), 8);
    // The power level, not the count; the first made is op_id 0.
    EXPECT_EQ(t.Watched(0, "option_an.op_num"), "4");
    // Eight options are alive, but a watch gives one value, that of the first made. The positions
    // of the other seven are covered by the loop below.
    EXPECT_EQ(t.Watched(0, "option_an.op_id"), "0");
    EXPECT_EQ(t.Watched(0, "option_an.parent"), t.Watched(0, "player.id"));
    // Created off the field in op_id order, each on its point by the end of
    // the frame: 22.5 + 45 k degrees, 32 out.
    const std::vector<Made> options = t.MadeOf("option_an");
    ASSERT_EQ(options.size(), 8u);
    for (size_t k = 0; k < options.size(); ++k) {
        // All eight start from the same off-field point, so a correct end position can only come
        // from the option's own placement within the frame.
        EXPECT_EQ(options[k].x, -100);
        EXPECT_EQ(options[k].y, -100);
        // For k = 0 the angle is 22.5 degrees, which puts the option at about (269.56, 419.75).
        // The sine is subtracted because angles run counter-clockwise while y grows downwards.
        const double a = (22.5 + 45.0 * double(k)) * M_PI / 180;
        EXPECT_NEAR(options[k].end_x, 240 + 32 * std::cos(a), 0.01) << k;
        EXPECT_NEAR(options[k].end_y, 432 - 32 * std::sin(a), 0.01) << k;
    }
}

// The way from 240 to the border at 472 is 232, which takes 45 steps at 5.2, 49 at 4.8 and 47 at
// 5. Frame 58 is therefore past the arrival for each character.
TEST(PlayerMovement, RightHeldMovesAtTheCharactersSpeedUpToTheBorder)
{
    const struct {
        const char* chara;
        double speed;
    } cases[] = {{"eldy", 5.2}, {"diana", 4.8}, {"ange", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chara);
        const PlayerTrace t = PlayPlayer(60, {std::string("chara=") + c.chara, "hold=R:1-60"});
        ASSERT_EQ(t.status, 0);
        // Frame 0 is still before the key goes down, so this difference is the first step.
        // Comparing it with the step of frame 20 shows that the ship neither speeds up nor slows
        // down on the way.
        EXPECT_NEAR(t.state.at(1).x - t.state.at(0).x, c.speed, kPos);
        EXPECT_NEAR(t.state.at(20).x - t.state.at(19).x, c.speed, kPos);
        // The comparison is exact because the clamp puts the ship on the border itself, whatever
        // part of a step was left.
        EXPECT_EQ(t.state.at(58).x, 472);
        EXPECT_EQ(t.state.at(58).y, 432);
    }
}

// Upwards is the longest way, 400 from 432 to 32, and takes 77 steps at 5.2. A hundred frames
// leave the ship pushing against each border for a good while, so a clamp that let it creep out
// would show.
TEST(PlayerMovement, ThePlayAreaClampHoldsAtEveryBorder)
{
    const struct {
        const char* keys;
        double x, y;
    } cases[] = {{"L", 8, 432}, {"R", 472, 432}, {"U", 240, 32}, {"D", 240, 496}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const PlayerTrace t = PlayPlayer(100, {"chara=eldy", std::string("hold=") + c.keys + ":1-100"});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.state.at(98).x, c.x);
        EXPECT_EQ(t.state.at(98).y, c.y);
    }
}

// A diagonal step has a total length of 5.2, about 3.68 on each axis, rather than 5.2 on both.
TEST(PlayerMovement, DiagonalsRunAtFullSpeedAndOppositesCancel)
{
    const PlayerTrace diagonal = PlayPlayer(3, {"chara=eldy", "hold=UL:1-3"});
    ASSERT_EQ(diagonal.status, 0);
    const double dx = diagonal.state.at(1).x - diagonal.state.at(0).x;
    const double dy = diagonal.state.at(1).y - diagonal.state.at(0).y;
    EXPECT_NEAR(std::hypot(dx, dy), 5.2, kPos);
    // Equal parts on both axes and a negative dx together mean up and to the left; the length
    // alone would fit any direction.
    EXPECT_NEAR(dx, dy, kPos);
    EXPECT_LT(dx, 0);

    // The two hold tokens add up, so all four keys are down and both axes cancel.
    const PlayerTrace opposite = PlayPlayer(3, {"chara=eldy", "hold=UD:1-3", "hold=LR:1-3"});
    ASSERT_EQ(opposite.status, 0);
    EXPECT_EQ(opposite.state.at(2).x, 240);
    EXPECT_EQ(opposite.state.at(2).y, 432);

    // With up and down cancelled only the right key counts, and the ship must move at the full 5.2
    // sideways. A speed cut to the diagonal share of about 3.68 would fall short of the 10.4
    // expected after two steps.
    const PlayerTrace upDownRight = PlayPlayer(3, {"chara=eldy", "hold=UDR:1-3"});
    ASSERT_EQ(upDownRight.status, 0);
    EXPECT_EQ(upDownRight.state.at(2).y, 432);
    EXPECT_NEAR(upDownRight.state.at(2).x, 240 + 2 * 5.2, kPos);
}

// Up is held throughout and focus only for frames 1 to 12, so frame 13 is the first step after the
// release. The speed changes at once at both ends, while the pickup area eases towards its new
// size.
TEST(PlayerMovement, FocusSlowsToTwoAndWidensThePickupArea)
{
    const PlayerTrace t = PlayPlayer(32, {"chara=diana", "hold=S:1-12", "hold=U:1-32"});
    ASSERT_EQ(t.status, 0);
    EXPECT_NEAR(t.state.at(0).y - t.state.at(1).y, 2, kPos);
    EXPECT_NEAR(t.state.at(11).y - t.state.at(12).y, 2, kPos);
    EXPECT_NEAR(t.state.at(12).y - t.state.at(13).y, 4.8, kPos);
    // The area starts at 40 and closes 30 percent of the gap to 80 in each focused step: 40 plus
    // 0.3 times 40 is 52. After twelve steps 80 - 40 * 0.7^12 is about 79.45.
    EXPECT_NEAR(t.state.at(1).item_get_area, 52, 1e-9);
    EXPECT_NEAR(t.state.at(12).item_get_area, 80 - 40 * std::pow(0.7, 12), 1e-9);
    EXPECT_NEAR(t.state.at(12).item_get_area, 79.4, 0.1);
    EXPECT_LT(t.state.at(13).item_get_area, t.state.at(12).item_get_area);
    // Eighteen steps without focus, frames 13 to 30, bring it back. Closing 30 percent a step, the
    // gap of 39.45 would be down to about 0.064, inside the tolerance.
    EXPECT_NEAR(t.state.at(30).item_get_area, 40, 0.1);
}

// Two separate states stop the ship: a hit that is still unresolved, and being out of play. Keys
// are held in both runs, so standing still is not for lack of input.
TEST(PlayerMovement, NothingMovesWhileHitOrOutOfPlay)
{
    const PlayerTrace hit = PlayPlayer(5, {"chara=eldy", "hit=1", "interval=5", "hold=RU:1-5"});
    ASSERT_EQ(hit.status, 0);
    EXPECT_EQ(hit.state.at(4).x, 240);
    EXPECT_EQ(hit.state.at(4).y, 432);
    EXPECT_EQ(hit.state.at(4).hspeed, 0);

    // Out of play the position is not clamped either.
    const PlayerTrace dead = PlayPlayer(5, {"chara=eldy", "warp=1", "wx=2", "wy=600", "disable=1", "hold=R:1-5"});
    ASSERT_EQ(dead.status, 0);
    // Both coordinates lie outside the play area, whose limits are 8 on the left and 496 at the
    // bottom, so a clamp would have changed each of them.
    EXPECT_EQ(dead.state.at(4).x, 2);
    EXPECT_EQ(dead.state.at(4).y, 600);
}

// The key is down for three frames and would start a manager in each if a living one did not hold
// the next back. The manager is made at (0, 0), not at the ship.
TEST(PlayerShot, ShotHeldKeepsOneManagerAlive)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "hold=Z:1-3"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Made> managers = t.MadeOf("shot_mng_el");
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0].frame, 1);
    EXPECT_EQ(managers[0].x, 0);
    EXPECT_EQ(managers[0].y, 0);
    EXPECT_EQ(t.state.at(1).shot_counter, 12);
}

// The key is down in frame 1 only. That sets the counter to 12, and it loses one a frame even
// during the hit. When the hit ends in frame 4 some of it is left, so the manager starts although
// the key was released long ago.
TEST(PlayerShot, WhileHitTheCounterRunsButTheManagerWaitsForPlay)
{
    const PlayerTrace t = PlayPlayer(8, {"chara=eldy", "hit=1", "interval=5", "hold=Z:1-1", "unhit=4"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.state.at(1).shot_counter, 12);
    EXPECT_EQ(t.state.at(3).shot_counter, 10);
    const std::vector<Made> managers = t.MadeOf("shot_mng_el");
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0].frame, 4);

    // Released long before: the counter has run out and nothing starts.
    const PlayerTrace late = PlayPlayer(20, {"chara=eldy", "hit=1", "interval=5", "hold=Z:1-1", "unhit=14"});
    ASSERT_EQ(late.status, 0);
    // Counting down from 12 in frame 1, the counter reaches 0 in frame 13, one frame before the
    // hit ends.
    EXPECT_TRUE(late.MadeOf("shot_mng_el").empty());
}

// Recording every call that begins with instance_ covers creation and destruction alike, so this
// also shows that the options are not rebuilt by a press that is turned down.
TEST(PlayerBomb, AtLevelOneNothingHappensNotEvenASound)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "hold=X:2-2", "-calls", "audio_play_sound,instance_",
                                         "-watch", "global.pow_level"});
    ASSERT_EQ(t.status, 0);
    EXPECT_TRUE(t.CallsNamed(2, "audio_play_sound").empty());
    EXPECT_TRUE(t.CallsNamed(2, "instance_create").empty());
    EXPECT_TRUE(t.CallsNamed(2, "instance_destroy").empty());
    EXPECT_EQ(t.Watched(2, "global.pow_level"), "1");
}

// Frame 1 is read as the state before the bomb and frame 2 as the state after it, so each change
// can be tied to the press.
TEST(PlayerBomb, ABombGathersTheItemsAndCostsThePower)
{
    const PlayerTrace t =
        PlayPlayer(3, {"chara=eldy", "level=3", "gauge=250", "items=2", "hold=X:2-2", "-watch", "global.pow_level",
                       "-watch", "global.pow_gauge", "-watch", "item_white.mode", "-watch", "item_white.speed",
                       "-watch", "item_white.direction", "-calls", "instance_create"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "global.pow_level"), "3");
    EXPECT_EQ(t.Count(1, "option_el"), 3);
    EXPECT_EQ(t.Watched(2, "global.pow_level"), "1");
    EXPECT_EQ(t.Watched(2, "global.pow_gauge"), "0");
    EXPECT_EQ(t.Watched(2, "item_white.mode"), "0");
    // Pushed back at -2, then the item's own step of the same frame climbs 0.1.
    EXPECT_EQ(t.Watched(2, "item_white.speed"), "-1.90");
    // The first item, made at (100, 200) and a step of homing from there,
    // looks toward the player at (240, 432).
    const double toward = std::atan2(-(432.0 - 200), 240.0 - 100) * 180 / M_PI + 360;
    // The angle to the player comes out near -58.89 degrees, and adding 360 gives about 301.11,
    // the form in which the direction is kept. The tolerance covers the two-decimal text and the
    // small step the item has already taken.
    EXPECT_NEAR(std::stod(t.Watched(2, "item_white.direction")), toward, 0.05);
    const std::vector<Made> busters = t.MadeOf("buster_eldy");
    ASSERT_EQ(busters.size(), 1u);
    EXPECT_EQ(busters[0].frame, 2);
    EXPECT_EQ(busters[0].x, 240);
    EXPECT_EQ(busters[0].y, 432);
    // The power fell from level 3 to level 1, so the three options have been replaced by a single
    // one within the same frame.
    EXPECT_EQ(t.Count(2, "option_el"), 1);
    // The bomb comes first (its ring flash made inside its creation), then
    // the options of level 1.
    const std::vector<std::string> made = t.CallsNamed(2, "instance_create");
    // The exact number matters as well as the order: one more creation would mean that the options
    // were rebuilt for a level above 1 or that the bomb started twice.
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], "instance_create 240 432 709");
    EXPECT_EQ(made[1], "instance_create 240 432 712");
    // The option is created off the field like any other, which sets it apart from the bomb and
    // its flash, both made at the ship.
    EXPECT_EQ(made[2], "instance_create -100 -100 701");
}

TEST(PlayerBomb, AnOrdinaryBombLowersTheRankAndALastChanceOneRaisesIt)
{
    // At rank 5 on Normal the step is 180; both kinds weigh 0.75.
    const PlayerTrace ordinary =
        PlayPlayer(3, {"chara=eldy", "level=2", "rank=5", "hold=X:2-2", "-watch", "global.rank", "-watch",
                       "global.rank_count"});
    ASSERT_EQ(ordinary.status, 0);
    EXPECT_EQ(ordinary.Watched(1, "global.rank"), "5");
    EXPECT_EQ(ordinary.Watched(2, "global.rank"), "4");

    // The hit arrives in the same frame as the press and is the only thing that turns the bomb
    // into a last-chance one. Level and starting rank match the first run, so the opposite change
    // of rank comes from the hit.
    const PlayerTrace saved = PlayPlayer(3, {"chara=eldy", "level=2", "rank=5", "hit=2", "interval=0",
                                             "hold=X:2-2", "-watch", "global.rank"});
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(saved.Watched(2, "global.rank"), "6");
}

// Level 3 would pay for a bomb, so the refusal comes from the mode. It differs from the refusal at
// level 1 by its one sound; power and rank stay as they were.
TEST(PlayerBomb, ChallengeModeOnlyRefuses)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "level=3", "mode=3", "hold=X:2-2", "-calls",
                                         "audio_play_sound,instance_create", "-watch", "global.pow_level",
                                         "-watch", "global.rank"});
    ASSERT_EQ(t.status, 0);
    const std::vector<std::string> sounds = t.CallsNamed(2, "audio_play_sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(t.CallsNamed(2, "instance_create").empty());
    EXPECT_EQ(t.Watched(2, "global.pow_level"), "3");
    EXPECT_EQ(t.Watched(2, "global.rank"), "1");
}

// Each blocker is in place before the key goes down in frame 2. At level 3 the same press sets off
// a bomb, so the untouched power and the missing buster are the blocker's doing.
TEST(PlayerBomb, IgnoredWhileABombDialogueOrTallyRuns)
{
    for (const char* blocker : {"buster=1", "talk=1", "clear=1"}) {
        SCOPED_TRACE(blocker);
        const PlayerTrace t =
            PlayPlayer(3, {"chara=eldy", "level=3", blocker, "hold=X:2-2", "-watch", "global.pow_level"});
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.Watched(2, "global.pow_level"), "3");
        EXPECT_TRUE(t.MadeOf("buster_eldy").empty());
    }
}

// The two runs differ only in the interval and fix the edge of the window: at 0 the bomb still
// saves the player, at -1 it does not.
TEST(PlayerBomb, ALastChanceBombCancelsTheHit)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "level=2", "hit=2", "interval=0", "hold=X:2-2"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.state.at(2).hit_flag, 0);
    EXPECT_EQ(t.state.at(2).enable_flag, 1);
    EXPECT_EQ(t.MadeOf("buster_eldy").size(), 1u);

    // Too late: the bomb goes off, but the window has run out and the player
    // dies in the same step.
    const PlayerTrace late = PlayPlayer(3, {"chara=eldy", "level=2", "hit=2", "interval=-1", "hold=X:2-2"});
    // A late bomb is still made, so its presence alone says nothing about survival; the enable
    // flag and the death effect tell the two outcomes apart.
    ASSERT_EQ(late.status, 0);
    EXPECT_EQ(late.MadeOf("buster_eldy").size(), 1u);
    EXPECT_EQ(late.state.at(2).enable_flag, 0);
    EXPECT_EQ(late.MadeOf("ef_player_dead").size(), 1u);
}

// Modes 1 and 2 are leaning and staying leaned to the right, 3 and 4 the same to the left. Modes 5
// and 6 are the swings back from right and left, and 0 is level.
TEST(PlayerBanking, TheLeanFollowsTheSidewaysMotion)
{
    struct Case {
        const char* name;
        std::vector<std::string> holds;
        std::vector<std::pair<long, double>> modes;  // frame, anim_mode after it
    };
    // The clock advances 0.2 a step and a cycle ends at 4, so a full lean takes 20 steps and mode
    // 1 has become 2 by frame 21. In the tap five steps reach 1, the mirror is 4 - 1 = 3, and the
    // remaining 1 takes five steps, frames 6 to 10.
    const Case cases[] = {
        // A tap leans, swings back at release over the part it leaned (the clock
        // mirrored from 1 to 3), and levels at the cycle end five steps on.
        {"tap", {"hold=R:1-5"}, {{5, 1}, {6, 5}, {9, 5}, {10, 0}}},
        {"hold", {"hold=R:1-40"}, {{1, 1}, {19, 1}, {21, 2}, {40, 2}}},
        {"reversal", {"hold=R:1-1", "hold=L:2-30"}, {{1, 1}, {2, 5}, {30, 0}}},
        {"both", {"hold=LR:1-30"}, {{1, 0}, {30, 0}}},
        {"left", {"hold=L:1-40"}, {{1, 3}, {21, 4}, {41, 6}}},
    };
    // Holding both keys cancels the motion and so never starts a lean. The left run releases after
    // frame 40, which is why frame 41 already shows the swing back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> tokens{"chara=eldy"};
        tokens.insert(tokens.end(), c.holds.begin(), c.holds.end());
        const PlayerTrace t = PlayPlayer(45, tokens);
        ASSERT_EQ(t.status, 0);
        // Frames are checked where the mode is settled on either side of a change, and the longest
        // case ends at frame 41 of 45.
        for (const auto& [frame, mode] : c.modes) EXPECT_EQ(t.state.at(frame).anim_mode, mode) << frame;
    }
}

// After one step to the right the clock stands at 0.2. Mirroring it, as a plain release does,
// would put it at 3.8 and end the swing at once; a reversal sets it to 0 and plays the whole
// cycle.
TEST(PlayerBanking, AReversalRestartsTheClockAndCyclesLastTwentySteps)
{
    const PlayerTrace t = PlayPlayer(45, {"chara=eldy", "hold=R:1-1", "hold=L:2-45"});
    ASSERT_EQ(t.status, 0);
    // Set to 0 in frame 2's step, then advanced by the frame's animation.
    EXPECT_NEAR(t.state.at(2).image_index, 0.2, 1e-6);
    // The clock wraps 20 steps after it was set: 5 is left at the cycle end.
    EXPECT_EQ(t.state.at(20).anim_mode, 5);
    // Twenty steps of 0.2, counted from frame 2, fill the cycle of 4 by frame 21, so by now the
    // ship is level although left is still held.
    EXPECT_EQ(t.state.at(22).anim_mode, 0);
}

// The pauser is counted in frame 1 as well, to show that the press made it. In playback the same
// input still makes a pauser, but with its menu flag at 0.
TEST(PlayerPause, TheMenuInputAsksForThePauseScreen)
{
    const PlayerTrace t = PlayPlayer(3, {"chara=eldy", "hold=E:2-2", "-watch", "pauser.menu_flag", "-watch",
                                         "global.pause_type"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Count(1, "pauser"), 0);
    EXPECT_EQ(t.Count(2, "pauser"), 1);
    EXPECT_EQ(t.Watched(2, "pauser.menu_flag"), "1");
    EXPECT_EQ(t.Watched(2, "global.pause_type"), "0");

    const PlayerTrace replay = PlayPlayer(3, {"chara=eldy", "replay=1", "hold=E:2-2", "-watch", "pauser.menu_flag"});
    ASSERT_EQ(replay.status, 0);
    EXPECT_EQ(replay.Count(2, "pauser"), 1);
    EXPECT_EQ(replay.Watched(2, "pauser.menu_flag"), "0") << "no menu in playback";
}

// Each case adds its tokens to a common start in which alarm 10 is due. With no ships left the
// pause type depends on the kind of run; with ships left it stays at -1 and no pauser is made.
TEST(PlayerAlarms, TheDeathResolvesIntoTheRightMenu)
{
    const struct {
        std::vector<std::string> tokens;
        const char* pause_type;
        int pausers;
        bool saves;
    } cases[] = {
        {{"rest=0", "gameover=1"}, "1", 1, true},
        {{"rest=0", "gameover=1", "replay=1"}, "3", 1, false},
        {{"rest=0", "gameover=1", "mode=3"}, "5", 1, false},
        {{"rest=2"}, "-1", 0, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tokens{"chara=eldy", "alarm10=1", "-watch", "global.pause_type", "-watch",
                                        "pauser.menu_flag", "-watch", "player.gameover_flag", "-watch",
                                        "player.alarm[11]", "-calls", "ds_map_find_value"};
        tokens.insert(tokens.end(), c.tokens.begin(), c.tokens.end());
        const PlayerTrace t = PlayPlayer(3, tokens);
        ASSERT_EQ(t.status, 0);
        // The alarm runs in frame 1; the pauser it makes stops the stage in frame 2.
        EXPECT_EQ(t.Watched(1, "global.pause_type"), c.pause_type);
        EXPECT_EQ(t.Count(1, "pauser"), c.pausers);
        // Without a pauser there is nothing to watch, so the flag is read only in the cases that
        // make one.
        if (c.pausers) EXPECT_EQ(t.Watched(1, "pauser.menu_flag"), "1");
        EXPECT_EQ(t.Watched(1, "player.gameover_flag"), "0");
        EXPECT_EQ(t.Count(2, "pause_drawer"), c.pausers);
        // This area is made by the same alarm in every case, game over or not. Its creation frame
        // serves below as the frame of the alarm.
        const std::vector<Made> areas = t.MadeOf("tamakeshi_nodamage");
        ASSERT_EQ(areas.size(), 1u);
        // Alarm 11 is set to 90 and has already lost one by the end of that frame.
        EXPECT_EQ(std::stoi(t.Watched(areas[0].frame, "player.alarm[11]")), 89);
        // The high score is looked up under the character and difficulty.
        int lookups = 0;
        // The key is searched for with its quotation marks, so that a longer key starting with the
        // same letters does not count. One lookup is expected only for an ordinary game over, none
        // in playback, in mode 3 or with ships left.
        for (const std::string& call : t.CallsNamed(areas[0].frame, "ds_map_find_value"))
            if (call.find("\"score01\"") != std::string::npos) ++lookups;
        EXPECT_EQ(lookups, c.saves ? 1 : 0);
        EXPECT_EQ(areas[0].x, 240);
        EXPECT_EQ(areas[0].y, 432);
    }
}

// The player is placed away from the start and out of play, so the return to (240, 432) cannot be
// mistaken for never having moved.
TEST(PlayerAlarms, TheRespawnReturnsToTheStartFromAnywhere)
{
    const PlayerTrace t =
        PlayPlayer(100, {"chara=eldy", "level=2", "warp=1", "wx=100", "wy=60", "disable=1", "alarm10=1"});
    ASSERT_EQ(t.status, 0);
    // The first area appears where the player was lost, at (100, 60); the second, at the respawn,
    // appears at the start position.
    const std::vector<Made> cancel = t.MadeOf("tamakeshi_nodamage");
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_EQ(cancel[0].x, 100);
    EXPECT_EQ(cancel[0].y, 60);
    // Alarm 11, set to 90 by alarm 10, already counts down in the alarm pass
    // that set it, as the higher alarm of the same instance.
    const long respawn = cancel[0].frame + 89;
    // The frame just before pins the moment down: the ship is still at its old place and out of
    // play, so the move and the return to play happen together in the respawn frame.
    EXPECT_EQ(t.state.at(respawn - 1).x, 100);
    EXPECT_EQ(t.state.at(respawn - 1).enable_flag, 0);
    EXPECT_EQ(t.state.at(respawn).x, 240);
    EXPECT_EQ(t.state.at(respawn).y, 432);
    // 240 at the alarm, less this step's countdown, which comes first.
    EXPECT_EQ(t.state.at(respawn).muteki, 239);
    EXPECT_EQ(t.state.at(respawn).enable_flag, 1);
    const std::vector<Made> areas = t.MadeOf("tamakeshi");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].frame, respawn);
    EXPECT_EQ(areas[0].x, 240);
    EXPECT_EQ(areas[0].y, 432);
    // The options come back new: the first set of two, then a second.
    EXPECT_EQ(t.MadeOf("option_el").size(), 4u);
    // Four options were made over the run but two are alive, so the old pair was removed and not
    // merely joined by the new one.
    EXPECT_EQ(t.Count(respawn, "option_el"), 2);
}
}  // namespace
