// The sprite-drawing builtins' refusals and errors, and sprite kinds whose
// tails other loaders read.
#include <string>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "sprite/sprite_fixture.h"

namespace {

// Runs sprite builtins by name, as a script call would reach them. SetUp fills an emptied function
// table with the sprite drawing functions, Call looks one up and runs it with number arguments,
// and the outcome is read from Error_Occurred and LastError. Tests reset Error_Occurred themselves
// before each call they check.
class SpriteBuiltins : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        Builtin_FreeAll();
        Sprite_RegisterDrawFunctions();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the builtins and sprites go before the base fixture ends.
        Builtin_FreeAll();
        Sprite_FreeAll();
        ErrorFixture::TearDown();
    }
    static void Call(const char* name, std::vector<double> args)
    {
        int32_t index = -1;
        // A failed ASSERT returns from Call only; the test that called it carries on.
        ASSERT_TRUE(Code_FindFunction(name, &index)) << name;
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
        std::vector<Value> values(args.size());
        for (size_t k = 0; k < args.size(); ++k) {
            values[k].kind = KIND_NUMBER;
            values[k].real = args[k];
        }
        // The result starts out undefined, so a builtin that sets none still leaves a valid value.
        Value result;
        Value_SetUndefined(&result);
        // Both pointers after the result are null, so the builtin runs without an instance.
        fn(&result, nullptr, nullptr, int32_t(values.size()), values.data());
    }
    // Gives an empty string when there is no error or no text, so a search for a message then
    // fails instead of reading through null.
    static std::string LastError() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }
};

TEST_F(SpriteBuiltins, VectorAndSkeletonSpritesAreRefusedByName)
{
    // Both are ordinary bitmap sprites with only the kind changed afterwards. They are appended in
    // this order to get indices 0 and 1, which the table below uses.
    CSprite* vector = MakeSprite({Solid(2, 2)});
    vector->kind = kSpriteVector;
    CSprite* skeleton = MakeSprite({Solid(2, 2)});
    skeleton->kind = kSpriteSkeleton;
    Sprite_Append(vector, "vec");
    Sprite_Append(skeleton, "skel");
    const struct {
        const char* name;
        int32_t sprite;
        size_t argc;
        const char* message;
    } cases[] = {
        {"draw_sprite_part", 0, 8, "draw_sprite_part: not supported for vector sprites"},
        {"draw_sprite_part", 1, 8, "draw_sprite_part: not supported for skeleton based sprites"},
        {"draw_sprite_part_ext", 0, 12, "draw_sprite_part_ext: not supported for vector sprites"},
        {"draw_sprite_general", 1, 16, "draw_sprite_general: not supported for skeleton based sprites"},
        {"draw_sprite_pos", 0, 11, "draw_sprite_pos: not supported for vector sprites"},
    };
    for (const auto& c : cases) {
        // Every argument is 1 except the first, which picks the sprite. The count differs per
        // builtin and has to match what it expects.
        std::vector<double> args(c.argc, 1);
        args[0] = c.sprite;
        // The flag stays set once raised, so without this reset an earlier case could make a later
        // one pass.
        Error_Occurred = false;
        Call(c.name, args);
        EXPECT_TRUE(Error_Occurred) << c.name;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << LastError();
    }
}

TEST_F(SpriteBuiltins, MissingSpriteIsNamedInTheError)
{
    const std::pair<const char*, size_t> calls[] = {
        {"draw_sprite", 6},     {"draw_sprite_stretched", 6}, {"draw_sprite_tiled", 6}, {"draw_sprite_pos", 11},
        {"collision_shape", 9}, {"draw_shape", 11},           {"draw_shape_string", 10},
    };
    for (const auto& [name, argc] : calls) {
        Error_Occurred = false;
        // The parentheses matter: this makes argc arguments of -1, whereas braces would make a
        // list of two values. Filling them all with -1 makes the sprite index invalid wherever it
        // stands.
        Call(name, std::vector<double>(argc, -1));
        EXPECT_TRUE(Error_Occurred) << name;
        EXPECT_NE(LastError().find("Trying to draw non-existing sprite."), std::string::npos) << LastError();
    }
    Error_Occurred = false;
    Call("draw_self", {});  // no instance: no sprite
    EXPECT_TRUE(Error_Occurred);
}

TEST_F(SpriteBuiltins, CompiledCodeEntryPointsStaySilent)
{
    Error_Occurred = false;
    // This test appends no sprites, so 3, -1 and 99 are all missing. Unlike the builtins above,
    // these direct calls must return without raising an error.
    Graphics_DrawSprite(nullptr, 3, 0, 0, 0);
    Graphics_DrawSpriteExt(nullptr, -1, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    Graphics_DrawSpritePart(nullptr, 99, 0, 0, 0, 1, 1, 0, 0);
    EXPECT_FALSE(Error_Occurred);
}

}  // namespace
