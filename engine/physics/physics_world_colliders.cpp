// The colliders' records: which Bullet object each is (a part of its body's shape or an
// object of its own), taking their fields when they change, and the per-step poll that
// finds the colliders that changed or moved.
#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world_native.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::detail {

namespace world {
namespace {

bool NearPose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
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

// forgotten: the collider goes at process exit and its transform may be gone already.
void RemoveLive(ColliderState& s, bool forgotten = false) {
    auto& w = W();
    if (auto it = w.byTransform.find(s.transform); it != w.byTransform.end()) {
        std::erase(it->second, &s);
        if (it->second.empty()) {
            if (!forgotten) s.transform->SetWatched(TransformWatcher::Physics, false);
            w.byTransform.erase(it);
        }
    }
    std::erase(w.unwatched, &s);
    auto& live = w.live;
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
            return Same(static_cast<const BoxCollider&>(c).size.get(), e.params.size);
        case FastKind::Sphere:
            return Same(static_cast<const SphereCollider&>(c).radius.get(), e.params.radius);
        case FastKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            return Same(capsule.radius.get(), e.params.radius) && Same(capsule.height.get(), e.params.height) &&
                   static_cast<int>(capsule.direction.get()) == e.params.direction;
        }
        case FastKind::Other:
            break;
    }
    ShapeParams p;
    c.GetShape(p);
    return SameParams(p, e.params, e.state->native->points);
}

}  // namespace

BodyState* FindBody(const ColliderState& s) {
    auto& map = W().bodyByObject;
    if (map.empty()) return nullptr;
    for (const Transform* t = s.transform; t; t = t->parent()) {
        auto it = map.find(&t->sceneObject());
        if (it != map.end()) return it->second;
    }
    return nullptr;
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

namespace {

// Compares one live collider with what the world took and rebuilds or moves it as needed.
void VisitLive(size_t i, Bullet& bt) {
    auto& w = W();
    LiveEntry& e = w.live[i];
    const Collider& c = *e.collider;
    ColliderState& s = *e.state;
    const uint64_t version = e.transform->WorldVersion();
    const bool changed = c.isTrigger != e.trigger || e.object->layer != e.layer || !Same(c.center.get(), e.center) ||
                         !Same(c.friction.get(), e.friction) || !Same(c.bounciness.get(), e.bounciness) ||
                         !SameShapeFields(e, c);
    if (!changed && version == e.version) return;
    if (changed) {
        Rebuild(s);
        return;
    }
    e.version = version;
    ColliderState::Native& n = *s.native;
    if (!Near(s.transform->lossyScale(), n.scale, 1e-6f) || FindBody(s) != s.body) {
        Rebuild(s);
        return;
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

}  // namespace

void SyncColliders() {
    auto& w = W();
    Bullet& bt = B();
    // Rebuilding and moving colliders below never adds to or removes from the list.
    const size_t count = w.live.size();
    Transform::TakeMoved(TransformWatcher::Physics, w.moved);
    if (w.seenWrites != Watched<bool>::Writes()) {
        // Some collider's fields may have been written: every one is compared. The poll reads
        // one line of each collider, transform and object; asking for those a few entries
        // ahead lets the memory system fetch them side by side. (Destroyed colliders are not
        // looked for here: they leave with the runtime's destroy step, and until then the
        // contact gathering and the queries pass over them.)
        w.seenWrites = Watched<bool>::Writes();
        constexpr size_t kAhead = 12;
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) {
                const LiveEntry& next = w.live[i + kAhead];
                // The transform's dirty flag and world version are near its end.
                const auto* t = reinterpret_cast<const char*>(next.transform) + sizeof(Transform);
                Prefetch(&next.collider->isTrigger);
                Prefetch(&next.collider->bounciness + 4);
                Prefetch(t - 24);
                Prefetch(t - 1);
                Prefetch(&next.object->layer);
            }
            VisitLive(i, bt);
        }
    } else {
        // Only what moved, and the kinds whose shape may change unseen, in the list's order as
        // the full poll would visit them (Bullet's results depend on the order of its updates).
        w.toVisit.clear();
        for (const Transform* t : w.moved)
            if (auto it = w.byTransform.find(t); it != w.byTransform.end())
                for (const ColliderState* s : it->second) w.toVisit.push_back(s->dense);
        for (const ColliderState* s : w.unwatched) w.toVisit.push_back(s->dense);
        if (w.toVisit.size() > 1) {
            std::sort(w.toVisit.begin(), w.toVisit.end());
            w.toVisit.erase(std::unique(w.toVisit.begin(), w.toVisit.end()), w.toVisit.end());
        }
        for (const size_t i : w.toVisit) VisitLive(i, bt);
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

}  // namespace world

using namespace world;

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
    std::vector<ColliderState*>& onTransform = w.byTransform[s->transform];
    if (onTransform.empty()) s->transform->SetWatched(TransformWatcher::Physics, true);
    onTransform.push_back(s);
    if (entry.fast == FastKind::Other) w.unwatched.push_back(s);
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

void PhysicsWorld::ColliderForgotten(Collider& collider) {
    auto& w = W();
    ColliderState* s = collider.link.get();
    if (!s) return;
    w.tracker.Forget(*s);
    if (s->live) {
        Detach(*s);
        SetBody(*s, nullptr);
        s->live = false;
        RemoveLive(*s, true);
    }
    std::erase(w.orphans, s);
    collider.link.set(nullptr);
    w.owned.erase(s);
    delete s;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) {
    if (const ColliderState* s = collider.link.get(); s && s->live) return s->body ? s->body->rigidbody : nullptr;
    if (!collider.IsAlive()) return nullptr;
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (Rigidbody* rb : t->sceneObject().GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

}  // namespace engine::detail
