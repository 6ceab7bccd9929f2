/*
 * Checks the script-facing particle functions: their names, argument counts and order in the
 * registry, and then a run through them as a script would make it. A class on top of the particle
 * fixture fills the registry afresh for each test and offers a helper that looks a function up by
 * name, packs numbers into values and returns the numeric result. Ids travel as doubles, as the
 * results of one call become arguments of the next, and the native functions are used beside them
 * to inspect the real records.
 */
#include <iterator>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "tests/particle/particle_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

class ParticleBuiltins : public ParticleTest {
protected:
    void SetUp() override
    {
        // The base setup empties the particle tables first. The registry is then cleared before
        // registering, so it holds the particle functions alone and the order test can compare it
        // whole.
        ParticleTest::SetUp();
        Builtin_FreeAll();
        Particle_RegisterBuiltins();
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        ParticleTest::TearDown();
    }
    static Value Num(double d)
    {
        // Value-initialising clears the fields that are not set below.
        Value v{};
        v.kind = KIND_NUMBER;
        v.real = d;
        return v;
    }
    // Looks the function up and calls it directly with the given numbers. The name must be
    // registered, because fn is called without a check. The argument vector lives until the call
    // returns, so the pointer passed to the function stays valid during it.
    static double Call(const char* name, std::vector<double> numbers = {})
    {
        std::vector<Value> args;
        for (double d : numbers) args.push_back(Num(d));
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), &e, &fn, nullptr, nullptr);
        // An unlikely starting value: a function that leaves its result alone returns -12345,
        // which cannot be mistaken for the 0, 1 or -1 the tests expect.
        Value result = Num(-12345);
        fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result.real;
    }
};

TEST_F(ParticleBuiltins, SixtyFourNamesInTheirOrder)
{
    // The rows are in registration order, and the first number is the argument count. Both
    // spellings of color have entries of their own, so adding or moving a function means changing
    // this table at the same place.
    static const ExpectedBuiltin kExpected[] = {
        {"part_type_create", 0, 0},
        {"part_type_destroy", 1, 0},
        {"part_type_exists", 1, 0},
        {"part_type_clear", 1, 0},
        {"part_type_shape", 2, 0},
        {"part_type_sprite", 5, 0},
        {"part_type_size", 5, 0},
        {"part_type_scale", 3, 0},
        {"part_type_life", 3, 0},
        {"part_type_step", 3, 0},
        {"part_type_death", 3, 0},
        {"part_type_speed", 5, 0},
        {"part_type_direction", 5, 0},
        {"part_type_orientation", 6, 0},
        {"part_type_gravity", 3, 0},
        {"part_type_color1", 2, 0},
        {"part_type_color2", 3, 0},
        {"part_type_color3", 4, 0},
        {"part_type_color", 4, 0},
        {"part_type_color_mix", 3, 0},
        {"part_type_color_rgb", 7, 0},
        {"part_type_color_hsv", 7, 0},
        {"part_type_colour1", 2, 0},
        {"part_type_colour2", 3, 0},
        {"part_type_colour3", 4, 0},
        {"part_type_colour", 4, 0},
        {"part_type_colour_mix", 3, 0},
        {"part_type_colour_rgb", 7, 0},
        {"part_type_colour_hsv", 7, 0},
        {"part_type_alpha1", 2, 0},
        {"part_type_alpha2", 3, 0},
        {"part_type_alpha3", 4, 0},
        {"part_type_alpha", 4, 0},
        {"part_type_blend", 2, 0},
        {"part_system_create", 0, 0},
        {"part_system_destroy", 1, 0},
        {"part_system_exists", 1, 0},
        {"part_system_clear", 1, 0},
        {"part_system_draw_order", 2, 0},
        {"part_system_depth", 2, 0},
        {"part_system_position", 3, 0},
        {"part_system_automatic_update", 2, 0},
        {"part_system_automatic_draw", 2, 0},
        {"part_system_update", 1, 0},
        {"part_system_drawit", 1, 0},
        {"part_system_create_layer", 2, 0},
        {"part_system_get_layer", 1, 0},
        {"part_system_layer", 2, 0},
        {"part_particles_create", 5, 0},
        {"part_particles_create_colour", 6, 0},
        {"part_particles_create_color", 6, 0},
        {"part_particles_clear", 1, 0},
        {"part_particles_count", 1, 0},
        {"part_emitter_create", 1, 0},
        {"part_emitter_destroy", 2, 0},
        {"part_emitter_destroy_all", 1, 0},
        {"part_emitter_exists", 2, 0},
        {"part_emitter_clear", 2, 0},
        {"part_emitter_region", 8, 0},
        {"part_emitter_burst", 4, 0},
        {"part_emitter_stream", 4, 0},
        {"effect_create_below", 5, 0},
        {"effect_create_above", 5, 0},
        {"effect_clear", 0, 0},
    };
    // Stops the build when a row is lost or added, before the registry is compared.
    static_assert(std::size(kExpected) == 64);
    Test_ExpectRegistry(kExpected);
}

TEST_F(ParticleBuiltins, ScriptsDriveTypesSystemsAndEmitters)
{
    const double ps = Call("part_system_create");
    const double t = Call("part_type_create");
    EXPECT_EQ(Call("part_type_exists", {t}), 1);
    EXPECT_EQ(Call("part_type_exists", {t + 1}), 0);
    Call("part_type_life", {t, 10, 10});
    Call("part_type_colour_rgb", {t, 1, 2, 3, 4, 5, 6});
    Call("part_type_alpha", {t, 0.1, 0.2, 0.3});
    Call("part_type_blend", {t, 0.7});
    const ParticleType* type = ParticleType_Get(int32_t(t));
    EXPECT_EQ(type->colourMode, 3);
    // Six components follow the type id, so the last one, 6, lands at index 5.
    EXPECT_EQ(type->colour[5], 6u);
    EXPECT_FLOAT_EQ(type->alphaMiddle, 0.2f);
    EXPECT_EQ(type->additive, 1) << "0.7 is true";
    Call("part_particles_create_color", {ps, 5, 6, t, 0x123456, 4});
    EXPECT_EQ(Call("part_particles_count", {ps}), 4);
    // The arguments are system, x, y, type, colour and number. Index 3 is the last of the four
    // made.
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps))->particles[3].colour, 0x123456);
    const double em = Call("part_emitter_create", {ps});
    EXPECT_EQ(Call("part_emitter_exists", {ps, em}), 1);
    Call("part_emitter_region", {ps, em, 0, 10, 0, 10, 1, 0});
    Call("part_emitter_burst", {ps, em, t, 6});
    // The burst of 6 adds to the 4 made above.
    EXPECT_EQ(Call("part_particles_count", {ps}), 10);
    // Turning this off takes the system out of the common update; the direct call that follows is
    // not affected.
    Call("part_system_automatic_update", {ps, 0});
    Call("part_system_update", {ps});
    EXPECT_EQ(ParticleSystem_Get(int32_t(ps))->particles[0].age, 1) << "an update by hand still runs";
    Call("part_particles_clear", {ps});
    EXPECT_EQ(Call("part_particles_count", {ps}), 0);
    // A result of -1, and not -12345, shows that the function did write its answer.
    EXPECT_EQ(Call("part_system_layer", {ps, 3}), -1);
    EXPECT_EQ(Call("part_system_create_layer", {3, 1}), -1) << "no such layer";
    Call("part_system_destroy", {ps});
    EXPECT_EQ(Call("part_system_exists", {ps}), 0);
    Call("effect_create_above", {1, 10, 20, 2, 255});
    // Kind 1 makes a single particle even at size 2.
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 1);
    Call("effect_clear");
    EXPECT_EQ(ParticleSystem_CountParticles(Effect_System(false)), 0);
}

}  // namespace
