// The maths family: random numbers, numeric builtins, text builtins and the
// type and array builtins, in the order that fixes their registry indices.
#include "runner/library/math_functions.h"
#include "runner/library/string_functions.h"
#include "runner/code/builtin_families.h"

void Function_Math_Register()
{
    RandomFunctions_Register();
    MathFunctions_Register();
    StringFunctions_Register();
    TypeFunctions_Register();
}
