#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"

namespace engine {

GB_ENUM(ParticleShapeType, Cone, Sphere, Hemisphere, Point)
GB_ENUM(ParticleSimulationSpace, Local, World)
// What happens to the object once a system has stopped and its last particle has died.
GB_ENUM(ParticleStopAction, None, Disable, Destroy)
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

// A burst of count particles at time seconds into each cycle, repeated cycles times every
// repeatInterval seconds.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float repeatInterval = 0.01f;
    GB_RECORD(time, count, cycles, repeatInterval)
};

// Values every particle starts with. Where a ...Max value lies above its value, each particle
// picks uniformly between the two.
struct ParticleMainModule {
    // Seconds of one emission cycle.
    float duration = 5.0f;
    bool loop = true;
    // Seconds between Play and the first emission.
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startLifetimeMax = 0.0f;
    // Metres per second along the emission direction.
    float startSpeed = 5.0f;
    float startSpeedMax = 0.0f;
    // Metres across.
    float startSize = 1.0f;
    float startSizeMax = 0.0f;
    Color startColor = Color::white();
    // Multiplies the standard gravity (9.81 m/s² down).
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Plays whenever the object becomes active.
    bool playOnAwake = true;
    int maxParticles = 1000;
    // Runs on unscaled time (effects in a paused menu).
    bool useUnscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
    GB_RECORD(duration, loop, startDelay, startLifetime, startLifetimeMax, startSpeed, startSpeedMax, startSize,
              startSizeMax, startColor, gravityModifier, simulationSpace, playOnAwake, maxParticles, useUnscaledTime,
              stopAction)
};

struct ParticleEmissionModule {
    bool enabled = true;
    // Particles per second while emitting.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    GB_RECORD(enabled, rateOverTime, bursts)
};

// Where particles start and which way they fly, around the object's +Z: a cone opening by
// angle degrees from a disc of radius, a sphere or half sphere (+Z side) of radius flying
// outwards, or a point flying along +Z.
struct ParticleShapeModule {
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float angle = 25.0f;
    float radius = 1.0f;
    GB_RECORD(shapeType, angle, radius)
};

// Colour and size over a particle's life: the start colour is multiplied by a blend from
// white to endColor, and the size by a blend from 1 to endSize.
struct ParticleOverLifetimeModule {
    bool colorEnabled = false;
    Color endColor{1, 1, 1, 0};
    float endSize = 1.0f;
    GB_RECORD(colorEnabled, endColor, endSize)
};

struct Particle {
    // In world space, or in the object's space for a Local system.
    Vector3 position;
    Vector3 velocity;
    Color startColor;
    float startSize = 1.0f;
    float lifetime = 1.0f;
    float age = 0.0f;
};

// A particle effect simulated on the CPU and drawn as camera-facing quads.
class ParticleSystem : public Component {
    GB_COMPONENT(ParticleSystem, Component)
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleOverLifetimeModule overLifetime;
    // Scene files call this field "material"; "" draws soft round dots.
    std::string materialName;
    // 0 picks a seed from the object, so every system differs but runs the same each time.
    int randomSeed = 0;
    void VisitFields(FieldVisitor& v) override {
        Super::VisitFields(v);
        VisitField(v, "main", main);
        VisitField(v, "emission", emission);
        VisitField(v, "shape", shape);
        VisitField(v, "overLifetime", overLifetime);
        VisitField(v, "material", materialName);
        VisitField(v, "randomSeed", randomSeed);
    }

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    // Starts emitting from the beginning of the cycle (or resumes after Pause); with children,
    // the systems on active descendants too.
    void Play(bool withChildren = true);
    // Stops emitting; the particles in flight live on unless asked to clear.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every particle in flight.
    void Clear(bool withChildren = true);
    // Emits count particles at once, playing or not.
    void Emit(int count);

    // True from Play until stopped, or until a non-looping cycle has ended and its last
    // particle has died.
    bool isPlaying() const { return state == State::Playing; }
    bool isPaused() const { return state == State::Paused; }
    bool isEmitting() const { return state == State::Playing && emitting; }
    // Not playing and no particle left.
    bool isStopped() const { return state == State::Stopped && live.empty(); }
    // Playing, paused or still showing particles.
    bool IsEffectAlive() const { return state != State::Stopped || !live.empty(); }
    int particleCount() const { return static_cast<int>(live.size()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime; }
    const std::vector<Particle>& particles() const { return live; }

    // The particle's colour and size now, after the over-lifetime blends.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    std::shared_ptr<Material> sharedMaterial() const;

    // Advances the simulation by seconds (the component's Update does this every frame).
    void Simulate(float seconds);

    // Enabled systems on active objects. Valid for the current frame.
    static const std::vector<ParticleSystem*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };

    void PlaySelf();
    void EnsureSeeded();
    void EmitOne();
    float NextFloat();
    float RangeOf(float value, float max);
    void Finish();

    State state = State::Stopped;
    bool emitting = false;
    float delayLeft = 0.0f;
    float cycleTime = 0.0f;
    float emitAccumulator = 0.0f;
    uint64_t rng = 0;
    std::vector<Particle> live;
    mutable std::shared_ptr<Material> cachedMaterial;
    mutable std::string cachedMaterialName;
    mutable bool materialResolved = false;
};

}  // namespace engine
