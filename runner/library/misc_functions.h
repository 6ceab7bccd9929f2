// The builtins that reach into the running game: events on the calling
// instance, variables by name, alarms, the game speed and debug output, with
// the plain entry points compiled code calls directly.
#pragma once
#include <cstdint>

struct CInstance;
struct Value;

// User event n (other event 10 + n) of self's object, through its parents.
void Event_PerformUser(CInstance* self, CInstance* other, int32_t n);
// show_debug_message: the value's text on the main console, in pieces of
// 1023 bytes when it is longer than 1024.
void Debug_ShowMessage(const Value* value);
// The two halves of Function_Misc_Register, which puts the external-call
// builtins between them outside Steam mode.
void Function_Misc_RegisterEvents();
void Function_Misc_RegisterRest();
// A builtin variable's name, or a variable of that name holding a value.
bool Variable_InstanceHas(CInstance* instance, const char* name);

// While set, the interpreter ignores bad references instead of failing.
extern uint8_t VM_IgnoreBadRefs;
