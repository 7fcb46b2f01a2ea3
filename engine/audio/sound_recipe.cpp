// Reads sound recipe files; the format is described in content/sounds/README.md.
#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/json_value_reader.h"
#include "engine/base/log.h"
#include "engine/reflect/bounded_json.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

class Reader : public JsonValueReader {
public:
    explicit Reader(std::string_view source) : JsonValueReader("Sound recipe", source) {}

    // A frequency given in Hz or as a note name.
    std::optional<float> Frequency(const Json& j) const {
        if (j.is_number() && std::isfinite(j.get<double>())) return std::clamp(j.get<float>(), 0.0f, 20000.0f);
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (s == "-" || s == "rest") return 0.0f;
            return NoteFrequency(s);
        }
        return std::nullopt;
    }

    float FrequencyField(const Json& obj, const char* key, float fallback, const std::string& where) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        auto f = Frequency(*it);
        if (!f) {
            Warn(where + ": \"" + key + "\" must be Hz or a note name such as \"A4\"");
            return fallback;
        }
        return *f;
    }

    void EnvelopeOf(const Json& j, Envelope& e, const std::string& where) const {
        if (!j.is_object()) {
            Warn(where + ": \"envelope\" must be an object");
            return;
        }
        e.attack = Number(j, "attack", e.attack, where, 0.0f, 60.0f);
        e.decay = Number(j, "decay", e.decay, where, 0.0f, 60.0f);
        e.sustain = Number(j, "sustain", e.sustain, where, 0.0f, 1.0f);
        e.release = Number(j, "release", e.release, where, 0.0f, 60.0f);
    }

    void FilterOf(const Json& j, SoundFilter& f, const std::string& where) const {
        if (!j.is_object()) {
            Warn(where + ": \"filter\" must be an object");
            return;
        }
        const std::string type = String(j, "type", "lowpass", where);
        if (type == "lowpass")
            f.type = FilterType::LowPass;
        else if (type == "highpass")
            f.type = FilterType::HighPass;
        else if (type == "bandpass")
            f.type = FilterType::BandPass;
        else {
            Warn(where + ": unknown filter type \"" + type + "\" (lowpass, highpass or bandpass); no filter");
            return;
        }
        f.cutoff = Number(j, "cutoff", f.cutoff, where, 10.0f, 20000.0f);
        if (j.contains("cutoffEnd")) f.cutoffEnd = Number(j, "cutoffEnd", f.cutoff, where, 10.0f, 20000.0f);
        f.resonance = Number(j, "resonance", f.resonance, where, 0.1f, 20.0f);
    }

    void Notes(const Json& j, SoundLayer& layer, const std::string& where) const {
        if (!j.is_array()) {
            Warn(where + ": \"notes\" must be an array");
            return;
        }
        for (const Json& n : j) {
            SoundNote note;
            const Json* pitch = nullptr;
            const Json* beats = nullptr;
            const Json* gain = nullptr;
            if (n.is_array() && (n.size() == 2 || n.size() == 3)) {
                pitch = &n[0];
                beats = &n[1];
                if (n.size() == 3) gain = &n[2];
            } else if (n.is_object() && n.contains("note")) {
                pitch = &n["note"];
                if (n.contains("beats")) beats = &n["beats"];
                if (n.contains("gain")) gain = &n["gain"];
            }
            std::optional<float> f = pitch ? Frequency(*pitch) : std::nullopt;
            const bool beatsOk =
                !beats || (beats->is_number() && beats->get<double>() > 0 && beats->get<double>() <= 64);
            const bool gainOk = !gain || (gain->is_number() && std::isfinite(gain->get<double>()));
            if (!f || !beatsOk || !gainOk) {
                Warn(where + ": malformed note " + n.dump() + " skipped");
                continue;
            }
            note.frequency = *f;
            if (beats) note.beats = beats->get<float>();
            if (gain) note.gain = std::clamp(gain->get<float>(), 0.0f, 4.0f);
            layer.notes.push_back(note);
        }
    }

    bool Layer(const Json& j, size_t index, SoundLayer& layer) const {
        const std::string where = "layer " + std::to_string(index);
        if (!j.is_object()) {
            Warn(where + " must be an object; skipped");
            return false;
        }
        const std::string wave = String(j, "wave", "sine", where);
        if (wave == "sine")
            layer.wave = Waveform::Sine;
        else if (wave == "square")
            layer.wave = Waveform::Square;
        else if (wave == "saw")
            layer.wave = Waveform::Saw;
        else if (wave == "triangle")
            layer.wave = Waveform::Triangle;
        else if (wave == "noise" || wave == "white")
            layer.wave = Waveform::WhiteNoise;
        else if (wave == "brown")
            layer.wave = Waveform::BrownNoise;
        else {
            Warn(where + ": unknown wave \"" + wave + "\" (sine, square, saw, triangle, noise or brown); skipped");
            return false;
        }
        layer.frequency = FrequencyField(j, "frequency", layer.frequency, where);
        if (j.contains("frequencyEnd")) layer.frequencyEnd = FrequencyField(j, "frequencyEnd", layer.frequency, where);
        const std::string sweep = String(j, "sweep", "exponential", where);
        if (sweep != "exponential" && sweep != "linear")
            Warn(where + ": unknown sweep \"" + sweep + "\"; exponential is used");
        layer.exponentialSweep = sweep != "linear";
        layer.duty = Number(j, "duty", layer.duty, where, 0.01f, 0.99f);
        layer.start = Number(j, "start", 0.0f, where, 0.0f, SoundRecipe::MaxLength);
        if (j.contains("duration")) layer.duration = Number(j, "duration", 1.0f, where, 0.0f, SoundRecipe::MaxLength);
        layer.gain = Number(j, "gain", 1.0f, where, 0.0f, 4.0f);
        if (j.contains("envelope")) EnvelopeOf(j["envelope"], layer.envelope, where);
        if (j.contains("filter")) FilterOf(j["filter"], layer.filter, where);
        if (auto v = j.find("vibrato"); v != j.end() && v->is_object()) {
            layer.vibratoRate = Number(*v, "rate", 0.0f, where, 0.0f, 100.0f);
            layer.vibratoDepth = Number(*v, "depth", 0.0f, where, 0.0f, 24.0f);
        }
        if (auto t = j.find("tremolo"); t != j.end() && t->is_object()) {
            layer.tremoloRate = Number(*t, "rate", 0.0f, where, 0.0f, 100.0f);
            layer.tremoloDepth = Number(*t, "depth", 0.0f, where, 0.0f, 1.0f);
        }
        if (j.contains("notes")) {
            Notes(j["notes"], layer, where);
            layer.bpm = Number(j, "bpm", layer.bpm, where, 1.0f, 1000.0f);
            layer.repeat = static_cast<int>(Number(j, "repeat", 1.0f, where, 1.0f, 256.0f));
            if (layer.notes.empty()) {
                Warn(where + ": a sequence without usable notes is skipped");
                return false;
            }
        }
        return true;
    }
};

}  // namespace

float SoundLayer::SequenceLength() const {
    float beats = 0.0f;
    for (const SoundNote& n : notes) beats += n.beats;
    return beats * 60.0f / bpm * static_cast<float>(repeat);
}

float SoundRecipe::Length() const {
    if (length >= 0.0f) return std::min(length, MaxLength);
    float end = 0.0f;
    for (const SoundLayer& l : layers) {
        const float d = !l.notes.empty() ? l.SequenceLength() : l.duration;
        end = std::max(end, l.start + std::max(d, 0.0f));
    }
    return std::min(end, MaxLength);
}

std::optional<float> NoteFrequency(std::string_view noteName) {
    if (noteName.size() < 2) return std::nullopt;
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(noteName[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = semitones[letter - 'A'];
    size_t i = 1;
    if (noteName[i] == '#') {
        ++semitone;
        ++i;
    } else if (noteName[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= noteName.size()) return std::nullopt;
    bool negative = false;
    if (noteName[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != noteName.size() || !std::isdigit(static_cast<unsigned char>(noteName[i]))) return std::nullopt;
    const int octave = (noteName[i] - '0') * (negative ? -1 : 1);
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

SoundRecipeResult ParseSoundRecipe(std::string_view jsonText, std::string_view name, std::string_view sourceName) {
    SoundRecipeResult result;
    const std::string source(sourceName);
    std::string why;
    const Json root = BoundedJson::Parse<Json>(jsonText, &why);
    if (root.is_discarded()) {
        result.error = "Sound recipe " + source + " is not valid JSON: " + why;
        return result;
    }
    if (!root.is_object() || !root.contains("layers") || !root["layers"].is_array()) {
        result.error = "Sound recipe " + source + " needs a \"layers\" array";
        return result;
    }
    Reader reader(source);
    SoundRecipe recipe;
    recipe.name = std::string(name);
    if (root.contains("length"))
        recipe.length = reader.Number(root, "length", -1.0f, "recipe", 0.0f, SoundRecipe::MaxLength);
    recipe.gain = reader.Number(root, "gain", 1.0f, "recipe", 0.0f, 4.0f);
    recipe.normalize = reader.Bool(root, "normalize", false, "recipe");
    if (auto seed = root.find("seed"); seed != root.end()) {
        if (seed->is_number_unsigned() || seed->is_number_integer())
            recipe.seed = static_cast<uint32_t>(seed->get<int64_t>());
        else
            reader.Warn("recipe: \"seed\" must be a whole number");
    }
    const Json& layers = root["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        SoundLayer layer;
        if (reader.Layer(layers[i], i, layer)) recipe.layers.push_back(std::move(layer));
    }
    if (recipe.layers.empty()) {
        result.error = "Sound recipe " + source + " has no usable layers";
        return result;
    }
    if (recipe.length < 0.0f) {
        // Held layers without a duration need a clip length to run to.
        for (SoundLayer& l : recipe.layers)
            if (l.notes.empty() && l.duration < 0.0f) {
                reader.Warn("a layer has no duration and the recipe no length; it lasts 1 second");
                l.duration = 1.0f;
            }
    }
    if (recipe.length < 0.0f) {
        float end = 0.0f;
        for (const SoundLayer& l : recipe.layers)
            end = std::max(end, l.start + (!l.notes.empty() ? l.SequenceLength() : l.duration));
        if (end > SoundRecipe::MaxLength)
            reader.Warn("lasts " + std::to_string(end) + " s; it is cut at " + std::to_string(SoundRecipe::MaxLength) +
                        " s");
    }
    if (recipe.Length() <= 0.0f) {
        result.error = "Sound recipe " + source + " lasts no time";
        return result;
    }
    result.recipe = std::move(recipe);
    return result;
}

}  // namespace engine
