// Bullets and enemy bodies touching the player: the last-chance window, the
// death and respawn it ends in, hit points, shake and recovery.
#include <algorithm>

#include "tests/game_player_damage/damage_fixture.h"

namespace {


class PlayerHit : public PlayerRoom {
protected:
    // Steps until an instance of the object is made; the number of frames.
    int FramesUntilMade(int32_t object, int limit)
    {
        for (int k = 1; k <= limit; ++k)
            if (Made(Step(), object) > 0) return k;
        return 0;
    }
};

TEST_F(PlayerHit, ABulletOpensTheWindowAndTheDeathComesNineStepsLater)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Inst(player_).set_position(100, 300);
    SetGlobal(gvar::rest, 2);
    Step();
    ASSERT_EQ(Count(obj::option_el), 1);
    ASSERT_NE(Bullet(100, 300), nullptr);
    // Frame F: the collision pass records the hit.
    std::vector<Called> f = Step();
    EXPECT_EQ(Sounds(f), std::vector<int>{snd::se_dead});
    EXPECT_EQ(P(var::hit_flag), 1);
    EXPECT_EQ(P(var::hit_interval), 8);
    EXPECT_EQ(Count(obj::tama_m_ao), 0);
    // F+1 .. F+8: two sparks each, the window counting down.
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const std::vector<Called> c = Step();
        EXPECT_EQ(Made(c, obj::ef_sikaku), 2);
        EXPECT_EQ(P(var::hit_interval), 8 - k);
        EXPECT_EQ(P(var::enable_flag), 1);
        EXPECT_EQ(Made(c, obj::ef_player_dead), 0);
    }
    // F+9: the death.
    f = Step();
    EXPECT_EQ(Made(f, obj::ef_sikaku), 2);
    EXPECT_EQ(Made(f, obj::ef_player_dead), 1);
    EXPECT_EQ(P(var::enable_flag), 0);
    EXPECT_EQ(P(var::hit_flag), 0);
    EXPECT_EQ(P(var::muteki), 999);
    EXPECT_EQ(P(var::hp), P(var::max_hp));
    EXPECT_EQ(G(gvar::rest), 1);
    EXPECT_EQ(Count(obj::option_el), 0);
    EXPECT_TRUE(Sounds(f).empty());
    // 30 frames on, where it died, the harmless area; 90 after that, the
    // return to the start with the damaging one.
    EXPECT_EQ(FramesUntilMade(obj::tamakeshi_nodamage, 40), 30);
    const CInstance* nodamage = First(obj::tamakeshi_nodamage);
    ASSERT_NE(nodamage, nullptr);
    EXPECT_EQ(nodamage->x, 100);
    EXPECT_EQ(nodamage->y, 300);
    // The alarm pass that ran alarm 10 counts the new alarm 11 down once.
    EXPECT_EQ(FramesUntilMade(obj::tamakeshi, 100), 89);
    EXPECT_EQ(player_->x, 240);
    EXPECT_EQ(player_->y, 432);
    EXPECT_EQ(P(var::enable_flag), 1);
    EXPECT_EQ(P(var::muteki), 239);  // 240, lowered by that frame's step
    EXPECT_EQ(Count(obj::option_el), 1);
    EXPECT_EQ(Count(obj::pauser), 0);
}

TEST_F(PlayerHit, TheLastLifeEndsInTheGameOverMenu)
{
    ASSERT_NE(MakePlayer(), nullptr);
    SetGlobal(gvar::rest, 0);
    Step();
    ASSERT_NE(Bullet(240, 432), nullptr);
    for (int k = 0; k < 10; ++k) Step();
    EXPECT_EQ(P(var::enable_flag), 0);
    EXPECT_EQ(P(var::gameover_flag), 1);
    EXPECT_EQ(G(gvar::rest), 0);
    EXPECT_EQ(FramesUntilMade(obj::pauser, 40), 30);
    EXPECT_EQ(G(gvar::pause_type), 1);
}

TEST_F(PlayerHit, TwoBulletsInOneFrameMakeOneHitAndBothGo)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    CInstance* a = Bullet(240, 432);
    CInstance* b = Bullet(241, 433);
    ASSERT_TRUE(a && b);
    const int32_t ida = a->id, idb = b->id;
    const std::vector<Called> f = Step();
    EXPECT_EQ(Sounds(f), std::vector<int>{snd::se_dead});
    EXPECT_FALSE(Alive(ida));
    EXPECT_FALSE(Alive(idb));
    EXPECT_EQ(P(var::hit_interval), 8);
}

TEST_F(PlayerHit, WhatABulletDoesByItsStateAndThePlayers)
{
    const struct {
        const char* name;
        double muteki;
        double no_delete;
        double mode;
        bool hit;
        bool bullet_stays;
    } cases[] = {
        {"vulnerable", -1, 0, 0, true, false},
        {"muteki 0 still protects", 0, 0, 0, false, false},
        {"invulnerable", 50, 0, 0, false, false},
        {"no_delete_flag keeps it", -1, 1, 0, true, true},
        {"appearing passes over", -1, 0, 1, false, true},
        {"hidden passes over", -1, 0, 4, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        Step();
        Inst(player_).my(var::muteki) = c.muteki + 1;  // the step lowers it first
        CInstance* b = Bullet(240, 432);
        ASSERT_NE(b, nullptr);
        Inst(b).my(var::no_delete_flag) = c.no_delete;
        Inst(b).my(var::mf_mode) = c.mode;
        const int32_t id = b->id;
        const std::vector<Called> f = Step();
        EXPECT_EQ(P(var::hit_flag), c.hit ? 1 : 0);
        const std::vector<int> sounds = Sounds(f);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), snd::se_dead), c.hit ? 1 : 0);
        EXPECT_EQ(Alive(id), c.bullet_stays);
    }
}

// The bounding boxes meet but only an empty corner of the bullet's mask does.
TEST_F(PlayerHit, OnlyTheMasksPixelsHit)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    const struct {
        double x, y;
        bool hit;
    } cases[] = {{245, 437, false}, {244, 436, false}, {243, 435, true}, {236, 428, false}, {237, 429, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Inst(player_).my(var::hit_flag) = 0;
        CInstance* b = Bullet(c.x, c.y);
        ASSERT_NE(b, nullptr);
        const Inst bi(b), pi(player_);
        // The boxes overlap in every case.
        ASSERT_LE(bi.bbox_left(), pi.bbox_right());
        ASSERT_LE(bi.bbox_top(), pi.bbox_bottom());
        ASSERT_GE(bi.bbox_right(), pi.bbox_left());
        ASSERT_GE(bi.bbox_bottom(), pi.bbox_top());
        const int32_t id = b->id;
        Step();
        EXPECT_EQ(P(var::hit_flag), c.hit ? 1 : 0);
        EXPECT_EQ(Alive(id), !c.hit);
        if (Alive(id)) Call("instance_destroy", id);
        Inst(player_).my(var::hit_interval) = 100;  // no death meanwhile
    }
}

TEST_F(PlayerHit, ALaserPieceHitsOnlyWhileEnabled)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Step();
    CInstance* laser = Instance_Create(obj::item_base, 0, 0);  // holds the body table
    ASSERT_NE(laser, nullptr);
    Inst(laser).my(var::length) = 10;
    for (int k = 0; k < 10; ++k) Inst(laser).my(var::list).at(k, 9) = 1;
    CInstance* piece = Instance_Create(obj::laser_hit, 240, 432);
    ASSERT_NE(piece, nullptr);
    Inst(piece).set_mask_index(spr::s_hantei_laser);
    Inst(piece).my(var::parent) = laser->id;
    Inst(piece).my(var::enable_flag) = 0;
    Inst(piece).my(var::no_delete_flag) = 1;
    Inst(piece).set_alarm(0, 8);
    Step();
    EXPECT_EQ(P(var::hit_flag), 0);
    Inst(piece).my(var::enable_flag) = 1;
    const std::vector<Called> f = Step();
    EXPECT_EQ(P(var::hit_flag), 1);
    EXPECT_EQ(P(var::hit_interval), 8);
    const std::vector<int> sounds = Sounds(f);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), snd::se_dead), 1);
}

}  // namespace
