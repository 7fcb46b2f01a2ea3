#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Collider;
}

namespace game {

// The hoop's swish volume, right inside the rim: a ball (tag "Basketball") that drops into it
// calls every subscriber (the hoop's celebration, the clapping workers).
class SwishChecker : public engine::Component {
    GB_COMPONENT(SwishChecker, engine::Component)
public:
    using Callback = std::function<void()>;

    // Returns a token for Unsubscribe.
    int Subscribe(Callback callback);
    void Unsubscribe(int token);
    int Subscribers() const { return static_cast<int>(swish.size()); }
    // Calls every subscriber.
    void RaiseSwish();

    void OnTriggerEnter(engine::Collider& other) override;

private:
    struct Entry {
        int token = 0;
        Callback callback;
    };
    std::vector<Entry> swish;
    int lastToken = 0;
};

}  // namespace game
