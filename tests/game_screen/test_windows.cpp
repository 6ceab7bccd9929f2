// What the stage screen shows for given run values: the field overlays, the
// boss markers and the side windows' texts, icons and bars.
#include <cmath>
#include <functional>

#include "runner/app/run.h"
#include "tests/game_screen/screen_fixture.h"

namespace {

// These tests give the stage screen's manager a known state, let it draw once or more, and check
// the recorded draw calls. SetUp enters the stage and puts the side windows at rest; a test then
// writes game globals or manager variables and calls Draw, which returns the calls in drawing
// order and expects no error. The helpers pick calls out of that list by sprite, text or position.
// Values must be set before the Draw that should show them, and they stay set for later draws in
// the same test.
class Windows : public ScreenRun {
protected:
    void SetUp() override
    {
        ScreenRun::SetUp();
        // A fatal assertion inside the base SetUp only leaves that function, so without this
        // return InStage would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        InStage();
        // Slid in, no blink: the windows stand at their places.
        for (int i = 0; i < 4; ++i) SetElement(gvar::panel_anim, i, 0);
        // At zero the rank number is drawn; other values of this countdown can hide it.
        SetGlobal(gvar::panel_flash, 0);
    }
    std::vector<Drawn> Draw()
    {
        std::vector<Drawn> calls = DrawOf(manager_);
        ExpectNoError();
        return calls;
    }
    // The first argument of the sprite calls is the sprite and the second its subimage. In
    // draw_sprite and draw_sprite_ext x and y follow; draw_sprite_part has the source rectangle
    // (left, top, width, height) before them.
    static std::vector<Drawn> SpritesOf(const std::vector<Drawn>& calls, const std::string& name, int32_t sprite)
    {
        std::vector<Drawn> out;
        for (const Drawn& d : Named(calls, name))
            if (d.args[0] == sprite) out.push_back(d);
        return out;
    }
    // The text drawn at (x, y), or "" when none is.
    static std::string TextAt(const std::vector<Drawn>& calls, double x, double y)
    {
        // The first match wins, and the position must match exactly, so tests pass the whole
        // pixels at which the text is drawn. An empty result also fits a call that drew an empty
        // string.
        for (const Drawn& d : calls)
            if ((d.name == "draw_text" || d.name == "draw_text_color") && d.args[0] == x && d.args[1] == y)
                return d.texts[0];
        return "";
    }
    // The last colour set before the call at index k.
    static double ColourBefore(const std::vector<Drawn>& calls, size_t k)
    {
        // Walks back from k - 1. The test-then-decrement form ends at index 0 without wrapping the
        // unsigned counter, and k = 0 gives -1 at once.
        for (size_t j = k; j-- > 0;)
            if (calls[j].name == "draw_set_colour") return calls[j].args[0];
        return -1;
    }
    static size_t IndexOfText(const std::vector<Drawn>& calls, const std::string& text)
    {
        // Finds the first call with this text wherever it stands. A miss gives calls.size(), so
        // callers must assert a smaller index before using it.
        for (size_t k = 0; k < calls.size(); ++k)
            if ((calls[k].name == "draw_text" || calls[k].name == "draw_text_color") && calls[k].texts[0] == text)
                return k;
        return calls.size();
    }
};

TEST_F(Windows, GaugeCellsFillByTheItemsOfTheirLevel)
{
    SetGlobal(gvar::pow_level, 1);
    // Taken from the game's own table, so the test holds for whatever need it has; it must be
    // above zero for half of it to mean a half-filled cell.
    const double first = Element(gvar::need_item, 1);
    ASSERT_GT(first, 0);
    SetGlobal(gvar::pow_gauge, first / 2);
    std::vector<Drawn> calls = Draw();
    ASSERT_EQ(SpritesOf(calls, "draw_sprite", spr::s_bgauge_e).size(), 3u);
    const std::vector<Drawn> fills = SpritesOf(calls, "draw_sprite_part", spr::s_bgauge_e);
    ASSERT_EQ(fills.size(), 3u);
    // Half of the first need shows 14 pixels of the fill: source left 2, top 0, width 14, height
    // 16, drawn at x 2, y 500. The third cell's fill starts at 66, two cells of 32 further on.
    EXPECT_EQ(fills[0].args, (std::vector<double>{double(spr::s_bgauge_e), 1, 2, 0, 14, 16, 2, 500}));
    EXPECT_LE(fills[1].args[4], 0) << "a cell whose items are not reached shows no fill";
    EXPECT_EQ(fills[2].args[6], 66);

    SetGlobal(gvar::pow_level, 4);
    // The count picks the frame of the full cells: at 10 they show subimages 5, 6 and 7, each one
    // ahead of its left neighbour.
    SetVar(manager_, var::count, 10);
    calls = Draw();
    const std::vector<Drawn> full = SpritesOf(calls, "draw_sprite", spr::s_bgauge_c);
    ASSERT_EQ(full.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(full[i].args[1], 5 + i);
        EXPECT_EQ(full[i].args[2], 32 * i);
        EXPECT_EQ(full[i].args[3], 500);
    }
}

TEST_F(Windows, HeartsAndTheOverflowMark)
{
    struct Case {
        double rest;
        size_t hearts;
        bool mark;
    };
    // Nine is the most hearts drawn, going left from 468 in steps of 12, so the ninth stands at
    // 372 and the plus at 364. Exactly 9 lives show no plus, 12 show nine hearts and the plus, and
    // -1 shows nothing.
    for (const Case& c : {Case{0, 0, false}, Case{9, 9, false}, Case{12, 9, true}, Case{-1, 0, false}}) {
        SetGlobal(gvar::rest, c.rest);
        const std::vector<Drawn> calls = Draw();
        const std::vector<Drawn> hearts = SpritesOf(calls, "draw_sprite", spr::s_miniheart);
        ASSERT_EQ(hearts.size(), c.hearts) << c.rest;
        for (size_t i = 0; i < hearts.size(); ++i) EXPECT_EQ(hearts[i].args[2], 468 - 12.0 * i);
        EXPECT_EQ(TextAt(calls, 364, 502) == "+", c.mark) << c.rest;
    }
}

TEST_F(Windows, BossMarkersFadeBeyondTheFieldsSides)
{
    // No boss may exist yet; otherwise the empty marker list and the single marker expected later
    // would not depend on the one made below.
    CInstance* boss = First(obj::boss_base);
    ASSERT_EQ(boss, nullptr);
    EXPECT_TRUE(SpritesOf(Draw(), "draw_sprite_ext", spr::s_enemy_marker).empty());

    const int32_t id = Call("instance_create", 0, 100, obj::boss_base).i32();
    CInstance* made = nullptr;
    // The create call gives an id, while the setters need the instance itself, so it is looked up
    // in the instance list.
    for (CInstance* i : Instances())
        if (i->id == id) made = i;
    ASSERT_NE(made, nullptr);
    Inst(made).set_image_blend(0x00FF00);
    struct Case {
        double x, alpha, drawnX;
    };
    // The marker stands at 240 + x without the fraction: 240.4 gives 480. Its alpha runs over 32
    // pixels centred on each side: (x + 16) / 32 on the left, so -16 gives 0 and 0 gives 0.5, and
    // the mirror of it on the right, so 464 still gives 1 and 480 gives 0.5.
    for (const Case& c : {Case{0, 0.5, 240}, Case{240.4, 1, 480}, Case{480, 0.5, 720}, Case{-16, 0, 224},
                          Case{464, 1, 704}}) {
        Inst(made).set_x(c.x);
        const std::vector<Drawn> markers = SpritesOf(Draw(), "draw_sprite_ext", spr::s_enemy_marker);
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0].args[2], c.drawnX) << c.x;
        EXPECT_EQ(markers[0].args[3], 533);
        EXPECT_EQ(markers[0].args[7], 0x00FF00);
        EXPECT_DOUBLE_EQ(markers[0].args[8], c.alpha) << c.x;
    }
}

TEST_F(Windows, ScoreLinesFollowTheDisplayedScorePastTheRecord)
{
    SetGlobal(gvar::hi_score, 1234567);
    SetVar(manager_, var::dr_score, 1234567);
    std::vector<Drawn> calls = Draw();
    EXPECT_EQ(TextAt(calls, 936, 44), "1,234,567");
    EXPECT_EQ(TextAt(calls, 936, 92), "1,234,567");
    // The upper line shows the larger of the two values. One point above the old record is shown
    // although hi_score itself is only 1000; below, a score of 999 leaves the record's 1,000 in
    // place.
    SetVar(manager_, var::dr_score, 1234568);
    SetGlobal(gvar::hi_score, 1000);
    calls = Draw();
    EXPECT_EQ(TextAt(calls, 936, 44), "1,234,568");
    SetVar(manager_, var::dr_score, 999);
    calls = Draw();
    EXPECT_EQ(TextAt(calls, 936, 44), "1,000");
    EXPECT_EQ(TextAt(calls, 936, 92), "999");
}

TEST_F(Windows, LivesCountAndIcons)
{
    struct Case {
        double rest;
        const char* text;
        size_t icons;
        double spacing;
    };
    // The count is held between 0 and 99 for both text and icons. Three icons stand 24 apart at
    // 772, 796 and 820; 99 icons have 98 gaps squeezed into 140 pixels, so the last stands near
    // 912.
    for (const Case& c : {Case{-1, "00", 0, 0}, Case{3, "03", 3, 24}, Case{1, "01", 1, 24},
                          Case{150, "99", 99, 140.0 / 98}}) {
        SetGlobal(gvar::rest, c.rest);
        const std::vector<Drawn> calls = Draw();
        EXPECT_EQ(TextAt(calls, 744, 188), c.text) << c.rest;
        std::vector<Drawn> bases;
        // Counting subimage 1 alone gives one entry for each life, whatever other frames of the
        // icon are drawn.
        for (const Drawn& d : SpritesOf(calls, "draw_sprite", spr::s_rest_icon))
            if (d.args[1] == 1) bases.push_back(d);
        ASSERT_EQ(bases.size(), c.icons) << c.rest;
        for (size_t i = 0; i < bases.size(); ++i) {
            EXPECT_EQ(bases[i].args[2], std::floor(720 + 52 + i * c.spacing)) << i;
            EXPECT_EQ(bases[i].args[3], 148 + 59);
        }
    }
}

TEST_F(Windows, ChallengeShowsOnlyThisAndAGreyNotice)
{
    SetGlobal(gvar::mode, 3);
    // Power and lives are set high on purpose: the missing icons and flames must then come from
    // the mode, not from empty values.
    SetGlobal(gvar::pow_level, 4);
    SetGlobal(gvar::rest, 3);
    const std::vector<Drawn> calls = Draw();
    EXPECT_EQ(TextAt(calls, 936, 188), "Only this");
    EXPECT_TRUE(SpritesOf(calls, "draw_sprite", spr::s_rest_icon).empty());
    const std::vector<Drawn> notice = TextsOf(calls, "BUSTER!!");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].args[3], 0x808080);
    EXPECT_TRUE(SpritesOf(calls, "draw_sprite_ext", spr::s_fire_firered).empty());
}

TEST_F(Windows, APowerLevelAboveOneLightsTheBombNotice)
{
    SetGlobal(gvar::pow_level, 2);
    const std::vector<Drawn> calls = Draw();
    const std::vector<Drawn> notice = TextsOf(calls, "BUSTER!!");
    ASSERT_EQ(notice.size(), 1u);
    // Colours hold blue in the high byte and red in the low one, so this is a pale yellow.
    EXPECT_EQ(notice[0].args[3], 0xC0FFFF);
    EXPECT_EQ(SpritesOf(calls, "draw_sprite_ext", spr::s_fire_firered).size(), 24u);
}

TEST_F(Windows, PowerItemsLine)
{
    // The needs add up: level 1 aims at 100, level 2 at 100 + 80 = 180 and level 3 at 400. The bar
    // is scaled to the 400 of element 0, so a gauge of 57 is 176 * 57 / 400 = 25.08 wide.
    SetElement(gvar::need_item, 0, 400);
    SetElement(gvar::need_item, 1, 100);
    SetElement(gvar::need_item, 2, 80);
    struct Case {
        double level, gauge;
        const char* text;
    };
    for (const Case& c : {Case{1, 57, "57 / Next 100"}, Case{2, 120, "120 / Next 180"}, Case{3, 200, "200 / Next 400"},
                          Case{4, 400, "MAX / Next ---"},
                          // A level no run reaches, from a damaged replay, has no next step.
                          Case{5, 400, "400 / Next ---"}}) {
        SetGlobal(gvar::pow_level, c.level);
        SetGlobal(gvar::pow_gauge, c.gauge);
        const std::vector<Drawn> calls = Draw();
        EXPECT_EQ(TextAt(calls, 936, 308), c.text);
        std::vector<Drawn> bar;
        // The rank bar uses the same sprite at x 32, so the x position tells the two bars apart.
        for (const Drawn& d : SpritesOf(calls, "draw_sprite_ext", spr::s_power_g))
            if (d.args[2] == 752) bar.push_back(d);
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(bar[0].args[1], c.level - 1);
        EXPECT_DOUBLE_EQ(bar[0].args[4], 176 * c.gauge / 400);
        EXPECT_EQ(TextAt(calls, 744, 324), std::string("Level ") + std::to_string(int(c.level)));
    }
    // A two-digit count is padded to three.
    SetElement(gvar::need_item, 1, 80);
    SetGlobal(gvar::pow_level, 1);
    SetGlobal(gvar::pow_gauge, 5);
    EXPECT_EQ(TextAt(Draw(), 936, 308), "5 / Next  80");
    const std::vector<Drawn> markers = SpritesOf(Draw(), "draw_sprite", spr::s_power_g_marker);
    ASSERT_EQ(markers.size(), 2u);
    // With needs of 80 and 80 the markers stand at the sums 80 and 160: 752 + 35.2 and 752 + 70.4,
    // floored to 787 and 822.
    EXPECT_EQ(markers[0].args[2], std::floor(752 + 176 * 80.0 / 400));
    EXPECT_EQ(markers[1].args[2], std::floor(752 + 176 * 160.0 / 400));
}

TEST_F(Windows, ExtendGrazeRateAndFrameRate)
{
    // Both counts lie above 99999 and must be cut to five digits, while the item score of 123456
    // is shown whole.
    SetGlobal(gvar::item_num_ext, 123456);
    SetGlobal(gvar::graze, 100000);
    SetGlobal(gvar::extend_num, 0);
    SetGlobal(gvar::extend_num_max, 2);
    SetElement(gvar::extend_table, 0, 500);
    SetElement(gvar::extend_table, 1, 12000);
    SetGlobal(gvar::item_score, 123456);
    std::vector<Drawn> calls = Draw();
    EXPECT_EQ(TextAt(calls, 816, 404), "99999");
    EXPECT_EQ(TextAt(calls, 816, 420), "/ 500");
    EXPECT_EQ(TextAt(calls, 936, 404), "99999");
    EXPECT_EQ(TextAt(calls, 816, 500), "123456") << "the rate has no cap";
    // extend_num indexes the table of goals. A goal is padded to four places, so 500 gets a space
    // and 12000 none; once the index reaches extend_num_max there is no goal left and dashes stand
    // in its place.
    SetGlobal(gvar::extend_num, 1);
    EXPECT_EQ(TextAt(Draw(), 816, 420), "/12000");
    SetGlobal(gvar::extend_num, 2);
    EXPECT_EQ(TextAt(Draw(), 816, 420), "/-----");

    SetVar(manager_, var::count, 47);
    calls = Draw();
    const std::vector<Drawn> green = SpritesOf(calls, "draw_sprite", spr::s_item_green_s);
    ASSERT_EQ(green.size(), 2u);
    EXPECT_EQ(green[0].args[1], 15);
    EXPECT_EQ(green[1].args[1], 15);
}

TEST_F(Windows, FrameRateColours)
{
    struct Case {
        int fps;
        double colour;
    };
    const int kept = Run_Fps;
    // The cases sit on both sides of each limit: 58 and above is white, 57 and 56 yellow, 55 and
    // below red. The last one also checks that the text stops at 99999.
    for (const Case& c : {Case{60, 0xFFFFFF}, Case{58, 0xFFFFFF}, Case{57, 0x40FFFF}, Case{56, 0x40FFFF},
                          Case{55, 0x4040FF}, Case{0, 0x4040FF}, Case{123456, 0xFFFFFF}}) {
        Run_Fps = c.fps;
        const std::vector<Drawn> calls = Draw();
        size_t shown = calls.size();
        // Found by position, since a short number such as 60 could also be drawn elsewhere; the
        // index is needed to look back for its colour.
        for (size_t k = 0; k < calls.size(); ++k)
            if (calls[k].name == "draw_text" && calls[k].args[0] == 936 && calls[k].args[1] == 500) shown = k;
        ASSERT_LT(shown, calls.size()) << c.fps;
        EXPECT_EQ(calls[shown].texts[0], c.fps > 99999 ? "99999" : std::to_string(c.fps));
        EXPECT_EQ(ColourBefore(calls, shown), c.colour) << c.fps;
    }
    Run_Fps = kept;
}

TEST_F(Windows, RankNumberBarAndNextLine)
{
    SetGlobal(gvar::rank_max, 16);
    SetGlobal(gvar::rank, 7);
    SetGlobal(gvar::rank_count, 3);
    SetGlobal(gvar::rank_next, 10);
    std::vector<Drawn> calls = Draw();
    EXPECT_EQ(TextAt(calls, 216, 276), "07");
    EXPECT_EQ(TextAt(calls, 216, 308), "3 / Next  10");
    std::vector<Drawn> bars;
    for (const Drawn& d : SpritesOf(calls, "draw_sprite_ext", spr::s_power_g))
        if (d.args[2] == 32) bars.push_back(d);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].args[1], 0);
    // The full bar is 144 wide, so 3 of 10 gives 43.2. The product need not be exact in floating
    // point, hence the tolerance.
    EXPECT_NEAR(bars[0].args[4], 43.2, 1e-9);

    SetGlobal(gvar::rank, 12);
    EXPECT_EQ(TextAt(Draw(), 216, 276), "12");

    // At rank_max the count no longer matters: it is still 3 of 10, yet the bar is full and
    // changes to subimage 3.
    SetGlobal(gvar::rank, 16);
    calls = Draw();
    EXPECT_EQ(TextAt(calls, 216, 308), "MAX / Next ---");
    const size_t number = IndexOfText(calls, "16");
    ASSERT_LT(number, calls.size());
    EXPECT_EQ(ColourBefore(calls, number), 0xC0FFFF);
    bars.clear();
    for (const Drawn& d : SpritesOf(calls, "draw_sprite_ext", spr::s_power_g))
        if (d.args[2] == 32) bars.push_back(d);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].args[1], 3);
    EXPECT_EQ(bars[0].args[4], 144);
}

TEST_F(Windows, TheRankNumberBlinksWhileTheFlashCountsDown)
{
    SetGlobal(gvar::rank, 7);
    // The blink has a period of six: the number is hidden while the remainder of flash by 6 is 3
    // to 5 and shown at 0 to 2. So 101 (remainder 5) and 99 (3) hide it, while 98 (2) and 96 (0)
    // show it.
    for (double flash : {101.0, 99.0, 95.0, 93.0, 5.0, 3.0}) {
        SetGlobal(gvar::panel_flash, flash);
        EXPECT_EQ(TextAt(Draw(), 216, 276), "") << flash;
    }
    for (double flash : {98.0, 96.0, 92.0, 90.0, 2.0, 0.0}) {
        SetGlobal(gvar::panel_flash, flash);
        EXPECT_EQ(TextAt(Draw(), 216, 276), "07") << flash;
    }
}

TEST_F(Windows, ModeLabels)
{
    struct Case {
        double replay, demo, mode, def;
        const char* top;
        const char* below;
    };
    // Demo wins over replay and leaves the lower line empty. A replay moves the usual label to the
    // lower line, where mode 3 hides the difficulty: mode 3 with def 1 reads Challenge, not
    // Normal. A def of 5 has no label.
    for (const Case& c : {Case{0, 0, 0, 3, "Lunatic", ""}, Case{0, 0, 0, 5, "", ""}, Case{1, 0, 3, 1, "Replay", "Challenge"},
                          Case{1, 0, 0, 0, "Replay", "Easy"}, Case{1, 1, 0, 1, "Demo", ""},
                          Case{0, 0, 3, 2, "Challenge", ""}}) {
        SetGlobal(gvar::replay, c.replay);
        SetGlobal(gvar::demo, c.demo);
        SetGlobal(gvar::mode, c.mode);
        SetGlobal(gvar::def, c.def);
        const std::vector<Drawn> calls = Draw();
        EXPECT_EQ(TextAt(calls, 216, 372), c.top) << c.top;
        EXPECT_EQ(TextAt(calls, 216, 388), c.below) << c.top;
    }
}

TEST_F(Windows, SlowNoticeOnlyWithTheFlag)
{
    EXPECT_EQ(TextAt(Draw(), 720, 510), "");
    SetGlobal(gvar::slow_flag, 1);
    const std::vector<Drawn> calls = Draw();
    const size_t slow = IndexOfText(calls, "Slow!!");
    ASSERT_LT(slow, calls.size());
    EXPECT_EQ(calls[slow].args[0], 720);
    EXPECT_EQ(calls[slow].args[1], 510);
    EXPECT_EQ(ColourBefore(calls, slow), 0x40FFFF);
}

TEST_F(Windows, RowsSlideInFromOutsideTheWindow)
{
    // Offsets are rounded to whole pixels: 100.4 moves by 100 and 30.6 by 31. The right window's
    // rows come in from the right, so the offset is added; the left window's come from the left,
    // so it is subtracted. Power and Mode share element 2.
    SetElement(gvar::panel_anim, 0, 100.4);
    SetElement(gvar::panel_anim, 2, 30.6);
    const std::vector<Drawn> calls = Draw();
    EXPECT_EQ(TextAt(calls, 720 + 100 + 24, 28), "HiScore");
    EXPECT_EQ(TextAt(calls, 720 + 31 + 24, 268), "Power");
    EXPECT_EQ(TextAt(calls, -31 + 24, 372), "Mode");
    const std::vector<Drawn> portrait = SpritesOf(calls, "draw_sprite", spr::s_panel_chara_u);
    ASSERT_EQ(portrait.size(), 1u);
    EXPECT_EQ(portrait[0].args[2], -100);
}

}  // namespace
