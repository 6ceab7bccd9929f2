// The game builtins: their registration order, the room requests and room
// order queries, the transition stubs, sleep, and the geometry tests.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "runner/core/thread.h"
#include "runner/code/builtin_result.h"
#include "runner/run/function_game.h"
#include "runner/app/game_data.h"
#include "tests/actions/action_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// Compiled code binds by registry index, so this order is the contract.
const ExpectedBuiltin kGameFamily[] = {
    {"move_random", 2, 0}, {"place_free", 2, 0}, {"place_empty", 2, 0}, {"place_meeting", 3, 0},
    {"place_snapped", 2, 0}, {"move_snap", 2, 0}, {"move_towards_point", 3, 0}, {"move_contact", 1, 0},
    {"move_contact_solid", 2, 0}, {"move_contact_all", 2, 0}, {"move_outside_solid", 2, 0},
    {"move_outside_all", 2, 0}, {"move_bounce", 1, 0}, {"move_bounce_solid", 1, 0}, {"move_bounce_all", 1, 0},
    {"move_wrap", 3, 0}, {"motion_set", 2, 0}, {"motion_add", 2, 0}, {"distance_to_point", 2, 0},
    {"distance_to_object", 1, 0}, {"path_start", 4, 0}, {"path_end", 0, 0}, {"mp_linear_step", 4, 0},
    {"mp_linear_path", 5, 1}, {"mp_linear_step_object", 4, 0}, {"mp_linear_path_object", 5, 1},
    {"mp_potential_settings", 4, 0}, {"mp_potential_step", 4, 0}, {"mp_potential_path", 6, 1},
    {"mp_potential_step_object", 4, 0}, {"mp_potential_path_object", 6, 1}, {"mp_grid_create", 6, 1},
    {"mp_grid_destroy", 1, 1}, {"mp_grid_clear_all", 1, 1}, {"mp_grid_clear_cell", 3, 1},
    {"mp_grid_clear_rectangle", 5, 1}, {"mp_grid_add_cell", 3, 1}, {"mp_grid_get_cell", 3, 1},
    {"mp_grid_add_rectangle", 5, 1}, {"mp_grid_add_instances", 3, 1}, {"mp_grid_path", 7, 1},
    {"mp_grid_draw", 1, 1}, {"mp_grid_to_ds_grid", 1, 1}, {"collision_point", 5, 0},
    {"collision_point_list", 7, 0}, {"collision_rectangle", 7, 0}, {"collision_rectangle_list", 9, 0},
    {"collision_circle", 6, 0}, {"collision_circle_list", 8, 0}, {"collision_ellipse", 7, 0},
    {"collision_ellipse_list", 9, 0}, {"collision_line", 7, 0}, {"collision_line_list", 9, 0},
    {"instance_find", 2, 0}, {"instance_exists", 1, 0}, {"instance_number", 1, 0}, {"instance_position", 3, 0},
    {"instance_position_list", 4, 0}, {"instance_nearest", 3, 0}, {"instance_furthest", 3, 0},
    {"instance_place", 3, 0}, {"instance_place_list", 5, 0}, {"instance_create", 3, 0},
    {"instance_create_depth", 4, 0}, {"instance_create_layer", 4, 0}, {"instance_copy", 1, 0},
    {"instance_change", 2, 0}, {"instance_destroy", -1, 0}, {"instance_sprite", 1, 0}, {"position_empty", 2, 0},
    {"position_meeting", 3, 0}, {"position_destroy", 2, 0}, {"position_change", 4, 0}, {"instance_id_get", 1, 0},
    {"instance_deactivate_all", 1, 0}, {"instance_deactivate_object", 1, 0},
    {"instance_deactivate_region", 6, 0}, {"instance_activate_all", 0, 0}, {"instance_activate_object", 1, 0},
    {"instance_activate_region", 5, 0}, {"instance_deactivate_region_special", 5, 0}, {"room_goto", 1, 0},
    {"room_goto_previous", 0, 0}, {"room_goto_next", 0, 0}, {"room_previous", 1, 0}, {"room_next", 1, 0},
    {"room_restart", 0, 0}, {"game_end", 0, 0}, {"game_restart", 0, 0}, {"game_load", 1, 0}, {"game_save", 1, 0},
    {"game_save_buffer", 1, 0}, {"game_load_buffer", 1, 0}, {"transition_define", 2, 1},
    {"transition_exists", 1, 1}, {"sleep", 1, 0}, {"point_in_rectangle", 6, 1}, {"point_in_triangle", 8, 1},
    {"point_in_circle", 5, 1}, {"rectangle_in_rectangle", 8, 1}, {"rectangle_in_triangle", 10, 1},
    {"rectangle_in_circle", 7, 1},
};

// Fixture with three rooms in the room order, which the tests address as 0, 1 and 2, and with no
// room change pending at the start.
class GameBuiltins : public ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        savedRoom_ = Run_CurrentRoom;
        for (int i = 0; i < 3; ++i) Game_RoomOrder.push_back(Room_Add());
        // The fixture's own room is put back after the rooms are added, so that instances keep
        // being created in it.
        Run_CurrentRoom = savedRoom_;
        Run_PendingRoom = kPendingNone;
    }
    void TearDown() override
    {
        // The added rooms are freed first, then the saved room is restored, so that the base class
        // cleans up with its own room current.
        Room_FreeAll();
        Run_CurrentRoom = savedRoom_;
        Run_PendingRoom = kPendingNone;
        ActionFixture::TearDown();
    }
    static double Number(const char* name, std::vector<Value> args) { return CallNum(name, nullptr, std::move(args)); }
    CGameRoom* savedRoom_ = nullptr;
};

TEST(GameRegistration, EveryBuiltinInTheTablesOrderWithItsCountAndFlag)
{
    Builtin_FreeAll();
    Function_Game_Register();
    Test_ExpectRegistry(kGameFamily);
    // A fatal assert inside the helper leaves just the helper. Without this test the lookups by
    // index below would go on with a registry already known to be wrong.
    if (HasFatalFailure()) return;
    // Entries 12, 13 and 14 are the three bounce builtins of the table. The plain and the solid
    // one share a function; the one for all instances has its own.
    BuiltinFn bounce = nullptr, bounceSolid = nullptr, bounceAll = nullptr;
    Builtin_GetEntry(12, nullptr, &bounce, nullptr, nullptr);
    Builtin_GetEntry(13, nullptr, &bounceSolid, nullptr, nullptr);
    Builtin_GetEntry(14, nullptr, &bounceAll, nullptr, nullptr);
    EXPECT_EQ(bounce, bounceSolid);
    EXPECT_NE(bounce, bounceAll);
    Builtin_FreeAll();
}

// In this format one builtin is left out, so each one after it moves down by one: index 62, where
// instance_create stands in the table, now holds instance_create_depth.
TEST(GameRegistration, LayerFormatGamesGoWithoutInstanceCreate)
{
    const bool saved = Game_NewFormat;
    Game_NewFormat = true;
    Builtin_FreeAll();
    Function_Game_Register();
    // The flag is restored before the first assert, since a failing assert returns at once and
    // would leave the new format on for later tests.
    Game_NewFormat = saved;
    ASSERT_EQ(Builtin_Count(), int32_t(std::size(kGameFamily)) - 1);
    BuiltinFunction* e = nullptr;
    Builtin_GetEntry(62, &e, nullptr, nullptr, nullptr);
    EXPECT_STREQ(e->name, "instance_create_depth");
    Builtin_FreeAll();
}

// The order 2, 0, 1 differs from counting by number, so a plain plus or minus one would fail: the
// room before 0 is 2 and the room after 2 is 0. The ends of the order, and rooms not in it such as
// 9, give -1.
TEST_F(GameBuiltins, RoomNeighboursFollowTheRoomOrder)
{
    Game_RoomOrder = {2, 0, 1};
    const struct {
        const char* fn;
        int32_t room;
        double expected;
    } cases[] = {
        {"room_previous", 2, -1}, {"room_previous", 0, 2}, {"room_previous", 1, 0}, {"room_previous", 9, -1},
        {"room_next", 1, -1},     {"room_next", 2, 0},     {"room_next", 0, 1},     {"room_next", -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.fn, {Num(c.room)}), c.expected) << c.fn << " " << c.room;
}

TEST_F(GameBuiltins, TransitionsAnswerMinusOne)
{
    EXPECT_EQ(Number("transition_exists", {Num(0)}), -1);
    EXPECT_EQ(Number("transition_define", {Num(0), Num(1)}), -1);
}

// A request only writes the pending room, so each later one replaces the one before. With room 1
// current, next is 2, previous is 0 and restart is 1.
TEST_F(GameBuiltins, RoomRequestsOnlySetThePendingRoomAndTheLastOneWins)
{
    Run_CurrentRoomIndex = 1;
    Call("room_goto", nullptr, {Num(2)});
    EXPECT_EQ(Run_PendingRoom, 2);
    Call("room_goto_previous", nullptr, {});
    EXPECT_EQ(Run_PendingRoom, 0);
    Call("room_restart", nullptr, {});
    EXPECT_EQ(Run_PendingRoom, 1);
    Call("game_restart", nullptr, {});
    EXPECT_EQ(Run_PendingRoom, kPendingRestartGame);
    Call("game_end", nullptr, {});
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    // The next room is counted from the current room and not from the pending request, so this
    // gives 2 even after game_end.
    Call("room_goto_next", nullptr, {});
    EXPECT_EQ(Run_PendingRoom, 2);
    EXPECT_EQ(Run_CurrentRoomIndex, 1) << "nothing changes rooms at once";
    EXPECT_TRUE(exits().empty());
}

// With three rooms, index 2 is the last and 0 the first. Each bad move reports a fatal error and
// also leaves its own pending value, which ends the game through the normal room change.
TEST_F(GameBuiltins, MovesPastTheRoomOrderAndMissingRoomsEndTheGame)
{
    const struct {
        int32_t current;
        const char* fn;
        std::vector<Value> args;
        const char* message;
    } cases[] = {
        {2, "room_goto_next", {}, "Moving to next room after the last room."},
        {0, "room_goto_previous", {}, "Moving to previous room before the first room."},
        {0, "room_goto", {Num(7)}, "Unexisting room number: 7"},
    };
    for (const auto& c : cases) {
        Run_CurrentRoomIndex = c.current;
        // Everything a row can leave behind is reset, since the abort flag or a message from the
        // row before would let this one pass without doing anything.
        Run_PendingRoom = kPendingNone;
        exits().clear();
        stdoutText().clear();
        Error_Aborted = false;
        Call(c.fn, nullptr, c.args);
        EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom) << c.fn;
        EXPECT_NE(stdoutText().find(c.message), std::string::npos) << stdoutText();
        EXPECT_TRUE(Error_Aborted) << c.fn << " is fatal";
    }
}

// The list is read from its head, so the older instance is number 0. An index below zero or past
// the end gives -4, also in an empty room. The built-in variable instance_id must agree with the
// function.
TEST_F(GameBuiltins, InstanceIdGetCountsFromTheHeadOfTheActiveList)
{
    EXPECT_EQ(Number("instance_id_get", {Num(0)}), -4);
    CInstance* a = Make(kWall, 0, 0);
    CInstance* b = Make(kWall, 10, 0);
    EXPECT_EQ(Number("instance_id_get", {Num(0)}), a->id);
    EXPECT_EQ(Number("instance_id_get", {Num(1)}), b->id);
    EXPECT_EQ(Number("instance_id_get", {Num(2)}), -4);
    EXPECT_EQ(Number("instance_id_get", {Num(-1)}), -4);
    EXPECT_EQ(GetNum("instance_id", nullptr, 1), b->id);
    EXPECT_EQ(GetNum("instance_count", nullptr), 2);
}

// A clock moved by hand: every sleep advances it by what was asked.
int64_t g_Now = 0;
int64_t FakeNow() { return g_Now; }
// The clock counts in microseconds while sleeps are asked for in milliseconds, hence the factor of
// 1000.
void FakeSleep(int64_t ms) { g_Now += ms * 1000; }
// Each pump costs one millisecond, so a wait that pumps events without sleeping also comes to an
// end.
void FakePump() { g_Now += 1000; }

// A request of 5000 ms is cut to 3000 ms, which is 3000000 microseconds, and a negative one does
// not wait. The 2000 microseconds allowed on top leave room for the time that pumping adds.
TEST_F(GameBuiltins, SleepStopsAtThreeSeconds)
{
    const ClockHooks hooks{FakeNow, FakeSleep, FakePump};
    Clock_SetHooks(&hooks);
    // The clock is started again after the hooks are set, so that its origin comes from the fake
    // time. The same pair of calls at the end puts the real clock back.
    Clock_Init();
    for (auto [ms, expected] : {std::pair<double, int64_t>{5000, 3000000}, {20, 20000}, {-5, 0}}) {
        const int64_t start = Clock_Microseconds();
        Call("sleep", nullptr, {Num(ms)});
        EXPECT_GE(Clock_Microseconds() - start, expected) << ms;
        EXPECT_LT(Clock_Microseconds() - start, expected + 2000) << ms;
    }
    // The action form has the same limit. A request of 1.5 ms must take at least 1500 microseconds
    // and less than 3500.
    for (auto [ms, expected] : {std::pair<double, int64_t>{5000, 3000000}, {1.5, 1500}}) {
        const int64_t start = Clock_Microseconds();
        Call("action_sleep", nullptr, {Num(ms), Num(0)});
        EXPECT_GE(Clock_Microseconds() - start, expected) << ms;
        EXPECT_LT(Clock_Microseconds() - start, expected + 2000) << ms;
    }
    Clock_SetHooks(nullptr);
    Clock_Init();
}

// One row of the table below; the number of arguments differs from function to function, so they
// are kept in a vector.
struct GeometryCase {
    const char* fn;
    std::vector<double> args;
    double expected;
};

TEST_F(GameBuiltins, GeometryTests)
{
    // The edge rows are exact on purpose. For the circle, 3 and 4 give 9 + 16 = 25, equal to the
    // radius squared and so inside, while 4.01 gives 25.0801 and is outside. The functions that
    // start with a rectangle answer 0 for apart, 1 for wholly inside and 2 for a partial overlap.
    // The corner (8, 8) lies beyond the triangle's long side, where x + y = 10, so that row gives
    // 2.
    const GeometryCase cases[] = {
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // corners are not reordered
        {"point_in_rectangle", {0, 0, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10.5, 5, 0, 0, 10, 10}, 0},
        {"point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},     // the corner P1
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},     // midpoint of P2P3
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {-1, 2, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},     // degenerate
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {10, 10, 0, 0, 0, 0, 10, 10}, 1},  // pairs put in order first
        {"rectangle_in_rectangle", {4, -5, 6, 15, 0, 0, 10, 10}, 2},  // a cross
        {"rectangle_in_rectangle", {8, 8, 20, 20, 0, 0, 10, 10}, 2},
        {"rectangle_in_rectangle", {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {1, 1, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {-10, -10, 20, 20, 0, 0, 10, 0, 0, 10}, 0},  // triangle inside: 0
        {"rectangle_in_circle", {0, 0, 10, 10, 5, 5, 100}, 1},
        {"rectangle_in_circle", {0, 0, 10, 10, 50, 5, 10}, 0},
        {"rectangle_in_circle", {0, 0, 10, 10, 5, 5, 3}, 2},
        {"rectangle_in_circle", {0, 0, 10, 10, 15, 5, 5}, 2},  // touching the edge
    };
    for (const GeometryCase& c : cases) {
        std::vector<Value> args;
        for (double a : c.args) args.push_back(Num(a));
        EXPECT_EQ(Number(c.fn, args), c.expected) << c.fn << " case " << (&c - cases);
    }
}

}  // namespace

namespace {

// Calls instance_deactivate_region_special with only the arguments given.
void DeactivateSpecial(CInstance* self, std::vector<Value> args)
{
    int32_t index = -1;
    ASSERT_TRUE(Code_FindFunction("instance_deactivate_region_special", &index));
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
    Value result;
    Value_SetUndefined(&result);
    // The real number of arguments is passed on, because the builtin picks its defaults from it.
    fn(&result, self, self, int32_t(args.size()), args.data());
    // Strings and lists handed in are released here once the call is over, so a caller has to
    // build new ones for each call.
    for (Value& v : args)
        if (Value_NeedsFree(&v)) Value_Free(&v);
}

// Builds an array value by writing the numbers one after another into an undefined value; the
// first write turns it into an array. With no numbers the result stays undefined.
Value List(std::initializer_list<double> numbers)
{
    Value v;
    Value_SetUndefined(&v);
    int32_t i = 0;
    for (double n : numbers) {
        Value item;
        item.kind = KIND_NUMBER;
        item.real = n;
        item.flags = 0;
        Value_WriteIndexed(&v, &item, i++);
    }
    return v;
}

// The builtin takes a region, an inside flag, a "not me" flag, a list to keep and a list to take
// in any case. The three calls go from the defaults to filled lists and then to arguments of the
// wrong kind, and each one starts with all instances active again.
TEST_F(GameBuiltins, DeactivateRegionSpecialKeepsAndAlwaysListsAndDefaultsMissingArguments)
{
    CInstance* inside = Make(kWall, 10, 10);
    CInstance* kept = Make(kBall, 12, 12);
    CInstance* child = Make(kChild, 14, 14);
    CInstance* far = Make(kGhost, 200, 200);
    // Five arguments: not me false and empty lists.
    DeactivateSpecial(inside, {Num(0), Num(0), Num(50), Num(50), Num(1)});
    EXPECT_TRUE(inside->deactivated && kept->deactivated && child->deactivated);
    EXPECT_FALSE(far->deactivated);
    Instance_ActivateAll();

    // Keep the balls (the child descends from them), always take the far ghost.
    DeactivateSpecial(inside, {Num(0), Num(0), Num(50), Num(50), Num(1), Num(1), List({kBall}), List({far->id})});
    // The caller stands in the region and on neither list, so it is the sixth argument alone that
    // spares it. The ghost at (200, 200) is outside the region and goes because its id is on the
    // last list.
    EXPECT_FALSE(inside->deactivated) << "not me";
    EXPECT_FALSE(kept->deactivated);
    EXPECT_FALSE(child->deactivated);
    EXPECT_TRUE(far->deactivated);
    Instance_ActivateAll();

    // A list that is not an array is an empty list.
    DeactivateSpecial(nullptr, {Num(0), Num(0), Num(50), Num(50), Num(1), Num(0), Num(kBall), Str("x")});
    // The plain number kBall must not act as a list with one object, so the ball is deactivated
    // this time.
    EXPECT_TRUE(kept->deactivated);
    Instance_ActivateAll();
}

// A layer given by number and one given by name fail with different messages, and a missing object
// is reported with its number even though the layer is missing too. Each failure returns -4, and
// the first is also checked to leave the instance count alone.
TEST_F(GameBuiltins, CreateOnALayerFindsNoLayerInThisFormat)
{
    const int32_t count = Run_CurrentRoom->activeInstances.count;
    EXPECT_EQ(Number("instance_create_layer", {Num(0), Num(0), Num(3), Num(kBall)}), -4);
    EXPECT_EQ(Run_CurrentRoom->activeInstances.count, count);
    EXPECT_NE(stdoutText().find("Specified layer does not exist"), std::string::npos);
    EXPECT_EQ(Number("instance_create_layer", {Num(0), Num(0), Num(3), Num(66)}), -4);
    EXPECT_NE(stdoutText().find("Creating instance for non-existing object: 66"), std::string::npos);
    EXPECT_EQ(Number("instance_create_layer", {Num(0), Num(0), Str("Instances"), Num(kBall)}), -4);
    EXPECT_NE(stdoutText().find("instance_create_layer :: specified layer \"Instances\" does not exist"),
              std::string::npos);
}

}  // namespace
