// The ground shadow drawer: what it paints for each shadow kind and how it
// lays the surface over the ground.
#include <string>
#include <vector>

#include "runner/object/events.h"
#include "tests/game_stage/stage_fixture.h"

namespace {

// Tests for the shadow drawer that record engine calls instead of reading pixels. A hook set in
// the fixture's SetUp appends each call's name and numeric arguments to one shared list. A test
// makes instances, runs the drawer's Draw event once through Draw(), then picks calls out by name.
// Draw() empties the list first, so the checks see only the latest drawing.
struct Drawn {
    std::string name;
    std::vector<double> args;
};

// The hook is a lambda without captures, stored as a plain function pointer, so it can only reach
// its list through something static like this.
std::vector<Drawn>& Calls()
{
    static std::vector<Drawn> calls;
    return calls;
}

class Shadows : public StageRun {
protected:
    void SetUp() override
    {
        StageRun::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the setup would carry on with a half-built stage.
        if (HasFatalFailure()) return;
        StartRun(0, 1, 0);
        Enter(rm::rm_stage_1);
        // The tests count ellipses exactly, so instances other than their own must not add any.
        Call("instance_destroy", obj::player);
        // Shaders need the graphics device, which these tests run without.
        SetGlobal(gvar::shader_enabled, 0);
        drawer_ = First(obj::shadow_drawer);
        ASSERT_NE(drawer_, nullptr);
        // Hooked last, so the calls made while entering the stage are not recorded.
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            Drawn d{name, {}};
            for (int k = 0; k < argc; ++k) d.args.push_back(Value_ToReal(args[k]));
            Calls().push_back(d);
        };
    }
    void TearDown() override
    {
        // Unhooked before the base teardown, which then runs unrecorded.
        Game_CallHook = nullptr;
        StageRun::TearDown();
    }
    CInstance* Make(int32_t object, double x, double y) const
    {
        const int32_t id = Call("instance_create", x, y, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    void Draw()
    {
        Calls().clear();
        PerformInstanceEvent(drawer_, drawer_, kEventDraw, 0);
    }
    // Returns copies in call order, so a result stays valid after the next Draw() empties the
    // list.
    static std::vector<std::vector<double>> Named(const std::string& name)
    {
        std::vector<std::vector<double>> out;
        for (const Drawn& d : Calls())
            if (d.name == name) out.push_back(d.args);
        return out;
    }
    CInstance* drawer_ = nullptr;
};

TEST_F(Shadows, AKindOneInstanceGetsAnEllipseAtItsFoot)
{
    CInstance* tree = Make(obj::map_wood_a, 100.4, 200.6);
    ASSERT_NE(tree, nullptr);
    Inst(tree).my(var::shadow_size) = 64;
    Draw();
    const auto ellipses = Named("draw_ellipse_colour");
    ASSERT_EQ(ellipses.size(), 1u);
    // Left, top, right, bottom, two colours and the outline flag. Size 64 gives 32 either side of
    // x and 16 either side of y: 100.4 becomes 68 to 132, and 200.6 becomes 185 to 217 after
    // rounding.
    const std::vector<double> box = {68, 185, 132, 217, 0, 0, 0};
    EXPECT_EQ(ellipses[0], box);
    EXPECT_TRUE(Named("draw_sprite_ext").empty());
    ExpectNoError();
}

TEST_F(Shadows, AKindTwoInstanceAddsItsFlippedSilhouette)
{
    CInstance* bush = Make(obj::map_wood_c, 300, 100);
    ASSERT_NE(bush, nullptr);
    Inst(bush).set_image_yscale(2);
    Inst(bush).set_image_alpha(0.5);
    Inst(bush).my(var::depth_gap_y) = 10;
    Draw();
    ASSERT_EQ(Named("draw_ellipse_colour").size(), 1u);
    // The foot is y plus depth_gap_y, 100 + 10 = 110, and the ellipse's top lies 12 above it.
    EXPECT_EQ(Named("draw_ellipse_colour")[0][1], 110 - 12);
    auto sprites = Named("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0][0], spr::s_wood_c);
    EXPECT_EQ(sprites[0][2], 300);
    EXPECT_EQ(sprites[0][3], 110);
    // The instance's yscale of 2 times -0.5.
    EXPECT_EQ(sprites[0][5], -1) << "upside down at half height";
    EXPECT_EQ(sprites[0][7], 0) << "black";
    EXPECT_EQ(sprites[0][8], 0.5);

    // A shadow_sprite set on the instance replaces its own sprite in the silhouette.
    Inst(bush).my(var::shadow_sprite) = spr::s_wood_a;
    Draw();
    sprites = Named("draw_sprite_ext");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0][0], spr::s_wood_a);
    ExpectNoError();
}

TEST_F(Shadows, KindsWithoutAnythingToDrawGetLess)
{
    CInstance* bare = Make(obj::map_obj, 50, 50);  // kind 2 without a sprite
    CInstance* leaf = Make(obj::map_lotus_leaf, 80, 80);  // kind 0
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(leaf, nullptr);
    Draw();
    // The single ellipse is the bare instance's: kind 2 keeps it without a sprite, while kind 0
    // paints nothing.
    EXPECT_EQ(Named("draw_ellipse_colour").size(), 1u);
    EXPECT_TRUE(Named("draw_sprite_ext").empty());
    ExpectNoError();
}

TEST_F(Shadows, WithoutShadersTheSurfaceIsPaintedButNotLaidDown)
{
    Make(obj::map_wood_a, 100, 100);
    Draw();
    ASSERT_EQ(Named("surface_set_target").size(), 1u);
    EXPECT_EQ(Named("surface_set_target")[0][0], Global(gvar::shadow_surface).real());
    ASSERT_EQ(Named("draw_clear").size(), 1u);
    EXPECT_EQ(Named("draw_clear")[0][0], 16777215) << "white";
    EXPECT_EQ(Named("draw_ellipse_colour").size(), 1u);
    EXPECT_EQ(Named("surface_reset_target").size(), 1u);
    EXPECT_TRUE(Named("draw_surface").empty());
    EXPECT_TRUE(Named("shader_set").empty());
    // Interpolation goes off for the drawing and must be switched back on afterwards.
    ASSERT_EQ(Named("texture_set_interpolation").size(), 2u);
    EXPECT_EQ(Named("texture_set_interpolation")[0][0], 0);
    EXPECT_EQ(Named("texture_set_interpolation")[1][0], 1);
    ExpectNoError();
}

TEST_F(Shadows, ALostSurfaceIsMadeAgain)
{
    Draw();
    const Val first = Global(gvar::shadow_surface);
    ASSERT_TRUE(Call("surface_exists", first).real());
    // Freed behind the drawer's back, leaving the global holding a dead handle that the next
    // Draw() must notice.
    Call("surface_free", first);
    Draw();
    EXPECT_EQ(Named("surface_create").size(), 1u);
    EXPECT_TRUE(Call("surface_exists", Global(gvar::shadow_surface)).real());
    Draw();
    EXPECT_TRUE(Named("surface_create").empty()) << "kept between frames";
    ExpectNoError();
}

}  // namespace
