// The six item kinds taken by the player: their rewards, sounds, effects
// and statistics.
#include <algorithm>

#include "tests/game_player_damage/damage_fixture.h"

namespace {

// Drops items onto a player in play, runs a step, and checks what the pickup changed: score,
// lives, gauge or rank in the globals, sounds and effects in the step's call list, and the saved
// statistics. Item makes the item old enough to be taken at once unless a test passes a smaller
// count. Stat reads the statistics back through the save script, and SetTable overwrites a global
// array for tests that need their own thresholds. Tests that compare sounds over several pickups
// run idle steps between them.
class ItemPickup : public PlayerRoom {
protected:
    void SetUp() override
    {
        PlayerRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(MakePlayer(), nullptr);
        Step();
    }
    // An item on the player, old enough to be taken.
    CInstance* Item(int32_t object, double count = 10)
    {
        // The position is a fraction of a pixel off (240, 432), so that a test can tell whether
        // the effect is placed at rounded coordinates: 240.4 goes to 240 and 431.6 to 432.
        CInstance* i = Instance_Create(object, 240.4f, 431.6f);
        if (i) Inst(i).my(var::count) = count;
        return i;
    }
    double Stat(const char* key)
    {
        const Val v = Run(tsl_Script_get_save, keeper_, key);
        // A key that holds no number reads as 0, so a statistic not yet written compares as zero.
        return v.is_number() ? v.real() : 0;
    }
    static bool Has(const std::vector<int>& sounds, int sound)
    {
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
    void SetTable(Var v, std::initializer_list<double> values)
    {
        // The reference points at the global's own slot, so the writes reach the array the game
        // reads. Cells past the given values keep what they held.
        const Ref cell(QXObjectBase_GetVarSlot(g_GlobalObject, v.slot));
        int k = 0;
        for (double d : values) cell[k++] = d;
    }
    // The rank counter or the rank itself moved.
    double RankMark() { return G(gvar::rank) * 100000 + G(gvar::rank_count); }
};

TEST_F(ItemPickup, WhiteItemsRaiseTheGreenValueUpToItsCap)
{
    const struct {
        // A white item adds 10 up to 999990, so 999985 gains just 5 and 999990 gains nothing, yet
        // the sound, the rank and the statistic still move.
        double before, after;
    } cases[] = {{0, 10}, {999985, 999990}, {999990, 999990}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SetGlobal(gvar::item_score, c.before);
        // The mark weighs the rank far above its counter, so it also grows when the counter starts
        // again as the rank rises: rank 1 with 99 gives 100099, rank 2 with 0 gives 200000.
        const double rank = RankMark();
        // The statistic adds up over the three cases, so it is compared with its value before the
        // pickup.
        const double stat = Stat("total_gems_white");
        CInstance* item = Item(obj::item_white);
        ASSERT_NE(item, nullptr);
        // The id is kept because the step destroys the item, after which its pointer must not be
        // used.
        const int32_t id = item->id;
        const std::vector<Called> f = Step();
        EXPECT_FALSE(Alive(id));
        EXPECT_EQ(G(gvar::item_score), c.after);
        EXPECT_TRUE(Has(Sounds(f), snd::se_item_s));
        EXPECT_GT(RankMark(), rank);
        EXPECT_EQ(Stat("total_gems_white"), stat + 1);
        const std::vector<Called> made = Named(f, "instance_create");
        const auto effect = std::find_if(made.begin(), made.end(),
                                         [](const Called& m) { return int(m.args.at(2)) == obj::item_s_kie; });
        ASSERT_NE(effect, made.end());
        EXPECT_EQ(effect->args[0], 240);  // rounded
        EXPECT_EQ(effect->args[1], 432);
        for (int k = 0; k < 3; ++k) Step();  // the sound's cool-down
    }
}

// A homing item counts one a step: taken in its fifth.
TEST_F(ItemPickup, AYoungRedItemWaitsUntilItsCountPassesFour)
{
    CInstance* item = Item(obj::item_red, 0);
    ASSERT_NE(item, nullptr);
    const int32_t id = item->id;
    const double gauge = G(gvar::pow_gauge);
    for (int k = 0; k < 4; ++k) Step();
    EXPECT_TRUE(Alive(id));
    EXPECT_EQ(G(gvar::pow_gauge), gauge);
    // Four steps bring the count to 4, which is not enough. The fifth makes it 5, and the item is
    // taken in that same step.
    EXPECT_EQ(Number(item, var::count), 4);
    const std::vector<Called> f = Step();
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(G(gvar::pow_gauge), gauge + 1);
    EXPECT_EQ(Made(f, obj::item_sr_kie), 1);
    EXPECT_EQ(Stat("total_gems_red"), 1);
}

TEST_F(ItemPickup, ARedItemAtTheCapStillSoundsAndRaisesTheRank)
{
    const Ref need(QXObjectBase_GetVarSlot(g_GlobalObject, gvar::need_item.slot));
    // Cell 0 of the table holds the gauge's cap, while cells 1 and 2 hold the needs of the first
    // levels.
    const double cap = Val(need[0]).real();
    SetGlobal(gvar::pow_gauge, cap);
    // At level 4 the full gauge cannot raise a level in this step, so the sound and the rank
    // change come from the item.
    SetGlobal(gvar::pow_level, 4);
    const double rank = RankMark();
    ASSERT_NE(Item(obj::item_red), nullptr);
    const std::vector<Called> f = Step();
    EXPECT_EQ(G(gvar::pow_gauge), cap);
    EXPECT_TRUE(Has(Sounds(f), snd::se_item_s));
    EXPECT_GT(RankMark(), rank);
}

TEST_F(ItemPickup, GoldItemsAreWorthTheGrazesTimesTheRank)
{
    const struct {
        // The values equal a tenth of the grazes cut down to tens, held between 10 and 5000, times
        // the rank. For 1234 grazes that is 120, times 1.5 gives 180. For 123456 it is the limit
        // of 5000, times 3 gives 15000. For 5 grazes the floor of 10 applies.
        double graze, rank, value;
    } cases[] = {{0, 1, 10}, {0, 3, 30}, {123456, 3, 15000}, {1234, 1.5, 180}, {5, 1, 10}, {2000, 2, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.graze) + " x " + std::to_string(c.rank));
        SetGlobal(gvar::graze, c.graze);
        SetGlobal(gvar::rank, c.rank);
        SetGlobal(gvar::now_score, 1000);
        ASSERT_NE(Item(obj::item_gold), nullptr);
        const std::vector<Called> f = Step();
        EXPECT_EQ(G(gvar::now_score), 1000 + c.value);
        EXPECT_EQ(Made(f, obj::item_score_b), 1);
        EXPECT_EQ(Made(f, obj::item_m_kie_k), 1);
        CInstance* popup = nullptr;
        for (CInstance* i : Instances())
            if (i->object_index == obj::item_score_b && !i->marked) popup = i;
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Number(popup, var::dscore), c.value);
        EXPECT_NEAR(popup->speed, 1, 1e-6);
        // From the player at (240, 432) toward (240, 256): straight up.
        EXPECT_NEAR(popup->direction, 90, 1e-4);
        // Removed so that the search in the next case finds that case's own pop-up.
        Call("instance_destroy", popup->id);
        for (int k = 0; k < 3; ++k) Step();
    }
    EXPECT_EQ(Stat("total_gems_gold"), 6);
}

TEST_F(ItemPickup, AHundredGoldPopUpsAreEnoughButTheScoreCounts)
{
    // They stand there before the pickup, so the limit is already reached. It holds back the
    // pop-up alone, and the 10 points are still added.
    for (int k = 0; k < 100; ++k) Instance_Create(obj::item_score_b, 0, 0);
    SetGlobal(gvar::now_score, 0);
    ASSERT_NE(Item(obj::item_gold), nullptr);
    const std::vector<Called> f = Step();
    EXPECT_EQ(Made(f, obj::item_score_b), 0);
    EXPECT_EQ(G(gvar::now_score), 10);
}

TEST_F(ItemPickup, GreenItemsGiveALifeAtEachThresholdWhileThresholdsRemain)
{
    // The count starts at 2, so the first item reaches the threshold of 3 and gives a life. That
    // uses up the one extend allowed by extend_num_max, and the second item, at 4, leaves the
    // lives at 3.
    SetTable(gvar::extend_table, {3, 99999});
    SetGlobal(gvar::extend_num, 0);
    SetGlobal(gvar::extend_num_max, 1);
    SetGlobal(gvar::item_num_ext, 2);
    SetGlobal(gvar::item_score, 5000);
    SetGlobal(gvar::now_score, 0);
    SetGlobal(gvar::rest, 2);
    for (int32_t kind : {obj::item_green, obj::item_green_s}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(Item(kind), nullptr);
        const std::vector<Called> f = Step();
        const bool first = kind == obj::item_green;
        EXPECT_EQ(G(gvar::item_num_ext), first ? 3 : 4);
        EXPECT_EQ(G(gvar::rest), 3);
        EXPECT_EQ(G(gvar::extend_num), 1);
        // A green item is worth the current green value, 5000 here, whether or not it gives a
        // life.
        EXPECT_EQ(G(gvar::now_score), first ? 5000 : 10000);
        EXPECT_EQ(Made(f, obj::item_score_a), 1);
        EXPECT_EQ(Made(f, obj::item_m_kie_g), 1);
        EXPECT_EQ(Made(f, obj::ef_extend_emit), first ? 1 : 0);
        const std::vector<int> sounds = Sounds(f);
        // The whole list is compared, so order counts: the item's own sound comes before that of
        // the extra life.
        const std::vector<int> expected = first ? std::vector<int>{snd::se_item_l, snd::se_extend}
                                                : std::vector<int>{snd::se_item_l};
        EXPECT_EQ(sounds, expected);
        for (int k = 0; k < 3; ++k) Step();
    }
    // The large and the small kind are counted under one key.
    EXPECT_EQ(Stat("total_gems_green"), 2);
}

TEST_F(ItemPickup, ExtendAndKorokkeItems)
{
    SetGlobal(gvar::rest, 7);
    SetGlobal(gvar::potato, 0);
    ASSERT_NE(Item(obj::item_extend), nullptr);
    std::vector<Called> f = Step();
    EXPECT_EQ(G(gvar::rest), 8);
    // The extend item plays the extra-life sound alone, unlike a green item that reaches a
    // threshold.
    EXPECT_EQ(Sounds(f), std::vector<int>{snd::se_extend});
    EXPECT_EQ(Made(f, obj::ef_extend_emit), 1);
    EXPECT_EQ(Made(f, obj::item_m_kie_g), 1);
    EXPECT_EQ(Stat("total_marimo"), 1);
    ASSERT_NE(Item(obj::item_korokke), nullptr);
    f = Step();
    EXPECT_EQ(G(gvar::potato), 1);
    EXPECT_EQ(Sounds(f), std::vector<int>{snd::se_item_l});
    EXPECT_EQ(Made(f, obj::ef_logo_korokke), 1);
    EXPECT_EQ(Made(f, obj::item_m_kie_k), 1);
    EXPECT_EQ(Stat("total_koro"), 1);
}

TEST_F(ItemPickup, AReplayCountsNoStatistics)
{
    SetGlobal(gvar::replay, 1);
    SetGlobal(gvar::rest, 2);
    SetGlobal(gvar::potato, 0);
    const int32_t kinds[] = {obj::item_white, obj::item_red, obj::item_gold, obj::item_green, obj::item_extend,
                             obj::item_korokke};
    for (int32_t kind : kinds) {
        ASSERT_NE(Item(kind), nullptr);
        // No idle steps are needed between the pickups, since no sounds are checked here.
        Step();
    }
    EXPECT_EQ(Count(obj::item_base), 0);
    // The rewards themselves still apply in a replay: one life from the extend item and one
    // potato, while the six statistics stay at 0.
    EXPECT_EQ(G(gvar::rest), 3);
    EXPECT_EQ(G(gvar::potato), 1);
    for (const char* key :
         {"total_gems_white", "total_gems_red", "total_gems_gold", "total_gems_green", "total_marimo", "total_koro"})
        EXPECT_EQ(Stat(key), 0) << key;
}

TEST_F(ItemPickup, TheSixKeysOutsideAReplay)
{
    const int32_t kinds[] = {obj::item_white, obj::item_red, obj::item_gold, obj::item_green, obj::item_extend,
                             obj::item_korokke};
    for (int32_t kind : kinds) {
        ASSERT_NE(Item(kind), nullptr);
        Step();
    }
    // This backs up the replay test. An unknown key reads as 0 there too, so a misspelt name would
    // pass unnoticed without this check for 1.
    for (const char* key :
         {"total_gems_white", "total_gems_red", "total_gems_gold", "total_gems_green", "total_marimo", "total_koro"})
        EXPECT_EQ(Stat(key), 1) << key;
}

TEST_F(ItemPickup, NothingIsTakenOutOfPlay)
{
    Inst(player_).my(var::enable_flag) = 0;
    const int32_t kinds[] = {obj::item_white, obj::item_red, obj::item_gold, obj::item_green, obj::item_extend,
                             obj::item_korokke};
    std::vector<int32_t> ids;
    // All six lie on the player together with a count of 10, so neither distance nor age can be
    // why they stay.
    for (int32_t kind : kinds) ids.push_back(Item(kind)->id);
    const std::vector<Called> f = Step();
    for (int32_t id : ids) EXPECT_TRUE(Alive(id));
    EXPECT_TRUE(Sounds(f).empty());
}

}  // namespace
