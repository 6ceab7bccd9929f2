/*
 * Runs one frame of the game: garbage collection, input, a walk that advances each instance's
 * animation, the update passes, drawing and scrolling. Event code can activate, re-sort or change
 * instances while a list is being walked, so such changes are queued and Run_ProcessPending
 * applies them between passes. A waiting room change is looked for at the same points and ends the
 * frame early. Passes that walk instances take a number from the shared EventStamp, which lets
 * them tell instances made during the pass from older ones.
 */
#include "runner/app/room_draw.h"
#include "runner/app/frame_step.h"

#include <cmath>

#include "runner/core/thread.h"
#include "runner/run/camera.h"
#include "runner/graphics/render_state.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/particle/particle.h"
#include "runner/object/event_dispatch.h"
#include "runner/input/input_passes.h"
#include "runner/core/io.h"
#include "runner/input/joystick.h"
#include "runner/io/async_requests.h"
#include "runner/core/frame_timer.h"
#include "runner/core/profiler.h"
#include "runner/io/network.h"
#include "runner/library/vorn_functions.h"
#include "runner/run/room.h"
#include "runner/app/room_change.h"
#include "runner/layer/layers.h"
#include "runner/run/rooms.h"
#include "runner/physics/physics.h"
#include "runner/core/runstate.h"
#include "runner/app/saved_game.h"
#include "runner/run/timelines.h"
#include "runner/steam/steam_layer.h"

void (*Run_FrameStepHook)() = nullptr;

namespace {

int64_t g_LastStepTime = 0;

// Either index is enough, the sprite being tried first. The shape itself is thrown away; callers
// use the answer to choose between the bounding box and the bare position.
bool HasShape(const CInstance* i)
{
    SpriteShape shape;
    return Sprite_GetShape(i->sprite_index, &shape) || Sprite_GetShape(i->mask_index, &shape);
}

// Called after each pass. The queues are emptied first, so they are applied even when a room
// change is waiting; on true the caller must leave the frame at once.
bool AfterPass()
{
    Run_ProcessPending();
    return Run_PendingRoom != kPendingNone;
}

bool UpdatePasses(bool anyTimeline, bool anyPath);

}  // namespace

// Applies the queued changes in a fixed order: activations, object changes, depth sorts. It moves
// instances between lists, so call it only when no walk over those lists is under way.
void Run_ProcessPending()
{
    CGameRoom* room = Run_CurrentRoom;
    if (PendingActivations.count > 0) {
        if (room) {
            // The queue only tells that something changed; the deactivated flag decides. Both
            // lists are walked in full, so an instance switched off and on again before this point
            // stays where it is.
            for (CInstance* i = room->deactivatedInstances.head; i;) {
                // Read before the move, which gives the instance new neighbours in the other list.
                CInstance* next = i->next;
                if (!i->deactivated) {
                    RoomList_Unlink(&room->deactivatedInstances, i);
                    RoomList_InsertKeepingPlace(&room->activeInstances, i);
                    if (i->object) Object_AddInstanceInOrder(i->object, i);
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
        // Emptied without a room too, so that no entry waits for a later one.
        InstancePtrArray_Clear(&PendingActivations);
    }
    if (PendingObjectChanges.count > 0) {
        for (int32_t k = 0; k < PendingObjectChanges.count; ++k) CInstance_RefreshLists(PendingObjectChanges.items[k]);
        InstancePtrArray_Clear(&PendingObjectChanges);
    }
    if (PendingDepthSorts.count > 0) {
        if (room) {
            // All are taken out before any goes back in. Otherwise an instance would be placed by
            // comparing it with others that still stand at their old depth. Deactivated ones are
            // left out, as they do not belong in the active list.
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

// The kind is the step event's subtype: UpdatePasses runs 1 before the other passes, 0 after input
// and 2 after movement and collisions.
void Event_StepPass(int32_t kind)
{
    const uint64_t stamp = EventStamp++;
    Event_ForEventInstances(kEventStep, kind, stamp, [kind](CInstance* i) { PerformInstanceEvent(i, i, kEventStep, kind); });
}

void Event_AlarmPass()
{
    // One stamp serves all the alarms, so an instance made by an early alarm's event is judged the
    // same way for the later ones.
    const uint64_t stamp = EventStamp++;
    for (int32_t a = 0; a < kAlarmCount; ++a) {
        Event_ForEventInstances(
            kEventAlarm, a, stamp,
            [a](CInstance* i) {
                // A negative alarm is idle. An alarm set to 3 goes 2, 1, 0 and fires on the third
                // pass. One left at 0 drops to -1 on the next pass without firing, so it fires
                // once unless it is set again.
                if (i->alarm[a] < 0) return;
                --i->alarm[a];
                if (i->alarm[a] == 0) PerformInstanceEvent(i, i, kEventAlarm, a);
            },
            EventReads::Record);
    }
}

void Event_TimelinePass()
{
    const uint64_t stamp = EventStamp++;
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        // A stopped instance or one without a timeline gets null here, which makes the count 0 and
        // skips it below.
        CTimeLine* tl = i->timeline_running && i->timeline_index >= 0 ? TimeLine_Get(i->timeline_index) : nullptr;
        const int32_t count = tl ? CTimeLine_GetMomentCount(tl) : 0;
        if (Event_SkipInstance(i, stamp) || count <= 0) {
            i = next;
            continue;
        }
        // Copied because a moment's code may change all three while the moments are being run.
        const float p = i->timeline_position;
        const float s = i->timeline_speed;
        const int32_t index = i->timeline_index;
        // At speed 0 the position moves only when something sets it, so the moments from the
        // previous position up to the new one are run. From 2 to 5 that is those at 2, 3 and 4;
        // the one at 5 waits.
        if (s == 0) {
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, p);
            for (int32_t m = CTimeLine_FirstAtOrAfter(tl, i->timeline_previous); m < end; ++m)
                Event_RunTimelineMoment(i, i, index, m);
        } else if (s > 0) {
            // The end is left out so that no moment runs twice: at position 5 and speed 1 the
            // moment at 5 runs now and the one at 6 on the next step.
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, double(p) + double(s));
            for (int32_t m = CTimeLine_FirstAtOrAfter(tl, p); m < end; ++m) Event_RunTimelineMoment(i, i, index, m);
        } else {
            const int32_t end = CTimeLine_FirstAtOrAfter(tl, double(p) + double(s));
            for (int32_t m = CTimeLine_LastAtOrBefore(tl, p); m >= 0 && m > end; --m)
                Event_RunTimelineMoment(i, i, index, m);
        }
        // A position that a moment has set stands; only an unchanged one is advanced.
        if (i->timeline_position == p) i->timeline_position = float(double(p) + double(s));
        i->timeline_previous = p;
        // A moment may have deleted the timeline.
        tl = TimeLine_Get(index);
        const int32_t left = tl ? CTimeLine_GetMomentCount(tl) : 0;
        if (i->timeline_loop && left > 0) {
            // Wraps only past the last moment, not on it. With the last at 10, position 10 stays
            // so that its moment can still run, and 11 goes to 0. Backwards, -1 goes to 10.
            const float last = float(CTimeLine_GetMomentTime(tl, left - 1));
            if (s >= 0 && i->timeline_position > last) i->timeline_position = 0;
            if (s < 0 && i->timeline_position < 0) i->timeline_position = last;
        }
        i = next;
    }
}

// A view's rectangle in room coordinates; a rotated view also keeps its
// corners (clockwise on screen) for the edge tests.
struct ViewBounds {
    // For a rotated view these four are the upright box around it, good for a quick first test;
    // the corners are filled only then.
    float left = 0, top = 0, right = 0, bottom = 0;
    bool rotated = false;
    float corners[8] = {};
};

ViewBounds ViewBounds_Of(const RoomView& record)
{
    ViewBounds b;
    // A hidden view gives an empty rectangle at the origin; the view passes skip such views.
    if (!record.visible) return b;
    // Layer-format views show what their camera sees.
    RoomView v = record;
    // Without a camera the view's own record stands, its angle included.
    if (Run_LayeredRooms) {
        if (const CCamera* c = Camera_Get(record.camera)) {
            v.x = c->viewX, v.y = c->viewY, v.width = c->viewWidth, v.height = c->viewHeight;
            v.angle = c->angle;
        }
    }
    // A view this close to upright is treated as not rotated, with its edges rounded to whole
    // pixels.
    if (std::fabs(v.angle) <= 0.0001f) {
        b.left = std::round(v.x);
        b.top = std::round(v.y);
        b.right = std::round(v.x + v.width);
        b.bottom = std::round(v.y + v.height);
        return b;
    }
    b.rotated = true;
    // The sign is turned because y grows downwards, so a positive angle turns anticlockwise on
    // screen. A view of 200 by 100 centred on (100, 50) at 90 degrees has its first corner moved
    // from (0, 0) to (50, 150), and its upright box runs from 50 to 150 across and from -50 to 150
    // down.
    const double a = -double(v.angle) * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = double(v.x) + double(v.width) / 2, cy = double(v.y) + double(v.height) / 2;
    const double hx[4] = {-1, 1, 1, -1}, hy[4] = {-1, -1, 1, 1};
    // Starting values beyond any corner, so that the first one replaces them all.
    b.left = b.top = 1e30f;
    b.right = b.bottom = -1e30f;
    for (int k = 0; k < 4; ++k) {
        const double dx = hx[k] * double(v.width) / 2, dy = hy[k] * double(v.height) / 2;
        const float px = float(cx + dx * c - dy * s), py = float(cy + dx * s + dy * c);
        b.corners[2 * k] = px;
        b.corners[2 * k + 1] = py;
        b.left = std::min(b.left, px), b.right = std::max(b.right, px);
        b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
    }
    return b;
}

// Negative: the point is outside that edge of the rotated view.
double ViewEdgeProduct(const ViewBounds& b, int e, float x, float y)
{
    // The cross product of the edge and the way from its start to the point. For an edge from (0,
    // 0) to (10, 0), the point (5, 3) gives 30 and lies inside, (5, -3) gives -30. A point on the
    // line gives 0 and does not count as outside. The remainder joins the last corner to the
    // first.
    const float cx = b.corners[2 * e], cy = b.corners[2 * e + 1];
    const float dx = b.corners[2 * ((e + 1) % 4)] - cx, dy = b.corners[2 * ((e + 1) % 4) + 1] - cy;
    return double(dx) * (double(y) - cy) - double(dy) * (double(x) - cx);
}

// Whether all n points lie outside one same edge (the shape is outside).
bool ViewBounds_AnyOutside(const ViewBounds& b, const float* points, int n)
{
    // It has to be the same edge for all points: a large box can have each corner outside some
    // edge and still cover the view.
    for (int e = 0; e < 4; ++e) {
        bool all = true;
        for (int k = 0; k < n && all; ++k) all = ViewEdgeProduct(b, e, points[2 * k], points[2 * k + 1]) < 0;
        if (all) return true;
    }
    return false;
}

// Whether some point lies outside some edge (the shape is not wholly inside).
bool ViewBounds_SomeOutside(const ViewBounds& b, const float* points, int n)
{
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < n; ++k)
            if (ViewEdgeProduct(b, e, points[2 * k], points[2 * k + 1]) < 0) return true;
    return false;
}

// The upright test comes first and settles the matter for a view that is not rotated. A box near
// the corner of a rotated view's upright box can pass it and still miss the view, which the edge
// test then finds. Boxes that only touch are not outside.
bool ViewBounds_BoxOutside(const ViewBounds& b, const CInstance* i)
{
    if (float(i->bbox_right) < b.left || float(i->bbox_left) > b.right || float(i->bbox_bottom) < b.top ||
        float(i->bbox_top) > b.bottom)
        return true;
    if (!b.rotated) return false;
    const float corners[8] = {float(i->bbox_left),  float(i->bbox_top),   float(i->bbox_right), float(i->bbox_top),
                              float(i->bbox_right), float(i->bbox_bottom), float(i->bbox_left), float(i->bbox_bottom)};
    return ViewBounds_AnyOutside(b, corners, 4);
}

// Runs four rounds in turn, each with its own stamp: outside the room, across the room's edge,
// outside each view, across each view's edge. An instance without a shape is judged by its
// position, except in the last round, which leaves it out.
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
            // The instance may have moved since its box was last worked out, so the box is brought
            // up to date before it is read.
            CInstance_RefreshBoundingBox(i);
            outside = float(i->bbox_right) < 0 || float(i->bbox_left) > width || float(i->bbox_bottom) < 0 ||
                      float(i->bbox_top) > height;
        }
        if (!outside) {
            // Coming back clears the mark, so the next time it leaves the event is raised again.
            i->outside_room = 0;
            return;
        }
        // Raised once on leaving, not every frame spent outside.
        if (!i->outside_room) PerformInstanceEvent(i, i, kEventOther, kOtherOutside);
        // Set after the event, so a value the handler gives outside_room does not last.
        i->outside_room = 1;
    }, EventReads::Record);

    stamp = EventStamp++;
    Event_ForEventInstances(kEventOther, kOtherBoundary, stamp, [&](CInstance* i) {
        bool crossing;
        if (!HasShape(i)) {
            crossing = i->x < 0 || i->x > width || i->y < 0 || i->y > height;
        } else {
            CInstance_RefreshBoundingBox(i);
            // Unlike the event above, this one comes on every frame. In a room 640 wide, a box
            // from 630 to 650 gets only this event; one from 650 to 670 passes this test too,
            // although it is wholly outside.
            crossing = float(i->bbox_left) < 0 || float(i->bbox_right) > width || float(i->bbox_top) < 0 ||
                       float(i->bbox_bottom) > height;
        }
        if (crossing) PerformInstanceEvent(i, i, kEventOther, kOtherBoundary);
    }, EventReads::Record);
    if (!room->viewsEnabled) return;

    // Worked out once for both view rounds, so a handler that moves a view or camera changes the
    // tests only from the next frame.
    ViewBounds views[kRoomViewCount];
    for (int v = 0; v < kRoomViewCount; ++v) views[v] = ViewBounds_Of(room->views[v]);

    stamp = EventStamp++;
    for (int v = 0; v < kRoomViewCount; ++v) {
        if (!room->views[v].visible) continue;
        const ViewBounds& b = views[v];
        Event_ForEventInstances(kEventOther, kOtherOutsideView0 + v, stamp, [&](CInstance* i) {
            bool outside;
            if (!HasShape(i)) {
                outside = i->x < b.left || i->x > b.right || i->y < b.top || i->y > b.bottom;
                const float p[2] = {i->x, i->y};
                // The upright box is larger than the rotated view, so a point inside it still has
                // to be tried against the edges.
                if (!outside && b.rotated) outside = ViewBounds_AnyOutside(b, p, 1);
            } else {
                CInstance_RefreshBoundingBox(i);
                outside = ViewBounds_BoxOutside(b, i);
            }
            if (outside) PerformInstanceEvent(i, i, kEventOther, kOtherOutsideView0 + v);
        }, EventReads::Record);
    }

    stamp = EventStamp++;
    for (int v = 0; v < kRoomViewCount; ++v) {
        if (!room->views[v].visible) continue;
        const ViewBounds& b = views[v];
        Event_ForEventInstances(kEventOther, kOtherBoundaryView0 + v, stamp, [&](CInstance* i) {
            if (!HasShape(i)) return;
            CInstance_RefreshBoundingBox(i);
            // Outside a view is kept apart from crossing its edge, where the room test above lets
            // both apply.
            if (ViewBounds_BoxOutside(b, i)) return;
            bool crossing;
            if (!b.rotated) {
                // Only a box strictly inside is free of the event, so one that just touches the
                // view's edge counts as crossing; at the room's edge touching does not count.
                crossing = !(float(i->bbox_left) > b.left && float(i->bbox_right) < b.right &&
                             float(i->bbox_top) > b.top && float(i->bbox_bottom) < b.bottom);
            } else {
                const float corners[8] = {float(i->bbox_left),  float(i->bbox_top),    float(i->bbox_right),
                                          float(i->bbox_top),   float(i->bbox_right),  float(i->bbox_bottom),
                                          float(i->bbox_left),  float(i->bbox_bottom)};
                crossing = ViewBounds_SomeOutside(b, corners, 4);
            }
            if (crossing) PerformInstanceEvent(i, i, kEventOther, kOtherBoundaryView0 + v);
        }, EventReads::Record);
    }
}

// Moves the instances and tells whether a physics world did it. On true UpdatePasses leaves out
// the ordinary collision pass.
bool Motion_UpdateAll(bool anyPath)
{
    // Instances made during this pass still move; only the end-of-path event
    // leaves them out.
    const uint64_t stamp = EventStamp++;
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return false;
    if (room->world) {
        PhysicsWorld_Step(room->world, Physics_StepsPerSecond(), anyPath);
        return true;
    }
    static std::vector<const char*> order;
    InstanceWalkAhead ahead(&order);
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        Instance_Prefetch(next);
        ahead.Visit(i);
        if (Instance_IsActive(i)) {
            // Comes before the move, so this step already uses the changed speed.
            CInstance_ApplyFrictionGravity(i);
            // The path step stands first in the test because it must run for new instances too;
            // only the event depends on the stamp.
            if (CInstance_StepPath(i) && i->creation_stamp <= stamp)
                PerformInstanceEvent(i, i, kEventOther, kOtherEndOfPath);
            // Uses the speeds as the path step and its event left them. The sum is made in double
            // and rounded to float once.
            CInstance_SetPosition(i, float(double(i->x) + double(i->hspeed)), float(double(i->y) + double(i->vspeed)));
        }
        i = next;
    }
    return false;
}

void Run_FrameStep()
{
    // Microseconds from the start of one frame step to the start of the next, so drawing and
    // waiting are included.
    const int64_t now = Clock_Microseconds();
    Run_DeltaTime = now - g_LastStepTime;
    g_LastStepTime = now;
    {
        FrameTimerSpan span(kSpanGarbage, "Garbage Collector");
        VM_CollectGarbage();
    }
    g_RenderStateCache.DirtyAll();
    Run_ApplyPendingLoad();
    if (Run_FrameStepHook) Run_FrameStepHook();
    {
        FrameTimerSpan span(kSpanInput, "IO&Vorn");
        IO_Update();
        Vorn_Functions_Tick();
    }

    // Read only now, so that the walk uses whichever room the load, the hook and the input have
    // left current.
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    bool anyTimeline = false;
    bool anyPath = false;
    static std::vector<const char*> order;
    InstanceWalkAhead ahead(&order);
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        Instance_Prefetch(next);
        ahead.Visit(i);
        // Kept before the animation event and the passes can move the instance, so that they hold
        // where it stood when the frame began.
        i->xprevious = i->x;
        i->yprevious = i->y;
        i->path_positionprevious = i->path_position;
        CInstance_PreStep(i);
        // Lets whole passes be skipped. The flags are taken once, after the instance's animation
        // event; when no timeline runs by then, one started in the begin step waits for the next
        // frame.
        anyTimeline = anyTimeline || i->timeline_running;
        anyPath = anyPath || i->path_index >= 0;
        i = next;
    }

    // Leaving here skips the drawing, the scrolling and the step count for this frame.
    if (!UpdatePasses(anyTimeline, anyPath)) return;

    // Comes before drawing, so that marked instances are gone from the room when it is drawn.
    Room_RemoveMarkedInstances();
    if (Run_DrawEventsEnabled) {
        FrameTimerSpan span(kSpanDraw, "Draw");
        ProfileSectionScope section(kSectionDrawRoom);
        DrawRoom();
        // Draw events can queue changes as well; they are applied before the backgrounds and
        // layers move.
        Run_ProcessPending();
    }
    // Asked again, since the room read at the start is not relied on after the passes and the
    // drawing.
    if (Run_CurrentRoom) {
        FrameTimerSpan span(kSpanScroll, "Scroll");
        Room_ScrollBackgrounds(Run_CurrentRoom);
        Room_UpdateLayers(Run_CurrentRoom);
    }
    Run_ProcessPending();
    // Counts only the frames that got this far, not those ended by a room change or without a
    // room.
    ++Run_StepCount;
}

namespace {
// The update passes, from the begin step to the particles; false when a pass
// ended the frame step.
bool UpdatePasses(bool anyTimeline, bool anyPath)
{
    FrameTimerSpan span(kSpanUpdate, "Update");
    {
        ProfileSectionScope section(kSectionHandleStep);
        // The begin step. Its changes are applied before the network and timeline passes see the
        // instances.
        Event_StepPass(1);
    }
    if (AfterPass()) return false;
    Network_Process();
    Steam_FrameUpdate();
    if (AfterPass()) return false;
    // The check that follows runs even when this pass is skipped, and then finds only what the
    // checks before it left.
    if (anyTimeline) Event_TimelinePass();
    if (AfterPass()) return false;
    {
        ProfileSectionScope section(kSectionHandleAlarm);
        Event_AlarmPass();
    }
    if (AfterPass()) return false;
    Event_KeyboardPass();
    if (AfterPass()) return false;
    Event_JoystickPass();
    if (AfterPass()) return false;
    {
        ProfileSectionScope section(kSectionHandleMouse);
        HandleMouse();
    }
    if (AfterPass()) return false;
    {
        ProfileSectionScope section(kSectionHandleStep);
        Event_StepPass(0);
    }
    if (AfterPass()) return false;
    bool physics = false;
    {
        ProfileSectionScope section(kSectionHandleInstanceMovement);
        // Movement comes after the normal step, so speeds set there count in this frame, and
        // before the outside and collision tests, which need the new positions.
        physics = Motion_UpdateAll(anyPath);
    }
    if (AfterPass()) return false;
    Event_OutsidePass();
    if (AfterPass()) return false;
    Async_ProcessRequests();
    if (AfterPass()) return false;
    // With a physics world this pass is left out, and so is its check.
    if (!physics) {
        ProfileSectionScope section(kSectionHandleCollision);
        Collision_EventPass();
        if (AfterPass()) return false;
    }
    {
        ProfileSectionScope section(kSectionHandleStep);
        // The end step sees the positions that movement and collision events have left.
        Event_StepPass(2);
    }
    if (AfterPass()) return false;
    ProfileSectionScope section(kSectionParticleSystemUpdateAll);
    // Reached only when no room change is waiting, so the particles do not advance in a frame that
    // was cut short.
    ParticleSystem_UpdateAll();
    return true;
}
}  // namespace
