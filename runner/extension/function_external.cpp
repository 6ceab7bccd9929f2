// The external-call builtins: scripts define functions of native libraries
// and call them by id.
#include <cstdint>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/extension/dll.h"

namespace {

constexpr const char* kDefineFailed = "Error defining an external function.";

int32_t KindOf(const Value* args, int n) { return Arg_GetReal(args, n) == 1.0 ? kDllArgString : kDllArgReal; }

void SetReal(Value* result, double value)
{
    Value_Free(result);
    result->real = value;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

int32_t Define(Value* args, int32_t count, const int32_t* types, int32_t resultType)
{
    return DLL_Define(Arg_GetString(args, 0), Arg_GetString(args, 1), 0, count, types, resultType);
}

void Report(Value* result, int32_t id)
{
    SetReal(result, id);
    if (id < 0) Error_Show(kDefineFailed, false);
}

void F_ExternalDefine(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetReal(result, -1);
    if (argc < 5) {
        Error_Show("Wrong number of arguments to external_define()", false);
        return;
    }
    const double wanted = Arg_GetReal(args, 4);
    if (double(argc) != wanted + 5) {
        Error_Show("Wrong number of arguments to external_define()", false);
        return;
    }
    const int32_t n = argc - 5;
    if (n > kDllMaxArguments) {
        Error_Show("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t types[kDllMaxArguments] = {};
    for (int32_t i = 0; i < n; ++i) types[i] = KindOf(args, 5 + i);
    if (n > 4)
        for (int32_t i = 0; i < n; ++i)
            if (Arg_GetReal(args, 5 + i) != 0.0) {
                Error_Show("DLL functions with more than 4 arguments cannot have string arguments", false);
                return;
            }
    Report(result, DLL_Define(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2), n, types,
                              KindOf(args, 3)));
}

// external_define0: library, name, result kind.
void F_ExternalDefine0(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Report(result, Define(args, 0, nullptr, KindOf(args, 2)));
}

// external_define1 to 4: library, name, the kind of each argument, result kind.
template <int32_t N>
void F_ExternalDefineMixed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    int32_t types[N];
    for (int32_t i = 0; i < N; ++i) types[i] = KindOf(args, 2 + i);
    Report(result, Define(args, N, types, KindOf(args, 2 + N)));
}

// external_define5 to 8: library, name, result kind; every argument a real.
template <int32_t N>
void F_ExternalDefineReals(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t types[N] = {};
    Report(result, Define(args, N, types, KindOf(args, 2)));
}

void F_ExternalCall(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    SetReal(result, -1);
    if (argc < 1) return;
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 0) return;
    // A longer list matches no definition, so nothing is called.
    const int32_t count = argc - 1;
    Value local;
    local.real = 0;
    local.flags = 0;
    local.kind = KIND_NUMBER;
    DLL_Call(id, count, args + 1, &local);
    Value_Assign(result, &local);
    Value_Free(&local);
}

template <int32_t N>
void F_ExternalCallN(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    DLL_Call(Arg_GetInt32(args, 0), N, args + 1, result);
}

void F_ExternalFree(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (Value_Kind(&args[0]) == KIND_STRING && args[0].str && args[0].str->text) DLL_Free(args[0].str->text);
}

}  // namespace

void External_Register()
{
    Builtin_Register("external_define", F_ExternalDefine, -1, 1);
    Builtin_Register("external_call", F_ExternalCall, -1, 1);
    Builtin_Register("external_free", F_ExternalFree, 1, 1);
    Builtin_Register("external_define0", F_ExternalDefine0, 3, 1);
    Builtin_Register("external_call0", F_ExternalCallN<0>, 1, 1);
    Builtin_Register("external_define1", F_ExternalDefineMixed<1>, 4, 1);
    Builtin_Register("external_call1", F_ExternalCallN<1>, 2, 1);
    Builtin_Register("external_define2", F_ExternalDefineMixed<2>, 5, 1);
    Builtin_Register("external_call2", F_ExternalCallN<2>, 3, 1);
    Builtin_Register("external_define3", F_ExternalDefineMixed<3>, 6, 1);
    Builtin_Register("external_call3", F_ExternalCallN<3>, 4, 1);
    Builtin_Register("external_define4", F_ExternalDefineMixed<4>, 7, 1);
    Builtin_Register("external_call4", F_ExternalCallN<4>, 5, 1);
    Builtin_Register("external_define5", F_ExternalDefineReals<5>, 3, 1);
    Builtin_Register("external_call5", F_ExternalCallN<5>, 6, 1);
    Builtin_Register("external_define6", F_ExternalDefineReals<6>, 3, 1);
    Builtin_Register("external_call6", F_ExternalCallN<6>, 7, 1);
    Builtin_Register("external_define7", F_ExternalDefineReals<7>, 3, 1);
    Builtin_Register("external_call7", F_ExternalCallN<7>, 8, 1);
    Builtin_Register("external_define8", F_ExternalDefineReals<8>, 3, 1);
    Builtin_Register("external_call8", F_ExternalCallN<8>, 9, 1);
}
