// The current room's instance lists while no room runs
// (runner/object/bare_world.h).
#include "runner/object/bare_world.h"

#include "runner/object/game_object.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"

namespace {

BareWorld g_World;

}  // namespace

BareWorld& World_Bare() { return g_World; }

// Leaves an empty, non-persistent room current rather than no room, so a test of the roomless case
// must set hasRoom to false after this call.
void World_BareClear()
{
    Object_FreeAll();
    InstanceMap_Clear(&g_InstanceMap, 0);
    InstancePtrArray_Clear(&PendingObjectChanges);
    InstancePtrArray_Clear(&PendingActivations);
    InstancePtrArray_Clear(&PendingDepthSorts);
    g_World.timelines.clear();
    g_World.scripts.clear();
    g_World.sprites.clear();
    g_World.hasRoom = true;
    g_World.roomPersistent = false;
    g_World.active = {};
    g_World.deactivated = {};
}

// Each object's index must equal its position in the vector, so even the missing ones are added
// first and deleted in a second pass. Given three entries with the middle one missing, the others
// keep indexes 0 and 2.
BareWorld::ObjectFill& BareWorld::ObjectFill::operator=(const std::vector<Object>& objects)
{
    Object_Init();
    for (const Object& o : objects) {
        const int32_t index = Object_Add();
        CGameObject* record = Object_Find(index);
        Object_SetName(record, o.name.c_str());
        record->parent_index = o.parent;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i].exists) Object_Delete(int32_t(i));
    // Linking waits until the whole table stands, because a parent may come later in the vector
    // than its child.
    Object_LinkParents();
    return *this;
}

void BareWorld::InstanceFill::push_back(CInstance* instance)
{
    // The id is read here as the key, so it must be set before the push.
    InstanceMap_Insert(&g_InstanceMap, instance->id, instance);
}

void BareWorld::RoomFill::push_back(CInstance* instance) { RoomList_Append(&g_World.active, instance); }

void BareWorld::PendingFill::push_back(CInstance* instance) { InstancePtrArray_Append(list, instance); }

void BareWorld::PendingFill::clear() { InstancePtrArray_Clear(list); }

// The running room's lists once a room runs; before that, the bare world
// that tests written without rooms fill.
RoomList* Room_ActiveInstances()
{
    // A running room wins over the bare world, whose lists are then not seen. Callers must be
    // ready for null when there is no room of either kind.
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



BareWorld::SpriteFill& BareWorld::SpriteFill::operator=(const std::vector<Sprite>& sprites)
{
    // The argument must not be this fill's own vector, which is emptied here before the loop reads
    // it.
    clear();
    for (const Sprite& s : sprites) push_back(s);
    return *this;
}

void BareWorld::SpriteFill::push_back(const Sprite& sprite)
{
    // A table that something else filled since is replaced.
    if (Sprite_Count() != int32_t(filled.size())) clear();
    filled.push_back(sprite);
    if (!sprite.exists) {
        // A missing sprite still takes a slot, which keeps positions in filled equal to sprite
        // indexes.
        Sprite_Append(nullptr, nullptr);
        return;
    }
    CSprite* s = new CSprite();
    const SpriteShape& shape = sprite.shape;
    s->width = shape.width, s->height = shape.height;
    s->xorigin = shape.xorigin, s->yorigin = shape.yorigin;
    s->bboxLeft = shape.bbox_left, s->bboxTop = shape.bbox_top;
    s->bboxRight = shape.bbox_right, s->bboxBottom = shape.bbox_bottom;
    s->frameCount = shape.frame_count;
    // A negative frame count is raised to 0 first, as it would otherwise turn into a huge size.
    s->pages.assign(size_t(std::max(shape.frame_count, 0)), nullptr);
    // Precise wins: collision kind 2 gives a rotated rectangle only when the precise flag is off.
    s->precise = shape.precise || shape.collision_kind == 1;
    s->rotatedRect = !s->precise && shape.collision_kind == 2;
    s->cullRadius = Sprite_CullRadius(s->width, s->height, s->xorigin, s->yorigin);
    // The sprite is already in filled, hence the minus one: the first is named sprite0.
    Sprite_Append(s, ("sprite" + std::to_string(filled.size() - 1)).c_str());
}

void BareWorld::SpriteFill::clear()
{
    filled.clear();
    Sprite_FreeAll();
}
