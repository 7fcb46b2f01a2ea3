// The rigid bodies: a Bullet body each, built from the solids it carries, taking the
// Rigidbody's fields, forces and moves before a step and writing pose and velocity back after.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world_native.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {

namespace world {
namespace {

// Turns a decay rate per second into Bullet's damping, the share of velocity lost in one second.
// Bullet keeps (1 - damping)^dt of the velocity each step, which comes to e^(-rate * dt) whatever
// the step length. Rate 1 gives about 0.632, and a 0.02 s step then keeps about 0.98. A negative
// rate counts as 0.
float DampingFromRate(float rate) { return std::clamp(1.0f - std::exp(-std::max(rate, 0.0f)), 0.0f, 1.0f); }

// Group and mask are passed outright because Bullet's defaults would keep kinematic bodies from
// pairing with static objects; the choice of pairs stays with the pair filter. The body must not
// be in the world yet, and RemoveBodyFromWorld has to undo both entries.
void AddBodyToWorld(BodyState& b) {
    btRigidBody* body = b.native->body.get();
    B().world.addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    B().world.bodies.push_back(body);
    b.native->inWorld = true;
}

// Bullet takes mass 0 as immovable, so zero, negative and NaN masses all become 1e-4. SyncBodies
// compares through this too, so a NaN mass does not force a rebuild each time.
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

// Takes the body out of the world, gives it the shape, mass and settings its Rigidbody and parts
// now call for, and puts it back. The btRigidBody is created once and reused, so its pose, and
// unless it turns kinematic its velocity, outlast a rebuild.
void RebuildBody(BodyState& b) {
    auto& w = W();
    BodyState::Native& n = *b.native;
    n.dirty = false;
    Rigidbody& rb = *b.rigidbody;
    const bool wasKinematic = b.kinematic;
    b.kinematic = rb.isKinematic;
    n.mass = MassOf(rb);
    RemoveBodyFromWorld(b);
    // The Bullet body still points at the old compound until it gets its new shape, so the
    // compound is kept until the flush ends.
    if (n.compound) w.retiredShapes.push_back(std::move(n.compound));

    btCollisionShape* shape = nullptr;
    n.facts = ObjectFacts{};
    n.facts.isBody = true;
    n.facts.body = &b;
    n.facts.layerBits = 0;
    n.facts.meets = 0;
    // The union over the parts: solids on layers 0 and 5 give layerBits 1 | 32 = 33. It can admit
    // a pair that only some parts allow, which is why compounds are also tested per child.
    for (ColliderState* part : n.parts) {
        n.facts.layerBits |= 1u << part->layer;
        n.facts.meets |= w.matrix[static_cast<size_t>(part->layer)];
    }
    n.facts.solid = !n.parts.empty();
    n.facts.dynamic = !b.kinematic;
    // A shape used directly has no offset of its own, so this works only for a lone part on the
    // body's object with its center at the origin; any other set needs a compound.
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
            // The part's pose seen from the body: with the body at x = 10 and the part at x = 12,
            // both unrotated, the child sits at x = 2.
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
        // Remembering what Bullet was given keeps the next SyncBodies from taking the starting
        // values for a fresh write or move.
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
    // Must come before the body is added: Bullet hands world gravity to a dynamic body on entry
    // unless this flag is set.
    if (!n.useGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic && !wasKinematic) {
        // From here on its transform moves it; start without a jump in its swept velocity.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    AddBodyToWorld(b);
    // Bullet stores gravity as a force worked out from the mass, so it is set again once the new
    // mass is in.
    ApplyGravity(b);
    if (b.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because a plain state change does not get a formerly kinematic body out of
        // DISABLE_DEACTIVATION.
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

// Counts from the field, not from b->kinematic, so the number is right even before the flush that
// adopts a new kind. The functions that wake neighbours return early when it is 0.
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

// Carries out what was asked of the body since the last step. A move goes to the Transform only;
// SyncBodies then sees the new WorldVersion and places or sweeps the Bullet body.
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
            // Accelerations and velocity changes are multiplied by the mass because Bullet divides
            // by it: a velocityChange of 3 on mass 2 becomes impulse 6 and adds 3 m/s. Forces act
            // over the coming step, impulses at once.
            body.applyCentralForce(ToBt(pending.force + pending.acceleration * n.mass));
            body.applyCentralImpulse(ToBt(pending.impulse + pending.velocityChange * n.mass));
            body.applyTorque(ToBt(pending.torque));
            body.applyTorqueImpulse(ToBt(pending.angularImpulse));
            // These two bypass the inertia, so they are added to the velocity directly and need
            // the angular factor by hand to respect the rotation locks. An acceleration of 5 over
            // 0.02 s adds 0.1.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(pending.angularVelocityChange + pending.angularAcceleration * dt) *
                                        body.getAngularFactor());
            Wake(&b);
        }
    }
    // Cleared in every case, so forces refused or meant for a kinematic body do not come back in a
    // later step.
    pending = {};
}

}  // namespace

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

// Finds the bodies through the tracker's recorded pairs, so it must run while pairKeys still lists
// them.
void WakePartners(const ColliderState& s) {
    auto& w = W();
    if (w.dynamicBodies == 0 || s.pairKeys.empty()) return;
    std::vector<ColliderState*> partners;
    w.tracker.Partners(s, partners);
    for (ColliderState* p : partners) Wake(p->body);
}

// The flag keeps a body from being queued twice however many of its parts change; the work waits
// for FlushBodies.
void MarkDirty(BodyState* b) {
    if (!b || b->native->dirty) return;
    b->native->dirty = true;
    W().dirtyBodies.push_back(b);
}

void RemoveBodyFromWorld(BodyState& b) {
    if (!b.native->inWorld) return;
    btRigidBody* body = b.native->body.get();
    B().world.removeRigidBody(body);
    std::erase(B().world.bodies, body);
    b.native->inWorld = false;
}

void ApplyGravity(BodyState& b) {
    btRigidBody& body = *b.native->body;
    if (b.native->useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(W().gravity));
    } else {
        // The flag is needed besides the zero vector, or the next gravity change of the Bullet
        // world would reach a body that opted out.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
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
        // n holds the values last exchanged with Bullet, so a difference means the field was
        // written since. This runs before ApplyPending: setting the velocity afterwards would wipe
        // out the impulses just added.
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
            // Bullet renews bounds during a step, but a query may come before the next one.
            if (n.inWorld) B().world.updateSingleAabb(&body);
        }
        // Taken before Bullet steps, so it holds impulses and written velocities but not yet this
        // step's forces or gravity.
        b->stepVelocity = body.isActive() ? FromBt(body.getLinearVelocity()) : Vector3{};
    }
}

void WriteBack() {
    for (BodyState* b : W().bodies) {
        BodyState::Native& n = *b->native;
        Rigidbody& rb = *b->rigidbody;
        btRigidBody& body = *n.body;
        const bool awake = b->kinematic || body.isActive();
        // A Part sleeps with its body, while an object of its own counts as simulated even when
        // the body is asleep.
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
            // Without this the next SyncBodies would take the body's own write for a move, placing
            // and waking it in every step.
            n.version = b->transform->WorldVersion();
        }
        n.velocity = FromBt(body.getLinearVelocity());
        n.angularVelocity = FromBt(body.getAngularVelocity());
        rb.velocity = n.velocity;
        rb.angularVelocity = n.angularVelocity;
    }
}

}  // namespace world

using namespace world;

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
    // Marked even if no collider joins, and flushed only after the colliders have moved over, so
    // the build sees them all.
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
    // A body left in this list would be rebuilt and put back into the world by the flush below.
    std::erase(w.dirtyBodies, b);
    RemoveBodyFromWorld(*b);
    // Its colliders become static or join a body further up.
    const std::vector<ColliderState*> attached = b->native->attached;
    for (ColliderState* s : attached) {
        if (s->native->mode == ColliderState::Native::Mode::Part)
            std::erase(b->native->parts, s);
        else if (s->native->mode == ColliderState::Native::Mode::Own)
            RemoveOwnObject(*s);
        // Cut loose before the check below, so that a collider on its way out keeps no pointer to
        // the record deleted at the end.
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
        // The next sync rebuilds the orphans that are still live; until then they have no body.
        w.orphans.push_back(s);
    }
    w.retiredShapes.clear();
    delete b;
    CountDynamic();
}

void PhysicsWorld::BodyDestroyed(Rigidbody& rb) { BodyDisabled(rb); }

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
    // Field and remembered copy are zeroed together; if they differed, SyncBodies would take it
    // for a written velocity and wake the body.
    rb.velocity = b->native->velocity = Vector3{};
    rb.angularVelocity = b->native->angularVelocity = Vector3{};
}

void PhysicsWorld::WakeUp(Rigidbody& rb) { Wake(rb.link.get()); }

}  // namespace engine::detail
