// The items end to end in the play harness: where they start, the toss, the
// player's reach, homing, the player's death and bomb, and where they go;
// and the harness's per-instance watch and its call log for a frame range.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/game_items/play_items.h"

namespace {

// Nine significant digits are enough to restore a float exactly, so texts read through this can be
// compared with float literals without a tolerance. Text that is no number gives 0.
float F(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

TEST(ItemsHarness, TheWatchOfEachInstanceListsEveryOneWithNineDigits)
{
    // Two white items and a gold one, all children of the item base, and a
    // toss whose single-precision speed needs all nine digits.
    const HarnessTrace t =
        PlayItems(60, {"make=0:item_white:100:100:mode=1:vspeed=-3", "make=0:item_gold:300:100",
                       "make=0:item_white:200:100", "-watch-each", "item_base.vspeed", "-watch-each",
                       "global.pow_level", "-watch", "item_base.vspeed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    // The room keeps its instances in depth order: the white items first.
    std::vector<int> made;
    // Searching backward from position 0 can match only at the start, so this keeps the objects
    // whose names begin with item_.
    for (const Made& m : t.made)
        if (m.object.rfind("item_", 0) == 0) made.push_back(m.id);
    ASSERT_EQ(made.size(), 3u);
    // The gold item was asked for second but stands last, so made follows the room's order, not
    // the order of the arguments.
    ASSERT_EQ(t.MadeOf("item_gold").at(0).id, made[2]);
    for (long frame : {0L, 1L, 60L}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(EachIds(t, frame, "item_base.vspeed"), made) << "every item, in the room's order";
        // A global belongs to no instance, so its single value is listed under the id -1.
        EXPECT_EQ(t.EachOf(frame, "global.pow_level"), (std::map<int, std::string>{{-1, "1"}}));
    }
    // After 60 steps of 0.1 in single precision from -3.
    EXPECT_EQ(t.EachOf(60, "item_base.vspeed").at(made[0]), "2.99999881");
    EXPECT_EQ(F(t.EachOf(60, "item_base.vspeed").at(made[0])), 2.9999988f);
    EXPECT_EQ(t.EachOf(1, "item_base.vspeed").at(made[2]), "0.100000001") << "the gold item falls";
    EXPECT_EQ(t.EachOf(1, "item_base.vspeed").at(made[1]), "0") << "homing with no player: standing still";
    // The first-instance watch keeps its own form.
    EXPECT_EQ(t.Watched(60, "item_base.vspeed"), "3.00");
}

TEST(ItemsHarness, ARangeOfFramesLimitsTheCallLogAndNoRangeLogsEveryFrame)
{
    const std::vector<std::string> items{"make=0:item_white:100:100", "make=0:item_gold:300:100"};
    std::vector<std::string> ranged = items;
    // The range includes both ends, and the names to log are given as one list parted by commas.
    ranged.insert(ranged.end(), {"-calls", "3-5", "draw_sprite,floor"});
    const HarnessTrace t = PlayItems(8, ranged);
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        const bool in = frame >= 3 && frame <= 5;
        // Two items stand in the room and each draws itself once a frame, so a logged frame holds
        // two calls.
        EXPECT_EQ(t.CallsNamed(frame, "draw_sprite").size(), in ? 2u : 0u);
        EXPECT_EQ(t.CallsNamed(frame, "floor").empty(), !in);
        if (!in) {
            // A frame outside the range has no entry at all, not an empty one.
            EXPECT_EQ(t.calls.count(frame), 0u);
        }
    }
    // The arguments as received: sprite, frame, floored position.
    // The white item stands still (no player to home on), the gold one falls.
    const std::vector<std::string> drawn = t.CallsNamed(3, "draw_sprite");
    ASSERT_EQ(drawn.size(), 2u);
    // The size test keeps size() - 8 from wrapping round on a short text. In frame 3 the gold item
    // has fallen only 0.6 and still floors to 100, so it is x, 300 against 100, that tells the two
    // apart.
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& c) { return c.size() > 8 && c.substr(c.size() - 8) == " 100 100"; }),
              1);

    std::vector<std::string> plain = items;
    plain.insert(plain.end(), {"-calls", "draw_sprite"});
    const HarnessTrace all = PlayItems(8, plain);
    ASSERT_EQ(all.status, 0) << all.errors;
    for (long frame = 1; frame <= 8; ++frame) EXPECT_EQ(all.CallsNamed(frame, "draw_sprite").size(), 2u) << frame;

    // These are a reversed range, a range without an end, a range without names, a bare -calls, a
    // watch without a dot and a bare -watch-each. Each must end with status 2.
    const std::vector<std::vector<std::string>> malformed{
        {"-calls", "5-3", "draw_sprite"}, {"-calls", "3-", "draw_sprite"}, {"-calls", "3-5"}, {"-calls"},
        {"-watch-each", "nodot"}, {"-watch-each"}};
    for (const std::vector<std::string>& bad : malformed) {
        std::vector<std::string> args = items;
        // The bad option goes last, so an argument it lacks is really missing and not taken from
        // the items.
        args.insert(args.end(), bad.begin(), bad.end());
        EXPECT_EQ(PlayItems(2, args).status, 2) << bad.front() << " " << (bad.size() > 1 ? bad[1] : "");
    }
}

TEST(ItemsHarness, WhiteItemsStartInsideTheFieldAndGoldOnesWhereMade)
{
    const HarnessTrace t = PlayItems(1, {"make=0:item_white:-5:100", "make=0:item_white:500:100",
                                         "make=0:item_gold:500:100", "-watch-each", "item_base.x"});
    ASSERT_EQ(t.status, 0) << t.errors;
    std::vector<std::string> xs;
    // The values are gathered in the room's order, which for these three is the order they were
    // asked for.
    for (int id : EachIds(t, 0, "item_base.x")) xs.push_back(t.EachOf(0, "item_base.x").at(id));
    EXPECT_EQ(xs, (std::vector<std::string>{"0", "480", "500"}));
}

TEST(ItemsHarness, ATossedWhiteItemRisesThirtyStepsAndFallsShortOfThreeAfterSixty)
{
    const HarnessTrace t = PlayItems(61, {"make=0:item_white:240:300:mode=1:vspeed=-3:hspeed=2", "-watch-each",
                                          "item_white.vspeed", "-watch-each", "item_white.y", "-watch-each",
                                          "item_white.x", "-watch-each", "item_white.count"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.MadeOf("item_white").size(), 1u);
    const int id = t.MadeOf("item_white")[0].id;
    EXPECT_EQ(F(t.EachOf(60, "item_white.vspeed").at(id)), 2.9999988f);
    EXPECT_EQ(F(t.EachOf(61, "item_white.vspeed").at(id)), 3.0999987f);
    for (long frame = 1; frame <= 61; ++frame) {
        SCOPED_TRACE(frame);
        // Frame 0 holds the state as made, so the first step has something to be compared with.
        // Step 30 is left out of the checks below because its speed is about 0 and its direction
        // is left to rounding.
        const double y = t.EachNumber(frame, "item_white.y", id), before = t.EachNumber(frame - 1, "item_white.y", id);
        if (frame < 30) {
            EXPECT_LT(y, before);
        } else if (frame > 30) {
            EXPECT_GT(y, before);
        }
        EXPECT_EQ(t.EachOf(frame, "item_white.x").at(id), "240") << "sideways motion dropped on the first step";
    }
    // Taken by the player only with a count above 4: from the 17th step.
    EXPECT_EQ(t.EachOf(16, "item_white.count").at(id), "4");
    EXPECT_EQ(t.EachOf(17, "item_white.count").at(id), "4.25");
}

TEST(ItemsHarness, AFreeItemHomesAtThirtyNinePixelsAndNotAtFortyOne)
{
    // The gold items stand at 201 and 281, 39 pixels to the left of the player and 41 to the
    // right, either side of the reach of 40.
    const HarnessTrace t = PlayItems(2, {"player=240:432", "make=0:item_gold:201:432", "make=0:item_gold:281:432",
                                         "-watch-each", "item_gold.mode", "-watch", "player.item_get_area",
                                         "-watch", "player.enable_flag"});
    ASSERT_EQ(t.status, 0) << t.errors;
    // Both conditions are asserted first: with another reach, or with the player out of play, the
    // modes below would prove nothing.
    ASSERT_EQ(t.Watched(0, "player.item_get_area"), "40");
    ASSERT_EQ(t.Watched(1, "player.enable_flag"), "1");
    const std::vector<int> golds = EachIds(t, 1, "item_gold.mode");
    ASSERT_EQ(golds.size(), 2u);
    EXPECT_EQ(t.EachOf(1, "item_gold.mode").at(golds[0]), "0");
    EXPECT_EQ(t.EachOf(1, "item_gold.mode").at(golds[1]), "1");
    EXPECT_EQ(t.EachOf(2, "item_gold.mode").at(golds[1]), "1");
}

TEST(ItemsHarness, HoldingSlowWidensTheReachTowardEighty)
{
    // 60 pixels away: out of the reach of 40, within 80 - 40 * 0.7^2.
    for (const bool slow : {true, false}) {
        SCOPED_TRACE(slow);
        std::vector<std::string> args{"player=240:432", "make=0:item_gold:180:432", "-watch-each", "item_gold.mode",
                                      "-watch-each", "player.item_get_area"};
        if (slow) args.push_back("hold=S:1-20");
        const HarnessTrace t = PlayItems(20, args);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int gold = t.MadeOf("item_gold").at(0).id;
        // The object made is player_eldy, though the watch names player: a watch on a parent also
        // takes in its children.
        const int player = t.MadeOf("player_eldy").at(0).id;
        EXPECT_EQ(t.EachOf(1, "item_gold.mode").at(gold), "1");
        // The first slow step closes 0.3 of the gap from 40 to 80, giving 52, still short of the
        // item at 60. The second gives 60.4, and the item is drawn in.
        EXPECT_EQ(F(t.EachOf(1, "player.item_get_area").at(player)), slow ? 52.f : 40.f);
        EXPECT_EQ(t.EachOf(2, "item_gold.mode").at(gold), slow ? "0" : "1");
        if (!slow) {
            EXPECT_EQ(t.EachOf(20, "item_gold.mode").at(gold), "1");
        }
    }
}

TEST(ItemsHarness, AHomingItemTurnsSixteenDegreesAStep)
{
    // Heading up while the player is straight below: the long way round.
    const HarnessTrace t = PlayItems(5, {"player=240:432", "make=0:item_white:240:300:direction=90",
                                         "-watch-each", "item_white.direction", "-watch-each", "item_white.chase"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("item_white").at(0).id;
    for (long frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        // Five turns reach only 170 degrees, short of the player's heading of 270, so no turn is
        // cut short. Whole degrees are exact in a float and need no tolerance.
        EXPECT_EQ(F(t.EachOf(frame, "item_white.direction").at(id)), float(90 + 16 * frame));
        EXPECT_EQ(t.EachOf(frame, "item_white.chase").at(id), "16");
    }
}

TEST(ItemsHarness, AtThePlayersDeathHomingItemsStopAndFall)
{
    const HarnessTrace t = PlayItems(12, {"player=240:432", "make=0:item_white:240:300", "disable=10",
                                          "-watch-each", "item_white.mode", "-watch-each", "item_white.speed",
                                          "-watch-each", "item_white.vspeed", "-watch-each", "item_white.count"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("item_white").at(0).id;
    EXPECT_EQ(t.EachOf(9, "item_white.mode").at(id), "0");
    // A homing item gains 0.1 a step from rest, so nine steps give 0.9.
    EXPECT_NEAR(t.EachNumber(9, "item_white.speed", id), 0.9, 1e-5);
    EXPECT_EQ(t.EachOf(10, "item_white.mode").at(id), "1");
    // The homing speed of 0.9 is dropped before the fall starts; otherwise vspeed would not be a
    // bare 0.1.
    EXPECT_EQ(F(t.EachOf(10, "item_white.vspeed").at(id)), 0.1f) << "falls from rest";
    EXPECT_EQ(t.EachOf(10, "item_white.count").at(id), "1.25") << "count restarts, then one homing and one free step";
    EXPECT_EQ(t.EachOf(12, "item_white.mode").at(id), "1") << "not drawn in while the player is out";
}

TEST(ItemsHarness, AfterABombItemsBackAwayRestAndTopOutAtSevenPointOne)
{
    // The bomb in frame 5 turns the gold item around before its own step.
    const HarnessTrace t = PlayItems(96, {"player=240:432", "level=2", "hold=X:5", "make=0:item_gold:240:100",
                                          "-watch-each", "item_gold.speed", "-watch-each", "item_gold.mode"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("item_gold").at(0).id;
    // The gold item must still be free just before the bomb, or the change of mode in frame 5
    // would not be the bomb's doing.
    ASSERT_EQ(t.EachOf(4, "item_gold.mode").at(id), "1");
    EXPECT_EQ(t.EachOf(5, "item_gold.mode").at(id), "0");
    // The bomb gives a speed of -2, and the item's own step in the same frame already adds 0.1.
    EXPECT_EQ(F(t.EachOf(5, "item_gold.speed").at(id)), -1.9f);
    // Frame 5 is the first of these steps, so step n falls in frame n + 4: the 20th in frame 24
    // and the 90th in frame 94.
    EXPECT_NEAR(t.EachNumber(24, "item_gold.speed", id), 0, 1e-5) << "at rest 20 steps after the bomb";
    EXPECT_LT(t.EachNumber(94, "item_gold.speed", id), 7) << "still climbing in the 90th step";
    // The 90th step ends just under 7, so the 91st still adds 0.1. The next frame has the same
    // value, which shows the climb is over.
    EXPECT_EQ(F(t.EachOf(95, "item_gold.speed").at(id)), 7.0999956f);
    EXPECT_EQ(F(t.EachOf(96, "item_gold.speed").at(id)), 7.0999956f);
}

TEST(ItemsHarness, ItemsGoBelowTheFieldButNotAboveIt)
{
    // The second gold item starts above the field and is tossed further up. Its 20 steps carry it
    // to about -139, so it is still outside when the run ends.
    const HarnessTrace t = PlayItems(20, {"make=0:item_gold:240:530", "make=0:item_gold:240:-100:vspeed=-3",
                                          "-watch-each", "item_gold.y"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> golds = t.MadeOf("item_gold");
    ASSERT_EQ(golds.size(), 2u);
    // 530 + 0.05 k (k + 1) passes 540 in the 14th step.
    EXPECT_NEAR(t.EachNumber(13, "item_gold.y", golds[0].id), 539.1, 1e-3);
    EXPECT_EQ(t.DestroyedAt(golds[0].id), 14);
    // A result of -1 means the instance was still there at the end of the run.
    EXPECT_EQ(t.DestroyedAt(golds[1].id), -1);
    EXPECT_LT(t.EachNumber(20, "item_gold.y", golds[1].id), -100);
}

TEST(ItemsHarness, AWhiteItemTakenLeavesASixStepVanishEffect)
{
    // Homing on a player it stands on, taken once its count passes 4.
    const HarnessTrace t = PlayItems(14, {"player=240:432", "make=0:item_white:240:432", "-watch", "global.item_score"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("item_white").at(0).id;
    // A homing item counts 1 a step, so its count passes 4 in the fifth step, where a free item
    // needs 17.
    EXPECT_EQ(t.DestroyedAt(id), 5);
    const std::vector<Made> effects = t.MadeOf("item_s_kie");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].frame, 5);
    EXPECT_EQ(t.DestroyedAt(effects[0].id), 11);
    // Taking the difference between the two frames makes the check independent of the value
    // item_score starts with.
    EXPECT_EQ(std::stod(t.Watched(5, "global.item_score")) - std::stod(t.Watched(4, "global.item_score")), 10);
    // Asserted first because at() would throw if frame 5 had no sounds.
    ASSERT_EQ(t.sounds.count(5), 1u);
    EXPECT_EQ(t.sounds.at(5).back(), "se_item_s");
}

// ---------------------------------------------------------------------------
// The one-life item

TEST(ItemsHarness, TheExtendItemDriftsIntoTheBoxFromWhereItIsMade)
{
    const HarnessTrace t = PlayItems(1, {"make=0:item_extend:460:200", "make=0:item_extend:460:400",
                                         "make=0:item_extend:100:100", "-watch-each", "item_extend.hspeed",
                                         "-watch-each", "item_extend.vspeed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<int> ids = EachIds(t, 0, "item_extend.hspeed");
    ASSERT_EQ(ids.size(), 3u);
    // 1.5 along the diagonal, to single precision.
    const double d = 1.0606602;
    // Each item heads inward on both axes: from x 460 to the left and from 100 to the right, from
    // y 400 up and from 100 or 200 down. Each part is 1.5 divided by the square root of 2.
    const double expected[3][2] = {{-d, d}, {-d, -d}, {d, d}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(t.EachNumber(0, "item_extend.hspeed", ids[k]), expected[k][0], 5e-7);
        EXPECT_NEAR(t.EachNumber(0, "item_extend.vspeed", ids[k]), expected[k][1], 5e-7);
    }
}

TEST(ItemsHarness, TheExtendItemBouncesTenTimesThenLeavesOnAnySide)
{
    // Mirrored at 32: from 30 to 34, then moved by the turned speed. The
    // second has used its bounces and goes out through the left wall; the
    // third through the top, where ordinary items would survive.
    const HarnessTrace t = PlayItems(120, {"make=0:item_extend:30:200:hspeed=-1.06:vspeed=0",
                                           "make=0:item_extend:40:200:hspeed=-1.06:vspeed=0:bound=10",
                                           "make=0:item_extend:200:70:hspeed=0:vspeed=-1.06:bound=10",
                                           "-watch-each", "item_extend.x", "-watch-each", "item_extend.bound",
                                           "-watch-each", "item_extend.hspeed"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> made = t.MadeOf("item_extend");
    ASSERT_EQ(made.size(), 3u);
    // The item at 30 is 2 past the wall at 32, so it is mirrored to 34; the turned speed of 1.06
    // is then added in the same step.
    EXPECT_NEAR(t.EachNumber(1, "item_extend.x", made[0].id), 34 + 1.06, 1e-4);
    EXPECT_EQ(F(t.EachOf(1, "item_extend.hspeed").at(made[0].id)), 1.06f);
    EXPECT_EQ(t.EachOf(1, "item_extend.bound").at(made[0].id), "1");
    // The first item has bounces left, so it turned back at the wall and is still there after all
    // 120 frames.
    EXPECT_EQ(t.DestroyedAt(made[0].id), -1);
    const long left = t.DestroyedAt(made[1].id), top = t.DestroyedAt(made[2].id);
    // From x 40 at 1.06 a step the item passes the wall at 32 in its eighth step, so going later
    // than that shows it was not removed there.
    EXPECT_GT(left, 8);
    // From y 70, sixty steps leave the item at about 6.4, still inside the top edge.
    EXPECT_GT(top, 60);
    // Read in the last frame before it goes, as there is nothing to watch afterwards. Past the
    // wall with bound still at 10, it was let through without another bounce.
    EXPECT_LT(t.EachNumber(left - 1, "item_extend.x", made[1].id), 32) << "past the wall it would bounce on";
    EXPECT_EQ(t.EachOf(left - 1, "item_extend.bound").at(made[1].id), "10");
}

// ---------------------------------------------------------------------------
// The dropper

struct Ring {
    double distance;
    std::vector<double> angles;  // around the death point, in degrees
};

// The rings of `num` power items with the angles the generator gives from
// the run's seed: one draw per ring, in order.
std::vector<Ring> RingsOf(double num)
{
    std::vector<Ring> rings;
    // Rings are numbered from 1 across full and partial ones, so the distances run 24, 48, 72 and
    // so on.
    int k = 0;
    // Every full ring holds four items. For 5.5 this gives one ring, and for 0 or -1 the loop does
    // not run.
    for (int i = 0; i < int(std::floor(num / 4)); ++i) {
        const double theta = Math_Random(360);
        ++k;
        rings.push_back({24.0 * k, {theta + 225, theta + 315, theta + 45, theta + 135}});
    }
    // The remainder keeps the sign of num: 6 leaves 2, 5.5 leaves 1.5 and -1 leaves -1. The small
    // tolerance treats a nearly whole ring as having no rest.
    const double rest = std::fmod(num, 4);
    if (std::abs(rest) > 1e-10) {
        const double theta = Math_Random(360);
        ++k;
        static const std::vector<double> kRest[] = {{}, {180}, {270, 90}, {180, 300, 60}};
        Ring r{24.0 * k, {}};
        // The rest is floored to choose a row, so 1.5 gives the single angle 180. A rest of -1 is
        // raised to row 0, which is empty: the draw is spent, but no item comes of it. The rows
        // are offsets added to the random angle.
        for (double a : kRest[std::max(0, int(std::floor(rest)))]) r.angles.push_back(theta + a);
        rings.push_back(r);
    }
    return rings;
}

// The difference is brought into -180 to 180, so two angles just either side of a full turn
// compare as close.
double Turn(double a) { return std::remainder(a, 360.0); }

TEST(ItemsHarness, TheDropperThrowsItsRingsAtAnglesFromTheSeed)
{
    constexpr double kX = 240, kY = 256;
    // These cover one full ring, a full and a partial one, none, five full ones, a fractional rest
    // and a negative number that spends a draw on an empty ring.
    for (const double num : {4.0, 6.0, 0.0, 20.0, 5.5, -1.0}) {
        SCOPED_TRACE(num);
        const HarnessTrace t = PlayItems(2, {"make=0:item_de:240:256:plus=0:num=" + std::to_string(num)});
        ASSERT_EQ(t.status, 0) << t.errors;
        // The test's own generator is set to the seed of the run. The digests must agree after
        // frame 0, before RingsOf takes its draws, and again after it; moving that call between
        // the checks would break them.
        Math_SetSeed(kItemsSeed);
        ASSERT_EQ(t.random.at(0), RandomDigest());
        const std::vector<Ring> rings = RingsOf(num);
        EXPECT_EQ(t.random.at(1), RandomDigest()) << "one draw per ring and no other";
        std::vector<std::pair<double, double>> expected;
        // The rings are laid out flat, ring by ring and angle by angle, because the items are
        // compared with them in the order they were made.
        for (const Ring& r : rings)
            for (double a : r.angles) expected.emplace_back(r.distance, a);
        const std::vector<Made> greens = t.MadeOf("item_green");
        ASSERT_EQ(greens.size(), expected.size());
        for (size_t k = 0; k < greens.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(greens[k].frame, 1);
            const double dx = greens[k].x - kX, dy = greens[k].y - kY;
            EXPECT_NEAR(std::hypot(dx, dy), expected[k].first, 0.01);
            // The sign of dy is turned because y grows downward while the angles run
            // counterclockwise.
            EXPECT_NEAR(Turn(std::atan2(-dy, dx) * 180 / M_PI - expected[k].second), 0, 0.05);
        }
        // The icon appears once in every case, even when no item is thrown.
        EXPECT_EQ(t.MadeOf("rate_icon").size(), 1u);
        ASSERT_EQ(t.MadeOf("item_de").size(), 1u);
        // With plus at 0 there are no small items to wait for, so the dropper goes in the frame of
        // its throw.
        EXPECT_EQ(t.DestroyedAt(t.MadeOf("item_de")[0].id), 1) << "nothing to release";
    }
}

TEST(ItemsHarness, TheDropperScattersItsSmallItemsOverAWideningSquare)
{
    constexpr double kX = 240, kY = 256;
    const HarnessTrace t = PlayItems(16, {"make=0:item_de:240:256:num=4:plus=4", "-watch-each",
                                          "rate_icon.image_index"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> icons = t.MadeOf("rate_icon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].frame, 1);
    EXPECT_EQ(t.EachOf(1, "rate_icon.image_index").at(icons[0].id), "4");
    EXPECT_EQ(t.MadeOf("item_green").size(), 4u);
    Math_SetSeed(kItemsSeed);
    // Called only for its draw: the ring of four uses one angle before the small items take
    // theirs, and without this the offsets below would come from the wrong numbers.
    RingsOf(4);
    const std::vector<Made> smalls = t.MadeOf("item_green_s");
    ASSERT_EQ(smalls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The small items come three frames apart, in frames 4, 7, 10 and 13.
        EXPECT_EQ(smalls[i].frame, 4 + 3 * i);
        // The square is 40 wide for the first item and 8 wider for each one after it: 40, 48, 56,
        // 64. Taking off half the width centres it, so the first item lands within 20 pixels of
        // the dropper on each axis.
        const double width = 40 + 8 * i;
        // The vertical offset must be drawn before the horizontal one. Swapping these two lines
        // would pair the numbers wrongly.
        const double dy = Math_Random(width) - width / 2;
        const double dx = Math_Random(width) - width / 2;
        EXPECT_NEAR(smalls[i].x, kX + dx, 0.01);
        EXPECT_NEAR(smalls[i].y, kY + dy, 0.01);
        EXPECT_EQ(t.random.at(smalls[i].frame), RandomDigest()) << "dy, then dx, and no other draw";
    }
    // The dropper goes in the same frame as its last small item, 4 + 3 * 3.
    EXPECT_EQ(t.DestroyedAt(t.MadeOf("item_de")[0].id), 13);
}

TEST(ItemsHarness, SixteenSmallItemsEndTheDropperInStepFortyNine)
{
    const HarnessTrace t = PlayItems(50, {"make=0:item_de:240:256:num=0:plus=16"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> smalls = t.MadeOf("item_green_s");
    ASSERT_EQ(smalls.size(), 16u);
    // The last of the 16 has index 15, and 4 + 3 * 15 is 49.
    EXPECT_EQ(smalls.back().frame, 49);
    EXPECT_EQ(t.DestroyedAt(t.MadeOf("item_de")[0].id), 49);
}

// A dying enemy hands the dropper its item rate, clamped to 0..16 and
// rounded half to even.
TEST(ItemsHarness, ADyingEnemysItemRateBecomesTheNumberOfSmallItems)
{
    // 20 and -3 try the two clamps. 4.5 and 5.5 are both halves and go to the even neighbour, 4
    // and 6, where rounding halves up would give 5 and 6.
    const struct {
        const char* rate;
        int plus;
    } cases[] = {{"20", 16}, {"-3", 0}, {"4.5", 4}, {"5.5", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        // The run lasts 52 frames because the longest case, 16 small items, ends only in frame 49.
        const HarnessTrace t = PlayItems(52, {std::string("make=0:enemy_base:240:200:hp=0:item_num=4:item_rate=") + c.rate,
                                              "-watch-each", "rate_icon.image_index"});
        ASSERT_EQ(t.status, 0) << t.errors;
        // Made in the enemy's step of frame 1, the dropper throws in the
        // same frame's alarms; with nothing to release it is gone at once.
        const std::vector<Made> droppers = t.MadeOf("item_de");
        // A dropper that goes in the frame it is made is not listed, so a rate clamped to 0 leaves
        // none to find.
        ASSERT_EQ(droppers.size(), c.plus > 0 ? 1u : 0u);
        const std::vector<Made> icons = t.MadeOf("rate_icon");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].frame, 1);
        EXPECT_EQ(t.EachOf(1, "rate_icon.image_index").at(icons[0].id), std::to_string(c.plus));
        const std::vector<Made> smalls = t.MadeOf("item_green_s");
        ASSERT_EQ(smalls.size(), size_t(c.plus));
        for (int i = 0; i < c.plus; ++i) EXPECT_EQ(smalls[i].frame, 4 + 3 * i) << i;
        if (c.plus > 0) {
            EXPECT_EQ(droppers[0].frame, 1);
            // The same frame as the last small item: for a plus of 4 both 1 + 3 * 4 and 4 + 3 * 3
            // give 13.
            EXPECT_EQ(t.DestroyedAt(droppers[0].id), 1 + 3 * c.plus);
        }
        // The enemy's item_num of 4 makes one ring of four, whatever its rate.
        EXPECT_EQ(t.MadeOf("item_green").size(), 4u);
    }
}

// ---------------------------------------------------------------------------
// Score feedback

TEST(ItemsHarness, APopUpOvershootsSettlesFadesAndGoes)
{
    const HarnessTrace t = PlayItems(110, {"make=0:item_score_a:240:256:dscore=3000", "-watch-each",
                                           "item_score_a.draw_num", "-watch-each", "item_score_a.image_alpha"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("item_score_a").at(0).id;
    EXPECT_EQ(t.EachOf(30, "item_score_a.draw_num").at(id), "3000");
    // The shown number gains 100 a step between frames 30 and 39, running 900 past the score. From
    // frame 40 it is set back to exactly 3000.
    EXPECT_EQ(t.EachOf(39, "item_score_a.draw_num").at(id), "3900");
    for (long frame = 40; frame <= 60; ++frame) EXPECT_EQ(t.EachOf(frame, "item_score_a.draw_num").at(id), "3000");
    EXPECT_NEAR(t.EachNumber(30, "item_score_a.image_alpha", id), 0.6, 1e-5);
    const long gone = t.DestroyedAt(id);
    // The frame may differ from 100 by two either way. A pop-up that never went would give -1 and
    // fail here.
    EXPECT_GE(gone, 98);
    EXPECT_LE(gone, 102);
}

TEST(ItemsHarness, TheRateIconIsFullSizeAtStepTwentyAndGoneAtNinetyEight)
{
    const HarnessTrace t = PlayItems(100, {"make=0:rate_icon:240:256", "-watch-each", "rate_icon.image_xscale"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int id = t.MadeOf("rate_icon").at(0).id;
    // The icon is still growing in frame 19; the next check wants exactly 1 in frame 20, so the
    // growth must not end a little short or beyond.
    EXPECT_LT(t.EachNumber(19, "rate_icon.image_xscale", id), 1);
    EXPECT_EQ(t.EachOf(20, "rate_icon.image_xscale").at(id), "1");
    EXPECT_EQ(t.DestroyedAt(id), 98);
}

}  // namespace
