/*
 * Converts between the runner's values and json-c trees, and between those trees and text.
 * Encoding starts at a map and recurses through Json_FromValue into nested maps, lists and arrays,
 * with EncodingGuard tracking what is open on the thread. Decoding parses the text into an object
 * and builds a new map or list for each nested object or array; the parent stores its index as a
 * marked number. A null json_object pointer stands for JSON null throughout, and whoever receives
 * a tree's root must release it with json_object_put.
 */
#include "runner/io/json.h"
#include "runner/objectmodel/object_model.h"

#include <json-c/json.h>
#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/code/builtin_result.h"

namespace {

// The structures being encoded, innermost last: one met again is written as
// null instead of recursing for ever, and so is nesting deeper than any
// decoder takes back (which would only exhaust the stack).
thread_local std::vector<const void*> t_Encoding;
// Counts structures open at once, not the total: the 513th nested one is written as null.
constexpr size_t kMaxEncodeDepth = 512;

// Holds a structure on t_Encoding for the time its contents are encoded. Only nesting is refused,
// so a list that appears twice side by side is written twice.
class EncodingGuard {
public:
    explicit EncodingGuard(const void* structure) : entered_(t_Encoding.size() < kMaxEncodeDepth)
    {
        for (const void* s : t_Encoding)
            if (s == structure) entered_ = false;
        if (entered_) t_Encoding.push_back(structure);
    }
    ~EncodingGuard()
    {
        // A guard that was refused pushed nothing, so popping here would remove its parent's
        // entry.
        if (entered_) t_Encoding.pop_back();
    }
    EncodingGuard(const EncodingGuard&) = delete;
    EncodingGuard& operator=(const EncodingGuard&) = delete;
    bool Entered() const { return entered_; }

private:
    bool entered_;
};

// "%lf" in the C locale, whatever the process locale: 1e300 takes 301 digits.
std::string FormatDouble(double d)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // uselocale changes the calling thread only. The previous locale is put back before returning,
    // so the caller's number formatting stays as it was.
    const locale_t previous = cLocale ? uselocale(cLocale) : nullptr;
    char small[64];
    std::string text;
    const int n = std::snprintf(small, sizeof small, "%lf", d);
    if (n >= 0 && size_t(n) < sizeof small) {
        text.assign(small, size_t(n));
    } else if (n > 0) {
        // 1e300 needs 308 characters: 301 digits, the point and six decimals. The text grows to
        // 309 for the terminator and is then cut back to 308.
        text.resize(size_t(n) + 1);
        std::snprintf(text.data(), text.size(), "%lf", d);
        text.resize(size_t(n));
    }
    if (previous) uselocale(previous);
    return text;
}

void SetNumber(Value* v, double d)
{
    v->real = d;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

// A member name of a map key; false for kinds that name no member.
bool MemberName(const Value* key, std::string* name)
{
    switch (Value_Kind(key)) {
    case KIND_STRING: *name = key->str && key->str->text ? key->str->text : ""; return true;
    case KIND_NUMBER:
    case KIND_BOOL: {
        // The fraction is dropped, so keys 3.2 and 3.9 both become "3", and in the JSON object the
        // later one replaces the earlier.
        const double t = std::trunc(key->real);
        char text[400];
        // The bounds stay just inside the 64-bit range, so the cast is defined. Larger values are
        // printed as whole doubles, at most 309 digits and a sign, which fits the 400 bytes.
        if (t >= -9.2e18 && t <= 9.2e18) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(t));
        else std::snprintf(text, sizeof text, "%.0f", t);
        *name = text;
        return true;
    }
    case KIND_INT32: *name = std::to_string(key->i32); return true;
    case KIND_INT64: *name = std::to_string(key->i64); return true;
    default: return false;
    }
}

Value Marked(int32_t index, uint32_t mark)
{
    Value v;
    // The number comes first, because SetNumber overwrites the whole kind and would wipe the mark.
    SetNumber(&v, index);
    DsMark_Set(&v, mark);
    return v;
}

}  // namespace

json_object* Json_FromValue(const Value* value)
{
    // The marks are tested before the kind, because a marked value is otherwise a plain number and
    // would be written as its index. An index with no structure behind it gives null.
    if (value->kind & kDsMarkMap) {
        const auto* map = static_cast<const CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, DsMark_Index(value)));
        return map ? Json_MapToJson(map) : nullptr;
    }
    if (value->kind & kDsMarkList) {
        const auto* list = static_cast<const CDS_List*>(DsPool_Get(&DsList_PoolRecord, DsMark_Index(value)));
        return list ? Json_ListToJson(list) : nullptr;
    }
    switch (Value_Kind(value)) {
    case KIND_NUMBER: {
        // json-c keeps the given text for output, so 0.5 is written as 0.500000.
        const std::string text = FormatDouble(value->real);
        return json_object_new_double_s(value->real, text.c_str());
    }
    case KIND_INT32: return json_object_new_int64(value->i32);
    case KIND_INT64: return json_object_new_int64(value->i64);
    case KIND_BOOL: return json_object_new_boolean(value->real != 0);
    case KIND_STRING: {
        const SharedString* s = value->str;
        if (!s || !s->text) return json_object_new_string("");
        return json_object_new_string_len(s->text, s->length);
    }
    case KIND_PTR: {
        char text[32];
        std::snprintf(text, 16, "%p", value->ptr);
        return json_object_new_string(text);
    }
    case KIND_ARRAY: return Json_ArrayValueToJson(value);
    case KIND_OBJECT: return JS_ObjectToJson(value);
    default: return nullptr;  // undefined and the rest
    }
}

// Handles the simple kinds. Objects and arrays have to be turned into maps and lists by the
// caller; here they would become 0, as null does.
void Json_ToValue(json_object* json, Value* out)
{
    switch (json_object_get_type(json)) {
    case json_type_boolean: SetNumber(out, json_object_get_boolean(json) ? 1 : 0); break;
    case json_type_double: SetNumber(out, json_object_get_double(json)); break;
    case json_type_int: {
        const int64_t i = json_object_get_int64(json);
        // Up to 2 to the 53rd a double holds every whole number. 9007199254740993 is one past that
        // and would turn into 9007199254740992, so it stays a 64-bit integer.
        constexpr int64_t kExact = int64_t(1) << 53;
        if (i >= -kExact && i <= kExact) {
            SetNumber(out, double(i));
        } else {
            out->i64 = i;
            out->flags = 0;
            out->kind = KIND_INT64;
        }
        break;
    }
    case json_type_string:
        out->flags = 0;
        Value_InitString(out, json_object_get_string(json));
        break;
    default: SetNumber(out, 0); break;
    }
}

json_object* Json_MapToJson(const CDS_Map* map)
{
    EncodingGuard guard(map);
    if (!guard.Entered()) return nullptr;
    json_object* object = json_object_new_object();
    std::string name;
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        if (!MemberName(&n->key, &name)) continue;
        // The object takes over the child, so releasing the root frees the whole tree.
        json_object_object_add(object, name.c_str(), Json_FromValue(&n->value));
    }
    return object;
}

// An item that cannot be encoded goes in as null instead of being left out, so the others keep
// their positions.
json_object* Json_ListToJson(const CDS_List* list)
{
    EncodingGuard guard(list);
    if (!guard.Entered()) return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->count; ++i) json_object_array_add(array, Json_FromValue(&list->items[i]));
    return array;
}

json_object* Json_ArrayValueToJson(const Value* value)
{
    const SharedArray* a = value->arr;
    EncodingGuard guard(a);
    if (!guard.Entered()) return nullptr;
    json_object* array = json_object_new_array();
    if (!a) return array;
    // Rows are written one after another into a single flat array: rows of 2 and 3 items give 5
    // items, and the row bounds are not recorded.
    for (int32_t r = 0; r < a->rowCount; ++r)
        for (int32_t c = 0; c < a->rows[r].length; ++c)
            json_object_array_add(array, Json_FromValue(&a->rows[r].items[c]));
    return array;
}

int32_t Json_ObjectToNewMap(json_object* object)
{
    // The nested calls take this lock again on the same thread, so DsLock has to allow that.
    DsLock lock;
    CDS_Map* map = CDS_Map_Create();
    const int32_t index = DsMap_AllocIndex();
    // The map is in the pool before its members are read, so it has its index before nested maps
    // take theirs.
    DsPool_Store(&DsMap_PoolRecord, index, map);
    Json_ObjectToMap(object, map);
    return index;
}

void Json_ObjectToMap(json_object* object, CDS_Map* map)
{
    DsLock lock;
    json_object_object_foreach(object, name, member)
    {
        Value value;
        switch (json_object_get_type(member)) {
        // A null member is left out of the map, so its key does not exist afterwards. Lists
        // differ: there a null becomes 0.
        case json_type_null: continue;
        case json_type_object: value = Marked(Json_ObjectToNewMap(member), kDsMarkMap); break;
        case json_type_array: value = Marked(Json_ArrayToNewList(member, nullptr), kDsMarkList); break;
        default: Json_ToValue(member, &value); break;
        }
        Value key;
        key.flags = 0;
        Value_InitString(&key, name);
        // A key the map already holds keeps its value and owns nothing new.
        if (!CDS_Map_Add(map, &key, &value)) DsMark_Follow(&value);
        Value_Free(&key);
        if (Value_NeedsFree(&value)) Value_Free(&value);
    }
}

// With a member name, the array is looked up inside the object passed as value; with null, value
// itself is the array. A missing member or one of another type still returns a valid index, to an
// empty list.
int32_t Json_ArrayToNewList(json_object* value, const char* member)
{
    DsLock lock;
    json_object* array = value;
    if (member && !json_object_object_get_ex(value, member, &array)) array = nullptr;
    const int32_t index = DsList_Alloc();
    CDS_List* list = static_cast<CDS_List*>(DsPool_Get(&DsList_PoolRecord, index));
    const size_t n = array && json_object_is_type(array, json_type_array) ? json_object_array_length(array) : 0;
    for (size_t i = 0; i < n; ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        Value v;
        switch (json_object_get_type(item)) {
        // Skipping a null would shift the items after it, so it takes its place as 0.
        case json_type_null: SetNumber(&v, 0); break;
        case json_type_array: v = Marked(Json_ArrayToNewList(item, nullptr), kDsMarkList); break;
        case json_type_object: v = Marked(Json_ObjectToNewMap(item), kDsMarkMap); break;
        default: Json_ToValue(item, &v); break;
        }
        CDS_List_Add(list, &v);
        if (Value_NeedsFree(&v)) Value_Free(&v);
    }
    return index;
}

char* Json_EncodeMap(int32_t mapIndex)
{
    DsLock lock;
    const auto* map = static_cast<const CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, mapIndex));
    if (!map) return nullptr;
    json_object* json = Json_MapToJson(map);
    // The text json-c returns belongs to the tree, so it is copied before the tree is released.
    char* text = String_Concat(json_object_to_json_string_ext(json, JSON_C_TO_STRING_SPACED), nullptr);
    json_object_put(json);
    return text;
}

namespace {

json_object* ParseObject(const std::string& text)
{
    json_object* json = json_tokener_parse(text.c_str());
    // Any other JSON type is released and reported as a failure, because the callers fill a map
    // and need members.
    if (json && !json_object_is_type(json, json_type_object)) {
        json_object_put(json);
        return nullptr;
    }
    return json;
}

// The text as json_decode parses it: objects as they are, arrays and other
// texts wrapped into the member "default"; a text that fails once more
// wrapped as a string.
json_object* ParseWrapped(const char* text)
{
    const size_t length = std::strlen(text);
    size_t first = 0;
    while (first < length && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    size_t last = length;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    // The trimmed bounds only pick the case; the text itself is wrapped with its blanks.
    const std::string t = text;
    const bool some = last > first;
    std::string parsed;
    // [1,2] becomes the list under "default", while 12 or hello becomes a string there.
    if (some && t[first] == '{' && t[last - 1] == '}') parsed = t;
    else if (some && t[first] == '[' && t[last - 1] == ']') parsed = "{ \"default\" : " + t + " }";
    else parsed = "{ \"default\" : \"" + t + "\" }";
    if (json_object* json = ParseObject(parsed)) return json;
    // {bad} has the braces of an object but does not parse, so the second try stores the string
    // {bad} under "default". Text containing double quotes can fail again, which gives null.
    return ParseObject("{ \"default\" : \"" + parsed + "\" }");
}

}  // namespace

// Returns the index of a new map, or -1 when both tries at parsing fail.
int32_t Json_DecodeText(const char* text)
{
    json_object* json = ParseWrapped(text ? text : "");
    if (!json) return -1;
    const int32_t index = Json_ObjectToNewMap(json);
    json_object_put(json);
    return index;
}

// Stores the plain JSON text of the map. The slot owns its text: the old one is freed only once a
// new one exists, so an unknown map leaves it untouched.
void DsMap_SecureEncode(int32_t mapIndex, char** slot)
{
    char* text = Json_EncodeMap(mapIndex);
    if (!text) return;
    MEM_FREE(*slot);
    *slot = text;
}

// A negative mapIndex creates a map and returns its index. Otherwise the members go into the
// existing map, where keys already present keep their values, and the result is -1 even on
// success.
int32_t DsMap_SecureDecode(const char* text, int32_t mapIndex)
{
    json_object* json = ParseWrapped(text ? text : "");
    if (!json) return -1;
    int32_t result = -1;
    if (mapIndex < 0) {
        result = Json_ObjectToNewMap(json);
    } else {
        // One lock spans the lookup and the fill, as the map pointer is used throughout.
        DsLock lock;
        if (auto* map = static_cast<CDS_Map*>(DsPool_Get(&DsMap_PoolRecord, mapIndex))) Json_ObjectToMap(json, map);
    }
    json_object_put(json);
    return result;
}

// An index without a map gives empty text.
void F_JsonEncode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    char* text = Json_EncodeMap(Arg_GetInt32(args, 0));
    Result_SetText(result, text ? text : "");
    MEM_FREE(text);
}

void F_JsonDecode(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    std::string text;
    if (Value_Kind(&args[0]) == KIND_STRING) {
        text = args[0].str && args[0].str->text ? args[0].str->text : "";
    } else {
        char number[400];
        // A number is decoded as a string with two decimals: 3 gives a map whose "default" is
        // "3.00". The buffer has room for the longest double.
        std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", Arg_GetReal(args, 0));
        text = number;
    }
    Result_SetReal(result, Json_DecodeText(text.c_str()));
}
