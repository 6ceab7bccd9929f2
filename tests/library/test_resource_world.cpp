/*
 * Calls the path, room, tile and object builtins by name, then checks their effect through other
 * builtins or directly in the records. The ResourceWorld fixture empties the world and the path,
 * background and room tables around each test; its Call wraps CallValue for the usual numeric
 * answers. Which builtins exist depends on Game_NewFormat when the family is registered, so a test
 * that changes the flag must empty the table and register again. GiveEvent and ListHas prepare and
 * inspect object events, and the last test pins the order, argument counts and flags of the
 * registered rows.
 */
#include <string>
#include <vector>

#include "runner/background/background.h"
#include "runner/code/array.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/library/resource_functions.h"
#include "runner/object/game_object.h"
#include "runner/object/path.h"
#include "runner/object/bare_world.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "tests/library/library_fixture.h"

namespace {

// Tests begin with no objects, paths, backgrounds or rooms and with the builtins of an old-format
// game.
class ResourceWorld : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        // Registration adds to the table, so it is emptied first; tests that switch formats repeat
        // this pair of calls.
        Builtin_FreeAll();
        Resource_Functions_Register();
        World_BareClear();
        Path_FreeAll();
        Background_FreeAll();
        Room_FreeAll();
    }
    void TearDown() override
    {
        Path_FreeAll();
        Background_FreeAll();
        Room_FreeAll();
        World_BareClear();
        Builtin_FreeAll();
        // Two tests set this flag, and the next SetUp registers according to it, so it must be
        // false again by then.
        Game_NewFormat = false;
        ErrorFixture::TearDown();
    }
    // The answer as a number; -999 for any other kind.
    double Call(const char* name, std::initializer_list<Value> args)
    {
        // The result is owned here: its number is read first, then it is released, which also
        // disposes of an array or string answer.
        Value result = CallValue(name, args);
        const double answer = Value_Kind(&result) == KIND_NUMBER ? result.real : -999;
        Release(&result);
        return answer;
    }
    // Returns the whole result, for answers that are not numbers. The caller owns it and must
    // release it.
    Value CallValue(const char* name, std::initializer_list<Value> args)
    {
        std::vector<Value> values(args);
        // The addresses stay valid because the vector of values no longer grows after this point.
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value result;
        // A builtin that writes no result leaves it undefined, which Call reports as -999.
        Value_SetUndefined(&result);
        VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), Test_BuiltinIndex(name),
                           pointers.data());
        // Only the arguments are released here; the result is handed on to the caller.
        for (Value& v : values) Release(&v);
        return result;
    }
    // Matches a whole line of the kept text, since the message must have a line break on both
    // sides. A longer message that merely contains the text does not count.
    static bool Kept(const std::string& text) { return LastKept().find("\n" + text + "\n") != std::string::npos; }
    static void ClearKept()
    {
        // Released first and then set to null, so that the next message starts from nothing.
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
};

TEST_F(ResourceWorld, PathGettersAndPointEdits)
{
    const double p = Call("path_add", {});
    // With kind 0 and an open path, the expected lengths are the plain distances between
    // neighbouring points.
    Call("path_set_kind", {Num(p), Num(0)});
    Call("path_set_closed", {Num(p), Num(0)});
    // The last argument is the speed at the point: 100 at (0, 0) and 50 at (100, 0).
    Call("path_add_point", {Num(p), Num(0), Num(0), Num(100)});
    Call("path_add_point", {Num(p), Num(100), Num(0), Num(50)});
    EXPECT_EQ(Call("path_get_number", {Num(p)}), 2);
    EXPECT_EQ(Call("path_get_length", {Num(p)}), 100);
    EXPECT_EQ(Call("path_get_closed", {Num(p)}), 0);
    EXPECT_EQ(Call("path_get_kind", {Num(p)}), 0);
    // Here the second argument is a position along the path from 0 to 1, so 0.5 of a length of 100
    // gives x 50.
    EXPECT_EQ(Call("path_get_x", {Num(p), Num(0.5)}), 50);
    EXPECT_EQ(Call("path_get_y", {Num(p), Num(0.5)}), 0);
    // Position 1 is the end of the path, where the last point's speed of 50 holds.
    EXPECT_EQ(Call("path_get_speed", {Num(p), Num(1)}), 50);
    // The point getters take an index instead of a position, so 1 means the second point.
    EXPECT_EQ(Call("path_get_point_x", {Num(p), Num(1)}), 100);
    EXPECT_EQ(Call("path_get_point_speed", {Num(p), Num(0)}), 100);
    // Time: length over the mean speed factor, times the factor asked for.
    EXPECT_DOUBLE_EQ(Call("path_get_time", {Num(p), Num(2)}), 2 * Call("path_get_time", {Num(p), Num(1)}));

    // Inserting at index 1 pushes the old second point to index 2. The change and the delete below
    // then act on the new point.
    Call("path_insert_point", {Num(p), Num(1), Num(50), Num(50), Num(100)});
    EXPECT_EQ(Call("path_get_point_y", {Num(p), Num(1)}), 50);
    Call("path_change_point", {Num(p), Num(1), Num(50), Num(-50), Num(100)});
    EXPECT_EQ(Call("path_get_point_y", {Num(p), Num(1)}), -50);
    Call("path_delete_point", {Num(p), Num(1)});
    EXPECT_EQ(Call("path_get_number", {Num(p)}), 2);
    // The points move from (0, 0) and (100, 0) to (10, 5) and (110, 5).
    Call("path_shift", {Num(p), Num(10), Num(5)});
    EXPECT_EQ(Call("path_get_point_x", {Num(p), Num(0)}), 10);
    EXPECT_EQ(Call("path_get_point_y", {Num(p), Num(0)}), 5);
    // Reversing swaps the ends, so the point with x 110 comes first.
    Call("path_reverse", {Num(p)});
    EXPECT_EQ(Call("path_get_point_x", {Num(p), Num(0)}), 110);
    // Doubling x while keeping y stretches the distance between the two points from 100 to 200,
    // wherever the centre of the scaling lies.
    Call("path_rescale", {Num(p), Num(2), Num(1)});
    EXPECT_EQ(Call("path_get_length", {Num(p)}), 200);

    const double q = Call("path_duplicate", {Num(p)});
    // The duplicate brings 2 points and the append adds the 2 of p, which makes 4.
    Call("path_append", {Num(q), Num(p)});
    EXPECT_EQ(Call("path_get_number", {Num(q)}), 4);
    Call("path_clear_points", {Num(q)});
    // An emptied path still exists: it answers 0 points, where a non-existing one answers -1.
    EXPECT_EQ(Call("path_get_number", {Num(q)}), 0);
    // Assigning replaces the points rather than adding to them, so q has exactly the 2 points of
    // p.
    Call("path_assign", {Num(q), Num(p)});
    EXPECT_EQ(Call("path_get_number", {Num(q)}), 2);
}

TEST_F(ResourceWorld, MissingPathsAnswerTheirNeutralValues)
{
    const double p = Call("path_add", {});
    // Only one path has been added to the emptied table, so an index three above it has no path.
    const double missing = p + 3;
    for (const char* getter : {"path_get_length", "path_get_kind", "path_get_precision", "path_get_number"})
        EXPECT_EQ(Call(getter, {Num(missing)}), -1) << getter;
    // These getters take a second argument, so they are called apart from the ones above.
    for (const char* getter : {"path_get_time", "path_get_point_x", "path_get_x", "path_get_speed"})
        EXPECT_EQ(Call(getter, {Num(missing), Num(0)}), -1) << getter;
    // The closed flag answers 0 for a non-existing path, unlike the getters above with their -1.
    EXPECT_EQ(Call("path_get_closed", {Num(missing)}), 0);
    Call("path_add_point", {Num(missing), Num(1), Num(1), Num(100)});
    EXPECT_EQ(LastKept(), "") << "an edit of a missing path is silent";

    // Each row has one valid side and one non-existing side, and the message tells which of the
    // two was wrong.
    const struct {
        double destination, source;
        const char* message;
    } appends[] = {{missing, p, "Appending to non-existing path."}, {p, missing, "Appending a non-existing path."}};
    for (const auto& a : appends) {
        // The kept text is cleared in each round, so the second row cannot pass on the message of
        // the first.
        ClearKept();
        Call("path_append", {Num(a.destination), Num(a.source)});
        EXPECT_TRUE(Kept(a.message)) << LastKept();
    }
    ClearKept();
    Call("path_assign", {Num(p), Num(missing)});
    EXPECT_TRUE(Kept("Error assigning a path.")) << LastKept();
}

// The blend is white with alpha in the top byte. Alpha is first limited to 0 to 1, then scaled to
// 255 and cut: 0.5 gives 127.5, so 0x7F, while 2 counts as 1 and -1 as 0.
TEST_F(ResourceWorld, TileBlendsCarryTheClampedAlpha)
{
    const double room = Call("room_add", {});
    const int32_t bg = Background_AddEmpty();
    const struct {
        double alpha;
        uint32_t blend;
    } cases[] = {{2, 0xFFFFFFFFu}, {0.5, 0x7FFFFFFFu}, {0, 0x00FFFFFFu}, {-1, 0x00FFFFFFu}};
    for (const auto& c : cases) {
        // After the source rectangle come position (8, 9), depth 100, scales 2 and 3, and the
        // alpha under test.
        const double id = Call("room_tile_add_ext", {Num(room), Num(bg), Num(0), Num(0), Num(16), Num(16), Num(8),
                                                     Num(9), Num(100), Num(2), Num(3), Num(c.alpha)});
        // The newest tile is the last entry. The reference is taken afresh in each round because
        // the next add can move the entries.
        const RoomTileEntry& t = Room_Get(int32_t(room))->tileEntries.back();
        EXPECT_EQ(t.id, id);
        EXPECT_EQ(t.colour, c.blend) << c.alpha;
        EXPECT_EQ(t.scaleX, 2);
        EXPECT_EQ(t.y, 9);
        EXPECT_EQ(t.depth, 100);
    }
    // The short form has no scale or alpha arguments, so the tile gets scale 1 and an opaque white
    // blend.
    Call("room_tile_add", {Num(room), Num(bg), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Room_Get(int32_t(room))->tileEntries.back().colour, 0xFFFFFFFFu);
    EXPECT_EQ(Room_Get(int32_t(room))->tileEntries.back().scaleY, 1);

    EXPECT_EQ(Call("room_tile_add", {Num(room), Num(bg + 4), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0)}),
              -1);
    EXPECT_TRUE(Kept("Background does not exist.")) << LastKept();
    // Four tiles from the loop and one from the short form; the refused add must leave no entry
    // behind.
    EXPECT_EQ(Room_Get(int32_t(room))->tileEntries.size(), 5u);
    Call("room_tile_clear", {Num(room)});
    EXPECT_TRUE(Room_Get(int32_t(room))->tileEntries.empty());
    // A non-existing room is refused with -1 even though the background is valid.
    EXPECT_EQ(Call("room_tile_add", {Num(room + 9), Num(bg), Num(0), Num(0), Num(4), Num(4), Num(0), Num(0), Num(0)}),
              -1);
}

TEST_F(ResourceWorld, RoomRecordsChangedByScripts)
{
    const double room = Call("room_add", {});
    // The record is read directly, since many of the settings are checked field by field.
    CGameRoom* r = Room_Get(int32_t(room));
    ASSERT_NE(r, nullptr);
    Call("room_set_width", {Num(room), Num(320)});
    // The caption is set twice so that replacing an earlier text is exercised, not just filling an
    // empty field.
    Call("room_set_caption", {Num(room), Str("first")});
    Call("room_set_caption", {Num(room), Str("second")});
    Call("room_set_code", {Num(room), Str("x = 1;")});
    // The last argument says whether the colour is shown; 0 turns it off while the colour itself
    // is still stored.
    Call("room_set_background_colour", {Num(room), Num(0x123456), Num(0)});
    Call("room_set_view_enabled", {Num(room), Num(1)});
    EXPECT_EQ(r->width, 320);
    EXPECT_STREQ(r->caption, "second");
    EXPECT_STREQ(r->creationCodeText, "x = 1;");
    EXPECT_EQ(r->colour, 0x123456u);
    EXPECT_EQ(r->showColour, 0);
    EXPECT_EQ(r->viewsEnabled, 1);

    // The scale is moved away from 1 beforehand, so the check below proves that the call resets
    // it.
    r->backgrounds[3].scaleX = 4;
    // The values run: slot 3, visible, not foreground, background 7, position (10, 20), tiled in x
    // only, speeds 2 and -1, alpha 0.25.
    Call("room_set_background", {Num(room), Num(3), Num(1), Num(0), Num(7), Num(10), Num(20), Num(1), Num(0), Num(2),
                                 Num(-1), Num(0.25)});
    const RoomBackground& b = r->backgrounds[3];
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.index, 7);
    EXPECT_EQ(b.y, 20);
    EXPECT_EQ(b.tileY, 0);
    EXPECT_EQ(b.speedY, -1);
    // 0.25 has an exact float form, so plain equality is enough here.
    EXPECT_EQ(b.alpha, 0.25f);
    EXPECT_EQ(b.scaleX, 1) << "scales back to 1";
    Call("room_set_background", {Num(room), Num(8), Num(1), Num(0), Num(7), Num(10), Num(20), Num(1), Num(0), Num(2),
                                 Num(-1), Num(0.25)});

    // Nearly all the numbers differ, so swapped arguments would show: size 300 by 200, port size
    // 600 by 400, borders 16 and 17, followed object 9.
    Call("room_set_view", {Num(room), Num(2), Num(1), Num(5), Num(6), Num(300), Num(200), Num(1), Num(2), Num(600),
                           Num(400), Num(16), Num(17), Num(3), Num(4), Num(9)});
    const RoomView& v = r->views[2];
    EXPECT_EQ(v.width, 300);
    EXPECT_EQ(v.portHeight, 400);
    EXPECT_EQ(v.borderY, 17);
    EXPECT_EQ(v.object, 9);

    const double first = Call("room_instance_add", {Num(room), Num(10), Num(20), Num(0)});
    const double second = Call("room_instance_add", {Num(room), Num(30), Num(40), Num(0)});
    // Instance ids are handed out one after another, which makes the second exactly one higher.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(r->instanceEntries.size(), 2u);
    EXPECT_EQ(Call("room_instance_add", {Num(room + 5), Num(0), Num(0), Num(0)}), -1);
    Call("room_instance_clear", {Num(room)});
    EXPECT_TRUE(r->instanceEntries.empty());

    // The copy is a room of its own and takes over settings such as the width of 320.
    const double copy = Call("room_duplicate", {Num(room)});
    ASSERT_GE(copy, 0);
    EXPECT_EQ(Room_Get(int32_t(copy))->width, 320);
    EXPECT_EQ(Call("room_exists", {Num(copy)}), 1);
    // The target exists and only the source index is wrong; the assignment is reported.
    Call("room_assign", {Num(room), Num(copy + 10)});
    EXPECT_TRUE(Kept("Error assigning a room.")) << LastKept();
}

TEST_F(ResourceWorld, ViewportsAndCamerasOfTheNewFormat)
{
    // SetUp has already registered the old-format rows, so the flag alone is not enough: the table
    // is emptied and filled again under the new setting.
    Game_NewFormat = true;
    Builtin_FreeAll();
    Resource_Functions_Register();
    const double room = Call("room_add", {});
    Call("room_set_viewport", {Num(room), Num(1), Num(1), Num(10), Num(20), Num(300), Num(200)});
    Call("room_set_camera", {Num(room), Num(1), Num(42)});
    EXPECT_EQ(Call("room_get_camera", {Num(room), Num(1)}), 42);
    // View 8 is out of range and answers -1, as does a room that does not exist.
    EXPECT_EQ(Call("room_get_camera", {Num(room), Num(8)}), -1);
    EXPECT_EQ(Call("room_get_camera", {Num(room + 3), Num(0)}), -1);

    // A bad view or room still yields an array of five entries, all 0, so a script can index the
    // answer without testing it first.
    const struct {
        double room, view;
        std::vector<double> expected;
    } cases[] = {{room, 1, {1, 10, 20, 300, 200}}, {room, 9, {0, 0, 0, 0, 0}}, {room + 3, 1, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        // CallValue is used because Call would turn the array into -999 and release it.
        Value a = CallValue("room_get_viewport", {Num(c.room), Num(c.view)});
        // This has to stop the test on failure, because the lines below reach into the array.
        ASSERT_EQ(Value_Kind(&a), uint32_t(KIND_ARRAY));
        ASSERT_EQ(a.arr->rows[0].length, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(a.arr->rows[0].items[i].real, c.expected[size_t(i)]) << i;
        Release(&a);
    }
}

// Gives an object its own event (present, running no code).
void GiveEvent(int32_t object, int32_t type, int32_t sub)
{
    // The reference lets the changes below reach the object's own event table. Call this for an
    // event the object does not have yet, since the slot is simply overwritten.
    EventArray& a = Object_Find(object)->events[type];
    // Grows the table just far enough. With no events yet and sub 5, it gets six slots: 0 to 4
    // become null and slot 5 takes the event.
    if (sub >= a.count) {
        a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
        // Memory gained by the reallocation is not initialised, and a null slot is what marks an
        // absent event.
        for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
        a.count = sub + 1;
    }
    a.items[sub] = CEvent_Construct();
    a.items[sub]->text = "";
}

// Tells whether an object is on the list for one event type and number.
bool ListHas(int32_t type, int32_t number, int32_t object)
{
    const EventObjectList* l = Object_EventObjects(type, number);
    // The list pointer is tested in the loop condition, so an event without a list simply gives
    // false.
    for (int32_t i = 0; l && i < l->count; ++i)
        if (l->items[i] == object) return true;
    return false;
}

TEST_F(ResourceWorld, ClearingAnEventTakesTheObjectOffItsList)
{
    World_Bare().objects = {{"a"}, {"b"}};
    // Object 1 gets two events of different types, so clearing one can be shown to spare the
    // other.
    GiveEvent(1, 3, 0);
    GiveEvent(1, 7, 5);
    // The lists are built from the events, so this must come after both GiveEvent calls.
    Object_RebuildLists();
    // Without this the later check for absence would also pass if the object had never been
    // listed.
    ASSERT_TRUE(ListHas(3, 0, 1));
    Call("object_event_clear", {Num(1), Num(3), Num(0)});
    // Both places must change: the event is gone from the object itself, and the object is gone
    // from the event's list.
    EXPECT_EQ(Object_GetOwnEvent(Object_Find(1), 3, 0), nullptr);
    EXPECT_FALSE(ListHas(3, 0, 1));
    EXPECT_TRUE(ListHas(7, 5, 1)) << "the other event stays";
    // Nothing there to clear, or no such object: nothing happens.
    Call("object_event_clear", {Num(1), Num(3), Num(0)});
    Call("object_event_clear", {Num(1), Num(99), Num(0)});
    // Object 5 does not exist, while the event numbers match the surviving event of object 1,
    // which must stay listed.
    Call("object_event_clear", {Num(5), Num(7), Num(5)});
    EXPECT_TRUE(ListHas(7, 5, 1));
}

TEST_F(ResourceWorld, ObjectDepthInOldFormatGamesOnly)
{
    World_Bare().objects = {{"a"}};
    // A negative depth is an ordinary value. -40 is used because -1 is also the answer for a
    // non-existing object.
    Call("object_set_depth", {Num(0), Num(-40)});
    EXPECT_EQ(Call("object_get_depth", {Num(0)}), -40);
    EXPECT_EQ(Call("object_get_depth", {Num(3)}), -1);

    Game_NewFormat = true;
    // Rows are chosen at registration, so the old ones must go before the new-format family is
    // added.
    Builtin_FreeAll();
    Resource_Functions_Register();
    // The whole table is searched by name, as the point is that these rows do not exist at all.
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        Builtin_GetEntry(i, &e, nullptr, nullptr, nullptr);
        const std::string name = e->name;
        EXPECT_TRUE(name != "object_get_depth" && name != "object_set_depth" && name != "room_set_view") << name;
    }
}

// The family's path, object and room rows in order, in an old-format game.
TEST_F(ResourceWorld, PathObjectAndRoomRowsInTheirOrder)
{
    // Each row gives a name, its argument count and its flag. Rows within a run must be adjacent
    // in the table, while other rows may stand between two runs.
    const std::vector<ExpectedBuiltin> runs[] = {
        {{"path_exists", 1, 0},          {"path_get_name", 1, 0},        {"path_name", 1, 0},
         {"path_get_length", 1, 0},      {"path_get_time", 2, 0},        {"path_get_kind", 1, 0},
         {"path_get_precision", 1, 0},   {"path_get_number", 1, 0},      {"path_get_closed", 1, 0},
         {"path_get_point_x", 2, 0},     {"path_get_point_y", 2, 0},     {"path_get_point_speed", 2, 0},
         {"path_get_x", 2, 0},           {"path_get_y", 2, 0},           {"path_get_speed", 2, 0},
         {"path_set_kind", 2, 1},        {"path_set_closed", 2, 1},      {"path_set_precision", 2, 1},
         {"path_add", 0, 1},             {"path_duplicate", 1, 1},       {"path_assign", 2, 1},
         {"path_append", 2, 1},          {"path_delete", 1, 1},          {"path_add_point", 4, 1},
         {"path_insert_point", 5, 1},    {"path_change_point", 5, 1},    {"path_delete_point", 2, 1},
         {"path_clear_points", 1, 1},    {"path_reverse", 1, 1},         {"path_mirror", 1, 1},
         {"path_flip", 1, 1},            {"path_rotate", 2, 1},          {"path_rescale", 3, 1},
         {"path_shift", 3, 1},           {"timeline_exists", 1, 0}},
        {{"object_delete", 1, 1},        {"object_event_add", 4, 1},     {"object_event_clear", 3, 1},
         {"object_get_sprite", 1, 0},    {"object_get_mask", 1, 0},      {"object_get_parent", 1, 0},
         {"object_get_depth", 1, 0},     {"object_get_solid", 1, 0}},
        {{"object_set_mask", 2, 1},      {"object_set_depth", 2, 1},     {"object_set_solid", 2, 1}},
        {{"object_set_parent", 2, 1},    {"room_exists", 1, 0},          {"room_get_name", 1, 0},
         {"room_name", 1, 0},            {"room_set_width", 2, 1},       {"room_set_height", 2, 1},
         {"room_set_caption", 2, 1},     {"room_set_code", 2, 1},        {"room_set_persistent", 2, 1},
         {"room_set_background_color", 3, 1}, {"room_set_background_colour", 3, 1},
         {"room_set_background", 12, 1}, {"room_set_view", 16, 1},      {"room_set_view_enabled", 2, 1},
         {"room_add", 0, 1},             {"room_duplicate", 1, 1},       {"room_assign", 2, 1},
         {"room_instance_add", 4, 1},    {"room_instance_clear", 1, 1},  {"room_tile_add", 9, 1},
         {"room_tile_add_ext", 12, 1},   {"room_tile_clear", 1, 1},      {"asset_get_index", 1, 1},
         {"asset_get_type", 1, 1}},
    };
    for (const auto& run : runs) {
        // Only the first name of a run is looked up; the rest are reached by offset. A row added
        // or moved inside a run therefore shifts all that follow and fails the test.
        const int32_t first = Test_BuiltinIndex(run[0].name);
        ASSERT_GE(first, 0);
        for (size_t i = 0; i < run.size(); ++i) {
            BuiltinFunction* e = nullptr;
            // No expected row contains -9, so an output that is left unset cannot pass by chance.
            int32_t count = -9, flag = -9;
            Builtin_GetEntry(first + int32_t(i), &e, nullptr, &count, &flag);
            ASSERT_NE(e, nullptr);
            EXPECT_STREQ(e->name, run[i].name);
            EXPECT_EQ(count, run[i].args) << run[i].name;
            EXPECT_EQ(flag, run[i].flag) << run[i].name;
        }
    }
    // Indices start at 0, so the last row has index count minus one; a row registered after the
    // assets would break this.
    EXPECT_EQ(Test_BuiltinIndex("asset_get_type"), Builtin_Count() - 1) << "the family ends with the assets";
}

}  // namespace
