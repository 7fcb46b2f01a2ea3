// Sound synthesis from recipes.
//
// Each layer renders into its own buffer: an oscillator (phase accumulated sample by sample,
// so pitch sweeps and vibrato stay click-free; square and saw use a polyBLEP step to keep
// aliasing down) or a noise source, times its envelope and tremolo, then through a
// state-variable filter whose cutoff may sweep. Layers are summed at their start times, the
// mix is scaled by the recipe's gain (or normalized to it) and clipped to 16 bits.
#include "engine/audio/sound_synthesizer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int Rate = AudioClip::DefaultFrequency;

// xorshift32: a tiny deterministic noise source.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state;
};

double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Envelope level at time t of a sound lasting d seconds.
float EnvelopeAt(const Envelope& e, double t, double d) {
    double a = e.attack, dc = e.decay, r = e.release;
    const double total = a + dc + r;
    if (total > d && total > 0.0) {
        // A short sound keeps the shape of its envelope, squeezed to fit.
        const double k = d / total;
        a *= k;
        dc *= k;
        r *= k;
    }
    const double gate = d - r;
    auto held = [&](double x) {
        if (x < a) return a > 0.0 ? x / a : 1.0;
        if (x < a + dc) return 1.0 - (1.0 - e.sustain) * (dc > 0.0 ? (x - a) / dc : 1.0);
        return static_cast<double>(e.sustain);
    };
    if (t < 0.0 || t >= d) return 0.0f;
    if (t < gate) return static_cast<float>(held(t));
    const double level = held(gate);
    return static_cast<float>(r > 0.0 ? level * (1.0 - (t - gate) / r) : 0.0);
}

class Oscillator {
public:
    Oscillator(const SoundLayer& l, uint32_t seed) : layer(l), noise(seed) {}

    float Next(double frequency) {
        const double dt = std::clamp(frequency / Rate, 0.0, 0.5);
        double v = 0.0;
        switch (layer.wave) {
            case Waveform::Sine:
                v = std::sin(2.0 * Pi * phase);
                break;
            case Waveform::Square: {
                const double duty = layer.duty;
                v = phase < duty ? 1.0 : -1.0;
                v += PolyBlep(phase, dt);
                v -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
                break;
            }
            case Waveform::Saw:
                v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Waveform::Triangle:
                v = 4.0 * std::fabs(phase - 0.5) - 1.0;
                break;
            case Waveform::WhiteNoise:
                v = noise.Next();
                break;
            case Waveform::BrownNoise:
                // Leaky integration of white noise: a deep rumble that does not wander off.
                brown = brown * 0.996 + noise.Next() * 0.06;
                v = std::clamp(brown * 1.6, -1.0, 1.0);
                break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(v);
    }

private:
    const SoundLayer& layer;
    Noise noise;
    double phase = 0.0;
    double brown = 0.0;
};

// Topology-preserving state-variable filter; stays stable while its cutoff moves.
class Filter {
public:
    explicit Filter(const SoundFilter& f) : settings(f) {}

    float Process(float in, double cutoff) {
        const double fc = std::clamp(cutoff, 10.0, Rate * 0.45);
        const double g = std::tan(Pi * fc / Rate);
        const double k = 1.0 / settings.resonance;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (settings.type) {
            case FilterType::LowPass:
                return static_cast<float>(v2);
            case FilterType::HighPass:
                return static_cast<float>(in - k * v1 - v2);
            case FilterType::BandPass:
                return static_cast<float>(v1);
            case FilterType::None:
                break;
        }
        return in;
    }

private:
    const SoundFilter& settings;
    double ic1 = 0.0, ic2 = 0.0;
};

double Sweep(double from, double to, double fraction, bool exponential) {
    if (to < 0.0) return from;
    if (exponential && from > 0.0 && to > 0.0) return from * std::pow(to / from, fraction);
    return from + (to - from) * fraction;
}

// Renders a tone of d seconds at base frequency f into out[offset...].
void RenderTone(const SoundLayer& l, Oscillator& osc, double f, double fEnd, double d, float gain,
                std::vector<float>& out, size_t offset, double layerTimeAtStart) {
    const size_t n = static_cast<size_t>(std::llround(d * Rate));
    for (size_t i = 0; i < n && offset + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double layerTime = layerTimeAtStart + t;
        double freq = Sweep(f, fEnd, d > 0.0 ? t / d : 0.0, l.exponentialSweep);
        if (l.vibratoDepth > 0.0f && l.vibratoRate > 0.0f)
            freq *= std::pow(2.0, l.vibratoDepth / 12.0 * std::sin(2.0 * Pi * l.vibratoRate * layerTime));
        float v = osc.Next(freq) * EnvelopeAt(l.envelope, t, d) * gain;
        if (l.tremoloDepth > 0.0f && l.tremoloRate > 0.0f)
            v *=
                static_cast<float>(1.0 - l.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * Pi * l.tremoloRate * layerTime)));
        out[offset + i] += v;
    }
}

std::vector<float> RenderLayer(const SoundLayer& l, double length, uint32_t seed) {
    const double duration =
        !l.notes.empty() ? l.SequenceLength() : (l.duration >= 0.0f ? l.duration : length - l.start);
    std::vector<float> buffer(static_cast<size_t>(std::max<long long>(0, std::llround(duration * Rate))), 0.0f);
    Oscillator osc(l, seed);
    if (l.notes.empty()) {
        RenderTone(l, osc, l.frequency, l.frequencyEnd, duration, 1.0f, buffer, 0, 0.0);
    } else {
        const double beat = 60.0 / l.bpm;
        double at = 0.0;
        for (int r = 0; r < l.repeat; ++r)
            for (const SoundNote& note : l.notes) {
                const double d = note.beats * beat;
                if (note.frequency > 0.0f)
                    RenderTone(l, osc, note.frequency, -1.0, d, note.gain, buffer,
                               static_cast<size_t>(std::llround(at * Rate)), at);
                at += d;
            }
    }
    if (l.filter.type != FilterType::None) {
        Filter filter(l.filter);
        const size_t n = buffer.size();
        for (size_t i = 0; i < n; ++i) {
            const double fraction = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
            buffer[i] = filter.Process(buffer[i], Sweep(l.filter.cutoff, l.filter.cutoffEnd, fraction, true));
        }
    }
    return buffer;
}

}  // namespace

std::vector<float> SoundSynthesizer::RenderFloat(const SoundRecipe& recipe) {
    const double length = recipe.Length();
    std::vector<float> mix(static_cast<size_t>(std::llround(length * Rate)), 0.0f);
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const SoundLayer& l = recipe.layers[i];
        // Every layer has its own noise stream, so adding a layer does not change the others.
        const std::vector<float> buffer =
            RenderLayer(l, length, recipe.seed * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1u);
        const size_t offset = static_cast<size_t>(std::llround(static_cast<double>(l.start) * Rate));
        for (size_t k = 0; k < buffer.size() && offset + k < mix.size(); ++k) mix[offset + k] += buffer[k] * l.gain;
    }
    float scale = recipe.gain;
    if (recipe.normalize) {
        float peak = 0.0f;
        for (float v : mix) peak = std::max(peak, std::fabs(v));
        if (peak > 0.0f) scale = recipe.gain / peak;
    }
    for (float& v : mix) v = std::clamp(v * scale, -1.0f, 1.0f);
    return mix;
}

std::shared_ptr<const AudioClip> SoundSynthesizer::Render(const SoundRecipe& recipe) {
    const std::vector<float> mix = RenderFloat(recipe);
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(mix[i] * 32767.0f));
    return std::make_shared<const AudioClip>(recipe.name, std::move(pcm));
}

}  // namespace engine
