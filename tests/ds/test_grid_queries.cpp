/*
 * Exercises the grid builtins that read or reorder an area of cells: searches, extremes, sums and
 * means, shuffle and sort. The tests fill small grids through the fixture, call builtins by name,
 * and check the result, the cells left behind and the text collected by ConsoleLines or Reported.
 * Console text and the random generator are shared between calls, so earlier output is read away
 * before a check and the generator is seeded again before draws are compared. A value passed to
 * Call is released by it, whereas a string used outside a call has to be released by the test.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/code/error_hooks.h"
#include "runner/library/vorn_functions.h"
#include "tests/ds/grid_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using GridQueries = GridTest;

// Compared whole, trailing newline included, so joined constants equal the output of several calls
// in a row. The disk maximum has no constant of its own because it prints the text of kMaxWarning.
const char* const kMaxWarning = "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
const char* const kMinWarning = "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
const char* const kDiskMinWarning =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

// Two cells hold "v", (3,0) and (0,1), so the hit reveals the scan order. Going down column 0
// first meets (0,1) and gives x 0, y 1; a row by row scan would stop at (3,0). Cells left unset
// hold the number 0.
TEST_F(GridQueries, SearchesWalkColumnsBeforeRows)
{
    const int32_t g = NewGrid(4, 2);
    Set(g, 3, 0, Str("v"));
    Set(g, 0, 1, Str("v"));
    const Value region[] = {Num(g), Num(0), Num(0), Num(3), Num(1)};
    auto search = [&](const char* name, Value v) {
        return CallReal(name, {region[0], region[1], region[2], region[3], region[4], v});
    };
    EXPECT_EQ(search("ds_grid_value_x", Str("v")), 0);
    EXPECT_EQ(search("ds_grid_value_y", Str("v")), 1);
    EXPECT_EQ(search("ds_grid_value_exists", Str("v")), 1);
    EXPECT_EQ(search("ds_grid_value_exists", Str("w")), 0);
    EXPECT_EQ(search("ds_grid_value_x", Str("w")), -1);
    EXPECT_EQ(search("ds_grid_value_y", Num(1)), -1);
    // Starting the region at column 1 leaves out (0,1), so the hit becomes (3,0).
    EXPECT_EQ(CallReal("ds_grid_value_x", {Num(g), Num(1), Num(0), Num(3), Num(1), Str("v")}), 3);

    // The disk forms take a centre and a radius instead of two corners. Radius 1 around (0,0)
    // still includes (0,1), whose distance is exactly 1.
    EXPECT_EQ(CallReal("ds_grid_value_disk_x", {Num(g), Num(0), Num(0), Num(1), Str("v")}), 0);
    EXPECT_EQ(CallReal("ds_grid_value_disk_y", {Num(g), Num(0), Num(0), Num(1), Str("v")}), 1);
    // Radius 0.5 around (2,0) covers just that cell, which holds 0. Radius 1 brings in (3,0), and
    // a negative radius covers nothing, which gives the same -1 as a failed search.
    EXPECT_EQ(CallReal("ds_grid_value_disk_exists", {Num(g), Num(2), Num(0), Num(0.5), Str("v")}), 0);
    EXPECT_EQ(CallReal("ds_grid_value_disk_x", {Num(g), Num(2), Num(0), Num(1), Str("v")}), 3);
    EXPECT_EQ(CallReal("ds_grid_value_disk_y", {Num(g), Num(2), Num(0), Num(-1), Str("v")}), -1);
    EXPECT_EQ(CallReal("ds_grid_value_exists", {Num(g), Num(0), Num(0), Num(0), Num(0), Num(1e-9)}), 1)
        << "equal within the precision";
    // A bad grid index differs from a failed search: the result is undefined and an error is
    // reported, not -1.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_value_x", {Num(g + 1), Num(0), Num(0), Num(3), Num(1), Str("v")})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

// 5 and 5.000000001 count as equal, so the maximum stays with the first cell scanned and is
// exactly 5. Replacing the best cell on a tie would return the second value.
TEST_F(GridQueries, TheEarliestOfEqualCellsIsTheExtreme)
{
    const int32_t g = GridOf(2, 1, {5, 5.000000001});
    EXPECT_EQ(CallReal("ds_grid_get_max", {Num(g), Num(0), Num(0), Num(1), Num(0)}), 5);
    // The corners are given right to left, and the region still covers column 0.
    EXPECT_EQ(CallReal("ds_grid_get_min", {Num(g), Num(1), Num(0), Num(0), Num(0)}), 5);
    const int32_t h = GridOf(2, 2, {4, -1, 9, 2});
    EXPECT_EQ(CallReal("ds_grid_get_max", {Num(h), Num(0), Num(0), Num(1), Num(1)}), 9);
    EXPECT_EQ(CallReal("ds_grid_get_min", {Num(h), Num(0), Num(0), Num(1), Num(1)}), -1);
    // The rows are 4 -1 and 9 2. Radius 1 around (1,0) covers -1, 4 and 2, so the maximum is 4;
    // the 9 lies diagonally at about 1.41 and is left out. Around (0,1) the -1 is left out the
    // same way, and the minimum is 2.
    EXPECT_EQ(CallReal("ds_grid_get_disk_max", {Num(h), Num(1), Num(0), Num(1)}), 4);
    EXPECT_EQ(CallReal("ds_grid_get_disk_min", {Num(h), Num(0), Num(1), Num(1)}), 2);
    // With no cell covered there is no extreme to return, so the result is undefined, without a
    // warning.
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get_max", {Num(h), Num(5), Num(5), Num(9), Num(9)})));
    EXPECT_TRUE(IsUndefined(Call("ds_grid_get_disk_min", {Num(h), Num(0), Num(0), Num(-1)})));
    EXPECT_EQ(ConsoleLines(), "");
}

TEST_F(GridQueries, MixedStringsAndNumbersAreWarnedAboutWhileTheChecksAreOn)
{
    const int32_t g = NewGrid(3, 1);
    Set(g, 0, 0, Num(1));
    Set(g, 1, 0, Str("a"));
    Set(g, 2, 0, Num(2));
    ConsoleLines();
    const Value& max = Call("ds_grid_get_max", {Num(g), Num(0), Num(0), Num(2), Num(0)});
    const Value a = Str("a"), two = Num(2);
    // The expected winner comes from the same comparison and precision, so the test does not fix
    // whether "a" or 2 ranks higher.
    const bool stringGreater = Value_Compare(&a, &two, DsPrecision) > 0;
    EXPECT_EQ(Show(max), stringGreater ? "'a'" : "2");
    EXPECT_EQ(ConsoleLines(), kMaxWarning) << "one line however many mixed comparisons";
    Call("ds_grid_get_min", {Num(g), Num(0), Num(0), Num(2), Num(0)});
    EXPECT_EQ(ConsoleLines(), kMinWarning);
    Call("ds_grid_get_disk_max", {Num(g), Num(1), Num(0), Num(1)});
    EXPECT_EQ(ConsoleLines(), kMaxWarning) << "the disk maximum names the region maximum";
    Call("ds_grid_get_disk_min", {Num(g), Num(1), Num(0), Num(1)});
    EXPECT_EQ(ConsoleLines(), kDiskMinWarning);
    Call("ds_grid_get_max", {Num(g), Num(1), Num(0), Num(1), Num(0)});
    EXPECT_EQ(ConsoleLines(), "") << "a single string is no mix";

    // Release needs a value it can modify and a is const, so it gets a copy. No Call took a, hence
    // the release here.
    Value copy = a;
    Release(&copy);
}

// Release mode is switched by its builtin, as a game switches it; the
// queries read the same switch as the accessors it re-binds.
TEST_F(GridQueries, ReleaseModeSilencesTheMixWarningsAndCheckedModeBringsThemBack)
{
    Vorn_Functions_Register();
    const int32_t g = NewGrid(3, 1);
    Set(g, 0, 0, Num(1));
    Set(g, 1, 0, Str("a"));
    Set(g, 2, 0, Num(2));
    ConsoleLines();
    const Value region[] = {Num(g), Num(0), Num(0), Num(2), Num(0)};
    const Value disk[] = {Num(g), Num(1), Num(0), Num(1)};
    auto queries = [&] {
        // The maximum is turned into text at once, so the answer is kept independently of the
        // three calls that follow.
        const std::string max = Show(Call("ds_grid_get_max", {region[0], region[1], region[2], region[3], region[4]}));
        Call("ds_grid_get_min", {region[0], region[1], region[2], region[3], region[4]});
        Call("ds_grid_get_disk_max", {disk[0], disk[1], disk[2], disk[3]});
        Call("ds_grid_get_disk_min", {disk[0], disk[1], disk[2], disk[3]});
        return max;
    };
    const std::string checkedMax = queries();
    // One line per query, in call order; the third is the disk maximum under the name of the
    // region maximum.
    EXPECT_EQ(ConsoleLines(), std::string(kMaxWarning) + kMinWarning + kMaxWarning + kDiskMinWarning);

    Call("tsl_release_mode", {Num(1)});
    EXPECT_EQ(queries(), checkedMax) << "the answer does not change, only the warning goes";
    EXPECT_EQ(ConsoleLines(), "");

    Call("tsl_release_mode", {Num(0)});
    queries();
    EXPECT_EQ(ConsoleLines(), std::string(kMaxWarning) + kMinWarning + kMaxWarning + kDiskMinWarning);

    // A new run registers its builtins checked, and the warnings are back.
    Call("tsl_release_mode", {Num(1)});
    Builtin_FreeAll();
    Function_Data_Structures_Register();
    Vorn_Functions_Register();
    queries();
    EXPECT_EQ(ConsoleLines(), std::string(kMaxWarning) + kMinWarning + kMaxWarning + kDiskMinWarning);
}

// The region sum converts its cells: 1 + "12" + 2 gives 15. The mean and the disk forms skip cells
// that are not KIND_NUMBER, so they see 1 and 2: sum 3, mean 3 / 2 = 1.5.
TEST_F(GridQueries, TheRegionSumConvertsEveryCellTheOthersTakeOnlyReals)
{
    const int32_t g = GridOf(3, 1, {1, 0, 2});
    Set(g, 1, 0, Str("12"));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(2), Num(0)}), 15);
    EXPECT_EQ(CallReal("ds_grid_get_mean", {Num(g), Num(0), Num(0), Num(2), Num(0)}), 1.5);
    EXPECT_EQ(CallReal("ds_grid_get_disk_sum", {Num(g), Num(1), Num(0), Num(1)}), 3);
    EXPECT_EQ(CallReal("ds_grid_get_disk_mean", {Num(g), Num(1), Num(0), Num(1)}), 1.5);
    // A bool and an int32 still count in the region sum, 1 + 12 + 4 = 17, but neither is
    // KIND_NUMBER. The means then have no cell to divide by and give 0.
    Set(g, 0, 0, Bool(1));
    Set(g, 2, 0, I32(4));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(2), Num(0)}), 17);
    EXPECT_EQ(CallReal("ds_grid_get_mean", {Num(g), Num(0), Num(0), Num(2), Num(0)}), 0) << "no real cell";
    EXPECT_EQ(CallReal("ds_grid_get_disk_mean", {Num(g), Num(1), Num(0), Num(1)}), 0);
    Set(g, 0, 0, Num(HUGE_VAL));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(2), Num(0)}), 16)
        << "an infinite cell converts as 0";
    // Text that is no number turns the whole sum into NaN, without an error, while a region off
    // the grid sums to 0.
    Set(g, 1, 0, Str("twelve"));
    EXPECT_TRUE(std::isnan(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(2), Num(0)})));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(7), Num(7), Num(9), Num(9)}), 0);
    EXPECT_EQ(Reported(), "");
}

// The undefined cell adds nothing and the sum continues to 3, but the failed conversion leaves an
// error text naming the builtin.
TEST_F(GridQueries, TheRegionSumReportsACellItCannotConvert)
{
    const int32_t g = GridOf(2, 1, {3, 0});
    Set(g, 1, 0, MakeKind(KIND_UNDEFINED));
    EXPECT_EQ(CallReal("ds_grid_get_sum", {Num(g), Num(0), Num(0), Num(1), Num(0)}), 3);
    EXPECT_EQ(std::string(VM_LastErrorText()),
              "ds_grid_get_sum argument 1 incorrect type (undefined) expecting a Number (QXGR)");
}

// A shuffle makes 8 exchanges per cell with 4 draws each, so one cell uses 32 numbers even though
// nothing can move. The number drawn after it must be the 33rd of the seed, otherwise later random
// results in a game would shift.
TEST_F(GridQueries, AOneByOneShuffleDraws32NumbersAndChangesNothing)
{
    const int32_t g = NewGrid(1, 1);
    Set(g, 0, 0, Str("only"));
    Random_Seed(1234);
    Call("ds_grid_shuffle", {Num(g)});
    const uint32_t after = Random_Next();
    Random_Seed(1234);
    for (int i = 0; i < 32; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
    EXPECT_THAT(Rows(g), ElementsAre("'only'"));
    Random_Seed(1234);
    Call("ds_grid_shuffle", {Num(NewGrid(0, 3))});
    const uint32_t untouched = Random_Next();
    Random_Seed(1234);
    EXPECT_EQ(untouched, Random_Next()) << "a grid without cells draws nothing";
}

TEST_F(GridQueries, AShuffleExchangesCellsInTheDrawOrder)
{
    const int32_t g = GridOf(3, 2, {1, 2, 3, 4, 5, 6});
    // The expected arrangement from the same draws: x1, x2, y1, y2 per step.
    Random_Seed(77);
    double cells[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int step = 0; step < 8 * 6; ++step) {
        // Declarators are evaluated left to right, so x1, x2, y1, y2 take their draws in that
        // order. Six cells make 48 steps and 192 draws; changing the order gives another
        // arrangement from the same seed.
        const uint32_t x1 = Random_Next() % 3, x2 = Random_Next() % 3;
        const uint32_t y1 = Random_Next() % 2, y2 = Random_Next() % 2;
        std::swap(cells[y1][x1], cells[y2][x2]);
    }
    Random_Seed(77);
    Call("ds_grid_shuffle", {Num(g)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(CellAt(g, x, y).real, cells[y][x]) << x << "," << y;
}

TEST_F(GridQueries, ADescendingSortCarriesWholeRows)
{
    const int32_t g = GridOf(2, 4, {2, 20, 9, 90, 4, 40, 7, 70});
    Set(g, 1, 2, Str("forty"));
    Call("ds_grid_sort", {Num(g), Num(0), Num(0)});
    EXPECT_THAT(Rows(g), ElementsAre("9 90", "7 70", "4 'forty'", "2 20"));
    // Column 1 now holds numbers and one string; 20 ranks lowest, so its row comes first.
    Call("ds_grid_sort", {Num(g), Num(1), Num(1)});
    EXPECT_EQ(Rows(g)[0], "2 20");
    Call("ds_grid_sort", {Num(g), Num(2), Num(1)});
    Call("ds_grid_sort", {Num(g), Num(-1), Num(1)});
    EXPECT_EQ(Rows(g)[0], "2 20") << "a column outside the grid leaves it";
    Call("ds_grid_sort", {Num(g), Num(0), Num(1)});
    EXPECT_THAT(Rows(g), ElementsAre("2 20", "4 'forty'", "7 70", "9 90"));
}

TEST_F(GridQueries, SortingKeysCloserThanThePrecisionStaysInsideAndKeepsOrder)
{
    // Neighbours compare equal but the ends do not: no consistent order.
    const int32_t h = 300;
    // 37 and 300 share no factor, so the keys are the multiples 0 to 299 of 0.6e-8 in scrambled
    // order, each once. Column 1 remembers the original row.
    const int32_t g = NewGrid(2, h);
    for (int32_t y = 0; y < h; ++y) {
        Set(g, 0, y, Num(((y * 37) % h) * 0.6e-8));
        Set(g, 1, y, Num(y));
    }
    Call("ds_grid_sort", {Num(g), Num(0), Num(1)});
    std::vector<double> rows;
    for (int32_t y = 0; y < h; ++y) {
        // The key is recomputed from the remembered row with the same expression, so exact
        // equality holds if key and row number travelled together. Row 10, for instance, has 370 %
        // 300 = 70 as its multiple.
        EXPECT_EQ(CellAt(g, 0, y).real, ((int32_t(CellAt(g, 1, y).real) * 37) % h) * 0.6e-8) << "row " << y;
        rows.push_back(CellAt(g, 1, y).real);
    }
    std::sort(rows.begin(), rows.end());
    for (int32_t y = 0; y < h; ++y) EXPECT_EQ(rows[size_t(y)], y) << "every row once";

    // Equal keys keep their order, either way round.
    const int32_t e = GridOf(2, 4, {1, 0, 1, 1, 0, 2, 1, 3});
    Call("ds_grid_sort", {Num(e), Num(0), Num(0)});
    EXPECT_THAT(Rows(e), ElementsAre("1 0", "1 1", "1 3", "0 2"));
}

TEST_F(GridQueries, SortedArraysStayOwnedByTheirCells)
{
    const int32_t g = GridOf(2, 2, {2, 0, 1, 0});
    Value array = MakeKind(KIND_ARRAY);
    array.arr = Array_New(&array);
    Value item = Num(5);
    Array_SetValue(&array, &item, 0);
    // Clearing the owner detaches the array from the local variable, so that the cell can claim
    // it.
    array.arr->owner = nullptr;
    // An ownerless array takes the cell it is stored into.
    Call("ds_grid_set", {Num(g), Num(1), Num(0), array});
    ASSERT_EQ(CellAt(g, 1, 0).arr->owner, &CellAt(g, 1, 0));
    Call("ds_grid_sort", {Num(g), Num(0), Num(1)});
    const Value& moved = CellAt(g, 1, 1);
    ASSERT_EQ(Value_Kind(&moved), uint32_t(KIND_ARRAY));
    // The row moved from 0 to 1, and the owner must be the new cell's address. Left unchanged it
    // would point at (1,0), which now holds a plain number.
    EXPECT_EQ(moved.arr->owner, &moved);
    EXPECT_EQ(CellAt(g, 1, 0).kind, uint32_t(KIND_NUMBER));
}

}  // namespace
