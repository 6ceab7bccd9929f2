/*
 * Finds the code for an event by climbing from an object through its parents, then runs it with
 * the current-event globals set and restored around it. Calls usually enter at
 * PerformInstanceEvent or PerformEventAll, pass the pending-room gate in PerformEventOnObject, and
 * reach PerformEvent, which looks up, counts the nesting and calls CEvent_Execute.
 * Event_PerformInherited starts again at the gate from the parent of the object that owned the
 * running event, so it depends on the globals PerformEvent sets.
 */
#include "runner/object/events.h"

#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/object/object_table.h"
#include "runner/core/runstate.h"

bool Action_Relative = false;

namespace {

// Raised and lowered in pairs by PerformEvent, on the refused path too, so it returns to 0 once
// the outermost event ends.
int32_t g_Depth = 0;

bool ValidArguments(int32_t type, int32_t sub)
{
    if (type >= 0 && type < kEventTypeCount && sub >= 0) return true;
    VM_Error("Invalid event argument");
    return false;
}

// The object's own event or its nearest ancestor's. Every step is bounded
// by the object count, so a parent cycle ends the search.
CEvent* FindUp(const CGameObject* start, int32_t type, int32_t sub, int32_t* owner)
{
    // The owner is written at each step before the test, so on success it names the record that
    // held the event. After a failed search it names the last record visited and means nothing.
    const CGameObject* o = start;
    for (int32_t steps = 0; o && steps <= Object_Count(); ++steps) {
        if (owner) *owner = o->index;
        if (CEvent* e = Object_GetOwnEvent(o, type, sub)) return e;
        if (o->parent_index < 0) break;
        o = Object_Find(o->parent_index);
    }
    return nullptr;
}

// The object's whole parent chain is tried for one sub-number before the other object's next
// ancestor is. If A has parent P, and B has parent C, a collision of A with B tries A then P
// against B, and after that A then P against C. So P's event against B wins over A's own against
// C.
CEvent* FindFrom(const CGameObject* start, int32_t startIndex, int32_t type, int32_t sub, int32_t* owner)
{
    if (owner) *owner = startIndex;
    if (!start) return nullptr;
    if (CEvent* e = FindUp(start, type, sub, owner)) return e;
    if (type != kEventCollision) return nullptr;
    // A collision event defined against an ancestor of the other object.
    const CGameObject* other = Object_Find(sub);
    for (int32_t steps = 0; other && other->parent_index >= 0 && steps <= Object_Count(); ++steps) {
        const int32_t ancestor = other->parent_index;
        other = Object_Find(ancestor);
        if (!other) break;
        if (owner) *owner = startIndex;
        if (CEvent* e = FindUp(start, kEventCollision, ancestor, owner)) return e;
    }
    return nullptr;
}

}  // namespace

CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t sub, int32_t* ownerOut)
{
    if (ownerOut) *ownerOut = objectIndex;
    if (!ValidArguments(type, sub)) return nullptr;
    return FindFrom(Object_Find(objectIndex), objectIndex, type, sub, ownerOut);
}

CEvent* Object_GetEvent(const CGameObject* object, int32_t type, int32_t sub)
{
    if (!ValidArguments(type, sub) || !object) return nullptr;
    return FindFrom(object, object->index, type, sub, nullptr);
}

bool Object_HasEvent(const CGameObject* object, int32_t type, int32_t sub)
{
    // Unlike Object_GetEvent, bad arguments here give a quiet false and raise no error, so this
    // can be used as a plain test.
    if (type < 0 || type >= kEventTypeCount || sub < 0) return false;
    return FindUp(object, type, sub, nullptr) != nullptr;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t sub)
{
    int32_t owner = objectIndex;
    CEvent* event = Event_Find(objectIndex, type, sub, &owner);
    if (!event) return;
    // The count goes up before the test: with a limit of 32, the 32nd nested event runs, and the
    // 33rd makes it 33 and is refused.
    if (++g_Depth > kMaxEventDepth) {
        VM_Error("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        --g_Depth;
        return;
    }
    const int32_t savedObject = Event_CurrentObject, savedType = Event_CurrentType,
                  savedNumber = Event_CurrentNumber;
    // The owner, not the object asked for, is stored. Were it the instance's own object, an
    // inherited call made inside a parent's event would find that same event again and never climb
    // further.
    Event_CurrentObject = owner;
    Event_CurrentType = type;
    Event_CurrentNumber = sub;
    CEvent_Execute(event, self, other);
    --g_Depth;
    // Events nest, so the outer event's values must come back for the code that continues after
    // this one.
    Event_CurrentObject = savedObject;
    Event_CurrentType = savedType;
    Event_CurrentNumber = savedNumber;
}

void PerformEventOnObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t sub)
{
    // Clean-up is decided before the pending-room test, so it still runs while a room change
    // waits.
    if (type == kEventCleanUp) {
        if (!Code_ErrorFlag) PerformEvent(self, other, objectIndex, type, sub);
        return;
    }
    if (Run_PendingRoom == kPendingNone) {
        PerformEvent(self, other, objectIndex, type, sub);
        return;
    }
    if (!((self && self->persistent) || Room_CurrentIsPersistent())) return;
    switch (type) {
    case kEventCreate:
    case kEventDestroy:
    case kEventAlarm:
    case kEventOther:
    case kEventPreCreate: PerformEvent(self, other, objectIndex, type, sub); break;
    default: break;
    }
}

void PerformInstanceEvent(CInstance* instance, CInstance* other, int32_t type, int32_t sub)
{
    if (instance) PerformEventOnObject(instance, other, instance->object_index, type, sub);
}

void PerformEventAll(int32_t type, int32_t sub)
{
    // Tested once for the whole pass. If an event requests a room midway, the walk goes on and
    // PerformEventOnObject decides for each remaining instance.
    if (Run_PendingRoom != kPendingNone) return;
    RoomList* list = Room_ActiveInstances();
    if (!list) return;
    for (CInstance* i = list->head; i;) {
        CInstance* next = i->next;
        if (Instance_IsActive(i)) PerformEventOnObject(i, i, i->object_index, type, sub);
        i = next;
    }
}

void Event_PerformInherited(CInstance* self, CInstance* other)
{
    const CGameObject* owner = Object_Find(Event_CurrentObject);
    // With object 7 a child of 5 and 5 a child of 2, an event found on 5 continues at 2, even when
    // the instance is a 7. A missing parent ends the call quietly.
    if (!owner || !Object_Find(owner->parent_index)) return;
    PerformEventOnObject(self, other, owner->parent_index, Event_CurrentType, Event_CurrentNumber);
}

void Event_RunTimelineMoment(CInstance* self, CInstance* other, int32_t timelineIndex, int32_t momentIndex)
{
    if (Run_PendingRoom != kPendingNone) return;
    TimeLine_RunMoment(self, other, timelineIndex, momentIndex);
}

bool CEvent_Execute(CEvent* event, CInstance* self, CInstance* other)
{
    // Saved and put back so that a nested event neither sees nor changes the flag of the code that
    // triggered it.
    const bool relative = Action_Relative;
    Action_Relative = false;
    Value result;
    Value_SetUndefined(&result);
    const bool ok = Code_ExecuteReporting(self, other, event->code, &result, 0);
    Value_Free(&result);
    Action_Relative = relative;
    return ok;
}

int32_t Event_Depth() { return g_Depth; }
