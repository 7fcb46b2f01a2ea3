#pragma once
#include "engine/core/component.h"
#include "game/excavator/prototype/contact_list.h"

namespace game {

// The prototype bucket's bottom: while anything is inside, the stick cannot move further in.
class BucketBottomCollider : public engine::Component {
    GB_COMPONENT(BucketBottomCollider, engine::Component)
public:
    ContactList contacts;

    void OnTriggerEnter(engine::Collider& other) override { contacts.Add(other); }
    void OnTriggerExit(engine::Collider& other) override { contacts.Remove(other); }
    bool CanMove() { return contacts.Empty(); }
};

}  // namespace game
