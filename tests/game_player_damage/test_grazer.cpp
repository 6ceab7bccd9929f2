// The graze detector around the player: one graze a bullet, every third
// laser row once, the red item it spills and the sound of the step.
#include <algorithm>
#include <cmath>

#include "tests/game_player_damage/damage_fixture.h"

namespace {

// Places bullets and laser pieces round a player at (240, 432), advances the room one step at a
// time, and reads the outcome from the globals and from the list of engine calls a step returns.
// SetUp zeroes the counters after a first step, so a test counts from zero. RedItems and Played
// filter the call list for spilled items and sounds. A laser test builds its table with MakeLaser,
// then calls AimPieces before a step that should graze, because the alarms that choose the rows
// run down.
class Graze : public PlayerRoom {
protected:
    void SetUp() override
    {
        PlayerRoom::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a half-built room.
        if (HasFatalFailure()) return;
        ASSERT_NE(MakePlayer(obj::player_eldy, false), nullptr);
        // The step lowers this counter, so it is set far above the number of steps a test runs.
        Inst(player_).my(var::muteki) = 100000;  // grazing, never hit
        Step();
        SetGlobal(gvar::now_score, 0);
        SetGlobal(gvar::graze, 0);
        SetGlobal(gvar::item_score, 0);
    }
    static std::vector<Called> RedItems(const std::vector<Called>& calls)
    {
        std::vector<Called> out;
        // The arguments of instance_create are x, y and object, so index 2 selects the kind and
        // indexes 0 and 1 give the spill point.
        for (const Called& c : Named(calls, "instance_create"))
            if (int(c.args.at(2)) == obj::item_red) out.push_back(c);
        return out;
    }
    static int Played(const std::vector<Called>& calls, int sound)
    {
        const std::vector<int> s = Sounds(calls);
        return int(std::count(s.begin(), s.end(), sound));
    }

    // The body table of a laser of ten rows, held by an instance of its own,
    // whose hit pieces stand on the player, row k's piece placed so that its
    // alarm names row k after the alarm pass.
    CInstance* laser_ = nullptr;
    std::vector<CInstance*> pieces_;
    // Returns void because the ASSERT macros need it. In the table, column 9 says that a row is
    // present and column 10 is the mark the detector sets once it has grazed the row.
    void MakeLaser()
    {
        laser_ = Instance_Create(obj::item_base, 0, 0);
        ASSERT_NE(laser_, nullptr);
        Inst(laser_).my(var::length) = 10;
        const Ref list = Inst(laser_).my(var::list);
        for (int k = 0; k < 10; ++k) {
            list.at(k, 9) = 1;
            list.at(k, 10) = 0;
        }
        for (int k = 0; k < 10; ++k) {
            CInstance* p = Instance_Create(obj::laser_hit, 240 + k, 420);
            ASSERT_NE(p, nullptr);
            Inst(p).set_mask_index(spr::s_hantei_laser);
            Inst(p).my(var::parent) = laser_->id;
            Inst(p).my(var::enable_flag) = 1;
            Inst(p).my(var::no_delete_flag) = 0;
            pieces_.push_back(p);
        }
    }
    void AimPieces()
    {
        // The step lowers the alarm by one before it is read, and the row is the length minus the
        // alarm. For k = 4 the alarm is set to 7, falls to 6, and 10 - 6 gives row 4.
        for (int k = 0; k < int(pieces_.size()); ++k) Inst(pieces_[k]).set_alarm(0, 10 - k + 1);
    }
    double Row(int k, int column) { return Val(Inst(laser_).my(var::list).at(k, column)).real(); }
};

TEST_F(Graze, ABulletInTheDiscIsGrazedOnce)
{
    CInstance* b = Bullet(260, 432);
    ASSERT_NE(b, nullptr);
    int items = 0, sounds = 0;
    // The bullet stays in the disc for all ten steps, so a missing mark would show up as up to ten
    // grazes.
    for (int k = 0; k < 10; ++k) {
        const std::vector<Called> f = Step();
        items += int(RedItems(f).size());
        sounds += Played(f, snd::se_graze);
    }
    EXPECT_EQ(G(gvar::now_score), 2000);
    EXPECT_EQ(G(gvar::graze), 1);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(Number(b, var::graze), 3);
}

TEST_F(Graze, AnAppearingBulletWaitsAChangingOneIsGrazed)
{
    // Fire leaves the bullet in its appearing mode, 1, which the next assertion makes sure of.
    CInstance* appearing = Fire(obj::tama_m_ao, 260, 432, 0, 0);
    ASSERT_NE(appearing, nullptr);
    ASSERT_EQ(Number(appearing, var::mf_mode), 1);
    Step();
    EXPECT_EQ(G(gvar::graze), 0);
    EXPECT_EQ(Number(appearing, var::graze), 0) << "not marked";
    int frames = 1;
    // The limit of 30 frames keeps a bullet that never finishes appearing from hanging the test.
    // No step follows the loop, so the graze must come no later than the step that ends the
    // appearance.
    while (Number(appearing, var::mf_mode) != 0 && frames < 30) {
        Step();
        ++frames;
    }
    ASSERT_EQ(Number(appearing, var::mf_mode), 0);
    EXPECT_EQ(G(gvar::graze), 1);

    CInstance* changing = Bullet(220, 432);
    ASSERT_NE(changing, nullptr);
    Inst(changing).my(var::mf_mode) = 2;
    Step();
    EXPECT_EQ(G(gvar::graze), 2);
    // Mode 4 is passed over although the bullet lies 20 pixels from the player, as near as the
    // grazed ones, so the count stays at 2.
    CInstance* hidden = Bullet(240, 452);
    ASSERT_NE(hidden, nullptr);
    Inst(hidden).my(var::mf_mode) = 4;
    Step();
    EXPECT_EQ(G(gvar::graze), 2);
}

TEST_F(Graze, EveryTenthGrazeRaisesTheGreenValue)
{
    SetGlobal(gvar::graze, 8);
    SetGlobal(gvar::item_score, 999985);
    // The count goes 9, 10, 11. The tenth graze would add 10 to 999985, but the cap holds it at
    // 999990, and the eleventh adds nothing.
    const double expected[] = {999985, 999990, 999990};
    for (double e : expected) {
        // A bullet grazes once, so another graze needs a new bullet.
        ASSERT_NE(Bullet(260, 432), nullptr);
        Step();
        EXPECT_EQ(G(gvar::item_score), e) << G(gvar::graze);
    }
    // The same rule away from the cap: the 19th graze leaves 100 alone and the 20th makes it 110.
    SetGlobal(gvar::graze, 18);
    SetGlobal(gvar::item_score, 100);
    ASSERT_NE(Bullet(260, 432), nullptr);
    Step();
    EXPECT_EQ(G(gvar::item_score), 100);
    ASSERT_NE(Bullet(260, 432), nullptr);
    Step();
    EXPECT_EQ(G(gvar::item_score), 110);
}

TEST_F(Graze, OneSoundAStepByHowManyGrazes)
{
    const struct {
        int grazes;
        int graze_sounds, grazes_sounds;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 0}, {4, 0, 1}, {6, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grazes);
        for (int k = 0; k < c.grazes; ++k) ASSERT_NE(Bullet(250 + 3 * k, 450), nullptr);
        const std::vector<Called> f = Step();
        EXPECT_EQ(Played(f, snd::se_graze), c.graze_sounds);
        EXPECT_EQ(Played(f, snd::se_grazes), c.grazes_sounds);
        // The detector's tally for the step must be back at 0 by its end, or grazes would carry
        // over into the next step's choice of sound.
        EXPECT_EQ(Number(First(obj::grazer), var::frame_count), 0);
        Call("instance_destroy", obj::tama_base);
        for (int k = 0; k < 4; ++k) Step();
    }
}

TEST_F(Graze, TheRedItemSpillsFromTheGrazePoint)
{
    const struct {
        int32_t object;
        double distance, direction;
        double item_distance;  // from the player
    } cases[] = {
        {obj::tama_big_ao, 40, 0, 34},    // the centre outside the disc: on its rim
        {obj::tama_big_ao, 44, 135, 34},
        {obj::tama_m_ao, 20, 0, 20},      // inside: at the centre
        {obj::tama_m_ao, 30, 270, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " at " + std::to_string(c.direction));
        const double a = c.direction * M_PI / 180;
        // The sine is subtracted because y grows downward while directions turn anticlockwise. At
        // 44 and 135 degrees the bullet stands up and to the left, and its item is due at about
        // (215.96, 407.96).
        ASSERT_NE(Bullet(240 + c.distance * std::cos(a), 432 - c.distance * std::sin(a), c.object), nullptr);
        const std::vector<Called> f = Step();
        const std::vector<Called> items = RedItems(f);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_NEAR(items[0].args[0], 240 + c.item_distance * std::cos(a), 1e-3);
        EXPECT_NEAR(items[0].args[1], 432 - c.item_distance * std::sin(a), 1e-3);
        // It flies off outward, within 15 degrees of the line, at 1 to 5.
        CInstance* item = nullptr;
        for (CInstance* i : Instances())
            if (i->object_index == obj::item_red && !i->marked) item = i;
        ASSERT_NE(item, nullptr);
        // The remainder folds the difference into -180 to 180, so a direction of 359 against 0
        // counts as -1 and not 359.
        const double off = std::remainder(item->direction - c.direction, 360.0);
        EXPECT_GE(off, -15 - 1e-3);
        EXPECT_LT(off, 15 + 1e-3);
        EXPECT_GE(item->speed, 1 - 1e-6);
        EXPECT_LT(item->speed, 5);
        Call("instance_destroy", obj::tama_base);
        Call("instance_destroy", obj::item_red);
        for (int k = 0; k < 3; ++k) Step();
    }
}

TEST_F(Graze, ALaserIsGrazedAtRowsOneFourAndSeven)
{
    MakeLaser();
    AimPieces();
    const std::vector<Called> f = Step();
    EXPECT_EQ(G(gvar::graze), 3);
    EXPECT_EQ(Played(f, snd::se_graze), 1);
    // Three grazes still share one sound, and the marks show which rows gave them.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Row(k, 10), (k == 1 || k == 4 || k == 7) ? 1 : 0) << k;
    // The alarms have moved on by one, so the pieces are aimed at their old rows again. The marks
    // in column 10 are then what stops a second graze.
    AimPieces();
    Step();
    EXPECT_EQ(G(gvar::graze), 3) << "each row once";
}

TEST_F(Graze, AnAbsentLaserRowOrAnOrphanPieceYieldsNothing)
{
    MakeLaser();
    // Row 4 would graze if present. Without it rows 1 and 7 remain, and row 4 must not be marked
    // either.
    Inst(laser_).my(var::list).at(4, 9) = 0;
    AimPieces();
    Step();
    EXPECT_EQ(G(gvar::graze), 2);
    EXPECT_EQ(Row(4, 10), 0);
    // The laser gone, its pieces stay harmless to the detector.
    Call("instance_destroy", laser_->id);
    Step();
    laser_ = nullptr;
    CInstance* orphan = Instance_Create(obj::laser_hit, 240, 420);
    ASSERT_NE(orphan, nullptr);
    Inst(orphan).set_mask_index(spr::s_hantei_laser);
    // An id this far above those in use names no instance, so the lookup of the parent finds
    // nothing.
    Inst(orphan).my(var::parent) = pieces_[0]->id + 100000;
    Inst(orphan).my(var::enable_flag) = 1;
    // The alarm falls to 9, which with a length of 10 would name row 1, a row that does graze. The
    // missing parent is therefore what keeps the count at 2.
    Inst(orphan).set_alarm(0, 10);
    Step();
    EXPECT_EQ(G(gvar::graze), 2);
}

TEST_F(Graze, TheDetectorKeepsGrazingWhereThePlayerWas)
{
    // Out of play but still present, the player does not stop the detector from grazing.
    Inst(player_).my(var::enable_flag) = 0;
    ASSERT_NE(Bullet(260, 432), nullptr);
    Step();
    EXPECT_EQ(G(gvar::graze), 1);
    Call("instance_destroy", player_->id);
    Step();
    // The pointer is dropped once the step has carried out the destruction. From here the detector
    // has no player to follow and must hold its last position.
    player_ = nullptr;
    CInstance* g = First(obj::grazer);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, 240);
    EXPECT_EQ(g->y, 432);
    ASSERT_NE(Bullet(240, 452), nullptr);
    Step();
    EXPECT_EQ(G(gvar::graze), 2);
    EXPECT_EQ(First(obj::hitmark), nullptr) << "the marker ends with its owner";
}

}  // namespace
