/*
 * Ends one room, starts the next, and brackets both with the start and end of a whole run.
 * Room_End copies the persistent instances into g_Carried and either deletes the room or leaves it
 * asleep in g_RoomCopies; Room_Start takes the sleeping copy or builds a new one, merges g_Carried
 * into it and runs the creation and start events. The two must be called in that order, since
 * Room_Start overwrites Run_CurrentRoom without freeing it. Requests travel through
 * Run_PendingRoom, which an event may set at almost any point.
 */
#include "runner/text/text.h"
#include "runner/sound/audio.h"
#include "runner/app/room_change.h"

#include "runner/layer/layers.h"
#include "runner/extension/extension.h"

#include <cstdlib>
#include <vector>

#include "runner/background/background.h"
#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/garbage_collector.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/pending.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/object/action_services.h"
#include "runner/run/camera.h"
#include "runner/graphics/window.h"
#include "runner/core/game_options.h"
#include "runner/object/object_table.h"
#include "runner/library/game_variables.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "runner/particle/particle.h"
#include "runner/run/rooms.h"
#include "runner/app/saved_game.h"
#include "runner/sprite/sprite.h"
#include "runner/debug/debugger.h"

bool Run_RoomStarted = false;

namespace {

constexpr int kCursorDefault = 0;
constexpr int kCursorNone = -1;

// One slot per room index: the running copy of a persistent room survives
// its end here.
std::vector<CGameRoom*> g_RoomCopies;
// Stand-alone copies of the persistent instances of the room being left.
std::vector<CInstance*> g_Carried;
// With 250 removals pending each one is still taken out singly; from 251 on the index is dropped
// and rebuilt once.
constexpr int32_t kRebuildAbove = 250;

// Frees the copies, which g_Carried owns until Room_Start has merged and deleted them.
void DeleteCarried()
{
    for (CInstance* i : g_Carried) delete i;
    g_Carried.clear();
    g_Carried.reserve(10);
}

// Does nothing without code. The result is not used, but it may hold memory that has to be
// released here.
void RunCode(CInstance* self, CCode* code)
{
    if (!code) return;
    Value result;
    Value_SetUndefined(&result);
    Code_ExecuteReporting(self, self, code, &result, 0);
    if (Value_NeedsFree(&result)) Value_Free(&result);
}

}  // namespace

void Room_RemoveMarkedInstances()
{
    // Every destruction is counted: with none pending there is nothing to
    // find, and a walk of a large room every frame costs a cache miss per
    // instance.
    if (PendingDestroyCount <= 0) return;
    CGameRoom* room = Run_CurrentRoom;
    // Many removals at once: one rebuild is cheaper than each removal.
    const bool rebuild = SpatialIndex_On() && PendingDestroyCount > kRebuildAbove;
    if (rebuild) SpatialIndex_Delete();
    if (room) {
        for (RoomList* list : {&room->activeInstances, &room->deactivatedInstances}) {
            for (CInstance* i = list->head; i;) {
                // Read before the removal, after which the instance may no longer exist. For the
                // same reason the layer and the id map let go of it before the list does.
                CInstance* next = i->next;
                if (i->marked) {
                    Layer_RemoveInstance(room, i);
                    InstanceMap_Remove(&g_InstanceMap, i->id);
                    RoomList_Remove(list, i, 1);
                }
                i = next;
            }
        }
    }
    if (rebuild) SpatialIndex_Rebuild();
    // Reset even when there is no current room, so the count never refers to a room that is gone.
    PendingDestroyCount = 0;
}

// Runs the closing events, carries persistent instances out and then takes the room down. Marked
// instances are removed after each round of events, so a later round does not meet what an earlier
// one destroyed. Without a current room it does nothing.
void Room_End(bool gameEnding)
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    Room_RemoveMarkedInstances();
    // Whatever the closing events write to Run_PendingRoom is dropped: the value from before them
    // is put back afterwards, so a room end cannot redirect the change already under way.
    const int saved = Run_PendingRoom;
    Run_PendingRoom = kPendingNone;
    PerformEventAll(kEventOther, kOtherRoomEnd);
    Room_RemoveMarkedInstances();
    if (gameEnding) {
        // Clean-up of the persistent instances comes before the game end event, which therefore
        // still finds them in the list.
        for (CInstance* i = room->activeInstances.head; i;) {
            CInstance* next = i->next;
            if (i->persistent) PerformInstanceEvent(i, i, kEventCleanUp, 0);
            i = next;
        }
        PerformEventAll(kEventOther, kOtherGameEnd);
        Room_RemoveMarkedInstances();
    }
    Run_PendingRoom = saved;
    IO_VirtualButtonClearAll();

    // Copies left from an earlier change would otherwise be carried along with the new ones.
    DeleteCarried();
    for (CInstance* i = room->activeInstances.head; i;) {
        CInstance* next = i->next;
        if (i->persistent && Instance_IsActive(i)) {
            // The copy keeps the id, by which Room_Start later matches it with an instance of the
            // next room.
            auto* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
            CInstance_Assign(copy, i, false);
            g_Carried.push_back(copy);
            i->marked = 1;
            // Counted by hand because Room_RemoveMarkedInstances returns at once when the count is
            // zero, which would leave the originals in the room.
            ++PendingDestroyCount;
        }
        i = next;
    }
    Room_RemoveMarkedInstances();

    // Systems leave the room's layers while it is still there.
    ParticleSystem_DetachAll();
    Layer_RoomEnd(room);
    const int32_t index = Run_CurrentRoomIndex;
    if (room->persistent) {
        // The rest sleeps in the room copy until the next visit.
        for (CInstance* i = room->activeInstances.head; i; i = i->next) {
            if (i->marked || i->deactivated || i->persistent) continue;
            // A sleeping instance must not be found through its object or its id while another
            // room runs. Room_Start enters it in both again when the room wakes.
            if (i->object) Object_RemoveInstance(i->object, i);
            InstanceMap_Remove(&g_InstanceMap, i->id);
        }
        SpatialIndex_Reset();
    } else {
        // The slot is emptied before the delete; otherwise Room_Start would take the dangling
        // pointer for a sleeping room.
        if (index >= 0 && size_t(index) < g_RoomCopies.size() && g_RoomCopies[size_t(index)] == room)
            g_RoomCopies[size_t(index)] = nullptr;
        delete room;
    }
    Camera_RoomEnd();
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    // Activations still waiting point at instances of the room that has just ended.
    InstancePtrArray_Clear(&PendingActivations);
}

// Makes the room current, brings in the carried instances and runs the opening events. An index
// that names no room asks for the end of the run instead. A null slot in g_RoomCopies means a new
// visit, and only such a visit runs creation events and creation code.
void Room_Start(int32_t index, bool starting)
{
    // Cleared first, so that a request found after the call was made by this room's own events.
    Run_PendingRoom = kPendingNone;
    // Only a new game forgets the keys: one held across a room switch stays held.
    if (starting) IO_Clear();
    if (index < 0 || !Room_Exists(index)) {
        Run_PendingRoom = kPendingEndNoRoom;
        return;
    }
    if (size_t(index) >= g_RoomCopies.size()) g_RoomCopies.resize(size_t(index) + 1, nullptr);
    CGameRoom* room = g_RoomCopies[size_t(index)];
    const bool newVisit = room == nullptr;
    if (newVisit) {
        room = new CGameRoom;
        g_RoomCopies[size_t(index)] = room;
        Run_CurrentRoom = room;
        Run_CurrentRoomIndex = index;
        Room_CopyFrom(room, Room_Get(index), false, true);
    } else {
        Run_CurrentRoom = room;
        Run_CurrentRoomIndex = index;
        for (CInstance* i = room->activeInstances.head; i; i = i->next) {
            // Undoes what Room_End did to a persistent room: its instances become reachable by
            // object and by id again.
            if (i->object) Object_AddInstance(i->object, i);
            InstanceMap_Insert(&g_InstanceMap, i->id, i);
        }
        SpatialIndex_Rebuild();
    }
    if (SpatialIndex_On() && !SpatialIndex) SpatialIndex_Rebuild();
    Room_ResizeWindowToViews();
    Camera_RoomStart();
    Effect_Clear();
    ParticleSystem_AttachAll();

    // A carried instance whose id is already in the room overwrites that instance, so the room
    // never holds both; otherwise a new one is added. The copy is deleted either way.
    for (CInstance* carried : g_Carried) {
        CInstance* found = nullptr;
        for (CInstance* i = room->activeInstances.head; i; i = i->next)
            if (i->id == carried->id) {
                found = i;
                break;
            }
        if (found) {
            CInstance_Assign(found, carried, true);
            // Only a new depth needs a new place in the list: an unchanged one
            // keeps its place among the instances of equal depth.
            if (found->depth != found->list_depth) {
                RoomList_Unlink(&room->activeInstances, found);
                RoomList_InsertByDepth(&room->activeInstances, found);
            }
        } else {
            found = new CInstance(carried->x, carried->y, carried->id, carried->object_index, true);
            CInstance_Assign(found, carried, true);
            RoomList_InsertByDepth(&room->activeInstances, found);
            InstanceMap_Insert(&g_InstanceMap, found->id, found);
        }
        // Tells the creation loop below to leave this instance alone, as its creation events ran
        // when it was first made. The layer of the old room is dropped before Layer_RoomStart
        // runs.
        found->carried_over = 1;
        found->layer = -1;
        found->on_layer = 0;
        delete carried;
    }
    // The pointers were deleted in the loop; keeping them would make DeleteCarried free them a
    // second time.
    g_Carried.clear();
    g_Carried.shrink_to_fit();
    Layer_RoomStart(room);

    if (newVisit) {
        // Works from ids in a local list: an event may destroy a later instance, which then simply
        // is not found, and changes to the room's own list do not disturb the loop.
        const std::vector<int32_t> ids = std::move(room->createdIds);
        room->createdIds.clear();
        for (int32_t id : ids) {
            CInstance* i = Instance_Find(id);
            if (!i) continue;
            if (i->carried_over) {
                // The mark suppresses one round of creation only.
                i->carried_over = 0;
                continue;
            }
            if (i->marked) continue;
            // The order is fixed for each instance: pre-create event, pre-creation code, create
            // event, creation code. One instance finishes all four before the next begins.
            PerformEventOnObject(i, i, i->object_index, kEventPreCreate, 0);
            RunCode(i, i->precreation_code);
            PerformInstanceEvent(i, i, kEventCreate, 0);
            RunCode(i, i->creation_code);
        }
    }
    Room_RemoveMarkedInstances();
    if (starting) {
        PerformEventAll(kEventOther, kOtherGameStart);
        Room_RemoveMarkedInstances();
    }
    if (newVisit && room->creationCode) {
        // Room code runs as a temporary instance that leaves no trace.
        auto* temp = new CInstance(0, 0, 0, 0, false);
        RunCode(temp, room->creationCode);
        delete temp;
    }
    if (Run_Headless) {
        // The resource tables go first: they hold what the process made of the data file.
        Sprite_FreeAll();
        Background_FreeAll();
        // A headless process ends here, after creation and game start but before any room start
        // event. The call does not return.
        std::exit(0);
    }
    PerformEventAll(kEventOther, kOtherRoomStart);
    Room_RemoveMarkedInstances();
    Run_RoomStarted = true;
}

void SwitchRoom(int room)
{
    // The names are read before Room_End, which sets the current index to -1.
    Debug_AddTag(2, "Room switch from %s to %s", Room_GetName(Run_CurrentRoomIndex), Room_GetName(room));
    Room_End(false);
    Room_Start(room, false);
}

// Resets the run's state and enters the first room. On failure it leaves kPendingEndNoRoom, on
// which the main loop stops.
void Run_StartGame()
{
    Text_Init();
    Object_RebuildLists();
    Run_ResetGameGlobals();
    Run_StepCount = 0;
    if (!Extension_Initialise()) {
        // The fatal report ended the run: no room starts.
        Run_PendingRoom = kPendingEndNoRoom;
        return;
    }
    Window_SetCursor(g_GameOptions.showCursor ? kCursorDefault : kCursorNone);
    // Copies from a previous run are freed before the table is sized to the present number of
    // rooms.
    for (CGameRoom* room : g_RoomCopies) delete room;
    g_RoomCopies.assign(size_t(Room_Count() > 0 ? Room_Count() : 0), nullptr);
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    DeleteCarried();
    Run_PendingRoom = Room_First();
    if (Run_PendingRoom < 0) {
        // An empty room order leaves nothing to run.
        Run_PendingRoom = kPendingEndNoRoom;
        return;
    }
    Room_Start(Run_PendingRoom, true);
    // The first room's events may ask for another room, which is entered right away. A further
    // request, or a negative code, stays pending for the main loop.
    if (Run_PendingRoom >= 0) SwitchRoom(Run_PendingRoom);
    MemoryManager_DumpTotal();
}

// Room_End comes first because its events still need the room, its instances and the extensions.
void Run_End()
{
    Room_End(true);
    // What is left are the persistent rooms, the last current one included, since Room_End deletes
    // only the others.
    for (CGameRoom* room : g_RoomCopies) {
        if (room == Run_CurrentRoom) Run_CurrentRoom = nullptr;
        delete room;
    }
    g_RoomCopies.clear();
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Extension_Finalise();
    // Room_End has just filled g_Carried again, and no room follows to take the copies over.
    DeleteCarried();
    Run_ForgetPendingLoad();
    Window_SetCursor(kCursorDefault);
    Audio_StopAll(true);
    Text_SetFont(-1);
    Text_SetHAlign(0);
    Graphics_SetColour(0);
    if (SpatialIndex_On()) SpatialIndex_Reset();
    // Comes last, when the rooms and carried copies no longer hold on to anything.
    VM_CollectGarbage();
}

std::vector<CGameRoom*>& Run_RoomCopies() { return g_RoomCopies; }
