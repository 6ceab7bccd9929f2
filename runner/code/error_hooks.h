// The script error reporter as the value code sees it.
#pragma once

// A script error from compiled code or a builtin; the caller goes on with a
// neutral result.
void VM_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of the last VM_Error ("" when none since the last clear).
const char* VM_LastErrorText();
void VM_ClearLastError();
