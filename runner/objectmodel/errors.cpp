/*
 * Builds script error objects, throws them, and lists the game's resources on the global object.
 * Each throwing function hands its name and prototype to ThrowError, which has
 * JS_CreateErrorObject build the error and passes it to JS_Throw. JS_CreateResourceObject works
 * apart from this and runs one loop over a table of resource kinds.
 */
#include "runner/objectmodel/errors.h"

#include "runner/background/background.h"
#include "runner/code/convert.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/debug/debug_location.h"
#include "runner/graphics/shader.h"
#include "runner/object/objectbase.h"
#include "runner/object/path.h"
#include "runner/object/world.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/object_model.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "runner/sound/audio.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

QXObjectBase* JS_ErrorPrototype = nullptr;
QXObjectBase* JS_EvalErrorPrototype = nullptr;
QXObjectBase* JS_RangeErrorPrototype = nullptr;
QXObjectBase* JS_ReferenceErrorPrototype = nullptr;
QXObjectBase* JS_SyntaxErrorPrototype = nullptr;
QXObjectBase* JS_TypeErrorPrototype = nullptr;
QXObjectBase* JS_URIErrorPrototype = nullptr;

namespace {
constexpr uint32_t kHolderAttributes = PROP_CONFIGURABLE | PROP_WRITABLE;

Value ObjectValue(QXObjectBase* o, uint32_t flags)
{
    Value v;
    v.obj = o;
    v.flags = flags;
    v.kind = KIND_OBJECT;
    return v;
}
}  // namespace

void JS_CreateErrorObject(const char* name, QXObjectBase* prototype, Value* result, CInstance*, CInstance*, int argc,
                          Value* args)
{
    ArgTextScope texts;
    const char* message = argc >= 1 ? Arg_GetString(args, 0) : "";
    JS_NewObject(result);
    QXObjectBase* error = result->obj;
    // The error stays on the context stack while its properties and the holder are created; the
    // pop at the end must match.
    VM_PushContext(error);
    error->prototype = prototype;
    error->flags |= kObjectExtensible;
    // The class name is the same for all error kinds, and the exception report recognises an error
    // by it. The kind itself is in the name property.
    error->class_name = "Error";
    QXObjectBase_AddVarString(error, "message", message ? message : "", 0);
    QXObjectBase_AddVarString(error, "name", name, 0);
    // The location buffer belongs to this function, which frees it once the property is set. The
    // report of an uncaught exception reads it back as callstack.
    char* location = Debug_CurrentLocation();
    QXObjectBase_AddVarString(error, "callstack", location, 0);
    MEM_FREE(location);
    // The prototype holder names the error as its constructor.
    Value holder;
    JS_NewObject(&holder);
    QXObjectBase_AddVarObject(holder.obj, "constructor", error, kHolderAttributes);
    // This closes a loop: the error refers to the holder, and the holder's constructor property
    // refers back to the error.
    error->internal[0] = ObjectValue(holder.obj, kHolderAttributes);
    VM_PopContext();
}

namespace {
// The message is wrapped as a script value because JS_CreateErrorObject takes it as argument 0,
// the way a script call would pass it.
void ThrowError(const char* name, QXObjectBase* prototype, const char* message)
{
    Value text;
    Value_SetUndefined(&text);
    Value_SetString(&text, message);
    Value error;
    Value_SetUndefined(&error);
    JS_CreateErrorObject(name, prototype, &error, nullptr, nullptr, 1, &text);
    Value_Free(&text);
    // The pending exception keeps the error from here on.
    JS_Throw(&error);
}
}  // namespace

void JS_ThrowTypeError(const char* message) { ThrowError("TypeError", JS_TypeErrorPrototype, message); }
void JS_ThrowSyntaxError(const char* message) { ThrowError("SyntaxError", JS_SyntaxErrorPrototype, message); }
void JS_ThrowRangeError(const char* message) { ThrowError("RangeError", JS_RangeErrorPrototype, message); }
void JS_ThrowReferenceError(const char* message)
{
    ThrowError("ReferenceError", JS_ReferenceErrorPrototype, message);
}

namespace {
int32_t AudioAssetCount() { return int32_t(g_AudioSoundNames.size()); }
// A negative index turns into a huge size_t and fails the bounds test. The test is needed because
// the count comes from the list of names, not from this list.
bool AudioAssetExists(int32_t i) { return size_t(i) < g_AudioSounds.size() && g_AudioSounds[size_t(i)]; }
// There is no bounds check, so i must lie below AudioAssetCount. An empty entry gives null, which
// the resource loop skips.
const char* AudioAssetName(int32_t i)
{
    const std::string* name = g_AudioSoundNames[size_t(i)];
    return name ? name->c_str() : nullptr;
}
const char* ShaderName(int32_t i)
{
    const CShader* shader = Shader_Get(i);
    return shader ? shader->name : nullptr;
}

// The functions that let one loop serve each kind. count is the limit of the index range, which
// may have gaps, so exists has to be asked before name.
struct ResourceKind {
    int32_t (*count)();
    bool (*exists)(int32_t);
    const char* (*name)(int32_t);
};

// Later kinds win a name that two kinds share.
const ResourceKind kResourceKinds[] = {
    {Object_Count, Object_Exists, Object_GetName},
    {Sprite_Count, Sprite_Exists, Sprite_GetName},
    {Sound_GetCount, Sound_Exists, Sound_GetName},
    {AudioAssetCount, AudioAssetExists, AudioAssetName},
    {Background_Count, Background_Exists, Background_GetName},
    {Path_Count, Path_Exists, Path_GetName},
    {Font_Count, Font_Exists, Font_GetName},
    {TimeLine_Count, TimeLine_Exists, TimeLine_GetName},
    {Script_Count, Script_Exists, Script_GetName},
    {Room_Count, Room_Exists, Room_GetName},
    {[] { return int32_t(Shader_Count()); }, [](int32_t i) { return Shader_Exists(i); }, ShaderName},
};
}  // namespace

void JS_CreateResourceObject()
{
    // Without a global object there is nothing to attach the table to, and nothing is created.
    if (!g_GlobalObject) return;
    Value resources;
    JS_NewObject(&resources);
    VM_PushContext(resources.obj);
    for (const ResourceKind& kind : kResourceKinds) {
        const int32_t count = kind.count();
        for (int32_t i = 0; i < count; ++i) {
            if (!kind.exists(i)) continue;
            const char* name = kind.name(i);
            // The value is the index within its own kind, so a sprite and a sound may both have 0.
            // Entries with no name or an empty one are left out.
            if (name && *name) QXObjectBase_AddVarReal(resources.obj, name, i, PROP_ENUMERABLE);
        }
    }
    QXObjectBase_AddVarObject(g_GlobalObject, "resource", resources.obj, PROP_ENUMERABLE);
    VM_PopContext();
}
