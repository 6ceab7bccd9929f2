// The game-over menu's picture: ten pieces laid out by the maker, which wait
// on their lines, and which a continue throws, lands and fades.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game_pause/pause_fixture.h"

namespace {

// Checks the ten pieces from their making to their drawing. MakePieces pauses the run, sets the
// two globals and makes the maker, and the pieces are there as soon as that call returns. From
// there a test reads their fields, runs whole frames with Press, or calls one step or draw event
// directly to see that event alone. The landing test clears those pieces and builds its own, so
// that speed and height are known.
class ContinueDisplay : public PauseGame {
protected:
    std::vector<CInstance*> MakePieces(double chara, double continuesLeft)
    {
        Paused(false);
        // Both globals are set before the maker is made, so its creation already finds them.
        SetGlobal(gvar::chara, chara);
        SetGlobal(gvar::continue_rest, continuesLeft);
        maker_ = Make(obj::yeah_maker, 480, 150);
        return OfObject(obj::yeah_obj);
    }
    CInstance* maker_ = nullptr;
};

TEST_F(ContinueDisplay, TheMakerLaysOutTenPieces)
{
    // One row a piece, in the order OfObject lists them. The tilt is given as a range two degrees
    // wide, or as two equal ends where it is fixed.
    const struct {
        double x, y;
        int32_t sprite;
        double frame, rotateLow, rotateHigh, jumpDir, jumpPow, gravity;
    } expected[] = {
        {480, 150, spr::s_yeah, 2, -10, -10, 87, 7, 0.3},
        {414, 154, spr::s_kabinhana, 0, 5, 7, 140, 3, 0.3},
        {546, 154, spr::s_kabinhana, 0, -7, -5, 40, 3, 0.3},
        {414, 154, spr::s_kabin, 0, 5, 7, 140, 3, 0.3},
        {546, 154, spr::s_kabin, 0, -7, -5, 40, 3, 0.3},
        {530, 155, spr::s_ihai, 0, -13, -11, 70, 5.5, 0.3},
        {442, 188, spr::s_senkopot, 0, 6, 8, 110, 6, 0.4},
        {503, 200, spr::s_orin, 0, 6, 8, 75, 6, 0.35},
        {512, 208, spr::s_orin, 1, -17, -15, 30, 5, 0.2},
        {448, 224, spr::s_continue, 1, 0, 0, 170, 3, 0.3},
    };
    const std::vector<CInstance*> pieces = MakePieces(2, 1);
    ASSERT_EQ(pieces.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k + 1);
        const auto& e = expected[k];
        CInstance* p = pieces[k];
        EXPECT_EQ(p->x, e.x);
        EXPECT_EQ(p->y, e.y);
        EXPECT_EQ(p->sprite_index, e.sprite);
        EXPECT_EQ(p->image_index, e.frame);
        EXPECT_GE(Of(p, var::rotate), e.rotateLow);
        EXPECT_LE(Of(p, var::rotate), e.rotateHigh);
        EXPECT_EQ(Of(p, var::jump_dir), e.jumpDir);
        EXPECT_EQ(Of(p, var::jump_pow), e.jumpPow);
        // Fractions such as 0.3 have no exact binary form, so the gravity gets a tolerance; the
        // columns compared exactly hold whole numbers or halves.
        EXPECT_NEAR(p->gravity, e.gravity, 1e-6);
        // The lower a piece stands, the smaller its depth: -2150 at y 150, -2224 at y 224.
        // GameMaker draws smaller depths later, so lower pieces cover higher ones.
        EXPECT_EQ(p->depth, -2000 - e.y);
        EXPECT_EQ(Of(p, var::col), 0);
        EXPECT_EQ(p->image_speed, 0);
    }
    ExpectNoError();
}

TEST_F(ContinueDisplay, AWaitingPieceFadesInOnItsLine)
{
    const std::vector<CInstance*> pieces = MakePieces(0, 3);
    ASSERT_EQ(pieces.size(), 10u);
    for (int step = 1; step <= 30; ++step) {
        Press({});
        for (CInstance* p : pieces) {
            // Its gravity pulls it one step's worth below; its step puts it back.
            ASSERT_NEAR(p->y - p->ystart, p->gravity, 1e-5) << step;
            // Step 21 gives 252 and step 22 would give 264, so the cap of 255 is tested from step
            // 22 to 30.
            ASSERT_EQ(Of(p, var::col), std::min(12 * step, 255)) << step;
        }
    }
    ExpectNoError();
}

TEST_F(ContinueDisplay, ASlowLandingRestsWithoutDustAndAFastOneBounces)
{
    const std::vector<CInstance*> pieces = MakePieces(0, 3);
    ASSERT_EQ(pieces.size(), 10u);
    for (CInstance* p : pieces) Call("instance_destroy", p->id);
    const struct {
        double vspeed;
        bool rests;
        int dust, pebbles;
    } cases[] = {{0.5, true, 0, 0}, {0.4, true, 0, 0}, {3, false, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vspeed);
        // Effects of an earlier case may still be alive, so only the increase is compared.
        const int dustBefore = Count(obj::ef_death_sand), pebblesBefore = Count(obj::ef_zyari);
        CInstance* p = Make(obj::yeah_obj, 300, 200);
        Inst piece(p);
        // A thrown piece (flag 1) is set one pixel below the line it was made on, at y 200, and
        // moving down: the moment of landing.
        piece.my(var::flag) = 1;
        piece.set_gravity(0);
        piece.set_y(201);
        piece.set_vspeed(c.vspeed);
        piece.my(var::rotate) = 4;
        // Calling the event directly leaves out the engine's own movement, so the speeds below
        // come from this step alone.
        tsl_Object_yeah_obj_Step_0(p, p);
        EXPECT_EQ(Of(p, var::dead_flag), c.rests ? 1 : 0);
        EXPECT_EQ(Count(obj::ef_death_sand) - dustBefore, c.dust);
        EXPECT_EQ(Count(obj::ef_zyari) - pebblesBefore, c.pebbles);
        if (c.rests) {
            EXPECT_EQ(p->vspeed, 0);
            EXPECT_EQ(Of(p, var::rotate), 0);
            EXPECT_EQ(Of(p, var::gap), 0);
        } else {
            // The bounce turns the speed round and keeps three quarters of it: 3 becomes -2.25.
            // The tilt keeps 85 per cent: 4 becomes 3.4.
            EXPECT_NEAR(p->vspeed, -2.25, 1e-6);
            EXPECT_NEAR(Of(p, var::rotate), 3.4, 1e-9);
            // 4.5 pixels of shake, eased once in the same step.
            EXPECT_NEAR(Of(p, var::gap), 4.05, 1e-6);
        }
        Call("instance_destroy", p->id);
    }
    ExpectNoError();
}

TEST_F(ContinueDisplay, PiecesAreHiddenWhileAReplayIsNamedOrSaved)
{
    MakePieces(0, 3);
    for (int k = 0; k < 3; ++k) Press({});
    std::vector<std::string> calls;
    // The hook's lambda captures nothing, so it reaches the local list through a static pointer,
    // aimed anew at each run.
    static std::vector<std::string>* log = nullptr;
    log = &calls;
    Game_CallHook = [](const char* name, int32_t, Value**) {
        if (std::string(name) == "draw_sprite_ext") log->push_back(name);
    };
    CInstance* piece = OfObject(obj::yeah_obj)[0];
    tsl_Object_yeah_obj_Draw_0(piece, piece);
    // One call with nothing open proves that the hook records, which gives the empty lists below
    // their meaning.
    EXPECT_EQ(calls.size(), 1u);
    for (int32_t opener : {obj::replay_save_list, obj::replay_nameentry}) {
        calls.clear();
        CInstance* shown = Make(opener, 480, 270);
        tsl_Object_yeah_obj_Draw_0(piece, piece);
        EXPECT_TRUE(calls.empty()) << opener;
        Call("instance_destroy", shown->id);
    }
    // The hook must go before `calls` leaves scope, since `log` still points at it.
    Game_CallHook = nullptr;
}

}  // namespace
