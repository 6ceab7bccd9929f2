/*
 * Defines the shared pointer to the running builtin, initially null.
 */
#include "runner/code/builtin_current.h"

BuiltinFunction* CurrentBuiltin = nullptr;
