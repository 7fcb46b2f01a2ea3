// Enter, stay and exit from comparing each step's touching pairs with the previous step's.
//
// Bullet only says which pairs touch now. The tracker keeps one record per touching pair of
// colliders (keyed by their enabling order and whether the pair is a trigger pair), marks the
// records seen in each step and reports: a new record enters, a seen one stays, an unseen one
// exits. A pair whose colliders are both out of the simulation (asleep, or asleep and static)
// cannot change; it keeps its record and reports nothing until one side wakes.
//
// Notifications go out after the step, never from inside Bullet. A receiver may disable or
// destroy colliders while they run: a removed collider's pairs are dropped at once, those that
// had reported an enter owe exactly one exit (delivered after the running pass), and a pair
// dropped before its enter was delivered reports nothing. So every enter a component sees is
// followed by exactly one exit.
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {
namespace {

uint64_t KeyOf(const ColliderState& first, const ColliderState& second, bool trigger) {
    return (static_cast<uint64_t>(first.seq) << 33) | (static_cast<uint64_t>(second.seq) << 1) | (trigger ? 1u : 0u);
}

// Calls step on every enabled component of the object, then of the body's object when that
// is another object. Components added meanwhile wait for the next notification.
template <class F>
void DeliverTo(SceneObject* object, SceneObject* bodyObject, const char* step, F&& call) {
    auto deliver = [&](SceneObject* o) {
        if (!o || !o->IsAlive()) return;
        const size_t count = o->Components().size();
        for (size_t i = 0; i < count && i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            try {
                call(*c);
            } catch (const std::exception& ex) {
                Log::Error("Exception in " + std::string(c->TypeName()) + "." + step + " on " + o->name + ": " +
                           ex.what());
            } catch (...) {
                Log::Error("Exception in " + std::string(c->TypeName()) + "." + step + " on " + o->name +
                           ": unknown exception");
            }
        }
    };
    deliver(object);
    if (bodyObject != object) deliver(bodyObject);
}

Collision MakeCollision(ColliderState& other, Rigidbody* otherBody, Vector3 relativeVelocity, Vector3 impulse) {
    Collision c;
    c.collider = other.collider;
    c.rigidbody = otherBody;
    c.transform = &other.collider->transform();
    c.sceneObject = &other.collider->sceneObject();
    c.relativeVelocity = relativeVelocity;
    c.impulse = impulse;
    return c;
}

}  // namespace

ContactTracker::Pair* ContactTracker::Find(uint64_t key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &pairs[it->second];
}

void ContactTracker::Erase(uint64_t key) {
    auto it = index.find(key);
    if (it == index.end()) return;
    const size_t at = it->second;
    index.erase(it);
    Pair& p = pairs[at];
    std::erase(p.first->pairKeys, key);
    std::erase(p.second->pairKeys, key);
    if (at + 1 != pairs.size()) {
        pairs[at] = std::move(pairs.back());
        index[pairs[at].key] = at;
    }
    pairs.pop_back();
}

void ContactTracker::BeginStep() { ++step; }

void ContactTracker::Observe(ColliderState& first, ColliderState& second, bool trigger, const ContactSample* sample,
                             Vector3 impulse) {
    const uint64_t key = KeyOf(first, second, trigger);
    Pair* p = Find(key);
    if (!p) {
        index[key] = pairs.size();
        Pair fresh;
        fresh.key = key;
        fresh.first = &first;
        fresh.second = &second;
        fresh.trigger = trigger;
        pairs.push_back(std::move(fresh));
        first.pairKeys.push_back(key);
        second.pairKeys.push_back(key);
        p = &pairs.back();
    }
    if (p->seenStep != step) {
        p->seenStep = step;
        p->contacts.clear();
        p->impulse = {};
    }
    if (sample) p->contacts.push_back(*sample);
    p->impulse += impulse;
}

ContactTracker::Ended ContactTracker::EndedFrom(const Pair& pair) const {
    Ended e;
    e.key = pair.key;
    e.first = pair.first;
    e.second = pair.second;
    e.trigger = pair.trigger;
    if (BodyState* b = pair.first->body) {
        e.firstBody = b->rigidbody;
        e.firstBodyObject = b->object;
        e.firstVelocity = b->stepVelocity;
    }
    if (BodyState* b = pair.second->body) {
        e.secondBody = b->rigidbody;
        e.secondBodyObject = b->object;
        e.secondVelocity = b->stepVelocity;
    }
    return e;
}

void ContactTracker::EndStepAndDispatch() {
    std::vector<Event> events;
    std::vector<Ended> ended;
    std::vector<uint64_t> gone;
    for (const Pair& p : pairs) {
        if (p.seenStep == step) {
            events.push_back({p.entered ? Phase::Stay : Phase::Enter, p.key, 0});
        } else if (PhysicsWorld::IsAwake(*p.first) || PhysicsWorld::IsAwake(*p.second)) {
            if (p.entered) {
                events.push_back({Phase::Exit, p.key, ended.size()});
                ended.push_back(EndedFrom(p));
            }
            gone.push_back(p.key);
        }
    }
    for (uint64_t key : gone) Erase(key);
    std::sort(events.begin(), events.end(),
              [](const Event& x, const Event& y) { return x.phase != y.phase ? x.phase < y.phase : x.key < y.key; });

    dispatching = true;
    DeliverOwedLoop();
    for (const Event& e : events) {
        if (e.phase == Phase::Exit) {
            DeliverEnded(ended[e.ended]);
            continue;
        }
        Pair* p = Find(e.key);
        // Dropped by a removal earlier in this pass: its exit (if it owed one) is queued.
        if (!p) continue;
        // Destroyed earlier in this pass (a bucket grabbed it): nothing more meets it, so two
        // volumes cannot both take the same rock.
        if (!p->first->collider->IsAlive() || !p->second->collider->IsAlive()) continue;
        if (e.phase == Phase::Enter) {
            if (p->entered) continue;
            p->entered = true;
        } else if (!p->entered) {
            continue;
        }
        DeliverPair(e.phase, *p);
    }
    DeliverOwedLoop();
    dispatching = false;
}

void ContactTracker::DeliverPair(Phase phase, const Pair& pair) {
    // Receivers may drop pairs while this runs, which moves records; take what is needed first.
    ColliderState& a = *pair.first;
    ColliderState& b = *pair.second;
    SceneObject* objectA = &a.collider->sceneObject();
    SceneObject* objectB = &b.collider->sceneObject();
    SceneObject* bodyObjectA = a.body ? a.body->object : nullptr;
    SceneObject* bodyObjectB = b.body ? b.body->object : nullptr;
    Collider* colliderA = a.collider;
    Collider* colliderB = b.collider;

    if (pair.trigger) {
        const char* step = phase == Phase::Enter ? "OnTriggerEnter" : "OnTriggerStay";
        auto call = [phase](Component& c, Collider& other) {
            if (phase == Phase::Enter)
                c.OnTriggerEnter(other);
            else
                c.OnTriggerStay(other);
        };
        DeliverTo(objectA, bodyObjectA, step, [&](Component& c) { call(c, *colliderB); });
        DeliverTo(objectB, bodyObjectB, step, [&](Component& c) { call(c, *colliderA); });
        return;
    }

    const Vector3 velocityA = a.body ? a.body->stepVelocity : Vector3{};
    const Vector3 velocityB = b.body ? b.body->stepVelocity : Vector3{};
    Collision forA = MakeCollision(b, b.body ? b.body->rigidbody : nullptr, velocityB - velocityA, pair.impulse);
    Collision forB = MakeCollision(a, a.body ? a.body->rigidbody : nullptr, velocityA - velocityB, -pair.impulse);
    for (const ContactSample& s : pair.contacts) {
        forA.contacts.push_back({s.point, s.normal, s.separation, colliderA, colliderB});
        forB.contacts.push_back({s.point, -s.normal, s.separation, colliderB, colliderA});
    }
    const char* step = phase == Phase::Enter ? "OnCollisionEnter" : "OnCollisionStay";
    auto call = [phase](Component& c, const Collision& collision) {
        if (phase == Phase::Enter)
            c.OnCollisionEnter(collision);
        else
            c.OnCollisionStay(collision);
    };
    DeliverTo(objectA, bodyObjectA, step, [&](Component& c) { call(c, forA); });
    DeliverTo(objectB, bodyObjectB, step, [&](Component& c) { call(c, forB); });
}

void ContactTracker::DeliverEnded(const Ended& e) {
    SceneObject* objectA = &e.first->collider->sceneObject();
    SceneObject* objectB = &e.second->collider->sceneObject();
    SceneObject* bodyObjectA = e.firstBodyObject.Get();
    SceneObject* bodyObjectB = e.secondBodyObject.Get();
    Collider* colliderA = e.first->collider;
    Collider* colliderB = e.second->collider;
    if (e.trigger) {
        DeliverTo(objectA, bodyObjectA, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*colliderB); });
        DeliverTo(objectB, bodyObjectB, "OnTriggerExit", [&](Component& c) { c.OnTriggerExit(*colliderA); });
        return;
    }
    const Collision forA = MakeCollision(*e.second, e.secondBody.Get(), e.secondVelocity - e.firstVelocity, {});
    const Collision forB = MakeCollision(*e.first, e.firstBody.Get(), e.firstVelocity - e.secondVelocity, {});
    DeliverTo(objectA, bodyObjectA, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(forA); });
    DeliverTo(objectB, bodyObjectB, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(forB); });
}

void ContactTracker::ColliderRemoved(ColliderState& state) {
    std::vector<uint64_t> keys = state.pairKeys;
    std::sort(keys.begin(), keys.end());
    for (uint64_t key : keys) {
        Pair* p = Find(key);
        if (!p) continue;
        if (p->entered) owed.push_back(EndedFrom(*p));
        Erase(key);
    }
    state.pairKeys.clear();
}

void ContactTracker::DeliverOwedLoop() {
    // Delivering an exit may remove more colliders, which queues more exits.
    while (owedDelivered < owed.size()) {
        const Ended e = owed[owedDelivered++];
        DeliverEnded(e);
    }
    owed.clear();
    owedDelivered = 0;
}

void ContactTracker::DeliverOwedExits() {
    const bool was = dispatching;
    dispatching = true;
    DeliverOwedLoop();
    dispatching = was;
}

bool ContactTracker::Owes(const ColliderState& state) const {
    for (size_t i = owedDelivered; i < owed.size(); ++i)
        if (owed[i].first == &state || owed[i].second == &state) return true;
    return false;
}

void ContactTracker::Forget(ColliderState& state) {
    const std::vector<uint64_t> keys = state.pairKeys;
    for (uint64_t key : keys) Erase(key);
    state.pairKeys.clear();
    std::erase_if(owed, [&](const Ended& e) { return e.first == &state || e.second == &state; });
    owedDelivered = std::min(owedDelivered, owed.size());
}

void ContactTracker::Partners(const ColliderState& state, std::vector<ColliderState*>& out) const {
    for (uint64_t key : state.pairKeys) {
        auto it = index.find(key);
        if (it == index.end()) continue;
        const Pair& p = pairs[it->second];
        out.push_back(p.first == &state ? p.second : p.first);
    }
}

void ContactTracker::Clear() {
    pairs.clear();
    index.clear();
    owed.clear();
    owedDelivered = 0;
    dispatching = false;
}

}  // namespace engine::detail
