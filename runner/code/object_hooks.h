// What the value code asks of the runtime object model and the object base.
// This game does not treat objects as values, so these mostly answer "no".
#pragma once
#include <cstdint>

struct Value;
struct QXObjectBase;

bool JS_IsFunctionObject(QXObjectBase* object);
// True for an object value whose object is a function object.
bool JS_IsCallable(const Value* value);
// Looks name up along the prototype chain; result stays KIND_UNSET when absent.
void JS_GetProperty(QXObjectBase* object, Value* result, const char* name);
// Calls the function object of function with self; returns the result code.
int JS_CallFunctionValue(QXObjectBase* self, Value* result, Value* function, int argc, Value* args);
// ECMAScript ToNumber into a number value; 1 when the conversion threw.
int JS_ToNumber(Value* result, const Value* value);
// The object's visit mark for the text conversion, or null when it keeps none.
uint32_t* Object_VisitMark(QXObjectBase* object);
