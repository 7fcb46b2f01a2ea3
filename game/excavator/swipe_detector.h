#pragma once
#include <functional>

#include "engine/core/field_visitor.h"

namespace game {

GB_ENUM(SwipeDirection, Up, Down, Left, Right)

// Recognises quick straight strokes of the first finger (or the mouse) across the screen and
// tells the subscribers which way they went. Listens from the first Subscribe on.
class SwipeDetector {
public:
    // A stroke must cover this fraction of the screen width and end within maxSeconds of
    // real time.
    static inline float minDistanceFraction = 0.08f;
    static inline float maxSeconds = 1.0f;

    // Returns an id for Unsubscribe.
    static int Subscribe(std::function<void(SwipeDirection)> listener);
    static void Unsubscribe(int id);
    static int SubscriberCount();

    // The direction of a stroke from start to end on a screen screenWidth wide, or false when
    // it is too short.
    static bool Classify(float screenWidth, float startX, float startY, float endX, float endY, SwipeDirection& out);
};

}  // namespace game
