// The layer and tilemap builtins, called through the registry against a
// running room.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/background/background.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/layer/layers.h"
#include "runner/object/instance.h"
#include "runner/app/run.h"
#include "runner/app/register_builtins.h"
#include "runner/run/rooms.h"
#include "support/builtin_index.h"

namespace {

// A number holds no storage of its own, so these values need no freeing, unlike those from Text.
Value Num(double v)
{
    Value r{};
    r.real = v;
    r.kind = KIND_NUMBER;
    return r;
}

// Registers the layer builtins afresh for each test and runs them on an empty room. Tests reach
// them by name through Call for numbers, CallArray for arrays and CallInto for other results, then
// look at the room, the last error or the captured console.
class LayerBuiltins : public ::testing::Test {
protected:
    CGameRoom room;
    // Holds the strings made by Text until TearDown frees them.
    std::vector<Value> texts;

    void SetUp() override
    {
        // Capture runs for the whole test and TearDown takes it at the end. A test that takes it
        // earlier starts it again.
        Console_BeginCapture();
        // Drops what an earlier test registered, so that the table holds only what the next line
        // adds.
        Builtin_FreeAll();
        Layer_RegisterBuiltins();
        Run_CurrentRoom = &room;
        // With -1 no target room is set and the builtins work on Run_CurrentRoom.
        Room_TargetRoom = -1;
        // Ids start over in each test, which is why the first layer made can be expected to have
        // id 1.
        Layer_LastIssuedId = Layer_LargestLoadedId = Layer_NextElementId = 0;
        ForgetError();
    }
    void TearDown() override
    {
        for (Value& v : texts) Value_Free(&v);
        // Cleared while room is still the running room. The global is reset after that because
        // room dies with the fixture.
        Layer_ClearRoom(&room);
        Run_CurrentRoom = nullptr;
        Builtin_FreeAll();
        Background_FreeAll();
        ForgetError();
        Console_TakeCapture();
    }
    // Releases the last error and sets the pointer to null, so a second call does nothing and the
    // string isn't released twice.
    static void ForgetError()
    {
        if (Error_Last) SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    static std::string TakeError()
    {
        // The text is copied before the error is released. No error gives an empty string, so a
        // search for a message then fails as it should.
        std::string s = Error_Last && Error_Last->text ? Error_Last->text : "";
        ForgetError();
        return s;
    }
    // The returned value and the one kept in texts share one string, which TearDown frees once.
    // Callers must not free it themselves.
    Value Text(const char* s)
    {
        Value v{};
        Value_SetUndefined(&v);
        Value_SetString(&v, s);
        texts.push_back(v);
        return v;
    }
    // Looks the function up by name and calls it directly. It returns through out because
    // ASSERT_NE needs a function without a return value.
    static void CallInto(Value* out, const char* name, std::vector<Value> args)
    {
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), nullptr, &fn, nullptr, nullptr);
        ASSERT_NE(fn, nullptr) << name;
        // A builtin that sets no result leaves this in place, and some tests check for exactly
        // that.
        Value_SetUndefined(out);
        fn(out, nullptr, nullptr, int32_t(args.size()), args.data());
    }
    // For builtins that answer with a number, which includes many setters. One that leaves its
    // result undefined fails the kind check here and has to go through CallInto.
    static double Call(const char* name, std::vector<Value> args)
    {
        Value r;
        CallInto(&r, name, std::move(args));
        EXPECT_EQ(Value_Kind(&r), KIND_NUMBER) << name;
        const double v = r.real;
        if (Value_NeedsFree(&r)) Value_Free(&r);
        return v;
    }
    static std::vector<double> CallArray(const char* name, std::vector<Value> args)
    {
        Value r;
        CallInto(&r, name, std::move(args));
        std::vector<double> out;
        EXPECT_EQ(Value_Kind(&r), KIND_ARRAY) << name;
        if (Value_Kind(&r) != KIND_ARRAY) return out;
        // Stops at the first index without an element, so no length is needed. The numbers are
        // copied out before the array is freed.
        for (int32_t i = 0; Value* e = Array_ElementPtr(&r, i); ++i) out.push_back(e->real);
        Value_Free(&r);
        return out;
    }
};

TEST_F(LayerBuiltins, CreateFindAndListLayers)
{
    const double a = Call("layer_create", {Num(100), Text("Sky")});
    const double b = Call("layer_create", {Num(100)});
    const double c = Call("layer_create", {Num(-5), Text("hud")});
    EXPECT_EQ(a, 1);
    Layer_CreateDynamic(&room, 100);  // hidden from the lists

    // Names are matched without regard to case.
    EXPECT_EQ(Call("layer_get_id", {Text("SKY")}), a);
    EXPECT_EQ(Call("layer_get_id", {Text("nothing")}), -1);
    // Sorted by depth with the smallest first, and in order of creation where depths are equal.
    // The layer at -5 leads although it was made last.
    EXPECT_EQ(CallArray("layer_get_all", {}), (std::vector<double>{c, a, b}));
    EXPECT_EQ(CallArray("layer_get_id_at_depth", {Num(100)}), (std::vector<double>{a, b}));
    // When nothing is found the answer is an array holding a single -1, not an empty array.
    EXPECT_EQ(CallArray("layer_get_id_at_depth", {Num(7)}), std::vector<double>{-1});
    EXPECT_EQ(Call("layer_exists", {Text("hud")}), 1);
    EXPECT_EQ(Call("layer_exists", {Num(c)}), 1);
    EXPECT_EQ(Call("layer_exists", {Num(99)}), 0);
    EXPECT_EQ(Call("layer_get_depth", {Num(c)}), -5);

    Value name;
    CallInto(&name, "layer_get_name", {Num(a)});
    ASSERT_EQ(Value_Kind(&name), KIND_STRING);
    EXPECT_STREQ(name.str->text, "Sky");
    Value_Free(&name);
    CallInto(&name, "layer_get_name", {Num(b)});
    ASSERT_EQ(Value_Kind(&name), KIND_STRING);
    // A layer made without a name gives an empty string, not an undefined value.
    EXPECT_STREQ(name.str->text, "");
    Value_Free(&name);

    Call("layer_depth", {Num(c), Num(200)});
    // Changing the depth also moves the layer in the list: from -5 to 200 takes it from the front
    // to the end.
    EXPECT_EQ(CallArray("layer_get_all", {}), (std::vector<double>{a, b, c}));
    Call("layer_destroy", {Text("sky")});
    EXPECT_EQ(CallArray("layer_get_all", {}), (std::vector<double>{b, c}));
    EXPECT_EQ(Call("layer_create", {}), -1);
    EXPECT_NE(TakeError().find("layer_create() - must have at least 1 argument"), std::string::npos);
}

TEST_F(LayerBuiltins, PropertiesAndTheirDefaults)
{
    const double l = Call("layer_create", {Num(0)});
    const struct {
        const char* setter;
        const char* getter;
        // What the getter answers when the layer doesn't exist: 0 in most rows, -1 for scripts and
        // the shader.
        double value, missing;
    } kCases[] = {
        {"layer_x", "layer_get_x", 12.5, 0},
        {"layer_y", "layer_get_y", -3, 0},
        {"layer_hspeed", "layer_get_hspeed", 0.25, 0},
        {"layer_vspeed", "layer_get_vspeed", -2, 0},
        {"layer_set_visible", "layer_get_visible", 0, 0},
        {"layer_script_begin", "layer_get_script_begin", 4, -1},
        {"layer_script_end", "layer_get_script_end", 6, -1},
        {"layer_shader", "layer_get_shader", 2, -1},
    };
    for (const auto& c : kCases) {
        // These setters answer -1 even when they succeed, so the value says nothing about failure.
        // The getter on the next line shows that the change was made.
        EXPECT_EQ(Call(c.setter, {Num(l), Num(c.value)}), -1) << c.setter;
        EXPECT_EQ(Call(c.getter, {Num(l)}), c.value) << c.getter;
        EXPECT_EQ(Call(c.getter, {Num(l + 50)}), c.missing) << c.getter;
        // Only the error matters here, so the result is dropped.
        Call(c.getter, {});
        EXPECT_NE(TakeError().find(std::string(c.getter) + "() - wrong number of arguments"), std::string::npos);
    }
}

TEST_F(LayerBuiltins, TheTargetRoomRedirectsTheBuiltins)
{
    Room_Init();
    const int32_t other = Room_Add();
    Value r;
    // Called through CallInto because Call would fail on a result that isn't a number.
    CallInto(&r, "layer_set_target_room", {Num(other)});
    EXPECT_EQ(Value_Kind(&r), KIND_UNDEFINED) << "sets no result";
    EXPECT_EQ(Call("layer_get_target_room", {}), other);
    const double l = Call("layer_create", {Num(3), Text("elsewhere")});
    // The layer must be in the target room and, by the next check, not in the running one.
    EXPECT_NE(Layer_FindInRoom(Room_Get(other), int32_t(l)), nullptr);
    EXPECT_EQ(Layer_FindInRoom(&room, int32_t(l)), nullptr);
    CallInto(&r, "layer_reset_target_room", {});
    // After the reset the builtins look in the running room again, where this id is unknown.
    EXPECT_EQ(Call("layer_exists", {Num(l)}), 0);
    CallInto(&r, "layer_set_target_room", {Num(999)});  // no such room: the running room
    EXPECT_EQ(Call("layer_exists", {Num(l)}), 0);
    // Reset before the rooms are freed, so that no later call looks for a room that is gone.
    Room_TargetRoom = -1;
    Room_FreeAll();
}

TEST_F(LayerBuiltins, ElementsAreListedMovedAndDestroyed)
{
    const double l = Call("layer_create", {Num(0)});
    const double m = Call("layer_create", {Num(1)});
    const double s = Call("layer_sprite_create", {Num(l), Num(4), Num(5), Num(2)});
    const double t = Call("layer_tilemap_create", {Num(l), Num(0), Num(0), Num(-1), Num(3), Num(2)});
    // Elements are listed newest first, so the tilemap comes before the sprite made earlier.
    EXPECT_EQ(CallArray("layer_get_all_elements", {Num(l)}), (std::vector<double>{t, s}));
    EXPECT_EQ(Call("layer_get_element_type", {Num(s)}), kLayerSprite);
    EXPECT_EQ(Call("layer_get_element_type", {Num(t)}), kLayerTilemap);
    EXPECT_EQ(Call("layer_get_element_layer", {Num(t)}), l);
    Call("layer_element_move", {Num(t), Num(m)});
    EXPECT_EQ(Call("layer_get_element_layer", {Num(t)}), m);
    Call("layer_sprite_destroy", {Num(t)});  // any kind goes
    // A destroyed element answers -1 as its type, the same as an id that was never used.
    EXPECT_EQ(Call("layer_get_element_type", {Num(t)}), -1);
    EXPECT_EQ(CallArray("layer_get_all_elements", {Num(m)}), std::vector<double>{});
    // No layer has id 77, so nothing is made and -1 comes back.
    EXPECT_EQ(Call("layer_sprite_create", {Num(77), Num(0), Num(0), Num(0)}), -1);
    // The cell count would be 10,000,000,000, more than 32 bits can hold, so such a size has to be
    // turned down before it is used.
    EXPECT_EQ(Call("layer_tilemap_create", {Num(l), Num(0), Num(0), Num(-1), Num(100000), Num(100000)}), -1)
        << "a size past the cap is refused";
    // The refused map leaves nothing behind on the layer. The earlier tilemap had already moved to
    // the other one.
    EXPECT_EQ(CallArray("layer_get_all_elements", {Num(l)}), std::vector<double>{s});
}

TEST_F(LayerBuiltins, TilemapCells)
{
    const int32_t set = Background_AddEmpty();
    CBackground* b = Background_Data(set);
    // Tiles of 16 x 16 make the 4 x 2 map below 64 pixels wide and 32 high. The pixel lookups rest
    // on these numbers.
    b->tileWidth = 16;
    b->tileHeight = 16;
    b->tileCount = 3;
    const double l = Call("layer_create", {Num(0)});
    const double t = Call("layer_tilemap_create", {Num(l), Num(0), Num(0), Num(set), Num(4), Num(2)});
    ASSERT_GE(t, 0);
    // Index 2 with an orientation bit above it. A double holds the whole 32-bit value exactly, so
    // it can be compared for equality.
    const double mirrored2 = double(0x10000000u | 2);
    // tilemap_set answers 1 when the cell was written and 0 when the index or the position is out
    // of range.
    EXPECT_EQ(Call("tilemap_set", {Num(t), Num(mirrored2), Num(3), Num(1)}), 1);
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(3), Num(1)}), mirrored2);
    EXPECT_EQ(Call("tilemap_set", {Num(t), Num(3), Num(0), Num(0)}), 0) << "index 3 of 3 tiles";
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(0), Num(0)}), 0);
    EXPECT_EQ(Call("tilemap_set", {Num(t), Num(1), Num(4), Num(0)}), 0);
    // Outside the map the answer is -1, which keeps it apart from 0, an empty cell inside.
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(4), Num(0)}), -1);

    // 63.5 / 16 is cut to column 3 and 31 / 16 to row 1, the cell written above.
    EXPECT_EQ(Call("tilemap_get_at_pixel", {Num(t), Num(63.5), Num(31)}), mirrored2);
    EXPECT_EQ(Call("tilemap_get_at_pixel", {Num(t), Num(64), Num(0)}), -1) << "the right edge";
    // 40 / 16 = 2.5 gives column 2 and, on the next line, 20 / 16 = 1.25 gives row 1.
    EXPECT_EQ(Call("tilemap_get_cell_x_at_pixel", {Num(t), Num(40), Num(20)}), 2);
    EXPECT_EQ(Call("tilemap_get_cell_y_at_pixel", {Num(t), Num(40), Num(20)}), 1);
    Call("layer_x", {Num(l), Num(100)});
    // 163 - 100 = 63, which is in column 3 again.
    EXPECT_EQ(Call("tilemap_get_at_pixel", {Num(t), Num(163), Num(31)}), mirrored2) << "the layer offset counts";
    // The cell value comes before the pixel position. Pixel 100 less the offset of 100 is 0, so
    // cell (0, 0) is written.
    EXPECT_EQ(Call("tilemap_set_at_pixel", {Num(t), Num(1), Num(100), Num(0)}), 1);
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(0), Num(0)}), 1);

    Call("tilemap_set_width", {Num(t), Num(0)});
    // A width of 0 is raised to 1, and the cell in the remaining column keeps its value.
    EXPECT_EQ(Call("tilemap_get_width", {Num(t)}), 1);
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(0), Num(0)}), 1);
    Call("tilemap_clear", {Num(t), Num(2)});
    // Clearing fills every cell with the given value rather than emptying it, and the second row
    // is still there after the change of width.
    EXPECT_EQ(Call("tilemap_get", {Num(t), Num(0), Num(1)}), 2);
    Call("tilemap_set_mask", {Num(t), Num(0x7FFFF)});
    EXPECT_EQ(Call("tilemap_get_mask", {Num(t)}), double(0x7FFFF));

    // Throws away what was captured so far, so the search below sees only the message of the next
    // call.
    Console_TakeCapture();
    Console_BeginCapture();
    EXPECT_EQ(Call("tilemap_get", {Num(t + 40), Num(0), Num(0)}), -1);
    EXPECT_NE(Console_TakeCapture().find("tilemap_get() - couldn't find specified tilemap\n"), std::string::npos);
    // Started again because TearDown takes a capture at the end.
    Console_BeginCapture();
}

TEST_F(LayerBuiltins, SpriteElementProperties)
{
    const double l = Call("layer_create", {Num(0)});
    const double s = Call("layer_sprite_create", {Num(l), Num(3), Num(4), Num(7)});
    // Serves as an element of the wrong kind for the sprite builtins.
    const double t = Call("layer_tilemap_create", {Num(l), Num(0), Num(0), Num(-1), Num(1), Num(1)});
    EXPECT_EQ(Call("layer_sprite_get_x", {Num(s)}), 3);
    EXPECT_EQ(Call("layer_sprite_get_sprite", {Num(s)}), 7);
    const struct {
        const char* setter;
        const char* getter;
        // The values are exact in single precision, so a float field gives them back unchanged.
        // missing is the answer for an element that isn't a sprite.
        double value, missing;
    } kCases[] = {
        {"layer_sprite_change", "layer_sprite_get_sprite", 2, -1}, {"layer_sprite_index", "layer_sprite_get_index", 1.5, -1},
        {"layer_sprite_speed", "layer_sprite_get_speed", 0.5, 0},  {"layer_sprite_xscale", "layer_sprite_get_xscale", -2, 1},
        {"layer_sprite_yscale", "layer_sprite_get_yscale", 3, 1},  {"layer_sprite_angle", "layer_sprite_get_angle", 45, 0},
        {"layer_sprite_blend", "layer_sprite_get_blend", 0xFF00FF, 0}, {"layer_sprite_alpha", "layer_sprite_get_alpha", 0.5, 0},
        {"layer_sprite_x", "layer_sprite_get_x", -8, 0},           {"layer_sprite_y", "layer_sprite_get_y", 9, 0},
    };
    for (const auto& c : kCases) {
        Call(c.setter, {Num(s), Num(c.value)});
        EXPECT_EQ(Call(c.getter, {Num(s)}), c.value) << c.getter;
        EXPECT_EQ(Call(c.getter, {Num(t)}), c.missing) << c.getter << " of a tilemap";
        Call(c.setter, {Num(t), Num(c.value)});  // another kind: nothing changes
    }
    // The loop also called layer_sprite_x with -8 on the tilemap. Its position is still 0, so the
    // setter left the other kind alone.
    EXPECT_EQ(Call("tilemap_get_x", {Num(t)}), 0);
    EXPECT_EQ(Call("layer_sprite_exists", {Num(l), Num(s)}), 1);
    // The element is on this layer but is no sprite. These checks need both the layer and the kind
    // to match.
    EXPECT_EQ(Call("layer_sprite_exists", {Num(l), Num(t)}), 0);
    EXPECT_EQ(Call("layer_tilemap_exists", {Num(l), Num(t)}), 1);
    EXPECT_EQ(Call("layer_background_exists", {Num(l), Num(s)}), 0);
    // An element that holds no instance answers -4 here, not the -1 used by other lookups.
    EXPECT_EQ(Call("layer_instance_get_instance", {Num(s)}), -4);
}

TEST_F(LayerBuiltins, BackgroundAndTileElementProperties)
{
    const double l = Call("layer_create", {Num(0)});
    const double bg = Call("layer_background_create", {Num(l), Num(4)});
    // After the layer come x and y, the sprite 5, and then the region: left 8, top 16, width 32
    // and height 48.
    const double tile = Call("layer_tile_create", {Num(l), Num(1), Num(2), Num(5), Num(8), Num(16), Num(32), Num(48)});
    const double sprite = Call("layer_sprite_create", {Num(l), Num(0), Num(0), Num(0)});
    EXPECT_EQ(Call("layer_background_exists", {Num(l), Num(bg)}), 1);
    const struct {
        double element;
        const char* setter;
        const char* getter;
        // fresh is the value before the row's own setter runs. The rows build on each other:
        // layer_background_change expects the 6 that layer_background_sprite has just set.
        double value, fresh, missing;
    } kCases[] = {
        {bg, "layer_background_visible", "layer_background_get_visible", 0, 1, 1},
        {bg, "layer_background_sprite", "layer_background_get_sprite", 6, 4, -1},
        {bg, "layer_background_change", "layer_background_get_sprite", 9, 6, -1},
        {bg, "layer_background_htiled", "layer_background_get_htiled", 1, 0, 0},
        {bg, "layer_background_vtiled", "layer_background_get_vtiled", 1, 0, 0},
        {bg, "layer_background_stretch", "layer_background_get_stretch", 1, 0, 0},
        {bg, "layer_background_xscale", "layer_background_get_xscale", 2, 1, 1},
        {bg, "layer_background_yscale", "layer_background_get_yscale", -1, 1, 1},
        {bg, "layer_background_blend", "layer_background_get_blend", 0x00FF00, -1, 0},
        {bg, "layer_background_alpha", "layer_background_get_alpha", 0.5, 1, 0},
        {bg, "layer_background_index", "layer_background_get_index", 2, 0, -1},
        {bg, "layer_background_speed", "layer_background_get_speed", 0.25, 1, 0},
        {tile, "layer_tile_change", "layer_tile_get_sprite", 3, 5, -1},
        {tile, "layer_tile_x", "layer_tile_get_x", 7, 1, 0},
        {tile, "layer_tile_y", "layer_tile_get_y", -7, 2, 0},
        {tile, "layer_tile_xscale", "layer_tile_get_xscale", 2, 1, 1},
        {tile, "layer_tile_yscale", "layer_tile_get_yscale", 3, 1, 1},
        {tile, "layer_tile_alpha", "layer_tile_get_alpha", 0.5, 1, 0},
        {tile, "layer_tile_blend", "layer_tile_get_blend", 0x0000FF, 0xFFFFFF, 0},
        {tile, "layer_tile_visible", "layer_tile_get_visible", 0, 1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Call(c.getter, {Num(c.element)}), c.fresh) << c.getter;
        Call(c.setter, {Num(c.element), Num(c.value)});
        EXPECT_EQ(Call(c.getter, {Num(c.element)}), c.value) << c.setter;
        EXPECT_EQ(Call(c.getter, {Num(sprite)}), c.missing) << c.getter << " of a sprite element";
    }
    // Kept with red and blue exchanged.
    CLayerElement* e = Room_FindLayerElement(&room, int32_t(tile), nullptr);
    ASSERT_NE(e, nullptr);
    // The script colour 0x0000FF is stored as 0xFF0000, while the getter above gave back 0x0000FF,
    // so the exchange is undone on reading.
    EXPECT_EQ(e->blend & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(e->left, 8);
    EXPECT_EQ(e->height, 48);
    Call("layer_tile_x", {Num(tile)});
    EXPECT_NE(TakeError().find("\"layer_tile_x\"() - wrong number of arguments"), std::string::npos);
}

TEST_F(LayerBuiltins, InstancesJoinLeaveAndDieWithLayers)
{
    Run_LayeredRooms = true;
    // layer_has_instance takes an instance id or an object index in the same argument. Starting
    // the ids at 100000 keeps them well away from small numbers.
    NextInstanceId = 100000;
    const double a = Call("layer_create", {Num(10), Text("a")});
    const double b = Call("layer_create", {Num(20), Text("b")});
    CInstance* i = Room_CreateInstance(&room, 0, 0, -1);
    CInstance* j = Room_CreateInstance(&room, 0, 0, -1);
    ASSERT_TRUE(i->on_layer) << "placed on the dynamic layer of depth 0";
    Call("layer_add_instance", {Num(a), Num(i->id)});
    // The layer may be given by name as well as by id.
    Call("layer_add_instance", {Text("a"), Num(j->id)});
    EXPECT_EQ(i->layer, a);
    EXPECT_EQ(i->depth, 10.0f);
    EXPECT_EQ(Layer_FindByDepth(&room, 0, true), nullptr) << "the emptied dynamic layer is gone";
    EXPECT_EQ(Call("layer_has_instance", {Num(a), Num(i->id)}), 1);
    // A missing instance gives -1 here, not 0.
    EXPECT_EQ(Call("layer_has_instance", {Num(b), Num(i->id)}), -1);
    EXPECT_EQ(Call("layer_has_instance", {Num(a), Num(i->object_index)}), 1) << "by object";
    EXPECT_EQ(Call("layer_has_instance", {Num(b), Num(i->object_index)}), -1) << "by object";

    const std::vector<double> elements = CallArray("layer_get_all_elements", {Num(a)});
    ASSERT_EQ(elements.size(), 2u);
    // The newest element comes first, and j was added after i.
    EXPECT_EQ(Call("layer_instance_get_instance", {Num(elements[0])}), j->id);

    // An instance is on one layer at a time: adding it to another moves it there and gives it that
    // layer's depth.
    Call("layer_add_instance", {Num(b), Num(j->id)});
    EXPECT_EQ(j->layer, b);
    EXPECT_EQ(j->depth, 20.0f);
    Call("layer_add_instance", {Num(b), Num(999999)});
    EXPECT_NE(TakeError().find("layer_add_instance() - could not find specified instance"), std::string::npos);

    Call("layer_depth", {Num(b), Num(-7)});
    EXPECT_EQ(j->depth, -7.0f) << "bound instances follow their layer's depth";

    Call("layer_destroy_instances", {Num(a)});
    // Destroying only marks the instance, so i can still be read here. j had moved to the other
    // layer and is left alone.
    EXPECT_TRUE(i->marked);
    EXPECT_FALSE(j->marked);
    EXPECT_EQ(CallArray("layer_get_all_elements", {Num(a)}), std::vector<double>{});
    // TearDown doesn't reset this flag, so it is switched off here for the tests that follow.
    Run_LayeredRooms = false;
}

TEST_F(LayerBuiltins, ForcedDrawDepth)
{
    EXPECT_EQ(Call("layer_is_draw_depth_forced", {}), 0);
    Value r;
    // The first argument switches forcing on or off and the second is the depth to use.
    CallInto(&r, "layer_force_draw_depth", {Num(1), Num(-20)});
    EXPECT_EQ(Value_Kind(&r), KIND_UNDEFINED) << "sets no result";
    EXPECT_EQ(Call("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(Call("layer_get_forced_depth", {}), -20);
    CallInto(&r, "layer_force_draw_depth", {Num(0)});
    EXPECT_NE(TakeError().find("layer_force_draw_depth() - takes two parameters"), std::string::npos);
    // A call with too few arguments changes nothing, so forcing stays on until the full call
    // below.
    EXPECT_EQ(Call("layer_is_draw_depth_forced", {}), 1);
    CallInto(&r, "layer_force_draw_depth", {Num(0), Num(0)});
    EXPECT_EQ(Call("layer_is_draw_depth_forced", {}), 0);
}

TEST_F(LayerBuiltins, ElementIdsByLayer)
{
    const double scenery = Call("layer_create", {Num(5), Text("Scenery")});
    CLayer* l = Layer_FindInRoom(&room, int32_t(scenery));
    ASSERT_NE(l, nullptr);
    // A loaded background layer's element carries the layer's name.
    CLayerElement* bg = LayerElement_New(kLayerBackground);
    bg->settings = new LayerBackgroundData();
    bg->name = l->name;
    Layer_AddNewElement(&room, l, bg, true);
    CLayerElement* sprite = LayerElement_New(kLayerSprite);
    sprite->name = "Hero_Statue";  // static text, as names from the data file are
    Layer_AddNewElement(&room, l, sprite, true);
    const double map = Call("layer_tilemap_create", {Num(scenery), Num(0), Num(0), Num(0), Num(2), Num(2)});
    ASSERT_GE(map, 0);

    // Takes the layer alone, here by a name in other case, and finds the background on it.
    EXPECT_EQ(Call("layer_background_get_id", {Text("scenery")}), bg->id);
    // Sprites are looked up by layer and element name, again without regard to case.
    EXPECT_EQ(Call("layer_sprite_get_id", {Num(scenery), Text("hero_statue")}), sprite->id);
    EXPECT_EQ(Call("layer_sprite_get_id", {Num(scenery), Text("missing")}), -1);
    EXPECT_EQ(Call("layer_tilemap_get_id", {Num(scenery)}), map);
    EXPECT_EQ(Call("layer_tilemap_get_id", {Num(999)}), -1);
    // An unknown layer is reported on the console and not as a script error, so the capture is
    // searched instead of TakeError.
    EXPECT_NE(Console_TakeCapture().find("layer_tilemap_get_id() - specified tilemap not found"), std::string::npos);
    Console_BeginCapture();
    const double other = Call("layer_create", {Num(6), Text("Bare")});
    // The layer exists but holds no such element, which gives -1 as an unknown layer does.
    EXPECT_EQ(Call("layer_background_get_id", {Num(other)}), -1);
    EXPECT_EQ(Call("layer_tilemap_get_id", {Num(other)}), -1);
}

TEST_F(LayerBuiltins, TileElementsExistAndTheirRegions)
{
    const double a = Call("layer_create", {Num(0), Text("a")});
    const double b = Call("layer_create", {Num(1), Text("b")});
    const double tile = Call("layer_tile_create", {Num(a), Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)});
    const double sprite = Call("layer_sprite_create", {Num(b), Num(0), Num(0), Num(0)});
    const struct {
        // One argument asks whether the element exists at all. Two ask whether it is a tile on the
        // given layer.
        std::vector<Value> args;
        double expected;
    } kCases[] = {
        {{Num(tile)}, 1},
        {{Num(sprite)}, 1},  // one argument: any element
        {{Num(12345)}, 0},
        {{Num(a), Num(tile)}, 1},
        {{Text("A"), Num(tile)}, 1},
        {{Num(b), Num(tile)}, 0},
        {{Num(b), Num(sprite)}, 0},  // not a tile
    };
    for (const auto& c : kCases) EXPECT_EQ(Call("layer_tile_exists", c.args), c.expected);
    Call("layer_tile_exists", {});
    EXPECT_NE(TakeError().find("layer_tile_exists() - takes one or two parameters"), std::string::npos);

    // The region comes back as left, top, width and height, in the order layer_tile_create takes
    // them.
    EXPECT_EQ(CallArray("layer_tile_get_region", {Num(tile)}), (std::vector<double>{4, 5, 6, 7}));
    Call("layer_tile_region", {Num(tile), Num(8), Num(9), Num(10), Num(11)});
    EXPECT_EQ(CallArray("layer_tile_get_region", {Num(tile)}), (std::vector<double>{8, 9, 10, 11}));
    Call("layer_tile_region", {Num(tile), Num(8)});
    EXPECT_NE(TakeError().find("\"layer_tile_region\"() - wrong number of arguments"), std::string::npos);
}

TEST_F(LayerBuiltins, TileSizeOfATilemapsSet)
{
    const int32_t set = Background_AddEmpty();
    Background_Data(set)->tileWidth = 16;
    Background_Data(set)->tileHeight = 8;
    const double l = Call("layer_create", {Num(0), Text("t")});
    const double map = Call("layer_tilemap_create", {Num(l), Num(0), Num(0), Num(set), Num(2), Num(2)});
    EXPECT_EQ(Call("tilemap_get_tile_width", {Num(map)}), 16);
    EXPECT_EQ(Call("tilemap_get_tile_height", {Num(map)}), 8);
    // The map accepts a set that doesn't exist. The gap shows only when the tile size is asked
    // for, which gives -1 and an error.
    Call("tilemap_tileset", {Num(map), Num(set + 5)});
    EXPECT_EQ(Call("tilemap_get_tile_width", {Num(map)}), -1);
    EXPECT_NE(TakeError().find("tilemap_get_tile_width() - could not find tileset for this map"), std::string::npos);
}

TEST_F(LayerBuiltins, InstancesOfALayerAreActivatedAndDeactivatedTogether)
{
    Run_LayeredRooms = true;
    NextInstanceId = 100000;
    const double a = Call("layer_create", {Num(10), Text("a")});
    CLayer* l = Layer_FindInRoom(&room, int32_t(a));
    std::vector<CInstance*> made;
    for (int n = 0; n < 3; ++n) made.push_back(Room_CreateInstanceOnLayer(&room, 0, 0, -1, l));
    // Made without a layer, so it isn't on layer a and must not be touched by the calls for that
    // layer.
    CInstance* elsewhere = Room_CreateInstance(&room, 0, 0, -1);

    EXPECT_EQ(Call("instance_deactivate_layer", {Num(a)}), 0);
    for (CInstance* i : made) EXPECT_TRUE(i->deactivated);
    EXPECT_FALSE(elsewhere->deactivated);
    // One woken alone leads the list; the walk from the end wakes the rest.
    CInstance_SetDeactivated(made[1], false);
    // Waking an instance brings its element to the head of the list. The order therefore changes
    // while a loop wakes one after another, and this case starts from such a mixed list.
    EXPECT_EQ(l->first->instance, made[1]);
    Call("instance_activate_layer", {Text("a")});
    for (CInstance* i : made) EXPECT_FALSE(i->deactivated);
    Call("instance_activate_layer", {});
    EXPECT_NE(TakeError().find("instance_activate_layer() - wrong number of arguments"), std::string::npos);
    // Switched off again because the flag is global and outlives the test.
    Run_LayeredRooms = false;
}

}  // namespace
