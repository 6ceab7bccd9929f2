// The script error reporter as the value code sees it.
#pragma once

// The fatal script error of compiled code and builtins: the report is shown
// and the process ends with exit code 1. It returns to the caller, which goes
// on with its neutral result, only while errors are caught (the code-error
// flag is set instead) or in a game started by a game change (its end is
// requested). The rest of the reporter is in runner/code/errors.h.
void VM_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message of the last VM_Error, caught or not ("" when none since the
// last clear).
const char* VM_LastErrorText();
void VM_ClearLastError();
// Keeps a message raised elsewhere (the interpreter's frame errors) as the last.
void VM_RecordErrorText(const char* message);
