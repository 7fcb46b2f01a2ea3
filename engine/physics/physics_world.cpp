// The physics world: Bullet underneath, the engine's colliders and bodies on top.
//
// Every enabled collider has a record (ColliderState). The solid colliders of a dynamic body
// are that body's shape ("Part": one shape directly, several as a compound), so the body
// collides as one piece. Every other collider is a Bullet object of its own ("Own"): a static
// collision object without a body, one carried along for a trigger on a body, and for a solid
// of a kinematic body a kinematic Bullet body, so that parts an animation moves relative to
// each other each sweep (and push) at their own speed. Static objects are kept asleep in
// Bullet, so it neither updates their bounds nor tests them against each other.
//
// Each fixed step:
//   1. sync in: bodies take changed fields, forces and moves; a collider whose fields changed
//      is rebuilt and one whose transform's WorldVersion changed is moved (an unchanged one
//      costs a few comparisons: one line each of its collider, transform and object);
//   2. Bullet steps once;
//   3. awake dynamic bodies write pose and velocity back into their Transforms;
//   4. the touching pairs are read from Bullet's contact manifolds and handed to the contact
//      tracker, which sends enter/stay/exit (contact_tracker.cpp).
//
// Which pairs exist at all is decided in Bullet's broadphase (PairFilter): at least one side
// must have a rigid body (two colliders without one never meet, so a block of static cells
// never pairs with itself); two solids need a non-kinematic body on one side; a trigger meets
// triggers and solids alike; colliders of the same body never meet; and the layer matrix.
// A body's compound is tested per child for the matrix (Bullet's child-pair callbacks).
//
// Contacts come from Bullet's collision detection inside the step, that is from the poses at
// the start of the step: static and kinematic volumes (moved before the step) report where
// they are now, dynamic bodies as they were one step ago.
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/time/time.h"

namespace engine::detail {
namespace {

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

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool Near(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// Bit for bit, so a NaN someone wrote counts as one change, not a change every step.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool NearPose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

bool SameParams(const ShapeParams& a, const ShapeParams& b, const std::vector<Vector3>& storedPoints) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case ShapeKind::Box:
            return a.size == b.size;
        case ShapeKind::Sphere:
            return a.radius == b.radius;
        case ShapeKind::Capsule:
            return a.radius == b.radius && a.height == b.height && a.direction == b.direction;
        case ShapeKind::ConvexMesh:
            return a.convex == b.convex && a.points && *a.points == storedPoints;
    }
    return false;
}

// Contacts use the average of both sides' friction and bounciness.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

float DampingFromRate(float rate) { return std::clamp(1.0f - std::exp(-std::max(rate, 0.0f)), 0.0f, 1.0f); }

}  // namespace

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

ColliderState::ColliderState() : native(std::make_unique<Native>()) {}
ColliderState::~ColliderState() = default;
BodyState::BodyState() : native(std::make_unique<Native>()) {}
BodyState::~BodyState() = default;

namespace {

ObjectFacts* FactsOf(const btCollisionObject* o) {
    return o ? static_cast<ObjectFacts*>(o->getUserPointer()) : nullptr;
}

bool Meets(const ObjectFacts& a, const ObjectFacts& b) {
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    if (!(a.meets & b.layerBits) || !(b.meets & a.layerBits)) return false;
    if (!(a.trigger || a.solid) || !(b.trigger || b.solid)) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectFacts* a = FactsOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectFacts* b = FactsOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && Meets(*a, *b);
    }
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

WorldState& W() {
    // Never destroyed: components freed at process exit still unlink themselves from it.
    static WorldState* state = new WorldState();
    return *state;
}

LiveEntry& EntryOf(const ColliderState& s) { return W().live[s.dense]; }

bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
    if (!a || !b) return true;
    return (W().matrix[static_cast<size_t>(a->layer)] >> b->layer) & 1u;
}

Bullet& B() {
    auto& w = W();
    if (!w.bt) {
        w.bt = std::make_unique<Bullet>();
        w.bt->world.setGravity(ToBt(w.gravity));
        gDeactivationTime = kSleepDelay;
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        gCompoundChildShapePairCallback = &ChildShapesMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
    }
    return *w.bt;
}

int ClampLayer(int layer) { return layer >= 0 && layer < LayerMask::LayerCount ? layer : 0; }

// ---- shapes and poses --------------------------------------------------------------------

std::unique_ptr<btCollisionShape> BuildShape(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    const ShapeParams& p = n.params;
    const Vector3 scale = Abs(n.scale);
    switch (p.kind) {
        case ShapeKind::Box: {
            const Vector3 half = Abs(Vector3::Scale(p.size, scale)) * 0.5f;
            const btVector3 h(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent));
            auto box = std::make_unique<btBoxShape>(h);
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x(), h.y(), h.z()})));
            return box;
        }
        case ShapeKind::Sphere: {
            const float r = std::fabs(p.radius) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
        case ShapeKind::Capsule: {
            const int axis = std::clamp(p.direction, 0, 2);
            const float axisScale = scale[axis];
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::max(std::fabs(p.radius) * across, kMinExtent);
            const float cylinder = std::max(std::fabs(p.height) * axisScale - 2.0f * r, 0.0f);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeKind::ConvexMesh: {
            if (!p.convex && !n.warnedConcave) {
                n.warnedConcave = true;
                Log::Warning("MeshCollider on " + s.object->name +
                             ": only convex mesh colliders are supported; using the convex hull of its points");
            }
            if (n.points.empty()) {
                Log::Warning("MeshCollider on " + s.object->name + " has no points; it is a point-sized ball");
                return std::make_unique<btSphereShape>(kMinExtent);
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vector3 pt : n.points) hull->addPoint(ToBt(Vector3::Scale(pt, n.scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(kHullMargin);
            if (n.points.size() <= 64) hull->initializePolyhedralFeatures();
            return hull;
        }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

btTransform WorldPoseOf(const ColliderState& s) {
    return btTransform(ToBt(s.transform->rotation()), ToBt(s.transform->TransformPoint(s.native->center)));
}

btTransform PoseOfTransform(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Which collider of a Bullet object a contact or hit belongs to.
ColliderState* ColliderAt(const ObjectFacts& f, int childIndex) {
    if (f.collider) return f.collider;
    if (!f.isBody || !f.body) return nullptr;
    BodyState::Native& b = *f.body->native;
    if (b.parts.empty()) return nullptr;
    if (b.compound && childIndex >= 0 && childIndex < b.compound->getNumChildShapes())
        return static_cast<ColliderState*>(b.compound->getChildShape(childIndex)->getUserPointer());
    return b.parts.front();
}

btCollisionObject* BulletObjectOf(const ColliderState& s) {
    const ColliderState::Native& n = *s.native;
    if (n.mode == ColliderState::Native::Mode::Own) return n.object.get();
    if (n.mode == ColliderState::Native::Mode::Part && s.body) return s.body->native->body.get();
    return nullptr;
}

void Wake(BodyState* b) {
    if (b && !b->kinematic && b->native->body && b->native->inWorld) b->native->body->activate(true);
}

// Sleeping bodies near a static collider that appeared or moved would otherwise never notice.
void WakeBodiesAround(const btCollisionObject& object) {
    auto& w = W();
    if (w.dynamicBodies == 0) return;
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            const ObjectFacts* f = FactsOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (f && f->isBody) Wake(f->body);
            return true;
        }
    } waker;
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    B().broadphase.aabbTest(min, max, waker);
}

void WakePartners(const ColliderState& s) {
    auto& w = W();
    if (w.dynamicBodies == 0 || s.pairKeys.empty()) return;
    std::vector<ColliderState*> partners;
    w.tracker.Partners(s, partners);
    for (ColliderState* p : partners) Wake(p->body);
}

// ---- attaching colliders ---------------------------------------------------------------------

BodyState* FindBody(const ColliderState& s) {
    auto& map = W().bodyByObject;
    if (map.empty()) return nullptr;
    for (const Transform* t = s.transform; t; t = t->parent()) {
        auto it = map.find(&t->sceneObject());
        if (it != map.end()) return it->second;
    }
    return nullptr;
}

void MarkDirty(BodyState* b) {
    if (!b || b->native->dirty) return;
    b->native->dirty = true;
    W().dirtyBodies.push_back(b);
}

ObjectFacts OwnFacts(ColliderState& s) {
    ObjectFacts f;
    f.collider = &s;
    f.body = s.body;
    f.layerBits = 1u << s.layer;
    f.meets = W().matrix[static_cast<size_t>(s.layer)];
    f.trigger = s.trigger;
    f.solid = !s.trigger;
    f.dynamic = s.body && !s.body->kinematic;
    return f;
}

// Own objects and bodies enter and leave the world only here, so the world's lists of what
// it must visit each step stay right.
void AddOwnObject(ColliderState& s) {
    btCollisionObject* o = s.native->object.get();
    if (btRigidBody* rigid = btRigidBody::upcast(o)) {
        B().world.addRigidBody(rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        B().world.bodies.push_back(rigid);
        return;
    }
    B().world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (s.body) B().world.carried.push_back(o);
}

void RemoveOwnObject(ColliderState& s) {
    btCollisionObject* o = s.native->object.get();
    if (!o || !o->getBroadphaseHandle()) return;
    B().world.removeCollisionObject(o);
    if (btRigidBody* rigid = btRigidBody::upcast(o))
        std::erase(B().world.bodies, rigid);
    else
        std::erase(B().world.carried, o);
}

void AddBodyToWorld(BodyState& b) {
    btRigidBody* body = b.native->body.get();
    B().world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    B().world.bodies.push_back(body);
    b.native->inWorld = true;
}

void RemoveBodyFromWorld(BodyState& b) {
    if (!b.native->inWorld) return;
    btRigidBody* body = b.native->body.get();
    B().world.removeRigidBody(body);
    std::erase(B().world.bodies, body);
    b.native->inWorld = false;
}

void AddOwn(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    // A solid of a kinematic body is a kinematic body of its own: Bullet then knows how fast
    // each part sweeps (an animated bucket pushes what it meets) although the parts move
    // relative to each other. Everything else is a plain collision object.
    const bool sweeps = !s.trigger && s.body;
    if (!n.object || (btRigidBody::upcast(n.object.get()) != nullptr) != sweeps) {
        if (sweeps) {
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, n.shape.get());
            n.object = std::make_unique<btRigidBody>(info);
        } else {
            n.object = std::make_unique<btCollisionObject>();
        }
    }
    btCollisionObject& o = *n.object;
    n.facts = OwnFacts(s);
    o.setCollisionShape(n.shape.get());
    o.setUserPointer(&n.facts);
    o.setWorldTransform(WorldPoseOf(s));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    int flags = 0;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setFriction(n.friction);
    o.setRestitution(n.bounciness);
    // A volume carried by a body is tested every step; a static one sleeps until it moves.
    o.forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    AddOwnObject(s);
    n.mode = ColliderState::Native::Mode::Own;
    s.awake = s.body != nullptr;
    if (!s.body) WakeBodiesAround(o);
}

void Attach(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    if (!s.trigger && s.body && !s.body->kinematic) {
        auto& parts = s.body->native->parts;
        parts.insert(std::upper_bound(parts.begin(), parts.end(), &s,
                                      [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; }),
                     &s);
        n.mode = ColliderState::Native::Mode::Part;
        n.childIndex = -1;
        s.awake = true;
        MarkDirty(s.body);
    } else {
        AddOwn(s);
    }
}

void Detach(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    if (n.mode == ColliderState::Native::Mode::Own) {
        RemoveOwnObject(s);
    } else if (n.mode == ColliderState::Native::Mode::Part && s.body) {
        std::erase(s.body->native->parts, &s);
        MarkDirty(s.body);
    }
    n.mode = ColliderState::Native::Mode::Out;
}

void SetBody(ColliderState& s, BodyState* body) {
    if (s.body == body) return;
    if (s.body) std::erase(s.body->native->attached, &s);
    s.body = body;
    if (body) body->native->attached.push_back(&s);
}

// Reads the collider's fields and transform into its record and builds its shape.
void TakeFields(ColliderState& s) {
    ColliderState::Native& n = *s.native;
    Collider& c = *s.collider;
    ShapeParams p;
    c.GetShape(p);
    n.params = p;
    n.points = p.points ? *p.points : std::vector<Vector3>{};
    n.params.points = nullptr;
    n.scale = s.transform->lossyScale();
    n.center = c.center;
    n.friction = c.friction;
    n.bounciness = c.bounciness;
    s.trigger = c.isTrigger;
    s.layer = ClampLayer(s.object->layer);
    LiveEntry& e = EntryOf(s);
    e.version = s.transform->WorldVersion();
    e.params = n.params;
    e.center = n.center;
    e.friction = n.friction;
    e.bounciness = n.bounciness;
    e.layer = s.object->layer;
    e.trigger = s.trigger;
    if (n.shape) W().retiredShapes.push_back(std::move(n.shape));
    n.shape = BuildShape(s);
    n.shape->setUserPointer(&s);
}

// Takes everything anew: shape, kind, layer, body.
void Rebuild(ColliderState& s) {
    WakePartners(s);
    Detach(s);
    SetBody(s, FindBody(s));
    TakeFields(s);
    Attach(s);
}

// ---- bodies ---------------------------------------------------------------------------------

float MassOf(const Rigidbody& rb) { return rb.mass >= 1e-4f ? rb.mass : 1e-4f; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int LockBits(const Rigidbody& rb) {
    return rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::FreezeRotation : 0);
}

void ApplyFactors(btRigidBody& body, int bits) {
    auto f = [bits](int bit) { return (bits & bit) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
                                   f(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX), f(RigidbodyConstraints::FreezeRotationY),
                                    f(RigidbodyConstraints::FreezeRotationZ)));
}

void ApplyGravity(BodyState& b) {
    btRigidBody& body = *b.native->body;
    if (b.native->useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(W().gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void RebuildBody(BodyState& b) {
    auto& w = W();
    BodyState::Native& n = *b.native;
    n.dirty = false;
    Rigidbody& rb = *b.rigidbody;
    const bool wasKinematic = b.kinematic;
    b.kinematic = rb.isKinematic;
    n.mass = MassOf(rb);
    RemoveBodyFromWorld(b);
    if (n.compound) w.retiredShapes.push_back(std::move(n.compound));

    btCollisionShape* shape = nullptr;
    n.facts = ObjectFacts{};
    n.facts.isBody = true;
    n.facts.body = &b;
    n.facts.layerBits = 0;
    n.facts.meets = 0;
    for (ColliderState* part : n.parts) {
        n.facts.layerBits |= 1u << part->layer;
        n.facts.meets |= w.matrix[static_cast<size_t>(part->layer)];
    }
    n.facts.solid = !n.parts.empty();
    n.facts.dynamic = !b.kinematic;
    const bool single = n.parts.size() == 1 && n.parts[0]->object == b.object &&
                        Near(n.parts[0]->native->center, Vector3::zero(), 1e-6f);
    if (n.parts.empty()) {
        // A body with no solid shape still falls and can carry triggers; it never touches anything.
        if (!n.placeholder) n.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = n.placeholder.get();
    } else if (single) {
        n.parts[0]->native->childIndex = -1;
        shape = n.parts[0]->native->shape.get();
    } else {
        n.compound = std::make_unique<btCompoundShape>(n.parts.size() > 4, static_cast<int>(n.parts.size()));
        const btTransform bodyPose = PoseOfTransform(*b.transform);
        for (size_t i = 0; i < n.parts.size(); ++i) {
            ColliderState& part = *n.parts[i];
            part.native->local = bodyPose.inverse() * WorldPoseOf(part);
            part.native->childIndex = static_cast<int>(i);
            n.compound->addChildShape(part.native->local, part.native->shape.get());
        }
        shape = n.compound.get();
    }

    const float mass = b.kinematic ? 0.0f : n.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    if (!n.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = PoseOfTransform(*b.transform);
        info.m_linearSleepingThreshold = kSleepLinearSpeed;
        info.m_angularSleepingThreshold = kSleepAngularSpeed;
        n.body = std::make_unique<btRigidBody>(info);
        n.body->setLinearVelocity(ToBt(rb.velocity));
        n.body->setAngularVelocity(ToBt(rb.angularVelocity));
        n.velocity = rb.velocity;
        n.angularVelocity = rb.angularVelocity;
        n.version = b.transform->WorldVersion();
    } else {
        n.body->setCollisionShape(shape);
        n.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *n.body;
    body.setUserPointer(&n.facts);
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    const ColliderState* first = n.parts.empty() ? nullptr : n.parts.front();
    body.setFriction(first ? first->native->friction : 0.6f);
    body.setRestitution(first ? first->native->bounciness : 0.0f);
    n.drag = rb.drag;
    n.angularDrag = rb.angularDrag;
    body.setDamping(DampingFromRate(n.drag), DampingFromRate(n.angularDrag));
    n.lockBits = LockBits(rb);
    ApplyFactors(body, n.lockBits);
    n.useGravity = rb.useGravity;
    if (!n.useGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic && !wasKinematic) {
        // From here on its transform moves it; start without a jump in its swept velocity.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    AddBodyToWorld(b);
    ApplyGravity(b);
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // Its solids change form with its kind (its shape, or kinematic bodies of their own); this
    // marks the body again, and the flush rebuilds it with its new parts.
    if (b.kinematic != wasKinematic) {
        const std::vector<ColliderState*> attached = n.attached;
        for (ColliderState* s : attached)
            if (!s->trigger) Rebuild(*s);
    }
}

void FlushBodies() {
    auto& w = W();
    // Rebuilding may mark more bodies (none today); take the list as it grows.
    for (size_t i = 0; i < w.dirtyBodies.size(); ++i)
        if (w.dirtyBodies[i]->native->dirty) RebuildBody(*w.dirtyBodies[i]);
    w.dirtyBodies.clear();
    w.retiredShapes.clear();
}

void CountDynamic() {
    auto& w = W();
    w.dynamicBodies = 0;
    for (BodyState* b : w.bodies) w.dynamicBodies += b->rigidbody->isKinematic ? 0 : 1;
}

// Moves the colliders under this object to the body they now belong to.
void ReattachBelow(SceneObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
        ColliderState* s = PhysicsWorld::LinkOf(*c).get();
        if (!s || !s->live) continue;
        if (FindBody(*s) != s->body) Rebuild(*s);
    }
}

// ---- sync in ------------------------------------------------------------------------------

void ApplyPending(BodyState& b, auto& pending, float dt) {
    BodyState::Native& n = *b.native;
    btRigidBody& body = *n.body;
    if (pending.hasPosition || pending.hasRotation) {
        const Vector3 p = pending.hasPosition ? pending.position : b.transform->position();
        const Quaternion r = pending.hasRotation ? pending.rotation : b.transform->rotation();
        b.transform->SetPositionAndRotation(p, r);
    }
    if (!b.kinematic) {
        const bool finite = Finite(pending.force) && Finite(pending.acceleration) && Finite(pending.impulse) &&
                            Finite(pending.velocityChange) && Finite(pending.torque) &&
                            Finite(pending.angularAcceleration) && Finite(pending.angularImpulse) &&
                            Finite(pending.angularVelocityChange);
        if (!finite) {
            Log::Warning("Rigidbody on " + b.object->name + ": a force is not a finite number; ignored");
        } else {
            body.applyCentralForce(ToBt(pending.force + pending.acceleration * n.mass));
            body.applyCentralImpulse(ToBt(pending.impulse + pending.velocityChange * n.mass));
            body.applyTorque(ToBt(pending.torque));
            body.applyTorqueImpulse(ToBt(pending.angularImpulse));
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(pending.angularVelocityChange + pending.angularAcceleration * dt) *
                                        body.getAngularFactor());
            Wake(&b);
        }
    }
    pending = {};
}

// dt: the step about to run. Forces and moves wait for a step (applyMoves); a query's sync
// takes only fields and transforms.
void SyncBodies(bool applyMoves, float dt) {
    auto& w = W();
    for (BodyState* b : w.bodies) {
        Rigidbody& rb = *b->rigidbody;
        if (rb.isKinematic != b->kinematic || MassOf(rb) != b->native->mass) {
            MarkDirty(b);
            if (rb.isKinematic != b->kinematic) CountDynamic();
        }
    }
    FlushBodies();
    for (BodyState* b : w.bodies) {
        BodyState::Native& n = *b->native;
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *n.body;
        if (!Same(rb.drag, n.drag) || !Same(rb.angularDrag, n.angularDrag)) {
            n.drag = rb.drag;
            n.angularDrag = rb.angularDrag;
            body.setDamping(DampingFromRate(n.drag), DampingFromRate(n.angularDrag));
        }
        if (rb.useGravity != n.useGravity) {
            n.useGravity = rb.useGravity;
            ApplyGravity(*b);
            Wake(b);
        }
        if (const int bits = LockBits(rb); bits != n.lockBits) {
            n.lockBits = bits;
            ApplyFactors(body, bits);
        }
        if (!Same(rb.velocity, n.velocity) || !Same(rb.angularVelocity, n.angularVelocity)) {
            if (!Finite(rb.velocity) || !Finite(rb.angularVelocity)) {
                Log::Warning("Rigidbody on " + b->object->name + ": velocity is not a finite number; ignored");
                rb.velocity = n.velocity;
                rb.angularVelocity = n.angularVelocity;
            } else if (!b->kinematic) {
                n.velocity = rb.velocity;
                n.angularVelocity = rb.angularVelocity;
                body.setLinearVelocity(ToBt(rb.velocity));
                body.setAngularVelocity(ToBt(rb.angularVelocity));
                Wake(b);
            }
        }
        auto& pending = PhysicsWorld::PendingOf(rb);
        // Placed first, so forces act on the body where it was moved to.
        if (applyMoves && pending.any) ApplyPending(*b, pending, dt);
        const uint64_t version = b->transform->WorldVersion();
        if (version != n.version) {
            n.version = version;
            const btTransform pose = PoseOfTransform(*b->transform);
            // A kinematic body sweeps from its last pose (Bullet derives its velocity); a
            // dynamic one is placed.
            body.setWorldTransform(pose);
            if (!b->kinematic) {
                body.setInterpolationWorldTransform(pose);
                Wake(b);
            }
            if (n.inWorld) B().world.updateSingleAabb(&body);
        }
        b->stepVelocity = body.isActive() ? FromBt(body.getLinearVelocity()) : Vector3{};
    }
}

void RemoveLive(ColliderState& s) {
    auto& live = W().live;
    const size_t at = s.dense;
    if (at < live.size() && live[at].state == &s) {
        live[at] = live.back();
        live[at].state->dense = at;
        live.pop_back();
    }
}

void Remove(ColliderState& s) {
    auto& w = W();
    if (!s.live) return;
    WakePartners(s);
    w.tracker.ColliderRemoved(s);
    Detach(s);
    SetBody(s, nullptr);
    s.live = false;
    RemoveLive(s);
}

void Prefetch(const void* p) { __builtin_prefetch(p); }

bool SameShapeFields(const LiveEntry& e, const Collider& c) {
    switch (e.fast) {
        case FastKind::Box:
            return Same(static_cast<const BoxCollider&>(c).size, e.params.size);
        case FastKind::Sphere:
            return Same(static_cast<const SphereCollider&>(c).radius, e.params.radius);
        case FastKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return Same(capsule.radius, e.params.radius) && Same(capsule.height, e.params.height) &&
                   static_cast<int>(capsule.direction) == e.params.direction;
        }
        case FastKind::Other:
            break;
    }
    ShapeParams p;
    c.GetShape(p);
    return SameParams(p, e.params, e.state->native->points);
}

void SyncColliders() {
    auto& w = W();
    Bullet& bt = B();
    // The poll reads one line of each collider, transform and object; asking for those a few
    // entries ahead lets the memory system fetch them side by side. (Destroyed colliders are
    // not looked for here: they leave with the runtime's destroy step, and until then the
    // contact gathering and the queries pass over them.)
    constexpr size_t kAhead = 12;
    // Rebuilding and moving colliders below never adds to or removes from the list.
    const size_t count = w.live.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const LiveEntry& next = w.live[i + kAhead];
            // The transform's world version and dirty flag are its last members.
            const auto* t = reinterpret_cast<const char*>(next.transform) + sizeof(Transform);
            Prefetch(&next.collider->isTrigger);
            Prefetch(&next.collider->bounciness + 4);
            Prefetch(t - 16);
            Prefetch(t - 1);
            Prefetch(&next.object->layer);
        }
        LiveEntry& e = w.live[i];
        const Collider& c = *e.collider;
        ColliderState& s = *e.state;
        const uint64_t version = e.transform->WorldVersion();
        const bool changed = c.isTrigger != e.trigger || e.object->layer != e.layer || !Same(c.center, e.center) ||
                             !Same(c.friction, e.friction) || !Same(c.bounciness, e.bounciness) ||
                             !SameShapeFields(e, c);
        if (!changed && version == e.version) continue;
        if (changed) {
            Rebuild(s);
            continue;
        }
        e.version = version;
        ColliderState::Native& n = *s.native;
        if (!Near(s.transform->lossyScale(), n.scale, 1e-6f) || FindBody(s) != s.body) {
            Rebuild(s);
            continue;
        }
        if (n.mode == ColliderState::Native::Mode::Own) {
            n.object->setWorldTransform(WorldPoseOf(s));
            bt.world.updateSingleAabb(n.object.get());
            if (!s.body) {
                WakePartners(s);
                WakeBodiesAround(*n.object);
            }
        } else if (n.mode == ColliderState::Native::Mode::Part && s.body && s.body->native->compound &&
                   !s.body->native->dirty) {
            BodyState& b = *s.body;
            const btTransform local = PoseOfTransform(*b.transform).inverse() * WorldPoseOf(s);
            if (!NearPose(local, n.local)) {
                n.local = local;
                b.native->compound->updateChildTransform(n.childIndex, local, true);
                if (b.native->inWorld) bt.world.updateSingleAabb(b.native->body.get());
            }
        }
    }
    FlushBodies();
}

void ApplyRefilter() {
    auto& w = W();
    if (!w.refilter) return;
    w.refilter = false;
    for (LiveEntry& e : w.live) {
        ColliderState* s = e.state;
        ColliderState::Native& n = *s->native;
        if (n.mode != ColliderState::Native::Mode::Own) continue;
        RemoveOwnObject(*s);
        n.mode = ColliderState::Native::Mode::Out;
        AddOwn(*s);
    }
    for (BodyState* b : w.bodies) MarkDirty(b);
    FlushBodies();
}

void SyncIn(bool applyMoves, float dt) {
    auto& w = W();
    if (!w.orphans.empty()) {
        const std::vector<ColliderState*> orphans = std::move(w.orphans);
        w.orphans.clear();
        for (ColliderState* s : orphans)
            if (s->live) Rebuild(*s);
        FlushBodies();
    }
    ApplyRefilter();
    SyncBodies(applyMoves, dt);
    SyncColliders();
}

void WriteBack() {
    for (BodyState* b : W().bodies) {
        BodyState::Native& n = *b->native;
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *n.body;
        const bool awake = b->kinematic || body.isActive();
        for (ColliderState* s : n.attached) s->awake = awake || s->native->mode == ColliderState::Native::Mode::Own;
        if (!awake) {
            // Asleep: nothing moved. Its velocity reads zero (written once, when it fell asleep).
            if (n.velocity != Vector3::zero() || n.angularVelocity != Vector3::zero()) {
                n.velocity = n.angularVelocity = Vector3{};
                rb.velocity = rb.angularVelocity = Vector3{};
            }
            continue;
        }
        if (!b->kinematic) {
            const btTransform& pose = body.getWorldTransform();
            b->transform->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            n.version = b->transform->WorldVersion();
        }
        n.velocity = FromBt(body.getLinearVelocity());
        n.angularVelocity = FromBt(body.getAngularVelocity());
        rb.velocity = n.velocity;
        rb.angularVelocity = n.angularVelocity;
    }
}

void Gather() {
    auto& w = W();
    Bullet& bt = B();
    w.tracker.BeginStep();
    const int manifolds = bt.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = bt.dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Neither side simulated: the pair cannot have changed; the tracker keeps its state.
        if (!o0->isActive() && !o1->isActive()) continue;
        const ObjectFacts* f0 = FactsOf(o0);
        const ObjectFacts* f1 = FactsOf(o1);
        if (!f0 || !f1) continue;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderState* c0 = ColliderAt(*f0, p.m_index0);
            ColliderState* c1 = ColliderAt(*f1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Destroyed this frame: it leaves at the frame's end and meets nothing meanwhile.
            if (!c0->collider->IsAlive() || !c1->collider->IsAlive()) continue;
            const bool trigger = c0->trigger || c1->trigger;
            const float d = p.getDistance();
            if (trigger ? d > 0.0f : d > kContactOffset) continue;
            if (!((w.matrix[static_cast<size_t>(c0->layer)] >> c1->layer) & 1u)) continue;
            const bool swap = c1->seq < c0->seq;
            ColliderState& first = swap ? *c1 : *c0;
            ColliderState& second = swap ? *c0 : *c1;
            if (trigger) {
                w.tracker.Observe(first, second, true, nullptr, {});
                continue;
            }
            // Bullet's normal points from body 1 toward body 0.
            const Vector3 normal = FromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            ContactSample sample{FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f), normal, d};
            w.tracker.Observe(first, second, false, &sample, normal * p.getAppliedImpulse());
        }
    }
    w.tracker.EndStepAndDispatch();
}

// ---- the system ------------------------------------------------------------------------------

void PhysicsSystem::OnFixedStep() {
    if (Physics::autoSimulation) PhysicsWorld::Step(Time::deltaTime);
}

void PhysicsSystem::OnComponentDestroyed(Component& c) {
    if (auto* collider = dynamic_cast<Collider*>(&c))
        PhysicsWorld::ColliderDestroyed(*collider);
    else if (auto* body = dynamic_cast<Rigidbody*>(&c))
        PhysicsWorld::BodyDestroyed(*body);
}

void PhysicsSystem::OnReset() {
    auto& w = W();
    w.tracker.Clear();
    // The Bullet world goes first: its destructor still looks at the objects in it.
    w.bt.reset();
    for (ColliderState* s : w.owned) {
        if (s->collider) PhysicsWorld::LinkOf(*s->collider).set(nullptr);
        delete s;
    }
    w.owned.clear();
    for (BodyState* b : w.bodies) {
        PhysicsWorld::LinkOf(*b->rigidbody).set(nullptr);
        delete b;
    }
    w.bodies.clear();
    w.live.clear();
    w.bodyByObject.clear();
    w.dirtyBodies.clear();
    w.orphans.clear();
    w.retiredShapes.clear();
    w.nextSeq = 1;
    w.dynamicBodies = 0;
    w.refilter = false;
    w.stepping = false;
    w.ResetSettings();
    Physics::queriesHitTriggers = true;
    Physics::autoSyncTransforms = true;
    Physics::autoSimulation = true;
}

// ---- queries ----------------------------------------------------------------------------------

bool QueryAccepts(const ObjectFacts& f, int layerMask, bool hitTriggers) {
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    if (f.isBody) return f.solid && (f.layerBits & mask);
    if (f.trigger && !hitTriggers) return false;
    return (f.layerBits & mask) != 0;
}

bool ColliderAccepts(const ColliderState& c, int layerMask, bool hitTriggers) {
    if (!c.collider->IsAlive()) return false;
    if (c.trigger && !hitTriggers) return false;
    return (static_cast<uint32_t>(layerMask) >> c.layer) & 1u;
}

RaycastHit MakeHit(const ColliderState& c, Vector3 origin, Vector3 direction, float distance, Vector3 normal) {
    RaycastHit hit;
    hit.point = origin + direction * distance;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = c.collider;
    hit.transform = &c.collider->transform();
    hit.rigidbody = c.body ? c.body->rigidbody : nullptr;
    return hit;
}

}  // namespace

// ---- PhysicsWorld ---------------------------------------------------------------------------

void PhysicsWorld::EnsureInstalled() {
    auto& w = W();
    if (w.installed) return;
    w.installed = true;
    B();
    Runtime::AddSystem(&w.system);
}

void PhysicsWorld::ColliderEnabled(Collider& collider) {
    EnsureInstalled();
    auto& w = W();
    ColliderState* s = collider.link.get();
    if (!s) {
        s = new ColliderState();
        s->collider = &collider;
        s->seq = w.nextSeq++;
        w.owned.insert(s);
        collider.link.set(s);
    }
    if (s->live) return;
    s->transform = &collider.transform();
    s->object = &collider.sceneObject();
    s->live = true;
    s->dense = w.live.size();
    LiveEntry entry;
    entry.state = s;
    entry.collider = &collider;
    entry.transform = s->transform;
    entry.object = s->object;
    if (dynamic_cast<BoxCollider*>(&collider))
        entry.fast = FastKind::Box;
    else if (dynamic_cast<SphereCollider*>(&collider))
        entry.fast = FastKind::Sphere;
    else if (dynamic_cast<CapsuleCollider*>(&collider))
        entry.fast = FastKind::Capsule;
    w.live.push_back(entry);
    SetBody(*s, FindBody(*s));
    TakeFields(*s);
    Attach(*s);
    FlushBodies();
}

void PhysicsWorld::ColliderDisabled(Collider& collider) {
    ColliderState* s = collider.link.get();
    if (!s) return;
    Remove(*s);
    FlushBodies();
}

void PhysicsWorld::ColliderDestroyed(Collider& collider) {
    auto& w = W();
    ColliderState* s = collider.link.get();
    if (!s) return;
    if (s->live) {
        Remove(*s);
        FlushBodies();
    }
    // Its exits must reach the receivers while the collider they name still exists.
    if (w.tracker.Owes(*s)) w.tracker.DeliverOwedExits();
    std::erase(w.orphans, s);
    if (w.bt) RemoveOwnObject(*s);
    collider.link.set(nullptr);
    w.owned.erase(s);
    delete s;
}

void PhysicsWorld::BodyEnabled(Rigidbody& rb) {
    EnsureInstalled();
    auto& w = W();
    if (rb.link) return;
    SceneObject* object = &rb.sceneObject();
    if (w.bodyByObject.count(object)) {
        Log::Warning(object->name + " has more than one Rigidbody; only the first is simulated");
        return;
    }
    auto* b = new BodyState();
    b->rigidbody = &rb;
    b->transform = &rb.transform();
    b->object = object;
    b->kinematic = rb.isKinematic;
    rb.link.set(b);
    w.bodies.push_back(b);
    w.bodyByObject[object] = b;
    CountDynamic();
    b->native->dirty = false;
    MarkDirty(b);
    ReattachBelow(*object);
    FlushBodies();
}

void PhysicsWorld::BodyDisabled(Rigidbody& rb) {
    auto& w = W();
    BodyState* b = rb.link.get();
    if (!b) return;
    rb.link.set(nullptr);
    w.bodyByObject.erase(b->object);
    std::erase(w.bodies, b);
    std::erase(w.dirtyBodies, b);
    RemoveBodyFromWorld(*b);
    // Its colliders become static or join a body further up.
    const std::vector<ColliderState*> attached = b->native->attached;
    for (ColliderState* s : attached) {
        if (s->native->mode == ColliderState::Native::Mode::Part)
            std::erase(b->native->parts, s);
        else if (s->native->mode == ColliderState::Native::Mode::Own)
            RemoveOwnObject(*s);
        s->native->mode = ColliderState::Native::Mode::Out;
        SetBody(*s, nullptr);
        // Going with it (its tree is being destroyed or deactivated): it leaves in a moment.
        if (!s->collider->IsAlive() || !s->object->activeInHierarchy()) continue;
        SetBody(*s, FindBody(*s));
        TakeFields(*s);
        Attach(*s);
    }
    FlushBodies();
    delete b;
    CountDynamic();
}

void PhysicsWorld::ColliderForgotten(Collider& collider) {
    auto& w = W();
    ColliderState* s = collider.link.get();
    if (!s) return;
    w.tracker.Forget(*s);
    if (s->live) {
        Detach(*s);
        SetBody(*s, nullptr);
        s->live = false;
        RemoveLive(*s);
    }
    std::erase(w.orphans, s);
    collider.link.set(nullptr);
    w.owned.erase(s);
    delete s;
}

void PhysicsWorld::BodyForgotten(Rigidbody& rb) {
    auto& w = W();
    BodyState* b = rb.link.get();
    if (!b) return;
    rb.link.set(nullptr);
    w.bodyByObject.erase(b->object);
    std::erase(w.bodies, b);
    std::erase(w.dirtyBodies, b);
    RemoveBodyFromWorld(*b);
    const std::vector<ColliderState*> attached = b->native->attached;
    for (ColliderState* s : attached) {
        if (s->native->mode == ColliderState::Native::Mode::Own) RemoveOwnObject(*s);
        s->native->mode = ColliderState::Native::Mode::Out;
        s->body = nullptr;
        w.orphans.push_back(s);
    }
    w.retiredShapes.clear();
    delete b;
    CountDynamic();
}

void PhysicsWorld::BodyDestroyed(Rigidbody& rb) { BodyDisabled(rb); }

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    if (const ColliderState* s = collider.link.get(); s && s->live) return s->body ? s->body->rigidbody : nullptr;
    if (!collider.IsAlive()) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (Rigidbody* rb : t->sceneObject().GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    const BodyState* b = rb.link.get();
    if (!b || b->kinematic) return false;
    return b->native->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Sleep(Rigidbody& rb) {
    BodyState* b = rb.link.get();
    if (!b || b->kinematic) return;
    btRigidBody& body = *b->native->body;
    body.forceActivationState(ISLAND_SLEEPING);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    rb.velocity = b->native->velocity = Vector3{};
    rb.angularVelocity = b->native->angularVelocity = Vector3{};
}

void PhysicsWorld::WakeUp(Rigidbody& rb) { Wake(rb.link.get()); }

bool PhysicsWorld::IsAwake(const ColliderState& s) { return s.awake; }

void PhysicsWorld::SetGravity(Vector3 gravity) {
    auto& w = W();
    w.gravity = gravity;
    B().world.setGravity(ToBt(gravity));
    for (BodyState* b : w.bodies) {
        ApplyGravity(*b);
        Wake(b);
    }
}

Vector3 PhysicsWorld::Gravity() { return W().gravity; }

void PhysicsWorld::SetLayersMeet(int layer1, int layer2, bool meet) {
    auto& w = W();
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount) {
        Log::Warning("Physics: layer collision " + std::to_string(layer1) + "/" + std::to_string(layer2) +
                     " is outside 0..31");
        return;
    }
    auto set = [&](int a, int b) {
        uint32_t& row = w.matrix[static_cast<size_t>(a)];
        row = meet ? (row | (1u << b)) : (row & ~(1u << b));
    };
    const uint32_t before = w.matrix[static_cast<size_t>(layer1)];
    set(layer1, layer2);
    set(layer2, layer1);
    if (w.matrix[static_cast<size_t>(layer1)] != before) w.refilter = true;
}

bool PhysicsWorld::LayersMeet(int layer1, int layer2) {
    if (layer1 < 0 || layer1 >= LayerMask::LayerCount || layer2 < 0 || layer2 >= LayerMask::LayerCount) return false;
    return (W().matrix[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

void PhysicsWorld::SyncTransforms() {
    EnsureInstalled();
    if (W().stepping) return;
    SyncIn(false, 0.0f);
}

void PhysicsWorld::Step(float dt) {
    EnsureInstalled();
    auto& w = W();
    if (w.stepping || w.tracker.Dispatching()) {
        Log::Warning("Physics: a step was asked for inside a physics step or its notifications; ignored");
        return;
    }
    if (!(dt > 0.0f)) return;
    w.stepping = true;
    SyncIn(true, dt);
    B().world.stepSimulation(dt, 0, dt);
    WriteBack();
    w.stepping = false;
    Gather();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* closest, std::vector<RaycastHit>* all) {
    EnsureInstalled();
    if (Physics::autoSyncTransforms) SyncTransforms();
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0.0f) || std::isnan(maxDistance)) return false;
    const float length = std::min(maxDistance, Physics::MaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * length);

    struct Found {
        ColliderState* collider;
        float fraction;
        Vector3 normal;
    };
    struct Collector final : btCollisionWorld::RayResultCallback {
        int mask = 0;
        bool triggers = true;
        bool keepAll = false;
        std::vector<Found> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectFacts* f = FactsOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return f && QueryAccepts(*f, mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const ObjectFacts* f = FactsOf(r.m_collisionObject);
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* c = f ? ColliderAt(*f, child) : nullptr;
            if (!c || !ColliderAccepts(*c, mask, triggers)) return m_closestHitFraction;
            const btVector3 n = normalInWorldSpace
                                    ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            found.push_back({c, r.m_hitFraction, FromBt(n)});
            m_collisionObject = r.m_collisionObject;
            if (!keepAll) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    } collector;
    collector.mask = layerMask;
    collector.triggers = hitTriggers;
    collector.keepAll = all != nullptr;
    B().world.rayTest(from, to, collector);
    if (collector.found.empty()) return false;
    std::sort(collector.found.begin(), collector.found.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->seq < b.collider->seq;
    });
    if (closest) {
        const Found& f = collector.found.front();
        *closest = MakeHit(*f.collider, origin, dir, f.fraction * length, f.normal);
    }
    if (all)
        for (const Found& f : collector.found)
            all->push_back(MakeHit(*f.collider, origin, dir, f.fraction * length, f.normal));
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(bool sphere, Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                             int layerMask, bool hitTriggers, bool firstOnly) {
    EnsureInstalled();
    if (Physics::autoSyncTransforms) SyncTransforms();
    std::unique_ptr<btCollisionShape> shape;
    if (sphere) {
        shape = std::make_unique<btSphereShape>(std::max(std::fabs(halfExtents.x), kMinExtent));
    } else {
        const Vector3 h = Abs(halfExtents);
        auto box = std::make_unique<btBoxShape>(
            btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
        box->setMargin(std::min(0.04f, 0.2f * std::max(std::min({h.x, h.y, h.z}), kMinExtent)));
        shape = std::move(box);
    }
    btCollisionObject probe;
    probe.setCollisionShape(shape.get());
    probe.setWorldTransform(btTransform(ToBt(orientation.normalized()), ToBt(center)));

    struct Collector final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        int mask = 0;
        bool triggers = true;
        std::vector<ColliderState*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const ObjectFacts* f = FactsOf(o);
            return o != self && f && QueryAccepts(*f, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0.0f) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
            auto* c = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
            if (!c || !ColliderAccepts(*c, mask, triggers)) return 0;
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } collector;
    collector.self = &probe;
    collector.mask = layerMask;
    collector.triggers = hitTriggers;
    B().world.contactTest(&probe, collector);
    std::sort(collector.found.begin(), collector.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->seq < b->seq; });
    std::vector<Collider*> out;
    for (ColliderState* c : collector.found) {
        out.push_back(c->collider);
        if (firstOnly) break;
    }
    return out;
}

bool PhysicsWorld::ColliderRaycast(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
    const ColliderState* s = collider.link.get();
    if (!s || !s->live) return false;
    if (Physics::autoSyncTransforms) SyncTransforms();
    const Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0.0f)) return false;
    const float length = std::min(maxDistance, Physics::MaxRayLength);
    btCollisionObject* object = BulletObjectOf(*s);
    if (!object) return false;
    btTransform pose = object->getWorldTransform();
    if (s->native->mode == ColliderState::Native::Mode::Part && s->native->childIndex >= 0)
        pose = pose * s->native->local;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), object, s->native->shape.get(), pose,
                                    result);
    if (!result.hasHit()) return false;
    hit = MakeHit(*s, ray.origin, dir, result.m_closestHitFraction * length, FromBt(result.m_hitNormalWorld));
    return true;
}

}  // namespace engine::detail
