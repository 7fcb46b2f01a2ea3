// CPU particle effects. Each frame the system ages and moves its particles, then emits: the
// continuous rate through an accumulator, so a fractional rate still emits on average, and the
// bursts whose time falls within the frame's slice of the cycle. A looping cycle wraps and the
// rest of the frame's time is emitted in the new cycle, so a long frame loses no bursts.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace engine {

GB_REGISTER_COMPONENT(ParticleSystem);

namespace {

constexpr float kGravity = 9.81f;

std::vector<ParticleSystem*>& List() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// Built on the first call and then shared by the systems that name no material, so an edit to it
// shows in all of them.
std::shared_ptr<Material> DefaultParticleMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->name = "DefaultParticle";
        m->mainTexture = TextureLibrary::Find("ParticleDot");
        m->blend = MaterialBlend::Transparent;
        m->unlit = true;
        return m;
    }();
    return material;
}

}  // namespace

// Copies the settings but not the running state: the copy starts stopped, without particles, and
// with rng at 0 so that it seeds itself.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      main(other.main),
      emission(other.emission),
      shape(other.shape),
      overLifetime(other.overLifetime),
      materialName(other.materialName),
      randomSeed(other.randomSeed) {}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return List(); }

float ParticleSystem::NextFloat() {
    // xorshift64*: a private stream, so effects never disturb the game's random sequence.
    rng ^= rng >> 12;
    rng ^= rng << 25;
    rng ^= rng >> 27;
    // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1; a float holds
    // 24 bits exactly, so nothing rounds up to 1.
    return static_cast<float>((rng * 2685821657736338717ull) >> 40) / static_cast<float>(1ull << 24);
}

// A max at or below value means no range: 5 with a max of 0 returns 5 and draws no random number.
float ParticleSystem::RangeOf(float value, float max) {
    return max > value ? value + (max - value) * NextFloat() : value;
}

void ParticleSystem::PlaySelf() {
    if (state == State::Paused) {
        state = State::Playing;
        return;
    }
    if (state == State::Playing) return;
    // Reached from Stopped only. Particles still in flight from an earlier run are kept.
    EnsureSeeded();
    state = State::Playing;
    emitting = true;
    cycleTime = 0.0f;
    emitAccumulator = 0.0f;
    delayLeft = std::max(0.0f, main.startDelay);
}

void ParticleSystem::EnsureSeeded() {
    // xorshift never leaves a state of 0, so 0 can mark an unseeded system. Seeding happens once:
    // a later Play continues the stream.
    if (rng != 0) return;
    // The cast through uint32_t stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    const uint64_t seed = randomSeed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(randomSeed))
                                          : GetId().Packed() * 0x9E3779B97F4A7C15ull;
    rng = seed ? seed : 0x2545F4914F6CDD1Dull;
}

void ParticleSystem::Play(bool withChildren) {
    if (!Object::IsAlive()) return;
    if (!withChildren) {
        PlaySelf();
        return;
    }
    for (ParticleSystem* ps : sceneObject().GetComponentsInChildren<ParticleSystem>()) ps->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    auto stopOne = [behavior](ParticleSystem& ps) {
        if (ps.state != State::Stopped) {
            ps.state = State::Stopped;
            ps.emitting = false;
        }
        // Outside the check above, so a system that has already stopped can still have its
        // remaining particles cleared.
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.live.clear();
    };
    if (!withChildren) {
        stopOne(*this);
        return;
    }
    for (ParticleSystem* ps : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) stopOne(*ps);
}

void ParticleSystem::Pause(bool withChildren) {
    auto pauseOne = [](ParticleSystem& ps) {
        // A stopped system must not become Paused, or the next Play would resume it without
        // seeding or resetting the cycle.
        if (ps.state == State::Playing) ps.state = State::Paused;
    };
    if (!withChildren) {
        pauseOne(*this);
        return;
    }
    for (ParticleSystem* ps : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) pauseOne(*ps);
}

void ParticleSystem::Clear(bool withChildren) {
    if (!withChildren) {
        live.clear();
        return;
    }
    for (ParticleSystem* ps : sceneObject().GetComponentsInChildren<ParticleSystem>(true)) ps->live.clear();
}

void ParticleSystem::Emit(int count) {
    // Emit may come before any Play, when the generator still has no seed.
    EnsureSeeded();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the limit a particle is dropped, not queued for later.
    if (static_cast<int>(live.size()) >= std::max(0, main.maxParticles)) return;
    Vector3 position, direction{0, 0, 1};
    switch (shape.shapeType) {
        // The square root fills the disc evenly: a draw of 0.25 gives r = 0.5, and the inner disc
        // of half the radius holds a quarter of the area.
        case ParticleShapeType::Cone: {
            // A uniform point on the unit disc; the direction leans outwards with it.
            const float r = std::sqrt(NextFloat()), phi = NextFloat() * 2.0f * Mathf::PI;
            const float ux = r * std::cos(phi), uy = r * std::sin(phi);
            // A particle at the rim leans by exactly the angle, one at the centre flies straight:
            // 45 degrees gives a spread of 1 and a rim direction along (1, 0, 1). The clamp keeps
            // the tangent finite.
            const float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            position = {ux * shape.radius, uy * shape.radius, 0};
            direction = Vector3{ux * spread, uy * spread, 1.0f}.normalized();
            break;
        }
        case ParticleShapeType::Sphere:
        case ParticleShapeType::Hemisphere: {
            // Uniform z with uniform phi spreads directions evenly over the sphere, without
            // crowding at the poles.
            const float z = NextFloat() * 2.0f - 1.0f, phi = NextFloat() * 2.0f * Mathf::PI;
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {s * std::cos(phi), s * std::sin(phi), z};
            if (shape.shapeType == ParticleShapeType::Hemisphere) direction.z = std::fabs(direction.z);
            // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, which
            // encloses an eighth of the volume.
            position = direction * (shape.radius * std::cbrt(NextFloat()));
            break;
        }
        case ParticleShapeType::Point:
            break;
    }
    Particle p;
    const float speed = RangeOf(main.startSpeed, main.startSpeedMax);
    // World particles are transformed once, here, and then no longer follow the object; Local ones
    // stay in its space.
    if (main.simulationSpace == ParticleSimulationSpace::World) {
        p.position = transform().TransformPoint(position);
        p.velocity = transform().TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    p.startColor = main.startColor;
    p.startSize = RangeOf(main.startSize, main.startSizeMax);
    // The lower bound keeps the division by lifetime in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(1e-3f, RangeOf(main.startLifetime, main.startLifetimeMax));
    live.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (state == State::Paused || dt <= 0.0f) return;

    // Moving and removing old particles comes before emission, so dead ones free room under
    // maxParticles and new ones are not aged until the next step.
    if (!live.empty()) {
        Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
        // Local velocities are in object space, so gravity is turned into it to keep pulling down
        // in the world when the object is rotated.
        if (main.simulationSpace == ParticleSimulationSpace::Local)
            gravity = transform().InverseTransformDirection(gravity);
        for (Particle& p : live) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
        }
        std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });
    }

    if (state == State::Playing && emitting) {
        float remaining = dt;
        if (delayLeft > 0.0f) {
            // The delay uses up part of the step: with 0.04 s left and a step of 0.1 s, 0.06 s
            // remain for emission.
            const float used = std::min(delayLeft, remaining);
            delayLeft -= used;
            remaining -= used;
        }
        const float duration = std::max(main.duration, 1e-3f);
        // At most a few cycles per frame, so a huge step cannot spin.
        for (int guard = 0; remaining > 0.0f && emitting && guard < 8; ++guard) {
            // Each pass covers the step up to the end of the cycle: at 4.9 s of 5 with 0.3 s
            // remaining, a looping system emits for 0.1 s, wraps, then emits for 0.2 s.
            const float t0 = cycleTime;
            const float t1 = std::min(t0 + remaining, duration);
            const float slice = t1 - t0;
            if (emission.enabled) {
                // At 10 per second a slice of 0.016 s adds 0.16, so the seventh reaches 1.12,
                // emits one particle and carries 0.12 over.
                emitAccumulator += std::max(0.0f, emission.rateOverTime) * slice;
                const int n = static_cast<int>(emitAccumulator);
                emitAccumulator -= static_cast<float>(n);
                Emit(n);
                for (const ParticleBurst& b : emission.bursts)
                    for (int c = 0; c < std::max(1, b.cycles); ++c) {
                        const float bt = b.time + static_cast<float>(c) * std::max(b.repeatInterval, 0.0f);
                        // The half-open interval puts a burst on a slice boundary into one slice,
                        // not both. A burst at or after the cycle's end does not fire.
                        if (bt >= t0 && bt < t1) Emit(std::max(0, b.count));
                    }
            }
            remaining -= slice;
            cycleTime = t1;
            if (cycleTime >= duration) {
                if (main.loop) {
                    cycleTime = 0.0f;
                } else {
                    emitting = false;
                }
            }
        }
    }

    if (state == State::Playing && !emitting && live.empty()) Finish();
}

void ParticleSystem::Finish() {
    // The stop action below affects the whole scene object, its other components included.
    state = State::Stopped;
    switch (main.stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            sceneObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(&sceneObject());
            break;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!overLifetime.colorEnabled) return p.startColor;
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    // With a white start colour and an endColor of (1, 1, 1, 0), a particle at half its life has
    // an alpha of 0.5.
    return p.startColor * Color::Lerp(Color::white(), overLifetime.endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    // t is already clamped, so the size stays between the two ends: an endSize of 3 doubles the
    // size at half life.
    return p.startSize * Mathf::LerpUnclamped(1.0f, overLifetime.endSize, t);
}

std::shared_ptr<Material> ParticleSystem::sharedMaterial() const {
    if (materialResolved && cachedMaterialName == materialName) return cachedMaterial;
    materialResolved = true;
    cachedMaterialName = materialName;
    // An unnamed material means the soft dot here, not the library's default.
    cachedMaterial = materialName.empty() ? DefaultParticleMaterial() : MaterialLibrary::Get(materialName);
    return cachedMaterial;
}

void ParticleSystem::OnEnable() {
    // The search keeps a system from being listed twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
    if (main.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    std::erase(List(), this);
    // Particles do not survive disabling. The generator keeps its state, so enabling again
    // continues the random stream.
    state = State::Stopped;
    emitting = false;
    live.clear();
}

void ParticleSystem::Update() { Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

}  // namespace engine
