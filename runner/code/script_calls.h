// What compiled functions need of the runner to run as script code: the
// script call stack that error reports print, the `with` statement, and the
// context stack of the runtime object model.
//
// A compiled `with` is always:
//     WithIterator it;
//     if (With_Begin(&it, &self, &other, target) > 0) {
//         do { block } while (With_Next(&it, &self, &other));
//     }
//     With_End(&it, &self, &other);
#pragma once
#include <cstdint>

#include "runner/code/errors.h"

struct CInstance;
struct QXObjectBase;

// Links a call-stack frame for its lifetime, through the head the code table
// handed over; the previous head comes back also when an exception passes.
class ScriptFrameScope {
public:
    explicit ScriptFrameScope(const char* name);
    ~ScriptFrameScope();
    ScriptFrameScope(const ScriptFrameScope&) = delete;
    ScriptFrameScope& operator=(const ScriptFrameScope&) = delete;
    void SetLine(int32_t line) { frame_.line = line; }

private:
    ScriptFrame frame_;
    ScriptFrame** head_;
};

struct WithIterator {
    CInstance* saved_self;
    CInstance* saved_other;
    CInstance** list;    // entry 0 is a null sentinel; null when there is no pass
    CInstance** cursor;  // walks the list backwards
};

// The number of passes: -1 for local, global and noone, 0 when the target
// names nothing. During the passes self is each instance the target names
// (-2: the saved other) and other is the saved self. -3 visits the room's
// active instances from the last to the first; an object index its
// instances (and its descendants') from the last collected to the first.
int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
// Moves self to the next instance; false at the end. Instances are not tested
// again: one destroyed by an earlier pass still gets its own.
bool With_Next(WithIterator* it, CInstance** self, CInstance** other);
// Frees the list and puts self and other back.
void With_End(WithIterator* it, CInstance** self, CInstance** other);
// The object case of With_Begin.
int32_t With_CollectObjectInstances(WithIterator* it, CInstance** self, CInstance** other, int32_t objectIndex);

// The self objects of the runtime object model. Pushes happen only when
// objects are values; pops and reads always.
void VM_PushContext(QXObjectBase* object);
void VM_PopContext();
QXObjectBase* VM_CurrentContext();
// The stack's entries, bottom first, for the collector's roots.
int32_t VM_ContextCount();
QXObjectBase* VM_ContextAt(int32_t index);
void VM_FreeContextStack();
class ContextScope {
public:
    explicit ContextScope(QXObjectBase* object) { VM_PushContext(object); }
    ~ContextScope() { VM_PopContext(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// A new object holding a script call's locals, named "Locals".
QXObjectBase* VM_NewLocals(int32_t slotCount);
