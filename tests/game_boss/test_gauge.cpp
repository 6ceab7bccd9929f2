// The boss gauge: its segments laid out by weight, the fill's colour, the
// stars of the patterns to come, the name line and the time.
#include "tests/game_boss/boss_fixture.h"

namespace {

// Reads the boss gauge in two ways: from its stored layout and counters, and from the calls of one
// draw event. Drawing empties the shared log and draws once; TextsAt and ColourBefore then pick
// texts and colours out of that log by their x, which is 8 for the name, 438 for the label and 478
// for the time. Steps open the bar, while events sent by hand stand in for phases that end. Fill
// and time are read from a live phase, so those cases make one next to the gauge.
class GaugeShow : public BossRoom {
protected:
    // The draw calls of one drawing of the gauge.
    static std::vector<CallLine> Drawing(CInstance* gauge)
    {
        GameCalls().clear();
        Draw(gauge);
        return GameCalls();
    }
    static std::vector<std::string> TextsAt(const std::vector<CallLine>& calls, double x)
    {
        std::vector<std::string> out;
        // The x must match exactly, and only the first string of a call is kept; several texts at
        // one x come back in drawing order.
        for (const CallLine& c : calls)
            if (c.name == "draw_text" && c.args[0] == x && !c.texts.empty()) out.push_back(c.texts[0]);
        return out;
    }
    // The colour set last before the text at x.
    static double ColourBefore(const std::vector<CallLine>& calls, double x)
    {
        // Colour is a state that lasts until it is set again, so the latest one seen counts for
        // the text. The result is -1 when no text stands at x or no colour came before it.
        double colour = -1;
        for (const CallLine& c : calls) {
            if (c.name == "draw_set_colour") colour = c.args[0];
            if (c.name == "draw_text" && c.args[0] == x) return colour;
        }
        return -1;
    }
};

// The pattern's total is the sum of its weights, not of its kinds: with the
// kinds, (2, 100), (1, 200) would give its first segment 451 * 100 / 3
// pixels and push the second off the bar.
TEST_F(GaugeShow, SegmentsShareTheBarByWeight)
{
    // The numbers fit a share of 451 * weight / total, rounded down. For weights 1, 1 and 2 that
    // is 112 for the first two, so the segments start at 4, 116 and 228. Each segment but the last
    // is 9 narrower than its share, 103 here, and the last takes whatever remains up to 446.
    const struct {
        std::vector<double> pattern;
        double total;
        std::vector<double> x, width;
    } cases[] = {
        {{2, 100, 1, 200}, 300, {4, 154}, {141, 292}},
        {{2, 1, 2, 1, 1, 2}, 4, {4, 116, 228}, {103, 103, 218}},
        {{2, 1, 1, 4}, 5, {4, 94}, {81, 352}},
        {{1, 1}, 1, {4}, {442}},
        {{3, 10}, 10, {4}, {442}},
    };
    for (const auto& c : cases) {
        CInstance* gauge = Gauge("Heron", {c.pattern});
        EXPECT_EQ(At(gauge, var::gauge_length_denomi, 0), c.total);
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_EQ(At(gauge, var::gauge_x, int(i)), c.x[i]) << i;
            EXPECT_EQ(At(gauge, var::gauge_width, int(i)), c.width[i]) << i;
        }
        // Whatever rounding took from the earlier shares, the last segment has to end exactly at
        // 446.
        EXPECT_EQ(At(gauge, var::gauge_x, int(c.x.size()) - 1) + At(gauge, var::gauge_width, int(c.x.size()) - 1),
                  446);
    }
    ExpectNoError();
}

TEST_F(GaugeShow, TheFillTurnsRedBelowAFifthAndATimedSegmentFollowsTheTime)
{
    // The width is 442 times the part left, cut and not rounded: 199 of 1000 gives 87.958 and
    // draws 87. The frame is the segment's kind, or 0 when less than a fifth is left; exactly 200
    // of 1000 keeps frame 2. Kind 3 ignores its full hit points: 5 of 30 seconds gives 73 and
    // turns red.
    const struct {
        double kind, hp, time;
        double frame;
        double fill;  // the fill's width
    } cases[] = {
        {2, 1000, 30, 2, 442}, {2, 200, 30, 2, 88}, {2, 199, 30, 0, 87}, {1, 500, 30, 1, 221},
        {3, 1000, 15, 3, 221}, {3, 1000, 5, 0, 73},
    };
    for (const auto& c : cases) {
        CInstance* gauge = Gauge("Heron", {{c.kind, 1}});
        CInstance* phase = Phase({.time = 30, .hp = 1000});
        // At six pixels a step, 80 steps make 480, past the bar's end at 446; any fewer than 75
        // could cut the fill short.
        Frames(80);  // the bar has opened
        Set(phase, var::hp, c.hp);
        Set(phase, var::time, c.time);
        // The new values are set from outside, so the gauge gets a step to take them in before it
        // is drawn.
        Frames(1);
        const auto calls = Drawing(gauge);
        int fills = 0;
        for (const CallLine& d : calls) {
            if (d.name != "draw_sprite_stretched" || d.args[0] != spr::s_boss_gauge_hp) continue;
            ++fills;
            EXPECT_EQ(d.args[1], c.frame) << c.kind << " " << c.hp;
            // The left edge and the top are the same in every case, so the fill empties towards
            // the left.
            EXPECT_EQ(d.args[2], 19);
            EXPECT_EQ(d.args[3], 14);
            EXPECT_EQ(d.args[4], c.fill) << c.kind << " " << c.hp << " " << c.time;
        }
        EXPECT_EQ(fills, 1);
        Instance_Destroy(phase);
    }
    ExpectNoError();
}

TEST_F(GaugeShow, TheBarOpensSixPixelsAStep)
{
    CInstance* gauge = Gauge("Heron", {{2, 1, 1, 1}});
    Frames(10);  // 60 pixels
    const auto calls = Drawing(gauge);
    // The second segment would start at 229, far beyond the 60 pixels opened so far, so it must
    // not be drawn at all.
    std::vector<double> bodies;
    for (const CallLine& d : calls)
        if (d.name == "draw_sprite_stretched" && d.args[0] == spr::s_boss_gauge && d.args[1] == 1)
            bodies.push_back(d.args[4]);
    EXPECT_EQ(bodies, (std::vector<double>{56})) << "only the first segment, 60 - 4 wide";
    ExpectNoError();
}

// The gauge's pictures, each drawn from its top-left corner.
TEST_F(GaugeShow, ItsPicturesHaveTheirSizesAndFrames)
{
    const struct {
        int32_t sprite;
        double width, height, frames;
    } cases[] = {
        {spr::s_boss_gauge_star, 12, 12, 4},
        {spr::s_boss_gauge, 4, 8, 3},
        {spr::s_boss_gauge_hp, 1, 4, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call("sprite_get_width", c.sprite).real(), c.width) << c.sprite;
        EXPECT_EQ(Call("sprite_get_height", c.sprite).real(), c.height) << c.sprite;
        EXPECT_EQ(Call("sprite_get_number", c.sprite).real(), c.frames) << c.sprite;
        EXPECT_EQ(Call("sprite_get_xoffset", c.sprite).real(), 0) << c.sprite;
        EXPECT_EQ(Call("sprite_get_yoffset", c.sprite).real(), 0) << c.sprite;
    }
    ExpectNoError();
}

TEST_F(GaugeShow, StarsCountThePatternsStillToCome)
{
    CInstance* gauge = Gauge("Heron", {{1, 1}, {1, 1}, {1, 1}});
    const struct {
        int lit;
    } steps[] = {{2}, {1}, {0}};
    // Each round draws first and then ends a phase. Every pattern has one segment, so each event
    // finishes a pattern: the lit stars go from 2 to 1 to 0, and the third event removes the
    // gauge.
    for (const auto& step : steps) {
        int dark = 0, lit = 0;
        for (const CallLine& d : Drawing(gauge)) {
            if (d.name != "draw_sprite" || d.args[0] != spr::s_boss_gauge_star) continue;
            // The dark stars stay at two throughout; the lit ones are separate calls with another
            // frame.
            EXPECT_EQ(d.args[3], 0);
            (d.args[1] == 0 ? dark : lit) += 1;
        }
        EXPECT_EQ(dark, 2);
        EXPECT_EQ(lit, step.lit);
        PerformInstanceEvent(gauge, gauge, kEventOther, 20);  // a phase ends
    }
    EXPECT_FALSE(Alive(gauge->id)) << "the last pattern done";
    ExpectNoError();
}

TEST_F(GaugeShow, APatternChangeOpensTheBarAgainFromTheLeft)
{
    // Patterns are used from the back of the list. The single segment of {1, 1} comes first, and
    // one event is enough to reach the pattern with two.
    CInstance* gauge = Gauge("Heron", {{1, 1, 2, 1}, {1, 1}});
    Frames(80);
    EXPECT_EQ(Number(gauge, var::pattern_now), 1);
    PerformInstanceEvent(gauge, gauge, kEventOther, 20);
    EXPECT_EQ(Number(gauge, var::pattern_now), 0);
    EXPECT_EQ(Number(gauge, var::gauge_now), 1);
    // The opened width goes back to 0, and the 80 steps made sure that there was something to
    // reset.
    EXPECT_EQ(Number(gauge, var::gauge_draw_max), 0);
    EXPECT_EQ(At(gauge, var::gauge_x, 1), 229);
    // The second event stays inside the pattern and only moves from segment 1 to segment 0.
    PerformInstanceEvent(gauge, gauge, kEventOther, 20);
    EXPECT_EQ(Number(gauge, var::gauge_now), 0);
    EXPECT_EQ(Number(gauge, var::pattern_now), 0);
    ExpectNoError();
}

TEST_F(GaugeShow, TheTimeReadsInTenthsAndReddensInTheLastSeconds)
{
    CInstance* gauge = Gauge("Heron", {{1, 1}});
    CInstance* phase = Phase({.time = 30});
    // Colours are red + green * 256 + blue * 65536. Red stays at 255 while green and blue fall
    // with the time, and 16777215 is plain white. Below ten seconds a space keeps the text four
    // characters wide; below zero it becomes dashes in white.
    const struct {
        double time;
        const char* text;
        double colour;
    } cases[] = {
        {12.3, "12.3", 16777215},
        {9.5, " 9.5", 255 + 175 * 256 + 155 * 65536},
        {2.5, " 2.5", 255 + 145 * 256 + 145 * 65536},
        {-0.001, "-.-", 16777215},
    };
    for (const auto& c : cases) {
        // No step runs between setting the time and drawing, so nothing counts it down and the
        // text must come from the value as set.
        Set(phase, var::time, c.time);
        const auto calls = Drawing(gauge);
        EXPECT_EQ(TextsAt(calls, 478), (std::vector<std::string>{c.text})) << c.time;
        EXPECT_EQ(ColourBefore(calls, 478), c.colour) << c.time;
        EXPECT_EQ(TextsAt(calls, 438), (std::vector<std::string>{"Time"}));
    }
    Instance_Destroy(phase);
    Frames(1);
    const auto calls = Drawing(gauge);
    EXPECT_TRUE(TextsAt(calls, 478).empty()) << "no phase, no time";
    EXPECT_EQ(TextsAt(calls, 438), (std::vector<std::string>{"Time"}));
    ExpectNoError();
}

TEST_F(GaugeShow, TheNameLineIsTheBareNameWithoutASubtitle)
{
    CInstance* gauge = Gauge("Moonlit Heron", {{1, 1}});
    // A step passes before each drawing here, so the line is read as it stands after the gauge's
    // own step events.
    Frames(1);
    EXPECT_EQ(TextsAt(Drawing(gauge), 8), (std::vector<std::string>{"Moonlit Heron"}));
    Run(tsl_Script_gauge_set_sub_name, keeper_, "Glass Lanterns");
    Frames(1);
    EXPECT_EQ(TextsAt(Drawing(gauge), 8), (std::vector<std::string>{"Moonlit Heron - Glass Lanterns"}));
    ExpectNoError();
}

}  // namespace
