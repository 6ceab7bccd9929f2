// The bomb input: each character's bomb at each power level, what it costs,
// how long it lasts, the parts it makes, the player's speed under it, and the
// times the input starts nothing.
#include <cmath>

#include "tests/game_bombs/bomb_trace.h"

namespace {
constexpr double kPos = 1e-3;

// The player stands at (240, 432) and bombs in frame 1; the bomb is made in
// the player's step, and its own first step comes in frame 2.
std::vector<std::string> Bombing(const std::string& chara, int level)
{
    return {"chara=" + chara, "level=" + std::to_string(level), "gauge=40", "bomb=1", "-watch", "global.pow_level",
            "-watch", "global.pow_gauge", "-calls", "audio_play_sound"};
}

// The last frame at whose end a bomb was there, and its count then.
std::pair<long, double> LastBomb(const PlayerTrace& t)
{
    std::pair<long, double> out{-1, -1};
    for (const auto& [frame, notes] : t.notes) {
        const std::vector<BombNote> bombs = BombsAt(t, frame);
        if (!bombs.empty()) out = {frame, bombs[0].count};
    }
    return out;
}

std::vector<long> FramesMade(const PlayerTrace& t, const std::string& object)
{
    std::vector<long> out;
    for (const Made& m : t.MadeOf(object)) out.push_back(m.frame);
    return out;
}

void ExpectCostPaid(const PlayerTrace& t)
{
    EXPECT_EQ(t.Watched(1, "global.pow_level"), "1");
    EXPECT_EQ(t.Watched(1, "global.pow_gauge"), "0");
}

// The options standing before the bomb are gone once it starts.
void ExpectOptionsCleared(const PlayerTrace& t, const std::string& option)
{
    const std::vector<Made> before = t.MadeOf(option);
    ASSERT_FALSE(before.empty());
    int cleared = 0;
    for (const Made& m : before)
        if (m.frame == 0) {
            EXPECT_EQ(t.at.at(1).count(m.id), 0u) << "option " << m.id;
            ++cleared;
        }
    EXPECT_GT(cleared, 0);
}

TEST(EldyBomb, LengthInvulnerabilityAndPartsByLevel)
{
    struct Case {
        int level;
        double length, muteki;
        int auras;
        double last_aura_scale;
    };
    for (const Case& c : {Case{2, 100, 150, 10, 2.05}, Case{3, 140, 190, 15, 2.46}, Case{4, 200, 250, 23, 2.87}}) {
        SCOPED_TRACE(c.level);
        const PlayerTrace t = PlayPlayer(int(c.length) + 4, Bombing("eldy", c.level));
        ASSERT_EQ(t.status, 0);
        ASSERT_EQ(t.MadeOf("buster_eldy").size(), 1u);
        EXPECT_EQ(t.MadeOf("buster_eldy")[0].frame, 1);
        ExpectCostPaid(t);
        PlayerNote p{};
        ASSERT_TRUE(PlayerAt(t, 1, &p));
        EXPECT_EQ(p.muteki, c.muteki);
        // Its step with count equal to its length is its last.
        const auto [last_frame, last_count] = LastBomb(t);
        EXPECT_EQ(last_count, c.length);
        EXPECT_EQ(last_frame, long(c.length) + 1);
        const long end = last_frame + 1;
        EXPECT_EQ(t.Count(end, "buster_eldy"), 0);

        // 30 bats, one in each of its first 30 steps.
        const std::vector<long> bats = FramesMade(t, "eldy_bat");
        ASSERT_EQ(bats.size(), 30u);
        for (size_t k = 0; k < bats.size(); ++k) EXPECT_EQ(bats[k], long(k) + 2);
        // Called home 10 steps before the end, they are gone in 13 steps.
        long bats_seen = -1;
        for (long f = 0; f <= long(c.length) + 4; ++f)
            if (t.Count(f, "eldy_bat") > 0) bats_seen = f;
        EXPECT_EQ(bats_seen, long(c.length) + 4);
        // Auras every 8 steps while 20 are left.
        const std::vector<Made> auras = t.MadeOf("ba_eldy_aura");
        ASSERT_EQ(int(auras.size()), c.auras);
        for (size_t k = 0; k < auras.size(); ++k) EXPECT_EQ(auras[k].frame, 2 + 8 * long(k));
        // The first aura lives 41 steps and is last drawn at 41 times its growth.
        EXPECT_EQ(LastFrameOf(t, auras[0].id), auras[0].frame + 41);
        const std::vector<Look> last = LooksAt(t, "ba_eldy_aura", auras[0].frame + 41);
        bool seen = false;
        for (const Look& l : last)
            if (l.id == auras[0].id) {
                EXPECT_NEAR(l.xscale, c.last_aura_scale, 1e-5);
                seen = true;
            }
        EXPECT_TRUE(seen);
        // 24 fragments at the player in the last step.
        const std::vector<Made> parts = t.MadeOf("buster_part");
        ASSERT_EQ(parts.size(), 24u);
        for (const Made& m : parts) {
            EXPECT_EQ(m.frame, end);
            EXPECT_NEAR(m.x, 240, kPos);
            EXPECT_NEAR(m.y, 432, kPos);
        }
        // The player is hidden for the bomb and shown in its last step, when
        // its options are rebuilt.
        for (long f = 1; f < end; ++f) {
            ASSERT_TRUE(PlayerAt(t, f, &p));
            EXPECT_EQ(p.alpha, 0) << "frame " << f;
        }
        ASSERT_TRUE(PlayerAt(t, end, &p));
        EXPECT_EQ(p.alpha, 1);
        ExpectOptionsCleared(t, "option_el");
        int rebuilt = 0;
        for (const Made& m : t.MadeOf("option_el")) rebuilt += m.frame == end;
        EXPECT_GT(rebuilt, 0);
        EXPECT_EQ(CountOf(SoundsAt(t, 1), "se_buster"), 1);
        // One red ring flash.
        ASSERT_EQ(t.MadeOf("white_ring").size(), 1u);
    }
}

TEST(DianaBomb, JewelFanBarrierAndLengthByLevel)
{
    struct Case {
        int level;
        double muteki;
        std::vector<double> directions;
    };
    const Case cases[] = {{2, 180, {90, 115, 65}},
                          {3, 210, {90, 110, 70, 130, 50}},
                          {4, 240, {90, 105, 75, 120, 60, 135, 45}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const PlayerTrace t = PlayPlayer(300, Bombing("diana", c.level));
        ASSERT_EQ(t.status, 0);
        ExpectCostPaid(t);
        PlayerNote p{};
        ASSERT_TRUE(PlayerAt(t, 1, &p));
        EXPECT_EQ(p.muteki, c.muteki);
        const std::vector<Made> jewels = t.MadeOf("diana_jewel");
        ASSERT_EQ(jewels.size(), c.directions.size());
        for (size_t k = 0; k < jewels.size(); ++k) {
            EXPECT_EQ(jewels[k].frame, 2 + 6 * long(k));
            const std::vector<Look> looks = LooksAt(t, "diana_jewel", jewels[k].frame);
            bool seen = false;
            for (const Look& l : looks)
                if (l.id == jewels[k].id) {
                    EXPECT_NEAR(std::fmod(l.direction + 360, 360), c.directions[k], 1e-3) << "jewel " << k;
                    seen = true;
                }
            EXPECT_TRUE(seen) << "jewel " << k;
            EXPECT_EQ(CountOf(SoundsAt(t, jewels[k].frame), "se_attack"), 1) << "jewel " << k;
        }
        // The options go at the start and come back with the last jewel.
        ExpectOptionsCleared(t, "option_di");
        int rebuilt = 0;
        for (const Made& m : t.MadeOf("option_di")) rebuilt += m.frame == jewels.back().frame;
        EXPECT_GT(rebuilt, 0);
        // One barrier of radius 180 for 60 steps, with its rings.
        const std::vector<Made> barriers = t.MadeOf("ba_barrier");
        ASSERT_EQ(barriers.size(), 1u);
        EXPECT_EQ(barriers[0].frame, 1);
        EXPECT_EQ(LastFrameOf(t, barriers[0].id), 60);
        EXPECT_EQ(FramesMade(t, "barrier_ef_black"), (std::vector<long>{2, 12, 22, 32, 42}));
        EXPECT_EQ(FramesMade(t, "barrier_ef_add"), (std::vector<long>{2, 12, 22, 32, 42, 52}));
        // Two flashes at the start, two more for every spark.
        EXPECT_EQ(t.MadeOf("white_ring").size(), 2 + 2 * t.MadeOf("ba_diana_spark").size());
        // The bomb lasts until its jewels and sparks are gone, and at least 31 steps.
        const auto [last_frame, last_count] = LastBomb(t);
        ASSERT_GT(last_frame, 0);
        EXPECT_GE(last_count, 31);
        long parts_gone = -1;
        for (long f = 1; f <= 300 && parts_gone < 0; ++f)
            if (f > 1 && t.Count(f, "diana_jewel") == 0 && t.Count(f, "ba_diana_spark") == 0) parts_gone = f;
        ASSERT_GT(parts_gone, 0);
        EXPECT_EQ(last_frame, std::max<long>(parts_gone, 33) - 1) << "the parts were gone at frame " << parts_gone;
    }
}

TEST(AngeBomb, WindLengthAndInvulnerabilityByLevel)
{
    struct Case {
        int level;
        long wind_life;
        size_t feathers;
    };
    for (const Case& c : {Case{2, 100, 81}, Case{3, 140, 121}, Case{4, 220, 201}}) {
        SCOPED_TRACE(c.level);
        const PlayerTrace t = PlayPlayer(int(c.wind_life) + 4, Bombing("ange", c.level));
        ASSERT_EQ(t.status, 0);
        ExpectCostPaid(t);
        PlayerNote p{};
        ASSERT_TRUE(PlayerAt(t, 1, &p));
        EXPECT_EQ(p.muteki, c.wind_life);
        const std::vector<Made> winds = t.MadeOf("ange_wind");
        ASSERT_EQ(winds.size(), 1u);
        EXPECT_EQ(winds[0].frame, 1);
        EXPECT_NEAR(winds[0].x, 240, kPos);
        // Destroyed in its step `wind_life`.
        EXPECT_EQ(LastFrameOf(t, winds[0].id), 1 + c.wind_life - 1);
        // The bomb steps after its wind and goes in the same frame.
        const auto [last_frame, last_count] = LastBomb(t);
        EXPECT_EQ(last_frame, c.wind_life);
        EXPECT_EQ(last_count, c.wind_life - 1);
        EXPECT_EQ(t.Count(last_frame + 1, "buster_ange"), 0);
        EXPECT_EQ(t.MadeOf("white_ring").size(), 1u);
        EXPECT_EQ(CountOf(SoundsAt(t, 1), "se_buster"), 1);
        // The wind's sound three steps in, and the hit sound as its fade starts.
        EXPECT_EQ(CountOf(SoundsAt(t, 4), "se_angewind"), 1);
        EXPECT_EQ(CountOf(SoundsAt(t, 1 + long(c.feathers)), "se_shot_hit"), 1);
    }
}

// A feather in every growing step, the one that starts the fade too; at
// level 2 near the field's middle none leaves the view at once.
TEST(AngeBomb, TheWindShedsAFeatherInEachGrowingStep)
{
    const PlayerTrace t = PlayPlayer(90, {"chara=ange", "level=2", "bomb=1", "py=256"});
    ASSERT_EQ(t.status, 0);
    const std::vector<Made> feathers = t.MadeOf("ange_ef_hane");
    ASSERT_EQ(feathers.size(), 81u);
    for (size_t k = 0; k < feathers.size(); ++k) {
        EXPECT_EQ(feathers[k].frame, 2 + long(k));
        // On the rim, at 120 times the scale just reached.
        const double scale = 1 - std::pow(0.9, double(k + 1));
        EXPECT_NEAR(std::hypot(feathers[k].x - 240, feathers[k].y - 256), 120 * scale, 0.01) << "feather " << k;
    }
}

// The bomb scales the speed the player's own step has just set.
TEST(BombSpeed, EldyQuickensEveryStepDianaSlowsUntilHerLastJewel)
{
    struct Case {
        std::string chara;
        int level;
        long scaled_from, scaled_to;
        double factor;
    };
    for (const Case& c : {Case{"eldy", 2, 2, 102, 1.6}, Case{"diana", 4, 2, 38, 0.5}}) {
        SCOPED_TRACE(c.chara);
        std::vector<std::string> tokens = Bombing(c.chara, c.level);
        tokens.push_back("hold=U:1-110");
        tokens.push_back("py=500");
        const PlayerTrace t = PlayPlayer(110, tokens);
        ASSERT_EQ(t.status, 0);
        for (long f = 1; f <= 110; ++f) {
            PlayerNote p{};
            ASSERT_TRUE(PlayerAt(t, f, &p));
            const double own = float(p.speed_high);
            const double expected = f >= c.scaled_from && f <= c.scaled_to ? double(float(own * c.factor)) : own;
            EXPECT_NEAR(p.speed, expected, 1e-4) << "frame " << f;
        }
    }
}

TEST(BombStart, RefusedWhileABombLastsAtPowerOneInDialogueOrTallyAndInChallenge)
{
    struct Case {
        const char* what;
        std::vector<std::string> tokens;
        size_t bombs;
        bool ng;
        const char* level_after;
    };
    const Case cases[] = {
        {"a second press during the bomb", {"chara=ange", "level=4", "bomb=1", "bomb=5"}, 1, false, "1"},
        {"power one", {"chara=eldy", "level=1", "bomb=1"}, 0, false, "1"},
        {"a dialogue", {"chara=eldy", "level=3", "bomb=1", "talk=1"}, 0, false, "3"},
        {"the clear tally", {"chara=ange", "level=2", "bomb=1", "clear=1"}, 0, false, "2"},
        {"challenge mode", {"chara=diana", "level=3", "bomb=1", "mode=3"}, 0, true, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> tokens = c.tokens;
        for (const char* extra : {"-calls", "audio_play_sound", "-watch", "global.pow_level"})
            tokens.push_back(extra);
        const PlayerTrace t = PlayPlayer(8, tokens);
        ASSERT_EQ(t.status, 0);
        size_t made = 0;
        for (const char* bomb : {"buster_eldy", "buster_diana", "buster_ange"}) made += t.MadeOf(bomb).size();
        EXPECT_EQ(made, c.bombs);
        EXPECT_EQ(CountOf(SoundsAt(t, 1), "se_ng"), c.ng ? 1 : 0);
        EXPECT_EQ(t.Watched(8, "global.pow_level"), c.level_after);
        if (c.bombs == 0) {
            EXPECT_EQ(t.MadeOf("white_ring").size(), 0u);
            EXPECT_EQ(CountOf(SoundsAt(t, 1), "se_buster"), 0);
        }
    }
}

TEST(BombStart, EveryBombStartsTheCancelCountAfresh)
{
    const PlayerTrace t =
        PlayPlayer(2, {"chara=ange", "level=2", "bomb=1", "deltama=5000", "-watch", "global.deltama"});
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.Watched(1, "global.deltama"), "0");
}
}  // namespace
