// What the value code and the object base ask of the runtime object model.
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

// The collector's current round, stamped on objects as they are made.
extern uint32_t GC_CurrentRound;
// Frees a regular-expression object's compiled data.
void JS_FreeRegex(void* regex, void* study);
// The running script's location for object tracing: a new text, or null.
char* Debug_CurrentLocation();
// Runs an accessor object's getter with owner as self into out; its setter
// with value as the one argument.
void JS_CallGetter(QXObjectBase* owner, const Value* accessor, Value* out);
void JS_CallSetter(QXObjectBase* owner, Value* value, const Value* accessor);
