// The "Resource.." family, starting with the script builtins: whether a
// script index exists, its name and text, and calling a script chosen at run
// time.
#include <iterator>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/code/builtin_result.h"
#include "runner/library/resource_functions.h"
#include "runner/object/instance.h"
#include "runner/code/builtin_families.h"
#include "runner/code/scripts.h"

namespace {

// The index and at most 15 arguments.
constexpr int32_t kMaxCallValues = 16;

void F_ScriptExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Script_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_ScriptGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, Script_GetName(Arg_GetInt32(args, 0)));
}

void F_ScriptGetText(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetText(result, Script_Exists(index) ? CScript_GetText(Script_Get(index)) : "");
}

void F_ScriptExecute(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
{
    if (argc > 0 && ObjectsAsValues && Value_Kind(&args[0]) == KIND_OBJECT && args[0].obj &&
        JS_IsFunctionObject(args[0].obj)) {
        JS_CallFunctionValue(self, result, &args[0], argc - 1, args + 1);
        return;
    }
    const int32_t index = argc > 0 ? Arg_GetInt32(args, 0) : -1;
    if (!Script_Exists(index)) {
        Error_Report("Trying to execute non-existing script.", false);
        return;
    }
    const int32_t count = argc > kMaxCallValues ? kMaxCallValues : argc;
    Value block[kMaxCallValues - 1] = {};
    for (int32_t i = 1; i < count; ++i) Value_Assign(&block[i - 1], &args[i]);

    Value local;
    local.real = 0;
    local.flags = 0;
    local.kind = KIND_NUMBER;
    // Only an error reported during this call is raised again: an older one
    // stays set until a script clears it and is not this call's.
    const bool errorBefore = Error_Occurred;
    Error_Occurred = false;
    const int32_t savedCount = Script_ArgumentCount;
    Script_ArgumentCount = count - 1;
    Script_Execute(index, self, other, count - 1, &local, block);
    Script_ArgumentCount = savedCount;
    if (Error_Occurred && Error_Last && Error_Last->text) {
        // The report replaces the last-error text: keep the one being raised.
        SharedString* raised = Error_Last;
        ++raised->count;
        Error_Report(raised->text, false);
        SharedString_Release(raised);
    }
    Error_Occurred = Error_Occurred || errorBefore;

    Value_Assign(result, &local);
    Value_Free(&local);
    Value_SetUndefined(&local);
    // The script has freed the arguments it was given; what is left is
    // released once more only when it still holds something.
    for (Value& v : block) {
        if (Value_NeedsFree(&v)) Value_Free(&v);
        Value_SetUndefined(&v);
    }
}

struct Entry {
    const char* name;
    BuiltinFn fn;
    int32_t argc;
};

const Entry kScripts[] = {
    {"script_exists", F_ScriptExists, 1},
    {"script_get_name", F_ScriptGetName, 1},
    {"script_get_text", F_ScriptGetText, 1},
    {"script_execute", F_ScriptExecute, -1},
};

}  // namespace

void Resource_Functions_Register()
{
    Resource_RegisterAssetBuiltins();
    for (const Entry& e : kScripts) Builtin_Register(e.name, e.fn, e.argc, 0);
    Resource_RegisterWorldBuiltins();
}
