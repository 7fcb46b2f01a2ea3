#pragma once
#include <limits>
#include <vector>

#include "engine/core/field_visitor.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;

// Whether a query sees triggers: as Physics::queriesHitTriggers says, never, or always.
GB_ENUM(QueryTriggerInteraction, UseGlobal, Ignore, Collide)

// The physics world's settings, queries and step. The world runs itself inside the runtime's
// fixed steps (0.02 s each), followed by the trigger and collision notifications; tests that
// want to drive it by hand switch autoSimulation off and call Simulate.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = -1;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    // Longest ray a query follows; an infinite distance means this many metres.
    static constexpr float MaxRayLength = 10'000.0f;

    // Hooks the world into the runtime. Colliders, bodies and queries do it on first use.
    static void Init();

    // m/s²; (0, -9.81, 0) unless set.
    static Vector3 gravity();
    static void SetGravity(Vector3 value);
    // Whether queries asked with UseGlobal see triggers. True unless set.
    static inline bool queriesHitTriggers = true;
    // Whether each query first brings moved transforms into the world (see SyncTransforms).
    // True unless set; with false, queries see the poses of the last step.
    static inline bool autoSyncTransforms = true;
    // Whether the runtime's fixed steps simulate. True unless set.
    static inline bool autoSimulation = true;

    // The collision matrix: colliders on two ignoring layers never touch or report.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The nearest collider along the ray within maxDistance metres whose layer is in
    // layerMask. A ray that starts inside a collider does not hit that collider.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the volume, in the order they were first enabled. The
    // pointers are valid for the current frame.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // One physics step of step seconds and its notifications, outside the frame loop (tests).
    // Ignored, with a warning, when called from inside a notification.
    static void Simulate(float step);
    // Brings transforms moved since the last step into the world without stepping it.
    static void SyncTransforms();
};

}  // namespace engine
