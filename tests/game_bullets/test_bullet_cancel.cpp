// Cancelling bullets from outside: the sound, whom each scope spares, the
// circle's edge, and hidden bullets that leave no burst.
#include "tests/game_bullets/bullet_fixture.h"

namespace {

// Judges a cancel by three things: which ids are still alive, how many bursts stand in the room,
// and which sounds the hook in BulletRoom recorded.
class BulletCancel : public BulletRoom {
protected:
    // Counts over the whole room, so bursts left from an earlier cancel add to the number; those
    // already marked for removal are skipped.
    int Bursts() const
    {
        int n = 0;
        for (CInstance* i : Instances())
            if (i->object_index == obj::ef_bullet_break2 && !i->marked) ++n;
        return n;
    }
    // The hook stores the sound's index as text, so the expected index is turned into text as
    // well.
    std::string BreakSound() const { return std::to_string(snd::se_break_fairy); }
};

TEST_F(BulletCancel, ScopesAndSound)
{
    struct Case {
        std::vector<double> args;
        int sounds;
        bool plain_gone, spared_gone;
    };
    // With no arguments the flagged bullet is spared and the sound plays; {0} cancels the same
    // bullets silently; {1, 1} takes the flagged one too; {1, 2} plays the sound but leaves both
    // of these bullets.
    const Case cases[] = {
        {{}, 1, true, false},
        {{0}, 0, true, false},
        {{1, 1}, 1, true, true},
        {{1, 2}, 1, false, false},
    };
    for (const Case& c : cases) {
        CInstance* plain = Fire(obj::tama_m_ao, 100, 100, 0, 1, 0);
        CInstance* spared = Fire(obj::tama_km_ao, 150, 100, 0, 1, 0);
        Inst(spared).my(var::no_delete_flag) = 1;
        // Ids are copied now because the pointers may no longer be valid once frames have run.
        const int32_t plainId = plain->id, sparedId = spared->id;
        PlayedSounds().clear();
        // The pointers refer into values, so both arrays must outlive the call; two slots fit the
        // longest case, and only the first args.size() are filled.
        Val values[2];
        Value* pointers[2];
        for (size_t k = 0; k < c.args.size(); ++k) {
            values[k] = Val(c.args[k]);
            pointers[k] = values[k].get();
        }
        Val result;
        tsl_Script_tama_delete(keeper_, keeper_, result.get(), int(c.args.size()), pointers);
        const std::string label = "arguments " + std::to_string(c.args.size());
        EXPECT_EQ(result.real(), 0) << label;
        EXPECT_EQ(int(PlayedSounds().size()), c.sounds) << label;
        if (c.sounds) EXPECT_EQ(PlayedSounds()[0], BreakSound());
        EXPECT_EQ(!Alive(plainId), c.plain_gone) << label;
        EXPECT_EQ(!Alive(sparedId), c.spared_gone) << label;
        Frames(4);  // let the sound guard pass and the dead leave
        // Survivors are removed so that the next case acts on its own two bullets only.
        for (int id : {plainId, sparedId})
            if (Alive(id)) Call("instance_destroy", id);
        Frames(1);
    }
    ExpectNoError();
}

TEST_F(BulletCancel, SoundWithNoBullets)
{
    Run(tsl_Script_tama_delete, keeper_);
    // Comparing the whole list also proves that the sound plays once.
    EXPECT_EQ(PlayedSounds(), std::vector<std::string>{BreakSound()});
    EXPECT_EQ(Bursts(), 0);
}

TEST_F(BulletCancel, CircleIncludesItsEdgeAndHiddenLeaveNoBurst)
{
    // With the centre at 100, 100 and a radius of 30, this bullet is exactly 30 away and the next
    // 30.5; the flagged one is only 10 away, so distance cannot be what saves it.
    CInstance* edge = Fire(obj::tama_m_ao, 130, 100, 0, 0, 0);
    CInstance* outside = Fire(obj::tama_m_ao, 130.5, 100, 0, 0, 0);
    CInstance* spared = Fire(obj::tama_m_ao, 100, 110, 0, 0, 0);
    Inst(spared).my(var::no_delete_flag) = 1;
    // Hiding is set after the first three bullets are made and reset after the fourth, so only
    // that one is fired under it.
    Run(tsl_Script_bullet_set_hiding, keeper_, 30);
    CInstance* hidden = Fire(obj::tama_m_ao, 100, 90, 0, 0, 0);
    Run(tsl_Script_bullet_reset, keeper_);
    const int32_t ids[] = {edge->id, outside->id, spared->id, hidden->id};
    PlayedSounds().clear();
    Run(tsl_Script_tama_delete_circle, keeper_, 100, 100, 30);
    EXPECT_FALSE(Alive(ids[0])) << "exactly r away is inside";
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_TRUE(Alive(ids[2]));
    EXPECT_FALSE(Alive(ids[3]));
    EXPECT_EQ(Bursts(), 1) << "the hidden one leaves none";
    // Unlike tama_delete without arguments, the circle makes no sound.
    EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(BulletCancel, BulletDeleteCancelsTheCaller)
{
    CInstance* b = Fire(obj::tama_m_ao, 100, 100, 0, 0, 0);
    const int32_t id = b->id;
    // The script runs with the bullet itself as the caller, not the keeper.
    Run(tsl_Script_bullet_delete, b);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Bursts(), 1);
}

}  // namespace

namespace {

TEST_F(BulletCancel, ChangeCircleCancelsTheSameSelection)
{
    CInstance* inside = Fire(obj::tama_m_ao, 110, 100, 0, 0, 0);
    CInstance* outside = Fire(obj::tama_m_ao, 200, 100, 0, 0, 0);
    // At the very centre of the circle, so only its flag can keep it alive.
    CInstance* spared = Fire(obj::tama_m_ao, 100, 100, 0, 0, 0);
    Inst(spared).my(var::no_delete_flag) = 1;
    const int32_t ids[] = {inside->id, outside->id, spared->id};
    SetGlobal(gvar::deltama, 0);
    Run(tsl_Script_tama_change_circle, keeper_, 100, 100, 20);
    const CInstance* item = First(obj::item_white);
    ASSERT_NE(item, nullptr) << "the first cancelled bullet of a bomb leaves an item";
    // The item stands at the cancelled bullet's x, not at the circle's centre of 100.
    EXPECT_FLOAT_EQ(item->x, 110);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_TRUE(Alive(ids[2]));
    EXPECT_EQ(Bursts(), 1);
}

}  // namespace

namespace {

// Where the thinning allows no item the bullet is still cancelled, with its
// burst, and nothing rises from it.
TEST_F(BulletCancel, ChangeCircleWithoutAnItemStillCancels)
{
    struct Case {
        double deltama;
        bool item;
    };
    const Case cases[] = {{200, false}, {201, true}, {1600, false}, {1604, true}};
    for (const Case& c : cases) {
        CInstance* b = Fire(obj::tama_m_ao, 110, 100, 0, 0, 0);
        const int32_t id = b->id;
        // Set afresh before each call, so no case depends on the value the one before left behind.
        SetGlobal(gvar::deltama, c.deltama);
        Run(tsl_Script_tama_change_circle, keeper_, 100, 100, 20);
        const std::string label = "deltama " + std::to_string(int(c.deltama));
        EXPECT_FALSE(Alive(id)) << label;
        EXPECT_EQ(First(obj::item_white) != nullptr, c.item) << label;
        EXPECT_EQ(Bursts(), 1) << label;
        Frames(1);
        // Bursts and items must go before the next case: a leftover burst would make the count 2,
        // and the item from 201 would still be found at 1600, where none is expected.
        for (CInstance* i : Instances())
            if (!i->marked && (i->object_index == obj::item_white || i->object_index == obj::ef_bullet_break2))
                Call("instance_destroy", i->id);
        Frames(1);
    }
    ExpectNoError();
}

}  // namespace
