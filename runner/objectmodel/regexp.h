// RegExp objects and the matching the String methods share with them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/code/builtin_current.h"
#include "runner/code/value.h"

struct QXObjectBase;

extern QXObjectBase* JS_RegExpPrototype;
void JS_SetupRegExpLibrary();
void JS_RegExp_Construct(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_RegExp_Exec(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_RegExp_Test(Value* result, CInstance* self, CInstance* other, int argc, Value* args);
void JS_RegExp_ToString(Value* result, CInstance* self, CInstance* other, int argc, Value* args);

// Runs the object's pattern over subject's length bytes from the byte offset
// start: the match's group count (at least 1), -1 for no match, -2 after a
// matching error (written to the debug console, with "unknown" spelled right
// when searchSpelling).
int JS_RegExp_Run(QXObjectBase* regexp, const char* subject, size_t length, size_t start, bool searchSpelling);
// The byte offsets of the last match: start and end per group.
const size_t* JS_RegExp_Offsets(QXObjectBase* regexp);
int32_t JS_RegExp_GroupCount(QXObjectBase* regexp);
// An offset of a group that took no part in the match.
bool JS_RegExp_Unset(size_t offset);
