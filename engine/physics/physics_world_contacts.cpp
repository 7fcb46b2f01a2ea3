// Which pairs meet (the broadphase filter and the layer matrix per compound child), how two
// touching sides combine friction and bounciness, and the gathering of the touching pairs
// from Bullet's contact manifolds for the contact tracker.
#include "engine/physics/physics_world_native.h"

namespace engine::detail::world {
namespace {

bool Meets(const ObjectFacts& a, const ObjectFacts& b) {
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    if (!(a.meets & b.layerBits) || !(b.meets & a.layerBits)) return false;
    if (!(a.trigger || a.solid) || !(b.trigger || b.solid)) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectFacts* a = FactsOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectFacts* b = FactsOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && Meets(*a, *b);
}

bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderState*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderState*>(s1->getUserPointer());
    if (!a || !b) return true;
    return (W().matrix[static_cast<size_t>(a->layer)] >> b->layer) & 1u;
}

// Contacts use the average of both sides' friction and bounciness.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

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

}  // namespace engine::detail::world
