// Objects as JSON: their own enumerable properties, internal names hidden.
#include <json-c/json.h>

#include <algorithm>
#include <vector>

#include "runner/code/script_calls.h"
#include "runner/io/json.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/object_model.h"

// Converts between script objects and json-c trees. JS_ObjectToJson walks the names with a
// ForInIterator and passes each property to Json_FromValue, which can come back here for nested
// objects; the static stack holds just the objects being written, so one that appears twice side
// by side is written twice. In the other direction JS_JsonToValue dispatches on the JSON type and
// JS_ObjectFromJson calls it again for each member. A returned tree belongs to the caller.
json_object* JS_ObjectToJson(const Value* value)
{
    // An object met again inside itself is written as null.
    static std::vector<QXObjectBase*> open;
    QXObjectBase* o = Value_Kind(value) == KIND_OBJECT ? value->obj : nullptr;
    if (!o || std::find(open.begin(), open.end(), o) != open.end()) return nullptr;
    open.push_back(o);
    json_object* json = json_object_new_object();
    ForInIterator it(o, PROP_ENUMERABLE);
    Value name;
    while (JS_ForInNext(&it, &name)) {
        Value property;
        JS_GetProperty(o, &property, name.str->text);
        // json-c takes over the child's reference and copies the key, so name can be freed right
        // after. The property is a view and is not freed.
        json_object_object_add(json, name.str->text, Json_FromValue(&property));
        Value_Free(&name);
    }
    open.pop_back();
    return json;
}

void (*JS_JsonArrayToValue)(json_object* json, Value* out) = nullptr;

void JS_JsonToValue(json_object* json, Value* out)
{
    // json-c represents JSON null as a null pointer, which here becomes undefined.
    switch (json ? json_object_get_type(json) : json_type_null) {
    case json_type_null: Value_SetUndefined(out); break;
    case json_type_object: JS_ObjectFromJson(json, out); break;
    case json_type_array:
        // Gives out a defined value in case the hook is not installed or throws before filling it.
        Value_SetUndefined(out);
        if (JS_JsonArrayToValue) JS_JsonArrayToValue(json, out);
        break;
    default: Json_ToValue(json, out); break;
    }
}

void JS_ObjectFromJson(json_object* json, Value* out)
{
    JS_NewObject(out);
    QXObjectBase* o = out->obj;
    VM_PushContext(o);
    json_object_object_foreach(json, key, member)
    {
        Value v;
        Value_SetUndefined(&v);
        JS_JsonToValue(member, &v);
        QXObjectBase_AddVarValue(o, key, &v, VALUE_FLAGS_DEFAULT);
        // The temporary still owns its payload after the property has been added, so each round
        // must release it.
        if (Value_NeedsFree(&v)) Value_Free(&v);
    }
    VM_PopContext();
}

void JS_JSON_Stringify(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value undefinedValue;
    Value_SetUndefined(&undefinedValue);
    json_object* json = Json_FromValue(argc >= 1 ? &args[0] : &undefinedValue);
    if (Value_NeedsFree(result)) Value_Free(result);
    // The text is owned by json and dies with it, so the string has to be made before
    // json_object_put.
    Value_InitString(result, json_object_to_json_string(json));
    json_object_put(json);
}
