// Pausing a stage: what the pause freezes and keeps, the pause screen's
// blur and menu, the end of a pause, and the two-step replay pause.
#include <algorithm>
#include <cmath>

#include "runner/core/io.h"
#include "tests/game_screen/screen_fixture.h"

namespace {

// Runs real frames of a stage, pauses it and checks what is frozen, drawn and woken. A pauser
// instance starts the pause in its begin step: with menu_flag set it leads to a pause drawer and,
// fifteen steps in, to a menu; without it, to the two-step replay pause. Tests end a menu pause by
// writing the drawer's flag and blur, then running 31 frames. The later fixtures build on Pause to
// check the menu's layout for a pause type and the order in which woken instances run.
constexpr int vk_escape = 27;

// Starts from a stage that has run for three frames. stageInput_ is taken before any pause,
// because during one the menus have an input instance of their own and a lookup by object finds
// that one, not the frozen one.
class Pause : public ScreenRun {
protected:
    void SetUp() override
    {
        ScreenRun::SetUp();
        if (HasFatalFailure()) return;
        InStage();
        // A failed ASSERT inside InStage only returns from InStage, so SetUp has to stop itself
        // here or it would go on without a stage.
        if (HasFatalFailure()) return;
        Frames(3);
        stageInput_ = First(obj::input);
        ASSERT_NE(stageInput_, nullptr);
        // A known beginning lets the tests recognise the stage's own record after the pause.
        SetVar(stageInput_, var::rep_string, "recorded so far");
        // Something that moves, to see the freeze.
        Inst(Controller()).set_hspeed(2);
    }
    // The player's menu input goes down for one step.
    void PressMenu()
    {
        IO_OnKeyDown(vk_escape, false);
        Frame();
        IO_OnKeyUp(vk_escape);
    }
    // The room's instances in the order events run, frozen or not.
    static std::vector<int32_t> Order()
    {
        std::vector<int32_t> out;
        if (!Run_CurrentRoom) return out;
        // Walks the room's active list from its head, because the sequence of that list is what
        // the order tests compare. Instances marked for destruction are left out.
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
            if (!i->marked) out.push_back(i->id);
        return out;
    }
    // Ids in the room's deactivated list, in list order. It needs a current room.
    static std::vector<int32_t> Frozen()
    {
        std::vector<int32_t> out;
        for (CInstance* i = Run_CurrentRoom->deactivatedInstances.head; i; i = i->next) out.push_back(i->id);
        return out;
    }
    // Keeps the sequence of order and drops ids that are not in keep, so that two lists can be
    // compared on the ids they share. Only({5, 7, 9}, {9, 5}) gives {5, 9}.
    static std::vector<int32_t> Only(const std::vector<int32_t>& order, const std::vector<int32_t>& keep)
    {
        std::vector<int32_t> out;
        for (int32_t id : order)
            if (std::find(keep.begin(), keep.end(), id) != keep.end()) out.push_back(id);
        return out;
    }
    // The first argument of a logged audio_play_sound is the sound's index. The answer covers only
    // the calls passed in, so clear the log before the step of interest.
    static bool Played(const std::vector<Drawn>& calls, int32_t sound)
    {
        for (const Drawn& d : Named(calls, "audio_play_sound"))
            if (d.args[0] == sound) return true;
        return false;
    }
    // Pauses for a menu as the player does, and steps into the pause.
    void PlayerPause()
    {
        ClearCalls();
        PressMenu();  // the player's end step makes the pauser
        ASSERT_EQ(OfObject(obj::pauser).size(), 1u);
        Frame();  // it acts in its begin step
    }
    // Null while no drawer is active, which the closing tests take as the sign that the pause is
    // over.
    CInstance* Drawer() const { return First(obj::pause_drawer); }
    // A pauser made as game over or a stage end makes it.
    void MenuPauser(int type)
    {
        SetGlobal(gvar::pause_type, type);
        // Creation alone does not pause anything: the pauser acts in its begin step, so menu_flag
        // can still be set afterwards, and the caller must then run a frame or that event.
        const int32_t id = Call("instance_create", 0, 0, obj::pauser).i32();
        for (CInstance* i : OfObject(obj::pauser))
            if (i->id == id) SetVar(i, var::menu_flag, 1);
    }
    // Saves an INI file with the menu's help texts and points lang_folder at it. Call it before
    // creating a menu, since the menu has its texts as soon as it is created. With withRetry false
    // one key is left out, for the case of a missing text.
    void WriteLanguage(bool withRetry = true)
    {
        std::string text = "[pause]\r\nresume=\"Back in\"\r\ncontinue=\"Continues: \"\r\nquit=\"Leave\"\r\n"
                           "save_replay=\"Keep it\"\r\nreplay_again=\"Once more\"\r\n";
        if (withRetry) text += "retry=\"Again\"\r\n";
        WriteSaved("language/jpn/system", text);
        SetGlobal(gvar::lang_folder, "language/jpn/");
    }

    CInstance* stageInput_ = nullptr;
};

TEST_F(Pause, TheMenuInputFreezesEveryStageInstanceAndKeepsTheInput)
{
    const std::vector<int32_t> before = Order();
    PlayerPause();
    ExpectNoError();
    const std::vector<Drawn> calls = ScreenCalls();
    EXPECT_TRUE(Played(calls, snd::se_pause));
    // The stage's input, frozen with the stage, holds its record as the pause found it.
    const std::string recorded = VarOf(stageInput_, var::rep_string).text();
    // rfind from position 0 tests for a prefix only, since frames recorded after SetUp may have
    // added to the text.
    EXPECT_EQ(recorded.rfind("recorded so far", 0), 0u);
    // The replay's input1 must hold the same record. A null text is turned into an empty one
    // first, because a std::string cannot be built from null.
    EXPECT_EQ(Rep("input1").text() ? std::string(Rep("input1").text()) : "", recorded);
    Frames(5);
    EXPECT_EQ(std::string(VarOf(stageInput_, var::rep_string).text()), recorded) << "no frame is recorded while paused";
    EXPECT_EQ(G(gvar::back_stage), rm::rm_stage_1);

    // Only the persistent managers, the new drawer and the menus' input run.
    for (CInstance* i : Instances()) {
        if (i->marked || i->persistent) continue;
        EXPECT_TRUE(i->object_index == obj::pause_drawer || i->object_index == obj::input)
            << "still running: object " << i->object_index;
    }
    ASSERT_NE(Drawer(), nullptr);
    ASSERT_EQ(OfObject(obj::input).size(), 1u);
    EXPECT_NE(OfObject(obj::input)[0], stageInput_);
    const std::vector<int32_t> frozen = Frozen();
    EXPECT_EQ(G(gvar::deactive_instance_num), double(frozen.size()));
    // Each id in the game's own list must also be in the room's deactivated list. The order of the
    // two is not compared here.
    for (int k = 0; k < int(frozen.size()); ++k)
        EXPECT_NE(std::find(frozen.begin(), frozen.end(), int32_t(Element(gvar::deactive_instance_list, k))),
                  frozen.end());
    EXPECT_NE(std::find(frozen.begin(), frozen.end(), stageInput_->id), frozen.end());
    // The pauser listed every instance, itself among them, then went.
    EXPECT_GE(G(gvar::instance_num), double(before.size() + 1));
    EXPECT_TRUE(OfObject(obj::pauser).empty());

    CInstance* controller = nullptr;
    // A lookup by object does not find frozen instances, so the controller is fetched from the
    // deactivated list by its parent object.
    for (CInstance* i = Run_CurrentRoom->deactivatedInstances.head; i; i = i->next)
        if (Object_IsDescendantOf(i->object_index, obj::stage_base)) controller = i;
    ASSERT_NE(controller, nullptr);
    const double x = controller->x;
    const double alarm = controller->alarm[0];
    Frames(20);
    EXPECT_EQ(Controller(), nullptr) << "frozen instances are not found";
    EXPECT_EQ(controller->x, x) << "a frozen instance does not move";
    EXPECT_EQ(controller->alarm[0], alarm) << "nor count its alarms";
}

TEST_F(Pause, TheMenuOpensFifteenStepsInAndTheBlurRisesToTwo)
{
    PlayerPause();
    CInstance* drawer = Drawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_NEAR(VarOf(drawer, var::blur).real(), 0.06666, 1e-12) << "the pause step opens too";
    // PlayerPause has already run the first step, so this loop covers steps 2 to 14 and the frame
    // after it is the fifteenth.
    for (int step = 2; step <= 14; ++step) Frame();
    EXPECT_TRUE(OfObject(obj::pause_menu).empty());
    Frame();
    ASSERT_EQ(OfObject(obj::pause_menu).size(), 1u) << "after 15 steps";
    EXPECT_EQ(OfObject(obj::pause_menu)[0]->x, 272);
    EXPECT_EQ(OfObject(obj::pause_menu)[0]->y, 256);
    for (int step = 16; step <= 30; ++step) Frame();
    // The blur rises by 0.06666 a step, so thirty steps give 1.9998, just short of 2, and the flag
    // is still 0. The 31st step stops the blur at exactly 2 and moves the flag to 1.
    EXPECT_NEAR(VarOf(drawer, var::blur).real(), 1.9998, 1e-9);
    EXPECT_EQ(VarOf(drawer, var::flag).real(), 0);
    Frame();
    EXPECT_EQ(VarOf(drawer, var::blur).real(), 2);
    EXPECT_EQ(VarOf(drawer, var::flag).real(), 1);
    Frames(5);
    EXPECT_EQ(VarOf(drawer, var::blur).real(), 2);
    ExpectNoError();
}

TEST_F(Pause, ThePauseScreenShowsTheFrozenFieldBlurredAndBlue)
{
    DrawOf(manager_);  // the last picture taken before the pause
    const double surface = G(gvar::game_surface);
    PlayerPause();
    // Set by hand so that the tint can be checked without running the whole opening.
    SetVar(Drawer(), var::blur, 2);
    const std::vector<Drawn> calls = DrawOf(Drawer());
    ExpectNoError();
    EXPECT_TRUE(Named(calls, "surface_copy_part").empty()) << "the field is not captured again";
    const std::vector<Drawn> field = Named(calls, "draw_surface_part_ext");
    ASSERT_EQ(field.size(), 1u);
    // A colour is red + green * 256 + blue * 65536. One unit of blur takes 100 off red and 50 off
    // green: a blur of 2 leaves 55 and 155, the blur of 1 further down leaves 155 and 205. Blue
    // stays at 255.
    const double tint = 55 + 155 * 256 + 255 * 65536;
    EXPECT_EQ(field[0].args, (std::vector<double>{surface, 0, 0, 480, 512, 240, 14, 1, 1, tint, 1}));
    EXPECT_FALSE(TextsOf(calls, "HiScore").empty()) << "the panel stays";

    SetVar(Drawer(), var::blur, 1);
    EXPECT_EQ(Named(DrawOf(Drawer()), "draw_surface_part_ext")[0].args[9], 155 + 205 * 256 + 255 * 65536);

    // The drawer takes no new picture during a pause, so once the surface is gone it has to leave
    // the field out and still raise no error.
    Call("surface_free", surface);
    const std::vector<Drawn> bare = DrawOf(Drawer());
    ExpectNoError();
    EXPECT_TRUE(Named(bare, "draw_surface_part_ext").empty());
    EXPECT_TRUE(Named(bare, "shader_set").empty());
}

TEST_F(Pause, WhileOpenThePanelKeepsCountingAndRollingTheScore)
{
    PlayerPause();
    CInstance* drawer = Drawer();
    const double count = G(gvar::panel_count);
    // A gap of 150 is small enough for the panel to close in one step, so a single frame must
    // bring it level with the run's score.
    SetGlobal(gvar::now_score, VarOf(drawer, var::dr_score).real() + 150);
    Frame();
    EXPECT_EQ(G(gvar::panel_count), count + 1);
    EXPECT_EQ(VarOf(drawer, var::dr_score).real(), G(gvar::now_score));
}

// As the menu ends it: closing flag and a full blur, whatever the opening reached.
TEST_F(Pause, ClosingTakesThirtyOneStepsAndWakesExactlyTheFrozenInOrder)
{
    const std::vector<int32_t> before = Order();
    PlayerPause();
    const std::string recorded = VarOf(stageInput_, var::rep_string).text();
    const std::vector<int32_t> frozen = Frozen();
    Frames(3);
    CInstance* drawer = Drawer();
    SetVar(drawer, var::flag, 2);
    SetVar(drawer, var::blur, 2);
    // Closing takes 0.06666 off the blur per step. Thirty steps leave 2 - 1.9998 = 0.0002, so the
    // drawer must still be there; the 31st step uses up the rest and ends the pause.
    for (int step = 1; step <= 30; ++step) {
        Frame();
        ASSERT_NE(Drawer(), nullptr) << "closing step " << step;
    }
    EXPECT_NEAR(VarOf(drawer, var::blur).real(), 0.0002, 1e-9);
    Frame();
    ExpectNoError();
    EXPECT_EQ(Drawer(), nullptr);
    EXPECT_TRUE(OfObject(obj::pause_menu).empty());
    EXPECT_TRUE(Frozen().empty());
    ASSERT_EQ(OfObject(obj::input).size(), 1u);
    EXPECT_EQ(OfObject(obj::input)[0], stageInput_) << "the stage's own input is back, the menus' one gone";
    EXPECT_EQ(std::string(VarOf(stageInput_, var::rep_string).text()), recorded);
    // Both orders are cut down to the ids that were frozen, so instances that came or went during
    // the pause do not disturb the comparison.
    EXPECT_EQ(Only(Order(), frozen), Only(before, frozen)) << "the woken instances run in their old order";
    // blackout_flag was not set, so this close must leave no curtain behind.
    EXPECT_TRUE(OfObject(obj::blackout_curtain).empty());

    const double x = Controller()->x;
    Frame();
    EXPECT_EQ(Controller()->x, x + 2) << "the stage moves on";
}

TEST_F(Pause, AQuitFadesToBlackAndLeavesACurtain)
{
    PlayerPause();
    CInstance* drawer = Drawer();
    SetVar(drawer, var::flag, 2);
    SetVar(drawer, var::blur, 2);
    SetVar(drawer, var::blackout_flag, 1);
    Frames(15);
    const std::vector<Drawn> calls = DrawOf(drawer);
    const std::vector<Drawn> alphas = Named(calls, "draw_set_alpha");
    ASSERT_GE(alphas.size(), 2u);
    // After 15 closing steps the blur is 2 - 0.9999 = 1.0001, which puts the black cover at an
    // alpha of about 0.5. It is the second to last alpha set in the event; one more call follows
    // it.
    EXPECT_NEAR(alphas[alphas.size() - 2].args[0], 1 - VarOf(drawer, var::blur).real() / 2, 1e-12);
    // With the 15 steps above this makes 31, the full length of a close.
    Frames(16);
    EXPECT_EQ(Drawer(), nullptr);
    ASSERT_EQ(OfObject(obj::blackout_curtain).size(), 1u);
    const std::vector<Drawn> curtain = DrawOf(OfObject(obj::blackout_curtain)[0]);
    const std::vector<Drawn> fill = Named(curtain, "draw_rectangle");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].args, (std::vector<double>{0, 0, 960, 540, 0}));
}

TEST_F(Pause, EndOfStageOpensTheMenuWithoutTheSound)
{
    // Emptied before the pauser exists, so a pause sound found in the log could only come from
    // this pause.
    ClearCalls();
    MenuPauser(3);
    Frame();
    ExpectNoError();
    EXPECT_FALSE(Played(ScreenCalls(), snd::se_pause));
    EXPECT_NE(Drawer(), nullptr);
    EXPECT_EQ(Controller(), nullptr);
}

TEST_F(Pause, AnInstanceMarkedForDestructionIsNotFrozen)
{
    MenuPauser(1);
    CInstance* pauser = OfObject(obj::pauser)[0];
    CInstance* player = First(obj::player);
    ASSERT_NE(player, nullptr);
    const int32_t gone = player->id;
    Call("instance_destroy", gone);
    // The destroyed player is only marked so far and still in the room. Firing the begin step
    // directly lets the pauser meet it in that state, before a frame can remove it.
    PerformInstanceEvent(pauser, pauser, kEventStep, 1);
    ExpectNoError();
    const int n = int(G(gvar::deactive_instance_num));
    // Without a filled list the loop below would check nothing and pass.
    ASSERT_GT(n, 0);
    for (int k = 0; k < n; ++k) EXPECT_NE(Element(gvar::deactive_instance_list, k), gone);
}

TEST_F(Pause, TheDrawerStartsFromTheScoreThePanelShowed)
{
    // The shown score and the run's score are equal, so the manager's roll-up in the same frame
    // changes nothing and the drawer's value can only be the one handed over.
    SetVar(manager_, var::dr_score, 4321);
    SetGlobal(gvar::now_score, 4321);
    MenuPauser(0);
    Frame();
    ASSERT_NE(Drawer(), nullptr);
    EXPECT_EQ(VarOf(Drawer(), var::dr_score).real(), 4321);
}

TEST_F(Pause, WithoutAScreenManagerTheDrawersScoreIsZero)
{
    Call("instance_destroy", obj::stage_draw_manager);
    Frame();
    ASSERT_EQ(First(obj::stage_draw_manager), nullptr);
    // A score other than 0 tells a drawer left at 0 from one that took the run's score.
    SetGlobal(gvar::now_score, 5000);
    MenuPauser(0);
    Frame();
    ASSERT_NE(Drawer(), nullptr);
    EXPECT_EQ(VarOf(Drawer(), var::dr_score).real(), 0) << "the pauser set it after the begin step ran";
}

TEST_F(Pause, ARecordedPressInPlaybackFreezesTwoStepsOnly)
{
    const std::vector<int32_t> before = Order();
    const double x = Controller()->x;
    Call("instance_create", 0, 0, obj::pauser);  // as in playback: no menu
    ClearCalls();
    Frame();  // the pauser acts: nothing else runs from here
    ExpectNoError();
    ASSERT_EQ(OfObject(obj::rep_pause).size(), 1u);
    std::vector<Drawn> calls = ScreenCalls();
    const std::vector<Drawn> drawing = Named(calls, "draw_enable_drawevent");
    ASSERT_FALSE(drawing.empty());
    EXPECT_EQ(drawing.back().args[0], 0) << "the first frozen step is not drawn";
    // Room speed is in steps per second, so at 9999 the undrawn step takes almost no time. It must
    // be back at 60 once the stage wakes.
    EXPECT_EQ(Room_GetSpeed(), 9999);
    // Persistent instances get no exception here, unlike in the menu pause, where they go on
    // running.
    for (CInstance* i : Instances())
        if (!i->marked) EXPECT_EQ(i->object_index, obj::rep_pause) << "only the replay pause runs";
    EXPECT_EQ(Controller(), nullptr);

    ClearCalls();
    Frame();
    EXPECT_TRUE(Frozen().empty()) << "every instance is active again";
    EXPECT_TRUE(OfObject(obj::rep_pause).empty());
    EXPECT_EQ(Room_GetSpeed(), 60);
    EXPECT_EQ(Named(ScreenCalls(), "draw_enable_drawevent").back().args[0], 1);
    EXPECT_EQ(Only(Order(), before), before) << "and runs in its old order";
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->x, x) << "the two frozen steps moved nothing";
    EXPECT_FALSE(Played(calls, snd::se_pause));
    // The first frame after the pause moves the controller by its speed of 2 again, so the wake
    // itself added no movement.
    Frame();
    EXPECT_EQ(Controller()->x, x + 2);
}

}  // namespace

namespace {

// type and continued go into the globals the menu reads; the rest is what it must then hold.
// labels and help run in parallel by entry, confirm lists the entries whose check_flag must be 1,
// and title and now are the menu variables of those names.
struct LayoutCase {
    int type;
    double continued;
    std::vector<std::string> labels;
    std::vector<int> confirm;
    std::vector<std::string> help;
    double title, now;
};

// Creates pause menus directly, with no pause around them, so their variables can be read straight
// after creation.
class MenuSetUp : public Pause {
protected:
    // The globals are set before the instance is made, because the menu chooses its layout on
    // creation. The continue_rest of 2 is what appears in "Continues: 2". The new menu is found by
    // its id, not by its object, so another menu in the room cannot be returned for it; null means
    // it was not found.
    CInstance* Menu(int type, double continued)
    {
        SetGlobal(gvar::pause_type, type);
        SetGlobal(gvar::continue_flag, continued);
        SetGlobal(gvar::continue_rest, 2);
        const int32_t id = Call("instance_create", 272, 256, obj::pause_menu).i32();
        for (CInstance* i : OfObject(obj::pause_menu))
            if (i->id == id) return i;
        return nullptr;
    }
    // A null text becomes a marker, so a comparison fails with a readable message.
    static std::string Text(const Val& v) { return v.text() ? v.text() : "<not text>"; }
    // Reads element k of an instance's array variable through the variable's slot.
    static Val At(CInstance* i, Var v, int k)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), k);
        return out;
    }
};

TEST_F(MenuSetUp, EachPauseTypeHasItsLayout)
{
    WriteLanguage();
    // With types 0 and 1 a continued run loses "Save Replay", so "Retry" moves from entry 3 to
    // entry 2 and its confirm index moves with it. Type 6 keeps the entry although the run was
    // continued; there only replay_enable, checked below, turns 0.
    const LayoutCase cases[] = {
        {0, 0, {"Resume", "Quit", "Save Replay", "Retry"}, {1, 3}, {"Back in", "Leave", "Keep it", "Again"}, 2, 0},
        {0, 1, {"Resume", "Quit", "Retry"}, {1, 2}, {"Back in", "Leave", "Again"}, 2, 0},
        {1, 0, {"Continue", "Quit", "Save Replay", "Retry"}, {1, 3}, {"Continues: 2", "Leave", "Keep it", "Again"}, -4, 0},
        {1, 1, {"Continue", "Quit", "Retry"}, {1, 2}, {"Continues: 2", "Leave", "Again"}, -4, 0},
        {3, 1, {"Quit", "Replay Again"}, {}, {"Leave", "Once more"}, 3, 0},
        {4, 0, {"Retry", "Quit", "Save Replay"}, {}, {"Again", "Leave", "Keep it"}, 1, 1},
        {5, 0, {"Retry", "Quit", "Save Replay"}, {}, {"Again", "Leave", "Keep it"}, 0, 0},
        {6, 1, {"Retry", "Quit", "Save Replay"}, {}, {"Again", "Leave", "Keep it"}, 1, 1},
        {7, 0, {"Yes", "No"}, {}, {"", ""}, -4, 0},
    };
    for (const LayoutCase& c : cases) {
        CInstance* menu = Menu(c.type, c.continued);
        ASSERT_NE(menu, nullptr);
        ExpectNoError();
        const std::string what = "type " + std::to_string(c.type) + " continued " + std::to_string(int(c.continued));
        EXPECT_EQ(VarOf(menu, var::menu_type).real(), c.type) << what;
        EXPECT_EQ(VarOf(menu, var::replay_enable).real(), c.continued > 0.5 ? 0 : 1) << what;
        ASSERT_EQ(VarOf(menu, var::menu_num).real(), double(c.labels.size())) << what;
        for (int k = 0; k < int(c.labels.size()); ++k) {
            EXPECT_EQ(Text(At(menu, var::tex_list, k)), c.labels[k]) << what;
            EXPECT_EQ(Text(At(menu, var::help, k)), c.help[k]) << what << " entry " << k;
            EXPECT_EQ(At(menu, var::space_list, k).real(), 0);
        }
        // Covers five slots although the longest menu here has four entries, so a slot past the
        // end must read 0 too.
        for (int k = 0; k < 5; ++k) {
            const bool confirm = std::find(c.confirm.begin(), c.confirm.end(), k) != c.confirm.end();
            EXPECT_EQ(At(menu, var::check_flag, k).real(), confirm ? 1 : 0) << what << " entry " << k;
        }
        EXPECT_EQ(VarOf(menu, var::title).real(), c.title) << what;
        EXPECT_EQ(VarOf(menu, var::now).real(), c.now) << what;
        EXPECT_EQ(OfObject(obj::yeah_maker).size(), c.type == 1 ? 1u : 0u) << what;
        // A menu of type 1 also makes a yeah_maker. Both are destroyed and a frame is run, so the
        // next case counts from none.
        Call("instance_destroy", obj::yeah_maker);
        Call("instance_destroy", menu->id);
        Frame();
    }
}

TEST_F(MenuSetUp, StartingStateOfTheMenu)
{
    WriteLanguage();
    CInstance* menu = Menu(0, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(VarOf(menu, var::item_height).real(), 32);
    EXPECT_EQ(VarOf(menu, var::disable_color).real(), 8421504);
    EXPECT_EQ(VarOf(menu, var::selected_color).real(), 180 + 240 * 256 + 255 * 65536);
    EXPECT_EQ(VarOf(menu, var::child_id).real(), -1);
    EXPECT_EQ(VarOf(menu, var::cursor_x).real(), 256);
    EXPECT_EQ(VarOf(menu, var::cursor_y).real(), 0);
    EXPECT_EQ(VarOf(menu, var::draw_cursor_x).real(), 256);
    EXPECT_EQ(VarOf(menu, var::draw_cursor_y).real(), 272);
    EXPECT_EQ(VarOf(menu, var::count).real(), 0);
    EXPECT_EQ(VarOf(menu, var::state).real(), 0);
    EXPECT_EQ(VarOf(menu, var::move_flag).real(), 0);
    // help_org also holds texts this menu does not show: type 0 has no "Replay Again" entry, yet
    // its text is at index 5.
    EXPECT_EQ(Text(At(menu, var::help_org, 5)), "Once more");
    ExpectNoError();
}

TEST_F(MenuSetUp, AMissingHelpKeyReadsError)
{
    WriteLanguage(false);
    CInstance* menu = Menu(0, 0);
    ASSERT_NE(menu, nullptr);
    // "Retry" is entry 3 of this layout, so the left-out key shows up there. Entry 0 proves that
    // the rest of the file was still read.
    EXPECT_EQ(Text(At(menu, var::help, 3)), "error");
    EXPECT_EQ(Text(At(menu, var::help, 0)), "Back in");
}

// The menu the pause screen opens takes the layout the stopping code chose.
TEST_F(MenuSetUp, ThePauseScreensMenuHasTheLayoutOfItsPauseType)
{
    WriteLanguage();
    MenuPauser(4);
    // The pauser acts in the first of these frames, and the menu opens in the fifteenth.
    Frames(15);
    ASSERT_EQ(OfObject(obj::pause_menu).size(), 1u);
    CInstance* menu = OfObject(obj::pause_menu)[0];
    EXPECT_EQ(VarOf(menu, var::menu_num).real(), 3);
    EXPECT_EQ(VarOf(menu, var::now).real(), 1);
    EXPECT_EQ(Text(At(menu, var::tex_list, 1)), "Quit");
}

}  // namespace

namespace {

// Compares two orders across a pause: that of the room's active list and that in which `with`
// visits the instances of one object. They are taken separately, as one could survive while the
// other changes.
class PauseOrder : public Pause {
protected:
    // The depth is set only after creation, so the tests run a frame before they take the first
    // order.
    CInstance* Make(double depth) const
    {
        const int32_t id = Call("instance_create", 0, 0, obj::debug_drawer).i32();
        for (CInstance* i : Instances())
            if (i->id == id) {
                Inst(i).set_depth(depth);
                return i;
            }
        return nullptr;
    }
    // The object's instances as `with` visits them.
    std::vector<int32_t> WithOrder()
    {
        std::vector<int32_t> out;
        // `with` runs inside a script that has a self and an other. The manager serves as both, so
        // it must exist when this is called.
        Script s(manager_, manager_, "test");
        for (CInstance* i : s.with(obj::debug_drawer)) out.push_back(i->id);
        return out;
    }
    void PauseAndResume()
    {
        PlayerPause();
        CInstance* drawer = Drawer();
        ASSERT_NE(drawer, nullptr);
        SetVar(drawer, var::flag, 2);
        SetVar(drawer, var::blur, 2);
        // A full blur needs 31 closing steps to run out.
        Frames(31);
        ASSERT_EQ(Drawer(), nullptr);
    }
};

// A persistent instance made after a stage instance of the same depth keeps
// running after it; instances of one object keep the order `with` visits.
TEST_F(PauseOrder, APauseKeepsTheOrderOfEveryInstance)
{
    CInstance* deeper = Make(10);
    CInstance* shallower = Make(5);
    CInstance* stays = Make(10);
    ASSERT_TRUE(deeper && shallower && stays);
    // The pause leaves this one active while deeper, of the same depth, is frozen. Simply adding
    // woken instances at the end of the list would put deeper behind it.
    Inst(stays).set_persistent(1);
    Frame();
    const std::vector<int32_t> order = Order();
    const std::vector<int32_t> visits = WithOrder();
    ASSERT_EQ(visits.size(), 3u);

    PauseAndResume();
    ExpectNoError();
    // Each order is cut to the ids the other one holds, so only the sequence of those present both
    // times counts.
    EXPECT_EQ(Only(Order(), order), Only(order, Order()));
    EXPECT_EQ(WithOrder(), visits);
}

TEST_F(PauseOrder, AReplayPauseKeepsTheOrderOfEveryInstance)
{
    // No persistent instance is needed here, since a replay pause freezes those as well and has to
    // bring them back in place.
    CInstance* deeper = Make(10);
    CInstance* shallower = Make(5);
    ASSERT_TRUE(deeper && shallower);
    Frame();
    const std::vector<int32_t> order = Order();
    const std::vector<int32_t> visits = WithOrder();
    Call("instance_create", 0, 0, obj::pauser);
    // One frame to freeze and one to wake.
    Frames(2);
    ASSERT_TRUE(OfObject(obj::rep_pause).empty());
    EXPECT_EQ(Only(Order(), order), Only(order, Order()));
    EXPECT_EQ(WithOrder(), visits);
}

}  // namespace
