// Enemy bodies against the player: contact damage, shake, recovery and the
// lethal hit when the hit points run out; and the power level the gauge
// raises.
#include <algorithm>

#include "tests/game_player_damage/damage_fixture.h"

namespace {

// Puts harmful enemies on the player and follows the damage over the steps after the contact. A
// contact is first added up in physical_hit, and the next step turns it into lost hit points, a
// shake and a sound, or into a lethal hit with a countdown when no points are left. Tests
// therefore step once to record the contact, remove the enemy so that it adds no more, and step
// again to see the effect.
class PlayerBody : public PlayerRoom {
protected:
    // An enemy on the player that hurts by damage.
    CInstance* Enemy(double damage, int32_t object = obj::test_enemy)
    {
        CInstance* e = Instance_Create(object, 240, 432);
        if (!e) return nullptr;
        // On an enemy this flag makes its body harmful. On the player the same variable marks a
        // lethal hit that is counting down.
        Inst(e).my(var::hit_flag) = 1;
        Inst(e).my(var::damage) = damage;
        return e;
    }
    void Remove(CInstance* i) { Call("instance_destroy", i->id); }
    static int Played(const std::vector<Called>& calls, int sound)
    {
        const std::vector<int> s = Sounds(calls);
        return int(std::count(s.begin(), s.end(), sound));
    }
};

TEST_F(PlayerBody, TwoEnemiesInOneFrameAddTheirDamage)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    CInstance* a = Enemy(1);
    CInstance* b = Enemy(3);
    ASSERT_TRUE(a && b);
    const std::vector<Called> f = Step();
    EXPECT_EQ(P(var::physical_hit), 4);
    EXPECT_EQ(Played(f, snd::se_physical), 0);
    // Left in place, the enemies would be recorded again in the next step and physical_hit would
    // not return to 0.
    Remove(a);
    Remove(b);
    // The next step takes it: a shake and four hit points less.
    const double full = P(var::max_hp);
    const std::vector<Called> g = Step();
    EXPECT_EQ(Played(g, snd::se_physical), 1);
    EXPECT_EQ(P(var::hp), full - 4);
    EXPECT_EQ(P(var::gap), 8);
    EXPECT_EQ(P(var::physical_hit), 0);
    EXPECT_EQ(P(var::hit_flag), 0);
    // Then the shake falls by one and the points come back by a half a step.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        Step();
        EXPECT_EQ(P(var::gap), std::max(0, 8 - k));
        EXPECT_EQ(P(var::hp), std::min(full, full - 4 + 0.5 * k));
    }
}

TEST_F(PlayerBody, TheLastHitPointStartsALethalHitThatKillsEightStepsLater)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    // Three points of damage against two left: the hit points must stop at 0 and not go to -1.
    Inst(player_).my(var::hp) = 2;
    CInstance* e = Enemy(3);
    ASSERT_NE(e, nullptr);
    Step();  // the contact is recorded
    Remove(e);
    const std::vector<Called> s = Step();  // step S
    EXPECT_EQ(Sounds(s), (std::vector<int>{snd::se_physical, snd::se_dead}));
    EXPECT_EQ(P(var::hp), 0);
    EXPECT_EQ(P(var::hit_flag), 1);
    EXPECT_EQ(P(var::hit_interval), 7);  // counted down in the same step
    // The window runs from 7 down to 0 in these steps, with the player still in play and no hit
    // points coming back.
    for (int k = 1; k <= 7; ++k) {
        Step();
        EXPECT_EQ(P(var::enable_flag), 1) << k;
        EXPECT_EQ(P(var::hp), 0) << "no recovery in the window";
    }
    const std::vector<Called> death = Step();  // S+8
    EXPECT_EQ(Made(death, obj::ef_player_dead), 1);
    EXPECT_EQ(P(var::enable_flag), 0);
    // The points are refilled in the step of the death itself, not at the return to play.
    EXPECT_EQ(P(var::hp), P(var::max_hp));
}

TEST_F(PlayerBody, HalfAPointWaitsAndAddsUp)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    // Written straight into the total, in place of a contact. Exactly 0.5 is kept for later, while
    // 0.75 is taken in full and without rounding.
    Inst(player_).my(var::physical_hit) = 0.5;
    std::vector<Called> f = Step();
    EXPECT_EQ(Played(f, snd::se_physical), 0);
    EXPECT_EQ(P(var::physical_hit), 0.5);
    EXPECT_EQ(P(var::gap), 0);
    Inst(player_).my(var::physical_hit) = 0.75;
    f = Step();
    EXPECT_EQ(Played(f, snd::se_physical), 1);
    EXPECT_EQ(P(var::hp), P(var::max_hp) - 0.75);
}

TEST_F(PlayerBody, WhenBodiesDoNothing)
{
    const struct {
        const char* name;
        double muteki;
        double enemy_hit;
        bool talk;
        bool pending_hit;
        bool disabled;
    } cases[] = {
        {"invulnerable", 10, 1, false, false, false},
        {"muteki 0", 0, 1, false, false, false},
        {"harmless enemy", -1, 0, false, false, false},
        {"dialogue open", -1, 1, true, false, false},
        {"hit pending", -1, 1, false, true, false},
        {"out of play", -1, 1, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up again for each case, so no flag, enemy or dialogue
        // is left over from the case before.
        TearDown();
        SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        Step();
        // The step lowers the counter before contacts are tested, hence the extra one. A case of
        // -1 is stored as 0 and tested as -1, which is vulnerable; a case of 0 is tested as 0,
        // which still protects.
        Inst(player_).my(var::muteki) = c.muteki + 1;
        if (c.talk) Instance_Create(obj::talk_test_stand_in, 0, 0);
        if (c.pending_hit) {
            Inst(player_).my(var::hit_flag) = 1;
            // Long enough that the pending hit cannot end in a death during the step under test.
            Inst(player_).my(var::hit_interval) = 50;
        }
        if (c.disabled) Inst(player_).my(var::enable_flag) = 0;
        CInstance* e = Enemy(5);
        ASSERT_NE(e, nullptr);
        Inst(e).my(var::hit_flag) = c.enemy_hit;
        Step();
        EXPECT_EQ(P(var::physical_hit), 0);
    }
}

TEST_F(PlayerBody, ChainedObjectsHurtAsEnemiesDo)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    ASSERT_NE(Enemy(2, obj::chainhead_base), nullptr);
    Step();
    EXPECT_EQ(P(var::physical_hit), 2);
}

TEST_F(PlayerBody, BulletsStillHitWhileADialogueIsOpen)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    // An open dialogue shields the player from bodies but not from bullets, so this hit must
    // register.
    Instance_Create(obj::talk_test_stand_in, 0, 0);
    ASSERT_NE(Bullet(240, 432), nullptr);
    Step();
    EXPECT_EQ(P(var::hit_flag), 1);
}

// Adds nothing to the room and serves to group the power tests under a suite name of their own.
class PlayerPower : public PlayerRoom {};

TEST_F(PlayerPower, OneLevelAStepAndNothingPastFour)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    const Ref need(QXObjectBase_GetVarSlot(g_GlobalObject, gvar::need_item.slot));
    const Val n1 = need[1], n2 = need[2];
    // One more than the first two needs together, so two levels are due at once, yet a step grants
    // just one. The needs add up because the gauge is not spent when a level is gained.
    SetGlobal(gvar::pow_gauge, n1 + n2 + Val(1));
    std::vector<Called> f = Step();
    EXPECT_EQ(G(gvar::pow_level), 2);
    EXPECT_EQ(Made(f, obj::ef_player_powerup), 1);
    EXPECT_EQ(Count(obj::option_el), 2);
    f = Step();
    EXPECT_EQ(G(gvar::pow_level), 3);
    EXPECT_EQ(Made(f, obj::ef_player_powerup_s), 1);
    f = Step();
    EXPECT_EQ(G(gvar::pow_level), 3) << "the gauge is short of the third threshold";
    EXPECT_EQ(G(gvar::pow_gauge), (n1 + n2 + Val(1)).real()) << "the gauge is never reduced";
    SetGlobal(gvar::pow_level, 4);
    // Set very high at level 4, so that if a further level existed, the missing effects below
    // would give it away.
    SetGlobal(gvar::pow_gauge, 100000);
    f = Step();
    EXPECT_EQ(G(gvar::pow_level), 4);
    EXPECT_EQ(Made(f, obj::ef_player_powerup_s), 0);
    EXPECT_EQ(Made(f, obj::ef_player_powerup), 0);
}

}  // namespace
