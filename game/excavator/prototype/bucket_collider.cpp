/*
 * Fills the bucket one touched object at a time, destroying each, and once full records touches as
 * contacts instead.
 */
#include "game/excavator/prototype/bucket_collider.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "game/excavator/prototype/big_excavator.h"

namespace game {

GB_REGISTER_COMPONENT(BucketCollider);

void BucketCollider::Awake() { excavator = sceneObject().GetComponentInParent<BigExcavator>(); }

void BucketCollider::RaiseFill() {
    // From 0 the display climbs 0.33, 0.66, 0.99 and then stops, being past 0.9.
    if (BigExcavator* rig = excavator.Get(); rig && rig->fillNormTime <= 0.9f) rig->fillNormTime += 0.33f;
}

void BucketCollider::SetNumberOfCubesDestroyed(int value) {
    numberOfCubesDestroyed = value;
    RaiseFill();
}

void BucketCollider::OnTriggerEnter(engine::Collider& other) {
    // With maxFill 3, the first three objects are eaten and a fourth becomes a contact.
    if (currentFill < maxFill) {
        ++numberOfCubesDestroyed;
        RaiseFill();
        currentFill += 1.0f;
        engine::Destroy(other.sceneObject());
    } else {
        contacts.Add(other);
    }
}

void BucketCollider::Update() {
    hasHit = engine::Physics::Raycast(transform().position(), direction, hit, maxDistance);
}

}  // namespace game
