// Cameras and views: the matrices a camera builds, the follow rule, the
// camera builtins and an old-style view following its object.
#include <cmath>
#include <string>
#include <vector>

#include "recording_fixture.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/run/camera.h"
#include "runner/graphics/matrices.h"
#include "runner/code/value_serialise.h"
#include "runner/graphics/surface.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/object/instance.h"
#include "runner/object/object_table.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Fixture whose tests reach the camera builtins by name, as scripts do, and check the outcome in
// the CCamera that Camera_Get returns. The camera table, the builtin table, the current room and
// the error state are global, so SetUp and TearDown both put them into a known state.
class Cameras : public RecordingTest {
protected:
    // The builtin table is emptied before the camera functions go in, so a lookup by name finds
    // only what Camera_RegisterBuiltins added. With Error_Catching on, the tests read a builtin's
    // error from Error_Last.
    void SetUp() override
    {
        RecordingTest::SetUp();
        Camera_Clear();
        Builtin_FreeAll();
        Camera_RegisterBuiltins();
        Error_Catching = true;
        Run_CurrentRoom = &room_;
    }
    // Run_CurrentRoom is nulled first because room_ dies with the fixture. Error_Last holds a
    // reference that must be released once and then nulled, or the next test would read freed
    // text.
    void TearDown() override
    {
        Run_CurrentRoom = nullptr;
        Builtin_FreeAll();
        Camera_Clear();
        Error_Catching = false;
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
        RecordingTest::TearDown();
    }
    // Looks the function up by name, wraps each double in a number Value and calls the function
    // directly with null for its two context pointers. The caller owns the result: an array result
    // has to go through Value_Free. EXPECT is used because gtest's ASSERT cannot appear in a
    // function that returns a value.
    Value Call(const char* name, std::vector<double> args)
    {
        int32_t index = -1;
        EXPECT_TRUE(Code_FindFunction(name, &index)) << name;
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        std::vector<Value> values(args.size());
        for (size_t k = 0; k < args.size(); ++k) values[k].kind = KIND_NUMBER, values[k].real = args[k];
        Value result;
        Value_SetUndefined(&result);
        fn(&result, nullptr, nullptr, int32_t(values.size()), values.data());
        return result;
    }
    // Meaningful only for builtins that return a number; for setters the tests ignore the result.
    double Real(const char* name, std::vector<double> args) { return Call(name, std::move(args)).real; }
    // Gives an empty string when no error has been recorded. Nothing here clears Error_Last
    // between calls, so the tests search for a message that names the function just called.
    static std::string LastError() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }
    CGameRoom room_;
};

TEST_F(Cameras, ACreatedViewIsAFlatCameraCentredOnItsArea)
{
    const int id = int(Real("camera_create_view", {0, 0, 960, 540}));
    const CCamera* c = Camera_Get(id);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is2D);
    EXPECT_EQ(Real("camera_get_view_x", {double(id)}), 0);
    EXPECT_EQ(Real("camera_get_view_width", {double(id)}), 960);
    EXPECT_EQ(Real("camera_get_view_speed_x", {double(id)}), -1) << "no speed limit by default";
    // Elements 12 and 13 of the inverse view matrix are the camera's position, which is the area's
    // centre: 0 + 960 / 2 = 480 and 0 + 540 / 2 = 270.
    EXPECT_NEAR(c->invView[12], 480, 1e-3);
    EXPECT_NEAR(c->invView[13], 270, 1e-3);
    // Ten arguments: angle, target, speeds and borders.
    const int full = int(Real("camera_create_view", {10, 20, 100, 50, 0, 7, 3, 4, 5, 6}));
    // The target is the sixth argument (7), the vertical speed the eighth (4) and the vertical
    // border the tenth (6).
    EXPECT_EQ(Real("camera_get_view_target", {double(full)}), 7);
    EXPECT_EQ(Real("camera_get_view_speed_y", {double(full)}), 4);
    EXPECT_EQ(Real("camera_get_view_border_y", {double(full)}), 6);
    EXPECT_NE(full, id);
}

TEST_F(Cameras, ARotationKeepsACameraFlatAPerspectiveDoesNot)
{
    const int id = int(Real("camera_create_view", {0, 0, 320, 240}));
    Real("camera_set_view_angle", {double(id), 90});
    CCamera* c = Camera_Get(id);
    // Changing the angle marks the camera for rebuilding, and CCamera_Rebuild clears the mark. The
    // view matrix is therefore read only after the rebuild.
    EXPECT_TRUE(c->rebuild);
    CCamera_Rebuild(c);
    EXPECT_FALSE(c->rebuild);
    EXPECT_TRUE(c->is2D);
    // The rotated view maps the area's top-left corner away from where an
    // unrotated one would.
    EXPECT_GT(std::fabs(c->view[1]), 0.5f);

    float perspective[16];
    Matrix_BuildPerspective(perspective, 1, 0.75f, 1, 32000);
    // Setting a projection updates is2D at once, with no rebuild in between.
    CCamera_SetProjMat(c, perspective);
    EXPECT_FALSE(c->is2D);
}

TEST_F(Cameras, MatricesGoInAndComeOutAsRowsOfSixteen)
{
    const int id = int(Real("camera_create_view", {0, 0, 64, 32}));
    Value got = Call("camera_get_view_mat", {double(id)});
    // Both checks are ASSERTs because the loop below dereferences arr and reads sixteen items.
    ASSERT_EQ(Value_Kind(&got), uint32_t(KIND_ARRAY));
    ASSERT_EQ(got.arr->rows[0].length, 16);
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(float(got.arr->rows[0].items[k].real), Camera_Get(id)->view[k]) << k;

    // Back in through the setter, changed in its translation.
    Value args[2];
    args[0].kind = KIND_NUMBER, args[0].real = id;
    // The copy keeps the array alive after got is freed, and args[1] is then the one to free at
    // the end.
    Value_Copy(&args[1], &got);
    Value_Free(&got);
    // Item 12 is the x translation. This view has no rotation, so the inverse simply negates it: 5
    // becomes -5.
    args[1].arr->rows[0].items[12].real = 5;
    // The function is fetched by hand because Call can pass only numbers, and this setter needs an
    // array.
    int32_t index = -1;
    ASSERT_TRUE(Code_FindFunction("camera_set_view_mat", &index));
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
    Value result;
    Value_SetUndefined(&result);
    fn(&result, nullptr, nullptr, 2, args);
    EXPECT_FLOAT_EQ(Camera_Get(id)->view[12], 5);
    EXPECT_FLOAT_EQ(Camera_Get(id)->invView[12], -5) << "the inverse follows";
    Value_Free(&args[1]);

    // A number is no array.
    fn(&result, nullptr, nullptr, 2, std::vector<Value>(2, args[0]).data());
    EXPECT_NE(LastError().find("camera_set_view_mat() - array invalid"), std::string::npos) << LastError();
}

TEST_F(Cameras, WrongCountsUnknownCamerasAndDestroyingTheActiveOne)
{
    EXPECT_EQ(Real("camera_set_view_pos", {0, 1}), -1);
    EXPECT_NE(LastError().find("camera_set_view_pos() - wrong number of arguments"), std::string::npos);
    EXPECT_EQ(Real("camera_create", {1}), -1);
    EXPECT_NE(LastError().find("camera_create() - doesn't take any arguments"), std::string::npos);
    EXPECT_EQ(Real("camera_create_view", {1, 2, 3}), -1);
    EXPECT_NE(LastError().find("camera_create_view() - must have at least 4 arguments"), std::string::npos);
    EXPECT_EQ(Real("camera_get_view_y", {42}), -1) << "unknown camera";

    const int id = int(Real("camera_create", {}));
    Camera_SetActive(id);
    EXPECT_EQ(Real("camera_get_active", {}), id);
    // Destroying the active camera also resets the active id to -1, so no id of a dead camera
    // stays in use.
    Real("camera_destroy", {double(id)});
    EXPECT_EQ(Camera_Get(id), nullptr);
    EXPECT_EQ(Real("camera_get_active", {}), -1);
    // Ids are not reused.
    EXPECT_GT(Real("camera_create", {}), id);
    Real("camera_set_default", {99});
    EXPECT_EQ(Real("camera_get_default", {}), -1) << "only an existing camera becomes the default";
}

TEST_F(Cameras, TheFollowRuleKeepsTheTargetInsideTheBorders)
{
    // One axis of the follow rule. The view moves just far enough to bring the target back inside
    // the border, then the speed limits the step, where -1 means no limit, and the result is kept
    // inside the room.
    const struct {
        float view, target, border, speed;
        float want;
    } cases[] = {
        {0, 10, 32, -1, 0},          // near the left edge: clamped to the room
        {0, 1500, 32, -1, 572},      // beyond the right border
        {0, 1500, 32, 4, 4},         // at most 4 a frame
        {600, 500, 32, 4, 596},      // and back
        {300, 700, 480, -1, 220},    // half the view or more: centred
        {0, 1990, 32, -1, 1040},     // the room's right edge
    };
    // The view is 960 wide and the room 2000. For target 1500 and border 32 the view goes to 1500
    // + 32 - 960 = 572. For target 1990 the sum is 1062, which the room cuts to 2000 - 960 = 1040.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(View_Follow(c.view, 960, c.target, c.border, c.speed, 2000), c.want)
            << c.view << " " << c.target;
    // The target is already inside the borders, so only the room limit acts: 500 - 960 = -460. The
    // right edge wins over the left one; applied in the other order, the limits would give 0.
    EXPECT_FLOAT_EQ(View_Follow(0, 960, 100, 32, -1, 500), -460) << "a room narrower than the view";
}

TEST_F(Cameras, AnOldStyleViewFollowsItsObjectWhenTheRoomIsDrawn)
{
    Object_Init();
    const int32_t object = Object_Add();
    room_.width = 2000;
    room_.height = 1000;
    room_.viewsEnabled = 1;
    RoomView& v = room_.views[0];
    v = RoomView{};
    v.visible = 1;
    v.width = 960;
    v.height = 540;
    v.object = object;
    v.speedX = 4;
    // Starts instance ids far above the object's index, because v.object is later given an
    // instance id in place of an object index.
    NextInstanceId = 100000;
    CInstance* ship = Room_CreateInstanceAtDepth(&room_, 1500, 900, object, 0);
    ASSERT_TRUE(Display_BeginScene());
    DrawRoom();
    EXPECT_FLOAT_EQ(v.x, 4) << "limited by its speed";
    // 900 + 32 - 540 = 392, with the default border of 32. That is below the room's limit of 1000
    // - 540 = 460.
    EXPECT_FLOAT_EQ(v.y, 392) << "no vertical limit: the border below the target";
    v.speedX = -1;
    DrawRoom();
    EXPECT_FLOAT_EQ(v.x, 572);
    // By instance id too; a deactivated target is not followed.
    v.object = ship->id;
    CInstance_SetPosition(ship, 100, 900);
    DrawRoom();
    // The target is now left of the view, so its left border decides: 100 - 32 = 68.
    EXPECT_FLOAT_EQ(v.x, 68);
    ship->deactivated = 1;
    // If it were still followed, the view would move to 1900 + 32 - 960 = 972.
    CInstance_SetPosition(ship, 1900, 900);
    DrawRoom();
    EXPECT_FLOAT_EQ(v.x, 68);
    ship->deactivated = 0;
    Display_EndScene();
    // The room's instances go before the objects they were made from.
    Room_Clear(&room_);
    Object_FreeAll();
    Surface_ResetTable();
}

TEST_F(Cameras, ApplyingACameraSetsTheCullingRectangleFromItsArea)
{
    const int id = int(Real("camera_create_view", {100, 50, 200, 100}));
    Real("camera_apply", {double(id)});
    // The rectangle holds left, top, right and bottom, not a size: 100 + 200 = 300 and 50 + 100 =
    // 150.
    const int32_t* r = g_DrawState.viewRect;
    EXPECT_NEAR(r[0], 100, 1);
    EXPECT_NEAR(r[1], 50, 1);
    EXPECT_NEAR(r[2], 300, 1);
    EXPECT_NEAR(r[3], 150, 1);
    float view[16];
    Graphics_GetMatrix(kMatrixView, view);
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(view[k], Camera_Get(id)->view[k]) << k;
}

TEST_F(Cameras, TheTableIsSavedAndReadBackWithEveryField)
{
    const int a = int(Real("camera_create_view", {10, 20, 320, 240, 30, 7, 2, 3, 4, 5}));
    const int gone = int(Real("camera_create", {}));
    const int b = int(Real("camera_create_view", {0, 0, 64, 32}));
    Real("camera_set_begin_script", {double(b), 4});
    // Leaves a gap between a and b. Reading must keep the gap and give each camera its old id,
    // since scripts hold these numbers.
    Real("camera_destroy", {double(gone)});
    // A copy, because Camera_Clear below removes the original.
    const CCamera before = *Camera_Get(a);
    const int buffer = Buffer_Create(64, kBufferGrow, 1);
    IBuffer* out = Buffer_GetByIndex(buffer);
    Camera_WriteAll(out);
    out->Seek(0, 0);

    Camera_Clear();
    Real("camera_create", {});  // replaced by what is read
    SaveReader in(out);
    ASSERT_TRUE(Camera_ReadAll(&in)) << (in.why ? in.why : "");
    const CCamera* c = Camera_Get(a);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Camera_Get(gone), nullptr);
    EXPECT_EQ(c->viewX, 10);
    EXPECT_EQ(c->angle, 30);
    EXPECT_EQ(c->target, 7);
    EXPECT_EQ(c->borderY, 5);
    // Compared exactly, not within a tolerance, so the floats must survive saving without any
    // rounding.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(c->invViewProj[k], before.invViewProj[k]) << k;
    EXPECT_EQ(c->is2D, before.is2D);
    EXPECT_EQ(Camera_Get(b)->beginScript, 4);
    EXPECT_GT(Real("camera_create", {}), b) << "new ids follow the read ones";

    // A count the buffer cannot hold is refused.
    out->Seek(0, 0);
    // Overwrites the count at the start of the saved data; the records after it stay as they were.
    IBuffer_WriteS32(out, 1000000);
    out->Seek(0, 0);
    SaveReader damaged(out);
    EXPECT_FALSE(Camera_ReadAll(&damaged));
    Buffer_DeleteByIndex(buffer);
}

TEST_F(Cameras, TheDefaultCameraTakesEachAreaSetAgainAsWhenFirstSet)
{
    Camera_CreateDefault();
    const CCamera* d = Camera_Get(Camera_GetDefaultId());
    ASSERT_NE(d, nullptr);
    // The first area comes back as the third, so anything left over from the area between would
    // show. The last one is turned by 90 degrees.
    const float areas[][5] = {{0, 0, 64, 48, 0}, {10, 5, 32, 16, 0}, {0, 0, 64, 48, 0}, {3, 4, 20, 10, 90}};
    for (const auto& a : areas) {
        Camera_SetViewArea(a[0], a[1], a[2], a[3], a[4]);
        EXPECT_EQ(Camera_GetActive(), d);
        EXPECT_EQ(d->viewX, a[0]);
        EXPECT_EQ(d->viewWidth, a[2]);
        EXPECT_EQ(d->angle, a[4]);
        CCamera fresh;
        fresh.viewX = a[0], fresh.viewY = a[1], fresh.viewWidth = a[2], fresh.viewHeight = a[3], fresh.angle = a[4];
        // The expected matrix comes from a new camera built around the area's centre; for {10, 5,
        // 32, 16} that is (26, 13).
        CCamera_BuildOrtho(&fresh, a[0] + a[2] / 2, a[1] + a[3] / 2);
        for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(d->view[k], fresh.view[k]) << a[0] << " " << k;
        float view[16];
        Graphics_GetMatrix(kMatrixView, view);
        EXPECT_FLOAT_EQ(view[12], fresh.view[12]) << "applied to the renderer";
    }
    const int32_t* r = g_DrawState.viewRect;
    // The area is 20 by 10 around (13, 9). Turned a quarter it is 10 wide, so its left edge is 13
    // - 5 = 8.
    EXPECT_NEAR(r[0], 3 + 10 - 5, 1) << "the turned area's box";
}

}  // namespace

