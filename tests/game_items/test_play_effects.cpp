// The effects and the pop-ups' shoving end to end in the play harness: how
// long each lives, what the bursts make, and how the shards and flames move.
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/game_items/play_items.h"

namespace {

TEST(EffectsHarness, EachEffectIsGoneInItsOwnStep)
{
    // Each effect is made in frame 0, so gone is also its life in steps. The shard's life depends
    // on its image_xscale: 20 steps at 1 and 40 at 1.95.
    const struct {
        const char* make;
        long gone;
    } cases[] = {
        {"item_s_kie:100:100", 6},
        {"item_sr_kie:100:100", 6},
        {"item_m_kie_k:100:100", 6},
        {"item_m_kie_g:100:100", 6},
        {"ef_zyari:100:100:image_xscale=1", 20},
        {"ef_zyari:100:100:image_xscale=1.95", 40},
        {"ef_player_dead_ring:200:200", 89},
        {"object138:200:300", 51},
        {"ef_pow_charge_fire:200:200", 38},
        {"ef_sikaku:200:200", 38},
        {"ef_player_powerup:200:300", 21},
        {"ef_player_dead:200:200", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        // One frame more than the life is played, so the run does not end on the very frame in
        // which the effect should go.
        const HarnessTrace t = PlayItems(int(c.gone) + 1, {std::string("make=0:") + c.make});
        ASSERT_EQ(t.status, 0) << t.errors;
        // The text before the first colon is the object's name; the position and any fields follow
        // it.
        const std::string object = std::string(c.make).substr(0, std::string(c.make).find(':'));
        ASSERT_EQ(t.MadeOf(object).size(), 1u);
        EXPECT_EQ(t.DestroyedAt(t.MadeOf(object)[0].id), c.gone);
    }
}

TEST(EffectsHarness, TheBurstsMakeWhatTheyShould)
{
    const HarnessTrace power = PlayItems(22, {"make=0:ef_player_powerup:200:300"});
    ASSERT_EQ(power.status, 0) << power.errors;
    // Auras are counted by the frame they were made in. A frame without one reads as 0 from the
    // map, so a gap fails its own check below.
    std::map<long, int> auras;
    for (const Made& m : power.MadeOf("ef_powerup_aura")) ++auras[m.frame];
    for (long frame = 1; frame <= 20; ++frame) EXPECT_EQ(auras[frame], 6) << frame;
    EXPECT_EQ(auras[21], 18 + 6) << "the burst and the rest of its last step";

    const HarnessTrace dead =
        PlayItems(25, {"make=0:ef_player_dead:200:200", "-watch-each", "ef_player_dead_ring.size"});
    ASSERT_EQ(dead.status, 0) << dead.errors;
    EXPECT_EQ(dead.MadeOf("ef_player_dead_blood").size(), 66u);
    const std::vector<Made> rings = dead.MadeOf("ef_player_dead_ring");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].frame, 0);
    // The effect makes one ring as it appears and another 12 steps later, halfway through its life
    // of 24.
    EXPECT_EQ(rings[1].frame, 12);
    EXPECT_EQ(dead.EachOf(1, "ef_player_dead_ring.size").at(rings[0].id), "9") << "its radius after one step";
}

TEST(EffectsHarness, AShardPastItsSpeedMovesBackwardAndAFlameAtRestRises)
{
    const HarnessTrace t = PlayItems(9, {"make=0:ef_zyari:100:100:direction=0:speed=0.5",
                                         "make=0:ef_enemy_break_a:200:200", "-watch-each", "ef_zyari.x",
                                         "-watch-each", "ef_enemy_break_a.y"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const int shard = t.MadeOf("ef_zyari").at(0).id, flame = t.MadeOf("ef_enemy_break_a").at(0).id;
    for (long frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        const double step = t.EachNumber(frame, "ef_zyari.x", shard) - t.EachNumber(frame - 1, "ef_zyari.x", shard);
        // The shard's speed is not held at 0: it passes through it after the sixth step, and from
        // the seventh the shard moves back along its own direction.
        if (frame <= 6) {
            EXPECT_GT(step, 0);
        } else {
            EXPECT_LT(step, 0);
        }
        // The flame is made without a speed, so this steady 1.5 a step is its own rise; up is
        // negative y.
        EXPECT_NEAR(t.EachNumber(frame, "ef_enemy_break_a.y", flame) - t.EachNumber(frame - 1, "ef_enemy_break_a.y", flame),
                    -1.5, 1e-4);
    }
}

// Pop-ups collide with their own kind, so the pass meets a pair of one kind
// in both orders and the newer one's shove comes twice a step, the overlap of the
// 48 x 12 boxes tested before each; each shove is at most 2 across and 3 up
// or down.
TEST(EffectsHarness, AYoungPopUpIsShovedAwayFromANewerOneUntilItIsEightStepsOld)
{
    // The newer pop-up lands 4 pixels to the left of, or above, the first;
    // the gold kind shoves and is shoved as the plain one.
    const struct {
        double nx, ny;
        const char *firstKind, *newerKind;
    } cases[] = {{96, 100, "item_score_a", "item_score_a"},
                 {100, 96, "item_score_a", "item_score_a"},
                 {96, 100, "item_score_b", "item_score_a"},
                 {100, 96, "item_score_a", "item_score_b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nx << "," << c.ny << " " << c.firstKind << " then " << c.newerKind);
        // The older pop-up comes in frame 0 and the newer in frame 3. The int casts write whole
        // pixels into the argument, so nx and ny must be whole numbers or the model below would
        // start from another place.
        const HarnessTrace t = PlayItems(
            13, {std::string("make=0:") + c.firstKind + ":100:100:dscore=10",
                 std::string("make=3:") + c.newerKind + ":" + std::to_string(int(c.nx)) + ":" +
                     std::to_string(int(c.ny)) + ":dscore=10",
                 "-watch-each", "item_score_a.x", "-watch-each", "item_score_a.y"});
        ASSERT_EQ(t.status, 0) << t.errors;
        // MadeOf goes by exact name. A pair of one kind gives a list of two, with the older at the
        // front and the newer at the back; mixed kinds give two lists of one.
        ASSERT_EQ(t.MadeOf(c.firstKind).size(), std::string(c.firstKind) == c.newerKind ? 2u : 1u);
        const int first = t.MadeOf(c.firstKind).at(0).id, newer = t.MadeOf(c.newerKind).back().id;
        // Two kinds meet once a pass: each object's event meets only the other.
        const int meetings = std::string(c.firstKind) == c.newerKind ? 2 : 1;
        // From here x and y model the older pop-up alone, and each frame is compared with the run.
        double x = 100, y = 100;
        for (long frame = 4; frame <= 13; ++frame) {
            SCOPED_TRACE(frame);
            // Frames 4 to 7 can shove; in frame 8 the older pop-up is eight steps old and stays
            // put.
            for (int meeting = 0; meeting < meetings && frame < 8; ++meeting) {
                // Boxes 48 wide and 12 high still share a pixel at offsets of 47 and 11. The newer
                // one never moves, so once they are apart they stay apart.
                if (std::abs(x - c.nx) > 47 || std::abs(y - c.ny) > 11) break;
                // Half the distance is the shove, up to the limits. Started 4 below, the older one
                // moves 2, then 3, then 3, to y 108; it is then 12 away and clear. Started 4 to
                // the right, it moves 2 at each meeting.
                const double dir = std::atan2(-(y - c.ny), x - c.nx), dist = std::hypot(x - c.nx, y - c.ny);
                x += std::min(2.0, dist / 2) * std::cos(dir);
                y -= std::min(3.0, dist / 2) * std::sin(dir);
            }
            // The watch on item_score_a also covers item_score_b, so one name serves both kinds.
            EXPECT_NEAR(t.EachNumber(frame, "item_score_a.x", first), x, 1e-3);
            EXPECT_NEAR(t.EachNumber(frame, "item_score_a.y", first), y, 1e-3);
            EXPECT_EQ(t.EachNumber(frame, "item_score_a.x", newer), c.nx) << "the older one never shoves the newer";
            EXPECT_EQ(t.EachNumber(frame, "item_score_a.y", newer), c.ny);
        }
        // The smallest total shove among the four cases is 8 pixels, so a run where nothing moved
        // cannot pass.
        EXPECT_GT(std::hypot(x - 100, y - 100), 6) << "it was shoved";
    }
}

TEST(EffectsHarness, DrawersMadeAgainLeaveOneOfEach)
{
    const HarnessTrace t = PlayItems(2, {"drawers=1", "make=1:item_ef_drawer_s:0:0", "make=1:item_ef_drawer_l:0:0"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.Count(0, "item_ef_drawer_s"), 1);
    EXPECT_EQ(t.Count(0, "item_ef_drawer_l"), 1);
    EXPECT_EQ(t.Count(1, "item_ef_drawer_s"), 1);
    EXPECT_EQ(t.Count(1, "item_ef_drawer_l"), 1);
    // An instance that goes while it is being made is not listed by MadeOf, so the one entry is
    // the drawer from frame 0.
    EXPECT_EQ(t.MadeOf("item_ef_drawer_s").size(), 1u) << "the newcomers went at once";
}

}  // namespace
