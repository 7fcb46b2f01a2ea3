#pragma once
// The Bullet side of the physics world, shared by its parts (physics_world*.cpp): the records'
// Native parts, Bullet's world and the world's own state. Private to engine/physics: no header
// outside this folder includes it, so Bullet's headers stay here.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"

namespace engine::detail {

// The user pointer of every Bullet object the world adds: what the pair filter and the
// queries need to know about it.
struct ObjectFacts {
    // An Own collider object, or a body object.
    ColliderState* collider = nullptr;
    BodyState* body = nullptr;
    bool isBody = false;
    uint32_t layerBits = 1;
    uint32_t meets = ~0u;
    bool trigger = false;
    bool solid = false;
    bool dynamic = false;
};

struct ColliderState::Native {
    enum class Mode { Out, Own, Part };
    Mode mode = Mode::Out;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    ObjectFacts facts;
    // What the shape and object were built from.
    ShapeParams params;
    std::vector<Vector3> points;
    Vector3 scale{1, 1, 1};
    Vector3 center;
    float friction = 0.6f;
    float bounciness = 0.0f;
    // Pose relative to its body, and its index in the body's compound (-1: the body's only shape).
    btTransform local = btTransform::getIdentity();
    int childIndex = -1;
    bool warnedConcave = false;
};

struct BodyState::Native {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    ObjectFacts facts;
    // Solid colliders in enabling order, and every collider attached (solids and triggers).
    std::vector<ColliderState*> parts;
    std::vector<ColliderState*> attached;
    bool dirty = true;
    bool inWorld = false;
    // Field values the world last took from or wrote into the Rigidbody.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    int lockBits = 0;
    Vector3 velocity;
    Vector3 angularVelocity;
    uint64_t version = 0;
};

}  // namespace engine::detail

// What the world's parts share among themselves; nothing outside engine/physics uses it.
namespace engine::detail::world {

// Two solids closer than this touch (Bullet keeps points a little beyond contact).
constexpr float kContactOffset = 0.01f;
// A body sleeps after this long below both speeds.
constexpr float kSleepDelay = 0.5f;
constexpr float kSleepLinearSpeed = 0.1f;
constexpr float kSleepAngularSpeed = 0.2f;
// Bullet's default of 10 lets a heap of pile cubes, eight high, jitter apart at the 0.02 s step;
// 30 keeps it still for a tenth more solver time (collision detection dominates the step).
constexpr int kSolverIterations = 30;
constexpr float kHullMargin = 0.01f;
constexpr float kMinExtent = 1e-4f;
constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

inline bool Near(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Bit for bit, so a NaN someone wrote counts as one change, not a change every step.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline int ClampLayer(int layer) { return layer >= 0 && layer < LayerMask::LayerCount ? layer : 0; }

inline ObjectFacts* FactsOf(const btCollisionObject* o) {
    return o ? static_cast<ObjectFacts*>(o->getUserPointer()) : nullptr;
}

// Decides in Bullet's broadphase which pairs exist at all (physics_world_contacts.cpp).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Colliders whose shape fields the poll reads directly; others are asked through GetShape.
enum class FastKind { Box, Sphere, Capsule, Other };

// What the per-step poll compares a collider's fields with, kept beside the pointers it needs
// so the poll walks one array and touches each collider, transform and object once.
struct LiveEntry {
    FastKind fast = FastKind::Other;
    ColliderState* state = nullptr;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    SceneObject* object = nullptr;
    uint64_t version = 0;
    ShapeParams params;
    Vector3 center;
    float friction = 0.0f;
    float bounciness = 0.0f;
    int layer = 0;
    bool trigger = false;
};

// Bullet's dynamics world, kept from walking every collision object each step: static objects

// Bullet's dynamics world, kept from walking every collision object each step: static objects
// never need their bounds refreshed, their kinematic state saved or a place in an island, so
// those passes visit only the bodies and the volumes they carry. With that, Bullet's share of
// a step does not grow with the number of static cells.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* mem = btAlignedAlloc(sizeof(IslandManager), 16);
        m_islandManager = new (mem) IslandManager(*this);
    }

    // Rigid bodies (dynamic and kinematic) and the collision objects carried by them.
    std::vector<btRigidBody*> bodies;
    std::vector<btCollisionObject*> carried;

    void updateAabbs() override {
        for (btRigidBody* b : bodies)
            if (b->isActive()) updateSingleAabb(b);
        for (btCollisionObject* o : carried)
            if (o->isActive()) updateSingleAabb(o);
    }

protected:
    // As Bullet's own, but a sleeping body (zero velocity) has nothing to predict.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
    void saveKinematicState(btScalar timeStep) override {
        for (btRigidBody* b : bodies)
            if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(timeStep);
    }

private:
    // Numbers only the dynamic bodies into islands; everything else keeps island tag -1.
    class IslandManager final : public btSimulationIslandManager {
    public:
        explicit IslandManager(StepWorld& world) : owner(world) {}
        void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
            int index = 0;
            for (btRigidBody* b : owner.bodies) {
                if (!b->isStaticOrKinematicObject()) b->setIslandTag(index++);
                b->setCompanionId(-1);
                b->setHitFraction(1.0f);
            }
            initUnionFind(index);
            findUnions(dispatcher, colWorld);
        }
        void storeIslandActivationState(btCollisionWorld*) override {
            int index = 0;
            for (btRigidBody* b : owner.bodies) {
                if (!b->isStaticOrKinematicObject()) {
                    b->setIslandTag(getUnionFind().find(index));
                    getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
                    b->setCompanionId(-1);
                    ++index;
                } else {
                    b->setIslandTag(-1);
                    b->setCompanionId(-2);
                }
            }
        }

    private:
        StepWorld& owner;
    };
};

// Bullet's parts, recreated on a reset so a fresh game numbers its proxies from the start.
struct Bullet {
    Bullet() {
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = kSolverIterations;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

class PhysicsSystem final : public EngineSystem {
public:
    void OnFixedStep() override;
    void OnComponentDestroyed(Component& c) override;
    void OnReset() override;
};

struct WorldState {
    std::unique_ptr<Bullet> bt;
    ContactTracker tracker;
    std::vector<LiveEntry> live;
    // The live colliders on each transform, watched for moves while it has any.
    std::unordered_map<const Transform*, std::vector<ColliderState*>> byTransform;
    // Live colliders of a kind whose shape the poll cannot see written (a mesh's points): compared
    // every step.
    std::vector<ColliderState*> unwatched;
    // Watched writes when the colliders' fields were last compared.
    uint64_t seenWrites = ~0ull;
    std::vector<Transform*> moved;
    std::vector<size_t> toVisit;
    std::vector<BodyState*> bodies;
    std::unordered_map<const SceneObject*, BodyState*> bodyByObject;
    std::unordered_set<ColliderState*> owned;
    std::vector<BodyState*> dirtyBodies;
    // Colliders whose body went away unannounced; placed again at the next sync.
    std::vector<ColliderState*> orphans;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::array<uint32_t, LayerMask::LayerCount> matrix{};
    Vector3 gravity = kDefaultGravity;
    uint32_t nextSeq = 1;
    int dynamicBodies = 0;
    bool refilter = false;
    bool stepping = false;
    bool installed = false;
    PhysicsSystem system;

    WorldState() { ResetSettings(); }
    void ResetSettings() {
        matrix.fill(~0u);
        gravity = kDefaultGravity;
    }
};

inline WorldState& W() {
    // Never destroyed: components freed at process exit still unlink themselves from it.
    static WorldState* state = new WorldState();
    return *state;
}

inline LiveEntry& EntryOf(const ColliderState& s) { return W().live[s.dense]; }

// Creates Bullet's parts and sets its global callbacks (physics_world.cpp).
void CreateBullet();

inline Bullet& B() {
    if (!W().bt) CreateBullet();
    return *W().bt;
}

inline btTransform WorldPoseOf(const ColliderState& s) {
    return btTransform(ToBt(s.transform->rotation()), ToBt(s.transform->TransformPoint(s.native->center)));
}

inline btTransform PoseOfTransform(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Shapes (physics_world_shapes.cpp).
std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s);
bool SameParams(const ShapeParams& a, const ShapeParams& b, const std::vector<Vector3>& storedPoints);

// Colliders' records and their Bullet objects (physics_world_colliders.cpp).
BodyState* FindBody(const ColliderState& s);
void RemoveOwnObject(ColliderState& s);
void Attach(ColliderState& s);
void Detach(ColliderState& s);
void SetBody(ColliderState& s, BodyState* body);
void TakeFields(ColliderState& s);
void Rebuild(ColliderState& s);
void SyncColliders();
void ApplyRefilter();

// Bodies (physics_world_bodies.cpp).
void Wake(BodyState* b);
void WakeBodiesAround(const btCollisionObject& object);
void WakePartners(const ColliderState& s);
void MarkDirty(BodyState* b);
void RemoveBodyFromWorld(BodyState& b);
void ApplyGravity(BodyState& b);
void FlushBodies();
void SyncBodies(bool applyMoves, float dt);
void WriteBack();

// Contacts (physics_world_contacts.cpp).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b);
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b);
bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1);
ColliderState* ColliderAt(const ObjectFacts& f, int childIndex);
void Gather();

}  // namespace engine::detail::world
