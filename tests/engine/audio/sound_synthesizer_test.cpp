/*
 * Checks the path from recipe text to samples: JSON is parsed into a recipe, and the synthesizer
 * renders that to floats or to a 16-bit clip. Rendered sound is judged by measurements (zero
 * crossings for pitch, peaks for loudness, sample-to-sample steps for brightness) rather than by
 * stored reference audio. The shipped recipes are rendered too, and fetched by name through the
 * clip library. The parser is also tested alone, on note names and on malformed input that it must
 * either refuse with an error or repair with warnings.
 */
#include "engine/audio/sound_synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip_library.h"
#include "engine/audio/sound_recipe.h"
#include "engine/base/log.h"

using namespace engine;

namespace {

constexpr int Rate = AudioClip::DefaultFrequency;

// A failed parse is recorded and yields an empty recipe, so the calling test carries on instead of
// dereferencing nothing.
SoundRecipe Recipe(const std::string& json) {
    auto parsed = ParseSoundRecipe(json, "test", "test.json");
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed.recipe : SoundRecipe{};
}

// Upward zero crossings between two times, in seconds.
int Crossings(const std::vector<float>& s, double from, double to) {
    int n = 0;
    // The end is clamped to the sample count, so a window may reach past the sound. Counting
    // starts one sample in because each step looks back at its predecessor.
    const size_t a = static_cast<size_t>(from * Rate), b = std::min(s.size(), static_cast<size_t>(to * Rate));
    // Only rises from negative to non-negative count, which is one per cycle: over one second the
    // count equals the frequency in hertz.
    for (size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0.0f && s[i] >= 0.0f) ? 1 : 0;
    return n;
}

float Peak(const std::vector<float>& s, double from, double to) {
    // Stays 0 for an empty window, and so does exact silence.
    float p = 0.0f;
    const size_t a = static_cast<size_t>(from * Rate), b = std::min(s.size(), static_cast<size_t>(to * Rate));
    for (size_t i = a; i < b; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Mean step between neighbouring samples over mean level: high for bright sounds.
double Roughness(const std::vector<float>& s) {
    double steps = 0.0, level = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
        steps += std::fabs(s[i] - s[i - 1]);
        level += std::fabs(s[i]);
    }
    // The floor keeps an all-zero sound from dividing by zero; its result is 0.
    return steps / std::max(level, 1e-9);
}

TEST(SoundRecipeTest, ContentRecipesRenderDeterministicallyAtTheirLength) {
    const std::filesystem::path folder = AudioClipLibrary::ContentRoot() / "sounds";
    int recipes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++recipes;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        LogCapture log;
        auto parsed = ParseSoundRecipe(text.str(), name, entry.path().string());
        ASSERT_TRUE(parsed) << parsed.error;
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        auto first = SoundSynthesizer::Render(*parsed.recipe);
        auto second = SoundSynthesizer::Render(*parsed.recipe);
        EXPECT_EQ(first->samples(), static_cast<int>(std::lround(parsed.recipe->Length() * Rate)));
        EXPECT_TRUE(
            std::equal(first->data().begin(), first->data().end(), second->data().begin(), second->data().end()));
        // Compares by magnitude, since the loudest sample may be a negative one.
        const auto loudest = std::max_element(first->data().begin(), first->data().end(),
                                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*loudest), 3000) << "audible";
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(recipes, 5);

    // Through the library, by name, synthesised once.
    AudioClipLibrary::Clear();
    auto loop = AudioClipLibrary::Get("Excavator_Operating");
    ASSERT_NE(loop, nullptr);
    // The same pointer comes back, so the second request did not render again.
    EXPECT_EQ(AudioClipLibrary::Get("Excavator_Operating"), loop);
    EXPECT_EQ(loop->name(), "Excavator_Operating");
    EXPECT_FLOAT_EQ(loop->length(), 2.0f);
    EXPECT_EQ(loop->samples(), 2 * Rate);
    EXPECT_FLOAT_EQ(AudioClipLibrary::Get("Music")->length(), 8.0f);
}

TEST(SoundRecipeTest, OscillatorsPlayTheirPitch) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        SCOPED_TRACE(wave);
        const auto s = SoundSynthesizer::RenderFloat(
            Recipe(std::string(R"({"layers": [{"wave": ")") + wave + R"(", "frequency": 441, "duration": 1}]})"));
        ASSERT_EQ(s.size(), static_cast<size_t>(Rate));
        EXPECT_NEAR(Crossings(s, 0.0, 1.0), 441, 2);
        // The first and last tenth of a second are left out of the peak.
        EXPECT_GT(Peak(s, 0.1, 0.9), 0.9f);
    }
    // An exponential sweep from 200 to 800 Hz: the last tenth is about four times higher.
    const auto sweep = SoundSynthesizer::RenderFloat(
        Recipe(R"({"layers": [{"frequency": 200, "frequencyEnd": 800, "duration": 1}]})"));
    const int low = Crossings(sweep, 0.0, 0.1), high = Crossings(sweep, 0.9, 1.0);
    // The pitch follows 200 * 4^t, so windows starting 0.9 s apart differ by 4^0.9 = 3.48, not by
    // the full 4. In whole cycles that is about 21 against 75.
    EXPECT_NEAR(static_cast<double>(high) / low, 3.48, 0.3);
}

TEST(SoundRecipeTest, EnvelopeAndSequenceShapeTheSound) {
    const auto s = SoundSynthesizer::RenderFloat(Recipe(R"({"layers": [{"frequency": 440, "duration": 1,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})"));
    // The attack is a straight ramp over 0.1 s: at 0.01 s it has reached 0.1.
    EXPECT_LT(Peak(s, 0.0, 0.01), 0.11f);
    EXPECT_NEAR(Peak(s, 0.09, 0.11), 1.0f, 0.02f);
    EXPECT_NEAR(Peak(s, 0.3, 0.7), 0.5f, 0.01f);
    // The release fills the last 0.2 s of the duration rather than following it. With 0.01 s left
    // the level is 0.5 * 0.01 / 0.2 = 0.025.
    EXPECT_LT(Peak(s, 0.99, 1.0), 0.03f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);

    // Four beats at 120 bpm, twice: four seconds, silent in the rests.
    const SoundRecipe seq = Recipe(R"({"layers": [{"bpm": 120, "repeat": 2,
        "notes": [["A4", 1], ["-", 1], {"note": "A5", "beats": 2, "gain": 0.5}]}]})");
    // A beat is 60 / 120 = 0.5 s, so one pass lasts 2 s: A4 until 0.5, the rest until 1.0, A5
    // until 2.0. The repeat begins with A4 again at 2.0.
    EXPECT_FLOAT_EQ(seq.Length(), 4.0f);
    const auto m = SoundSynthesizer::RenderFloat(seq);
    EXPECT_GT(Peak(m, 0.1, 0.4), 0.9f);
    // Exactly zero: the A4 before the rest leaves no tail in it.
    EXPECT_EQ(Peak(m, 0.5, 1.0), 0.0f);
    EXPECT_NEAR(Peak(m, 1.1, 1.9), 0.5f, 0.02f);
    EXPECT_NEAR(Crossings(m, 1.0, 2.0), 880, 3);
    EXPECT_GT(Peak(m, 2.1, 2.4), 0.9f);
}

TEST(SoundRecipeTest, FiltersAndNoise) {
    // The filter text is pasted in right after the duration, so it must bring its own leading
    // comma.
    auto noise = [](const std::string& filter) {
        return SoundSynthesizer::RenderFloat(
            Recipe(R"({"seed": 9, "layers": [{"wave": "noise", "duration": 1)" + filter + "}]}"));
    };
    const auto white = noise("");
    const auto low = noise(R"(, "filter": {"type": "lowpass", "cutoff": 500})");
    const auto high = noise(R"(, "filter": {"type": "highpass", "cutoff": 8000})");
    EXPECT_LT(Roughness(low), Roughness(white) * 0.2);
    EXPECT_GT(Roughness(high), Roughness(white));
    // Compares the samples exactly, not just their character.
    EXPECT_EQ(white, noise("")) << "the seed makes noise repeatable";
    EXPECT_NE(white,
              SoundSynthesizer::RenderFloat(Recipe(R"({"seed": 10, "layers": [{"wave": "noise", "duration": 1}]})")));
    const auto brown = SoundSynthesizer::RenderFloat(Recipe(R"({"layers": [{"wave": "brown", "duration": 1}]})"));
    EXPECT_LT(Roughness(brown), Roughness(white) * 0.2);
    // Guards against brown noise passing the roughness check while being nearly silent.
    EXPECT_GT(Peak(brown, 0.0, 1.0), 0.2f);
}

TEST(SoundRecipeTest, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    };
    // Octaves begin at C, so C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.6256. A sharp
    // and the flat above it are the same pitch, an octave may be negative, and lower case is
    // accepted.
    for (const Case c : {Case{"A4", 440.0f}, Case{"C4", 261.6256f}, Case{"C#4", 277.1826f}, Case{"Db4", 277.1826f},
                         Case{"A0", 27.5f}, Case{"C-1", 8.175799f}, Case{"a3", 220.0f}}) {
        auto hz = NoteFrequency(c.name);
        ASSERT_TRUE(hz) << c.name;
        // The tolerance is relative, so the 8 Hz note is held as tightly as the 440 Hz one.
        EXPECT_NEAR(*hz, c.hz, c.hz * 1e-5f) << c.name;
    }
    for (const char* bad : {"", "A", "H4", "A10", "C#", "4A"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(SoundRecipeTest, BadRecipesAreRefusedOrRepaired) {
    struct Failure {
        const char* text;
        const char* error;
    };
    // The outer object and the array are two levels, so 126 of these braces reach the limit of
    // 128. The next one is refused; it follows 12 + 126 = 138 bytes, the offset in the message.
    // The string is a named local because the case below keeps only a pointer into it.
    const std::string deep = "{\"layers\": [" + std::string(100000, '{') + "}";
    for (const Failure f :
         {Failure{"{",
                  "Sound recipe bad.json is not valid JSON: parse error at line 1, column 2: "
                  "syntax error while parsing object key - unexpected end of input; expected "
                  "string literal"},
          Failure{R"({"layers": [{"gain": -1e400}]})",
                  "Sound recipe bad.json is not valid JSON: number overflow parsing '-1e400'"},
          Failure{deep.c_str(), "Sound recipe bad.json is not valid JSON: nesting deeper than 128 levels at byte 138"},
          Failure{"{\"gain\": 1}", "Sound recipe bad.json needs a \"layers\" array"},
          Failure{R"({"layers": [{"wave": "kazoo"}]})", "Sound recipe bad.json has no usable layers"},
          Failure{R"({"layers": [{"duration": 0}]})", "Sound recipe bad.json lasts no time"}}) {
        Log::SetEchoToStderr(false);
        auto parsed = ParseSoundRecipe(f.text, "bad", "bad.json");
        EXPECT_FALSE(parsed) << f.text;
        EXPECT_EQ(parsed.error, f.error);
    }
    LogCapture log;
    auto parsed = ParseSoundRecipe(R"({"length": 500, "layers": [{"wave": "kazoo"}, {"frequency": "Z9", "gain": 9},
        {"notes": [["A4", -1], ["B4", 1]]}]})",
                                   "odd", "odd.json");
    ASSERT_TRUE(parsed) << parsed.error;
    // Values out of range are clamped, an unknown note name falls back to 440 Hz, and only a layer
    // or note that cannot be used is dropped.
    EXPECT_FLOAT_EQ(parsed.recipe->length, SoundRecipe::MaxLength);
    ASSERT_EQ(parsed.recipe->layers.size(), 2u);
    EXPECT_FLOAT_EQ(parsed.recipe->layers[0].frequency, 440.0f);
    EXPECT_FLOAT_EQ(parsed.recipe->layers[0].gain, 4.0f);
    EXPECT_EQ(parsed.recipe->layers[1].notes.size(), 1u);
    // One each for the length, the kazoo wave, the note Z9, the gain of 9 and the note of -1
    // beats.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 5);
    // The message numbers layers as written, from 0 and counting the dropped one, so layer 2 here
    // is layers[1] in the recipe.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound recipe odd.json: layer 2: malformed note [\"A4\",-1] skipped"));
}

}  // namespace
