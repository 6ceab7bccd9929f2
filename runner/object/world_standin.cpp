// Stand-ins for the current room's instance lists, sprite shapes and
// extension functions (runner/object/world_standin.h) until rooms, sprites and
// extensions provide them.
#include "runner/object/world_standin.h"

#include "runner/object/game_object.h"
#include "runner/run/object_table.h"
#include "runner/run/rooms.h"

namespace {

// Shared by the fill operators, the room fallbacks and the sprite and extension lookups below, so
// whatever one test fills stays visible to the next until World_StandInClear runs.
WorldStandIn g_World;

// Linear search by exact text; with duplicate names the lowest index wins. A null name or no match
// gives -1.
int32_t FindText(const std::vector<std::string>& names, const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int32_t(i);
    return -1;
}

}  // namespace

WorldStandIn& World_StandIn() { return g_World; }

void World_StandInClear()
{
    // The object table, the id map and the three pending arrays are globals outside g_World, so
    // each has to be emptied on its own; resetting g_World alone would leave old instances
    // reachable.
    Object_FreeAll();
    InstanceMap_Clear(&g_InstanceMap, 0);
    InstancePtrArray_Clear(&PendingObjectChanges);
    InstancePtrArray_Clear(&PendingActivations);
    InstancePtrArray_Clear(&PendingDepthSorts);
    g_World.timelines.clear();
    g_World.scripts.clear();
    g_World.extensionFunctions.clear();
    g_World.sprites.clear();
    // The cleared state is an empty, non-persistent room rather than no room, so the room
    // accessors return an empty list until a test sets hasRoom to false.
    g_World.hasRoom = true;
    g_World.roomPersistent = false;
    // The list heads are simply dropped: no instance is visited, so its own links keep their old
    // values.
    g_World.active = {nullptr, nullptr, 0};
    g_World.deactivated = {nullptr, nullptr, 0};
}

// Rebuilds the whole object table from the list. Deletion goes by list position, which relies on
// Object_Add handing out indices in list order from 0 after Object_Init.
WorldStandIn::ObjectFill& WorldStandIn::ObjectFill::operator=(const std::vector<Object>& objects)
{
    Object_Init();
    for (const Object& o : objects) {
        const int32_t index = Object_Add();
        CGameObject* record = Object_Find(index);
        Object_SetName(record, o.name.c_str());
        record->parent_index = o.parent;
    }
    // Missing objects are added first and deleted afterwards, so the objects behind them keep
    // their index: with entry 1 of 3 missing, the last one is still object 2.
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i].exists) Object_Delete(int32_t(i));
    // Parents are stored as plain indices above and linked last, because a parent may come later
    // in the list than its child.
    Object_LinkParents();
    return *this;
}

void WorldStandIn::InstanceFill::push_back(CInstance* instance)
{
    // The map is keyed by the id the instance has at this moment, so the id must be set before the
    // push.
    InstanceMap_Insert(&g_InstanceMap, instance->id, instance);
}

void WorldStandIn::RoomFill::push_back(CInstance* instance) { RoomList_Append(&g_World.active, instance); }

void WorldStandIn::PendingFill::push_back(CInstance* instance) { InstancePtrArray_Append(list, instance); }

void WorldStandIn::PendingFill::clear() { InstancePtrArray_Clear(list); }

// The running room's lists once a room runs; before that, the filled stand-in
// world that tests written without rooms use.
RoomList* Room_ActiveInstances()
{
    if (Run_CurrentRoom) return &Run_CurrentRoom->activeInstances;
    return g_World.hasRoom ? &g_World.active : nullptr;
}

RoomList* Room_DeactivatedInstances()
{
    if (Run_CurrentRoom) return &Run_CurrentRoom->deactivatedInstances;
    return g_World.hasRoom ? &g_World.deactivated : nullptr;
}

bool Room_CurrentIsPersistent()
{
    if (Run_CurrentRoom) return Run_CurrentRoom->persistent != 0;
    return g_World.hasRoom && g_World.roomPersistent;
}

bool Sprite_GetShape(int32_t index, SpriteShape* out)
{
    // The index is checked for being negative before the cast to size_t, which would turn -1 into
    // a huge value. On failure out is left untouched.
    if (index < 0 || size_t(index) >= g_World.sprites.size() || !g_World.sprites[size_t(index)].exists) return false;
    *out = g_World.sprites[size_t(index)].shape;
    return true;
}

int32_t Extension_FindFunction(const char* name) { return FindText(g_World.extensionFunctions, name); }

bool Sprite_PrecisePoint(int32_t, int32_t, const IntRect&, int32_t, int32_t, float, float, float, int32_t, int32_t)
{
    return true;
}
bool Sprite_PreciseRectangle(int32_t, int32_t, const IntRect&, int32_t, int32_t, float, float, float, const IntRect&)
{
    return true;
}
bool Sprite_PreciseEllipse(int32_t, int32_t, const IntRect&, int32_t, int32_t, float, float, float, const IntRect&)
{
    return true;
}
bool Sprite_PreciseLine(int32_t, int32_t, const IntRect&, int32_t, int32_t, float, float, float, int32_t, int32_t,
                        int32_t, int32_t)
{
    return true;
}
bool PreciseCollision(const PlacedSprite&, const PlacedSprite&) { return true; }
