// What the interpreter asks of the runtime object model for the forms that
// need it (property and scope variables, function values, the script
// comparisons, thrown errors). This runner does not treat objects as values,
// so each raises its script error through the interpreter's error path.
#pragma once

struct VMExecContext;

void JS_ThrowReferenceError(VMExecContext* context, const char* message);
void JS_ThrowTypeError(VMExecContext* context, const char* message);
