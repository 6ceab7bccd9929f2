// The score pop-ups' count, fade and shoving, and the rate icon's growth,
// hold and shrink.
#include <cmath>

#include "tests/game_items/items_fixture.h"

namespace {

// Sets up single pop-ups with a chosen score and reads back what they draw. The tests move time on
// with Play and compare the count, alpha, position or drawn text after a known number of steps.
class ScoreFeedback : public ItemsRoom {
protected:
    // The score is written after Make returns, so the instance already exists when it gets its
    // score. Pass obj::item_score_b for the kind drawn in the bonus font.
    CInstance* PopUp(double x, double y, double score, int32_t object = obj::item_score_a)
    {
        CInstance* p = Make(object, x, y);
        SetN(p, var::dscore, score);
        return p;
    }
    // Yields "?" unless the pop-up made exactly one draw_text call with exactly one string, so a
    // missing or doubled text fails the comparison instead of indexing past the end.
    static std::string Shown(CInstance* p)
    {
        const auto texts = Only(DrawOf(p), "draw_text");
        return texts.size() == 1 && texts[0].texts.size() == 1 ? texts[0].texts[0] : "?";
    }
};

TEST_F(ScoreFeedback, APopUpOvershootsThenSettlesOnItsScore)
{
    CInstance* p = PopUp(240, 300, 3000);
    // Kept apart from the pointer because Alive is asked after the pop-up may have ended itself.
    const int32_t id = p->id;
    // The shown number climbs by a thirtieth of the score a step: 3000 / 30 = 100, so step 39
    // shows 3900, past the score, and step 40 drops back to exactly 3000.
    const struct {
        int step;
        double shown;
    } marks[] = {{1, 100}, {10, 1000}, {30, 3000}, {39, 3900}, {40, 3000}, {60, 3000}};
    int step = 0;
    for (const auto& m : marks) {
        SCOPED_TRACE(m.step);
        // Plays only the difference from the last mark, so the marks must stay in ascending order.
        Play(m.step - step);
        step = m.step;
        EXPECT_EQ(N(p, var::draw_num), m.shown);
        if (m.step == 30) {
            EXPECT_FLOAT_EQ(p->image_alpha, 0.6f);
            EXPECT_EQ(N(p, var::mode), 1);
            EXPECT_EQ(p->alarm[0], 50);
        }
    }
    EXPECT_TRUE(Alive(id));
    // The loop ended at step 60, so this plays 20 more. The alarm of 50 set at step 30 runs out at
    // step 80.
    Play(80 - step);
    EXPECT_EQ(N(p, var::mode), 2) << "the hold of fifty steps is over";
    // The alpha is single precision: twenty fades leave a trace above 0,
    // and the twenty-first ends it.
    Play(19);
    EXPECT_TRUE(Alive(id));
    EXPECT_NEAR(p->image_alpha, 0, 1e-6);
    Play(1);
    EXPECT_FALSE(Alive(id)) << "faded out twenty steps after its hold";
}

TEST_F(ScoreFeedback, ASmallScoreShowsZeroUntilStepForty)
{
    // A thirtieth of 20 is less than one, and the count gains nothing from it; the score appears
    // only when step 40 sets it outright.
    CInstance* p = PopUp(240, 300, 20);
    Play(39);
    EXPECT_EQ(N(p, var::draw_num), 0);
    Play();
    EXPECT_EQ(N(p, var::draw_num), 20);
}

TEST_F(ScoreFeedback, TheNumberIsPaddedToTheWidthOfTheScore)
{
    CInstance* p = PopUp(100.4, 200.6, 3000);
    Play(5);
    const auto calls = DrawOf(p);
    ASSERT_GE(calls.size(), 2u);
    const auto fonts = Only(calls, "draw_set_font");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].args[0], fnt::font_s_score);
    const auto text = Only(calls, "draw_text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].args[0], 100);
    EXPECT_EQ(text[0].args[1], 201);
    // Five steps of 100 give 500, padded on the left to the four characters of 3000.
    EXPECT_EQ(Shown(p), " 500");
    const auto alphas = Only(calls, "draw_set_alpha");
    ASSERT_EQ(alphas.size(), 2u);
    // Five steps into the fade-in, at 0.02 a step (0.6 over 30 steps). The second call puts the
    // alpha back to 1 for whatever is drawn next.
    EXPECT_NEAR(alphas[0].args[0], 0.1, 1e-6);
    EXPECT_EQ(alphas[1].args[0], 1);

    CInstance* b = PopUp(300, 200, 40, obj::item_score_b);
    EXPECT_EQ(N(b, var::dfont), fnt::font_s_bonus);
    EXPECT_EQ(Only(DrawOf(b), "draw_set_font")[0].args[0], fnt::font_s_bonus);
    // No step has been played, so the count is still 0, padded to the two characters of 40.
    EXPECT_EQ(Shown(b), " 0");
}

TEST_F(ScoreFeedback, OnlyAYoungPopUpIsShovedByANewerOne)
{
    CInstance* old = PopUp(200, 200, 10);
    CInstance* young = PopUp(300, 200, 10);
    Play(10);
    ASSERT_EQ(N(old, var::count), 10);
    PopUp(196, 200, 10);
    Play(3);
    PopUp(304, 200, 10);  // onto the second, no longer young either
    PopUp(300, 210, 10);
    Play(1);
    EXPECT_EQ(old->x, 200);
    EXPECT_EQ(old->y, 200);
    EXPECT_EQ(young->x, 300);
    EXPECT_EQ(young->y, 200);

    CInstance* a = PopUp(100, 100, 10);
    Play(3);
    PopUp(96, 100, 10);
    Play(1);
    EXPECT_GT(a->x, 100) << "pushed away from the newer one";
    const double pushed = a->x;
    Play(4);
    EXPECT_GT(a->x, pushed);
    // Three steps before the newer one came, then one, then four. From a count of eight on, shoves
    // no longer move it.
    EXPECT_EQ(N(a, var::count), 8);
    const double settled = a->x;
    Play(5);
    EXPECT_EQ(a->x, settled) << "eight steps old: no longer moved";
}

// One collision of a newer pop-up with a young one, as the event sees it.
TEST_F(ScoreFeedback, AShoveIsAtMostTwoAcrossAndThreeUpOrDown)
{
    // Each row gives the young one's offset from the newer and the move expected. For (6, 8) the
    // distance is 10 and half of it, 5, exceeds both caps, so the direction (0.6, 0.8) is scaled
    // by 2 across and 3 down, giving 1.2 and 2.4.
    const struct {
        double dx, dy, moved_x, moved_y;
    } cases[] = {
        {10, 0, 2, 0},          // far enough: the cap of two
        {2, 0, 1, 0},           // close: half the distance
        {0, 10, 0, 3},          // the cap of three upward or downward
        {6, 8, 2 * 0.6, 3 * 0.8},
        {-6, -8, -2 * 0.6, -3 * 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        CInstance* newer = PopUp(200, 200, 10);
        CInstance* young = PopUp(200 + c.dx, 200 + c.dy, 10);
        // The counts are set by hand and no step is played, so nothing but the events performed
        // below can move either one.
        SetN(young, var::count, 5);
        SetN(newer, var::count, 1);
        // The event runs for the first instance and moves the second, so the newer one does the
        // pushing and stays where it is.
        PerformInstanceEvent(newer, young, kEventCollision, obj::item_score_a);
        EXPECT_NEAR(young->x - (200 + c.dx), c.moved_x, 1e-4);
        EXPECT_NEAR(young->y - (200 + c.dy), c.moved_y, 1e-4);
        EXPECT_EQ(newer->x, 200);
        // The younger one is never shoved by the older: the other's count must
        // be at least its own.
        PerformInstanceEvent(young, newer, kEventCollision, obj::item_score_a);
        EXPECT_EQ(newer->x, 200);
        EXPECT_EQ(newer->y, 200);
        SetN(young, var::count, 8);
        const double x = young->x;
        PerformInstanceEvent(newer, young, kEventCollision, obj::item_score_a);
        EXPECT_EQ(young->x, x) << "eight steps old";
        Instance_Destroy(newer);
        Instance_Destroy(young);
    }
}

// Equal counts satisfy "at least its own" from both sides, so each one's event moves the other and
// they part in opposite directions.
TEST_F(ScoreFeedback, PopUpsMadeTogetherShoveEachOther)
{
    CInstance* a = PopUp(200, 200, 10);
    CInstance* b = PopUp(204, 200, 10);
    Play();
    EXPECT_LT(a->x, 200);
    EXPECT_GT(b->x, 204);
}

TEST_F(ScoreFeedback, APopUpDriftsAsItsCreatorSetsIt)
{
    CInstance* p = PopUp(100, 100, 10);
    Inst(p).set_direction(Call("point_direction", 100, 100, 240, 256));
    Inst(p).set_speed(1);
    Play(10);
    EXPECT_NEAR(std::hypot(p->x - 100, p->y - 100), 10, 1e-3);
    // Compares with the starting distance to (240, 256), so a drift of the right length but the
    // wrong way would fail.
    EXPECT_LT(std::hypot(p->x - 240, p->y - 256), std::hypot(140, 156));
    EXPECT_EQ(N(p, var::draw_num), 0) << "the count is its own, the score untouched";
}

TEST_F(ScoreFeedback, TheRateIconGrowsHoldsAndShrinks)
{
    CInstance* icon = Make(obj::rate_icon, 200, 200);
    const int32_t id = icon->id;
    EXPECT_EQ(icon->image_xscale, 0);
    EXPECT_EQ(icon->image_index, 0) << "subimage 0 unless its creator sets one";
    EXPECT_FLOAT_EQ(icon->direction, 75);
    EXPECT_FLOAT_EQ(icon->speed, 0.2f);
    EXPECT_EQ(icon->depth, -100);
    Play(19);
    EXPECT_LT(icon->image_xscale, 1);
    EXPECT_EQ(N(icon, var::flag), 0);
    Play();
    EXPECT_EQ(icon->image_xscale, 1);
    EXPECT_EQ(icon->image_yscale, 1);
    EXPECT_EQ(N(icon, var::count), 1) << "the step that ends growing already counts";
    // This reaches step 78 with the scale still 1; the next step is the first to shrink, by 0.05.
    Play(58);
    EXPECT_EQ(icon->image_xscale, 1);
    Play();
    EXPECT_FLOAT_EQ(icon->image_xscale, 0.95f) << "shrinking from step 79";
    // Eighteen more cuts of 0.05 bring 0.95 down to about 0.05 at step 97, and the one after that
    // ends the icon.
    Play(18);
    EXPECT_TRUE(Alive(id));
    EXPECT_GT(icon->image_xscale, 0);
    Play();
    EXPECT_FALSE(Alive(id));
}

TEST_F(ScoreFeedback, TheRateIconIsDrawnWhiteAndUnturned)
{
    CInstance* icon = Make(obj::rate_icon, 200.6, 200.4);
    Inst(icon).set_image_index(7);
    Inst(icon).set_image_angle(30);
    Inst(icon).set_image_alpha(0.5);
    Play(3);
    const auto drawn = Only(DrawOf(icon), "draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].args[0], spr::s_itemrate);
    EXPECT_EQ(drawn[0].args[1], 7);
    // Compared with the icon's present x rather than 200.6, because it has drifted for three
    // steps.
    EXPECT_EQ(drawn[0].args[2], std::round(icon->x));
    // Three steps of growth at 0.05 each.
    EXPECT_NEAR(drawn[0].args[4], 0.15, 1e-6);
    // The angle of 30 and the alpha of 0.5 set above are both ignored: the icon is drawn with
    // rotation 0 and alpha 1, while the subimage it was given is used.
    EXPECT_EQ(drawn[0].args[6], 0);
    EXPECT_EQ(drawn[0].args[7], 16777215);
    EXPECT_EQ(drawn[0].args[8], 1);
}

}  // namespace
