/*
 * Keeps a numbered record for each registered Box2D joint and reads or changes the joint through
 * numbered properties. Registering creates the joint in its world, enters the record in the table
 * and sets the spring. The record's kind decides which Box2D class the joint is cast to, so it has
 * to match the definition it was created from. Deletion works through the same table and takes
 * gear joints before the joints they couple.
 */
#include "runner/physics/physics_joint.h"

#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

#include "runner/physics/physics_world.h"

namespace {

// Owns the records of all worlds together, which is why deletion compares the world as well as the
// id.
std::map<int32_t, PhysicsJoint*>& Table()
{
    static std::map<int32_t, PhysicsJoint*> table;
    return table;
}
int32_t NextId = 0;

// A sleeping body is not simulated, so a motor change would show no effect on it. Both are woken
// even when the new value equals the old.
void WakeBoth(b2Joint* j)
{
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

// Box2D wakes the bodies on a change of motor limit; a limit alone should not.
template <typename F>
void KeepSleeping(b2Joint* j, F&& change)
{
    // Both states are read before the change runs, since afterwards a body woken by it could not
    // be told from one already awake.
    const bool awakeA = j->GetBodyA()->IsAwake(), awakeB = j->GetBodyB()->IsAwake();
    change();
    if (!awakeA) j->GetBodyA()->SetAwake(false);
    if (!awakeB) j->GetBodyB()->SetAwake(false);
}

// Pixels times this are metres, so results are divided by it. Without a current world, 1 leaves
// lengths unconverted.
float Scale() { return Physics_CurrentWorld() ? Physics_CurrentWorld()->scale : 1.0f; }
// Gives 0 without a world or with an update speed of 0, which avoids a division by zero.
float InverseStep(const PhysicsWorld* w) { return w && w->updateSpeed != 0 ? 1.0f / float(w->updateSpeed) : 0; }

// The id is read from the record, so the table entry goes before the record is freed. The erase
// invalidates iterators to that entry, so callers gather what they want to destroy before calling
// this.
void Destroy(PhysicsJoint* j)
{
    j->world->world->DestroyJoint(j->joint);
    Table().erase(j->id);
    delete j;
}

}  // namespace

PhysicsJoint* PhysicsJoint_Register(PhysicsWorld* w, const b2JointDef& def, int32_t kind, float frequency,
                                    float dampingRatio)
{
    // Box2D asserts that a joint links two different bodies, so this is refused before anything is
    // allocated.
    if (!Physics_Check(def.bodyA != def.bodyB, "def->bodyA != def->bodyB")) return nullptr;
    auto* j = new PhysicsJoint{w, nullptr, 0, kind, frequency, dampingRatio};
    j->joint = w->world->CreateJoint(&def);
    j->id = ++NextId;
    Table()[j->id] = j;
    // Needs the created joint and its bodies. For distance, wheel and weld joints it overwrites
    // the stiffness and damping of the definition.
    PhysicsJoint_ApplySpring(j);
    return j;
}

PhysicsJoint* PhysicsJoint_Find(int32_t id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

// Searches the whole table, as records are keyed by id. Gives null for a joint made without a
// record.
PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint)
{
    for (auto& [id, j] : Table())
        if (j->joint == joint) return j;
    return nullptr;
}

bool PhysicsJoint_Delete(PhysicsWorld* w, int32_t id)
{
    PhysicsJoint* j = PhysicsJoint_Find(id);
    if (!j || j->world != w) return false;
    // Ids are gathered first because destroying a gear erases its entry, which would break the
    // loop over the table.
    std::vector<int32_t> gears;
    for (auto& [other, g] : Table()) {
        // The kind is tested first because the static_cast below checks nothing.
        if (g->kind != kJointGear) continue;
        auto* gear = static_cast<b2GearJoint*>(g->joint);
        if (gear->GetJoint1() == j->joint || gear->GetJoint2() == j->joint) gears.push_back(other);
    }
    for (int32_t g : gears) Destroy(Table()[g]);
    Destroy(j);
    return true;
}

void PhysicsWorld_DeleteAllJoints(PhysicsWorld* w)
{
    // Gears first: they refer to the others.
    for (int pass = 0; pass < 2; ++pass) {
        // Gathered per pass, so gears destroyed in the first pass are already out of the table and
        // are not met again in the second.
        std::vector<PhysicsJoint*> doomed;
        for (auto& [id, j] : Table())
            if (j->world == w && (pass == 1 || j->kind == kJointGear)) doomed.push_back(j);
        for (PhysicsJoint* j : doomed) Destroy(j);
    }
}

void PhysicsWorld_DeleteBodyJoints(PhysicsWorld* w, b2Body* body)
{
    // The head of the list is read afresh each turn: deleting one joint can take gear joints on
    // the same body with it, so a saved next edge might be gone. A joint without a record is
    // destroyed directly, or the loop would not end.
    while (b2JointEdge* edge = body->GetJointList()) {
        PhysicsJoint* j = PhysicsJoint_FindByJoint(edge->joint);
        if (j) PhysicsJoint_Delete(j->world, j->id);
        else w->world->DestroyJoint(edge->joint);
    }
}

// Turns frequency and damping ratio into Box2D's stiffness and damping, using the masses the
// bodies have at this moment. Two bodies of 2 kg act as 1 kg together; at 1 Hz and ratio 0.5 that
// gives a stiffness of about 39.5 and a damping of about 6.28.
void PhysicsJoint_ApplySpring(PhysicsJoint* j)
{
    float stiffness = 0, damping = 0;
    b2Body* a = j->joint->GetBodyA();
    b2Body* b = j->joint->GetBodyB();
    switch (j->kind) {
    case kJointDistance: {
        auto* d = static_cast<b2DistanceJoint*>(j->joint);
        if (j->frequency > 0) {
            b2LinearStiffness(stiffness, damping, j->frequency, j->dampingRatio, a, b);
            // A spring can only stretch and shrink if the length limits are open.
            d->SetMinLength(0);
            d->SetMaxLength(FLT_MAX);
        } else {
            // Without a frequency the length is pinned from both sides, and stiffness and damping
            // stay 0.
            d->SetMinLength(d->GetLength());
            d->SetMaxLength(d->GetLength());
        }
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
        break;
    }
    case kJointWheel:
        b2LinearStiffness(stiffness, damping, j->frequency, j->dampingRatio, a, b);
        static_cast<b2WheelJoint*>(j->joint)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(j->joint)->SetDamping(damping);
        break;
    case kJointWeld:
        // A weld springs in rotation, so its stiffness comes from moments of inertia rather than
        // masses.
        b2AngularStiffness(stiffness, damping, j->frequency, j->dampingRatio, a, b);
        static_cast<b2WeldJoint*>(j->joint)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(j->joint)->SetDamping(damping);
        break;
    default: break;
    }
}

// Only these three kinds have a motor here; other kinds are ignored without a message.
void PhysicsJoint_EnableMotor(PhysicsJoint* j, bool on)
{
    switch (j->kind) {
    case kJointRevolute: WakeBoth(j->joint); static_cast<b2RevoluteJoint*>(j->joint)->EnableMotor(on); break;
    case kJointPrismatic: WakeBoth(j->joint); static_cast<b2PrismaticJoint*>(j->joint)->EnableMotor(on); break;
    case kJointWheel: WakeBoth(j->joint); static_cast<b2WheelJoint*>(j->joint)->EnableMotor(on); break;
    default: break;
    }
}

// The index picks the property and the kind decides whether the joint has it; otherwise the result
// is 0, which cannot be told from a real 0. Scale and reaction values use the current world, motor
// torque and force the joint's own.
float PhysicsJoint_GetValue(const PhysicsJoint* j, int32_t index)
{
    const float k = Scale();
    const float inverseDt = InverseStep(Physics_CurrentWorld());
    const float jointInverseDt = InverseStep(j->world);
    b2Joint* joint = j->joint;
    auto rev = [joint] { return static_cast<b2RevoluteJoint*>(joint); };
    auto pri = [joint] { return static_cast<b2PrismaticJoint*>(joint); };
    auto whe = [joint] { return static_cast<b2WheelJoint*>(joint); };
    const int32_t kind = j->kind;
    switch (index) {
    case 0: return joint->GetAnchorA().x / k;
    case 1: return joint->GetAnchorA().y / k;
    case 2: return joint->GetAnchorB().x / k;
    case 3: return joint->GetAnchorB().y / k;
    case 4: return joint->GetReactionForce(inverseDt).x;
    case 5: return joint->GetReactionForce(inverseDt).y;
    case 6: return joint->GetReactionTorque(inverseDt);
    // Motor speed and the angle at index 8 come back in Box2D's own units, radians for a revolute
    // joint, unlike the limits at 19 and 20.
    case 7:
        if (kind == kJointRevolute) return rev()->GetMotorSpeed();
        if (kind == kJointPrismatic) return pri()->GetMotorSpeed();
        if (kind == kJointWheel) return whe()->GetMotorSpeed();
        return 0;
    case 8:
        if (kind == kJointRevolute) return rev()->GetJointAngle();
        // A weld reports the reference angle it was set up with, not its present angle.
        if (kind == kJointWeld) return static_cast<b2WeldJoint*>(joint)->GetReferenceAngle();
        return 0;
    case 9:
        if (kind == kJointRevolute) return rev()->GetMotorTorque(jointInverseDt);
        if (kind == kJointWheel) return whe()->GetMotorTorque(jointInverseDt);
        return 0;
    case 10:
        if (kind == kJointRevolute) return rev()->GetMaxMotorTorque();
        if (kind == kJointWheel) return whe()->GetMaxMotorTorque();
        return 0;
    case 11:
        if (kind == kJointPrismatic) return pri()->GetJointTranslation() / k;
        if (kind == kJointWheel) return whe()->GetJointTranslation() / k;
        return 0;
    case 12:
        if (kind == kJointPrismatic) return pri()->GetJointSpeed();
        if (kind == kJointWheel) return whe()->GetJointLinearSpeed();
        return 0;
    case 13: return kind == kJointPrismatic ? pri()->GetMotorForce(jointInverseDt) : 0;
    case 14: return kind == kJointPrismatic ? pri()->GetMaxMotorForce() : 0;
    case 15:
        if (kind == kJointDistance) return static_cast<b2DistanceJoint*>(joint)->GetLength() / k;
        if (kind == kJointPulley) return static_cast<b2PulleyJoint*>(joint)->GetLengthA() / k;
        return 0;
    case 16: return kind == kJointPulley ? static_cast<b2PulleyJoint*>(joint)->GetLengthB() / k : 0;
    case 17:
        return kind == kJointDistance || kind == kJointWheel || kind == kJointWeld ? j->dampingRatio : 0;
    case 18:
        return kind == kJointDistance || kind == kJointWheel || kind == kJointWeld ? j->frequency : 0;
    // Box2D keeps the limits in radians; about 1.571 reads as 90 degrees.
    case 19: return kind == kJointRevolute ? rev()->GetLowerLimit() * 180.0f / kPhysicsPi : 0;
    case 20: return kind == kJointRevolute ? rev()->GetUpperLimit() * 180.0f / kPhysicsPi : 0;
    case 21: return kind == kJointRevolute && rev()->IsLimitEnabled() ? 1 : 0;
    // A rope is held as a distance joint, and its length is that joint's maximum.
    case 22: return kind == kJointRope ? static_cast<b2DistanceJoint*>(joint)->GetMaxLength() / k : 0;
    case 23: return kind == kJointFriction ? static_cast<b2FrictionJoint*>(joint)->GetMaxTorque() : 0;
    case 24: return kind == kJointFriction ? static_cast<b2FrictionJoint*>(joint)->GetMaxForce() : 0;
    default: return 0;
    }
}

// Takes only some of the indexes that can be read; the rest are ignored, as are properties the
// joint's kind lacks.
void PhysicsJoint_SetValue(PhysicsJoint* j, int32_t index, float value)
{
    b2Joint* joint = j->joint;
    auto rev = [joint] { return static_cast<b2RevoluteJoint*>(joint); };
    const int32_t kind = j->kind;
    const bool spring = kind == kJointDistance || kind == kJointWheel || kind == kJointWeld;
    // The finite test also shuts out infinity, which >= 0 alone would let through.
    const bool nonNegative = std::isfinite(value) && value >= 0;
    switch (index) {
    case 7:
        if (kind != kJointRevolute && kind != kJointPrismatic && kind != kJointWheel) return;
        WakeBoth(joint);
        if (kind == kJointRevolute) rev()->SetMotorSpeed(value);
        if (kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
        if (kind == kJointWheel) static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
        return;
    case 10:
        KeepSleeping(joint, [&] {
            if (kind == kJointRevolute) rev()->SetMaxMotorTorque(value);
            if (kind == kJointWheel) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(value);
        });
        return;
    case 14:
        KeepSleeping(joint, [&] {
            if (kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(value);
        });
        return;
    case 15:
        if (kind != kJointDistance || !Physics_Check(nonNegative, "length >= 0.0f")) return;
        static_cast<b2DistanceJoint*>(joint)->SetLength(value);
        // For a rigid joint the limits are pinned to the length, so they have to be set again
        // after it changes.
        PhysicsJoint_ApplySpring(j);
        return;
    case 17:
    case 18:
        if (!spring || !Physics_Check(nonNegative, "frequency >= 0.0f && dampingRatio >= 0.0f")) return;
        (index == 17 ? j->dampingRatio : j->frequency) = value;
        // Damping depends on the frequency too, so both values are worked out again whichever of
        // the two changed.
        PhysicsJoint_ApplySpring(j);
        return;
    case 19:
    case 20: {
        if (kind != kJointRevolute) return;
        // The limit not being set keeps its present value, and the pair is checked together. With
        // limits of 0 and 45 degrees, a lower limit of 90 is refused until the upper one has been
        // raised.
        const float lower = index == 19 ? value * kPhysicsPi / 180.0f : rev()->GetLowerLimit();
        const float upper = index == 20 ? value * kPhysicsPi / 180.0f : rev()->GetUpperLimit();
        if (Physics_Check(lower <= upper, "lower <= upper")) rev()->SetLimits(lower, upper);
        return;
    }
    case 21:
        // The flag arrives as a number; anything above 0.5 switches the limit on.
        if (kind == kJointRevolute) rev()->EnableLimit(value > 0.5f);
        return;
    case 22:
        if (kind == kJointRope && Physics_Check(nonNegative, "maxLength >= 0.0f"))
            static_cast<b2DistanceJoint*>(joint)->SetMaxLength(value);
        return;
    case 23:
        if (kind == kJointFriction && Physics_Check(nonNegative, "torque >= 0.0f"))
            static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
        return;
    case 24:
        if (kind == kJointFriction && Physics_Check(nonNegative, "force >= 0.0f"))
            static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
        return;
    default: return;
    }
}
