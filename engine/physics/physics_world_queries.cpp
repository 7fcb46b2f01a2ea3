// The queries: ray casts against the world or one collider, and overlap tests with a sphere
// or a box, each filtered by a layer mask and whether triggers count.
#include <algorithm>
#include <vector>

#include "engine/physics/physics_world_native.h"

namespace engine::detail {

namespace world {
namespace {

// Picks the Bullet object that carries a collider: its own in Own mode, the owning body's in Part
// mode. Any other mode, or a Part without a body, gives null, which ColliderRaycast reports as a
// miss.
btCollisionObject* BulletObjectOf(const ColliderState& s) {
    const ColliderState::Native& n = *s.native;
    if (n.mode == ColliderState::Native::Mode::Own) return n.object.get();
    if (n.mode == ColliderState::Native::Mode::Part && s.body) return s.body->native->body.get();
    return nullptr;
}

// Coarse filter on a whole Bullet object, run before any shape is tested. A body may gather
// colliders from several layers, so one shared bit is enough to pass here and ColliderAccepts
// later decides for the collider actually hit. A body needs its solid flag whatever hitTriggers
// says.
bool QueryAccepts(const ObjectFacts& f, int layerMask, bool hitTriggers) {
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    if (f.isBody) return f.solid && (f.layerBits & mask);
    if (f.trigger && !hitTriggers) return false;
    return (f.layerBits & mask) != 0;
}

bool ColliderAccepts(const ColliderState& c, int layerMask, bool hitTriggers) {
    if (!c.collider->IsAlive()) return false;
    if (c.trigger && !hitTriggers) return false;
    // Layer 3 with mask 8 gives 8 >> 3 = 1 and passes; with mask 4 it gives 0. The layer must stay
    // below 32, or the shift is undefined.
    return (static_cast<uint32_t>(layerMask) >> c.layer) & 1u;
}

// The direction must already be unit length, since distance is multiplied straight into it to find
// the point.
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
}  // namespace world

using namespace world;

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool hitTriggers,
                           RaycastHit* closest, std::vector<RaycastHit>* all) {
    EnsureInstalled();
    // Syncing has to come before the ray test, or the ray would meet colliders at poses older than
    // their Transforms.
    if (Physics::autoSyncTransforms) SyncTransforms();
    const Vector3 dir = direction.normalized();
    // Negative and NaN distances fail here and leave both outputs untouched. Infinity passes and
    // is cut to MaxRayLength below.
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
            // For a compound shape Bullet reports the child's index in m_triangleIndex; -1 stands
            // for a hit without shape info.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderState* c = f ? ColliderAt(*f, child) : nullptr;
            // Handing back the unchanged fraction keeps a rejected hit from shortening the ray, so
            // colliders behind it can still be found.
            if (!c || !ColliderAccepts(*c, mask, triggers)) return m_closestHitFraction;
            const btVector3 n = normalInWorldSpace
                                    ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            found.push_back({c, r.m_hitFraction, FromBt(n)});
            m_collisionObject = r.m_collisionObject;
            // Lowering the fraction makes Bullet skip anything farther away. When all hits are
            // wanted it stays put, so farther ones keep being reported.
            if (!keepAll) m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    } collector;
    collector.mask = layerMask;
    collector.triggers = hitTriggers;
    collector.keepAll = all != nullptr;
    B().world.rayTest(from, to, collector);
    if (collector.found.empty()) return false;
    // Hits arrive in Bullet's traversal order, and even a closest-only cast may collect several as
    // nearer ones turn up. Equal fractions fall back to seq, which keeps the order repeatable.
    std::sort(collector.found.begin(), collector.found.end(), [](const Found& a, const Found& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->seq < b.collider->seq;
    });
    if (closest) {
        const Found& f = collector.found.front();
        *closest = MakeHit(*f.collider, origin, dir, f.fraction * length, f.normal);
    }
    // Hits are appended nearest first, and entries already in the vector stay. A fraction of 0.25
    // on a ray of length 40 becomes a distance of 10.
    if (all)
        for (const Found& f : collector.found)
            all->push_back(MakeHit(*f.collider, origin, dir, f.fraction * length, f.normal));
    return true;
}

// Tests a temporary shape against the world without adding it. For a sphere only halfExtents.x is
// read, as the radius. The result holds each touched collider once, in seq order.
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
        // The margin is a fifth of the thinnest half extent, at most 0.04, so it cannot swallow a
        // thin box: 0.1 gives 0.02, while 1.0 is capped at 0.04.
        box->setMargin(std::min(0.04f, 0.2f * std::max(std::min({h.x, h.y, h.z}), kMinExtent)));
        shape = std::move(box);
    }
    btCollisionObject probe;
    // The probe keeps only a raw pointer, so shape must outlive the contact test.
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
            // Bullet can also report points that are close but still apart; a positive distance is
            // such a gap and does not count as overlap.
            if (cp.getDistance() > 0.0f) return 0;
            // The probe may come as either side of the pair, so the other side is found by
            // comparing with self.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
            // The record comes from the touched shape's user pointer, not from the object, because
            // one body can carry the shapes of several colliders.
            auto* c = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
            if (!c || !ColliderAccepts(*c, mask, triggers)) return 0;
            // One pair of shapes can produce several contact points, hence the duplicate check.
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
        // With firstOnly the result is the collider with the lowest seq, not the nearest one.
        if (firstOnly) break;
    }
    return out;
}

// Casts against a single collider, with no layer or trigger filter. hit is written only when the
// function returns true.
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
    // A body's transform places the whole body, so a part with a child index needs its local pose
    // applied on top. Otherwise the object's pose is used as it is.
    if (s->native->mode == ColliderState::Native::Mode::Part && s->native->childIndex >= 0)
        pose = pose * s->native->local;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // Passing the collider's own shape, rather than the object's, keeps other parts of the same
    // body from being hit.
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), object, s->native->shape.get(), pose,
                                    result);
    if (!result.hasHit()) return false;
    hit = MakeHit(*s, ray.origin, dir, result.m_closestHitFraction * length, FromBt(result.m_hitNormalWorld));
    return true;
}

}  // namespace engine::detail
