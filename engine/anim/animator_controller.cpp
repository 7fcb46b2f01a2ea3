// Reads animation controller files. The format is described in content/animation/README.md.
//
// A file that is not JSON, or has no usable layer, fails as a whole. Anything smaller that
// cannot be used (a key with the wrong number of values, a transition to a state that does
// not exist) is skipped with a warning that names the file and the entry, so a typo in one
// clip does not take the whole model down.
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/base/json_value_reader.h"
#include "engine/base/log.h"
#include "engine/reflect/bounded_json.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Fills an AnimatorController from parsed JSON, one section per method. Names are turned into
// vector indices while reading, and -1 stands for a name that was not found. The bool methods
// report an unusable entry by returning false, and the caller must then drop the object they were
// filling.
class Reader : public JsonValueReader {
public:
    explicit Reader(std::string_view source) : JsonValueReader("Animation controller", source) {}

    // The section is optional. Each default ends up in one float whatever the type, with bools
    // stored as 1 or 0.
    void Parameters(const Json& root, AnimatorController& c) const {
        auto it = root.find("parameters");
        if (it == root.end()) return;
        if (!it->is_array()) {
            Warn("\"parameters\" must be an array");
            return;
        }
        for (const Json& p : *it) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Warn("a parameter without a name is skipped");
                continue;
            }
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            const std::string where = "parameter " + param.name;
            const std::string type = String(p, "type", "float", where);
            if (type == "float") {
                param.type = AnimatorParameterType::Float;
                param.defaultValue = Number(p, "default", 0.0f, where);
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
                // Rounds to the nearest whole number, halves away from zero: 2.6 gives 3 and -2.5
                // gives -3.
                param.defaultValue = std::round(Number(p, "default", 0.0f, where));
            } else if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
                param.defaultValue = Bool(p, "default", false, where) ? 1.0f : 0.0f;
            } else if (type == "trigger") {
                param.type = AnimatorParameterType::Trigger;
            } else {
                Warn(where + ": unknown type \"" + type + "\" (float, int, bool or trigger); skipped");
                continue;
            }
            // Keeps names unique, so FindParameter has one possible answer. The first declaration
            // wins even if the second has another type; one skipped for an unknown type does not
            // count, as it was never added.
            if (c.FindParameter(param.name) >= 0) {
                Warn(where + " is declared twice; the second is skipped");
                continue;
            }
            c.parameters.push_back(std::move(param));
        }
    }

    // Packs a key of any property into a Vector4, leaving unused components at 0. It gives no
    // warning itself; Curve reports the malformed key.
    bool KeyValue(const Json& v, AnimatedProperty property, bool euler, Vector4& out) const {
        auto number = [](const Json& j, size_t i) { return j[i].get<float>(); };
        auto allNumbers = [](const Json& j) {
            return std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
        };
        switch (property) {
            case AnimatedProperty::Active:
                if (v.is_boolean()) {
                    out = {v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0};
                    return true;
                }
                if (v.is_number()) {
                    // Any number other than zero counts as on, so 0.3 is stored as 1 and not as a
                    // fraction.
                    out = {v.get<float>() != 0.0f ? 1.0f : 0.0f, 0, 0, 0};
                    return true;
                }
                return false;
            case AnimatedProperty::Color:
                if (!v.is_array() || (v.size() != 3 && v.size() != 4) || !allNumbers(v)) return false;
                // Three numbers give an opaque colour: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
                out = {number(v, 0), number(v, 1), number(v, 2), v.size() == 4 ? number(v, 3) : 1.0f};
                return true;
            case AnimatedProperty::Rotation:
                if (!euler) {
                    if (!v.is_array() || v.size() != 4 || !allNumbers(v)) return false;
                    out = {number(v, 0), number(v, 1), number(v, 2), number(v, 3)};
                    // A quaternion of almost no length has no direction to normalize. The test is
                    // on the squared length, so the limit is a length of 0.000001.
                    return out.x * out.x + out.y * out.y + out.z * out.z + out.w * out.w > 1e-12f;
                }
                // Euler rotations are three numbers, so they are read in the same way as positions
                // and scales.
                [[fallthrough]];
            case AnimatedProperty::Position:
            case AnimatedProperty::Scale:
                if (!v.is_array() || v.size() != 3 || !allNumbers(v)) return false;
                out = {number(v, 0), number(v, 1), number(v, 2), 0};
                return true;
        }
        return false;
    }

    // When this returns true, the curve has at least one key, times ascend, and times and values
    // have equal size. Clips relies on that when it takes the last time of each curve.
    bool Curve(const Json& j, const std::string& clipWhere, AnimationCurve& curve) const {
        if (!j.is_object()) {
            Warn(clipWhere + ": a curve must be an object; skipped");
            return false;
        }
        curve.path = String(j, "path", "", clipWhere);
        const std::string where = clipWhere + ", curve \"" + curve.path + "\"";
        const std::string property = String(j, "property", "", where);
        if (property == "position") {
            curve.property = AnimatedProperty::Position;
        } else if (property == "rotation") {
            curve.property = AnimatedProperty::Rotation;
        } else if (property == "quaternion") {
            curve.property = AnimatedProperty::Rotation;
            // Must be set before the keys are read, because KeyValue uses it to choose between
            // four components and three angles.
            curve.euler = false;
        } else if (property == "scale") {
            curve.property = AnimatedProperty::Scale;
        } else if (property == "active") {
            curve.property = AnimatedProperty::Active;
        } else if (property == "color") {
            curve.property = AnimatedProperty::Color;
            curve.colorName = String(j, "colorName", "", where);
        } else {
            Warn(where + ": unknown property \"" + property +
                 "\" (position, rotation, quaternion, scale, active or color); skipped");
            return false;
        }
        const std::string interpolation = String(j, "interpolation", "linear", where);
        if (interpolation == "linear") {
            curve.interpolation = CurveInterpolation::Linear;
        } else if (interpolation == "step") {
            curve.interpolation = CurveInterpolation::Step;
        } else if (interpolation == "smooth") {
            curve.interpolation = CurveInterpolation::Smooth;
        } else {
            // Unlike an unknown property, this does not cost the curve; the interpolation field is
            // just left untouched.
            Warn(where + ": unknown interpolation \"" + interpolation + "\"; linear is used");
        }
        auto keys = j.find("keys");
        if (keys == j.end() || !keys->is_array() || keys->empty()) {
            Warn(where + ": no keys; skipped");
            return false;
        }
        std::vector<std::pair<float, Vector4>> parsed;
        for (const Json& k : *keys) {
            // Both pointers are set together or not at all, so testing time alone is enough before
            // value is dereferenced below.
            const Json* time = nullptr;
            const Json* value = nullptr;
            // A key is written either as [0.5, value] or as an object with "time" and "value".
            if (k.is_array() && k.size() == 2) {
                time = &k[0];
                value = &k[1];
            } else if (k.is_object() && k.contains("time") && k.contains("value")) {
                time = &k["time"];
                value = &k["value"];
            }
            Vector4 v;
            // The order of the tests matters: the pointer first, then the type, and only then the
            // conversions. Negative and non-finite times are refused, so a bad key is left out
            // while its neighbours stay.
            if (!time || !time->is_number() || !std::isfinite(time->get<double>()) || time->get<float>() < 0.0f ||
                !KeyValue(*value, curve.property, curve.euler, v)) {
                Warn(where + ": malformed key " + k.dump() + " skipped");
                continue;
            }
            parsed.emplace_back(time->get<float>(), v);
        }
        if (parsed.empty()) {
            Warn(where + ": no usable keys; skipped");
            return false;
        }
        // Keys may be written in any order: times 2, 0, 1 become 0, 1, 2. The sort is stable, so
        // keys that share a time keep the order of the file.
        std::stable_sort(parsed.begin(), parsed.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [t, v] : parsed) {
            curve.times.push_back(t);
            curve.values.push_back(v);
        }
        return true;
    }

    // Converts an event's argument to the type it has in JSON. Null, arrays and objects give an
    // empty argument.
    MessageArg Argument(const Json& j) const {
        if (j.is_boolean()) return j.get<bool>();
        // Must come before is_number, which is true for integers as well. Values outside the int
        // range are clamped: 3000000000 becomes 2147483647.
        if (j.is_number_integer()) return static_cast<int>(std::clamp<int64_t>(j.get<int64_t>(), INT32_MIN, INT32_MAX));
        if (j.is_number()) return j.get<float>();
        if (j.is_string()) return j.get<std::string>();
        return {};
    }

    // Clips are appended in the order in which the JSON object yields them, and that position is
    // the index states store. It is also the index of the clip's row in the binding table's slots.
    void Clips(const Json& root, AnimatorController& c) const {
        auto it = root.find("clips");
        if (it == root.end()) return;
        if (!it->is_object()) {
            Warn("\"clips\" must be an object of clips by name");
            return;
        }
        for (auto& [clipName, j] : it->items()) {
            const std::string where = "clip " + clipName;
            if (!j.is_object()) {
                Warn(where + " must be an object; skipped");
                continue;
            }
            AnimationClip clip;
            clip.name = clipName;
            clip.loop = Bool(j, "loop", false, where);
            if (auto curves = j.find("curves"); curves != j.end()) {
                if (curves->is_array()) {
                    for (const Json& cj : *curves) {
                        AnimationCurve curve;
                        // A refused curve leaves no gap; later curves move up, so indices into
                        // clip.curves count usable curves only.
                        if (Curve(cj, where, curve)) clip.curves.push_back(std::move(curve));
                    }
                } else {
                    Warn(where + ": \"curves\" must be an array");
                }
            }
            float lastKey = 0.0f;
            // back() is valid here because Curve accepts no curve without keys.
            for (auto& curve : clip.curves) lastKey = std::max(lastKey, curve.times.back());
            // With last keys at 0.5 and 2 the clip lasts 2 seconds. A clip with no curves, or with
            // keys at 0 only, lasts 1 second, so the length is above zero.
            clip.length = lastKey > 0.0f ? lastKey : 1.0f;
            if (j.contains("length")) {
                // A given length replaces the derived one and may be shorter or longer than the
                // last key. If it is not above 0, the derived length stays.
                const float length = Number(j, "length", clip.length, where);
                if (length > 0.0f)
                    clip.length = length;
                else
                    Warn(where + ": \"length\" must be above 0; " + std::to_string(clip.length) + " is used");
            }
            if (auto events = j.find("events"); events != j.end() && events->is_array()) {
                for (const Json& e : *events) {
                    if (!e.is_object() || !e.contains("function") || !e["function"].is_string()) {
                        Warn(where + ": an event without a function is skipped");
                        continue;
                    }
                    AnimationEvent ev;
                    ev.function = e["function"].get<std::string>();
                    const float t = Number(e, "normalizedTime", 0.0f, where + ", event " + ev.function);
                    // Both ends are allowed, so an event can sit exactly on the start or the end
                    // of the clip. Values outside are dropped rather than clamped, which would
                    // move the event to a moment nobody wrote.
                    if (t < 0.0f || t > 1.0f) {
                        Warn(where + ", event " + ev.function + ": normalizedTime must be within 0..1; skipped");
                        continue;
                    }
                    ev.normalizedTime = t;
                    if (e.contains("argument")) ev.argument = Argument(e["argument"]);
                    clip.events.push_back(std::move(ev));
                }
                // Puts events in playing order; those at the same time stay in file order.
                std::stable_sort(clip.events.begin(), clip.events.end(),
                                 [](auto& a, auto& b) { return a.normalizedTime < b.normalizedTime; });
            }
            c.clips.push_back(std::move(clip));
        }
    }

    // Resolves the parameter name to its index and checks that the mode suits the parameter's
    // type. On false, out may be half filled.
    bool Condition(const Json& j, const AnimatorController& c, const std::string& where, AnimatorCondition& out) const {
        if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string()) {
            Warn(where + ": a condition needs a \"parameter\"");
            return false;
        }
        const std::string name = j["parameter"].get<std::string>();
        out.parameter = c.FindParameter(name);
        if (out.parameter < 0) {
            Warn(where + ": unknown parameter \"" + name + "\"");
            return false;
        }
        const AnimatorParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;
        const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // A bool or trigger may leave the mode out and means "if". A number has no natural
        // default, so it gets an empty mode, which matches nothing below and is refused.
        const std::string mode = String(j, "mode", flag ? "if" : "", where);
        bool fits = false;
        if (mode == "if") {
            out.mode = AnimatorConditionMode::If;
            fits = flag;
        } else if (mode == "ifNot") {
            out.mode = AnimatorConditionMode::IfNot;
            // Triggers are excluded: they can be tested for being set, but not for being unset.
            fits = type == AnimatorParameterType::Bool;
        } else if (mode == "greater" || mode == "less") {
            out.mode = mode == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
            // Floats and ints can both be ordered against the threshold.
            fits = !flag;
        } else if (mode == "equals" || mode == "notEqual") {
            out.mode = mode == "equals" ? AnimatorConditionMode::Equals : AnimatorConditionMode::NotEqual;
            // Equality is offered for ints only; a float that has been computed seldom equals a
            // threshold exactly.
            fits = type == AnimatorParameterType::Int;
        }
        // Catches two cases at once: a mode that does not suit the type, and a mode no branch
        // knew, since fits then kept its initial false.
        if (!fits) {
            Warn(where + ": mode \"" + mode + "\" does not fit parameter \"" + name + "\"");
            return false;
        }
        out.threshold = Number(j, "threshold", 0.0f, where);
        return true;
    }

    // Both ends are looked up in this layer alone, so a transition cannot lead into another layer.
    // The layer's states must already be complete when this runs.
    void Transitions(const Json& lj, const AnimatorController& c, AnimatorLayer& layer,
                     const std::string& layerWhere) const {
        auto it = lj.find("transitions");
        if (it == lj.end()) return;
        if (!it->is_array()) {
            Warn(layerWhere + ": \"transitions\" must be an array");
            return;
        }
        for (const Json& tj : *it) {
            if (!tj.is_object()) continue;
            const std::string fromName = String(tj, "from", "*", layerWhere);
            const std::string toName = String(tj, "to", "", layerWhere);
            const std::string where = layerWhere + ", transition " + fromName + " -> " + toName;
            AnimatorTransition t;
            t.from = fromName == "*" ? AnimatorTransition::AnyState : layer.FindState(fromName);
            t.to = layer.FindState(toName);
            // The wildcard is recognized by its name and not by the sign of t.from, so AnyState
            // passes whatever its value. The target has no wildcard and must exist.
            if ((fromName != "*" && t.from < 0) || t.to < 0) {
                Warn(where + ": unknown state; skipped");
                continue;
            }
            bool ok = true;
            if (auto conds = tj.find("conditions"); conds != tj.end() && conds->is_array()) {
                for (const Json& cj : *conds) {
                    AnimatorCondition cond;
                    if (!Condition(cj, c, where, cond)) {
                        // One unusable condition drops the whole transition. Leaving out just that
                        // condition would let the transition fire in cases its author had ruled
                        // out.
                        ok = false;
                        break;
                    }
                    t.conditions.push_back(cond);
                }
            }
            if (!ok) {
                Warn(where + ": skipped");
                continue;
            }
            if (tj.contains("exitTime")) {
                t.hasExitTime = true;
                // A negative exit time becomes 0. There is no upper limit, so values above 1 are
                // kept.
                t.exitTime = std::max(0.0f, Number(tj, "exitTime", 1.0f, where));
            }
            // An empty "conditions" array ends up here too, just like a missing one.
            if (!t.hasExitTime && t.conditions.empty()) {
                // It would fire on every frame; wait for the end of the state instead.
                Warn(where + ": no conditions and no exit time; it fires at the end of the state");
                t.hasExitTime = true;
                t.exitTime = 1.0f;
            }
            // A negative duration counts as 0, which leaves no time to blend.
            t.duration = std::max(0.0f, Number(tj, "duration", 0.0f, where));
            t.offset = Number(tj, "offset", 0.0f, where);
            t.canTransitionToSelf = Bool(tj, "canTransitionToSelf", false, where);
            layer.transitions.push_back(std::move(t));
        }
    }

    // Every array entry adds exactly one layer, even an unusable one, so the layer index in code
    // equals the position in the file. Within a layer the order is states, default state,
    // transitions, because the later steps look up states by name.
    void Layers(const Json& root, AnimatorController& c) const {
        auto it = root.find("layers");
        if (it == root.end() || !it->is_array()) return;
        for (const Json& lj : *it) {
            AnimatorLayer layer;
            // The fallback name uses the index the layer is about to get: the third entry is
            // "Layer 2".
            layer.name = "Layer " + std::to_string(c.layers.size());
            if (!lj.is_object()) {
                Warn(layer.name + " must be an object; an empty layer takes its place");
            } else {
                layer.name = String(lj, "name", layer.name, layer.name);
            }
            const std::string where = "layer " + layer.name;
            if (lj.is_object()) {
                // Weights are held to 0..1, so 1.5 is read as 1.
                layer.defaultWeight = std::clamp(Number(lj, "weight", 1.0f, where), 0.0f, 1.0f);
                if (auto states = lj.find("states"); states != lj.end() && states->is_array()) {
                    for (const Json& sj : *states) {
                        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
                            Warn(where + ": a state without a name is skipped");
                            continue;
                        }
                        AnimatorState state;
                        state.name = sj["name"].get<std::string>();
                        const std::string sWhere = where + ", state " + state.name;
                        // State names must be unique within a layer, as transitions and the
                        // default state refer to them by name. The same name may appear in another
                        // layer.
                        if (layer.FindState(state.name) >= 0) {
                            Warn(sWhere + " is declared twice; the second is skipped");
                            continue;
                        }
                        // Naming a clip that does not exist is reported. Without "clip" the state
                        // takes the clip that shares its name, and finding none is accepted
                        // silently: state.clip is then -1.
                        if (sj.contains("clip")) {
                            const std::string clipName = String(sj, "clip", "", sWhere);
                            state.clip = c.FindClip(clipName);
                            if (state.clip < 0)
                                Warn(sWhere + ": unknown clip \"" + clipName + "\"; the state poses nothing");
                        } else {
                            state.clip = c.FindClip(state.name);
                        }
                        state.speed = Number(sj, "speed", 1.0f, sWhere);
                        if (sj.contains("speedParameter")) {
                            const std::string p = String(sj, "speedParameter", "", sWhere);
                            state.speedParameter = c.FindParameter(p);
                            // A parameter of another type is turned into -1, so it shares the
                            // warning below with a name that was not found. The state itself is
                            // kept.
                            if (state.speedParameter >= 0 &&
                                c.parameters[static_cast<size_t>(state.speedParameter)].type !=
                                    AnimatorParameterType::Float)
                                state.speedParameter = -1;
                            if (state.speedParameter < 0)
                                Warn(sWhere + ": speedParameter \"" + p + "\" is not a float parameter");
                        }
                        // The state inherits looping from its clip and may override it, so one
                        // clip can loop in one state and play once in another. A state without a
                        // clip does not loop unless it says so.
                        const bool clipLoops = state.clip >= 0 && c.clips[static_cast<size_t>(state.clip)].loop;
                        state.loop = Bool(sj, "loop", clipLoops, sWhere);
                        layer.states.push_back(std::move(state));
                    }
                }
            }
            if (layer.states.empty()) {
                // Keep the layer so the layer numbers of the file stay as written.
                Warn(where + ": no states; an empty state takes their place");
                layer.states.push_back(AnimatorState{.name = "Empty"});
            }
            if (lj.is_object() && lj.contains("defaultState")) {
                const std::string d = String(lj, "defaultState", "", where);
                // The lookup sees only states that were accepted, so the name of a skipped state
                // counts as unknown here.
                const int index = layer.FindState(d);
                if (index >= 0)
                    layer.defaultState = index;
                else
                    Warn(where + ": unknown defaultState \"" + d + "\"; the first state is used");
            }
            if (lj.is_object()) Transitions(lj, c, layer, where);
            c.layers.push_back(std::move(layer));
        }
    }
};

}  // namespace

// Exact, case-sensitive match. Layers also calls this while the list is still growing, to find
// duplicates.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Returns the position in parameters, the number that conditions and speedParameter store;
// reordering the vector would break them.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

// Linear search by exact name. States keep the resulting index, so clips must not be reordered or
// removed after the layers were read.
int AnimatorController::FindClip(std::string_view clipName) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates when a file is read; with two of the same name, the
// first is returned.
int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// A state without a clip counts as one second long, so its normalized time can be worked out like
// that of any other state.
float AnimatorController::StateLength(const AnimatorState& state) const {
    return state.clip >= 0 ? clips[static_cast<size_t>(state.clip)].length : 1.0f;
}

// Returns either a controller or an error text. Entries that were merely skipped are reported as
// warnings and do not show in the result.
AnimatorControllerParse AnimatorController::Parse(std::string_view jsonText, std::string_view sourceName) {
    AnimatorControllerParse result;
    const std::string source(sourceName);
    std::string why;
    // A failed parse is seen as a discarded value, with the reason in why; it has to be tested
    // before root is used.
    Json root = BoundedJson::Parse<Json>(jsonText, &why);
    if (root.is_discarded()) {
        result.error = "Animation controller " + source + " is not valid JSON: " + why;
        return result;
    }
    if (!root.is_object()) {
        result.error = "Animation controller " + source + " must be a JSON object";
        return result;
    }
    // Checked here because Layers returns without a word when the array is missing. As each entry
    // yields a layer, a non-empty array means the controller has at least one.
    if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty()) {
        result.error = "Animation controller " + source + " has no layers";
        return result;
    }
    auto controller = std::make_shared<AnimatorController>();
    Reader reader(source);
    // Without a "name" entry the controller is called after its source.
    controller->name = reader.String(root, "name", source, "root");
    // The order is fixed: layers refer to clips and parameters by index, so both lists must be
    // complete first. Read the other way round, each state's clip lookup would give -1.
    reader.Parameters(root, *controller);
    reader.Clips(root, *controller);
    reader.Layers(root, *controller);
    result.controller = std::move(controller);
    return result;
}

}  // namespace engine
