// Feeds patterns and subjects to RegExp construction, exec, test and the
// String methods that take patterns: the input up to its first NUL is the
// pattern (its first byte picking the flags), the rest the subject. Every
// call either throws or gives a value of the kind it promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"
#include "runner/objectmodel/regexp.h"

namespace {
// The pattern is compiled once, and the resulting RegExp object serves as receiver for exec and
// test, then as argument to four String methods called on a wrapped copy of the subject. An
// exception from construction or from a String method is an accepted outcome, and it is cleared
// before the next call. Otherwise the result's kind is checked and a wrong one aborts. The runtime
// is built and torn down around each input.
Value TextValue(const std::string& t)
{
    Value v;
    Value_SetUndefined(&v);
    Value_SetString(&v, t.c_str());
    return v;
}

void Drop(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

// Calls a String method on the subject with the RegExp and an extra argument.
void CallStringMethod(BuiltinFn fn, QXObjectBase* subjectObject, Value* regexp, Value* extra, uint32_t expectKind)
{
    // These are plain copies of the caller's values and are not dropped here; whoever made the
    // originals drops them, as is done with the replacement text below.
    Value args[2] = {*regexp, *extra};
    Value out;
    Value_SetUndefined(&out);
    fn(&out, reinterpret_cast<CInstance*>(subjectObject), nullptr, 2, args);
    if (JS_ExceptionPending) JS_ClearPendingException();
    else if (expectKind != KIND_UNSET && Value_Kind(&out) != expectKind) std::abort();
    Drop(&out);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    g_MainConsole = &quiet;
    if (size < 1 || size > (1 << 12)) return 0;
    Error_Catching = true;
    ObjectsAsValues = true;
    g_InstanceSlotCount = 8;
    Variable_InitNameTables(0, 0);
    g_GlobalObject = QXObjectBase_Allocate(8, KIND_UNSET, false);
    JS_SetupLibraries();

    const std::string input(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const size_t cut = input.find('\0');
    const std::string pattern = input.substr(0, cut);
    // With no NUL in the input the pattern is all of it and the subject is empty. The c_str() also
    // ends the subject at a second NUL: "a+", NUL, "baa", NUL, "x" gives the pattern "a+" and the
    // subject "baa".
    const std::string subject = cut == std::string::npos ? "" : input.substr(cut + 1).c_str();
    static const char* const kFlags[] = {"", "g", "i", "m", "gi", "gm", "im", "gim"};
    // A first byte of 12 gives 12 % 8 = 4, so the flags are "gi".
    Value args[2] = {TextValue(pattern), TextValue(kFlags[bytes[0] % 8])};
    Value regexp;
    Value_SetUndefined(&regexp);
    JS_RegExp_Construct(&regexp, nullptr, nullptr, 2, args);
    Drop(&args[0]);
    Drop(&args[1]);
    if (JS_ExceptionPending) {
        JS_ClearPendingException();
    } else {
        Value text = TextValue(subject);
        CInstance* self = reinterpret_cast<CInstance*>(regexp.obj);
        Value out;
        Value_SetUndefined(&out);
        JS_RegExp_Exec(&out, self, nullptr, 1, &text);
        if (Value_Kind(&out) != KIND_NULL && Value_Kind(&out) != KIND_OBJECT) std::abort();
        Drop(&out);
        JS_RegExp_Test(&out, self, nullptr, 1, &text);
        if (Value_Kind(&out) != KIND_BOOL) std::abort();
        Value wrapped;
        Value_SetUndefined(&wrapped);
        JS_String_Construct(&wrapped, nullptr, nullptr, 1, &text);
        // The template uses each kind of substitution once: group 1, the whole match, the text
        // after it, the text before it and a literal dollar sign.
        Value with = TextValue("<$1$&$'$`$$>");
        CallStringMethod(String_Replace, wrapped.obj, &regexp, &with, KIND_STRING);
        Drop(&with);
        Value limit;
        Value_SetUndefined(&limit);
        CallStringMethod(String_Split, wrapped.obj, &regexp, &limit, KIND_OBJECT);
        CallStringMethod(String_Search, wrapped.obj, &regexp, &limit, KIND_NUMBER);
        // A match may give null or an object, so KIND_UNSET turns the kind check off for this
        // call.
        CallStringMethod(String_Match, wrapped.obj, &regexp, &limit, KIND_UNSET);
        Drop(&text);
    }
    GC_FreeAllObjects();
    QXObjectBase_FreePool();
    ObjectSlotTable_Free();
    Variable_FreeNameTables();
    return 0;
}
