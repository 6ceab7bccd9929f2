// Objects as JSON: their own enumerable properties, internal names hidden.
#include <json-c/json.h>

#include <algorithm>
#include <vector>

#include "runner/io/json.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/object_model.h"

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
        json_object_object_add(json, name.str->text, Json_FromValue(&property));
        Value_Free(&name);
    }
    open.pop_back();
    return json;
}
