/*
 * Keeps instance boxes in an R-tree and runs the collision pass in one of two ways. With the index
 * on, changed instances wait in dirty lists; the pass refreshes their boxes, searches the tree
 * around each one to gather pairs, and only then runs events, so handlers do not alter the tree in
 * the middle of a search. With the index off, the instances of enabled object pairs are tested
 * against each other directly. Both ways end in Collide.
 */
#include "runner/object/spatial_index.h"

#include <algorithm>
#include <vector>

#include "runner/object/collision.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/world.h"
#include "runner/core/game_options.h"
#include "runner/object/object_table.h"
#include "runner/core/runstate.h"

RTree* SpatialIndex = nullptr;
int32_t CollisionPassNumber = 0;

namespace {

constexpr int32_t kNodesPerBlock = 1024;

struct Pair {
    CInstance* c;
    CInstance* i;
};
std::vector<Pair> g_Pairs;

bool InIndex(const CInstance* i) { return i->object && (i->object->flags & kObjectCollisionsEnabled); }

RTree* Tree()
{
    if (!SpatialIndex) SpatialIndex = new RTree(kNodesPerBlock);
    return SpatialIndex;
}

// Under the box first, then anywhere (a box changed without the marking).
void RemoveFromTree(CInstance* i, const RTreeRect& box)
{
    if (!i->in_spatial_index) return;
    // The cover of the root overlaps every branch, so the second try walks the whole tree.
    if (!SpatialIndex->Remove(box, i)) SpatialIndex->Remove(SpatialIndex->Cover(), i);
    i->in_spatial_index = 0;
}

void InsertIntoTree(CInstance* i)
{
    // No existing entry is looked for here, so the tree must hold none for this instance, or it
    // would stand there twice.
    SpatialIndex->Insert(CInstance_BoxRect(i), i);
    i->in_spatial_index = 1;
}

void PutBack(CInstance* i)
{
    CInstance_SetPosition(i, i->xprevious, i->yprevious);
    CInstance_SetPathPosition(i, i->path_positionprevious);
}

// The pair's events and the solid rule.
void Collide(CInstance* c, CInstance* i)
{
    // Read once, before the events, so that both halves of the rule agree even if a handler
    // changes solid.
    const bool solid = c->solid || i->solid;
    if (solid) {
        PutBack(c);
        PutBack(i);
    }
    PerformInstanceEvent(c, i, kEventCollision, i->object_index);
    PerformInstanceEvent(i, c, kEventCollision, c->object_index);
    if (!solid) return;
    // Both move on with the speeds the handlers left: without a path, an instance put back to x =
    // 10 whose hspeed was turned from 3 to -3 goes to 7. If the two still meet, they are put back
    // once more.
    for (CInstance* m : {c, i}) {
        CInstance_StepPath(m);
        CInstance_SetPosition(m, float(double(m->x) + m->hspeed), float(double(m->y) + m->vspeed));
    }
    if (CInstance_CollisionInstance(c, i, true)) {
        PutBack(c);
        PutBack(i);
    }
}

struct Candidates {
    CInstance* self;
};

bool GatherPair(CInstance* c, void* context)
{
    CInstance* i = static_cast<Candidates*>(context)->self;
    // A mark equal to the pass number means c has already made its own search in this pass, so the
    // pair is not recorded again from the other side.
    if (c == i || c->collision_mark == CollisionPassNumber) return true;
    if (!Collision_ObjectsInteract(c->object_index, i->object_index)) return true;
    g_Pairs.push_back({c, i});
    return true;
}

void PassWithIndex()
{
    g_Pairs.clear();
    std::vector<CInstance*> again;
    if (SpatialIndex) {
        SpatialIndex_Update();
        InstanceLinkList_Ready(&CollisionDirtyList);
        while (CInstance* i = InstanceLinkList_First(&CollisionDirtyList)) {
            // Unlinked before the activity test, so that the loop moves on even when the instance
            // is skipped.
            InstanceLink_Unlink(&i->collision_link);
            if (!Instance_IsActive(i)) continue;
            Candidates context{i};
            const RTreeRect box = CInstance_BoxRect(i);
            SpatialIndex->Search(box, GatherPair, &context);
            // A precise mask may change with the frame while the box does not.
            SpriteShape shape;
            // Such an instance is searched again in the next pass even if it does not move. It
            // waits in again, since pushing it here would keep the loop from ending.
            if (i->precise_mask && Sprite_GetShape(CInstance_CollisionSprite(i), &shape) && shape.frame_count >= 2)
                again.push_back(i);
            i->collision_mark = CollisionPassNumber;
        }
    }
    // Marks made above no longer match from here on, so they do not hide instances in the next
    // pass.
    ++CollisionPassNumber;
    InstanceLinkList_Clear(&CollisionDirtyList);
    for (CInstance* i : again) InstanceLinkList_Push(&CollisionDirtyList, &i->collision_link);
    // Events may add pairs' instances to the dirty list, never to the pairs.
    const std::vector<Pair> pairs = std::move(g_Pairs);
    g_Pairs.clear();
    for (const Pair& p : pairs) {
        // Events of earlier pairs may have deactivated or moved an instance, so both tests are
        // made now and not when the pair is gathered.
        if (p.c->deactivated || p.i->deactivated) continue;
        if (!CInstance_CollisionInstance(p.c, p.i, true)) continue;
        // One marked member is enough for the next pass to find the pair again when neither moves.
        CInstance_MarkCollisionDirty(p.i);
        Collide(p.c, p.i);
    }
}

bool Skip(const CInstance* i, uint64_t stamp) { return !Instance_IsActive(i) || i->creation_stamp > stamp; }

void PassWithPairTable()
{
    for (int32_t k = 0; k < Object_CollisionPairs.count; ++k) {
        const CollisionPair pair = Object_CollisionPairs.items[k];
        CGameObject* first = Object_Find(pair.first);
        CGameObject* second = Object_Find(pair.second);
        if (!pair.enabled || !first || !second || !first->instances.head) continue;
        // With EventStamp at 7, this pair gets 7 and the counter becomes 8; an instance stamped 8
        // during the events is skipped for this pair.
        const uint64_t stamp = EventStamp++;
        for (InstanceNode* na = first->instances.head; na; na = na->next) {
            CInstance* a = na->instance;
            if (Skip(a, stamp)) continue;
            for (InstanceNode* nb = second->instances.head; nb; nb = nb->next) {
                CInstance* b = nb->instance;
                if (Skip(b, stamp)) continue;
                if (CInstance_CollisionInstance(a, b, true)) Collide(a, b);
            }
        }
    }
}

}  // namespace

bool SpatialIndex_On() { return g_GameOptions.spatialIndex || Run_LayeredRooms; }

RTreeRect CInstance_BoxRect(const CInstance* i)
{
    // The bounds are sorted, so left 20 and right 4 become 4 to 20. Unsorted bounds would break
    // the overlap tests.
    return {{std::min(i->bbox_left, i->bbox_right), std::min(i->bbox_top, i->bbox_bottom)},
            {std::max(i->bbox_left, i->bbox_right), std::max(i->bbox_top, i->bbox_bottom)}};
}

void SpatialIndex_Delete()
{
    delete SpatialIndex;
    SpatialIndex = nullptr;
}

void SpatialIndex_Reset()
{
    SpatialIndex_Delete();
    SpatialIndex = new RTree(kNodesPerBlock);
    InstanceLinkList_Clear(&SpatialDirtyList);
    InstanceLinkList_Clear(&CollisionDirtyList);
}

void SpatialIndex_Rebuild()
{
    SpatialIndex_Delete();
    SpatialIndex = new RTree(kNodesPerBlock);
    RoomList* list = Room_ActiveInstances();
    if (!list) return;
    for (CInstance* i = list->head; i; i = i->next) {
        if (!Instance_IsActive(i) || !InIndex(i)) continue;
        // Whatever tree held it is gone.
        i->in_spatial_index = 0;
        // A box marked dirty may be outdated and is not stored as it stands.
        if (i->bbox_dirty) CInstance_ComputeBoundingBox(i, true);
        else InsertIntoTree(i);
    }
}

void SpatialIndex_AddInstance(CInstance* i)
{
    if (!SpatialIndex_On()) return;
    Tree();
    CInstance_ComputeBoundingBox(i, true);
    CInstance_MarkCollisionDirty(i);
}

void SpatialIndex_UpdateInstance(CInstance* i, const RTreeRect& oldBox)
{
    if (!SpatialIndex_On() || !Instance_IsActive(i) || !InIndex(i)) return;
    Tree();
    // The old box leads to the present entry, while InsertIntoTree reads the new box from the
    // instance itself.
    RemoveFromTree(i, oldBox);
    InsertIntoTree(i);
}

void SpatialIndex_RemoveInstance(CInstance* i)
{
    // Whatever the mode now: a tree left holding a freed instance would hand it out.
    if (SpatialIndex) RemoveFromTree(i, CInstance_BoxRect(i));
    InstanceLink_Unlink(&i->spatial_link);
    InstanceLink_Unlink(&i->collision_link);
}

void CInstance_MarkSpatialDirty(CInstance* i)
{
    if (!SpatialIndex_On()) return;
    InstanceLinkList_Push(&SpatialDirtyList, &i->spatial_link);
    CInstance_MarkCollisionDirty(i);
}

void CInstance_MarkCollisionDirty(CInstance* i)
{
    if (!SpatialIndex_On()) return;
    InstanceLinkList_Push(&CollisionDirtyList, &i->collision_link);
}

void SpatialIndex_Update()
{
    InstanceLinkList_Ready(&SpatialDirtyList);
    while (CInstance* i = InstanceLinkList_First(&SpatialDirtyList)) {
        if (Instance_IsActive(i)) CInstance_ComputeBoundingBox(i, true);
        InstanceLink_Unlink(&i->spatial_link);
    }
}

int32_t SpatialIndex_Search(RTree* tree, const int32_t* minPoint, const int32_t* maxPoint, RTreeCallback callback,
                            void* context)
{
    if (!tree) return 0;
    return tree->Search({{minPoint[0], minPoint[1]}, {maxPoint[0], maxPoint[1]}}, callback, context);
}

int32_t SpatialIndex_SearchSegment(RTree* tree, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   RTreeCallback callback, void* context)
{
    return tree ? tree->SearchSegment(x1, y1, x2, y2, callback, context) : 0;
}

bool Collision_ObjectsInteract(int32_t a, int32_t b)
{
    // One direction is enough, because Collide runs the event on both sides.
    return Event_Find(a, kEventCollision, b, nullptr) || Event_Find(b, kEventCollision, a, nullptr);
}

void Collision_EventPass()
{
    if (SpatialIndex_On()) PassWithIndex();
    else PassWithPairTable();
}
