// Performing events: finding an object's event through its parent chain,
// running it with an instance as self and another as other, with the
// current-event globals (event_type, event_number, event_object) set around
// it and a bound on nesting.
#pragma once
#include <cstdint>

struct CEvent;
struct CGameObject;
struct CInstance;

enum EventType : int32_t {
    kEventCreate = 0,
    kEventDestroy = 1,
    kEventAlarm = 2,
    kEventStep = 3,
    kEventCollision = 4,
    kEventKeyboard = 5,
    kEventMouse = 6,
    kEventOther = 7,
    kEventDraw = 8,
    kEventKeyPress = 9,
    kEventKeyRelease = 10,
    kEventTrigger = 11,
    kEventCleanUp = 12,
    kEventGesture = 13,
    kEventPreCreate = 14,
};

enum EventStepNumber : int32_t { kStepNormal = 0, kStepBegin = 1, kStepEnd = 2 };

enum EventOtherNumber : int32_t {
    kOtherOutside = 0,
    kOtherBoundary = 1,
    kOtherGameStart = 2,
    kOtherGameEnd = 3,
    kOtherRoomStart = 4,
    kOtherRoomEnd = 5,
    kOtherNoMoreLives = 6,
    kOtherAnimationEnd = 7,
    kOtherEndOfPath = 8,
    kOtherNoMoreHealth = 9,
    kOtherUser0 = 10,  // user events 0..15 are 10..25
    kOtherCloseButton = 30,
    kOtherOutsideView0 = 40,
    kOtherBoundaryView0 = 50,
};

enum EventDrawNumber : int32_t {
    kDrawNormal = 0,
    kDrawGui = 64,
    kDrawBegin = 72,
    kDrawEnd = 73,
    kDrawGuiBegin = 74,
    kDrawGuiEnd = 75,
    kDrawPre = 76,
    kDrawPost = 77,
};

// Nested PerformEvent calls allowed; one more is refused with a fatal error.
constexpr int kMaxEventDepth = 32;

// The drag-and-drop relative flag of the action library; cleared while an
// event runs.
extern bool Action_Relative;

// The event an instance of the object performs for (type, sub): its own or
// its nearest ancestor's; for a collision event, also one defined against an
// ancestor of the other object (the nearest first). ownerOut gets the index
// of the object whose list held it. A type outside 0..14 or a negative sub
// is the fatal error "Invalid event argument".
CEvent* Event_Find(int32_t objectIndex, int32_t type, int32_t sub, int32_t* ownerOut);
CEvent* Object_GetEvent(const CGameObject* object, int32_t type, int32_t sub);
// The object or an ancestor has (type, sub); no collision rule.
bool Object_HasEvent(const CGameObject* object, int32_t type, int32_t sub);

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t sub);
// The gate in front of PerformEvent: while a room change is pending only the
// create, destroy, alarm, other and pre-create events of persistent selves
// (or in a persistent room) run; a clean-up event does not run after a code
// error.
void PerformEventOnObject(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t sub);
// The form the frame passes and compiled code use; nothing for null.
void PerformInstanceEvent(CInstance* instance, CInstance* other, int32_t type, int32_t sub);
// Every active instance of the current room as its own self and other.
void PerformEventAll(int32_t type, int32_t sub);
// The parent's version of the event being performed (event_inherited).
void Event_PerformInherited(CInstance* self, CInstance* other);
// A timeline moment: nothing while a room change is pending.
void Event_RunTimelineMoment(CInstance* self, CInstance* other, int32_t timelineIndex, int32_t momentIndex);

// Runs the event's code for self and other, errors reported; false when an
// error was met.
bool CEvent_Execute(CEvent* event, CInstance* self, CInstance* other);

// The nesting depth of PerformEvent right now.
int32_t Event_Depth();
