// Playing an animation controller on a model.
//
// Every layer keeps one state and its normalized time (and, during a cross-fade, the state it
// fades into). An evaluation advances the times, fires the first transition whose conditions
// hold, then builds the pose: each bound property starts from its rest value (what the bone
// held when it was first bound) and every layer in order blends its state's sampled value over
// it by the layer weight. Properties no state of a layer animates pass through that layer, so a
// bone returns to rest when no playing state drives it. Bones are written only where the value
// changed, which keeps a rig that scrubs five states every frame from moving transforms that
// stand still.
//
// Clips, curves and states are shared controller data; what ties them to this model (the bone
// of each curve) is the binding table, built on the first evaluation after the controller was
// set, with one slot per curve of every clip.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/anim/animated_color_target.h"
#include "engine/anim/animator_controller_library.h"
#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"

namespace engine {
namespace {

Vector4 FromQuaternion(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToQuaternion(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
Vector4 FromVector3(Vector3 v) { return {v.x, v.y, v.z, 0}; }
Vector3 ToVector3(const Vector4& v) { return {v.x, v.y, v.z}; }
Vector4 FromColor(Color c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

Vector4 Blend(AnimatedProperty property, const Vector4& a, const Vector4& b, float t) {
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    switch (property) {
        case AnimatedProperty::Rotation:
            return FromQuaternion(Quaternion::Slerp(ToQuaternion(a), ToQuaternion(b), t));
        case AnimatedProperty::Active:
            return t >= 0.5f ? b : a;
        default:
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
}

AnimatedColorTarget* ColorTargetOn(SceneObject& object) {
    for (auto& c : object.Components())
        if (c->IsAlive())
            if (auto* target = dynamic_cast<AnimatedColorTarget*>(c.get())) return target;
    return nullptr;
}

// Loops beyond this many in one step raise each event only for the last ones (a frame of
// minutes on a short looping clip).
constexpr double MaxEventLoops = 64.0;

}  // namespace

struct Animator::Playback {
    struct Layer {
        int state = 0;
        double time = 0.0;
        // Events at exactly the entry time still fire on the next advance.
        bool entered = true;
        // Set by Play: the next advance holds the jumped-to time.
        bool jumped = false;
        int next = -1;
        double nextTime = 0.0;
        bool nextEntered = true;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    struct Binding {
        std::string path;
        AnimatedProperty property = AnimatedProperty::Position;
        std::string colorName;
        // The bone's Transform, or for colours the component that implements AnimatedColorTarget.
        ObjectId target;
        Vector4 rest;
        // Rotations: the last sample written and what the transform made of it.
        bool hasWritten = false;
        Quaternion lastSample;
        Quaternion lastStored;
    };

    struct PendingEvent {
        const AnimationEvent* event = nullptr;
    };

    std::shared_ptr<const AnimatorController> ctrl;
    std::string loadedName;
    bool loaded = false;
    std::vector<Layer> layers;
    std::vector<double> params;

    std::vector<Binding> bindings;
    // slots[clip][curve]: index into bindings, -1 for a curve whose bone is missing.
    std::vector<std::vector<int>> slots;
    bool bindingsDirty = true;

    std::vector<Vector4> accum, valueA, valueB;
    std::vector<uint8_t> hasA, hasB;
    std::vector<int> touched;
    std::vector<PendingEvent> pending;
    std::unordered_set<std::string> warned;
};

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (name.empty()) return false;
    if (stateName == name) return true;
    return stateName.size() == layerName.size() + 1 + name.size() && stateName.starts_with(layerName) &&
           stateName[layerName.size()] == '.' && stateName.ends_with(name);
}

Animator::Animator() : playback(std::make_unique<Playback>()) {}

Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      speed(other.speed),
      updateMode(other.updateMode),
      playback(std::make_unique<Playback>()) {}

Animator::~Animator() = default;

namespace {

void ResetPlayback(Animator::Playback& pb) {
    pb.layers.clear();
    pb.params.clear();
    pb.bindingsDirty = true;
    if (!pb.ctrl) return;
    for (const AnimatorLayer& l : pb.ctrl->layers) {
        Animator::Playback::Layer layer;
        layer.state = l.defaultState;
        layer.weight = l.defaultWeight;
        pb.layers.push_back(layer);
    }
    for (const AnimatorParameter& p : pb.ctrl->parameters) pb.params.push_back(p.defaultValue);
}

}  // namespace

bool Animator::EnsureController() const {
    Playback& pb = *playback;
    if (pb.loaded && pb.loadedName == controller) return pb.ctrl != nullptr;
    pb.loaded = true;
    pb.loadedName = controller;
    pb.ctrl = controller.empty() ? nullptr : AnimatorControllerLibrary::Load(controller);
    ResetPlayback(pb);
    return pb.ctrl != nullptr;
}

void Animator::SetController(std::string_view resourceName) {
    controller = std::string(resourceName);
    EnsureController();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> runtimeController) {
    Playback& pb = *playback;
    pb.ctrl = std::move(runtimeController);
    controller =
        pb.ctrl ? (pb.ctrl->name.empty() ? std::string("(unnamed controller)") : pb.ctrl->name) : std::string();
    pb.loaded = true;
    pb.loadedName = controller;
    ResetPlayback(pb);
}

const AnimatorController* Animator::runtimeController() const {
    EnsureController();
    return playback->ctrl.get();
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    if (playback->warned.insert(key).second) Log::Warning("Animator on " + name() + ": " + text);
}

bool Animator::ValidLayer(int layer, std::string_view what) const {
    if (!EnsureController()) {
        WarnOnce("no controller", "no animation controller is set; " + std::string(what) + " is ignored");
        return false;
    }
    if (layer < 0 || layer >= static_cast<int>(playback->layers.size())) {
        WarnOnce("layer " + std::to_string(layer) + std::string(what),
                 "layer " + std::to_string(layer) + " does not exist (" + std::string(what) + ")");
        return false;
    }
    return true;
}

namespace {

std::string BindingKey(const std::string& path, AnimatedProperty p, const std::string& colorName) {
    std::string key = path;
    key += '\x1f';
    key += static_cast<char>('0' + static_cast<int>(p));
    key += colorName;
    return key;
}

bool ReadCurrent(const Animator::Playback::Binding& b, Vector4& out) {
    Object* o = Object::Resolve(b.target);
    if (!o) return false;
    if (b.property == AnimatedProperty::Color) {
        auto* target = dynamic_cast<AnimatedColorTarget*>(static_cast<Component*>(o));
        if (!target) return false;
        out = FromColor(target->GetAnimatedColor(b.colorName));
        return true;
    }
    auto* t = static_cast<Transform*>(o);
    switch (b.property) {
        case AnimatedProperty::Position:
            out = FromVector3(t->localPosition());
            break;
        case AnimatedProperty::Rotation:
            out = FromQuaternion(t->localRotation());
            break;
        case AnimatedProperty::Scale:
            out = FromVector3(t->localScale());
            break;
        case AnimatedProperty::Active:
            out = {t->sceneObject().activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
            break;
        case AnimatedProperty::Color:
            break;
    }
    return true;
}

void Write(Animator::Playback::Binding& b, const Vector4& v) {
    Object* o = Object::Resolve(b.target);
    if (!o) return;
    if (b.property == AnimatedProperty::Color) {
        if (auto* target = dynamic_cast<AnimatedColorTarget*>(static_cast<Component*>(o)))
            target->SetAnimatedColor(b.colorName, ToColor(v));
        return;
    }
    auto* t = static_cast<Transform*>(o);
    switch (b.property) {
        case AnimatedProperty::Position:
            if (t->localPosition() != ToVector3(v)) t->SetLocalPosition(ToVector3(v));
            break;
        case AnimatedProperty::Rotation: {
            // The transform stores rotations renormalized, so the sample cannot be compared with
            // what it holds; compare with what the last write left there instead.
            const Quaternion q = ToQuaternion(v);
            if (b.hasWritten && q == b.lastSample && t->localRotation() == b.lastStored) break;
            t->SetLocalRotation(q);
            b.lastSample = q;
            b.lastStored = t->localRotation();
            b.hasWritten = true;
            break;
        }
        case AnimatedProperty::Scale:
            if (t->localScale() != ToVector3(v)) t->SetLocalScale(ToVector3(v));
            break;
        case AnimatedProperty::Active: {
            const bool active = v.x >= 0.5f;
            if (t->sceneObject().activeSelf() != active) t->sceneObject().SetActive(active);
            break;
        }
        case AnimatedProperty::Color:
            break;
    }
}

}  // namespace

void Animator::Rebind() { playback->bindingsDirty = true; }

namespace {

void Bind(Animator& self, Animator::Playback& pb,
          const std::function<void(const std::string&, const std::string&)>& warn) {
    using Binding = Animator::Playback::Binding;
    std::vector<Binding> old = std::move(pb.bindings);
    std::unordered_map<std::string, size_t> oldIndex;
    for (size_t i = 0; i < old.size(); ++i) oldIndex[BindingKey(old[i].path, old[i].property, old[i].colorName)] = i;
    std::vector<bool> oldKept(old.size(), false);

    pb.bindings.clear();
    pb.slots.clear();
    std::unordered_map<std::string, int> index;
    const AnimatorController& c = *pb.ctrl;
    for (const AnimationClip& clip : c.clips) {
        std::vector<int>& clipSlots = pb.slots.emplace_back();
        for (const AnimationCurve& curve : clip.curves) {
            const std::string key = BindingKey(curve.path, curve.property, curve.colorName);
            if (auto it = index.find(key); it != index.end()) {
                clipSlots.push_back(it->second);
                continue;
            }
            Binding b{.path = curve.path, .property = curve.property, .colorName = curve.colorName};
            Transform* bone = self.transform().Find(curve.path);
            if (!bone) {
                warn("bone " + curve.path, "no bone \"" + curve.path + "\" for clip " + clip.name);
            } else if (curve.property == AnimatedProperty::Color) {
                if (AnimatedColorTarget* target = ColorTargetOn(bone->sceneObject()))
                    b.target = dynamic_cast<Component*>(target)->GetId();
                else
                    warn("color " + curve.path,
                         "bone \"" + curve.path + "\" has no component that takes animated colours");
            } else {
                b.target = bone->GetId();
            }
            int slot = -1;
            if (b.target) {
                auto it = oldIndex.find(key);
                // A property bound before keeps its first rest value, so a new controller does
                // not mistake the old one's pose for the model's rest pose.
                if (it != oldIndex.end() && old[it->second].target == b.target) {
                    b.rest = old[it->second].rest;
                    oldKept[it->second] = true;
                } else if (!ReadCurrent(b, b.rest)) {
                    b.target = {};
                }
            }
            if (b.target) {
                slot = static_cast<int>(pb.bindings.size());
                pb.bindings.push_back(std::move(b));
                index[key] = slot;
            }
            clipSlots.push_back(slot);
        }
    }
    // What the previous controller animated and this one does not goes back to rest.
    for (size_t i = 0; i < old.size(); ++i)
        if (!oldKept[i]) Write(old[i], old[i].rest);

    const size_t n = pb.bindings.size();
    pb.accum.assign(n, {});
    pb.valueA.assign(n, {});
    pb.valueB.assign(n, {});
    pb.hasA.assign(n, 0);
    pb.hasB.assign(n, 0);
    pb.touched.clear();
    pb.touched.reserve(n);
    pb.bindingsDirty = false;
}

double StateSeconds(const AnimatorState& state, double normalized, float length) {
    const double n = state.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
    return n * length;
}

Vector4 SampleCurve(const AnimationCurve& curve, float seconds) {
    Vector4 v = curve.Sample(seconds);
    if (curve.property == AnimatedProperty::Rotation && curve.euler)
        return FromQuaternion(Quaternion::Euler(v.x, v.y, v.z));
    return v;
}

}  // namespace

namespace {

class Evaluator {
public:
    Evaluator(Animator::Playback& p, float animatorSpeed) : pb(p), c(*p.ctrl), speed(animatorSpeed) {}

    float StateSpeed(const AnimatorState& s) const {
        float v = s.speed * speed;
        if (s.speedParameter >= 0) v *= static_cast<float>(pb.params[static_cast<size_t>(s.speedParameter)]);
        return v;
    }

    // Moves one state's time on by dt seconds and collects the events it passes.
    void AdvanceState(const AnimatorLayer& layer, int stateIndex, double& time, bool& entered, float dt) {
        const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
        const double before = time;
        time += static_cast<double>(dt) * StateSpeed(s) / c.StateLength(s);
        if (s.clip >= 0) CollectEvents(c.clips[static_cast<size_t>(s.clip)], s.loop, before, time, entered);
        entered = false;
    }

    void CollectEvents(const AnimationClip& clip, bool loop, double from, double to, bool inclusiveStart) {
        if (clip.events.empty() || (from == to && !inclusiveStart)) return;
        const bool forward = to >= from;
        auto passes = [&](double t) {
            if (forward) return (inclusiveStart ? t >= from : t > from) && t <= to;
            return (inclusiveStart ? t <= from : t < from) && t >= to;
        };
        double lo = std::min(from, to), hi = std::max(from, to);
        if (hi - lo > MaxEventLoops) {
            if (forward)
                lo = hi - MaxEventLoops;
            else
                hi = lo + MaxEventLoops;
        }
        hits.clear();
        for (const AnimationEvent& e : clip.events) {
            const double n = e.normalizedTime;
            if (!loop) {
                if (passes(n)) hits.emplace_back(n, &e);
                continue;
            }
            for (double k = std::floor(lo - n); k <= std::ceil(hi - n); k += 1.0)
                if (passes(k + n)) hits.emplace_back(k + n, &e);
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [forward](auto& a, auto& b) { return forward ? a.first < b.first : a.first > b.first; });
        for (auto& [t, e] : hits) pb.pending.push_back({e});
    }

    bool ExitReached(const AnimatorState& s, const AnimatorTransition& t, double before, double now) const {
        if (!t.hasExitTime) return true;
        if (s.loop && t.exitTime < 1.0f) {
            // Once per loop, as the time passes the exit point.
            return now > before && std::floor(now - t.exitTime) > std::floor(before - t.exitTime);
        }
        return now >= t.exitTime;
    }

    bool ConditionsHold(const AnimatorTransition& t) const {
        for (const AnimatorCondition& cond : t.conditions) {
            const double v = pb.params[static_cast<size_t>(cond.parameter)];
            bool ok = false;
            switch (cond.mode) {
                case AnimatorConditionMode::If:
                    ok = v != 0.0;
                    break;
                case AnimatorConditionMode::IfNot:
                    ok = v == 0.0;
                    break;
                case AnimatorConditionMode::Greater:
                    ok = v > cond.threshold;
                    break;
                case AnimatorConditionMode::Less:
                    ok = v < cond.threshold;
                    break;
                case AnimatorConditionMode::Equals:
                    ok = v == std::round(cond.threshold);
                    break;
                case AnimatorConditionMode::NotEqual:
                    ok = v != std::round(cond.threshold);
                    break;
            }
            if (!ok) return false;
        }
        return true;
    }

    void Fire(Animator::Playback::Layer& L, const AnimatorTransition& t) {
        for (const AnimatorCondition& cond : t.conditions)
            if (c.parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
                pb.params[static_cast<size_t>(cond.parameter)] = 0.0;
        if (t.duration <= 0.0f) {
            L.state = t.to;
            L.time = t.offset;
            L.entered = true;
            L.next = -1;
            return;
        }
        L.next = t.to;
        L.nextTime = t.offset;
        L.nextEntered = true;
        L.fadeElapsed = 0.0f;
        L.fadeDuration = t.duration;
    }

    void CheckTransitions(const AnimatorLayer& layer, Animator::Playback::Layer& L, double before) {
        const AnimatorState& s = layer.states[static_cast<size_t>(L.state)];
        // Transitions from any state come first, then those of the current state, in file order.
        for (int pass = 0; pass < 2; ++pass) {
            for (const AnimatorTransition& t : layer.transitions) {
                const bool any = t.from == AnimatorTransition::AnyState;
                if (pass == 0 ? !any : t.from != L.state) continue;
                if (any && t.to == L.state && !t.canTransitionToSelf) continue;
                if (!ExitReached(s, t, before, L.time) || !ConditionsHold(t)) continue;
                Fire(L, t);
                return;
            }
        }
    }

    void Advance(float dt) {
        for (size_t i = 0; i < pb.layers.size(); ++i) {
            const AnimatorLayer& layer = c.layers[i];
            Animator::Playback::Layer& L = pb.layers[i];
            const double before = L.time;
            AdvanceState(layer, L.state, L.time, L.entered, L.jumped ? 0.0f : dt);
            L.jumped = false;
            if (L.next >= 0) {
                AdvanceState(layer, L.next, L.nextTime, L.nextEntered, dt);
                L.fadeElapsed += std::fabs(dt * speed);
                if (L.fadeElapsed >= L.fadeDuration) {
                    L.state = L.next;
                    L.time = L.nextTime;
                    L.entered = L.nextEntered;
                    L.next = -1;
                }
                continue;
            }
            CheckTransitions(layer, L, before);
        }
    }

    // Samples one state's clip into values/has for the bound properties it animates.
    void SampleState(const AnimatorLayer& layer, int stateIndex, double time, std::vector<Vector4>& values,
                     std::vector<uint8_t>& has) {
        const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
        if (s.clip < 0) return;
        const AnimationClip& clip = c.clips[static_cast<size_t>(s.clip)];
        const std::vector<int>& slots = pb.slots[static_cast<size_t>(s.clip)];
        const float seconds = static_cast<float>(StateSeconds(s, time, clip.length));
        for (size_t k = 0; k < clip.curves.size(); ++k) {
            const int b = slots[k];
            if (b < 0) continue;
            values[static_cast<size_t>(b)] = SampleCurve(clip.curves[k], seconds);
            if (!has[static_cast<size_t>(b)]) {
                has[static_cast<size_t>(b)] = 1;
                pb.touched.push_back(b);
            }
        }
    }

    void Pose() {
        for (size_t b = 0; b < pb.bindings.size(); ++b) pb.accum[b] = pb.bindings[b].rest;
        for (size_t i = 0; i < pb.layers.size(); ++i) {
            const AnimatorLayer& layer = c.layers[i];
            const Animator::Playback::Layer& L = pb.layers[i];
            if (L.weight <= 0.0f) continue;
            pb.touched.clear();
            SampleState(layer, L.state, L.time, pb.valueA, pb.hasA);
            const float fade =
                L.next >= 0 && L.fadeDuration > 0.0f ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 0.0f;
            if (L.next >= 0) SampleState(layer, L.next, L.nextTime, pb.valueB, pb.hasB);
            for (int bi : pb.touched) {
                const size_t b = static_cast<size_t>(bi);
                const AnimatedProperty p = pb.bindings[b].property;
                Vector4 pose = pb.hasA[b] ? pb.valueA[b] : pb.accum[b];
                if (L.next >= 0) pose = Blend(p, pose, pb.hasB[b] ? pb.valueB[b] : pb.accum[b], fade);
                pb.accum[b] = Blend(p, pb.accum[b], pose, L.weight);
                pb.hasA[b] = 0;
                pb.hasB[b] = 0;
            }
        }
        for (size_t b = 0; b < pb.bindings.size(); ++b) Write(pb.bindings[b], pb.accum[b]);
    }

private:
    Animator::Playback& pb;
    const AnimatorController& c;
    float speed;
    std::vector<std::pair<double, const AnimationEvent*>> hits;
};

}  // namespace

void Animator::Evaluate(float deltaTime) {
    if (!EnsureController()) return;
    Playback& pb = *playback;
    // An event may replace the controller; keep this one alive until its events are sent.
    const std::shared_ptr<const AnimatorController> current = pb.ctrl;
    if (pb.bindingsDirty)
        Bind(*this, pb, [this](const std::string& key, const std::string& text) { WarnOnce(key, text); });
    Evaluator evaluator(pb, speed);
    evaluator.Advance(std::isfinite(deltaTime) ? deltaTime : 0.0f);
    evaluator.Pose();

    std::vector<Playback::PendingEvent> events;
    events.swap(pb.pending);
    for (const auto& e : events) {
        if (!isActiveAndEnabled()) break;
        if (!sceneObject().SendMessage(e.event->function, e.event->argument))
            WarnOnce("event " + e.event->function, "no component receives the animation event " + e.event->function);
    }
}

void Animator::Update(float deltaTime) {
    if (!isActiveAndEnabled()) return;
    Evaluate(deltaTime);
}

Routine Animator::Run() {
    while (true) {
        co_await NextFrame{};
        if (!isActiveAndEnabled()) continue;
        try {
            Evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
        } catch (const std::exception& ex) {
            Log::Error("Animator on " + name() + ": evaluation failed: " + ex.what());
        }
    }
}

void Animator::OnEnable() {
    StartRoutine(Run());
    // Show the pose of what is playing at once, so an object never appears in its rest pose
    // for a frame; times, transitions and events wait for the frame's evaluation.
    if (!EnsureController()) return;
    Playback& pb = *playback;
    if (pb.bindingsDirty)
        Bind(*this, pb, [this](const std::string& key, const std::string& text) { WarnOnce(key, text); });
    Evaluator(pb, speed).Pose();
}

namespace {

bool FindState(const AnimatorController& c, std::string_view stateName, int layer, int& layerOut, int& stateOut) {
    const int first = layer < 0 ? 0 : layer;
    const int last = layer < 0 ? static_cast<int>(c.layers.size()) - 1 : layer;
    for (int l = first; l <= last && l < static_cast<int>(c.layers.size()); ++l) {
        const int s = c.layers[static_cast<size_t>(l)].FindState(stateName);
        if (s >= 0) {
            layerOut = l;
            stateOut = s;
            return true;
        }
    }
    return false;
}

}  // namespace

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer >= 0 ? !ValidLayer(layer, "Play") : !ValidLayer(0, "Play")) return;
    Playback& pb = *playback;
    int l = 0, s = 0;
    if (!FindState(*pb.ctrl, stateName, layer, l, s)) {
        WarnOnce("state " + std::string(stateName) + std::to_string(layer),
                 "state \"" + std::string(stateName) + "\" not found" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Playback::Layer& L = pb.layers[static_cast<size_t>(l)];
    if (std::isnan(normalizedTime)) {
        WarnOnce("nan " + std::string(stateName),
                 "Play(\"" + std::string(stateName) + "\") with a time that is not a number; 0 is used");
        normalizedTime = 0.0f;
    }
    if (normalizedTime == CurrentTime) {
        if (L.next == s) {
            L.state = s;
            L.time = L.nextTime;
            L.entered = L.nextEntered;
        } else if (L.state != s) {
            L.state = s;
            L.time = 0.0;
            L.entered = true;
        }
        L.next = -1;
        return;
    }
    L.entered = L.state != s || L.next >= 0;
    L.state = s;
    L.time = std::isinf(normalizedTime) ? 0.0 : normalizedTime;
    L.next = -1;
    L.jumped = true;
}

void Animator::CrossFade(std::string_view stateName, float durationSeconds, int layer, float normalizedTime) {
    if (!(durationSeconds > 0.0f)) {
        Play(stateName, layer, normalizedTime == CurrentTime ? 0.0f : normalizedTime);
        return;
    }
    if (layer >= 0 ? !ValidLayer(layer, "CrossFade") : !ValidLayer(0, "CrossFade")) return;
    Playback& pb = *playback;
    int l = 0, s = 0;
    if (!FindState(*pb.ctrl, stateName, layer, l, s)) {
        WarnOnce("state " + std::string(stateName) + std::to_string(layer),
                 "state \"" + std::string(stateName) + "\" not found" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return;
    }
    Playback::Layer& L = pb.layers[static_cast<size_t>(l)];
    if (L.next >= 0) {
        // A new fade starts from the state the running one was arriving at.
        L.state = L.next;
        L.time = L.nextTime;
        L.entered = L.nextEntered;
    }
    L.next = s;
    L.nextTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    L.nextEntered = true;
    L.fadeElapsed = 0.0f;
    L.fadeDuration = durationSeconds;
}

namespace {

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

int Animator::ParameterIndex(std::string_view parameterName, AnimatorParameterType type, std::string_view what) const {
    const std::string name(parameterName);
    if (!EnsureController()) {
        WarnOnce("no controller", "no animation controller is set; " + std::string(what) + " is ignored");
        return -1;
    }
    const int index = playback->ctrl->FindParameter(parameterName);
    if (index < 0) {
        WarnOnce("param " + name, "parameter \"" + name + "\" does not exist");
        return -1;
    }
    if (playback->ctrl->parameters[static_cast<size_t>(index)].type != type) {
        WarnOnce("type " + name + ParameterTypeName(type),
                 "parameter \"" + name + "\" is not a " + ParameterTypeName(type) + " (" + std::string(what) + ")");
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view parameterName) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Trigger, "SetTrigger");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = 1.0;
}

void Animator::ResetTrigger(std::string_view parameterName) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Trigger, "ResetTrigger");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = 0.0;
}

void Animator::SetBool(std::string_view parameterName, bool value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = value ? 1.0 : 0.0;
}

void Animator::SetFloat(std::string_view parameterName, float value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = std::isfinite(value) ? value : 0.0f;
}

void Animator::SetInteger(std::string_view parameterName, int value) {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0) playback->params[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && playback->params[static_cast<size_t>(i)] != 0.0;
}

float Animator::GetFloat(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? static_cast<float>(playback->params[static_cast<size_t>(i)]) : 0.0f;
}

int Animator::GetInteger(std::string_view parameterName) const {
    const int i = ParameterIndex(parameterName, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(playback->params[static_cast<size_t>(i)]) : 0;
}

bool Animator::HasParameter(std::string_view parameterName) const {
    return EnsureController() && playback->ctrl->FindParameter(parameterName) >= 0;
}

namespace {

AnimatorStateInfo Info(const AnimatorController& c, const AnimatorLayer& layer, int stateIndex, double time,
                       float stateSpeed) {
    const AnimatorState& s = layer.states[static_cast<size_t>(stateIndex)];
    AnimatorStateInfo info;
    info.name = s.name;
    info.layerName = layer.name;
    info.normalizedTime = static_cast<float>(time);
    info.length = c.StateLength(s);
    info.speed = stateSpeed;
    info.loop = s.loop;
    return info;
}

}  // namespace

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    const Playback& pb = *playback;
    const AnimatorLayer& l = pb.ctrl->layers[static_cast<size_t>(layer)];
    const Playback::Layer& L = pb.layers[static_cast<size_t>(layer)];
    return Info(*pb.ctrl, l, L.state, L.time,
                Evaluator(*playback, speed).StateSpeed(l.states[static_cast<size_t>(L.state)]));
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo")) return {};
    const Playback& pb = *playback;
    const Playback::Layer& L = pb.layers[static_cast<size_t>(layer)];
    if (L.next < 0) return {};
    const AnimatorLayer& l = pb.ctrl->layers[static_cast<size_t>(layer)];
    return Info(*pb.ctrl, l, L.next, L.nextTime,
                Evaluator(*playback, speed).StateSpeed(l.states[static_cast<size_t>(L.next)]));
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer, "IsInTransition") && playback->layers[static_cast<size_t>(layer)].next >= 0;
}

int Animator::layerCount() const { return EnsureController() ? static_cast<int>(playback->layers.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) const {
    return EnsureController() ? playback->ctrl->FindLayer(layerName) : -1;
}

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer, "GetLayerName") ? playback->ctrl->layers[static_cast<size_t>(layer)].name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer, "GetLayerWeight") ? playback->layers[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!ValidLayer(layer, "SetLayerWeight")) return;
    playback->layers[static_cast<size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

GB_REGISTER_COMPONENT(Animator);

}  // namespace engine
