// The staff roll's lettering: a line drops its letters two steps apart at
// the measured width of the text before each; a letter fades in as three
// converging copies, trembles less and less while it stands, and leaves
// when its group, or every group, is sent away.
#include <algorithm>
#include <set>

#include "game_names.h"
#include "tests/game_endings/endings_play.h"

using namespace endings_test;

namespace {

struct Letter {
    int id;
    long made;
    double x, y;
};

std::vector<Letter> LettersAt(const Played& r, double y)
{
    std::vector<Letter> out;
    for (const Made& m : r.trace.MadeOf("staff_char"))
        if (m.y == y) out.push_back({m.id, m.frame, m.x, m.y});
    std::sort(out.begin(), out.end(), [](const Letter& a, const Letter& b) { return a.made < b.made; });
    return out;
}

// A letter's watched variable in a frame; "gone" when it had none.
std::string Of(const Played& r, long frame, const std::string& variable, int id)
{
    const std::map<int, std::string> all = r.trace.EachOf(frame, "staff_char." + variable);
    const auto it = all.find(id);
    return it == all.end() ? "gone" : it->second;
}

long DestroyedIn(const Played& r, int id)
{
    for (const auto& [frame, gone] : r.trace.destroyed)
        for (const auto& [who, object] : gone)
            if (who == id) return frame;
    return -1;
}

// Lines started in step 10 (or as named) and sent away in steps 40 and 80.
const Played& Lettering()
{
    static const Played r = Play(
        130, {"go=letters", "line=10:100:100:1:Abc", "line=10:100:140:2:Cast", "line=10:100:180:-:Plain",
              "line=10:100:220:1:", "line=10:300:100:5:ii", "line=10:300:140:5:iW", "line=10:300:180:5:WW",
              "line=38:100:260:1:Late", "clear=40:1", "clear=80", "-watch-each", "staff_char.draw_mode",
              "-watch-each", "staff_char.image_alpha", "-watch-each", "staff_char.gap", "-watch-each",
              "staff_char.gap_angle", "-watch-each", "staff_char.char", "-watch-each", "staff_char.flag", "-calls",
              "draw_set_font,string_width,draw_text"});
    return r;
}

TEST(Lettering, ALineDropsOneLetterEveryOtherStepAtTheMeasuredWidthBeforeIt)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    const std::vector<Letter> cast = LettersAt(r, 140);
    ASSERT_EQ(cast.size(), 4u + 2u);  // "Cast" at x 100, "iW" at x 300
    std::vector<Letter> word;
    for (const Letter& l : cast)
        if (l.x < 300) word.push_back(l);
    ASSERT_EQ(word.size(), 4u);
    const std::string text = "Cast";
    for (size_t k = 0; k < word.size(); ++k) {
        EXPECT_EQ(word[k].made, 10 + 1 + 2 * long(k)) << "letter " << k;
        EXPECT_EQ(Of(r, word[k].made, "char", word[k].id), text.substr(k, 1));
        EXPECT_EQ(Of(r, word[k].made, "flag", word[k].id), "2");
    }
    EXPECT_EQ(word[0].x, 100) << "the first letter stands where the line does";
    for (size_t k = 1; k < word.size(); ++k) EXPECT_GT(word[k].x, word[k - 1].x);
    // The line object is gone once its last letter is down.
    EXPECT_EQ(r.trace.Count(16, "ed_text_create"), 2) << "'Cast' and 'Plain' are still dropping";
    EXPECT_EQ(r.trace.Count(17, "ed_text_create"), 1) << "'Cast' is done";
    EXPECT_EQ(r.trace.Count(19, "ed_text_create"), 0) << "'Plain' is done";
}

TEST(Lettering, LettersOfProportionalWidthSitWhereThePrefixWidthPutsThem)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    auto at = [&](double y) {
        std::vector<double> xs;
        for (const Letter& l : LettersAt(r, y))
            if (l.x >= 300) xs.push_back(l.x);
        return xs;
    };
    const std::vector<double> ii = at(100), iW = at(140), WW = at(180);
    ASSERT_EQ(ii.size(), 2u);
    ASSERT_EQ(iW.size(), 2u);
    ASSERT_EQ(WW.size(), 2u);
    const double narrow = ii[1] - ii[0], wide = WW[1] - WW[0];
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow + 4) << "a W is wider than an i";
    EXPECT_EQ(iW[1] - iW[0], narrow) << "the second letter sits after the first one's width";
}

// Each letter's place is the width of the text before it in the staff
// roll's own font, and the letters are drawn in it.
TEST(Lettering, LettersAreMeasuredAndDrawnInTheStaffRollsFont)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    const std::string font_ed = std::to_string(fnt::font_ed);
    std::map<long, std::vector<std::string>> measured;  // step -> texts measured in it
    int drawn = 0;
    for (const auto& [frame, calls] : r.trace.calls) {
        std::string font = "none";
        for (const std::string& c : calls) {
            if (c.rfind("draw_set_font ", 0) == 0) font = c.substr(14);
            const bool measure = c.rfind("string_width ", 0) == 0, draw = c.rfind("draw_text ", 0) == 0;
            if (!measure && !draw) continue;
            EXPECT_EQ(font, font_ed) << "step " << frame << ": " << c;
            if (measure) measured[frame].push_back(c.substr(13));
            drawn += draw;
        }
    }
    EXPECT_GT(drawn, 0);
    auto has = [&](long step, const std::string& text) {
        const std::vector<std::string>& in = measured[step];
        return std::find(in.begin(), in.end(), "\"" + text + "\"") != in.end();
    };
    // "Cast", begun in step 10, measures what stands before each of its letters.
    EXPECT_TRUE(has(11, ""));
    EXPECT_TRUE(has(13, "C"));
    EXPECT_TRUE(has(15, "Ca"));
    EXPECT_TRUE(has(17, "Cas"));
    EXPECT_FALSE(has(19, "Cast")) << "the line is done with its last letter";
}

TEST(Lettering, ALetterAppearsInTenStepsThenTremblesLessEveryStep)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    const Letter c = LettersAt(r, 140).front();
    ASSERT_EQ(c.made, 11);
    for (long k = 1; k <= 9; ++k) {
        EXPECT_EQ(Of(r, c.made + k - 1, "draw_mode", c.id), "0") << k;
        EXPECT_NEAR(r.trace.EachNumber(c.made + k - 1, "staff_char.image_alpha", c.id), 0.1 * k, 1e-6) << k;
    }
    const long standing = c.made + 9;  // its 10th step
    EXPECT_EQ(Of(r, standing, "draw_mode", c.id), "1");
    EXPECT_EQ(r.trace.EachNumber(standing, "staff_char.image_alpha", c.id), 1);
    EXPECT_EQ(r.trace.EachNumber(standing, "staff_char.gap", c.id), 3);
    double gap = 3;
    std::set<std::string> directions;
    for (long f = standing + 1; f <= standing + 20; ++f) {
        gap *= 0.9;
        EXPECT_NEAR(r.trace.EachNumber(f, "staff_char.gap", c.id), gap, 1e-6) << f;
        directions.insert(Of(r, f, "gap_angle", c.id));
    }
    EXPECT_GE(directions.size(), 19u) << "a new direction every step";
}

TEST(Lettering, ClearingAGroupSparesTheOthersAndLettersDroppedAfterIt)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(r.Notes("delete_flag"), (std::vector<std::string>{"delete_flag 1", "delete_flag -1"}))
        << "the group asked for is kept in the caller; none is -1";
    std::vector<Letter> abc, late = LettersAt(r, 260);
    for (const Letter& l : LettersAt(r, 100))
        if (l.x < 300) abc.push_back(l);
    ASSERT_EQ(abc.size(), 3u);
    ASSERT_EQ(late.size(), 4u);
    // Group 1 leaves from step 40 on (the letters have had their step by the
    // time the roll's step sends them away): the alpha falls by 0.05 a step.
    const Letter a = abc.front();
    EXPECT_EQ(Of(r, 40, "draw_mode", a.id), "2");
    EXPECT_EQ(r.trace.EachNumber(40, "staff_char.image_alpha", a.id), 1);
    EXPECT_NEAR(r.trace.EachNumber(41, "staff_char.image_alpha", a.id), 0.95, 1e-6);
    EXPECT_NEAR(r.trace.EachNumber(50, "staff_char.image_alpha", a.id), 0.5, 1e-6);
    // The late line's first letter came down before the call and leaves with
    // its group, half-appeared; the three after it stand.
    EXPECT_EQ(late[0].made, 39);
    EXPECT_EQ(Of(r, 40, "draw_mode", late[0].id), "2");
    const long lateGone = DestroyedIn(r, late[0].id);
    EXPECT_GT(lateGone, 40);
    EXPECT_LT(lateGone, 47) << "it leaves from the little alpha it had";
    for (size_t k = 1; k < late.size(); ++k) {
        EXPECT_GT(late[k].made, 40);
        EXPECT_EQ(Of(r, 70, "draw_mode", late[k].id), "1") << k;
    }
    // Group 2 ("Cast"), group 0 (a line of three arguments) and group 5 stand until 80.
    for (double y : {140.0, 180.0})
        for (const Letter& l : LettersAt(r, y)) {
            EXPECT_EQ(Of(r, 79, "draw_mode", l.id), "1") << l.x << "," << l.y;
            EXPECT_EQ(Of(r, 80, "draw_mode", l.id), "2") << l.x << "," << l.y;
        }
    EXPECT_EQ(r.trace.Count(125, "staff_char"), 0) << "the call without a group sent every letter away";
}

// Sent away in step 40, a letter is destroyed in step 60, the 21st counting
// the call's: its alpha is a single-precision image property, and 1 less
// twenty steps of 0.05 is -1.6e-7 there, below zero by more than the
// comparison's tolerance.
TEST(Lettering, ALeavingLetterIsDestroyedOnTheStepItsAlphaFallsBelowZero)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    int checked = 0;
    for (const Letter& l : LettersAt(r, 100)) {
        if (l.x >= 300) continue;
        EXPECT_EQ(DestroyedIn(r, l.id), 60) << "the 21st step from the call";
        EXPECT_NEAR(r.trace.EachNumber(59, "staff_char.image_alpha", l.id), 0.05, 1e-6);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(Lettering, AnEmptyLineDropsOneEmptyLetterAndEnds)
{
    const Played& r = Lettering();
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    const std::vector<Letter> empty = LettersAt(r, 220);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].made, 11);
    EXPECT_EQ(Of(r, 11, "char", empty[0].id), "");
}

TEST(Lettering, ClearingWithMinusOneSendsEveryGroupAway)
{
    const Played r = Play(80, {"go=letters", "line=10:100:100:2:Ab", "line=10:100:140:-:Cd", "clear=30:-1",
                               "-watch-each", "staff_char.draw_mode"});
    ASSERT_EQ(r.trace.status, 0) << r.trace.errors;
    EXPECT_EQ(r.Notes("delete_flag"), (std::vector<std::string>{"delete_flag -1"}));
    EXPECT_EQ(r.trace.Count(29, "staff_char"), 4);
    for (const auto& [id, mode] : r.trace.EachOf(30, "staff_char.draw_mode")) EXPECT_EQ(mode, "2") << id;
    EXPECT_EQ(r.trace.Count(60, "staff_char"), 0);
}

}  // namespace
