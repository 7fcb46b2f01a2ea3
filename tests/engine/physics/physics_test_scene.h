/*
 * Builds small physics scenes and records what their objects are told. A test makes objects
 * through the fixture's Box, Ball and Bucket, adds a Recorder to those it wants to listen to, and
 * lets the runtime simulate. The engine's callbacks then append Seen entries in order of arrival,
 * which the test counts or walks through afterwards. Mover supplies motion from outside the
 * physics by setting the transform.
 */
#pragma once
// Small scenes and a recording component shared by the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/time/time.h"
#include "tests/support/headless_test.h"

namespace physics_test {

using namespace engine;

// One notification as a component saw it.
struct Seen {
    std::string kind;   // "TriggerEnter", "CollisionExit", ...
    std::string other;  // the other collider's object
    // Read at the moment of the notification; an exit caused by destroying the other side records
    // false.
    bool otherAlive = true;
    int step = 0;  // physics steps run so far
    // Stays empty for trigger notifications and when the other side has no Rigidbody.
    std::string otherBody;
    Vector3 normal;  // first contact's normal (collisions)
    Vector3 relativeVelocity;
};

// Adding 0.5 rounds to the nearest step, since the division can land just under a whole number:
// 2.9999 becomes 3, where a bare cast would give 2.
inline int StepIndex() { return static_cast<int>(Time::fixedTime / 0.02 + 0.5); }

// Writes down every trigger and collision notification its object receives.
class Recorder : public Component {
    GB_COMPONENT(Recorder, Component)
public:
    std::vector<Seen> seen;

    void OnTriggerEnter(Collider& c) override { Trigger("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Trigger("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { Trigger("TriggerExit", c); }
    void OnCollisionEnter(const Collision& c) override { Touch("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Touch("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Touch("CollisionExit", c); }

    // With no other name given, counts the notifications of that kind from every object.
    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const Seen& s : seen) n += s.kind == kind && (other.empty() || s.other == other) ? 1 : 0;
        return n;
    }
    std::vector<std::string> Others(const std::string& kind) const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if (s.kind == kind) out.push_back(s.other);
        return out;
    }

private:
    void Trigger(const char* kind, Collider& c) {
        // The name is copied, so the entry stays readable after the other object is destroyed.
        seen.push_back({kind, c.sceneObject().name, c.IsAlive(), StepIndex(), "", {}, {}});
    }
    void Touch(const char* kind, const Collision& c) {
        Seen s{kind, c.sceneObject->name, c.collider->IsAlive(), StepIndex(), "", {}, c.relativeVelocity};
        if (c.rigidbody) s.otherBody = c.rigidbody->sceneObject().name;
        // Without contacts the normal keeps its default value.
        if (!c.contacts.empty()) s.normal = c.contacts.front().normal;
        seen.push_back(s);
    }
};

// Moves its object along velocity every frame (a bucket driven by the rig's animation).
class Mover : public Component {
    GB_COMPONENT(Mover, Component)
public:
    Vector3 velocity;
    void Update() override { transform().SetPosition(transform().position() + velocity * Time::deltaTime); }
};

class PhysicsTest : public testing_support::HeadlessTest {
protected:
    // The position is set after parenting and is in world space, so a child's place doesn't depend
    // on its parent's. Without a Rigidbody the box is static.
    static SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
                            int layer = 0, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->layer = layer;
        o->transform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }

    // Unlike Box, this one gets a dynamic body and falls.
    static SceneObject* Ball(const std::string& name, Vector3 position, float radius) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(position);
        o->AddComponent<SphereCollider>()->radius = radius;
        o->AddComponent<Rigidbody>();
        return o;
    }

    // A kinematic trigger box, as the bucket's volume is.
    static SceneObject* Bucket(Vector3 position, Vector3 size) {
        SceneObject* o = Box("Bucket", position, size, true);
        // The body is what makes the volume report against static cells; being kinematic keeps it
        // from falling.
        o->AddComponent<Rigidbody>()->isKinematic = true;
        return o;
    }
};

}  // namespace physics_test
