/*
 * Drives the grid builtins through the registry and compares whole grids as rows of text. The
 * tests cover sizes, regions and disks with clipping, overlapping copies, arithmetic on mixed
 * kinds, single-cell access and the hex text form. Cells are addressed as x then y, and regions
 * include both of their corners. Two kinds of complaint are kept apart: a missing grid leaves an
 * error report, while a checked single-cell access outside an existing grid writes a console line.
 * Region operations clip silently.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/ds/grid_fixture.h"
#include "tests/ds/hex_text.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Grids = GridTest;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(Grids, ANewGridHoldsZerosAndKnowsItsSize)
{
    const int32_t g = NewGrid(3, 2);
    EXPECT_EQ(CallReal("ds_grid_width", {Num(g)}), 3);
    EXPECT_EQ(CallReal("ds_grid_height", {Num(g)}), 2);
    EXPECT_THAT(Rows(g), ElementsAre("0 0 0", "0 0 0"));
    EXPECT_EQ(CellAt(g, 2, 1).kind, uint32_t(KIND_NUMBER));
}

TEST_F(Grids, NegativeSizesCountAsZero)
{
    // Only the negative side becomes 0; the height of 4 is kept although there are no cells and
    // hence no block.
    const int32_t g = NewGrid(-3, 4);
    EXPECT_EQ(CallReal("ds_grid_width", {Num(g)}), 0);
    EXPECT_EQ(CallReal("ds_grid_height", {Num(g)}), 4);
    EXPECT_EQ(GridAt(g)->cells, nullptr);
    // With a null cell block the region must be clipped to nothing before any cell is touched,
    // although the height alone would admit rows 0 to 3.
    Call("ds_grid_set_region", {Num(g), Num(0), Num(0), Num(9), Num(9), Num(1)});
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(9), Num(9)}), 0);
    Call("ds_grid_resize", {Num(g), Num(2), Num(-1)});
    EXPECT_EQ(CallReal("ds_grid_width", {Num(g)}), 2);
    EXPECT_EQ(CallReal("ds_grid_height", {Num(g)}), 0);
    // A grid without cells is written as its header alone: 602, the width 2 and the height 0.
    EXPECT_EQ(GridText(g), Hex().Word(602).Word(2).Word(0).str());
}

TEST_F(Grids, AnImpossibleSizeEndsAsOutOfMemoryNeverAsAShortBlock)
{
    // 65536 × 65536 cells wrap to 0 in 32 bits.
    for (const auto& [w, h] : {std::pair{65536, 65536}, std::pair{100000, 100000}, std::pair{INT32_MAX, INT32_MAX}}) {
        // Runs in a child process. With the exit hook removed, the failed allocation ends the
        // process with code 255; an allocation that went through would reach _Exit(0) and fail the
        // test. The other sizes wrap too: 100000 squared leaves 1410065408 in 32 bits, and
        // INT32_MAX squared leaves 1.
        EXPECT_EXIT(
            {
                Error_ExitHook = nullptr;
                DsGrid_Alloc(w, h);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(255), "")
            << w << " x " << h;
    }
}

TEST_F(Grids, DestroyedGridsReportAndSizeAsZero)
{
    const int32_t g = NewGrid(2, 2);
    Call("ds_grid_destroy", {Num(g)});
    EXPECT_EQ(Reported(), "");
    // A size query on a missing grid still gives a number, 0, besides the report, whereas
    // ds_grid_get at the end gives undefined.
    const Value& w = Call("ds_grid_width", {Num(g)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_EQ(w.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(w.real, 0);
    Call("ds_grid_destroy", {Num(g)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {Num(g), Num(0), Num(0)})));
}

TEST_F(Grids, RegionsTakeCornersInAnyOrderAndClip)
{
    const int32_t a = NewGrid(8, 8);
    const int32_t b = NewGrid(8, 8);
    // Both corners belong to the region, so 2 to 5 is four cells each way and the sum of ones is
    // 16.
    Call("ds_grid_set_region", {Num(a), Num(5), Num(5), Num(2), Num(2), Num(1)});
    Call("ds_grid_set_region", {Num(b), Num(2), Num(2), Num(5), Num(5), Num(1)});
    EXPECT_EQ(Rows(a), Rows(b));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(a), Num(0), Num(0), Num(7), Num(7)}), 16);
    // Here one axis runs upwards and the other downwards, so each pair of coordinates has to be
    // ordered by itself.
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(a), Num(2), Num(5), Num(5), Num(2)}), 16);

    const int32_t small = NewGrid(4, 4);
    // Corners 2 and 5 on a grid of 4 leave columns and rows 2 to 3, four cells.
    Call("ds_grid_set_region", {Num(small), Num(5), Num(5), Num(2), Num(2), Num(1)});
    EXPECT_THAT(Rows(small), ElementsAre("0 0 0 0", "0 0 0 0", "0 0 1 1", "0 0 1 1"));
    // Clips to column 0, rows 0 and 1, which gain 3 each. The multiplication then runs down column
    // 3: its zeros stay 0 and its two ones become 5.
    Call("ds_grid_add_region", {Num(small), Num(-5), Num(-5), Num(0), Num(1), Num(3)});
    Call("ds_grid_multiply_region", {Num(small), Num(3), Num(0), Num(3), Num(9), Num(5)});
    EXPECT_THAT(Rows(small), ElementsAre("3 0 0 0", "3 0 0 0", "0 0 1 5", "0 0 1 5"));
    EXPECT_EQ(ConsoleLines(), "") << "regions never report cells outside";
}

TEST_F(Grids, DisksOfRadiusOneAndOneAndAHalf)
{
    const int32_t g = NewGrid(5, 5);
    // A cell belongs to the disk when its distance from the centre is at most the radius, so
    // radius 1 takes the centre and its four direct neighbours.
    Call("ds_grid_set_disk", {Num(g), Num(2), Num(2), Num(1), Num(1)});
    EXPECT_THAT(Rows(g), ElementsAre("0 0 0 0 0", "0 0 1 0 0", "0 1 1 1 0", "0 0 1 0 0", "0 0 0 0 0"));
    // The diagonal neighbours lie about 1.41 away and now count too: they go from 0 to 2, the five
    // cells set before from 1 to 3.
    Call("ds_grid_add_disk", {Num(g), Num(2), Num(2), Num(1.5), Num(2)});
    EXPECT_THAT(Rows(g), ElementsAre("0 0 0 0 0", "0 2 3 2 0", "0 3 3 3 0", "0 2 3 2 0", "0 0 0 0 0"));
    // Centred on a corner, so most of the disk is cut off. Cell (1, 1) goes from 2 to 20; the
    // other cells within reach hold 0 and stay 0.
    Call("ds_grid_multiply_disk", {Num(g), Num(0), Num(0), Num(2), Num(10)});
    EXPECT_THAT(Rows(g)[1], "0 20 3 2 0") << "(1, 1) lies within 2 of the corner, (2, 1) does not";
}

TEST_F(Grids, UnusableDisksAreEmptyOrClipped)
{
    const int32_t g = NewGrid(3, 3);
    const double nan = std::nan("");
    struct Case {
        const char* what;
        double xm, ym, r;
        double sum;  // of 1s set over the disk
    };
    // The sum is the number of cells the walk must visit: 9 is the whole grid, 0 none of it.
    const Case cases[] = {
        {"negative radius", 1, 1, -0.2, 0},
        {"NaN radius", 1, 1, nan, 0},
        {"NaN centre", nan, 1, 5, 0},
        {"infinite radius", 1, 1, kInf, 9},
        {"infinite centre", kInf, 1, 2, 0},
        {"far centre", -1e300, 1e300, 5, 0},
        {"huge radius", 1, 1, 1e300, 9},
        {"infinite centre and radius", -kInf, 0, kInf, 0},
    };
    for (const Case& c : cases) {
        Call("ds_grid_clear", {Num(g), Num(0)});
        // Arguments are converted as reals: NaN and the infinities read as 0.
        Value r = Num(c.r), xm = Num(c.xm), ym = Num(c.ym);
        const CDS_Grid* grid = GridAt(g);
        // The disk is built directly from the raw doubles, so that NaN and the infinities reach
        // the clipping code unchanged.
        const DsGridDisk disk = DsGrid_Disk(grid, xm.real, ym.real, r.real);
        double sum = 0;
        DsGrid_Walk(disk, [&](int32_t x, int32_t y) {
            // Clipping has to happen before the walk hands out a position; its callers use the
            // position as a cell index.
            EXPECT_TRUE(CDS_Grid_Inside(grid, x, y)) << c.what;
            sum += 1;
            return true;
        });
        EXPECT_EQ(sum, c.sum) << c.what;
    }
    // Through the builtin, a NaN radius reads as 0: only the centre cell.
    Call("ds_grid_set_disk", {Num(g), Num(1), Num(1), Num(nan), Num(7)});
    EXPECT_THAT(Rows(g), ElementsAre("0 0 0", "0 7 0", "0 0 0"));
}

TEST_F(Grids, AGridRegionCopiedOntoItselfShiftsWithoutSmearing)
{
    const int32_t g = GridOf(5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // Cells 1 2 3 move one to the right over themselves. Copying from left to right in place would
    // read cells already written and give 1 1 1 1 5.
    Call("ds_grid_set_grid_region", {Num(g), Num(g), Num(0), Num(0), Num(2), Num(0), Num(1), Num(0)});
    EXPECT_THAT(Rows(g), ElementsAre("1 1 2 3 5", "6 7 8 9 10"));
    // Now the block moves two to the left, where copying from right to left would be the order
    // that smears: cell 2 would be overwritten before it is read for cell 0.
    Call("ds_grid_set_grid_region", {Num(g), Num(g), Num(2), Num(0), Num(4), Num(1), Num(0), Num(0)});
    EXPECT_THAT(Rows(g), ElementsAre("2 3 5 3 5", "8 9 10 9 10"));
    // Source and target are different rows of the same grid and do not overlap.
    Call("ds_grid_set_grid_region", {Num(g), Num(g), Num(0), Num(0), Num(4), Num(0), Num(0), Num(1)});
    EXPECT_THAT(Rows(g), ElementsAre("2 3 5 3 5", "2 3 5 3 5"));
}

TEST_F(Grids, AGridRegionIsCutAtTheDestinationsEdges)
{
    const int32_t src = GridOf(3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    const int32_t dst = NewGrid(4, 3);
    // Rows 0 to 1 of the source, placed at y 2: only row 0 fits.
    Call("ds_grid_set_grid_region", {Num(dst), Num(src), Num(0), Num(0), Num(2), Num(1), Num(2), Num(2)});
    // The right edge cuts as well: placed at x 2 of a grid 4 wide, only the first two of 1 2 3
    // fit.
    EXPECT_THAT(Rows(dst), ElementsAre("0 0 0 0", "0 0 0 0", "0 0 1 2"));
    // Negative positions move the start of the source instead.
    const int32_t other = NewGrid(4, 3);
    // One column and two rows fall off at the top left, so copying begins at source cell (1, 2),
    // which holds 8, and lands at (0, 0).
    Call("ds_grid_add_grid_region", {Num(other), Num(src), Num(0), Num(0), Num(2), Num(3), Num(-1), Num(-2)});
    EXPECT_THAT(Rows(other), ElementsAre("8 9 0 0", "11 12 0 0", "0 0 0 0"));
    // Source cell (0, 0) holds 1, so 9 stays 9. The next call multiplies by source cell (1, 0),
    // which holds 2, and turns 8 into 16.
    Call("ds_grid_multiply_grid_region", {Num(other), Num(src), Num(0), Num(0), Num(0), Num(0), Num(1), Num(0)});
    EXPECT_THAT(Rows(other), ElementsAre("8 9 0 0", "11 12 0 0", "0 0 0 0"));
    Call("ds_grid_multiply_grid_region", {Num(other), Num(src), Num(1), Num(0), Num(1), Num(0), Num(0), Num(0)});
    EXPECT_THAT(Rows(other)[0], "16 9 0 0");
    // Extreme positions neither overflow nor write outside.
    Call("ds_grid_set_grid_region",
         {Num(dst), Num(src), Num(0), Num(0), Num(2), Num(3), Num(INT32_MIN), Num(INT32_MAX)});
    // The source region covers every int32 position, so its width does not fit an int32 and must
    // not be computed in one. The target x lies past the right edge, so nothing is written.
    Call("ds_grid_set_grid_region",
         {Num(dst), Num(src), Num(INT32_MIN), Num(INT32_MIN), Num(INT32_MAX), Num(INT32_MAX), Num(INT32_MAX), Num(0)});
    EXPECT_THAT(Rows(dst), ElementsAre("0 0 0 0", "0 0 0 0", "0 0 1 2"));
    // No grid has this source index; a missing source is reported even though the destination
    // exists.
    Call("ds_grid_set_grid_region", {Num(dst), Num(src + 9), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Grids, AddAndMultiplyOverStringsAndNumbers)
{
    const int32_t g = NewGrid(4, 1);
    Set(g, 0, 0, Str("ab"));
    // Two strings are joined. When one side is a string and the other a number, the added value
    // replaces the cell: "ab" plus 3 gives 3, and 2 plus "x" gives "x".
    Call("ds_grid_add", {Num(g), Num(0), Num(0), Str("cd")});
    Set(g, 1, 0, Str("ab"));
    Call("ds_grid_add", {Num(g), Num(1), Num(0), Num(3)});
    Set(g, 2, 0, Num(2));
    Call("ds_grid_add", {Num(g), Num(2), Num(0), Str("x")});
    Set(g, 3, 0, Num(2));
    // A boolean counts as its number, so 2 becomes 3.
    Call("ds_grid_add", {Num(g), Num(3), Num(0), Bool(1)});
    EXPECT_THAT(Rows(g), ElementsAre("'abcd' 3 'x' 3"));
    // Multiplication works only between numbers: a string cell keeps its text and a string factor
    // leaves the number alone. The int32 factor is a number, so 3 becomes 12.
    Call("ds_grid_multiply", {Num(g), Num(0), Num(0), Num(5)});
    Call("ds_grid_multiply", {Num(g), Num(1), Num(0), Str("5")});
    Call("ds_grid_multiply", {Num(g), Num(3), Num(0), I32(4)});
    EXPECT_THAT(Rows(g), ElementsAre("'abcd' 3 'x' 12"));
    Call("ds_grid_add", {Num(g), Num(1), Num(0), MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(CellAt(g, 1, 0).real, 3) << "undefined counts as 0";
    EXPECT_EQ(Reported(), "");
}

TEST_F(Grids, StringsJoinWholePastAThousandBytes)
{
    const int32_t g = NewGrid(1, 1);
    // Two-byte characters, so a cut at 1023 bytes would split one.
    std::string left, right;
    // 800 bytes on the left and 600 on the right: each fits into 1023 bytes alone, the joined 1400
    // do not.
    for (int i = 0; i < 400; ++i) left += "\xC3\xA9";
    for (int i = 0; i < 300; ++i) right += "\xC3\xBC";
    Set(g, 0, 0, Str(left.c_str()));
    Call("ds_grid_add", {Num(g), Num(0), Num(0), Str(right.c_str())});
    ASSERT_EQ(Value_Kind(&CellAt(g, 0, 0)), uint32_t(KIND_STRING));
    EXPECT_EQ(std::string(TextOf(CellAt(g, 0, 0))), left + right);
    // The length counts bytes, not characters; the text has only 700 characters.
    EXPECT_EQ(CellAt(g, 0, 0).str->length, 1400);
}

TEST_F(Grids, AddingACellToItselfDoublesIt)
{
    const int32_t g = NewGrid(2, 1);
    Set(g, 0, 0, Str("ha"));
    Set(g, 1, 0, Num(4));
    // Every cell is both operand and target, so the old text must still be readable while the
    // joined one is made.
    Call("ds_grid_add_grid_region", {Num(g), Num(g), Num(0), Num(0), Num(1), Num(0), Num(0), Num(0)});
    EXPECT_THAT(Rows(g), ElementsAre("'haha' 8"));
}

TEST_F(Grids, ResizeKeepsTheCellsInsideBothSizes)
{
    const int32_t g = GridOf(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The width changes, so kept cells move to other places in the block and must be carried over
    // by position: 4 goes from index 3 to index 2.
    Call("ds_grid_resize", {Num(g), Num(2), Num(4)});
    EXPECT_THAT(Rows(g), ElementsAre("1 2", "4 5", "7 8", "0 0"));
    Set(g, 1, 1, Str("s"));
    // The string has to survive the move into the new block. Column 2 returns as zeros, since its
    // old 3 and 6 were dropped by the first resize.
    Call("ds_grid_resize", {Num(g), Num(3), Num(2)});
    EXPECT_THAT(Rows(g), ElementsAre("1 2 0", "4 's' 0"));
}

TEST_F(Grids, SingleCellsOutsideTheGridWriteTheLineAndChangeNothing)
{
    const int32_t g = NewGrid(2, 3);
    // Discards what was written so far, so that each comparison below sees the line of one call
    // alone.
    ConsoleLines();
    const char* line = "Grid %d, index out of bounds writing [%d,%d] - size is [2,3]\n";
    struct Case {
        const char* builtin;
        int32_t x, y;
    };
    const Case cases[] = {
        {"ds_grid_get", -1, 0}, {"ds_grid_set", 2, 0}, {"ds_grid_set_pre", 0, 3}, {"ds_grid_set_post", 0, -1},
        {"ds_grid_add", 5, 5}, {"ds_grid_multiply", -2, 1},
    };
    for (const Case& c : cases) {
        // The getter takes no value argument, so it is called apart from the others.
        const Value& r = std::string(c.builtin) == "ds_grid_get"
                             ? Call(c.builtin, {Num(g), Num(c.x), Num(c.y)})
                             : Call(c.builtin, {Num(g), Num(c.x), Num(c.y), Num(7)});
        char expected[128];
        std::snprintf(expected, sizeof expected, line, g, c.x, c.y);
        EXPECT_EQ(ConsoleLines(), expected) << c.builtin;
        // Nothing was read or stored, so ds_grid_set_pre and ds_grid_set_post have no value to
        // give either.
        EXPECT_TRUE(IsUndefined(r)) << c.builtin;
        EXPECT_EQ(Reported(), "") << c.builtin;
    }
    EXPECT_THAT(Rows(g), ElementsAre("0 0", "0 0", "0 0"));
}

TEST_F(Grids, SetPreGivesTheNewValueSetPostTheOld)
{
    const int32_t g = NewGrid(2, 2);
    Set(g, 1, 1, Str("old"));
    // The result must keep the old text alive by itself, because the cell has already let go of it
    // when the result is read.
    EXPECT_STREQ(TextOf(Call("ds_grid_set_post", {Num(g), Num(1), Num(1), Str("new")})), "old");
    EXPECT_STREQ(TextOf(Call("ds_grid_get", {Num(g), Num(1), Num(1)})), "new");
    EXPECT_EQ(CallReal("ds_grid_set_pre", {Num(g), Num(0), Num(1), Num(8)}), 8);
    EXPECT_EQ(CellAt(g, 0, 1).real, 8);
}

TEST_F(Grids, UncheckedAccessorsGiveUndefinedAndStoreNothingOutsideTheGrid)
{
    const int32_t g = GridOf(2, 2, {1, 2, 3, 4});
    // Registers the silent forms of ds_grid_get and ds_grid_set. They drop the console line and
    // the error report but still must not reach outside the block.
    Function_DsGridAccessors_Register(false);
    ConsoleLines();
    EXPECT_EQ(CallReal("ds_grid_get", {Num(g), Num(1), Num(1)}), 4);
    Call("ds_grid_set", {Num(g), Num(0), Num(1), Num(9)});
    EXPECT_EQ(CellAt(g, 0, 1).real, 9);
    // (2, 0) would be cell 2 of the block, (0, -1) the cell before it.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {Num(g), Num(2), Num(0)})));
    // A bare index computation would accept this one: -1 + 1 * 2 is 1, a real cell of the block.
    // Each coordinate therefore needs its own test.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {Num(g), Num(-1), Num(1)})));
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {Num(g), Num(0), Num(100000)})));
    Call("ds_grid_set", {Num(g), Num(2), Num(0), Num(50)});
    Call("ds_grid_set", {Num(g), Num(0), Num(-1), Num(50)});
    // A missing grid is treated like a missing cell: undefined on reading, nothing stored on
    // writing and no report.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get", {Num(g + 3), Num(0), Num(0)})));
    Call("ds_grid_set", {Num(-1), Num(0), Num(0), Num(50)});
    EXPECT_THAT(Rows(g), ElementsAre("1 2", "9 4"));
    EXPECT_EQ(ConsoleLines(), "");
    EXPECT_EQ(Reported(), "");
    // The other single-cell builtins keep their checks.
    Call("ds_grid_set_pre", {Num(g), Num(2), Num(0), Num(50)});
    EXPECT_THAT(ConsoleLines(), HasSubstr("index out of bounds"));
    // Brings the checked forms back; the read below proves it by writing its line again.
    Function_DsGridAccessors_Register(true);
    Call("ds_grid_get", {Num(g), Num(2), Num(0)});
    EXPECT_THAT(ConsoleLines(), HasSubstr("index out of bounds"));
}

TEST_F(Grids, CopyAndClear)
{
    const int32_t g = GridOf(2, 2, {1, 2, 3, 4});
    const int32_t h = NewGrid(5, 1);
    // The target takes the size of the source as well as its cells, going from 5 by 1 to 2 by 2.
    Call("ds_grid_copy", {Num(h), Num(g)});
    EXPECT_EQ(Rows(h), Rows(g));
    // The old cells must not be freed before they are read when source and target are the same
    // grid.
    Call("ds_grid_copy", {Num(g), Num(g)});
    EXPECT_THAT(Rows(g), ElementsAre("1 2", "3 4")) << "a copy onto itself changes nothing";
    Call("ds_grid_clear", {Num(h), Str("z")});
    EXPECT_THAT(Rows(h), ElementsAre("'z' 'z'", "'z' 'z'"));
    Call("ds_grid_copy", {Num(h + 5), Num(g)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Grids, TextsGoldenColumnOrderAndRoundTrip)
{
    // Three words in all: 602 as 5A020000, then width 0 and height 0.
    EXPECT_EQ(GridText(NewGrid(0, 0)), "5A0200000000000000000000");
    const int32_t g = GridOf(2, 2, {1, 2, 3, 4});
    Set(g, 1, 1, Str("s"));
    // Cells follow column by column, 1 and 3 before 2 and "s", each led by a word for its kind: 0
    // for a number, 1 for a string.
    EXPECT_EQ(GridText(g), Hex()
                               .Word(602)
                               .Word(2)
                               .Word(2)
                               .Word(0)
                               .Real(1)
                               .Word(0)
                               .Real(3)
                               .Word(0)
                               .Real(2)
                               .Word(1)
                               .String("s")
                               .str());
    const std::string text = GridText(g);
    // Starts at another size on purpose, so reading has to resize the grid as well as fill it.
    const int32_t h = NewGrid(1, 1);
    Call("ds_grid_read", {Num(h), Str(text.c_str())});
    EXPECT_EQ(Rows(h), Rows(g));
    EXPECT_EQ(GridText(h), text);
}

TEST_F(Grids, ForgedTextsAreRefusedAndTheGridStaysAsItWas)
{
    const int32_t g = GridOf(2, 1, {5, 6});
    const std::string before = GridText(g);
    // One complete number cell, used to give the forged headers some cells to read.
    const std::string value = Hex().Word(0).Real(1).str();
    // In order: a wrong leading word, a width and a height with the top bit set, three cells where
    // four are declared, a cell count that wraps to 0 in 32 bits, a missing height, and a number
    // cut off after half its bytes.
    const std::string forged[] = {
        Hex().Word(302).Word(0).str(),
        Hex().Word(602).Word(0xffffffffu).Word(1).str() + value,
        Hex().Word(602).Word(1).Word(0x80000000u).str() + value,
        Hex().Word(602).Word(2).Word(2).str() + value + value + value,
        Hex().Word(602).Word(65536).Word(65536).str() + value,
        Hex().Word(602).Word(1).str(),
        Hex().Word(602).Word(1).Word(1).Word(0).Word(0).str(),
    };
    for (const std::string& f : forged) {
        Call("ds_grid_read", {Num(g), Str(f.c_str())});
        // The text holds size and cells, so this also catches a grid that was resized or partly
        // filled before the reader gave up.
        EXPECT_EQ(GridText(g), before) << f;
    }
}

TEST_F(Grids, OlderAndLegacyReadings)
{
    const int32_t g = NewGrid(1, 1);
    // In a 601 text the kind 7 is followed by no value: the 0 after it is already the kind of the
    // second cell, whose number is 2.
    Call("ds_grid_read", {Num(g), Str(Hex().Word(601).Word(1).Word(2).Word(7).Word(0).Real(2).str().c_str())});
    EXPECT_THAT(Rows(g), ElementsAre("int32", "2"));
    // In this layout every cell carries its kind, a number and a string, whichever of them is
    // used. The first cell has an unused 0 before "L"; the second has 6 and then a string of
    // length 0.
    const std::string legacy =
        Hex().Word(602).Word(2).Word(1).Word(1).Real(0).String("L").Word(0).Real(6).Word(0).str();
    // The third argument selects the legacy layout; the leading word is 602 in both.
    Call("ds_grid_read", {Num(g), Str(legacy.c_str()), Num(1)});
    EXPECT_THAT(Rows(g), ElementsAre("'L' 6"));
}

}  // namespace
