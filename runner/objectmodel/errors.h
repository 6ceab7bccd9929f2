// Error objects, the errors the model throws in its own words, and the
// object that names every resource of the game.
#pragma once

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"

struct QXObjectBase;

// The error kinds' prototypes; null until the libraries set them.
extern QXObjectBase* JS_ErrorPrototype;
extern QXObjectBase* JS_EvalErrorPrototype;
extern QXObjectBase* JS_RangeErrorPrototype;
extern QXObjectBase* JS_ReferenceErrorPrototype;
extern QXObjectBase* JS_SyntaxErrorPrototype;
extern QXObjectBase* JS_TypeErrorPrototype;
extern QXObjectBase* JS_URIErrorPrototype;

// result becomes a new error of the kind name with the prototype; argument 0
// (when given) is its message.
void JS_CreateErrorObject(const char* name, QXObjectBase* prototype, Value* result, CInstance* self,
                          CInstance* other, int argc, Value* args);

// Throw a new error with the message; the caller returns at once after.
void JS_ThrowTypeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);

// The global object's "resource": every existing resource's name and index.
void JS_CreateResourceObject();
