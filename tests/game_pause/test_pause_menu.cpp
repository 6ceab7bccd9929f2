// The pause menu's cursor, its entries' actions and the OK!/Cancel sub-menu.
#include <string>
#include <vector>

#include "tests/game_pause/pause_fixture.h"

namespace {

// Plays the pause menu by keys and reads what each choice leaves behind in the menu, the drawer,
// the globals and the sounds. Open pauses a run, sets its continues, opens a menu of the given
// type and empties the sound list. "Quit" and "Retry" go through the sub-menu, which is tied to
// the menu by ids; while it is open the menu takes no input. In the drawer, flag 1 stands while
// the menu is open and 2 once a choice closes it. Tests with several cases open a new menu or
// reset the cursor for each.
class PauseMenu : public PauseGame {
protected:
    // The run's continues are set after the run starts, before the menu opens.
    CInstance* Open(int type, bool withDrawer = true, double continued = 0, double continuesLeft = 2)
    {
        drawer_ = Paused(withDrawer);
        SetGlobal(gvar::continue_flag, continued);
        SetGlobal(gvar::continue_rest, continuesLeft);
        CInstance* menu = OpenMenu(type);
        // Cleared after opening, so Played reports only what the test's own keys caused.
        Sounds().clear();
        return menu;
    }
    // Reads the drawer the last Open stored; the tests that open a menu without a drawer do not
    // call it.
    double Drawer(Var v) const { return VarOf(drawer_, v).real(); }
    // Looked up anew at each call, so it gives null once the sub-menu has closed.
    static CInstance* Sub() { return First(obj::pause_menu_sub); }
    // The gap below entry k: Space(menu, 0) lies between "Resume" and "Quit".
    static double Space(CInstance* i, int k) { return Val(Inst(i).my(var::space_list)[k]).real(); }

    CInstance* drawer_ = nullptr;
};

TEST_F(PauseMenu, TheCursorWrapsAndRepeatsWhileHeld)
{
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    Tap({kUp});
    EXPECT_EQ(Of(menu, var::now), 3);
    Tap({kDown});
    EXPECT_EQ(Of(menu, var::now), 0);
    EXPECT_TRUE(Played(snd::se_cursor));

    // Held down: a step at held frames 1, 30 and 38.
    for (int held = 1; held <= 40; ++held) {
        Press({kDown});
        // From entry 0, frames 1 to 29 stand on 1, frames 30 to 37 on 2 and frames 38 to 40 on 3:
        // one long wait, then repeats eight frames apart.
        const int expected = held < 30 ? 1 : held < 38 ? 2 : 3;
        ASSERT_EQ(Of(menu, var::now), expected) << held;
    }
    ExpectNoError();
}

// The input object never holds both directions; the menu is stepped with
// both pulses set as if it had.
TEST_F(PauseMenu, UpAndDownInOneStepCancelOut)
{
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    CInstance* input = nullptr;
    for (CInstance* i : OfObject(obj::input)) input = i;
    ASSERT_NE(input, nullptr);
    // 0 and 3 are the ends, where up or down alone would wrap, so the pair has to cancel out there
    // too.
    for (int now : {0, 1, 3}) {
        Inst(menu).my(var::now) = now;
        Inst(input).my(var::repeat_up) = 1;
        Inst(input).my(var::repeat_down) = 1;
        // Accept and menu are cleared so that nothing but the two directions can act. The step is
        // called directly, which keeps the input object from overwriting these pulses first.
        Inst(input).my(var::push_accept) = 0;
        Inst(input).my(var::push_menu) = 0;
        tsl_Object_pause_menu_Step_0(menu, menu);
        EXPECT_EQ(Of(menu, var::now), now);
    }
}

TEST_F(PauseMenu, AcceptOnQuitOpensTheConfirmationUnderIt)
{
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    Tap({kDown});
    Press({kZ});
    CInstance* sub = Sub();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Of(menu, var::child_id), sub->id);
    EXPECT_EQ(Of(sub, var::parent_id), menu->id);
    EXPECT_EQ(sub->x, 272 + 96);
    EXPECT_EQ(Of(menu, var::move_flag), 0);
    // With a tenth of the way closed each step, 60 steps leave 0.9^60, about 0.002: under 0.18 of
    // 96 and 0.06 of 32, inside the tolerances below.
    for (int k = 0; k < 60; ++k) Press({});
    // The rows under "Quit" move 64 pixels further down; the sub-menu sits
    // right under "Quit".
    EXPECT_NEAR(Space(menu, 1), 96, 0.2);
    EXPECT_NEAR(Space(menu, 0), 32, 0.1);
    EXPECT_NEAR(Space(menu, 2), 32, 0.1);
    // That is about 256 + 32 + 32 = 320. The next entry has moved to about 384, which leaves room
    // for the sub-menu's two rows, 32 apart.
    EXPECT_NEAR(sub->y, 256 + 32 + Space(menu, 0), 0.5);

    // Input now moves only the sub-menu.
    Tap({kDown});
    EXPECT_EQ(Of(menu, var::now), 1);
    EXPECT_EQ(Of(sub, var::now), 1);
    // On an ordinary pause this key would resume, so the unchanged flags show that the menu does
    // not read it while its sub-menu is open.
    Tap({kEscape});
    EXPECT_EQ(Of(menu, var::move_flag), 0);
    EXPECT_EQ(Drawer(var::flag), 1);
    ExpectNoError();
}

TEST_F(PauseMenu, OkOnQuitEndsTheRunAndOkOnRetryRestartsIt)
{
    const struct {
        int entry;
        double quitFlag;
    } cases[] = {{1, 1}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        CInstance* menu = Open(0);
        ASSERT_NE(menu, nullptr);
        // Starts each case from an open drawer, so the 2 below can only come from "OK!".
        Inst(drawer_).my(var::flag) = 1;
        Inst(menu).my(var::now) = c.entry;
        Tap({kZ});
        ASSERT_NE(Sub(), nullptr);
        Sounds().clear();
        Press({kZ});  // "OK!"
        EXPECT_EQ(G(gvar::quit_flag), c.quitFlag);
        EXPECT_EQ(Drawer(var::flag), 2);
        // Handed 2; the drawer's closing took its first step in the same frame.
        EXPECT_NEAR(Drawer(var::blur), 2 - 0.06666, 1e-6);
        // The music is not resumed and the screen goes black, unlike "Resume", which sets the
        // music flag to 1.
        EXPECT_EQ(Drawer(var::bgm_resume_flag), 0);
        EXPECT_EQ(Drawer(var::blackout_flag), 1);
        EXPECT_EQ(Of(menu, var::move_flag), 1);
        EXPECT_EQ(Of(Sub(), var::move_flag), 1);
        EXPECT_TRUE(Played(snd::se_accept));
        // Cleared so that the next case starts without the flag this one set.
        SetGlobal(gvar::quit_flag, 0);
        Release();
    }
    ExpectNoError();
}

TEST_F(PauseMenu, TheSubMenuClosesOnCancelEitherWay)
{
    const struct {
        std::vector<int> keys;
        int sound;
    } cases[] = {{{kDown, kZ}, snd::se_accept}, {{kX}, snd::se_cancel}};
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sound);
        // Set for every case, because the check at the end of the first leaves the cursor on entry
        // 2.
        Inst(menu).my(var::now) = 1;
        Tap({kZ});
        ASSERT_NE(Sub(), nullptr);
        for (int k : c.keys) {
            // Cleared before every key, so only the sound of the last one, which closes the
            // sub-menu, is left to check.
            Sounds().clear();
            Tap({k});
        }
        EXPECT_EQ(Sub(), nullptr);
        EXPECT_TRUE(Played(c.sound));
        EXPECT_EQ(G(gvar::quit_flag), 0);
        Press({});
        // The menu lets go of the closed sub-menu by setting child_id back to -1; the check allows
        // it one more frame.
        EXPECT_EQ(Of(menu, var::child_id), -1);
        Tap({kDown});  // usable again
        EXPECT_EQ(Of(menu, var::now), 2);
    }
    ExpectNoError();
}

TEST_F(PauseMenu, AcceptAndCancelTogetherAccept)
{
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    Press({kZ, kX});  // "Resume"
    EXPECT_EQ(Drawer(var::flag), 2);
    EXPECT_EQ(Drawer(var::bgm_resume_flag), 1);
    EXPECT_EQ(Of(menu, var::move_flag), 1);
    ExpectNoError();
}

TEST_F(PauseMenu, TheMenuInputResumesOnlyTheOrdinaryPause)
{
    const struct {
        int type;
        bool resumes;
    } cases[] = {{0, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CInstance* menu = Open(c.type);
        ASSERT_NE(menu, nullptr);
        Inst(drawer_).my(var::flag) = 1;
        // Away from "Resume", so a resume shows in the cursor too: it jumps to 0, while a refused
        // key leaves it at 1.
        Inst(menu).my(var::now) = 1;
        Press({kEscape});
        EXPECT_EQ(Drawer(var::flag), c.resumes ? 2 : 1);
        EXPECT_EQ(Of(menu, var::now), c.resumes ? 0 : 1);
        EXPECT_EQ(Of(menu, var::move_flag), c.resumes ? 1 : 0);
        EXPECT_EQ(Played(snd::se_accept), c.resumes);
        Release();
    }
    ExpectNoError();
}

TEST_F(PauseMenu, CancelKeepsTheMenuInputUnread)
{
    CInstance* menu = Open(0);
    ASSERT_NE(menu, nullptr);
    // Escape alone would close this menu, as the test before shows; with cancel held as well,
    // nothing changes.
    Press({kX, kEscape});
    EXPECT_EQ(Drawer(var::flag), 1);
    EXPECT_EQ(Of(menu, var::move_flag), 0);
}

TEST_F(PauseMenu, AfterAContinueRetryTakesTheThirdPlaceAndAsksFirst)
{
    CInstance* menu = Open(0, true, 1);
    ASSERT_NE(menu, nullptr);
    // One entry fewer than in the ordinary menu, so "Retry" moves from index 3 to index 2.
    EXPECT_EQ(Of(menu, var::menu_num), 3);
    Inst(menu).my(var::now) = 2;
    Tap({kZ});
    ASSERT_NE(Sub(), nullptr);
    Press({kZ});
    EXPECT_EQ(G(gvar::quit_flag), 2);
    // In the ordinary menu "Save Replay" stands at index 2; no slot list may open from there now.
    EXPECT_EQ(Count(obj::replay_save_list), 0);
    ExpectNoError();
}

TEST_F(PauseMenu, SaveReplayWaitsSixteenStepsExceptForYes)
{
    const struct {
        int type, entry, wait;
    } cases[] = {{4, 2, 16}, {5, 2, 16}, {6, 2, 16}, {7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CInstance* menu = Open(c.type, false);
        ASSERT_NE(menu, nullptr);
        Inst(menu).my(var::now) = c.entry;
        Press({kZ});
        // The first check comes right after the accepting frame, then sixteen more frames pass
        // before the list appears. With a wait of 0 the loop is skipped, and the list must be
        // there in the frame of the key itself.
        for (int k = 0; k < c.wait; ++k) {
            ASSERT_EQ(Count(obj::replay_save_list), 0) << k;
            EXPECT_EQ(Of(menu, var::move_flag), 1);
            Press({});
        }
        ASSERT_EQ(Count(obj::replay_save_list), 1);
        // The menu is put to sleep, not destroyed, while the slot list is open.
        EXPECT_FALSE(Active(menu));
        Release();
    }
}

TEST_F(PauseMenu, NoFadesToTheRoomTheRunCameFrom)
{
    // Set before the menu opens, so the fade's target can be told from the room the run would
    // otherwise return to.
    SetGlobal(gvar::back_room, rm::rm_replay);
    CInstance* menu = Open(7, false);
    ASSERT_NE(menu, nullptr);
    Tap({kDown});
    Press({kZ});
    const std::vector<CInstance*> fades = OfObject(obj::fade_out);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(VarOf(fades[0], var::next_room).real(), rm::rm_replay);
    // This way out goes by the fade alone and leaves the quit flag untouched.
    EXPECT_EQ(G(gvar::quit_flag), 0);
    EXPECT_EQ(Of(menu, var::move_flag), 1);
}

TEST_F(PauseMenu, ContinueNeedsAContinueLeft)
{
    CInstance* menu = Open(1, true, 0, 0);
    ASSERT_NE(menu, nullptr);
    // The maker comes with the game-over menu; it must still be there after the refused continue.
    ASSERT_EQ(Count(obj::yeah_maker), 1);
    Press({kZ});
    EXPECT_TRUE(Played(snd::se_cancel));
    EXPECT_EQ(Of(menu, var::move_flag), 0);
    EXPECT_EQ(Drawer(var::flag), 1);
    EXPECT_EQ(Count(obj::yeah_maker), 1);
    Release();
    // A refusal does not lock the menu: the cursor still moves.
    Tap({kDown});
    EXPECT_EQ(Of(menu, var::now), 1);
    ExpectNoError();
}

TEST_F(PauseMenu, AContinueTakesOneAndThrowsThePieces)
{
    CInstance* menu = Open(1, true, 0, 2);
    ASSERT_NE(menu, nullptr);
    for (int k = 0; k < 3; ++k) Press({});
    Press({kZ});
    EXPECT_TRUE(Played(snd::se_extend));
    EXPECT_TRUE(Played(snd::se_break_burn));
    EXPECT_EQ(G(gvar::continue_rest), 1);
    EXPECT_EQ(G(gvar::continue_flag), 1);
    EXPECT_EQ(Drawer(var::flag), 2);
    EXPECT_EQ(Drawer(var::bgm_resume_flag), 1);
    EXPECT_EQ(Count(obj::yeah_maker), 0);
    const std::vector<CInstance*> pieces = OfObject(obj::yeah_obj);
    ASSERT_EQ(pieces.size(), 10u);
    for (CInstance* p : pieces) {
        EXPECT_EQ(Of(p, var::flag), 1);
        // y grows downwards, so a negative speed means upwards.
        EXPECT_LT(p->vspeed, 0);  // on its way up
    }
    EXPECT_EQ(Count(obj::name_entry_fire), 48);
    EXPECT_EQ(Count(obj::ef_death_sand), 32);
    ExpectNoError();
}

TEST_F(PauseMenu, RetryFromTheGameOverMenuFadesThePiecesWhereTheyStand)
{
    CInstance* menu = Open(1, true, 0, 2);
    ASSERT_NE(menu, nullptr);
    // At 12 a step the pieces reach 255 by step 22, so after 25 they are fully lit, which the step
    // count below relies on.
    for (int k = 0; k < 25; ++k) Press({});
    Inst(menu).my(var::now) = 3;
    Tap({kZ});
    Press({kZ});
    EXPECT_EQ(G(gvar::quit_flag), 2);
    EXPECT_EQ(Count(obj::yeah_maker), 0);
    std::vector<CInstance*> pieces = OfObject(obj::yeah_obj);
    ASSERT_EQ(pieces.size(), 10u);
    for (CInstance* p : pieces) EXPECT_EQ(Of(p, var::dead_flag), 1);
    // Counts the frame of "OK!" as the first. 21 steps take 252 off 255 and leave 3, so the 22nd
    // ends the fade. The limit of 40 stops the loop if the pieces never go.
    int steps = 1;
    while (Count(obj::yeah_obj) > 0 && steps < 40) {
        Press({});
        ++steps;
    }
    EXPECT_EQ(steps, 22);  // lit 255, they fade 12 a step
}

}  // namespace
