// Cancelled bullets and laser pieces that turn into rising items.
#include "tests/game_rules/rules_fixture.h"

// Counts cancel events and checks which of them also leave a rising item behind. The bullet and
// piece objects share one event body that adds 1 to a global, so a test can tell a cancel without
// an item from a script that did nothing. The conversion scripts are run directly on instances
// made by the fixture, with deltama set beforehand because it decides whether an item may appear.
// The fixture zeroes the counter before a test starts.
void tsl_Object_rules_bullet_Other_21(CInstance*, CInstance*)
{
    Value* n = QXObjectBase_GetVarSlot(g_GlobalObject, gvar::rules_cancelled.slot);
    Val sum = Val(*n) + Val(1);
    Value_Assign(n, sum.get());
}
void tsl_Object_rules_piece_Other_21(CInstance* self, CInstance* other) { tsl_Object_rules_bullet_Other_21(self, other); }

namespace {

class ItemConversion : public RulesGame {
protected:
    void SetUp() override
    {
        RulesGame::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the scripts are used.
        if (HasFatalFailure()) return;
        SetGlobal(gvar::rules_cancelled, 0);
        // A bullet's Create copies the bullet parameter set, which the start-up object resets in the game.
        Val none;
        tsl_Script_bullet_reset(nullptr, nullptr, none.get(), 0, nullptr);
    }
    CInstance* Make(int32_t object, double x, double y) const
    {
        // instance_create gives an id, while the tests need the instance itself, so the list is
        // searched for it. Callers must check for null.
        const int32_t id = Call("instance_create", x, y, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    size_t Items() const { return OfObject(obj::item_white).size(); }
};

TEST_F(ItemConversion, BulletsGiveRisingItemsWhileTheFlagAllows)
{
    SetGlobal(gvar::deltama, 0);
    CInstance* bullet = Make(obj::rules_bullet, 40, 70);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(Run(tsl_Script_tama_change_item, bullet).real(), 0);
    ASSERT_EQ(Items(), 1u);
    CInstance* item = OfObject(obj::item_white)[0];
    EXPECT_EQ(item->x, 40);
    EXPECT_EQ(item->y, 70);
    EXPECT_EQ(VarOf(item, var::mode).real(), 1);
    EXPECT_EQ(item->vspeed, -3);
    EXPECT_EQ(G(gvar::rules_cancelled), 1);
    EXPECT_EQ(G(gvar::deltama), 1);

    // Call 201 of a bomb gives no item and still cancels.
    SetGlobal(gvar::deltama, 200);
    Run(tsl_Script_tama_change_item, bullet);
    // Still the one item from the first call, as nothing removes it in between.
    EXPECT_EQ(Items(), 1u);
    EXPECT_EQ(G(gvar::rules_cancelled), 2);
    ExpectNoError();
}

TEST_F(ItemConversion, LaserPiecesPassEveryThirdAndTheLast)
{
    CInstance* laser = Make(obj::rules_laser, 0, 0);
    ASSERT_NE(laser, nullptr);
    Inst(laser).my(var::length) = 10;
    CInstance* piece = Make(obj::rules_piece, 5, 6);
    ASSERT_NE(piece, nullptr);
    // The piece finds its laser through this id, and with it the length.
    Inst(piece).my(var::parent) = laser->id;
    int cancelled = 0;
    for (int k = 0; k <= 10; ++k) {
        SetGlobal(gvar::deltama, 0);
        // The position k is the laser's length less the alarm: alarm 9 means k 1, and alarm 0
        // means k 10, the last piece. The passing ones are three apart.
        Inst(piece).set_alarm(0, 10 - k);
        // Items pile up over the loop, so only the difference belongs to this piece.
        const size_t before = Items();
        Run(tsl_Script_laser_change_item, piece);
        const bool passes = k == 1 || k == 4 || k == 7 || k == 10;
        EXPECT_EQ(Items() - before, passes ? 1u : 0u) << "k " << k;
        EXPECT_EQ(G(gvar::deltama), passes ? 1 : 0) << "k " << k << ": the flag is asked only for passing pieces";
        EXPECT_EQ(G(gvar::rules_cancelled), ++cancelled) << "k " << k;
    }
    for (CInstance* item : OfObject(obj::item_white)) {
        EXPECT_EQ(VarOf(item, var::mode).real(), 1);
        EXPECT_EQ(item->vspeed, -3);
    }

    // A passing piece with the flag off gives nothing.
    SetGlobal(gvar::deltama, 200);
    // Alarm 0 makes this k 10 again, a passing piece, so the flag really is asked and moves on to
    // 201.
    Inst(piece).set_alarm(0, 0);
    const size_t before = Items();
    Run(tsl_Script_laser_change_item, piece);
    EXPECT_EQ(Items(), before);
    EXPECT_EQ(G(gvar::deltama), 201);

    // A piece whose laser is gone gives nothing and still cancels.
    SetGlobal(gvar::deltama, 0);
    Call("instance_destroy", laser->id);
    Run(tsl_Script_laser_change_item, piece);
    EXPECT_EQ(Items(), before);
    // The loop cancelled 11 times, and the two calls after it bring the counter to 13.
    EXPECT_EQ(G(gvar::rules_cancelled), cancelled + 2);
    ExpectNoError();
}

}  // namespace
