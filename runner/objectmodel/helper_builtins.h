// The object model's helper builtins for compiled code.
#pragma once

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"

// Registers every helper builtin, in the order compiled code expects.
void JS_RegisterHelperBuiltins();

void F_JS_Print(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_TestFailed(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_ScriptRef(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_GlobalScope(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_NewTSLArray(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void F_JS_ForInIterator(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
