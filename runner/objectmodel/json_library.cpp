// The JSON object: parse on json-c's tokener, stringify over the model's
// JSON writer.
#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

namespace {

// Provides the script-visible JSON object and the conversion of parsed arrays. JS_SetupJSONLibrary
// creates the object and installs JsonArrayToValue as the hook that JS_JsonToValue calls, so
// nested arrays and objects convert by mutual recursion. JsonArrayToValue reserves room for all n
// elements and converts each one directly into its slot. Past kMaxArrayElements it throws a
// RangeError and leaves out as the caller set it.
void JsonArrayToValue(json_object* json, Value* out)
{
    const size_t n = json_object_array_length(json);
    if (n > kMaxArrayElements) {
        JS_ThrowRangeError("Unable to resize array");
        return;
    }
    JS_CreateArrayObject(out, int32_t(n));
    QXObjectBase* store = out->obj->internal[1].obj;
    VM_PushContext(store);
    for (size_t i = 0; i < n; ++i) {
        Value* slot = &store->flat_values[i];
        Value_SetUndefined(slot);
        JS_JsonToValue(json_object_array_get_idx(json, i), slot);
        slot->flags = kHidden;
    }
    // Set last, so the store counts no elements until every slot has been filled.
    store->slot_count = int32_t(n);
    VM_PopContext();
}

}  // namespace

void JS_JSON_Parse(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value text;
    Value_SetUndefined(&text);
    // Code 2 means an exception has already been thrown, so nothing is added; code 1 is a plain
    // failure that still needs its TypeError.
    const int code = JS_ToString(&text, Arg(argc, args, 0));
    if (code == 2) return;
    if (code == 1) {
        JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
        return;
    }
    const char* s = Value_StringText(&text);
    if (!s) s = "";
    const int n = int(std::strlen(s));
    json_tokener* tokener = json_tokener_new();
    // The terminator goes in too: a number or literal at the very end is complete.
    json_object* parsed = json_tokener_parse_ex(tokener, s, n + 1);
    // A valid JSON null also parses to a null pointer, so failure is read from the tokener, and
    // this must happen before the tokener is freed.
    const bool failed = json_tokener_get_error(tokener) != json_tokener_success;
    const int offset = int(json_tokener_get_parse_end(tokener));
    json_tokener_free(tokener);
    Release(&text);
    // Stopping short of n means the tokener met a character it could not use, either after a
    // complete value or inside one.
    if (offset < n) {
        if (parsed) json_object_put(parsed);
        char message[1024];
        std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                      offset);
        JS_ThrowSyntaxError(message);
        return;
    }
    // Text that ends too early, such as "[1,", is consumed to its end and so gets past the offset
    // test to this one.
    if (failed) {
        if (parsed) json_object_put(parsed);
        JS_ThrowSyntaxError("JSON.parse - error parsing input data");
        return;
    }
    Value out;
    Value_SetUndefined(&out);
    JS_JsonToValue(parsed, &out);
    json_object_put(parsed);
    // Released only now, so the error paths above leave result alone. The assignment hands over
    // out's payload, which is why out is not released.
    Release(result);
    *result = out;
}

void JS_SetupJSONLibrary()
{
    JS_JsonArrayToValue = JsonArrayToValue;
    QXObjectBase* json = NewPrototypeObject(JS_ObjectPrototype, "JSON");
    VM_PushContext(json);
    AddMethod(json, "parse", JS_JSON_Parse, 0);
    AddMethod(json, "stringify", JS_JSON_Stringify, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "JSON", json, 0);
    VM_PopContext();
}
