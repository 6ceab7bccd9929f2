// The builtin whose function is running, as the argument fetchers name it in
// their messages. The builtin registry fills in the rest of the entry.
#pragma once

struct BuiltinFunction {
    char name[64];
};

// Null outside a builtin call.
extern BuiltinFunction* CurrentBuiltin;
