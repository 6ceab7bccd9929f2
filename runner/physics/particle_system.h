// The particles of a physics world: a small deterministic layer of its own,
// stepped after each Box2D step. Particles live in arrays by index; a group
// is always one contiguous range of them.
#pragma once
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

enum : uint32_t {
    kParticleZombie = 2,  // destroyed; gone at the next step
    kParticleWall = 4,    // never moves
};
enum : uint32_t {
    kGroupRigid = 2,     // moves as one body
    kGroupCanBeEmpty = 4,
};

struct ParticleDef {
    uint32_t flags = 0;
    b2Vec2 position{0, 0};
    b2Vec2 velocity{0, 0};
    uint32_t colour = 0;  // r | g << 8 | b << 16 | a << 24
    int32_t userData = 0;
};

struct ParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint32_t colour = 0;
    float strength = 1;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

struct ParticleGroup {
    int32_t first = 0;
    int32_t count = 0;
    uint32_t groupFlags = 0;
    float strength = 1;
    b2Vec2 position{0, 0};  // the transform rigid groups move
    float angle = 0;
};

class PhysicsParticleSystem {
public:
    PhysicsParticleSystem() = default;
    ~PhysicsParticleSystem();
    PhysicsParticleSystem(const PhysicsParticleSystem&) = delete;
    PhysicsParticleSystem& operator=(const PhysicsParticleSystem&) = delete;

    int32_t Count() const { return int32_t(flags.size()); }
    // The index, or -1 past the maximum.
    int32_t Create(const ParticleDef& def);
    void Destroy(int32_t index);
    // Marks every particle whose position the shape (at xf) holds.
    void DestroyInShape(const b2Shape& shape, const b2Transform& xf);
    // Null when the shape holds no lattice point or the maximum is reached
    // before the first particle.
    ParticleGroup* CreateGroup(const ParticleGroupDef& def, const b2Shape& shape);
    // The particles of from follow those of to; from is freed.
    void JoinGroups(ParticleGroup* to, ParticleGroup* from);
    void DestroyGroupParticles(ParticleGroup* group);
    bool OwnsGroup(const ParticleGroup* group) const;

    // Refused (false) below the current count.
    bool SetMaxCount(int32_t n);
    int32_t MaxCount() const { return maxCount_; }

    float ParticleMass() const;
    float GroupMass(const ParticleGroup* g) const;
    float GroupInertia(const ParticleGroup* g) const;
    b2Vec2 GroupCentre(const ParticleGroup* g) const;
    b2Vec2 GroupVelocity(const ParticleGroup* g) const;
    float GroupAngularVelocity(const ParticleGroup* g) const;

    // One sub-step: compaction, gravity, pair pushes, rigid groups, bodies.
    void Step(float dt, b2World* world);
    // Removes the marked particles, keeping the order.
    void Compact();

    float radius = 0.5f;
    float density = 1;
    float damping = 1;
    float gravityScale = 1;

    std::vector<uint32_t> flags;
    std::vector<b2Vec2> position;
    std::vector<b2Vec2> velocity;
    std::vector<uint32_t> colour;
    std::vector<int32_t> userData;
    std::vector<ParticleGroup*> groupOf;
    std::vector<ParticleGroup*> groups;  // every group, owned
    // Scripts address groups by slot; a slot empties when its group goes.
    std::vector<ParticleGroup*> table;

private:
    void Permute(const std::vector<int32_t>& order);
    void RefreshGroupRanges();
    void PushPairs(float dt);
    void MoveRigidGroups(float dt);
    void CollideBodies(b2World* world);
    int32_t maxCount_ = 0;
};
