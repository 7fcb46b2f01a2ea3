#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Saw, Triangle, WhiteNoise, BrownNoise };

// Attack, decay and release in seconds, sustain as a level 0..1. The release falls inside the
// sound's duration, so a layer (or a note) ends silent exactly at its end.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.005f;
};

enum class FilterType { None, LowPass, HighPass, BandPass };

struct SoundFilter {
    FilterType type = FilterType::None;
    // Hz at the layer's start.
    float cutoff = 1000.0f;
    // Hz at the layer's end (a sweep), or below 0 to hold cutoff.
    float cutoffEnd = -1.0f;
    float resonance = 0.707f;
};

// One note of a sequence; frequency 0 is a rest.
struct SoundNote {
    float frequency = 0.0f;
    float beats = 1.0f;
    float gain = 1.0f;
};

// One voice of a recipe: an oscillator or noise shaped by an envelope and a filter, either held
// for a duration (with an optional pitch sweep) or playing a note sequence.
struct SoundLayer {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;
    // Hz reached at the end of the layer (a sweep), or below 0 to hold frequency.
    float frequencyEnd = -1.0f;
    bool exponentialSweep = true;
    // Square waves: fraction of the cycle spent high.
    float duty = 0.5f;
    // Seconds from the clip's start.
    float start = 0.0f;
    // Seconds; below 0 lasts to the clip's end. A sequence sets its own length.
    float duration = -1.0f;
    float gain = 1.0f;
    Envelope envelope;
    SoundFilter filter;
    // Pitch wobble: rate in Hz, depth in semitones.
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    // Loudness wobble: rate in Hz, depth 0..1.
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
    // A sequence: the envelope shapes each note.
    std::vector<SoundNote> notes;
    float bpm = 120.0f;
    int repeat = 1;

    // Seconds the sequence lasts (0 without notes).
    float SequenceLength() const;
};

// How to synthesise one clip (see content/sounds/README.md).
struct SoundRecipe {
    // The longest a recipe may run, in seconds.
    static constexpr float MaxLength = 120.0f;

    std::string name;
    // Seconds; below 0: up to the end of the last layer.
    float length = -1.0f;
    float gain = 1.0f;
    // Scale the mix so its peak sits at gain.
    bool normalize = false;
    uint32_t seed = 1;
    std::vector<SoundLayer> layers;

    // Seconds the rendered clip lasts.
    float Length() const;
};

// The outcome of reading a recipe file. On failure `recipe` is empty and `error` says why.
struct [[nodiscard]] SoundRecipeResult {
    std::optional<SoundRecipe> recipe;
    std::string error;
    explicit operator bool() const { return recipe.has_value(); }
};

// Reads the JSON recipe format. Entries that cannot be used are skipped with a warning naming
// sourceName; a file that is not a recipe at all fails.
SoundRecipeResult ParseSoundRecipe(std::string_view jsonText, std::string_view name, std::string_view sourceName);

// Hz of a note name such as "A4" (440), "C#3" or "Eb5"; nullopt for anything else.
std::optional<float> NoteFrequency(std::string_view noteName);

}  // namespace engine
