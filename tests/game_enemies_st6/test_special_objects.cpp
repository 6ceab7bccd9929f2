// The special objects and chains in the enemies' room: the damage they
// settle a step at a time, the shake and tint of a hit, the grace of the
// chain pieces, the view's removal, the score event, the deaths that spare
// bullets; the rings a moving head lays, their life, the player's contact
// with them while shots pass through, and the drawer that goes with the
// last of them.
#include <cmath>

#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

class SpecialObjects : public StageEnemies {
protected:
    static CInstance* Head(double x, double y, double speed, double direction)
    {
        CInstance* h = Make(obj::chainhead_normal, x, y);
        Inst(h).set_direction(direction);
        Inst(h).set_speed(speed);
        return h;
    }
    static std::vector<CInstance*> Rings() { return All(obj::chainring_normal); }
    static double Hp(CInstance* i) { return Number(i, var::hp); }
    static constexpr int kWhite = 16777215;
};

// ---- the damage model ----

TEST_F(SpecialObjects, BankedDamageIsPaidOutTwoAStepAndWhatLiesBeyondSixIsLost)
{
    const struct {
        double hit;
        double hp_after[4];
    } cases[] = {
        {10, {48, 46, 44, 44}},
        {1, {49, 49, 49, 49}},
        {5, {48, 46, 45, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        CInstance* sp = Make(obj::sp_obj_base, 240, 200);
        EXPECT_EQ(Hp(sp), 50);
        Set(sp, var::now_frame_damage, c.hit);
        for (double hp : c.hp_after) {
            Frames(1);
            EXPECT_DOUBLE_EQ(Hp(sp), hp);
        }
        Instance_Destroy(sp);
    }
    ExpectNoError();
}

TEST_F(SpecialObjects, AHitShakesAndTintsTheObjectOnlyInTheStepThatAppliesIt)
{
    const struct {
        double hit, gap_left;
        int tint;
        double shake;
    } cases[] = {
        {1, 1, 255 + 127 * 256 + 127 * 65536, 2},
        {0.3, 0, 255 + 216 * 256 + 216 * 65536, 0.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hit);
        CInstance* sp = Make(obj::sp_obj_base, 240.4, 200.4);
        Set(sp, var::now_frame_damage, c.hit);
        Frames(1);
        EXPECT_NEAR(Hp(sp), 50 - c.hit, 1e-9);
        EXPECT_EQ(InstanceVar_GetImageBlend(sp), c.tint);
        EXPECT_NEAR(Number(sp, var::gap), c.gap_left, 1e-9);
        const double off = std::hypot(Number(sp, var::draw_x) - 240, Number(sp, var::draw_y) - 200);
        EXPECT_LE(off, c.shake + 1) << "rounded from at most the shake away";
        Frames(1);
        EXPECT_EQ(Number(sp, var::gap), 0);
        EXPECT_EQ(InstanceVar_GetImageBlend(sp), kWhite);
        EXPECT_EQ(Number(sp, var::draw_x), 240);
        EXPECT_EQ(Number(sp, var::draw_y), 200);
        Instance_Destroy(sp);
    }
    ExpectNoError();
}

// The chain pieces take no capped damage for 30 steps, then a hundredth
// more of it each step.
TEST_F(SpecialObjects, ChainPiecesTakeNoCappedDamageInTheirFirstThirtySteps)
{
    CInstance* head = Head(240, 200, 0, 0);
    EXPECT_EQ(Hp(head), 9999);
    for (int step = 1; step <= 30; ++step) {
        Set(head, var::now_frame_damage, 2);
        Frames(1);
    }
    EXPECT_EQ(Hp(head), 9999);
    Set(head, var::now_frame_damage, 2);
    Frames(1);
    EXPECT_NEAR(Hp(head), 9999 - 0.02, 1e-9);
    // Straight damage passes the cap, at the same ramp.
    Set(head, var::straight_damage, 100);
    Frames(1);
    EXPECT_NEAR(Hp(head), 9999 - 0.02 - 100 * 0.02, 1e-9);
    ExpectNoError();
}

TEST_F(SpecialObjects, OutsideTheViewItGoesWithoutADeathOnlyAfterThirtyOneSteps)
{
    const std::set<int32_t> before = Ids();
    CInstance* head = Head(-200, -200, 0, 0);
    Frames(30);
    EXPECT_TRUE(Alive(head));
    Frames(1);
    EXPECT_FALSE(Alive(head));
    EXPECT_TRUE(NewOf(obj::enemy_break_obj, before).empty()) << "no break effect";
    EXPECT_TRUE(NewOf(obj::item_de, before).empty());
    ExpectNoError();
}

TEST_F(SpecialObjects, AScoreEventNeedsNoRateAddAndHoldsTheRateAtTwenty)
{
    SetGlobal(gvar::now_score, 0);
    CInstance* sp = Make(obj::sp_obj_base, 240, 200);
    PerformInstanceEvent(sp, sp, kEventOther, 21);
    ExpectNoError();
    EXPECT_EQ(Global(gvar::now_score), 50);
    EXPECT_EQ(Number(sp, var::item_rate), 4.5);
    EXPECT_EQ(Number(sp, var::item_margin_count), 30) << "above the margin it keeps its count";
    Set(sp, var::item_rate, 19);
    Set(sp, var::rate_add, 3);
    PerformInstanceEvent(sp, sp, kEventOther, 21);
    EXPECT_EQ(Number(sp, var::item_rate), 20);
    // Dying at 20, it hands the dropper 16.
    const std::set<int32_t> before = Ids();
    Kill(sp);
    const std::vector<CInstance*> dropper = NewOf(obj::item_de, before);
    ASSERT_EQ(dropper.size(), 1u);
    EXPECT_EQ(Number(dropper[0], var::plus), 16);
    EXPECT_EQ(Number(dropper[0], var::num), 4);
    ExpectNoError();
}

// An enemy's death cancels the bullets still hidden on it; a special
// object's spares them, and still takes its dependants along.
TEST_F(SpecialObjects, ItsDeathSparesBulletsAndTakesItsDependantsAlong)
{
    for (int32_t kind : {obj::enemy_test_target, obj::sp_obj_base}) {
        SCOPED_TRACE(kind);
        CInstance* owner = Make(kind, 240, 200);
        CInstance* bullet = Make(obj::tama_km_ao, 240, 200);
        Set(bullet, var::mf_mode, 4);
        Set(bullet, var::bullet_parent, owner->id);
        SetGlobal(gvar::parent, owner->id);
        CInstance* dependant = Make(obj::enemy_test_target, 100, 100);
        SetGlobal(gvar::parent, -4);
        Set(dependant, var::depend_flag, 1);
        Kill(owner);
        EXPECT_FALSE(Alive(owner));
        EXPECT_FALSE(Alive(dependant));
        EXPECT_EQ(Alive(bullet), kind == obj::sp_obj_base);
        KillAll(obj::tama_km_ao);
    }
    ExpectNoError();
}

// With its owner gone, a dependent special object dies in its End Step
// without items; one that follows rides along with its owner.
TEST_F(SpecialObjects, ItFollowsItsOwnerAndDiesWithoutItemsWhenTheOwnerGoes)
{
    CInstance* owner = Make(obj::enemy_test_target, 200, 200);
    SetGlobal(gvar::parent, owner->id);
    CInstance* sp = Make(obj::sp_obj_base, 100, 100);
    SetGlobal(gvar::parent, -4);
    Set(sp, var::depend_flag, 1);
    Set(sp, var::parent_move_flag, 1);
    Inst(owner).set_hspeed(3);
    Frames(2);
    EXPECT_EQ(sp->x, 106);
    const std::set<int32_t> before = Ids();
    Instance_Destroy(owner);
    Frames(1);
    EXPECT_FALSE(Alive(sp));
    EXPECT_EQ(NewOf(obj::enemy_break_fairy_s, before).size(), 1u);
    EXPECT_TRUE(NewOf(obj::item_de, before).empty());
    ExpectNoError();
}

// ---- chains ----

TEST_F(SpecialObjects, AHeadLaysARingEveryThirteenPixelsKeepingWhatIsLeft)
{
    const struct {
        double speed;
        int frames;
        size_t rings;
        double left;
    } cases[] = {
        {4, 3, 0, 12},
        {4, 4, 1, 3},
        {30, 1, 2, 4},
        {0, 20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        GameCalls().clear();
        CInstance* head = Head(100, 200, c.speed, 0);
        Frames(c.frames);
        const std::vector<CInstance*> rings = Rings();
        ASSERT_EQ(rings.size(), c.rings);
        for (size_t k = 0; k < rings.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(rings[k]->x, 100 + 13 * double(k + 1), 1e-4);
            EXPECT_NEAR(rings[k]->y, 200, 1e-4);
            EXPECT_EQ(rings[k]->direction, 0);
            EXPECT_EQ(Number(rings[k], var::image_index_t), double(k % 2));
            EXPECT_EQ(Number(rings[k], var::damage), 30);
            EXPECT_EQ(rings[k]->alarm[0], 60);
        }
        EXPECT_NEAR(Number(head, var::add_length), c.left, 1e-4);
        EXPECT_EQ(Sounds(snd::se_chainring), c.rings == 0 ? 0 : 1) << "one sound at most, however many in a step";
        Instance_Destroy(head);
        KillAll(obj::chainring_normal);
        Frames(4);  // the sound may start again
    }
    ExpectNoError();
}

TEST_F(SpecialObjects, RingsAlternateTheirLinksAndEachBreaksSixtyStepsAfterItWasLaid)
{
    const std::set<int32_t> before = Ids();
    CInstance* head = Head(60, 200, 4, 0);
    // Laid in steps 4, 7, 10, 13 (3, 2, 1 and 0 pixels left over).
    std::vector<std::pair<int, CInstance*>> laid;  // by step
    for (int step = 1; step <= 13; ++step) {
        Frames(1);
        for (CInstance* r : NewOf(obj::chainring_normal, before)) {
            bool known = false;
            for (auto& [s, ring] : laid) known |= ring == r;
            if (!known) laid.push_back({step, r});
        }
    }
    ASSERT_EQ(laid.size(), 4u);
    const int steps[] = {4, 7, 10, 13};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(laid[k].first, steps[k]) << k;
        EXPECT_EQ(Number(laid[k].second, var::image_index_t), double(k % 2)) << k;
    }
    Instance_Destroy(head);  // the rings run out their time all the same
    Frames(4 + 60 - 1 - 13);
    const int32_t first = laid[0].second->id, second = laid[1].second->id;
    EXPECT_TRUE(Alive(first));
    GameCalls().clear();
    Frames(1);
    EXPECT_FALSE(Alive(first)) << "step 64";
    EXPECT_TRUE(Alive(second));
    // The chain's break, which leaves its flame and goes at once.
    int breaks = 0;
    for (const CallLine& c : CallsNamed("instance_create")) breaks += c.args.size() == 3 && c.args[2] == obj::enemy_break_chain;
    EXPECT_EQ(breaks, 1);
    EXPECT_TRUE(NewOf(obj::item_de, before).empty()) << "no items";
    EXPECT_EQ(NewOf(obj::enemy_break_obj, before).size(), 0u) << "the head went without dying";
    ExpectNoError();
}

// An owner's push counts as the head's own movement.
TEST_F(SpecialObjects, AHeadCarriedByItsOwnerLaysRingsForThatMovement)
{
    CInstance* owner = Make(obj::enemy_test_target, 100, 300);
    SetGlobal(gvar::parent, owner->id);
    CInstance* head = Head(100, 200, 0, 0);
    SetGlobal(gvar::parent, -4);
    Set(head, var::parent_move_flag, 1);
    Inst(owner).set_vspeed(5);
    Frames(3);
    EXPECT_EQ(head->y, 215);
    const std::vector<CInstance*> rings = Rings();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0]->y, 213, 1e-4);
    EXPECT_EQ(rings[0]->direction, 270);
    ExpectNoError();
}

// A ring touching the player adds its 30 to the contact damage; the test
// shot over it, whose hits are with enemies, does nothing to it.
TEST_F(SpecialObjects, RingsHurtThePlayerOnContactWhileShotsPassThrough)
{
    CInstance* ring = Make(obj::chainring_normal, 240, 300);
    CInstance* player = Player(240, 300);
    Set(player, var::enable_flag, 1);
    Set(player, var::hit_flag, 0);
    Set(player, var::muteki, -1);
    Set(player, var::physical_hit, 0);
    CInstance* shot = EnemyRoom::Shot(ring, 5, 1);
    Frames(1);
    EXPECT_EQ(Number(player, var::physical_hit), 30);
    EXPECT_EQ(Number(ring, var::now_frame_damage), 0);
    EXPECT_EQ(Number(ring, var::item_rate), 0) << "no score event";
    Frames(1);
    EXPECT_EQ(Number(player, var::physical_hit), 60);
    EXPECT_EQ(Hp(ring), 99);
    EXPECT_TRUE(Alive(shot));
    // Invulnerable, the player takes nothing.
    Set(player, var::muteki, 10);
    Frames(1);
    EXPECT_EQ(Number(player, var::physical_hit), 60);
    ExpectNoError();
}

TEST_F(SpecialObjects, OneDrawerServesAllChainsAndGoesTheStepAfterTheLastRing)
{
    Head(100, 200, 30, 0);
    Head(100, 300, 30, 0);
    ASSERT_EQ(All(obj::chain_drawer).size(), 1u);
    const int32_t drawer = All(obj::chain_drawer)[0]->id;
    EXPECT_EQ(Instance_Find(drawer)->x, 100);
    EXPECT_EQ(Instance_Find(drawer)->y, 200);
    Frames(1);
    ASSERT_EQ(Rings().size(), 4u);
    KillAll(obj::chainhead_normal);
    Frames(59);
    EXPECT_EQ(Rings().size(), 4u);
    EXPECT_TRUE(Alive(drawer));
    Frames(1);
    EXPECT_TRUE(Rings().empty());
    EXPECT_FALSE(Alive(drawer)) << "in the step the last rings broke";
    Head(200, 200, 0, 0);
    ASSERT_EQ(All(obj::chain_drawer).size(), 1u);
    EXPECT_NE(All(obj::chain_drawer)[0]->id, drawer);
    ExpectNoError();
}

// Additive glows first, the head's a tenth larger, then the links of image
// 0 and over them those of image 1, so that neighbouring links interlock.
TEST_F(SpecialObjects, TheDrawerDrawsTheGlowsThenTheLinksInTwoLayers)
{
    CInstance* head = Head(100, 200, 30, 0);
    Frames(1);
    ASSERT_EQ(Rings().size(), 2u);
    Inst(head).set_speed(0);
    const std::vector<CInstance*> drawer = All(obj::chain_drawer);
    ASSERT_EQ(drawer.size(), 1u);
    GameCalls().clear();
    Draw(drawer[0]);
    struct Step {
        const char* call;
        double a, b, xscale;
    };
    // blend mode: a; sprite: its picture a, frame b, at x scale.
    const Step expected[] = {{"draw_set_blend_mode", 1, 0, 0},
                             {"draw_sprite_ext", spr::s_chain_head, 1, 1.1},
                             {"draw_sprite_ext", spr::s_chain_ring, 2, 1},
                             {"draw_sprite_ext", spr::s_chain_ring, 3, 1},
                             {"draw_set_blend_mode", 0, 0, 0},
                             {"draw_sprite_ext", spr::s_chain_ring, 0, 1},
                             {"draw_sprite_ext", spr::s_chain_ring, 1, 1}};
    std::vector<CallLine> calls;
    for (const CallLine& c : GameCalls())
        if (c.name == "draw_sprite_ext" || c.name == "draw_set_blend_mode") calls.push_back(c);
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(calls[k].name, expected[k].call);
        EXPECT_NEAR(calls[k].args[0], expected[k].a, 1e-6);
        if (calls[k].name != "draw_sprite_ext") continue;
        if (k != 2 && k != 3) EXPECT_EQ(calls[k].args[1], expected[k].b);
        EXPECT_NEAR(calls[k].args[4], expected[k].xscale, 1e-6);
    }
    // The rings' glows in the order the rings stand in the room.
    EXPECT_EQ(calls[2].args[1] + calls[3].args[1], 5);
    EXPECT_NE(calls[2].args[1], calls[3].args[1]);
    // The links lie along the chain, where they were laid.
    EXPECT_EQ(calls[5].args[2], 113);
    EXPECT_EQ(calls[6].args[2], 126);
    EXPECT_EQ(calls[6].args[6], 0) << "turned to the chain's direction";
    ExpectNoError();
}

}  // namespace
