/*
 * Advances the running game by one frame. Run_FrameStep reads the clock and input, animates the
 * active instances, runs the event passes in a fixed order, then draws and counts the frame. The
 * passes walk the room's active list while event code runs, so changes of activation, object and
 * depth wait in shared pending arrays until Run_ProcessPending applies them between passes. A
 * waiting room change ends the frame at the next such gap. Passes take a stamp from EventStamp,
 * which sets instances created during a pass apart from those that were there before.
 */
#include "runner/run/room_draw.h"
#include "runner/run/frame_step.h"

#include <cmath>

#include "runner/core/thread.h"
#include "runner/graphics/render_state.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/run/event_dispatch.h"
#include "runner/input/input_passes.h"
#include "runner/input/io.h"
#include "runner/input/joystick.h"
#include "runner/io/async_requests.h"
#include "runner/run/room.h"
#include "runner/run/room_change.h"
#include "runner/run/rooms.h"
#include "runner/run/run.h"
#include "runner/run/saved_game.h"
#include "runner/run/timelines.h"

void (*Run_FrameStepHook)() = nullptr;
int64_t Run_DeltaTime = 0;

namespace {

int64_t g_LastStepTime = 0;

// Subsystems that do not exist yet keep their place in the frame.
void Network_Service() {}
void ParticleSystem_UpdateAll() {}

bool HasShape(const CInstance* i)
{
    SpriteShape shape;
    return Sprite_GetShape(i->sprite_index, &shape) || Sprite_GetShape(i->mask_index, &shape);
}

// Applies the queued changes, then reports whether a room change is waiting. Run_FrameStep returns
// when this is true, which leaves out the remaining passes, the drawing and the step count.
bool AfterPass()
{
    Run_ProcessPending();
    return Run_PendingRoom != kPendingNone;
}

}  // namespace

void Run_ProcessPending()
{
    CGameRoom* room = Run_CurrentRoom;
    // The count only signals that something changed: the entries are not read, and each instance's
    // deactivated flag is compared with the list it is on. This has to run before the depth step
    // below, which trusts the flag to tell which list holds an instance.
    if (PendingActivations.count > 0) {
        if (room) {
            for (CInstance* i = room->deactivatedInstances.head; i;) {
                CInstance* next = i->next;
                if (!i->deactivated) {
                    RoomList_Unlink(&room->deactivatedInstances, i);
                    RoomList_InsertByDepth(&room->activeInstances, i);
                    if (i->object) Object_AddInstance(i->object, i);
                }
                i = next;
            }
            for (CInstance* i = room->activeInstances.head; i;) {
                CInstance* next = i->next;
                if (i->deactivated) {
                    RoomList_Unlink(&room->activeInstances, i);
                    RoomList_Append(&room->deactivatedInstances, i);
                    if (i->object) Object_RemoveInstance(i->object, i);
                }
                i = next;
            }
        }
        InstancePtrArray_Clear(&PendingActivations);
    }
    if (PendingObjectChanges.count > 0) {
        for (int32_t k = 0; k < PendingObjectChanges.count; ++k) CInstance_RefreshLists(PendingObjectChanges.items[k]);
        InstancePtrArray_Clear(&PendingObjectChanges);
    }
    if (PendingDepthSorts.count > 0) {
        if (room) {
            // All queued instances leave the list before any goes back, so each insertion by depth
            // meets only instances already in order, not one whose depth has changed but whose
            // place has not.
            for (int32_t k = 0; k < PendingDepthSorts.count; ++k)
                if (!PendingDepthSorts.items[k]->deactivated)
                    RoomList_Unlink(&room->activeInstances, PendingDepthSorts.items[k]);
            for (int32_t k = 0; k < PendingDepthSorts.count; ++k)
                if (!PendingDepthSorts.items[k]->deactivated)
                    RoomList_InsertByDepth(&room->activeInstances, PendingDepthSorts.items[k]);
        }
        InstancePtrArray_Clear(&PendingDepthSorts);
    }
}

// Wraps before raising the animation end event, so the handler sees an index in the new cycle.
// With 4 images, 3.75 plus a speed of 0.5 gives 4.25, which becomes 0.25; backwards, 0.25 minus
// 0.5 gives -0.25, which becomes 3.75.
void CInstance_PreStep(CInstance* i)
{
    i->image_index = float(double(i->image_index) + double(i->image_speed));
    const int32_t n = CInstance_GetImageNumber(i);
    if (std::trunc(double(i->image_index)) >= n) {
        i->image_index = float(double(i->image_index) - n);
        PerformInstanceEvent(i, i, kEventOther, kOtherAnimationEnd);
    } else if (i->image_index < 0) {
        i->image_index = float(double(i->image_index) + n);
        PerformInstanceEvent(i, i, kEventOther, kOtherAnimationEnd);
    }
}

void Event_StepPass(int32_t kind)
{
    const uint64_t stamp = EventStamp++;
    Event_ForEventInstances(kEventStep, kind, stamp, [kind](CInstance* i) { PerformInstanceEvent(i, i, kEventStep, kind); });
}

void Event_AlarmPass()
{
    // One stamp serves every alarm, so an instance created by one alarm's event still counts as
    // new for the alarms after it.
    const uint64_t stamp = EventStamp++;
    for (int32_t a = 0; a < kAlarmCount; ++a) {
        Event_ForEventInstances(kEventAlarm, a, stamp, [a](CInstance* i) {
            // A negative alarm is idle. One set to 2 drops to 1, then to 0, where its event is
            // raised; the next pass takes it to -1, where it rests. The count drops before the
            // event, so a handler can set the alarm again.
            if (i->alarm[a] < 0) return;
            --i->alarm[a];
            if (i->alarm[a] == 0) PerformInstanceEvent(i, i, kEventAlarm, a);
        });
    }
}

void Event_TimelinePass()
{
    const uint64_t stamp = EventStamp++;
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        CTimeLine* tl = i->timeline_running && i->timeline_index >= 0 ? TimeLine_Get(i->timeline_index) : nullptr;
        const int32_t count = tl ? CTimeLine_GetMomentCount(tl) : 0;
        if (Event_SkipInstance(i, stamp) || count <= 0) {
            i = next;
            continue;
        }
        // These copies keep the step's range and timeline fixed even when a moment's code changes
        // the instance's own values.
        const float p = i->timeline_position;
        const float s = i->timeline_speed;
        const int32_t index = i->timeline_index;
        if (s == 0) {
            // With no speed, moments run only if other code moved the position forward: previous 1
            // and position 3 run the moments at 1 and 2, but not the one at 3.
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, p);
            for (int32_t m = CTimeLine_FirstAtOrAfter(tl, i->timeline_previous); m < end; ++m)
                Event_RunTimelineMoment(i, i, index, m);
        } else if (s > 0) {
            // The range is half open. From 2 at speed 2, the moments at 2 and 3 run and the one at
            // 4 is left for the next step, so it does not run twice.
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, double(p) + double(s));
            for (int32_t m = CTimeLine_FirstAtOrAfter(tl, p); m < end; ++m) Event_RunTimelineMoment(i, i, index, m);
        } else {
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, double(p) + double(s));
            for (int32_t m = CTimeLine_LastAtOrBefore(tl, p); m >= 0 && m > end; --m)
                Event_RunTimelineMoment(i, i, index, m);
        }
        // A position set by a moment's code stands; otherwise the timeline advances by its speed.
        if (i->timeline_position == p) i->timeline_position = float(double(p) + double(s));
        i->timeline_previous = p;
        // A moment may have deleted the timeline.
        tl = TimeLine_Get(index);
        const int32_t left = tl ? CTimeLine_GetMomentCount(tl) : 0;
        if (i->timeline_loop && left > 0) {
            const float last = float(CTimeLine_GetMomentTime(tl, left - 1));
            // The test is strict because a position equal to the last moment's time has not run
            // that moment yet.
            if (s >= 0 && i->timeline_position > last) i->timeline_position = 0;
            if (s < 0 && i->timeline_position < 0) i->timeline_position = last;
        }
        i = next;
    }
}

// Makes two separate passes: outside needs the whole bounding box beyond one side of the room,
// boundary needs only one edge over. In a room 640 wide, a box from 630 to 650 is crossing but not
// outside, and one from 650 to 670 is both.
void Event_OutsidePass()
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    const float width = float(room->width), height = float(room->height);

    uint64_t stamp = EventStamp++;
    Event_ForEventInstances(kEventOther, kOtherOutside, stamp, [&](CInstance* i) {
        bool outside;
        if (!HasShape(i)) {
            outside = i->x < 0 || i->x > width || i->y < 0 || i->y > height;
        } else {
            CInstance_RefreshBoundingBox(i);
            outside = float(i->bbox_right) < 0 || float(i->bbox_left) > width || float(i->bbox_bottom) < 0 ||
                      float(i->bbox_top) > height;
        }
        if (!outside) {
            i->outside_room = 0;
            return;
        }
        // Raised once on leaving, not every frame spent outside.
        if (!i->outside_room) PerformInstanceEvent(i, i, kEventOther, kOtherOutside);
        i->outside_room = 1;
    });

    stamp = EventStamp++;
    Event_ForEventInstances(kEventOther, kOtherBoundary, stamp, [&](CInstance* i) {
        bool crossing;
        if (!HasShape(i)) {
            crossing = i->x < 0 || i->x > width || i->y < 0 || i->y > height;
        } else {
            CInstance_RefreshBoundingBox(i);
            crossing = float(i->bbox_left) < 0 || float(i->bbox_right) > width || float(i->bbox_top) < 0 ||
                       float(i->bbox_bottom) > height;
        }
        if (crossing) PerformInstanceEvent(i, i, kEventOther, kOtherBoundary);
    });
    // Views: the outside-view and view-boundary events wait for the views.
}

bool Motion_UpdateAll(bool)
{
    // Instances made during this pass still move; only the end-of-path event
    // leaves them out.
    const uint64_t stamp = EventStamp++;
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return false;
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        Instance_Prefetch(next);
        if (Instance_IsActive(i)) {
            CInstance_ApplyFrictionGravity(i);
            if (CInstance_StepPath(i) && i->creation_stamp <= stamp)
                PerformInstanceEvent(i, i, kEventOther, kOtherEndOfPath);
            // This follows the end-of-path event, so speeds set by its handler already move the
            // instance in this frame.
            CInstance_SetPosition(i, float(double(i->x) + double(i->hspeed)), float(double(i->y) + double(i->vspeed)));
        }
        i = next;
    }
    // False makes Run_FrameStep run the collision pass.
    return false;
}

void Run_FrameStep()
{
    const int64_t now = Clock_Microseconds();
    Run_DeltaTime = now - g_LastStepTime;
    g_LastStepTime = now;
    VM_CollectGarbage();
    g_RenderStateCache.DirtyAll();
    Run_ApplyPendingLoad();
    if (Run_FrameStepHook) Run_FrameStepHook();
    IO_Update();

    // Read only after the pending load and the hook, so that a room replaced by either is the one
    // stepped.
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    bool anyTimeline = false;
    bool anyPath = false;
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        Instance_Prefetch(next);
        i->xprevious = i->x;
        i->yprevious = i->y;
        i->path_positionprevious = i->path_position;
        CInstance_PreStep(i);
        // Sampled after the animation event. If no timeline was running here, one started by the
        // first step pass waits until the next frame.
        anyTimeline = anyTimeline || i->timeline_running;
        anyPath = anyPath || i->path_index >= 0;
        i = next;
    }

    Event_StepPass(1);
    if (AfterPass()) return;
    Network_Service();
    if (AfterPass()) return;
    if (anyTimeline) Event_TimelinePass();
    if (AfterPass()) return;
    Event_AlarmPass();
    if (AfterPass()) return;
    Event_KeyboardPass();
    if (AfterPass()) return;
    Event_JoystickPass();
    if (AfterPass()) return;
    HandleMouse();
    if (AfterPass()) return;
    Event_StepPass(0);
    if (AfterPass()) return;
    const bool physics = Motion_UpdateAll(anyPath);
    if (AfterPass()) return;
    Event_OutsidePass();
    if (AfterPass()) return;
    Async_ProcessRequests();
    if (AfterPass()) return;
    if (!physics) {
        Collision_EventPass();
        if (AfterPass()) return;
    }
    Event_StepPass(2);
    if (AfterPass()) return;
    ParticleSystem_UpdateAll();

    // Placed after the last event pass, so that no pass above has a marked instance taken out from
    // under its walk by this call.
    Room_RemoveMarkedInstances();
    if (Run_DrawEventsEnabled) {
        DrawRoom();
        Run_ProcessPending();
    }
    if (Run_CurrentRoom) Room_ScrollBackgrounds(Run_CurrentRoom);
    Run_ProcessPending();
    ++Run_StepCount;
}
