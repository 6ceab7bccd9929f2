// The call sites: one per combination of argument kinds (up to four mixed,
// five to sixteen reals) and result kind, each calling through the exact
// function type so the compiler passes every argument as the ABI wants.
#pragma once
#include <cstdint>

struct DllOutcome {
    double real = 0;
    const char* text = nullptr;
};

// The arguments arrive in two arrays of 17 slots; a string argument's
// double slot and a real argument's text slot are not read. False when no
// site fits (more than 16 arguments, strings among more than four).
bool DLL_Dispatch(void* entry, int32_t argumentCount, const int32_t* argumentTypes, int32_t resultType,
                  const double* reals, const char* const* texts, DllOutcome* outcome);
