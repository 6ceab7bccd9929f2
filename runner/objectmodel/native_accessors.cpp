// Builtin variables as accessor properties: each getter or setter is wrapped
// in a function object that holds it as "[[Call_Cpp_Builtin]]".
#include <cstring>

#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

namespace {
// The builtin variables that belong to the game, not to an instance.
const char* const kGlobalBuiltinVariables[] = {
    "application_surface", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument_count", "argument_relative", "async_load",
    "background_alpha", "background_blend", "background_color", "background_colour", "background_foreground",
    "background_height", "background_hspeed", "background_htiled", "background_index", "background_showcolor",
    "background_showcolour", "background_visible", "background_vspeed", "background_vtiled", "background_width",
    "background_x", "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width",
    "caption_health", "caption_lives", "caption_score", "current_day", "current_hour", "current_minute",
    "current_month", "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite",
    "debug_mode", "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
    "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
    "game_save_id", "tessavor_version", "health", "iap_data", "instance_count", "instance_id", "keyboard_key",
    "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton",
    "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null",
    "program_directory", "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent",
    "room_speed", "room_width", "score", "secure_mode", "show_health", "show_lives", "show_score",
    "temp_directory", "transition_color", "transition_kind", "transition_steps", "undefined", "view_angle",
    "view_current", "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object",
    "view_surface_id", "view_camera", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview",
    "view_xport", "view_xview", "view_yport", "view_yview",
};

// Using new on a wrapped getter or setter makes a plain object and does not run the native
// function.
void NewObjectConstruct(Value* result, CInstance*, CInstance*, int, Value*) { JS_NewObject(result); }
}  // namespace

// Decides where a builtin variable goes: JS_SetupGlobalObject takes the names found here and
// JS_AddInstanceAccessors takes the rest, so a named variable is never added by both. The match is
// exact and case-sensitive, and a null name gives false.
bool JS_IsGlobalBuiltinVariable(const char* name)
{
    if (!name) return false;
    for (const char* entry : kGlobalBuiltinVariables)
        if (std::strcmp(entry, name) == 0) return true;
    return false;
}

// Makes a function object around a native pointer, which JS_NativeOf later takes out again. The
// length is the number of arguments a script sees: 0 for a getter and 1 for a setter.
QXObjectBase* JS_NewNativeFunction(void* native, int length)
{
    Value v;
    CScriptRef* f = Value_NewMethod(&v);
    VM_PushContext(f);
    f->hasInstance = JS_HasInstance;
    f->construct = NewObjectConstruct;
    // Attributes of 0 leave out the enumerable, writable and configurable bits, and the "[[" at
    // the start of the name also hides it from a ForInIterator unless showInternal is set.
    QXObjectBase_AddVarPointer(f, "[[Call_Cpp_Builtin]]", native, 0);
    QXObjectBase_AddVarReal(f, "length", length, 0);
    VM_PopContext();
    return f;
}

QXObjectBase* JS_NewNativeAccessor(BuiltinVarGetter getter, BuiltinVarSetter setter)
{
    // The cast to void* drops the function's type, so whoever calls the pointer must cast it back
    // to a getter or a setter according to which half of the pair it came from. A variable without
    // one of them gets a null half.
    QXObjectBase* g = getter ? JS_NewNativeFunction(reinterpret_cast<void*>(getter), 0) : nullptr;
    QXObjectBase* s = setter ? JS_NewNativeFunction(reinterpret_cast<void*>(setter), 1) : nullptr;
    return JS_NewAccessorPair(g, s);
}

// Gives null both when the property is absent and when it holds something other than a pointer, so
// it also serves to test whether a function wraps a native one.
void* JS_NativeOf(QXObjectBase* function)
{
    const Value* native = QXObjectBase_FindVariable(function, "[[Call_Cpp_Builtin]]");
    return native && Value_Kind(native) == KIND_PTR ? native->ptr : nullptr;
}

// Makes new accessor functions for every instance it is called on; nothing is shared between
// instances.
void JS_AddInstanceAccessors(QXObjectBase* instance)
{
    VM_PushContext(instance);
    for (int32_t i = 0; i < Variable_BuiltinCount(); ++i) {
        const BuiltinVariable* v = Variable_GetBuiltin(i);
        if (!v || !v->name || JS_IsGlobalBuiltinVariable(v->name)) continue;
        QXObjectBase* pair = JS_NewNativeAccessor(v->getter, v->setter);
        // Being enumerable, these names show up when the instance's properties are listed.
        QXObjectBase_AddVarObject(instance, v->name, pair, PROP_ENUMERABLE);
    }
    VM_PopContext();
}
