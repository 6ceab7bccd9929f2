/*
 * Runs a room's Box2D world: it creates and steps it, copies body positions back to instances and
 * turns contacts into collision events. During a step the contact listener only stores records on
 * a stack; once stepping and write-back are over, the stack is emptied and scripts run, because
 * Box2D does not allow bodies to be created or destroyed inside a step. While an event runs, the
 * current contact points at its record, and the collision getters answer from that. Category slots
 * hold the collision bits, and each fixture owns a copy of them in its filter.
 */
#include "runner/physics/physics_world.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/code/errors.h"
#include "runner/core/profiler.h"
#include "runner/core/console.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/world.h"
#include "runner/physics/physics_debug.h"
#include "runner/physics/physics_joint.h"
#include "runner/core/game_file.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"

namespace {

// The instance must not be null. Callers that start from a body test the result of
// Physics_InstanceOf first.
PhysicsObject* ObjectOf(CInstance* i) { return static_cast<PhysicsObject*>(i->physics_body); }

void Wake(b2Body* body)
{
    // SetAwake(true) also zeroes the sleep time.
    body->SetAwake(true);
}

// Needs w->world to exist already. Box2D keeps bare pointers to the listener, filter and debug
// drawer, so the record owns them and PhysicsWorld_Destroy frees them.
void Init(PhysicsWorld* w)
{
    w->paused = 0;
    w->currentContact = nullptr;
    w->listener = new CRunnerContactListener(w);
    w->filter = new CRunnerContactFilter();
    w->world->SetContactListener(w->listener);
    w->world->SetContactFilter(w->filter);
    for (PhysicsCategorySlot& s : w->slots) s = PhysicsCategorySlot();
    w->particles = new PhysicsParticleSystem();
    w->debug = new CPhysicsDebugRender(w);
    w->world->SetDebugDraw(w->debug);
}

// Shared by Create and Copy, so both begin unpaused, with an empty contact stack and free category
// slots.
PhysicsWorld* Make(float scale, int32_t updateSpeed, int32_t iterations, b2Vec2 gravity)
{
    auto* w = new PhysicsWorld();
    w->contacts.capacity = 10;
    w->contacts.records = new PhysicsContactRecord[10];
    w->iterations = iterations;
    w->updateSpeed = updateSpeed;
    w->scale = scale;
    w->world = new b2World(gravity);
    Init(w);
    return w;
}

void ComputeWorldManifold(b2Contact* contact, PhysicsWorldManifold* out)
{
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    out->normalX = wm.normal.x;
    out->normalY = wm.normal.y;
    out->point0X = wm.points[0].x;
    out->point0Y = wm.points[0].y;
    out->point1X = wm.points[1].x;
    out->point1Y = wm.points[1].y;
}

// The record being reported, when the instance is one of its two bodies.
const PhysicsContactRecord* RecordFor(const PhysicsWorld* w, const CInstance* instance)
{
    const PhysicsContactRecord* r = w ? w->currentContact : nullptr;
    if (!r || !r->fixtureA || !r->fixtureB) return nullptr;
    if (Physics_InstanceOf(r->fixtureA->GetBody()) != instance &&
        Physics_InstanceOf(r->fixtureB->GetBody()) != instance)
        return nullptr;
    return r;
}

// The manifold m holding point index and the index within it.
bool Locate(const PhysicsContactRecord* r, int32_t index, int32_t* m, int32_t* within)
{
    // Points are numbered straight through the record's manifolds. With point counts 2 and 1,
    // index 2 fails 2 < 0 + 2, before becomes 2, and it lands in manifold 1 at position 0. Index 3
    // is past the end and gives false.
    if (index < 0) return false;
    int32_t before = 0;
    for (int32_t k = 0; k < r->count; ++k) {
        const int32_t n = r->manifolds[k].pointCount;
        if (index < before + n) {
            *m = k;
            *within = index - before;
            return true;
        }
        before += n;
    }
    return false;
}

// Must run before the first sub-step, or the previous position would equal the new one. Bodies
// without an instance or a record are passed over.
void SavePreviousPositions(PhysicsWorld* w)
{
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = Physics_InstanceOf(b);
        if (!i || !ObjectOf(i)) continue;
        ObjectOf(i)->previousX = b->GetPosition().x;
        ObjectOf(i)->previousY = b->GetPosition().y;
    }
}

// Carries the simulated result to the instances, overwriting whatever x, y and image angle they
// had.
void WriteBack(PhysicsWorld* w)
{
    const float inverse = 1.0f / w->scale;
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = Physics_InstanceOf(b);
        if (!i || !ObjectOf(i)) continue;
        const PhysicsObject* o = ObjectOf(i);
        const float angle = b->GetAngle();
        float rx, ry;
        // The offset is added after the division by scale, so it is in room units. It turns with
        // the body: an offset of (3, 0) at pi/2 becomes (0, 3).
        Physics_RotateOffset(o->offsetX, o->offsetY, angle, &rx, &ry);
        i->x = b->GetPosition().x * inverse + rx;
        i->y = b->GetPosition().y * inverse + ry;
        CInstance_SetImageAngle(i, -angle * 180.0f / kPhysicsPi);
        // Moving the instance outdates its bounding box and its place in the spatial lookup, so
        // both are marked here.
        i->bbox_dirty = 1;
        CInstance_MarkSpatialDirty(i);
    }
}

// Takes records from the top, so the pair stored last is reported first, and each instance gets
// the event with the other as partner.
void RaiseCollisionEvents(PhysicsWorld* w)
{
    while (PhysicsContactRecord* popped = PhysicsContactStack_Pop(w)) {
        // Events may push nothing (the listener runs only inside steps), but
        // copy anyway so the record cannot move under the events.
        PhysicsContactRecord r = *popped;
        // An earlier event may have destroyed a fixture of this pair;
        // PhysicsContactStack_ForgetFixture then left null in the record.
        if (!r.fixtureA || !r.fixtureB) continue;
        CInstance* a = Physics_InstanceOf(r.fixtureA->GetBody());
        CInstance* b = Physics_InstanceOf(r.fixtureB->GetBody());
        if (!a || !b) continue;
        // Points at the local copy, so it has to be cleared before r goes out of scope.
        w->currentContact = &r;
        PerformInstanceEvent(a, b, kEventCollision, b->object_index);
        PerformInstanceEvent(b, a, kEventCollision, a->object_index);
        w->currentContact = nullptr;
    }
}

void StepPaths(PhysicsWorld* w)
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    for (CInstance* i = room->activeInstances.head; i;) {
        // Taken before the event, since its script may change the list.
        CInstance* next = i->next;
        if (i->path_index >= 0) {
            if (CInstance_StepPath(i)) PerformInstanceEvent(i, i, kEventOther, kOtherEndOfPath);
            // Looked up after the event, which may have altered the body. Only static and
            // kinematic bodies are placed on the path; a dynamic one stays under the simulation,
            // and the next WriteBack replaces the instance's path position.
            PhysicsObject* o = ObjectOf(i);
            if (o && o->body->GetType() != b2_dynamicBody) {
                o->body->SetTransform(b2Vec2(i->x * w->scale, i->y * w->scale), o->body->GetAngle());
                Wake(o->body);
            }
        }
        i = next;
    }
}

// Counts the collision pairs that name the object on either side, skipping those whose other side
// is -1. A pair of the object with itself counts once. Pass null for partners when only the number
// is wanted.
int32_t CountPartners(int32_t object, std::vector<int32_t>* partners)
{
    int32_t n = 0;
    for (int32_t k = 0; k < Object_CollisionPairs.count; ++k) {
        const CollisionPair& p = Object_CollisionPairs.items[k];
        int32_t partner;
        if (p.first == object) partner = p.second;
        else if (p.second == object) partner = p.first;
        else continue;
        if (partner == -1) continue;
        if (partners) partners->push_back(partner);
        ++n;
    }
    return n;
}

}  // namespace

void CRunnerContactListener::BeginContact(b2Contact* contact)
{
    // Box2D never solves sensor contacts, so PostSolve does not see them and they are recorded
    // here. They carry no manifold points, so a pair touching only through sensors reports a point
    // count of 0.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        PhysicsContactStack_Push(world_, contact);
}

// Called for each solved contact in each sub-step, so a lasting touch is recorded again and adds
// manifolds to the same pair's record.
void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*)
{
    PhysicsContactStack_Push(world_, contact);
}

// A shared non-zero group decides alone: positive always collides, negative never does. Otherwise
// each mask must contain the other's category, so with categories 2 and 8 the first needs bit 8
// and the second bit 2. A fixture without a filter collides with nothing.
bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    const PhysicsFilter* fa = Physics_FilterOf(a);
    const PhysicsFilter* fb = Physics_FilterOf(b);
    if (!fa || !fb) return false;
    if (fa->group == fb->group && fa->group != 0) return fa->group > 0;
    return (fa->mask & fb->category) != 0 && (fb->mask & fa->category) != 0;
}

void Physics_RotateOffset(float ox, float oy, float angle, float* rx, float* ry)
{
    // Skips the sine and cosine for bodies with no offset.
    if (ox == 0.0f && oy == 0.0f) {
        *rx = *ry = 0;
        return;
    }
    const float c = std::cos(angle), s = std::sin(angle);
    *rx = ox * c - oy * s;
    *ry = oy * c + ox * s;
}

// Starts with 10 solver iterations and gravity along positive y, which WriteBack keeps as positive
// y in the room.
PhysicsWorld* PhysicsWorld_Create(float scale, int32_t updateSpeed)
{
    return Make(scale, updateSpeed, 10, b2Vec2(0, 10));
}

// Copies the settings only: scale, update speed, iterations and gravity. Bodies, joints, slots and
// the paused state are not carried over.
PhysicsWorld* PhysicsWorld_Copy(const PhysicsWorld* other)
{
    return Make(other->scale, other->updateSpeed, other->iterations, other->world->GetGravity());
}

void PhysicsWorld_Destroy(PhysicsWorld* w)
{
    if (!w) return;
    // Destroying a body ends its contacts, and Box2D would report that to the listener, so it is
    // detached before it is deleted.
    w->world->SetContactListener(nullptr);
    delete w->listener;
    w->listener = nullptr;
    PhysicsWorld_DeleteAllJoints(w);
    CGameRoom* room = Run_CurrentRoom;
    // The instance lists belong to the current room, so they are walked only when that room uses
    // this world.
    if (room && room->world == w) {
        for (RoomList* list : {&room->activeInstances, &room->deactivatedInstances})
            for (CInstance* i = list->head; i; i = i->next) {
                PhysicsObject* o = ObjectOf(i);
                if (!o || o->world != w) continue;
                // The record is deleted after its body, because the body pointer is read from it.
                PhysicsWorld_DestroyBody(w, o->body);
                delete o;
                i->physics_body = nullptr;
            }
    }
    // Bodies of instances elsewhere die with the Box2D world: their records
    // let go of them first.
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        // The filters are this program's own allocations, and Box2D does not free user data along
        // with its fixtures.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) delete Physics_FilterOf(f);
        if (CInstance* i = Physics_InstanceOf(b)) {
            delete ObjectOf(i);
            i->physics_body = nullptr;
        }
    }
    // The world goes before the filter and debug drawer it points to.
    delete w->world;
    delete w->filter;
    delete w->debug;
    delete w->particles;
    delete[] w->contacts.records;
    delete w;
}

// Order matters: paths move first, even while paused; previous positions are saved before
// simulating; instances are updated before collision scripts read them.
void PhysicsWorld_Step(PhysicsWorld* w, int32_t stepsPerSecond, bool movePaths)
{
    ProfileSectionScope section(kSectionPhysicsWorldUpdate);
    if (stepsPerSecond <= 0) return;
    if (movePaths) StepPaths(w);
    if (w->paused) return;
    SavePreviousPositions(w);
    if (w->updateSpeed > 0) {
        // Number of simulation steps per game step, with the last one shortened. At 60 updates and
        // 40 game steps a second n is 1.5, so one step of 1/60 and one of 0.5/60 run, together
        // 1/40 of a second. An update speed of 0 or less simulates nothing.
        float n = float(w->updateSpeed) / float(stepsPerSecond);
        const float dt = 1.0f / float(w->updateSpeed);
        while (n > 0) {
            const float step = n > 1 ? dt : n * dt;
            w->world->Step(step, w->iterations, w->iterations);
            w->particles->Step(step, w->world);
            n -= 1;
        }
    }
    w->world->ClearForces();
    WriteBack(w);
    RaiseCollisionEvents(w);
}

void PhysicsWorld_SetGravity(PhysicsWorld* w, float x, float y)
{
    w->world->SetGravity(b2Vec2(x, y));
    // Sleeping bodies ignore gravity until woken, so a new pull must wake the dynamic ones. Zero
    // gravity starts nothing moving, so they may sleep on.
    if (x == 0.0f && y == 0.0f) return;
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) Wake(b);
}

// Keeps one record per pair of fixtures, in either order, so a pair gets one round of events per
// game step however many sub-steps touched. Manifolds are copied because the contact may change or
// vanish before the events run.
void PhysicsContactStack_Push(PhysicsWorld* w, b2Contact* contact)
{
    PhysicsWorldManifold wm;
    ComputeWorldManifold(contact, &wm);
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    PhysicsContactStack& s = w->contacts;
    for (int32_t k = 0; k < s.count; ++k) {
        PhysicsContactRecord& r = s.records[k];
        if ((r.fixtureA == a && r.fixtureB == b) || (r.fixtureA == b && r.fixtureB == a)) {
            // A full record drops further manifolds with a warning; those already stored still get
            // their event.
            if (r.count >= kPhysicsManifoldsPerRecord) {
                g_DebugConsole->Output("WARNING: Too many manifolds in collision\n");
                return;
            }
            r.manifolds[r.count] = *contact->GetManifold();
            r.world[r.count] = wm;
            ++r.count;
            return;
        }
    }
    if (s.count == s.capacity) {
        // Grows by ten, for example from 10 to 20. The records are copied before the old array is
        // freed.
        auto* grown = new PhysicsContactRecord[s.capacity + 10];
        std::memcpy(grown, s.records, sizeof(PhysicsContactRecord) * size_t(s.count));
        delete[] s.records;
        s.records = grown;
        s.capacity += 10;
    }
    PhysicsContactRecord& r = s.records[s.count++];
    r.count = 1;
    r.fixtureA = a;
    r.fixtureB = b;
    r.manifolds[0] = *contact->GetManifold();
    r.world[0] = wm;
}

// The pointer leads into the array and is good only until the next push, which may reuse or move
// that record.
PhysicsContactRecord* PhysicsContactStack_Pop(PhysicsWorld* w)
{
    if (w->contacts.count < 1) return nullptr;
    return &w->contacts.records[--w->contacts.count];
}

// Must be called before a fixture is freed while records may still name it. The record under
// report is a copy outside the stack, so it is cleared separately.
void PhysicsContactStack_ForgetFixture(PhysicsWorld* w, b2Fixture* fixture)
{
    for (int32_t k = 0; k < w->contacts.count; ++k) {
        PhysicsContactRecord& r = w->contacts.records[k];
        if (r.fixtureA == fixture) r.fixtureA = nullptr;
        if (r.fixtureB == fixture) r.fixtureB = nullptr;
    }
    if (w->currentContact) {
        if (w->currentContact->fixtureA == fixture) w->currentContact->fixtureA = nullptr;
        if (w->currentContact->fixtureB == fixture) w->currentContact->fixtureB = nullptr;
    }
}

// Sums over all stored manifolds, including those from several sub-steps. It gives 0 when no
// contact is being reported or the instance is not part of it.
int32_t PhysicsWorld_GetCollisionPointCount(const PhysicsWorld* w, const CInstance* instance)
{
    const PhysicsContactRecord* r = RecordFor(w, instance);
    if (!r) return 0;
    int32_t n = 0;
    for (int32_t k = 0; k < r->count; ++k) n += r->manifolds[k].pointCount;
    return n;
}

// On false, x and y are left untouched. Points are stored in world units and divided by the scale
// on the way out.
bool PhysicsWorld_GetCollisionPoint(const PhysicsWorld* w, const CInstance* instance, int32_t index, float* x,
                                    float* y)
{
    const PhysicsContactRecord* r = RecordFor(w, instance);
    int32_t m, within;
    if (!r || !Locate(r, index, &m, &within)) return false;
    const float inverse = 1.0f / w->scale;
    const PhysicsWorldManifold& wm = r->world[m];
    *x = (within == 0 ? wm.point0X : wm.point1X) * inverse;
    *y = (within == 0 ? wm.point0Y : wm.point1Y) * inverse;
    return true;
}

// Takes a point index, but points in the same manifold share one normal. It is a direction, so the
// scale is not applied.
bool PhysicsWorld_GetCollisionNormal(const PhysicsWorld* w, const CInstance* instance, int32_t index, float* x,
                                     float* y)
{
    const PhysicsContactRecord* r = RecordFor(w, instance);
    int32_t m, within;
    if (!r || !Locate(r, index, &m, &within)) return false;
    *x = r->world[m].normalX;
    *y = r->world[m].normalY;
    return true;
}

// An object that already has a slot gets it back. Otherwise it takes the first free one, marked by
// object -1, and the slot number picks the category bit: slot 3 gives 1 << 3, which is 8. When all
// are taken the error is reported and -1 returned.
int32_t PhysicsWorld_AssignCategory(PhysicsWorld* w, int32_t object)
{
    for (int32_t s = 0; s < kPhysicsCategorySlots; ++s)
        if (w->slots[s].object == object) return s;
    for (int32_t s = 0; s < kPhysicsCategorySlots; ++s) {
        if (w->slots[s].object != -1) continue;
        w->slots[s] = {object, 1u << s, 0};
        return s;
    }
    char text[512];
    const char* name = Object_GetName(object);
    std::snprintf(text, sizeof text,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  name ? name : "<undefined>");
    Error_Report(text, false);
    return -1;
}

int32_t PhysicsWorld_GetCategoryForObject(PhysicsWorld* w, int32_t object)
{
    std::vector<int32_t> partners;
    const int32_t count = CountPartners(object, &partners);
    // An object without collision pairs uses no slot, which saves the limited bits for those that
    // need them.
    if (count == 0) return -1;
    int32_t owner = object;
    // Climbs to the highest ancestor in an unbroken line with the same number of pairs, so a
    // family shares one slot. If object 5 and its parent 2 both have 3 pairs, the slot goes to 2;
    // if the parent has 1, object 5 keeps its own.
    for (CGameObject* o = Object_Find(object); o && o->parent_index >= 0;) {
        CGameObject* parent = Object_Find(o->parent_index);
        if (!parent || CountPartners(o->parent_index, nullptr) != count) break;
        owner = o->parent_index;
        o = parent;
        if (owner == object) break;  // a parent cycle
    }
    const int32_t slot = PhysicsWorld_AssignCategory(w, owner);
    if (slot < 0) return -1;
    for (int32_t p : partners)
        for (PhysicsCategorySlot& s : w->slots)
            if (s.object == p && s.object != -1) {
                // Both masks are set, since ShouldCollide wants agreement from both sides.
                // Fixtures that already exist hold copies of the old masks until
                // PhysicsWorld_RefilterAll runs.
                w->slots[slot].mask |= s.category;
                s.mask |= w->slots[slot].category;
            }
    return slot;
}

// Copies the slots' present bits into the fixtures of bodies that have a slot. Refilter makes
// Box2D test existing contacts against the filter again; without it, old pairs would keep their
// former verdict.
void PhysicsWorld_RefilterAll(PhysicsWorld* w)
{
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = Physics_InstanceOf(b);
        if (!i || !ObjectOf(i) || ObjectOf(i)->slot == -1) continue;
        const PhysicsCategorySlot& s = w->slots[ObjectOf(i)->slot];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFilter* filter = Physics_FilterOf(f);
            filter->category = s.category;
            filter->mask = s.mask;
            f->Refilter();
        }
    }
}

// Allocates a separate filter for the fixture, which owns it from here on. Fixtures made this way
// should be removed through PhysicsWorld_DestroyFixture or PhysicsWorld_DestroyBody, or the filter
// leaks.
b2Fixture* PhysicsWorld_CreateFixture(b2Body* body, const b2FixtureDef& def, const PhysicsFilter& filter)
{
    b2FixtureDef d = def;
    d.userData.pointer = reinterpret_cast<uintptr_t>(new PhysicsFilter(filter));
    return body->CreateFixture(&d);
}

void PhysicsWorld_DestroyFixture(b2Body* body, b2Fixture* fixture)
{
    // Read first, because the fixture is gone after DestroyFixture.
    PhysicsFilter* filter = Physics_FilterOf(fixture);
    body->DestroyFixture(fixture);
    delete filter;
}

void PhysicsWorld_DestroyBody(PhysicsWorld* w, b2Body* body)
{
    // Box2D deletes attached joints together with a body, so they are taken down beforehand while
    // their pointers still hold.
    PhysicsWorld_DeleteBodyJoints(w, body);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        PhysicsContactStack_ForgetFixture(w, f);
        delete Physics_FilterOf(f);
        // Box2D still handles the fixture while destroying the body, so no pointer to the freed
        // filter is left in it.
        f->GetUserData().pointer = 0;
    }
    w->world->DestroyBody(body);
}

PhysicsWorld* Physics_CurrentWorld() { return Run_CurrentRoom ? Run_CurrentRoom->world : nullptr; }

// Rooms in the layer format run at the game-wide speed, others at their own. Without a room the
// result is 0, a rate at which PhysicsWorld_Step does nothing.
int32_t Physics_StepsPerSecond()
{
    CGameRoom* room = Run_CurrentRoom;
    if (room && room->layerFormat) return int32_t(Game_Header.gameSpeed);
    return room ? room->speed : 0;
}

// Reports a refused value and returns false; the caller has to skip the write itself, as the
// damping setters do.
bool Physics_Check(bool condition, const char* text)
{
    if (condition) return true;
    char message[512];
    std::snprintf(message, sizeof message, "%ls %s", L"Physics: refused value:", text);
    Error_Report(message, false);
    return false;
}
