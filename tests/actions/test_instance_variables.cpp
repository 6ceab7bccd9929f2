// The instance block of builtin variables, read and written by registry
// index as compiled code does.
#include <gtest/gtest.h>

#include <string>

#include "runner/object/path.h"
#include "tests/actions/action_fixture.h"

namespace {

using InstanceVariables = ActionFixture;

TEST_F(InstanceVariables, TheBlockComesFirstInItsOrder)
{
    // A name's place in this array is its expected index. Compiled code refers to builtins by that
    // number, so inserting or moving a name would make existing code reach a different variable.
    const char* first[] = {"x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction",
                           "speed", "friction", "gravity", "gravity_direction", "object_index", "id", "alarm"};
    for (int32_t i = 0; i < int32_t(std::size(first)); ++i) EXPECT_EQ(Variable_FindBuiltin(first[i]), i) << first[i];
    // Longer stretches of the order are pinned by pairs of neighbours: each line fails if
    // something is put between the two names or if they are swapped.
    EXPECT_EQ(Variable_FindBuiltin("phy_rotation"), Variable_FindBuiltin("event_data") + 1);
    EXPECT_EQ(Variable_FindBuiltin("phy_mass"), Variable_FindBuiltin("phy_active") + 1);
    EXPECT_EQ(Variable_FindBuiltin("display_aa"), Variable_FindBuiltin("phy_col_normal_y") + 1);
    // The instance block ends with layer and the game-wide block follows without a gap, so one
    // start index is enough to tell the two apart.
    EXPECT_EQ(Variable_FindBuiltin("layer") + 1, Variable_GameBlockStart);
    EXPECT_EQ(Variable_FindBuiltin("argument_relative"), Variable_GameBlockStart);
    // Spot checks of the game-wide block's order.
    const char* game[] = {"argument_relative", "argument", "argument0"};
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Variable_FindBuiltin(game[i]), Variable_GameBlockStart + i);
    EXPECT_EQ(Variable_FindBuiltin("argument_count"), Variable_FindBuiltin("argument15") + 1);
    EXPECT_EQ(Variable_FindBuiltin("background_colour"), Variable_FindBuiltin("background_showcolor") + 1);
    EXPECT_EQ(Variable_FindBuiltin("background_visible"), Variable_FindBuiltin("background_showcolour") + 1);
    EXPECT_EQ(Variable_FindBuiltin("mouse_x"), Variable_FindBuiltin("view_camera") + 1);
    EXPECT_EQ(Variable_FindBuiltin("os_type"), Variable_FindBuiltin("font_texture_page_size") + 1);
    // The last name ties the end of the table to the count, so an entry appended after
    // browser_height is noticed.
    EXPECT_EQ(Variable_FindBuiltin("browser_height") + 1, Variable_BuiltinCount());
    // Read-only variables ignore writes.
    CInstance* i = Make(kBall, 3, 4);
    const double id = i->id;
    // The refused write is visible twice: the setter returns false and the id reads as before.
    EXPECT_FALSE(SetNum("id", i, 5));
    EXPECT_EQ(GetNum("id", i), id);
}

TEST_F(InstanceVariables, AlarmsConvertAndIndexOutsideTheArrayMeansAlarmZero)
{
    CInstance* i = Make(kBall, 0, 0);
    EXPECT_EQ(GetNum("alarm", i, 3), -1) << "not running";
    const struct {
        int32_t index;
        double value;
        int32_t slot;
        int32_t stored;
    } cases[] = {
        {3, 7, 3, 7}, {12, 5, 0, 5}, {-1, 9, 0, 9}, {ARRAY_INDEX_NONE, 11, 0, 11},
        {4, 2.5, 4, 2}, {4, 3.5, 4, 4}, {5, -0.4, 5, 0},  // single, rounded: ties to even
    };
    for (const auto& c : cases) {
        SetNum("alarm", i, c.value, c.index);
        EXPECT_EQ(i->alarm[c.slot], c.stored) << c.index << " " << c.value;
    }
    // Written straight into the field so that the fallback on reading is tested apart from the one
    // on writing.
    i->alarm[0] = 42;
    EXPECT_EQ(GetNum("alarm", i, -1), 42);
    EXPECT_EQ(GetNum("alarm", i, 99), 42);
}

TEST_F(InstanceVariables, FlagConversions)
{
    CInstance* i = Make(kBall, 0, 0);
    // The flags differ in how they treat negatives: solid and visible take -1 and -3 as true,
    // while timeline_loop takes -1 as false. A half is not enough for timeline_running, but 0.6
    // is.
    const struct {
        const char* name;
        double value;
        uint8_t CInstance::*field;
        uint8_t expected;
    } cases[] = {
        {"solid", -1, &CInstance::solid, 1},     {"solid", 0.4, &CInstance::solid, 0},
        {"solid", 0.6, &CInstance::solid, 1},    {"visible", 0, &CInstance::visible, 0},
        {"visible", -3, &CInstance::visible, 1}, {"persistent", 2, &CInstance::persistent, 1},
        {"timeline_running", 0.5, &CInstance::timeline_running, 0},
        {"timeline_running", 0.6, &CInstance::timeline_running, 1},
        {"timeline_loop", -1, &CInstance::timeline_loop, 0},
        {"timeline_loop", 1.4, &CInstance::timeline_loop, 1},
    };
    for (const auto& c : cases) {
        // The field starts at 7, which no case expects, so a setter that did nothing could not
        // pass by chance.
        i->*c.field = 7;
        SetNum(c.name, i, c.value);
        EXPECT_EQ(i->*c.field, c.expected) << c.name << " " << c.value;
        EXPECT_EQ(GetNum(c.name, i), c.expected) << c.name;
    }
}

TEST_F(InstanceVariables, ImageBlendRoundTripsInScriptColourOrder)
{
    CInstance* i = Make(kBall, 0, 0);
    // Script colours keep red in the low byte, while the instance stores red in the third byte.
    // Red 0x0000FF is therefore held as 0xFF0000, and reading swaps the bytes back.
    SetNum("image_blend", i, 0x0000FF);
    EXPECT_EQ(i->image_blend, 0xFF0000u);
    EXPECT_EQ(GetNum("image_blend", i), double(0x0000FF));
    SetNum("image_blend", i, -1);  // the low 32 bits of the 64-bit truncation
    EXPECT_EQ(GetNum("image_blend", i), double(0xFFFFFFFFu));
    // The fraction is cut off, not rounded; rounding would have given 0x123457.
    SetNum("image_blend", i, 0x123456 + 0.9);
    EXPECT_EQ(GetNum("image_blend", i), double(0x123456));
}

TEST_F(InstanceVariables, DepthComparesInSinglePrecisionAndQueuesOneSort)
{
    CInstance* i = Make(kBall, 0, 0);
    // The queue is shared and holds instance pointers. It is emptied here for a true count, and
    // again at the end so that no pointer from this test remains in it.
    InstancePtrArray_Clear(&PendingDepthSorts);
    i->depth = 5;
    // Single-precision numbers near 5 lie about 0.0000005 apart, so this value becomes exactly 5.
    // That is no change, and no sort is queued.
    SetNum("depth", i, 5.0000001);
    EXPECT_EQ(PendingDepthSorts.count, 0);
    SetNum("depth", i, 7);
    // The second change finds the instance already queued, so the count stays 1 although the depth
    // moved twice.
    SetNum("depth", i, 8);
    EXPECT_EQ(PendingDepthSorts.count, 1);
    EXPECT_EQ(GetNum("depth", i), 8);
    InstancePtrArray_Clear(&PendingDepthSorts);
}

TEST_F(InstanceVariables, BoundingBoxEdgesAreCurrentRightAfterAMove)
{
    CInstance* i = Make(kWall, 10, 20);
    EXPECT_EQ(GetNum("bbox_left", i), 10);
    SetNum("x", i, 50);
    EXPECT_EQ(GetNum("bbox_left", i), 50);
    // Edges are inclusive: the wall's box is 16 pixels wide, so a left edge of 50 gives a right
    // edge of 50 + 15 = 65.
    EXPECT_EQ(GetNum("bbox_right", i), 65);
    SetNum("y", i, 0);
    EXPECT_EQ(GetNum("bbox_top", i), 0);
    EXPECT_EQ(GetNum("bbox_bottom", i), 15);
}

TEST_F(InstanceVariables, DirectionWrapsAndMotionStaysConsistent)
{
    CInstance* i = Make(kBall, 0, 0);
    // Angles are brought into the range from 0 up to but not including 360: -90 + 360 = 270, and
    // 725 - 720 = 5. The last case leaves direction at 90 for the speed check that follows.
    for (auto [value, stored] : {std::pair<double, double>{360, 0}, {-90, 270}, {725, 5}, {90, 90}}) {
        SetNum("direction", i, value);
        EXPECT_FLOAT_EQ(float(GetNum("direction", i)), float(stored)) << value;
    }
    SetNum("speed", i, 4);
    // Direction 90 points up while y grows downwards, hence the minus sign. The horizontal part is
    // only near zero, because the cosine is not exact.
    EXPECT_FLOAT_EQ(i->vspeed, -4);
    EXPECT_NEAR(i->hspeed, 0, 1e-6);
    // Writing hspeed with its value changes nothing, even when inconsistent.
    i->direction = 10;
    i->speed = 1;
    SetNum("hspeed", i, i->hspeed);
    EXPECT_EQ(i->direction, 10);
    EXPECT_EQ(i->speed, 1);
    SetNum("hspeed", i, 3);
    // A real change does recalculate: hspeed 3 with vspeed -4 gives the length 5.
    EXPECT_FLOAT_EQ(i->speed, 5);
}

TEST_F(InstanceVariables, SpritesImagesAndPathPositions)
{
    World_Bare().sprites.push_back({MakeShape(8, 8, 2, 3, 0, 4)});
    // The index of the sprite just added, which relies on the fixture holding three sprites
    // already.
    const int32_t four = 3;
    CInstance* i = Make(kGhost, 0, 0);
    SetNum("image_index", i, 57);
    EXPECT_EQ(GetNum("image_index", i), 57);
    // Frame 57 does not exist in a sprite of four frames, so the change of sprite takes the index
    // back to 0.
    SetNum("sprite_index", i, four);
    EXPECT_EQ(i->image_index, 0) << "past the new sprite's frames";
    EXPECT_EQ(GetNum("image_number", i), 4);
    SetNum("image_xscale", i, 2);
    // Size and offset follow the scale of their own axis: 8 * 2 = 16 and 2 * 2 = 4 across, while
    // the vertical offset stays 3.
    EXPECT_EQ(GetNum("sprite_width", i), 16);
    EXPECT_EQ(GetNum("sprite_xoffset", i), 4);
    EXPECT_EQ(GetNum("sprite_yoffset", i), 3);

    i->image_speed = 0.5;
    // While the animation runs, image_single reads -1. Writing a frame selects it and stops the
    // animation; writing -1 starts it again at speed 1 and keeps the current frame.
    EXPECT_EQ(GetNum("image_single", i), -1);
    SetNum("image_single", i, 2);
    EXPECT_EQ(i->image_index, 2);
    EXPECT_EQ(i->image_speed, 0);
    EXPECT_EQ(GetNum("image_single", i), 2);
    SetNum("image_single", i, -1);
    EXPECT_EQ(i->image_speed, 1);
    EXPECT_EQ(i->image_index, 2);

    // Path positions are clamped to the range 0 to 1 instead of wrapping, so 1.7 becomes 1 and not
    // 0.7.
    SetNum("path_position", i, 1.7);
    EXPECT_EQ(i->path_position, 1);
    SetNum("path_position", i, -0.2);
    EXPECT_EQ(i->path_position, 0);
    SetNum("path_positionprevious", i, 3);
    EXPECT_EQ(i->path_positionprevious, 1);
}

TEST_F(InstanceVariables, PhysicsWithoutABodyIsUndefinedAndRefusesWrites)
{
    CInstance* i = Make(kBall, 0, 0);
    Value mass = Get("phy_mass", i);
    EXPECT_EQ(Value_Kind(&mass), uint32_t(KIND_UNDEFINED));
    const float x = i->x;
    // The two writes are refused with different messages: this one blames the room, the rotation
    // below blames the object and names it. In both cases the setter returns false.
    EXPECT_FALSE(SetNum("phy_speed_x", i, 3));
    EXPECT_NE(stdoutText().find("Can not set any physics properties as physics has not been in this room."),
              std::string::npos);
    EXPECT_EQ(i->x, x);
    // Emptied so that the second search cannot match text left by the first refusal.
    stdoutText().clear();
    Error_Aborted = false;
    EXPECT_FALSE(SetNum("phy_rotation", i, 3));
    EXPECT_NE(stdoutText().find("as physics have not been enabled for this object."), std::string::npos);
    EXPECT_NE(stdoutText().find("\"ball\""), std::string::npos);
}

TEST_F(InstanceVariables, NumbersConvertFromOtherKinds)
{
    CInstance* i = Make(kBall, 0, 0);
    // The text is parsed as a number, and the boolean below counts as 1; neither kind is rejected.
    Set("x", i, Str("12.5"));
    EXPECT_EQ(i->x, 12.5f);
    Value b;
    b.kind = KIND_BOOL;
    b.real = 1;
    Set("gravity", i, b);
    EXPECT_EQ(i->gravity, 1);
}

}  // namespace
