/*
 * Pins down the registry layout of the math, string, type and array builtins. One table lists
 * name, argument count and flag in registration order, and it is checked twice: against the
 * registry the fixture prepares, and against the run of entries that full start-up produces. A
 * further test looks at the function pointers behind the names to confirm which builtins share an
 * implementation.
 */
#include <string>

#include "tests/library/library_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// The family's order fixes every builtin's registry index, which compiled
// code binds by.
const ExpectedBuiltin kFamily[] = {
    {"random", 1, 0}, {"random_range", 2, 0}, {"irandom", 1, 0}, {"irandom_range", 2, 0},
    {"random_set_seed", 1, 0}, {"random_get_seed", 0, 0}, {"randomize", 0, 0}, {"randomise", 0, 0},
    {"random_use_old_version", 1, 0}, {"choose", -1, 0},
    {"abs", 1, 0}, {"sqr", 1, 0}, {"sqrt", 1, 0}, {"exp", 1, 0}, {"ln", 1, 0}, {"log2", 1, 0}, {"log10", 1, 0},
    {"power", 2, 0}, {"logn", 2, 0},
    {"round", 1, 0}, {"floor", 1, 0}, {"ceil", 1, 0}, {"sign", 1, 0}, {"frac", 1, 0},
    {"sin", 1, 0}, {"cos", 1, 0}, {"tan", 1, 0}, {"arcsin", 1, 0}, {"arccos", 1, 0}, {"arctan", 1, 0},
    {"arctan2", 2, 0},
    {"dsin", 1, 0}, {"dcos", 1, 0}, {"dtan", 1, 0}, {"darcsin", 1, 0}, {"darccos", 1, 0}, {"darctan", 1, 0},
    {"darctan2", 2, 0},
    {"degtorad", 1, 0}, {"radtodeg", 1, 0},
    {"min", -1, 0}, {"max", -1, 0}, {"min3", 3, 0}, {"max3", 3, 0}, {"mean", -1, 0}, {"median", -1, 0},
    {"clamp", 3, 1}, {"lerp", 3, 1},
    {"point_distance", 4, 0}, {"point_direction", 4, 0}, {"point_distance_3d", 6, 0},
    {"lengthdir_x", 2, 0}, {"lengthdir_y", 2, 0},
    {"dot_product", 4, 0}, {"dot_product_normalised", 4, 0}, {"dot_product_normalized", 4, 0},
    {"dot_product_3d", 6, 0}, {"dot_product_3d_normalised", 6, 0}, {"dot_product_3d_normalized", 6, 0},
    {"math_set_epsilon", 1, 0}, {"math_get_epsilon", 0, 0}, {"angle_difference", 2, 0},
    {"string", 1, 0}, {"string_format", 3, 0}, {"real", 1, 0}, {"chr", 1, 0}, {"ansi_char", 1, 0}, {"ord", 1, 0},
    {"string_length", 1, 0}, {"string_byte_length", 1, 0}, {"string_pos", 2, 0}, {"string_copy", 3, 0},
    {"string_char_at", 2, 0}, {"string_ord_at", 2, 0}, {"string_byte_at", 2, 0}, {"string_set_byte_at", 3, 0},
    {"string_delete", 3, 0}, {"string_insert", 3, 0}, {"string_lower", 1, 0}, {"string_upper", 1, 0},
    {"string_repeat", 2, 0}, {"string_letters", 1, 0}, {"string_digits", 1, 0}, {"string_lettersdigits", 1, 0},
    {"string_replace", 3, 0}, {"string_replace_all", 3, 0}, {"string_count", 2, 0},
    {"string_hash_to_newline", 1, 0},
    {"is_real", 1, 0}, {"is_string", 1, 0}, {"is_array", 1, 0}, {"is_ptr", 1, 0}, {"is_vec3", 1, 0},
    {"is_undefined", 1, 0}, {"is_int32", 1, 0}, {"is_vec4", 1, 0}, {"is_matrix", 1, 0}, {"is_int64", 1, 0},
    {"is_bool", 1, 0}, {"typeof", 1, 0}, {"bool", 1, 0}, {"int64", 1, 0}, {"ptr", 1, 0},
    {"array_length_1d", 1, 0}, {"array_length_2d", 2, 0}, {"array_height_2d", 1, 0}, {"array_get", 2, 0},
    {"array_set", 3, 0}, {"array_set_pre", 3, 0}, {"array_set_post", 3, 0}, {"array_get_2D", 3, 0},
    {"array_set_2D", 4, 0}, {"array_set_2D_pre", 4, 0}, {"array_set_2D_post", 4, 0}, {"array_equals", 2, 0},
    {"array_create", -1, 0}, {"array_copy", 5, 0},
};

using Registration = LibraryTest;

// Registers nothing itself, so it describes what the fixture's set-up leaves in the registry. A
// new builtin needs its row at the same position as its registration, because one row out of place
// shifts all the rows behind it.
TEST_F(Registration, EveryBuiltinInTheFamilyOrderWithItsArgumentCountAndFlag)
{
    Test_ExpectRegistry(kFamily);
}

// Goes from name to index to entry and asks only for the function pointer, passing null for the
// outputs it does not need. It stands outside the fixture class, hence the qualified IndexOf.
BuiltinFn FunctionOf(const char* name)
{
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(LibraryTest::IndexOf(name), nullptr, &fn, nullptr, nullptr);
    return fn;
}

// Count and flag belong to the registry entry, not to the function, so min with a varying count
// and min3 with exactly three arguments can point to the same code. The two inequality checks show
// that the lookup does tell different functions apart.
TEST_F(Registration, SpellingsAndFixedCountFormsShareOneFunction)
{
    EXPECT_EQ(FunctionOf("randomize"), FunctionOf("randomise"));
    EXPECT_EQ(FunctionOf("dot_product_normalised"), FunctionOf("dot_product_normalized"));
    EXPECT_EQ(FunctionOf("dot_product_3d_normalised"), FunctionOf("dot_product_3d_normalized"));
    EXPECT_EQ(FunctionOf("min"), FunctionOf("min3"));
    EXPECT_EQ(FunctionOf("max"), FunctionOf("max3"));
    EXPECT_NE(FunctionOf("min"), FunctionOf("max"));
    EXPECT_NE(FunctionOf("string_replace"), FunctionOf("string_replace_all"));
}

TEST_F(Registration, StartUpRegistersTheFamilyAsOneRunInItsOrder)
{
    // Clears the entries made by the fixture, so that what is found below comes from start-up
    // alone.
    Builtin_FreeAll();
    Run_RegisterBuiltins();
    // Start-up may place other families ahead of this one, so positions count from random:
    // random_range has to be at first + 1 and irandom at first + 2.
    const int32_t first = IndexOf("random");
    ASSERT_GE(first, 0);
    // Ends the test before the loop if the run would reach past the last entry, since the loop
    // dereferences each entry it looks up.
    ASSERT_LE(first + int32_t(std::size(kFamily)), Builtin_Count());
    for (int32_t i = 0; i < int32_t(std::size(kFamily)); ++i) {
        BuiltinFunction* e = nullptr;
        Builtin_GetEntry(first + i, &e, nullptr, nullptr, nullptr);
        // Only names are compared here, as counts and flags are already covered by the first test.
        EXPECT_STREQ(e->name, kFamily[i].name);
    }
}

}  // namespace
