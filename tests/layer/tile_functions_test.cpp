// The tile builtins over the running room's placed tiles, called through the
// registry, and the cell-word builtins.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/background/background.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/layer/tile_functions.h"
#include "runner/run/rooms.h"
#include "support/builtin_index.h"

namespace {

// Looks up tile builtins by name in the builtin table, calls them with number values and checks
// the result, the room's tile list or the last script error. The fixture points Run_CurrentRoom at
// its own room, so a test can place tiles directly and read them back through the builtins. The
// current room, builtin table, id counter, error slot and global mask are shared by the whole
// process, so they are reset around each fixture test. Registration must come before any lookup.
// The cell-word tests need no room and do their own registration and cleanup.
Value Num(double v)
{
    // The empty braces initialise the whole value, so the fields not set below hold no stray bits.
    Value r{};
    r.real = v;
    r.kind = KIND_NUMBER;
    return r;
}

// gtest builds a new fixture object for each test, so `room` starts out empty; the globals around
// it have to be reset by hand.
class TileBuiltins : public ::testing::Test {
protected:
    CGameRoom room;

    void SetUp() override
    {
        // Paired with Console_TakeCapture, the last step of TearDown, so the resets in between run
        // under the capture too.
        Console_BeginCapture();
        // Clears whatever an earlier test left registered before the tile builtins go in.
        Builtin_FreeAll();
        Tile_RegisterBuiltins();
        Run_CurrentRoom = &room;
        // Fixes the id counter so that exact ids can be expected: the two successful adds in the
        // tile_add test give 10000001 and 10000002.
        NextTileId = 10000000;
        ForgetError();
    }
    void TearDown() override
    {
        // The room is a member and dies with the fixture, so the global pointer must be cleared
        // before that.
        Run_CurrentRoom = nullptr;
        Builtin_FreeAll();
        // A leftover background would shift the next index, and the tile_add test relies on its
        // first background being 0.
        Background_FreeAll();
        Tile_GlobalMask = 0x7FFFFFFF;
        ForgetError();
        Console_TakeCapture();
    }

    // Error_Last holds a reference to a shared string, so it is released before the pointer is
    // cleared. With no error pending this does nothing.
    static void ForgetError()
    {
        if (Error_Last) SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    static std::string TakeError()
    {
        // The text is copied before ForgetError releases the string it belongs to. No error gives
        // "", which is how tests state that nothing was reported.
        std::string s = Error_Last && Error_Last->text ? Error_Last->text : "";
        ForgetError();
        return s;
    }

    // Calls a builtin by name; the result is left in `out` (freed by the caller
    // when it is an array).
    static void CallInto(Value* out, const char* name, std::vector<Value> args)
    {
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), nullptr, &fn, nullptr, nullptr);
        // ASSERT_NE can only stand in a function that returns void, which is why the result goes
        // out through a pointer.
        ASSERT_NE(fn, nullptr) << name;
        // Callers hand over an uninitialised Value, so it gets a valid kind before the builtin
        // sees it. A builtin that writes nothing then leaves undefined, which the kind checks in
        // the callers notice.
        Value_SetUndefined(out);
        fn(out, nullptr, nullptr, int32_t(args.size()), args.data());
    }
    static double Call(const char* name, std::vector<Value> args)
    {
        Value r;
        CallInto(&r, name, std::move(args));
        // Setters are called through here as well, so they too must leave a number, even where the
        // test ignores it.
        EXPECT_EQ(Value_Kind(&r), KIND_NUMBER) << name;
        return r.real;
    }
    static std::vector<double> CallArray(const char* name, std::vector<Value> args)
    {
        Value r;
        CallInto(&r, name, std::move(args));
        std::vector<double> out;
        EXPECT_EQ(Value_Kind(&r), KIND_ARRAY) << name;
        // The kind check above has already recorded the failure; an empty list lets the test go on
        // without reading elements from something that is not an array.
        if (Value_Kind(&r) != KIND_ARRAY) return out;
        // The loop has no length to go by: it stops at the first index for which Array_ElementPtr
        // gives null.
        for (int32_t i = 0;; ++i) {
            Value* e = Array_ElementPtr(&r, i);
            if (!e) break;
            out.push_back(e->real);
        }
        // The numbers are copied out by now, so the array can be released here and tests have
        // nothing to free.
        Value_Free(&r);
        return out;
    }

    // Puts a tile straight into the room without tile_add, so no background is needed.
    // Room_AddRuntimeTile returns a position in room.tiles, not an id; the id is read from the
    // stored tile. Tests keep the id because positions can change when tiles are deleted.
    int32_t AddTile(float x, float y, float depth, int32_t w = 16, int32_t h = 16)
    {
        RoomTile t;
        t.x = x, t.y = y, t.depth = depth, t.width = w, t.height = h;
        return room.tiles[size_t(Room_AddRuntimeTile(&room, t))].id;
    }
};

TEST_F(TileBuiltins, LayerShiftMovesOnlyTheTilesOfThatDepth)
{
    const int32_t a = AddTile(0, 0, 1000000);
    const int32_t b = AddTile(10, 20, 999999);
    const int32_t c = AddTile(30, 40, 1000000);
    // Half a unit away from the shifted depth, which a float still holds exactly at this size. A
    // match that cut depths down to whole numbers would wrongly move this tile.
    const int32_t d = AddTile(50, 60, 1000000.5f);
    // The shift is relative: c goes from (30, 40) to (33, 38), while b and d stay where they were.
    Call("tile_layer_shift", {Num(1000000), Num(3), Num(-2)});
    const struct {
        int32_t id;
        double x, y;
    } kExpected[] = {{a, 3, -2}, {b, 10, 20}, {c, 33, 38}, {d, 50, 60}};
    for (const auto& e : kExpected) {
        EXPECT_EQ(Call("tile_get_x", {Num(e.id)}), e.x) << e.id;
        EXPECT_EQ(Call("tile_get_y", {Num(e.id)}), e.y) << e.id;
    }
    EXPECT_EQ(TakeError(), "");
}

TEST_F(TileBuiltins, AddNeedsAnExistingBackgroundAndGivesNewIds)
{
    // The arguments are background, left, top, width, height, x, y and depth. They are all
    // different, so a mixed-up pair would show in the field checks below. Background 0 does not
    // exist yet, so this call must fail.
    EXPECT_EQ(Call("tile_add", {Num(0), Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)}), -1);
    EXPECT_NE(TakeError().find("Background does not exist."), std::string::npos);
    EXPECT_TRUE(room.tiles.empty());

    // Creates the background with index 0 that both calls below name.
    ASSERT_EQ(Background_AddEmpty(), 0);
    const double first = Call("tile_add", {Num(0), Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)});
    const double second = Call("tile_add", {Num(0), Num(0), Num(0), Num(8), Num(8), Num(0), Num(0), Num(7)});
    EXPECT_EQ(first, 10000001);
    EXPECT_EQ(second, 10000002);
    EXPECT_EQ(Call("tile_get_count", {}), 2);
    EXPECT_EQ(Call("tile_get_id", {Num(1)}), second);
    // Positions count from 0, so with two tiles 2 is one past the end. Such positions give -1
    // without an error, as the last check of the test confirms.
    EXPECT_EQ(Call("tile_get_id", {Num(2)}), -1);
    EXPECT_EQ(Call("tile_get_id", {Num(-1)}), -1);

    // The first eight rows return the arguments of the first call. The rest are not arguments of
    // tile_add, so they show its defaults: scale 1, white blend, full alpha, visible.
    const struct {
        const char* getter;
        double value;
    } kFields[] = {
        {"tile_get_background", 0}, {"tile_get_left", 1},   {"tile_get_top", 2},    {"tile_get_width", 3},
        {"tile_get_height", 4},     {"tile_get_x", 5},      {"tile_get_y", 6},      {"tile_get_depth", 7},
        {"tile_get_xscale", 1},     {"tile_get_yscale", 1}, {"tile_get_blend", 0xFFFFFF},
        {"tile_get_alpha", 1},      {"tile_get_visible", 1},
    };
    for (const auto& f : kFields) EXPECT_EQ(Call(f.getter, {Num(first)}), f.value) << f.getter;
    EXPECT_EQ(TakeError(), "");
}

TEST_F(TileBuiltins, SettersChangeOneTile)
{
    const int32_t a = AddTile(0, 0, 5);
    // Starts out the same as a and is never set, so it shows whether a setter touched more than
    // its own tile.
    const int32_t b = AddTile(0, 0, 5);
    Call("tile_set_position", {Num(a), Num(7.5), Num(-3)});
    Call("tile_set_region", {Num(a), Num(1), Num(2), Num(30), Num(40)});
    Call("tile_set_scale", {Num(a), Num(-1), Num(2)});
    Call("tile_set_blend", {Num(a), Num(0x123456)});
    Call("tile_set_alpha", {Num(a), Num(0.25)});
    Call("tile_set_depth", {Num(a), Num(-4)});
    // The index is stored although this test creates no background 3.
    Call("tile_set_background", {Num(a), Num(3)});
    // Visibility is read as a script truth value, not as "not zero": 0.4 hides the tile here and
    // 0.6 shows it at the end of the test.
    Call("tile_set_visible", {Num(a), Num(0.4)});
    const struct {
        const char* getter;
        double value;
    } kFields[] = {
        {"tile_get_x", 7.5},       {"tile_get_y", -3},     {"tile_get_left", 1},        {"tile_get_top", 2},
        {"tile_get_width", 30},    {"tile_get_height", 40}, {"tile_get_xscale", -1},    {"tile_get_yscale", 2},
        {"tile_get_blend", 0x123456}, {"tile_get_alpha", 0.25}, {"tile_get_depth", -4}, {"tile_get_background", 3},
        {"tile_get_visible", 0},
    };
    for (const auto& f : kFields) {
        EXPECT_EQ(Call(f.getter, {Num(a)}), f.value) << f.getter;
        // This works only because each expected value differs from what an untouched tile holds;
        // keep that in mind when changing the numbers.
        EXPECT_NE(Call(f.getter, {Num(b)}), f.value) << f.getter << " of the other tile";
    }
    Call("tile_set_visible", {Num(a), Num(0.6)});
    EXPECT_EQ(Call("tile_get_visible", {Num(a)}), 1);
}

TEST_F(TileBuiltins, MissingTileIsReportedAndChangesNothing)
{
    const int32_t a = AddTile(4, 4, 1);
    // The room holds a single tile, so no tile has this id.
    const int32_t missing = a + 100;
    const char* kGetters[] = {"tile_get_x", "tile_get_depth", "tile_get_visible", "tile_get_xscale",
                              "tile_get_blend"};
    for (const char* g : kGetters) {
        EXPECT_EQ(Call(g, {Num(missing)}), 0) << g;
        // TakeError also clears the slot, so each getter has to report its own error and cannot
        // pass on the one before.
        EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos) << g;
    }
    Call("tile_set_position", {Num(missing), Num(99), Num(99)});
    EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos);
    Call("tile_delete", {Num(missing)});
    EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos);
    ASSERT_EQ(room.tiles.size(), 1u);
    EXPECT_EQ(room.tiles[0].x, 4);
    EXPECT_EQ(Call("tile_exists", {Num(missing)}), 0);
    // Looks for any error left by the tile_exists call above; the earlier ones were already taken.
    EXPECT_EQ(TakeError(), "") << "tile_exists asks without complaint";
    EXPECT_EQ(Call("tile_exists", {Num(a)}), 1);
}

TEST_F(TileBuiltins, HideShowDeleteAndDepthChangeByLayer)
{
    const int32_t a = AddTile(0, 0, 10);
    const int32_t b = AddTile(0, 0, 20);
    const int32_t c = AddTile(0, 0, 10);
    // Already at the depth that a and c move to later, so the move has to merge two layers.
    const int32_t d = AddTile(0, 0, 30);

    Call("tile_layer_hide", {Num(10)});
    EXPECT_EQ(Call("tile_get_visible", {Num(a)}), 0);
    EXPECT_EQ(Call("tile_get_visible", {Num(b)}), 1);
    EXPECT_EQ(Call("tile_get_visible", {Num(c)}), 0);
    Call("tile_layer_show", {Num(10)});
    EXPECT_EQ(Call("tile_get_visible", {Num(a)}), 1);
    EXPECT_EQ(Call("tile_get_visible", {Num(c)}), 1);

    EXPECT_EQ(CallArray("tile_get_ids_at_depth", {Num(10)}), (std::vector<double>{double(a), double(c)}));
    Call("tile_layer_depth", {Num(10), Num(30)});
    EXPECT_EQ(CallArray("tile_get_ids_at_depth", {Num(10)}), std::vector<double>{});
    // The ids come in the order the tiles were placed, not the order in which they reached the
    // depth.
    EXPECT_EQ(CallArray("tile_get_ids_at_depth", {Num(30)}),
              (std::vector<double>{double(a), double(c), double(d)}));

    // Takes a and c along with d, since they now share its depth; only b at 20 is left.
    Call("tile_layer_delete", {Num(30)});
    EXPECT_EQ(CallArray("tile_get_ids", {}), std::vector<double>{double(b)});
    Call("tile_delete", {Num(b)});
    EXPECT_EQ(Call("tile_get_count", {}), 0);
    EXPECT_EQ(TakeError(), "");
}

TEST_F(TileBuiltins, DeleteAtAndFindUseTheCoveredRectangle)
{
    const int32_t a = AddTile(0, 0, 1, 16, 16);
    const int32_t b = AddTile(8, 0, 1, 16, 16);   // overlaps a; centre nearer to x = 15
    const int32_t c = AddTile(0, 0, 2, 16, 16);   // other depth
    const int32_t e = AddTile(40, 0, 1, 16, 16);  // mirrored below: covers [24, 40)
    // A negative scale extends the tile to the left of its x: 40 - 16 = 24. The scale is set on
    // the stored tile, at the position Room_FindTile gives for the id.
    room.tiles[size_t(Room_FindTile(&room, e))].scaleX = -1;

    // Both a, covering [0, 16), and b, covering [8, 24), contain x = 15. Their centres are at 8
    // and 16, so b wins with a distance of 1 against 7. At x = 2 only a is left.
    EXPECT_EQ(Call("tile_layer_find", {Num(1), Num(15), Num(4)}), b);
    EXPECT_EQ(Call("tile_layer_find", {Num(1), Num(2), Num(4)}), a);
    EXPECT_EQ(Call("tile_layer_find", {Num(1), Num(30), Num(4)}), e);
    EXPECT_EQ(Call("tile_layer_find", {Num(1), Num(40), Num(4)}), -1) << "right edge is outside";
    EXPECT_EQ(Call("tile_layer_find", {Num(3), Num(2), Num(4)}), -1);
    // Two tiles at the same place: the earlier one is found.
    const int32_t twin = AddTile(8, 0, 1, 16, 16);
    // The point is the exact centre of b and its twin, so the distances tie. a is out of the
    // running because its right edge is at 16.
    EXPECT_EQ(Call("tile_layer_find", {Num(1), Num(16), Num(8)}), b);
    (void)twin;

    // Unlike the find, this removes all the tiles covering the point: a, b and the twin contain x
    // = 10. c has another depth and e begins at 24.
    Call("tile_layer_delete_at", {Num(1), Num(10), Num(4)});
    EXPECT_EQ(CallArray("tile_get_ids", {}), (std::vector<double>{double(c), double(e)}));
    EXPECT_EQ(Call("tile_exists", {Num(a)}), 0);
}

TEST_F(TileBuiltins, WithoutARoomTheBuiltinsGiveNeutralResults)
{
    // The room object still exists; only the global pointer is cleared, and that is what the
    // builtins go by.
    Run_CurrentRoom = nullptr;
    EXPECT_EQ(Call("tile_get_count", {}), 0);
    EXPECT_EQ(Call("tile_exists", {Num(1)}), 0);
    EXPECT_EQ(Call("tile_layer_find", {Num(0), Num(0), Num(0)}), -1);
    Call("tile_layer_shift", {Num(0), Num(1), Num(1)});
    // The result must still be an array, only an empty one, or the kind check in CallArray fails.
    EXPECT_EQ(CallArray("tile_get_ids", {}), std::vector<double>{});
}

TEST(TileCells, CellWordBuiltins)
{
    Builtin_FreeAll();
    Tile_RegisterBuiltins();
    const uint32_t cell = 0x70000000u | 1234;  // every flag bit and an index
    // Cell words travel as doubles, which hold 32-bit values exactly. Bit 0x80000 lies outside the
    // index bits: a word with only that bit and the flags counts as empty, yet tile_set_index lets
    // it through. The flag arguments are truth values, so 0.5 clears a flag and 0.6 sets it.
    const struct {
        const char* name;
        std::vector<double> args;
        double expected;
    } kCases[] = {
        {"tile_set_index", {double(cell), 5}, double(0x70000000u | 5)},
        {"tile_set_index", {double(0x12345), 0x80000}, double(0x80000 | 0)},  // the index is not masked
        {"tile_set_empty", {double(cell)}, double(0x70000000u)},
        {"tile_get_empty", {double(0x70000000u | 0x80000)}, 1},
        {"tile_get_empty", {double(cell)}, 0},
        {"tile_get_index", {double(cell)}, 1234},
        {"tile_get_mirror", {double(kTileMirror)}, 1},
        {"tile_get_mirror", {double(kTileFlip | kTileRotate)}, 0},
        {"tile_get_flip", {double(kTileFlip)}, 1},
        {"tile_get_flip", {double(kTileMirror | kTileRotate)}, 0},
        {"tile_get_rotate", {double(kTileRotate)}, 1},
        {"tile_get_rotate", {double(kTileMirror | kTileFlip)}, 0},
        {"tile_set_mirror", {7, 1}, double(kTileMirror | 7)},
        {"tile_set_mirror", {double(cell), 0.5}, double(cell & ~kTileMirror)},
        {"tile_set_flip", {7, 0.6}, double(kTileFlip | 7)},
        {"tile_set_flip", {double(cell), 0}, double(cell & ~kTileFlip)},
        {"tile_set_rotate", {7, 1}, double(kTileRotate | 7)},
        {"tile_set_rotate", {double(cell), 0}, double(cell & ~kTileRotate)},
    };
    for (const auto& c : kCases) {
        std::vector<Value> args;
        for (double a : c.args) args.push_back(Num(a));
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(c.name), nullptr, &fn, nullptr, nullptr);
        Value r;
        Value_SetUndefined(&r);
        fn(&r, nullptr, nullptr, int32_t(args.size()), args.data());
        EXPECT_EQ(r.real, c.expected) << c.name << " " << c.args[0];
    }
    Builtin_FreeAll();
}

TEST(TileCells, WrongArgumentCountsAreReported)
{
    Console_BeginCapture();
    Builtin_FreeAll();
    Tile_RegisterBuiltins();
    // The messages are spelled out because two of the builtins report under a longer name, with
    // tilemap_ in front, than the one they are called by.
    const struct {
        const char* name;
        int32_t argc;
        const char* message;
    } kCases[] = {
        {"tile_set_index", 1, "tile_set_index() - wrong number of arguments"},
        {"tile_set_empty", 2, "tile_set_empty() - wrong number of arguments"},
        {"tile_get_index", 0, "tilemap_tile_get_index() - wrong number of arguments"},
        {"tile_get_rotate", 2, "tilemap_tile_get_rotate() - wrong number of arguments"},
    };
    for (const auto& c : kCases) {
        // Empties the slot for each case, so the assertion below cannot be met by the previous
        // case's error.
        if (Error_Last) SharedString_Release(Error_Last);
        Error_Last = nullptr;
        // Three real values stand behind the pointer whatever count is passed, so even a builtin
        // that looks at an argument before checking the count stays inside the array.
        std::vector<Value> args(3, Num(1));
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(c.name), nullptr, &fn, nullptr, nullptr);
        Value r;
        Value_SetUndefined(&r);
        fn(&r, nullptr, nullptr, c.argc, args.data());
        ASSERT_NE(Error_Last, nullptr) << c.name;
        EXPECT_NE(std::string(Error_Last->text).find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(r.real, -1) << c.name;
    }
    if (Error_Last) SharedString_Release(Error_Last);
    Error_Last = nullptr;
    Builtin_FreeAll();
    Console_TakeCapture();
}

TEST(TileCells, GlobalMaskRoundTripsAsUnsigned)
{
    Builtin_FreeAll();
    Tile_RegisterBuiltins();
    BuiltinFn set = nullptr, get = nullptr;
    Builtin_GetEntry(Test_BuiltinIndex("tilemap_set_global_mask"), nullptr, &set, nullptr, nullptr);
    Builtin_GetEntry(Test_BuiltinIndex("tilemap_get_global_mask"), nullptr, &get, nullptr, nullptr);
    Value r;
    Value_SetUndefined(&r);
    get(&r, nullptr, nullptr, 0, nullptr);
    // Expects the starting mask, so a test that changes it must put it back, as this one does at
    // its end.
    EXPECT_EQ(r.real, double(0x7FFFFFFF));
    // All 32 bits set: passed through a signed integer this would come back as -1 instead of
    // 4294967295.
    Value arg = Num(double(0xFFFFFFFFu));
    set(&r, nullptr, nullptr, 1, &arg);
    get(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(r.real, double(0xFFFFFFFFu));
    Tile_GlobalMask = 0x7FFFFFFF;
    Builtin_FreeAll();
}

}  // namespace
