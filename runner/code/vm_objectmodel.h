// What the interpreter asks of the runtime object model for the forms that
// need it (property and scope variables, function values, the script
// comparisons and conversions, thrown errors). The conversions live with the
// object model (runner/objectmodel/object_model.h).
#pragma once

struct Value;
struct VMExecContext;

void JS_ThrowReferenceError(const char* message);
void JS_ThrowTypeError(const char* message);

// The script conversions: 0 done, 1 cannot convert, 2 an exception is pending.
int F_JS_ToPrimitive(Value* result, const Value* value, int hint);
int JS_ToString(Value* result, const Value* value);
int JS_ToInt32(Value* result, const Value* value);
int JS_ToUint32(Value* result, const Value* value);
bool JS_ToBoolean(const Value* value);
