// What the interpreter asks of the runtime object model for the forms that
// need it (property and scope variables, function values, the script
// comparisons and conversions, thrown errors). This runner does not treat
// objects as values: a thrown error is reported through the interpreter's
// error path, and the conversions know only plain values.
#pragma once

struct Value;
struct VMExecContext;

void JS_ThrowReferenceError(VMExecContext* context, const char* message);
void JS_ThrowTypeError(VMExecContext* context, const char* message);

// The script conversions; 1 when the value cannot be converted, else 0.
int F_JS_ToPrimitive(Value* result, const Value* value, int hint);
int JS_ToString(Value* result, const Value* value);
int JS_ToInt32(Value* result, const Value* value);
int JS_ToUint32(Value* result, const Value* value);
bool JS_ToBoolean(const Value* value);
