#pragma once
#include "engine/core/component.h"
#include "game/excavator/prototype/contact_list.h"

namespace game {

// A side volume of the prototype rig: while anything is inside, the swing cannot turn that way.
class RightCubeCollider : public engine::Component {
    GB_COMPONENT(RightCubeCollider, engine::Component)
public:
    ContactList contacts;

    void OnTriggerEnter(engine::Collider& other) override { contacts.Add(other); }
    void OnTriggerExit(engine::Collider& other) override { contacts.Remove(other); }
    bool canMove() { return contacts.Empty(); }
};

}  // namespace game
