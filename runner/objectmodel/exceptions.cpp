/*
 * Keeps one pending exception and moves the interpreter to the block that handles it. The try
 * builtins push and pop hooks on a list kept in the running frame. JS_Throw stores the value, and
 * JS_FindExceptionHandler searches from the current run outward, returning from frames without
 * hooks, then sets the run's position and the shared handler variables. F_JS_FinishCatch ends the
 * pending state, while F_JS_FinishFinally searches again if an exception is still pending.
 */
#include "runner/objectmodel/exceptions.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/vm.h"
#include "runner/code/vm_internal.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

// Holds its own copy of the thrown value, which is freed when another throw replaces it or
// JS_ClearPendingException runs.
Value JS_PendingException = {{0}, 0, KIND_UNDEFINED};
bool JS_ExceptionPending = false;
bool JS_HandlerTransfer = false;
uint8_t* JS_HandlerStackTop = nullptr;
// The run whose position was moved to a handler; null again after the catch has finished.
VMExecContext* JS_HandlerRecord = nullptr;

namespace {

// The frame keeps the head of its hook list as a 64-bit integer in one 8-byte slot; 0 means no
// hooks.
TryHook* HooksOf(const uint8_t* frame)
{
    return reinterpret_cast<TryHook*>(intptr_t(VM_Peek<int64_t>(frame + kFrameTry * 8)));
}

void SetHooks(uint8_t* frame, TryHook* hook) { VM_Poke(frame + kFrameTry * 8, int64_t(intptr_t(hook))); }

uint8_t* OuterFrame(const VMExecContext* c, const uint8_t* frame)
{
    const int64_t link = VM_Peek<int64_t>(frame + kFrameLink * 8);
    // A link is the distance from the end of the stack block, and a negative one marks the
    // outermost frame. With a stack size of 4096 and a link of 256 the outer frame is at block +
    // 3840.
    return link < 0 ? nullptr : c->block + c->stackSize - link;
}

// The catch block comes first; the finally block is the target only when there is no catch. With
// neither, the result is -1.
int32_t HandlerOffset(const TryHook* hook)
{
    return hook->catchOffset != -1 ? hook->catchOffset : hook->finallyOffset;
}

// Whether the search would reach a handler: the frames it would return from
// are only walked here, so that a throw nobody catches leaves every frame as
// it was and the run can go on after the throwing builtin.
bool HandlerExists()
{
    for (VMExecContext* rec = VM_CurrentRun(); rec; rec = rec->caller) {
        uint8_t* frame = rec->frame;
        // Counts down a copy of the depth, so the run's own record does not change. The walk stops
        // at the first frame with hooks, as the real search does.
        for (int32_t depth = rec->depth; depth > 0 && frame && !HooksOf(frame); --depth)
            frame = OuterFrame(rec, frame);
        if (frame && HooksOf(frame) && HandlerOffset(HooksOf(frame)) != -1) return true;
    }
    return false;
}

// The returned pointer leads into the property's string, so ErrorText copies it at once.
const char* OwnText(QXObjectBase* o, const char* name)
{
    Value v;
    JS_GetOwnProperty(o, &v, name);
    return Value_Kind(&v) == KIND_STRING && v.str && v.str->text ? v.str->text : "";
}

// An error object whose kind has no toString yet (the libraries are not
// built) is still named, as its toString would name it.
bool ErrorText(Value* out)
{
    QXObjectBase* o = Value_Kind(&JS_PendingException) == KIND_OBJECT ? JS_PendingException.obj : nullptr;
    if (!o || !o->class_name || std::strcmp(o->class_name, "Error") != 0) return false;
    const std::string name = OwnText(o, "name");
    const std::string message = OwnText(o, "message");
    // The name TypeError with the message bad gives TypeError: bad; if one of them is empty, the
    // other stands alone without the colon.
    const std::string text = name.empty() ? message : message.empty() ? name : name + ": " + message;
    Value_SetString(out, text.c_str());
    return true;
}

void Report()
{
    Value text;
    // The value starts out unset so that the check for freeing it is well defined even if
    // JS_ToString fails without writing it.
    text.i64 = 0;
    text.flags = 0;
    text.kind = KIND_UNSET;
    if (JS_ToString(&text, &JS_PendingException) != 0 || Value_Kind(&text) != KIND_STRING || !text.str ||
        !text.str->text) {
        if (Value_NeedsFree(&text)) Value_Free(&text);
        text.kind = KIND_UNSET;
        if (!ErrorText(&text)) return;
    }
    Value stack;
    stack.i64 = 0;
    stack.flags = 0;
    stack.kind = KIND_UNSET;
    Value stackText;
    Value_SetUndefined(&stackText);
    const char* callstack = "NO CALLSTACK";
    if (Value_Kind(&JS_PendingException) == KIND_OBJECT && JS_PendingException.obj) {
        JS_GetProperty(JS_PendingException.obj, &stack, "callstack");
        if (Value_Kind(&stack) != KIND_UNSET && JS_ToString(&stackText, &stack) == 0 &&
            Value_Kind(&stackText) == KIND_STRING && stackText.str && stackText.str->text)
            callstack = stackText.str->text;
    }
    // callstack may point into stackText, so both texts are freed only after the message is out.
    VM_Error("Unable to find a handler for exception %s\n%s\n", text.str->text, callstack);
    Value_Free(&text);
    if (Value_NeedsFree(&stackText)) Value_Free(&stackText);
}

}  // namespace

void JS_FindExceptionHandler()
{
    if (!HandlerExists()) {
        // F_JS_FinishFinally reads this flag after the search to tell whether a handler was found.
        JS_HandlerTransfer = false;
        Report();
        return;
    }
    bool found = false;
    for (VMExecContext* rec = VM_CurrentRun(); rec && !found; rec = rec->caller) {
        uint8_t* frame = rec->frame;
        uint8_t* top = frame;
        while (rec->depth > 0 && frame && !HooksOf(frame)) {
            // Unlike the walk in HandlerExists, this really returns from the frame and changes
            // rec->frame and the stack top.
            top = VM_ReturnFrame(nullptr, rec);
            frame = rec->frame;
        }
        JS_HandlerStackTop = top;
        JS_HandlerTransfer = true;
        if (frame && HooksOf(frame)) {
            const int32_t offset = HandlerOffset(HooksOf(frame));
            if (offset != -1) {
                rec->pc = offset;
                // The map has one entry for each 4 bytes of code, so offset 40 reads entry 10. An
                // offset outside the code gives the position just past the last entry.
                rec->instruction = offset >= 0 && offset < rec->length ? rec->offsetMap[offset / 4] : rec->length / 4;
                JS_HandlerRecord = rec;
                found = true;
            }
        }
    }
}

void JS_FreeFrameTryHooks(uint8_t* frame)
{
    for (TryHook* hook = HooksOf(frame); hook;) {
        // The link must be read before the hook is freed. The slot is cleared at the end, so a
        // second call finds nothing to free.
        TryHook* previous = hook->previous;
        std::free(hook);
        hook = previous;
    }
    SetHooks(frame, nullptr);
}

void JS_ClearPendingException()
{
    if (Value_NeedsFree(&JS_PendingException)) Value_Free(&JS_PendingException);
    Value_SetUndefined(&JS_PendingException);
    JS_ExceptionPending = false;
    JS_HandlerTransfer = false;
    JS_HandlerRecord = nullptr;
}

void JS_Throw(const Value* value)
{
    Value copy;
    // The copy is made before the old exception is freed, because value may point at the pending
    // exception itself when it is thrown again.
    Value_Copy(&copy, value);
    if (Value_NeedsFree(&JS_PendingException)) Value_Free(&JS_PendingException);
    JS_PendingException = copy;
    JS_ExceptionPending = true;
    JS_FindExceptionHandler();
}

void F_JS_TryHook(Value*, CInstance*, CInstance*, int argc, Value* args)
{
    VMExecContext* rec = VM_CurrentRun();
    if (!rec || !rec->frame || argc < 2) return;
    auto* hook = static_cast<TryHook*>(std::malloc(sizeof(TryHook)));
    // The new hook goes to the head of the list, so the innermost try is found first.
    hook->previous = HooksOf(rec->frame);
    hook->catchOffset = Arg_GetInt32(args, 0);
    hook->finallyOffset = Arg_GetInt32(args, 1);
    SetHooks(rec->frame, hook);
}

void F_JS_TryUnhook(Value*, CInstance*, CInstance*, int, Value*)
{
    VMExecContext* rec = VM_CurrentRun();
    if (!rec || !rec->frame) return;
    TryHook* hook = HooksOf(rec->frame);
    if (!hook) return;
    // Removes the newest hook, so unhooks must run in the reverse order of the hooks.
    SetHooks(rec->frame, hook->previous);
    std::free(hook);
}

void F_JS_ThrowBuiltin(Value*, CInstance*, CInstance*, int argc, Value* args)
{
    Value undefinedValue;
    Value_SetUndefined(&undefinedValue);
    JS_Throw(argc > 0 ? &args[0] : &undefinedValue);
}

void F_JS_FinishCatch(Value*, CInstance*, CInstance*, int, Value*)
{
    // Only the state is cleared; the value stays until the next throw or clear.
    JS_ExceptionPending = false;
    JS_HandlerRecord = nullptr;
}

void F_JS_FinishFinally(Value* result, CInstance*, CInstance*, int, Value*)
{
    // With nothing pending, result is left as it is. Otherwise the search starts from the frame's
    // current head hook, so a hook still in place would be found again.
    if (!JS_ExceptionPending) return;
    JS_FindExceptionHandler();
    // On the way to a handler the result is dropped unread; otherwise the
    // caller's stack keeps it and needs its own reference.
    if (JS_HandlerTransfer)
        *result = JS_PendingException;
    else
        Value_Copy(result, &JS_PendingException);
}
