// The script call stack as scripts and crash reports see it: one text per
// compiled function on the frame chain, innermost first.
#pragma once
#include <cstdint>

struct Value;
struct CInstance;

// debug_get_callstack: an array of "name:line" texts (lines shown from 1, the
// name alone for a frame without a line) followed by one number 0.
void F_DebugGetCallstack(Value* result, CInstance* self, CInstance* other, int32_t argumentCount, Value* arguments);
// Writes the same texts, one per line, with write(2) alone: safe in a signal
// handler, where nothing may allocate.
void Debug_WriteCallstack(int fd);
