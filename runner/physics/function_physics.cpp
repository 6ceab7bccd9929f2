// The physics builtins of worlds, fixture descriptions and instance bodies.
#include <cmath>
#include <cstdio>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/builtin_result.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/physics/physics_debug.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"
#include "runner/core/game_file.h"
#include "runner/code/builtin_families.h"
#include "runner/run/rooms.h"

namespace {

// Script builtins for 2D physics, built on Box2D types, and the function that registers them by
// name. Handlers read their arguments by position, find the room's world, a fixture description,
// an instance's body or a joint, and hand the work to the matching physics function. Lookups go
// through small helpers that report a missing object and return null, so a handler just does
// nothing further. Positions and lengths arrive in pixels and are multiplied by the world's scale
// here, so a world must exist before shapes, joints or positioned forces can be used. A fixture is
// a description that is created, shaped and then bound to instances; joints link the bodies of two
// instances.
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";

void Report(const char* text) { Error_Report(text, false); }

// The current room's world, reporting why there is none.
PhysicsWorld* WorldOrReport(bool needRoom)
{
    if (needRoom && !Run_CurrentRoom) {
        Report(kNoRoom);
        return nullptr;
    }
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Report(kNoWorld);
    return w;
}

// A null self and an instance without a body give the same report, so a non-null return also
// proves that self is not null. F_TestOverlap depends on that when it reads self->id.
PhysicsObject* BodyOf(CInstance* self)
{
    auto* o = self ? static_cast<PhysicsObject*>(self->physics_body) : nullptr;
    if (!o) Report(kNoBody);
    return o;
}

// Fixture ids are read from argument 0, so every builtin that uses this helper must take the
// fixture first.
PhysicsFixture* FixtureArg(const Value* args)
{
    PhysicsFixture* f = PhysicsFixture_Find(Arg_GetInt32(args, 0));
    if (!f) Report(kNoFixture);
    return f;
}

// Runs fn on each active instance the target resolves to. Inactive ones are passed over in
// silence, and the iterator moves on only after fn has returned. There is no early exit: a caller
// that has its answer must ignore the remaining calls itself, as F_TestOverlap does.
template <typename F>
void ForEachTarget(int32_t target, CInstance* self, CInstance* other, F&& fn)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it))
        if (Instance_IsActive(i)) fn(i);
}

// ---- world ----

void F_WorldCreate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) {
        Report(kNoRoom);
        return;
    }
    const float scale = Arg_GetFloat(args, 0);
    // Rooms with layerFormat set take the update speed from the game header, the others use their
    // own speed field.
    const int32_t speed = room->layerFormat ? int32_t(Game_Header.gameSpeed) : room->speed;
    // Calling this again in the same room keeps the existing world with its contents and changes
    // just these two fields. Values already converted to world units with the old scale are not
    // converted again here.
    if (room->world) {
        room->world->scale = scale;
        room->world->updateSpeed = speed;
    } else {
        room->world = PhysicsWorld_Create(scale, speed);
    }
}

void F_WorldGravity(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    // The world is looked up first, so the check is skipped when there is none. NaN or infinite
    // components never reach the world. Gravity is passed as given, without the pixel scale.
    if (PhysicsWorld* w = WorldOrReport(true); w && Physics_Check(std::isfinite(x) && std::isfinite(y), "b2IsValid(gravity)"))
        PhysicsWorld_SetGravity(w, x, y);
}

void F_WorldUpdateSpeed(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsWorld* w = WorldOrReport(true)) w->updateSpeed = Arg_GetInt32(args, 0);
}

void F_WorldUpdateIterations(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsWorld* w = WorldOrReport(true)) w->iterations = Arg_GetInt32(args, 0);
}

// Does its own lookup instead of calling WorldOrReport because its message starts with the
// builtin's name.
void F_PauseEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    w->paused = Arg_GetBool(args, 0);
}

void F_WorldDrawDebug(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsWorld* w = WorldOrReport(false)) PhysicsWorld_DrawDebug(w, Arg_GetUInt32(args, 0));
}

void F_DrawDebug(Value*, CInstance* self, CInstance*, int32_t, Value*)
{
    PhysicsWorld* w = WorldOrReport(false);
    // The reciprocal of the scale turns world units back into pixels for drawing: a scale of 0.1
    // gives a factor of 10.
    if (w && self) PhysicsObject_DrawDebug(static_cast<PhysicsObject*>(self->physics_body), 1.0f / w->scale);
}

// ---- fixture descriptions ----

void F_FixtureCreate(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // The id passes through uint32_t before it becomes a double, so the script sees a non-negative
    // number.
    Result_SetReal(result, double(uint32_t(PhysicsFixture_Create()->id)));
}

// Each use expands to a complete builtin handler. The statement can use f, the fixture from
// argument 0, and args; it is skipped after a report when the fixture does not exist. A comma in
// the statement must stand inside parentheses, or the preprocessor takes it as a further macro
// argument.
#define FIXTURE_SETTER(fn, statement)                                  \
    void fn(Value*, CInstance*, CInstance*, int32_t, Value* args)      \
    {                                                                  \
        if (PhysicsFixture* f = FixtureArg(args)) { statement; }       \
    }
// Takes no flag argument: the call itself switches the fixture to kinematic.
FIXTURE_SETTER(F_FixtureKinematic, f->kinematic = 1)
FIXTURE_SETTER(F_FixtureAwake, f->awake = Arg_GetBool(args, 1))
FIXTURE_SETTER(F_FixtureDensity, f->density = Arg_GetFloat(args, 1))
FIXTURE_SETTER(F_FixtureRestitution, f->restitution = Arg_GetFloat(args, 1))
FIXTURE_SETTER(F_FixtureFriction, f->friction = Arg_GetFloat(args, 1))
FIXTURE_SETTER(F_FixtureGroup, f->group = int16_t(Arg_GetInt32(args, 1) & 0xFFFF))
FIXTURE_SETTER(F_FixtureSensor, f->sensor = Arg_GetBool(args, 1))
FIXTURE_SETTER(F_FixtureLinearDamping, f->linearDamping = Arg_GetFloat(args, 1))
FIXTURE_SETTER(F_FixtureAngularDamping, f->angularDamping = Arg_GetFloat(args, 1))
FIXTURE_SETTER(F_FixturePolygon, PhysicsFixture_SetPolygonShape(f))
FIXTURE_SETTER(F_FixtureChain, PhysicsFixture_SetChainShape(f, Arg_GetBool(args, 1)))
#undef FIXTURE_SETTER

// Shape setters in pixels: they need the room's scale.
PhysicsFixture* FixtureAndScale(const Value* args, float* scale)
{
    PhysicsFixture* f = FixtureArg(args);
    if (!f) return nullptr;
    PhysicsWorld* w = WorldOrReport(false);
    if (!w) return nullptr;
    *scale = w->scale;
    return f;
}

void F_FixtureCircle(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    float k;
    // The radius is converted when the shape is set: with a scale of 0.1, 32 pixels are passed on
    // as 3.2. The world should therefore have its intended scale before this is called.
    if (PhysicsFixture* f = FixtureAndScale(args, &k)) PhysicsFixture_SetCircleShape(f, Arg_GetFloat(args, 1) * k);
}

void F_FixtureBox(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    float k;
    if (PhysicsFixture* f = FixtureAndScale(args, &k))
        PhysicsFixture_SetBoxShape(f, Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k);
}

void F_FixtureEdge(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    float k;
    // Arguments 1 and 2 are the first end of the edge, 3 and 4 the second, all scaled alike.
    if (PhysicsFixture* f = FixtureAndScale(args, &k))
        PhysicsFixture_SetEdgeShape(f, Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k,
                                    Arg_GetFloat(args, 3) * k, Arg_GetFloat(args, 4) * k);
}

void F_FixtureAddPoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    float k;
    PhysicsFixture* f = FixtureAndScale(args, &k);
    // A refused point is reported with one message that covers the possible reasons, since
    // AddPoint's result is only tested as true or false here. The null test comes first because k
    // is not set without a fixture.
    if (f && !PhysicsFixture_AddPoint(f, Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Shared by both bind builtins. The result is set to -1 at once, so a missing fixture, a missing
// world and a target without active instances all return -1. Unlike the shape setters, this passes
// the offsets ox and oy on without applying the scale.
void Bind(Value* result, CInstance* self, CInstance* other, const Value* args, float ox, float oy)
{
    Result_SetReal(result, -1);
    PhysicsFixture* f = FixtureArg(args);
    if (!f) return;
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report(kNoBindWorld);
        return;
    }
    // One call can bind the fixture to many instances, but only one number can be returned: the
    // value from the last instance visited. Three matches binding as 4, 5 and 6 return 6.
    int32_t last = -1;
    ForEachTarget(Arg_GetInt32(args, 1), self, other,
                  [&](CInstance* i) { last = PhysicsWorld_BindFixture(w, f, i, ox, oy); });
    Result_SetReal(result, last);
}

void F_FixtureBind(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Bind(result, self, other, args, 0, 0);
}

void F_FixtureBindExt(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Bind(result, self, other, args, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

void F_FixtureDelete(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The id goes straight to the delete function without FixtureArg, so an unknown id does not
    // produce the missing-fixture report here.
    PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

// ---- instance bodies ----

using PointVector = void (*)(PhysicsObject*, float, float, float, float);
// Taking the operation as a template argument gives each force or impulse its own plain function
// with the builtin signature, so it can be registered directly.
template <PointVector op>
void F_PointVector(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    PhysicsObject* o = BodyOf(self);
    if (!o) return;
    PhysicsWorld* w = WorldOrReport(false);
    if (!w) return;
    // Only the point of application is a position and gets scaled; the force or impulse vector is
    // passed as given. With a scale of 0.1, the arguments 100, 50, 3, 0 become 10, 5, 3, 0.
    op(o, Arg_GetFloat(args, 0) * w->scale, Arg_GetFloat(args, 1) * w->scale, Arg_GetFloat(args, 2),
       Arg_GetFloat(args, 3));
}

void F_ApplyTorque(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (PhysicsObject* o = BodyOf(self)) PhysicsObject_ApplyTorque(o, Arg_GetFloat(args, 0));
}

void F_ApplyAngularImpulse(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    PhysicsObject* o = BodyOf(self);
    // The world is required although its scale is not used, so without one the impulse is dropped
    // and reported. F_ApplyTorque needs only the body.
    if (o && WorldOrReport(false)) PhysicsObject_ApplyAngularImpulse(o, Arg_GetFloat(args, 0));
}

void F_MassProperties(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    PhysicsObject* o = BodyOf(self);
    // The world is looked up only when a body was found, so at most one problem is reported and a
    // non-null w also means that o is valid.
    PhysicsWorld* w = o ? WorldOrReport(false) : nullptr;
    // The two middle arguments are scaled as a position; the first and last are passed unchanged.
    if (w)
        PhysicsObject_SetMassProperties(o, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1) * w->scale,
                                        Arg_GetFloat(args, 2) * w->scale, Arg_GetFloat(args, 3));
}

using Getter = float (*)(const PhysicsObject*, int32_t);
// Builds one getter builtin per property; argument 0 is handed to the getter as its integer
// parameter. The -1 written first is what a script gets when the instance has no body.
template <Getter get>
void F_Get(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    if (PhysicsObject* o = BodyOf(self)) Result_SetReal(result, get(o, Arg_GetInt32(args, 0)));
}

using Setter = void (*)(PhysicsObject*, int32_t, float);
// The counterpart of F_Get. It returns 0 whether or not the value was set, so the return value
// does not tell a script that the body was missing.
template <Setter set>
void F_Set(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, 0);
    if (PhysicsObject* o = BodyOf(self)) set(o, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}

// Unlike the fixture builtins, this takes the target as argument 0 and a fixture index as argument
// 1.
void F_RemoveFixture(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    if (!Physics_CurrentWorld()) {
        Report(kNoBindWorld);
        return;
    }
    const int32_t index = Arg_GetInt32(args, 1);
    ForEachTarget(Arg_GetInt32(args, 0), self, other, [&](CInstance* i) {
        // Targets without a body are skipped without a report, and each one with a body overwrites
        // the result. The last such target decides: if the first removal succeeds and the second
        // fails, the script gets 0. If no target has a body, the initial -1 remains.
        if (auto* o = static_cast<PhysicsObject*>(i->physics_body))
            Result_SetReal(result, PhysicsObject_RemoveFixture(o, index) ? 1 : 0);
    });
}

void F_TestOverlap(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, 0);
    if (!BodyOf(self)) return;
    PhysicsWorld* w = WorldOrReport(false);
    if (!w) return;
    const float x = Arg_GetFloat(args, 0) * w->scale, y = Arg_GetFloat(args, 1) * w->scale;
    // The script gives degrees and the test takes radians: 90 becomes about 1.571.
    const float angle = Arg_GetFloat(args, 2) * kPhysicsPi / 180.0f;
    int32_t target = Arg_GetInt32(args, 3);
    // Here -1 stands for the calling instance, so it is replaced by that instance's id before the
    // iterator sees it.
    if (target == -1) target = self->id;
    bool hit = false;
    ForEachTarget(target, self, other, [&](CInstance* i) {
        // After the first hit the remaining instances are still visited but no longer tested,
        // which also keeps a later miss from clearing the hit.
        if (!hit) hit = PhysicsWorld_TestOverlap(self, i, x, y, angle);
    });
    if (hit) Result_SetReal(result, 1);
}

// ---- joints ----

CInstance* FindInstance(int32_t target, CInstance* self, CInstance* other)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    return InstanceIterator_Current(&it);
}

// Steps shared by the creators: both instances, their bodies and the world;
// the bodies are woken. False after reporting why not.
struct JointParts {
    b2Body* a;
    b2Body* b;
    PhysicsWorld* world;
    float k;
};
// Arguments 0 and 1 name the two instances. Checks run in a fixed order and stop at the first
// failure: instances, bodies, gear joints if given, then the world. gearJoints, when not null,
// points at two successive joint ids that must both exist.
bool JointInstances(const char* builtin, CInstance* self, CInstance* other, const Value* args, JointParts* out,
                    const Value* gearJoints = nullptr)
{
    CInstance* found[2];
    for (int n = 0; n < 2; ++n) {
        const int32_t target = Arg_GetInt32(args, n);
        found[n] = FindInstance(target, self, other);
        if (!found[n]) {
            char text[64];
            std::snprintf(text, sizeof text, "Unable to find instance: %d", target);
            Report(text);
            return false;
        }
    }
    auto* oa = static_cast<PhysicsObject*>(found[0]->physics_body);
    auto* ob = static_cast<PhysicsObject*>(found[1]->physics_body);
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!oa || !ob) {
        // If the world is missing as well as a body, the world is the one reported. The joined
        // string is a temporary that lives until Report returns, so its pointer must not be kept
        // beyond that call.
        Report(w ? (std::string(builtin) + ": An instance does not have an associated physics representation").c_str()
                 : kNoWorld);
        return false;
    }
    // Tested before the bodies are woken, so a gear call with a bad joint id changes nothing.
    if (gearJoints && (!PhysicsJoint_Find(Arg_GetInt32(gearJoints, 0)) ||
                       !PhysicsJoint_Find(Arg_GetInt32(gearJoints, 1)))) {
        Report("A joint does not exist");
        return false;
    }
    if (!w) {
        Report(kNoWorld);
        return false;
    }
    // Box2D does not wake bodies when a joint is created, and sleeping bodies are not simulated,
    // so the joint would have no effect until something else woke them. A creator that fails a
    // later check leaves both bodies awake.
    oa->body->SetAwake(true);
    ob->body->SetAwake(true);
    *out = {oa->body, ob->body, w, w->scale};
    return true;
}

// Reads two successive arguments, n and n + 1, as x and y. Callers pass the world's scale for
// pixel positions and 1 for values that must stay unscaled.
b2Vec2 Point(const Value* args, int n, float k) { return b2Vec2(Arg_GetFloat(args, n) * k, Arg_GetFloat(args, n + 1) * k); }

// Turns a joint that could not be registered into the -1 that the creators return for failure.
void Made(Value* result, PhysicsJoint* j) { Result_SetReal(result, j ? j->id : -1); }

// Two different targets can still resolve to the same instance, and Box2D does not allow a joint
// from a body to itself. Call this only after JointInstances has filled p.
bool Distinct(const JointParts& p) { return Physics_Check(p.a != p.b, "def->bodyA != def->bodyB"); }

void F_JointDistance(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_distance_create", self, other, args, &p) || !Distinct(p)) return;
    b2DistanceJointDef def;
    // Box2D takes both anchors as world points, stores them relative to the bodies, and uses the
    // distance between them as the joint's length. The bodies must already be in their intended
    // places.
    def.Initialize(p.a, p.b, Point(args, 2, p.k), Point(args, 4, p.k));
    def.collideConnected = Arg_GetBool(args, 6);
    Made(result, PhysicsJoint_Register(p.world, def, kJointDistance));
}

// Builds a rope from a distance joint that has a range of allowed lengths instead of a single one.
void F_JointRope(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_rope_create", self, other, args, &p) || !Distinct(p)) return;
    const float length = Arg_GetFloat(args, 6) * p.k;
    // Rejects negative, infinite and NaN lengths before any definition is filled in.
    if (!Physics_Check(length >= 0 && std::isfinite(length), "maxLength >= 0.0f")) return;
    b2DistanceJointDef def;
    def.bodyA = p.a;
    def.bodyB = p.b;
    // The fields are set by hand because Initialize would take the length from the anchors rather
    // than from argument 6. That leaves the conversion of the anchors to body-local points to be
    // done here.
    def.localAnchorA = p.a->GetLocalPoint(Point(args, 2, p.k));
    def.localAnchorB = p.b->GetLocalPoint(Point(args, 4, p.k));
    // Slack from linear slop up to the length.
    def.length = length;
    def.minLength = b2_linearSlop;
    // Keeps the maximum from falling below the minimum: a length of 0 gives b2_linearSlop for
    // both.
    def.maxLength = b2Max(length, b2_linearSlop);
    def.collideConnected = Arg_GetBool(args, 7);
    Made(result, PhysicsJoint_Register(p.world, def, kJointRope));
}

void F_JointRevolute(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_revolute_create", self, other, args, &p) || !Distinct(p)) return;
    b2RevoluteJointDef def;
    def.Initialize(p.a, p.b, Point(args, 2, p.k));
    // Limits are converted from degrees to radians, so -45 and 90 become about -0.785 and 1.571.
    // The motor speed below is passed as given.
    def.lowerAngle = Arg_GetFloat(args, 4) * kPhysicsPi / 180.0f;
    def.upperAngle = Arg_GetFloat(args, 5) * kPhysicsPi / 180.0f;
    // The order of the limits is checked even if argument 6 leaves them disabled, so a reversed
    // pair always prevents the joint.
    if (!Physics_Check(def.lowerAngle <= def.upperAngle, "def->lowerAngle <= def->upperAngle")) return;
    def.enableLimit = Arg_GetBool(args, 6);
    def.maxMotorTorque = Arg_GetFloat(args, 7);
    def.motorSpeed = Arg_GetFloat(args, 8);
    def.enableMotor = Arg_GetBool(args, 9);
    def.collideConnected = Arg_GetBool(args, 10);
    Made(result, PhysicsJoint_Register(p.world, def, kJointRevolute));
}

// Reads a direction, so no scale is applied. A vector of practically zero length, such as 0, 0,
// has no direction and is rejected. The output is written before the test and must not be used
// when this returns false.
bool Axis(const Value* args, int n, b2Vec2* axis)
{
    *axis = b2Vec2(Arg_GetFloat(args, n), Arg_GetFloat(args, n + 1));
    return Physics_Check(axis->Length() > b2_epsilon, "axis.Length() > b2_epsilon");
}

void F_JointPrismatic(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    b2Vec2 axis;
    // The order matters: Distinct needs the p that JointInstances fills, and the axis is read only
    // once both have passed.
    if (!JointInstances("physics_joint_prismatic_create", self, other, args, &p) || !Distinct(p) ||
        !Axis(args, 4, &axis))
        return;
    b2PrismaticJointDef def;
    def.Initialize(p.a, p.b, Point(args, 2, p.k), axis);
    // These limits are distances along the axis, so unlike the revolute angles they take the
    // scale: 50 pixels at a scale of 0.1 become 5.
    def.lowerTranslation = Arg_GetFloat(args, 6) * p.k;
    def.upperTranslation = Arg_GetFloat(args, 7) * p.k;
    if (!Physics_Check(def.lowerTranslation <= def.upperTranslation, "def->lowerTranslation <= def->upperTranslation"))
        return;
    def.enableLimit = Arg_GetBool(args, 8);
    def.maxMotorForce = Arg_GetFloat(args, 9);
    def.motorSpeed = Arg_GetFloat(args, 10);
    def.enableMotor = Arg_GetBool(args, 11);
    def.collideConnected = Arg_GetBool(args, 12);
    Made(result, PhysicsJoint_Register(p.world, def, kJointPrismatic));
}

void F_JointPulley(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_pulley_create", self, other, args, &p) || !Distinct(p)) return;
    const float ratio = Arg_GetFloat(args, 10);
    // Rejects zero, negative and NaN ratios; Box2D divides by the ratio when it solves the pulley.
    if (!Physics_Check(ratio > b2_epsilon, "ratio > b2_epsilon")) return;
    b2PulleyJointDef def;
    // Arguments 6 to 9 are points in each body's own frame, already in world units, hence the
    // factor 1. The body transform turns them into the world points Initialize expects. Arguments
    // 2 to 5 are the fixed ground anchors, in pixels.
    const b2Vec2 anchorA = b2Mul(p.a->GetTransform(), Point(args, 6, 1));
    const b2Vec2 anchorB = b2Mul(p.b->GetTransform(), Point(args, 8, 1));
    def.Initialize(p.a, p.b, Point(args, 2, p.k), Point(args, 4, p.k), anchorA, anchorB, ratio);
    def.collideConnected = Arg_GetBool(args, 11);
    Made(result, PhysicsJoint_Register(p.world, def, kJointPulley));
}

void F_JointWheel(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    b2Vec2 axis;
    if (!JointInstances("physics_joint_wheel_create", self, other, args, &p) || !Distinct(p) ||
        !Axis(args, 4, &axis))
        return;
    const float frequency = Arg_GetFloat(args, 9), ratio = Arg_GetFloat(args, 10);
    if (!Physics_Check(frequency >= 0 && ratio >= 0, "frequency >= 0.0f && dampingRatio >= 0.0f")) return;
    b2WheelJointDef def;
    def.Initialize(p.a, p.b, Point(args, 2, p.k), axis);
    def.enableMotor = Arg_GetBool(args, 6);
    def.maxMotorTorque = Arg_GetFloat(args, 7);
    def.motorSpeed = Arg_GetFloat(args, 8);
    def.collideConnected = Arg_GetBool(args, 11);
    // Frequency and damping ratio are handed over beside the definition instead of being stored in
    // it. The same holds for weld joints.
    Made(result, PhysicsJoint_Register(p.world, def, kJointWheel, frequency, ratio));
}

void F_JointGear(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    // Passing args + 2 makes JointInstances check the two joint ids as well, so the lookups below
    // cannot return null and are used without a test.
    if (!JointInstances("physics_joint_gear_create", self, other, args, &p, args + 2) || !Distinct(p)) return;
    PhysicsJoint* j1 = PhysicsJoint_Find(Arg_GetInt32(args, 2));
    PhysicsJoint* j2 = PhysicsJoint_Find(Arg_GetInt32(args, 3));
    auto turnsOrSlides = [](const PhysicsJoint* j) { return j->kind == kJointRevolute || j->kind == kJointPrismatic; };
    // A gear can only couple revolute and prismatic joints. If neither joint is of those kinds,
    // the call ends with -1 and no check; if just one is, the check below fails instead.
    if (!turnsOrSlides(j1) && !turnsOrSlides(j2)) return;
    if (!Physics_Check(turnsOrSlides(j1) && turnsOrSlides(j2),
                       "type1 == e_revoluteJoint || type1 == e_prismaticJoint (both joints)"))
        return;
    b2GearJointDef def;
    def.bodyA = p.a;
    def.bodyB = p.b;
    def.joint1 = j1->joint;
    def.joint2 = j2->joint;
    def.ratio = Arg_GetFloat(args, 4);
    def.collideConnected = false;
    Made(result, PhysicsJoint_Register(p.world, def, kJointGear));
}

void F_JointWeld(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_weld_create", self, other, args, &p) || !Distinct(p)) return;
    const float frequency = Arg_GetFloat(args, 5), ratio = Arg_GetFloat(args, 6);
    if (!Physics_Check(frequency >= 0 && ratio >= 0, "frequency >= 0.0f && dampingRatio >= 0.0f")) return;
    b2WeldJointDef def;
    def.Initialize(p.a, p.b, Point(args, 2, p.k));
    // Must come after Initialize, which sets the reference angle from the bodies' current
    // rotation; this replaces it with the script's angle. The sign is flipped and degrees become
    // radians, so 90 gives about -1.571.
    def.referenceAngle = -Arg_GetFloat(args, 4) * kPhysicsPi / 180.0f;
    def.collideConnected = Arg_GetBool(args, 7);
    Made(result, PhysicsJoint_Register(p.world, def, kJointWeld, frequency, ratio));
}

void F_JointFriction(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    JointParts p;
    if (!JointInstances("physics_joint_friction_create", self, other, args, &p) || !Distinct(p)) return;
    b2FrictionJointDef def;
    def.Initialize(p.a, p.b, Point(args, 2, p.k));
    def.maxForce = Arg_GetFloat(args, 4);
    def.maxTorque = Arg_GetFloat(args, 5);
    // Negative or NaN limits stop the joint before it is registered; zero is accepted.
    if (!Physics_Check(def.maxForce >= 0 && def.maxTorque >= 0, "maxForce >= 0.0f && maxTorque >= 0.0f")) return;
    def.collideConnected = Arg_GetBool(args, 6);
    Made(result, PhysicsJoint_Register(p.world, def, kJointFriction));
}

// Finds a joint by the id in argument 0. No world is consulted, so the builtins using this work
// without the current-world check that F_JointDelete makes.
PhysicsJoint* JointArg(const Value* args)
{
    PhysicsJoint* j = PhysicsJoint_Find(Arg_GetInt32(args, 0));
    if (!j) Report("A joint does not exist");
    return j;
}

void F_JointEnableMotor(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsJoint* j = JointArg(args)) PhysicsJoint_EnableMotor(j, Arg_GetBool(args, 1));
}

void F_JointGetValue(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsJoint* j = JointArg(args)) Result_SetReal(result, PhysicsJoint_GetValue(j, Arg_GetInt32(args, 1)));
}

void F_JointSetValue(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (PhysicsJoint* j = JointArg(args)) PhysicsJoint_SetValue(j, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2));
}

void F_JointDelete(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report(kNoWorld);
        return;
    }
    // The id is not looked up here first, so an unknown joint is not reported by this builtin,
    // unlike the ones using JointArg.
    PhysicsJoint_Delete(w, Arg_GetInt32(args, 0));
}

}  // namespace

// Declared outside the unnamed namespace because inside it the name would refer to a separate
// function local to this source.
void PhysicsParticles_Register();

// Ties each script name to its handler. The first number matches how many arguments the handler
// reads; handlers ignore the count they receive, so this number must change whenever a handler
// starts to read another argument. For example, the prismatic creator reads arguments 0 to 12 and
// is registered with 13.
void Function_Physics_Register()
{
    Builtin_Register("physics_world_create", F_WorldCreate, 1, 1);
    Builtin_Register("physics_world_gravity", F_WorldGravity, 2, 1);
    Builtin_Register("physics_world_update_speed", F_WorldUpdateSpeed, 1, 1);
    Builtin_Register("physics_world_update_iterations", F_WorldUpdateIterations, 1, 1);
    Builtin_Register("physics_world_draw_debug", F_WorldDrawDebug, 1, 1);
    Builtin_Register("physics_pause_enable", F_PauseEnable, 1, 1);
    Builtin_Register("physics_fixture_create", F_FixtureCreate, 0, 1);
    Builtin_Register("physics_fixture_set_kinematic", F_FixtureKinematic, 1, 1);
    Builtin_Register("physics_fixture_set_awake", F_FixtureAwake, 2, 1);
    Builtin_Register("physics_fixture_set_density", F_FixtureDensity, 2, 1);
    Builtin_Register("physics_fixture_set_restitution", F_FixtureRestitution, 2, 1);
    Builtin_Register("physics_fixture_set_friction", F_FixtureFriction, 2, 1);
    Builtin_Register("physics_fixture_set_collision_group", F_FixtureGroup, 2, 1);
    Builtin_Register("physics_fixture_set_sensor", F_FixtureSensor, 2, 1);
    Builtin_Register("physics_fixture_set_linear_damping", F_FixtureLinearDamping, 2, 1);
    Builtin_Register("physics_fixture_set_angular_damping", F_FixtureAngularDamping, 2, 1);
    Builtin_Register("physics_fixture_set_circle_shape", F_FixtureCircle, 2, 1);
    Builtin_Register("physics_fixture_set_box_shape", F_FixtureBox, 3, 1);
    Builtin_Register("physics_fixture_set_edge_shape", F_FixtureEdge, 5, 1);
    Builtin_Register("physics_fixture_set_polygon_shape", F_FixturePolygon, 1, 1);
    Builtin_Register("physics_fixture_set_chain_shape", F_FixtureChain, 2, 1);
    Builtin_Register("physics_fixture_add_point", F_FixtureAddPoint, 3, 1);
    Builtin_Register("physics_fixture_bind", F_FixtureBind, 2, 1);
    Builtin_Register("physics_fixture_bind_ext", F_FixtureBindExt, 4, 1);
    Builtin_Register("physics_fixture_delete", F_FixtureDelete, 1, 1);
    // The four force and impulse builtins share one template and differ only in the function given
    // to it; the property getters and setters below work the same way.
    Builtin_Register("physics_apply_force", F_PointVector<PhysicsObject_ApplyForce>, 4, 1);
    Builtin_Register("physics_apply_impulse", F_PointVector<PhysicsObject_ApplyImpulse>, 4, 1);
    Builtin_Register("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1, 1);
    Builtin_Register("physics_apply_local_force", F_PointVector<PhysicsObject_ApplyLocalForce>, 4, 1);
    Builtin_Register("physics_apply_local_impulse", F_PointVector<PhysicsObject_ApplyLocalImpulse>, 4, 1);
    Builtin_Register("physics_apply_torque", F_ApplyTorque, 1, 1);
    Builtin_Register("physics_mass_properties", F_MassProperties, 4, 1);
    Builtin_Register("physics_draw_debug", F_DrawDebug, 0, 1);
    Builtin_Register("physics_test_overlap", F_TestOverlap, 4, 1);
    Builtin_Register("physics_remove_fixture", F_RemoveFixture, 2, 1);
    Builtin_Register("physics_get_friction", F_Get<PhysicsObject_GetFriction>, 1, 1);
    Builtin_Register("physics_get_density", F_Get<PhysicsObject_GetDensity>, 1, 1);
    Builtin_Register("physics_get_restitution", F_Get<PhysicsObject_GetRestitution>, 1, 1);
    Builtin_Register("physics_set_friction", F_Set<PhysicsObject_SetFriction>, 2, 1);
    Builtin_Register("physics_set_density", F_Set<PhysicsObject_SetDensity>, 2, 1);
    Builtin_Register("physics_set_restitution", F_Set<PhysicsObject_SetRestitution>, 2, 1);
    Builtin_Register("physics_joint_distance_create", F_JointDistance, 7, 1);
    Builtin_Register("physics_joint_rope_create", F_JointRope, 8, 1);
    Builtin_Register("physics_joint_revolute_create", F_JointRevolute, 11, 1);
    Builtin_Register("physics_joint_prismatic_create", F_JointPrismatic, 13, 1);
    Builtin_Register("physics_joint_pulley_create", F_JointPulley, 12, 1);
    Builtin_Register("physics_joint_wheel_create", F_JointWheel, 12, 1);
    Builtin_Register("physics_joint_gear_create", F_JointGear, 5, 1);
    Builtin_Register("physics_joint_weld_create", F_JointWeld, 8, 1);
    Builtin_Register("physics_joint_friction_create", F_JointFriction, 7, 0);
    Builtin_Register("physics_joint_enable_motor", F_JointEnableMotor, 2, 1);
    Builtin_Register("physics_joint_get_value", F_JointGetValue, 2, 1);
    Builtin_Register("physics_joint_set_value", F_JointSetValue, 3, 1);
    Builtin_Register("physics_joint_delete", F_JointDelete, 1, 1);
    PhysicsParticles_Register();
}
