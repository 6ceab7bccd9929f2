// The libraries scripts see when objects are values: the global object's
// values and functions, the library object "zk" and the prototypes and
// constructors of Object, Function, Error, Boolean, Number and Math.
#pragma once

#include <cstdint>

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"

struct QXObjectBase;

// The library object; null until the libraries are built.
extern QXObjectBase* JS_LibraryObject;
extern QXObjectBase* JS_ArrayPrototype;
extern Value JS_ObjectConstructor;

// Builds every library in order onto the global object (which must exist).
void JS_SetupLibraries();
void JS_SetupFunctionLibrary();
void JS_SetupGlobalObject();
void JS_SetupObjectLibrary();
void JS_SetupArrayLibrary();
// The Array prototype's methods.
void JS_AddArrayMethods(QXObjectBase* prototype);
void JS_SetupMathLibrary();
void JS_SetupBooleanLibrary();
void JS_SetupErrorLibrary();
void JS_SetupNumberLibrary();
void JS_SetupJSONLibrary();
void JS_JSON_Parse(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
// Forgets the libraries' objects (the collector frees them).
void JS_ClearLibraryGlobals();

// Stores a copy of value at index, growing the store; false (after a
// RangeError when the slot array would pass its limit) when it cannot grow.
bool JS_ArrayStore_SetElement(QXObjectBase* store, uint32_t index, const Value* value);
void JS_Array_GetOwnProperty(QXObjectBase* array, Value* out, const char* name);
int JS_Array_DefineOwnProperty(QXObjectBase* array, const char* name, const Value* property, bool throwFlag);
// An array object of the given element capacity and no elements.
void JS_CreateArrayObject(Value* out, int32_t capacity);
// Array literals: the arguments become the elements.
// new Array(n) and Array(items...): one number is a length, else the items.
void JS_Array_Construct(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_NewArray(Value* result, CInstance* self, CInstance* other, int argc, Value* args);

void JS_IsNaN(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_IsFinite(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_ParseInt(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_ParseFloat(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_Unimplemented(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
// The longest decimal number at the start of text: NaN when there is none
// or it overflows.
double JS_ReadDecimalPrefix(const char* text);
