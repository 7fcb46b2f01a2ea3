#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/physics/raycast_hit.h"
#include "game/excavator/prototype/contact_list.h"

namespace game {

class BigExcavator;

// The prototype's bucket: it eats whatever it touches until it is full, and a full bucket is
// blocked by what it touches. Every frame it casts down from itself and keeps what it hit, where
// the cube terrain stacks a drop.
class BucketCollider : public engine::Component {
    GB_COMPONENT(BucketCollider, engine::Component)
public:
    // The rig the bucket belongs to, found on creation among its ancestors.
    engine::Handle<BigExcavator> excavator;
    int numberOfCubesDestroyed = 0;
    ContactList contacts;
    engine::Vector3 direction{0, -1, 0};
    engine::RaycastHit hit;
    bool hasHit = false;
    float maxDistance = 3.0f;
    float currentFill = 0.0f;
    float maxFill = 3.0f;
    GB_FIELDS(direction, maxDistance, currentFill, maxFill)

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override { contacts.Remove(other); }
    void Update() override;

    int NumberOfCubesDestroyed() const { return numberOfCubesDestroyed; }
    // Sets the count and raises the bucket's fill display as one more cube does.
    void SetNumberOfCubesDestroyed(int value);
    float GetFillLevel() const { return maxFill > 0.0f ? currentFill / maxFill : 0.0f; }
    bool IsFull() const { return currentFill >= maxFill; }
    bool canMove() { return contacts.Empty(); }

private:
    void RaiseFill();
};

}  // namespace game
