// What the pause menu and its sub-menu draw: entries, colours, the help bar,
// the title, the question of the save-replay layout and the pointing hand.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game_pause/pause_fixture.h"

namespace {

// Records the calls a draw event makes, by name and arguments, and checks them instead of pixels.
// Draw empties the shared log, sets the hook, runs one event and returns a copy of what was
// logged. Named then picks out the calls of one kind, and ColourOf follows the order of calls to
// find the colour a text was drawn in. Between draws the tests run frames with Press or write the
// instance's variables, because drawing alone does not move the menu on.
struct Drawn {
    std::string name;
    std::vector<Val> args;
};

// The hook's lambda captures nothing and cannot see the fixture, so both share this one list.
std::vector<Drawn>& Log()
{
    static std::vector<Drawn> log;
    return log;
}

class MenuDrawing : public PauseGame {
protected:
    // The font size has to be set before lang_font_setting runs, or the script would work from
    // another size.
    void SetUp() override
    {
        PauseGame::SetUp();
        SetGlobal(gvar::shader_enabled, 0);  // the start-up object's finding on a machine without shaders
        // The help line's font, as the start-up sets it.
        SetGlobal(gvar::font_size, 24);
        Run(tsl_Script_lang_font_setting, Saver(), 0);
    }
    // The result is a copy, so a list from an earlier Draw stays valid when the next one clears
    // the log.
    std::vector<Drawn> Draw(CInstance* i, void (*event)(CInstance*, CInstance*))
    {
        Log().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Drawn d{name, {}};
            for (int32_t k = 0; k < argc; ++k) d.args.push_back(Val(*args[k]));
            Log().push_back(d);
        };
        event(i, i);
        // Taken off at once, so that calls made by the test itself, such as make_colour_rgb, are
        // not logged.
        Game_CallHook = nullptr;
        return Log();
    }
    // Keeps the drawing order, so index k is the k-th call of that name. The whole name must
    // match: "draw_sprite" does not pick up "draw_sprite_ext".
    static std::vector<Drawn> Named(const std::vector<Drawn>& calls, const char* name)
    {
        std::vector<Drawn> out;
        for (const Drawn& d : calls)
            if (d.name == name) out.push_back(d);
        return out;
    }
    // The colour set last before the text was drawn.
    static double ColourOf(const std::vector<Drawn>& calls, const std::string& text)
    {
        // -1 means the text was drawn before any colour was set, -2 that it was not drawn at all.
        // Neither is a colour, so both fail a comparison. The first match ends the search.
        double colour = -1;
        for (const Drawn& d : calls) {
            if (d.name == "draw_set_colour") colour = d.args[0].real();
            if (d.name == "draw_text" && d.args.size() > 2 && Text(d.args[2]) == text) return colour;
        }
        return -2;
    }
};

// White is 255 and grey 128 in all three channels (128 * 65793 = 8421504), so the order of the
// channels does not matter here.
constexpr double kWhite = 16777215, kGrey = 8421504;

TEST_F(MenuDrawing, EntriesSpreadFromTheMenusPlace)
{
    Paused(true);
    CInstance* menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    std::vector<Drawn> texts = Named(Draw(menu, tsl_Object_pause_menu_Draw_0), "draw_text");
    ASSERT_EQ(texts.size(), 4u);
    for (const Drawn& t : texts) EXPECT_EQ(t.args[1].real(), 256);  // all on one another at first
    for (int k = 0; k < 40; ++k) Press({});
    texts = Named(Draw(menu, tsl_Object_pause_menu_Draw_0), "draw_text");
    ASSERT_EQ(texts.size(), 4u);
    // The gap closes a tenth of its remaining way to 32 each step: 3.2 after one, 6.08 after two,
    // about 31.53 after 40. The fourth entry then stands near 256 + 3 * 31.53 = 350.6.
    const double spread = 32 * (1 - std::pow(0.9, 40));
    const char* labels[] = {"Resume", "Quit", "Save Replay", "Retry"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Text(texts[size_t(k)].args[2]), labels[k]);
        EXPECT_EQ(texts[size_t(k)].args[0].real(), 272);
        // The tolerance of one pixel leaves room for how the drawn position is rounded.
        EXPECT_NEAR(texts[size_t(k)].args[1].real(), std::round(256 + k * spread), 1.0) << k;
    }
}

TEST_F(MenuDrawing, TheCurrentEntryIsWhiteAndBlinksOnceChosen)
{
    Paused(true);
    CInstance* menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    std::vector<Drawn> calls = Draw(menu, tsl_Object_pause_menu_Draw_0);
    EXPECT_EQ(ColourOf(calls, "Resume"), kWhite);
    EXPECT_EQ(ColourOf(calls, "Quit"), kGrey);
    // Marks the entry as chosen without pressing accept, so the menu's action does not run and
    // only the drawing changes.
    Inst(menu).my(var::move_flag) = 1;
    const struct {
        int count;
        double colour;
    } cases[] = {{0, kGrey}, {2, kGrey}, {3, kWhite}, {5, kWhite}, {6, kGrey}};
    // The counts lie at the edges of runs of three: grey at 0 and 2, white at 3 and 5, grey again
    // at 6. No step runs between draws, so the count stays as written.
    for (const auto& c : cases) {
        Inst(menu).my(var::count) = c.count;
        EXPECT_EQ(ColourOf(Draw(menu, tsl_Object_pause_menu_Draw_0), "Resume"), c.colour) << c.count;
    }
}

TEST_F(MenuDrawing, TheHelpBarAndTitleFollowThePauseDrawer)
{
    CInstance* drawer = Paused(true);
    CInstance* menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    Inst(drawer).my(var::blur) = 1;
    Press({});
    // One step with the drawer's blur at 1 gives a state of 0.5. The checks below depend on it:
    // the bar's alpha is half the state, 0.25, and the title's alpha is the state itself.
    EXPECT_EQ(Of(menu, var::state), 0.5);
    const std::vector<Drawn> calls = Draw(menu, tsl_Object_pause_menu_Draw_0);
    const std::vector<Drawn> bars = Named(calls, "draw_rectangle");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].args[0].real(), 240);
    EXPECT_EQ(bars[0].args[1].real(), 500);
    EXPECT_EQ(bars[0].args[2].real(), 719);
    EXPECT_EQ(bars[0].args[3].real(), 520);
    const std::vector<Drawn> alphas = Named(calls, "draw_set_alpha");
    ASSERT_FALSE(alphas.empty());
    EXPECT_EQ(alphas[0].args[0].real(), 0.25);
    const std::vector<Drawn> sprites = Named(calls, "draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].args[0].real(), spr::s_pause_title);
    EXPECT_EQ(sprites[0].args[1].real(), 2);
    EXPECT_EQ(sprites[0].args[2].real(), 480);
    EXPECT_EQ(sprites[0].args[3].real(), 160);
    // Argument 8 of draw_sprite_ext is the alpha.
    EXPECT_EQ(sprites[0].args[8].real(), 0.5);
    const std::vector<Drawn> hands = Named(calls, "draw_sprite");
    // The hand is drawn with plain draw_sprite, so the title's draw_sprite_ext is not counted
    // here.
    ASSERT_EQ(hands.size(), 1u);
    EXPECT_EQ(hands[0].args[0].real(), spr::s_yubi);
}

TEST_F(MenuDrawing, TheSaveQuestionHasNoBarAndNoTitle)
{
    Paused(false);
    CInstance* menu = OpenMenu(7);
    ASSERT_NE(menu, nullptr);
    const std::vector<Drawn> calls = Draw(menu, tsl_Object_pause_menu_Draw_0);
    EXPECT_TRUE(Named(calls, "draw_rectangle").empty());
    EXPECT_TRUE(Named(calls, "draw_sprite_ext").empty());
    EXPECT_EQ(ColourOf(calls, "Save Replay?"), Call("make_colour_rgb", 255, 255, 96).real());
    // This loop checks nothing if the question is missing; the colour check above catches that, as
    // ColourOf would return -2.
    for (const Drawn& t : Named(calls, "draw_text"))
        if (Text(t.args[2]) == "Save Replay?") {
            EXPECT_EQ(t.args[0].real(), 256);
            EXPECT_EQ(t.args[1].real(), 208);
        }
    // The question and its two entries.
    EXPECT_EQ(Named(calls, "draw_text").size(), 3u);
}

TEST_F(MenuDrawing, WithTheSubMenuOpenTheEntryIsPaleBlueAndTheHandHidden)
{
    Paused(true);
    CInstance* menu = OpenMenu(0);
    ASSERT_NE(menu, nullptr);
    // Puts the cursor on "Quit", whose accept opens the sub-menu.
    Inst(menu).my(var::now) = 1;
    Press({});
    Press({kZ});
    CInstance* sub = First(obj::pause_menu_sub);
    ASSERT_NE(sub, nullptr);
    const std::vector<Drawn> calls = Draw(menu, tsl_Object_pause_menu_Draw_0);
    EXPECT_EQ(ColourOf(calls, "Quit"), Call("make_colour_rgb", 180, 240, 255).real());
    EXPECT_TRUE(Named(calls, "draw_sprite").empty());

    // The sub-menu's second row lies 32 (1 - 0.9^n) under its first.
    for (int k = 0; k < 22; ++k) Press({});  // made during the menu's step, it steps from the next frame
    const std::vector<Drawn> rows = Named(Draw(sub, tsl_Object_pause_menu_sub_Draw_0), "draw_text");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0].args[2]), "OK!");
    EXPECT_EQ(Text(rows[1].args[2]), "Cancel");
    // After 22 steps 0.9^22, about 0.098, of the way is left, so the gap is about 28.85. The next
    // check ties the formula to that plain number.
    EXPECT_NEAR(Val(Inst(sub).my(var::space_list)[0]).real(), 32 * (1 - std::pow(0.9, 22)), 1e-9);
    EXPECT_NEAR(32 * (1 - std::pow(0.9, 22)), 28.8, 0.1);
    EXPECT_EQ(ColourOf(Draw(sub, tsl_Object_pause_menu_sub_Draw_0), "OK!"), kWhite);
    ExpectNoError();
}

}  // namespace

namespace {

using NameEntryDrawing = MenuDrawing;

// The alias gives this test a suite name of its own while it keeps MenuDrawing's set-up and
// helpers.
TEST_F(NameEntryDrawing, TheGridTheNameAndTheCaption)
{
    Paused(false);
    CInstance* entry = Make(obj::replay_nameentry, 480, 270);
    ASSERT_NE(entry, nullptr);
    // Two letters, so that ColourOf cannot take a one-character cell for the name.
    Inst(entry).my(var::text) = "AB";
    // Column 12 of row 5 is the last cell of the grid, drawn as text 5 * 13 + 12 = 77.
    Inst(entry).my(var::cur_x) = 12;
    Inst(entry).my(var::cur_y) = 5;
    Inst(entry).my(var::draw_dir) = 90;
    Inst(entry).my(var::eff_add) = 0;
    const std::vector<Drawn> calls = Draw(entry, tsl_Object_replay_nameentry_Draw_0);
    const std::vector<Drawn> texts = Named(calls, "draw_text");
    // Thirteen columns by six rows make the 78 cells; the name follows as text 78 and the caption
    // as text 79.
    ASSERT_EQ(texts.size(), 78u + 2u);  // the cells, the name and the caption
    // Cell (c, r) at (x - 205 + 32c, y - 16 + 40r); "A" is (0, 0), "Z" (12, 1).
    EXPECT_EQ(Text(texts[0].args[2]), "A");
    EXPECT_EQ(texts[0].args[0].real(), 275);
    EXPECT_EQ(texts[0].args[1].real(), 254);
    EXPECT_EQ(Text(texts[25].args[2]), "Z");
    EXPECT_EQ(texts[25].args[0].real(), 275 + 12 * 32);
    EXPECT_EQ(texts[25].args[1].real(), 294);
    // The cursor's cell swings by lengthdir(3, -90): three pixels down.
    EXPECT_EQ(texts[77].args[0].real(), 275 + 12 * 32);
    // 254 + 200 + 3 = 457, the height by which the search below finds this cell.
    EXPECT_EQ(texts[77].args[1].real(), 254 + 5 * 40 + 3);
    EXPECT_EQ(ColourOf(calls, "A"), kGrey);
    EXPECT_EQ(ColourOf(calls, "AB"), kWhite);
    EXPECT_EQ(texts[78].args[0].real(), 480 - 56);
    EXPECT_EQ(texts[78].args[1].real(), 270 - 126);
    EXPECT_EQ(Text(texts[79].args[2]), "Name Entry!");
    EXPECT_EQ(texts[79].args[0].real(), 480);
    EXPECT_EQ(texts[79].args[1].real(), 50);
    EXPECT_EQ(ColourOf(calls, "Name Entry!"), Call("make_colour_rgb", 255, 255, 64).real());
    // The end cell under the cursor is pale yellow.
    double endColour = -1;
    // The end cell is found by its place, not its text; from there the search goes back to the
    // nearest colour set before it. `j-- > 0` tests before it lowers, so the unsigned index stops
    // after 0 instead of wrapping into the body. endColour stays -1 if nothing matches.
    for (size_t k = 0; k < calls.size(); ++k)
        if (calls[k].name == "draw_text" && calls[k].args[0].real() == 275 + 12 * 32 && calls[k].args[1].real() == 457)
            for (size_t j = k; j-- > 0;)
                if (calls[j].name == "draw_set_colour") {
                    endColour = calls[j].args[0].real();
                    break;
                }
    EXPECT_EQ(endColour, Call("make_colour_rgb", 255, 255, 128).real());
    const std::vector<Drawn> blocks = Named(calls, "draw_rectangle");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].args[1].real(), 270 - 126);
    EXPECT_EQ(blocks[0].args[3].real(), 270 - 94);
    // The block runs from the name's height, 144, down to 176. Across, only its width is checked,
    // so its left edge may lie anywhere.
    EXPECT_EQ(blocks[0].args[2].real() - blocks[0].args[0].real(), 15);
    ExpectNoError();
}

}  // namespace
