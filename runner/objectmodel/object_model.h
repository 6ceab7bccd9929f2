// Objects as script values: prototypes, attributed properties, accessors,
// function objects and the ECMAScript conversions over the runner's value
// kinds. Operations that can run script code answer 0 (done), 1 (cannot
// convert or not callable: the caller throws in its own words) or 2 (an
// exception is pending: the caller returns at once).
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"

struct QXObjectBase;
struct CInstance;

// Property attributes, in a property value's flags word.
constexpr uint32_t PROP_ENUMERABLE = 1;
constexpr uint32_t PROP_CONFIGURABLE = 2;
constexpr uint32_t PROP_WRITABLE = 4;
constexpr uint32_t PROP_ATTRIBUTES = 7;

// Results of [[DefineOwnProperty]].
constexpr int JS_REJECTED = 0;
constexpr int JS_DONE = 1;
constexpr int JS_REJECTED_THROW = 2;

// The well-known prototypes and the global object; null until the libraries set them.
extern QXObjectBase* JS_ObjectPrototype;
extern QXObjectBase* JS_FunctionPrototype;
extern QXObjectBase* JS_BooleanPrototype;

// Internal entry 0 (prototype holder; an accessor pair's getter) or 1
// (element store; an accessor pair's setter). Never a named property.
Value* JS_InternalEntry(QXObjectBase* object, int entry);

// ---- objects and properties ----
void JS_InitObject(QXObjectBase* object, QXObjectBase* prototype, const char* className);
void JS_NewObject(Value* out);
void JS_GetOwnProperty(QXObjectBase* object, Value* out, const char* name);
void JS_GetProperty(QXObjectBase* object, Value* out, const char* name);
// True when a getter ran: out then holds a reference of its own, where a
// data property gives a view the object keeps.
bool JS_Get(QXObjectBase* object, Value* out, const char* name);
bool JS_CanPut(QXObjectBase* object, const char* name);
void JS_Put(QXObjectBase* object, const Value* value, const char* name, bool throwFlag);
int JS_DefineOwnProperty(QXObjectBase* object, const char* name, const Value* property, bool throwFlag);
int JS_DefineOwnPropertyByValue(QXObjectBase* object, const Value* name, const Value* property, bool throwFlag);
bool JS_Delete(QXObjectBase* object, const char* name, bool strict);
void JS_DefaultGetOwnProperty(QXObjectBase* object, Value* out, const char* name);
void JS_DefaultDeleteProperty(QXObjectBase* object, Value* out, const char* name, bool strict);
int JS_DefaultDefineOwnProperty(QXObjectBase* object, const char* name, const Value* property, bool throwFlag);
int JS_ToPropertyDescriptor(Value* out, const Value* descriptor);
void JS_FromPropertyDescriptor(Value* out, const Value* property);
bool JS_SameValue(const Value* a, const Value* b);
bool JS_IsDataProperty(const Value* property);
bool JS_IsAbsentProperty(const Value* property);
// A new accessor pair holding getter and setter (function objects, or null).
QXObjectBase* JS_NewAccessorPair(QXObjectBase* getter, QXObjectBase* setter);

// The most elements an array's slot array may hold (16 bytes each): a
// longer array is refused with a RangeError, not allocated.
constexpr uint32_t kMaxArrayElements = 0x0FFFFFFF;
void JS_Array_GetLength(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_Array_SetLength(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
bool JS_Array_GetIndex(const Value* object, const Value* name, Value* out);

// The builtins compiled code calls.
void F_JS_NewObject(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_NewProperty(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_Delete(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_TypeOf(Value* result, CInstance* self, CInstance* other, int argc, Value* args);

// ---- function objects and calls ----
bool JS_IsFunctionObject(QXObjectBase* object);
// Whether a script may call the value; values of kinds that scripts never
// test this way raise a script error and answer false.
bool JS_IsCallable(const Value* value);
// The same without the error: for the runner's own probes of properties.
bool JS_IsFunctionValue(const Value* value);
// Calls a function object with self (its bound this, when it has one) and
// the arguments into result: 0 done, 2 an exception is pending.
int JS_CallFunction(QXObjectBase* self, Value* result, QXObjectBase* function, int argc, Value* args);
// Calls function with self and the arguments into result: 0 done, 1 not callable, 2 exception.
int JS_CallFunctionValue(QXObjectBase* self, Value* result, Value* function, int argc, Value* args);
void JS_CallGetter(QXObjectBase* owner, const Value* accessor, Value* out);
void JS_CallSetter(QXObjectBase* owner, Value* value, const Value* accessor);
// A builtin function object with its "length"; a constructor makes plain objects.
QXObjectBase* JS_NewBuiltinFunction(BuiltinFn fn, int length, bool isConstructor);
QXObjectBase* JS_NewBuiltinAccessor(BuiltinFn getter, BuiltinFn setter);
// Builtin variables as accessors: a function object holding a getter or
// setter as "[[Call_Cpp_Builtin]]", and a pair of them.
bool JS_IsGlobalBuiltinVariable(const char* name);
QXObjectBase* JS_NewNativeFunction(void* native, int length);
QXObjectBase* JS_NewNativeAccessor(bool (*getter)(CInstance*, int32_t, Value*), bool (*setter)(CInstance*, int32_t, Value*));
// The wrapped getter or setter of a native function; null for other functions.
void* JS_NativeOf(QXObjectBase* function);
// An accessor for every builtin variable that belongs to an instance.
void JS_AddInstanceAccessors(QXObjectBase* instance);
// [[Construct]] of a script function: self is the function.
void JS_ConstructScriptFunction(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
// The arguments object of a call: "length", the elements, and "callee" unless strict.
void JS_CreateArgumentsObject(Value* out, QXObjectBase* callee, int argc, Value* args, bool strict);
void JS_Arguments_GetOwnProperty(QXObjectBase* object, Value* out, const char* name);
// An index name stores the element; any other name (or an index out of the
// element range) is defined as a property.
void JS_Arguments_Put(QXObjectBase* object, const Value* property, const char* name);
// The instanceof and new operators: (constructor, value) and (constructor, arguments...).
void F_JS_InstanceOf(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_New(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_This(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_Other(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_Null(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
// 0 not an instance, 1 an instance, 2 the function's prototype is no object.
int JS_HasInstance(QXObjectBase* function, const Value* value);

// ---- conversions ----
// The wrapper kinds' prototypes and constructors (null until the libraries
// set them; a wrapper is then a plain object of its class).
extern QXObjectBase* JS_NumberPrototype;
extern QXObjectBase* JS_StringPrototype;
extern BuiltinFn JS_NumberConstructor;
extern BuiltinFn JS_StringConstructor;
// 0 done, 1 undefined, null or an unhandled kind.
int F_JS_ToObject(Value* out, const Value* value);
// The same on argument 0, for a constructor called as a function.
int JS_ToObjectForConstructor(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
// Objects only (a plain copy); 1 for everything else.
int JS_ToObjectNoWrap(Value* out, const Value* value);
void JS_Boolean_Call(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_Boolean_Construct(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
int F_JS_ToPrimitive(Value* result, const Value* value, int hint);
int JS_Object_DefaultValue(QXObjectBase* object, Value* out, int hint);
bool JS_IsPrimitive(const Value* value);
bool JS_ToBoolean(const Value* value);
int JS_ToString(Value* result, const Value* value);
int JS_ToNumber(Value* result, const Value* value);
int JS_ToInt32(Value* result, const Value* value);
int JS_ToUint32(Value* result, const Value* value);
double JS_ToInteger(const Value* value);
// The conversions' integer steps on a number already converted.
int32_t JS_DoubleToInt32(double d);
uint32_t JS_DoubleToUint32(double d);
uint16_t JS_DoubleToUint16(double d);
// ToNumber's string grammar.
double JS_StringToNumber(const char* text);
bool JS_StrictEquals(const Value* a, const Value* b);
bool JS_KindsDiffer(uint32_t a, uint32_t b);
int JS_AbstractCompare(Value* out, const Value* x, const Value* y);
int JS_RelationalCompare(Value* out, const Value* x, const Value* y, bool leftFirst);

// Digits of a non-negative integer part in radix (2..36) into out (at least 1281 bytes).
void JS_NumberToRadixString(double integerPart, int radix, char* out);
// Digits of a fraction (0..1) in radix, at most JS_MAX_FRACTION_DIGITS of them.
constexpr int JS_MAX_FRACTION_DIGITS = 1100;
void JS_FractionToRadixString(double fraction, int radix, char* out);
int JS_DigitValue(int c, int radix);
bool JS_IsDigitInRadix(int c, int radix);
bool JS_IsWhiteSpace(uint32_t c);
bool JS_IsNaNOrInfinite(double d);

// A new JSON object of the object's own enumerable properties; null for a
// value that is no object or an object already being written.
struct json_object;
json_object* JS_ObjectToJson(const Value* object);
// out becomes a new plain object of the JSON object's members, in order.
void JS_ObjectFromJson(json_object* json, Value* out);
// A JSON value as a script value: null as undefined, objects as above,
// arrays through the array conversion (undefined while there is none).
void JS_JsonToValue(json_object* json, Value* out);
extern void (*JS_JsonArrayToValue)(json_object* json, Value* out);
// The JSON object's "stringify": the JSON text of argument 0.
void JS_JSON_Stringify(Value* result, CInstance* self, CInstance* other, int argc, Value* args);

// ---- what the runner's value code asks ----
// The object's visit mark for the text conversion, or null when it keeps none.
uint32_t* Object_VisitMark(QXObjectBase* object);
// The collector's current round, stamped on objects as they are made.
extern uint32_t GC_CurrentRound;
// Frees a regular-expression object's compiled data.
void JS_FreeRegex(void* regex, void* study);
