// Maps (with nested maps and lists) to the game's JSON text and back. Nested
// structures travel as numbers carrying the nesting marks.
#pragma once
#include <cstdint>

struct Value;
struct json_object;
struct CDS_Map;
class CDS_List;

// A new JSON value, or null for kinds without a JSON form (written as null).
json_object* Json_FromValue(const Value* value);
// The scalar conversion: booleans 0 or 1, doubles, integers whole (as a
// number while a double holds them exactly, else an int64), strings.
void Json_ToValue(json_object* json, Value* out);
json_object* Json_MapToJson(const CDS_Map* map);
json_object* Json_ListToJson(const CDS_List* list);
json_object* Json_ArrayValueToJson(const Value* array);
int32_t Json_ObjectToNewMap(json_object* object);
void Json_ObjectToMap(json_object* object, CDS_Map* map);
// The array, or the named member of the value when a name is given.
int32_t Json_ArrayToNewList(json_object* value, const char* member);

// The JSON text of the map at an index (a new memory-manager text), or null
// when no map is there.
char* Json_EncodeMap(int32_t mapIndex);
// json_decode's rules on a text: the index of a new map, or -1.
int32_t Json_DecodeText(const char* text);

// The JSON halves of the machine-bound saves. Encode replaces the slot's
// text (freeing it) when the index names a map. Decode fills a new map
// (index below 0, returning it) or the given one (returning -1); -1 when the
// text does not parse.
void DsMap_SecureEncode(int32_t mapIndex, char** slot);
int32_t DsMap_SecureDecode(const char* text, int32_t mapIndex);

// json_encode(map) and json_decode(text).
struct CInstance;
void F_JsonEncode(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_JsonDecode(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
