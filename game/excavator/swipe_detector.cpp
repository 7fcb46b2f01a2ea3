/*
 * Turns a press and its release into one of four directions. One engine system holds the
 * subscribers and the stroke in progress: it notes position and time on the press, and on release
 * checks the duration, asks Classify and calls the listeners. The static SwipeDetector functions
 * work on that same system through System().
 */
#include "game/excavator/swipe_detector.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/time/time.h"

namespace game {

namespace {

struct Subscriber {
    int id = 0;
    std::function<void(SwipeDirection)> fn;
};

class SwipeSystem final : public engine::EngineSystem {
public:
    std::vector<Subscriber> subscribers;
    int nextId = 0;

    void OnInput() override {
        bool down = false, released = false;
        engine::Vector2 position;
        // While a finger is down the mouse is not read at all, and only touch 0 counts.
        if (engine::Input::touchCount() > 0) {
            const engine::Touch touch = engine::Input::GetTouch(0);
            position = touch.position;
            down = touch.phase == engine::TouchPhase::Began;
            released = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        } else {
            position = engine::Input::mousePosition();
            down = engine::Input::GetMouseButtonDown(0);
            released = engine::Input::GetMouseButtonUp(0);
        }
        // The press is handled before the release, so both in one step make a stroke of length 0.
        if (down) {
            tracking = true;
            start = position;
            startTime = engine::Time::unscaledTime;
        }
        // A release without a noted press is ignored, for example when OnReset came in between.
        if (!released || !tracking) return;
        tracking = false;
        // Unscaled time keeps the limit in real seconds even when the game is slowed or paused.
        if (engine::Time::unscaledTime - startTime > SwipeDetector::maxSeconds) return;
        SwipeDirection direction;
        if (!SwipeDetector::Classify(static_cast<float>(engine::Screen::width), start.x, start.y, position.x,
                                     position.y, direction))
            return;
        // Listeners may subscribe or unsubscribe while being called, which would upset a loop over
        // the live list. One removed during the round is still called this time.
        const auto current = subscribers;
        for (const Subscriber& s : current)
            if (s.fn) s.fn(direction);
    }

    // nextId is kept, so an id from before the reset cannot remove a later subscriber.
    void OnReset() override {
        subscribers.clear();
        tracking = false;
    }

private:
    bool tracking = false;
    engine::Vector2 start;
    double startTime = 0.0;
};

SwipeSystem& System() { return engine::Runtime::InstalledSystem<SwipeSystem>(); }

}  // namespace

bool SwipeDetector::Classify(float screenWidth, float startX, float startY, float endX, float endY,
                             SwipeDirection& out) {
    const float dx = endX - startX;
    const float dy = endY - startY;
    // At the default 0.08 a screen 1000 wide needs 80: a stroke of (60, 50) is about 78 long and
    // fails. On failure out is left unset.
    if (std::sqrt(dx * dx + dy * dy) < minDistanceFraction * screenWidth) return false;
    // Ties count as horizontal, so (70, 70) is Right.
    if (std::fabs(dx) >= std::fabs(dy))
        out = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else
        out = dy > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    return true;
}

int SwipeDetector::Subscribe(std::function<void(SwipeDirection)> listener) {
    SwipeSystem& system = System();
    system.subscribers.push_back({++system.nextId, std::move(listener)});
    return system.nextId;
}

void SwipeDetector::Unsubscribe(int id) {
    // An unknown id removes nothing.
    std::erase_if(System().subscribers, [id](const Subscriber& s) { return s.id == id; });
}

int SwipeDetector::SubscriberCount() { return static_cast<int>(System().subscribers.size()); }

}  // namespace game
