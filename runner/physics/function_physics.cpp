// The physics builtins of worlds, fixture descriptions and instance bodies.
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/library/builtin_result.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"
#include "runner/run/game_data.h"
#include "runner/run/register_builtins.h"
#include "runner/run/rooms.h"

namespace {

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

PhysicsObject* BodyOf(CInstance* self)
{
    auto* o = self ? static_cast<PhysicsObject*>(self->physics_body) : nullptr;
    if (!o) Report(kNoBody);
    return o;
}

PhysicsFixture* FixtureArg(const Value* args)
{
    PhysicsFixture* f = PhysicsFixture_Find(Arg_GetInt32(args, 0));
    if (!f) Report(kNoFixture);
    return f;
}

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
    const int32_t speed = room->layerFormat ? int32_t(Game_Header.gameSpeed) : room->speed;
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

void F_PauseEnable(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Report("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    w->paused = Arg_GetBool(args, 0);
}

// ---- fixture descriptions ----

void F_FixtureCreate(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, double(uint32_t(PhysicsFixture_Create()->id)));
}

#define FIXTURE_SETTER(fn, statement)                                  \
    void fn(Value*, CInstance*, CInstance*, int32_t, Value* args)      \
    {                                                                  \
        if (PhysicsFixture* f = FixtureArg(args)) { statement; }       \
    }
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
    if (PhysicsFixture* f = FixtureAndScale(args, &k))
        PhysicsFixture_SetEdgeShape(f, Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k,
                                    Arg_GetFloat(args, 3) * k, Arg_GetFloat(args, 4) * k);
}

void F_FixtureAddPoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    float k;
    PhysicsFixture* f = FixtureAndScale(args, &k);
    if (f && !PhysicsFixture_AddPoint(f, Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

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
    PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

// ---- instance bodies ----

using PointVector = void (*)(PhysicsObject*, float, float, float, float);
template <PointVector op>
void F_PointVector(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    PhysicsObject* o = BodyOf(self);
    if (!o) return;
    PhysicsWorld* w = WorldOrReport(false);
    if (!w) return;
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
    if (o && WorldOrReport(false)) PhysicsObject_ApplyAngularImpulse(o, Arg_GetFloat(args, 0));
}

void F_MassProperties(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    PhysicsObject* o = BodyOf(self);
    PhysicsWorld* w = o ? WorldOrReport(false) : nullptr;
    if (w)
        PhysicsObject_SetMassProperties(o, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1) * w->scale,
                                        Arg_GetFloat(args, 2) * w->scale, Arg_GetFloat(args, 3));
}

using Getter = float (*)(const PhysicsObject*, int32_t);
template <Getter get>
void F_Get(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    if (PhysicsObject* o = BodyOf(self)) Result_SetReal(result, get(o, Arg_GetInt32(args, 0)));
}

using Setter = void (*)(PhysicsObject*, int32_t, float);
template <Setter set>
void F_Set(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, 0);
    if (PhysicsObject* o = BodyOf(self)) set(o, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1));
}

void F_RemoveFixture(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    if (!Physics_CurrentWorld()) {
        Report(kNoBindWorld);
        return;
    }
    const int32_t index = Arg_GetInt32(args, 1);
    ForEachTarget(Arg_GetInt32(args, 0), self, other, [&](CInstance* i) {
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
    const float angle = Arg_GetFloat(args, 2) * kPhysicsPi / 180.0f;
    int32_t target = Arg_GetInt32(args, 3);
    if (target == -1) target = self->id;
    bool hit = false;
    ForEachTarget(target, self, other, [&](CInstance* i) {
        if (!hit) hit = PhysicsWorld_TestOverlap(self, i, x, y, angle);
    });
    if (hit) Result_SetReal(result, 1);
}

}  // namespace

void Function_Physics_Register()
{
    Builtin_Register("physics_world_create", F_WorldCreate, 1, 1);
    Builtin_Register("physics_world_gravity", F_WorldGravity, 2, 1);
    Builtin_Register("physics_world_update_speed", F_WorldUpdateSpeed, 1, 1);
    Builtin_Register("physics_world_update_iterations", F_WorldUpdateIterations, 1, 1);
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
    Builtin_Register("physics_apply_force", F_PointVector<PhysicsObject_ApplyForce>, 4, 1);
    Builtin_Register("physics_apply_impulse", F_PointVector<PhysicsObject_ApplyImpulse>, 4, 1);
    Builtin_Register("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1, 1);
    Builtin_Register("physics_apply_local_force", F_PointVector<PhysicsObject_ApplyLocalForce>, 4, 1);
    Builtin_Register("physics_apply_local_impulse", F_PointVector<PhysicsObject_ApplyLocalImpulse>, 4, 1);
    Builtin_Register("physics_apply_torque", F_ApplyTorque, 1, 1);
    Builtin_Register("physics_mass_properties", F_MassProperties, 4, 1);
    Builtin_Register("physics_test_overlap", F_TestOverlap, 4, 1);
    Builtin_Register("physics_remove_fixture", F_RemoveFixture, 2, 1);
    Builtin_Register("physics_get_friction", F_Get<PhysicsObject_GetFriction>, 1, 1);
    Builtin_Register("physics_get_density", F_Get<PhysicsObject_GetDensity>, 1, 1);
    Builtin_Register("physics_get_restitution", F_Get<PhysicsObject_GetRestitution>, 1, 1);
    Builtin_Register("physics_set_friction", F_Set<PhysicsObject_SetFriction>, 2, 1);
    Builtin_Register("physics_set_density", F_Set<PhysicsObject_SetDensity>, 2, 1);
    Builtin_Register("physics_set_restitution", F_Set<PhysicsObject_SetRestitution>, 2, 1);
}
