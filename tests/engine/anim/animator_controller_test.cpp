/*
 * Checks how animation controllers are read from JSON and how curves are sampled, without running
 * an animator. The library tests go from a resource name through the name rules to a loaded
 * fixture, while the parser tests hand text straight to Parse. Faults come in two grades: a file
 * that cannot be used at all gives an error and no controller, and a bad entry in a usable file is
 * dropped or neutralised while the rest loads.
 */
#include "engine/anim/animator_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator_controller_library.h"
#include "engine/base/log.h"

using namespace engine;

namespace {

// The library is static and outlives a test, so it is cleared before each one; otherwise names
// loaded or reported earlier could change the log counts. Echo is off because several tests
// provoke errors on purpose.
class AnimatorControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        AnimatorControllerLibrary::Clear();
    }
};

TEST_F(AnimatorControllerTest, FixturesLoadCleanly) {
    LogCapture log;
    auto arm = AnimatorControllerLibrary::Load("Animation/test/Arm");
    auto rig = AnimatorControllerLibrary::Load("Animation/test/Rig");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(rig, nullptr);
    // The message after << is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    EXPECT_EQ(arm->layers.size(), 2u);
    EXPECT_EQ(arm->parameters.size(), 4u);
    const AnimatorLayer& base = arm->layers[0];
    EXPECT_EQ(base.states[static_cast<size_t>(base.defaultState)].name, "Idle");
    EXPECT_EQ(base.transitions.size(), 4u);
    EXPECT_EQ(base.transitions[0].from, AnimatorTransition::AnyState);
    const AnimatorState& reach = base.states[static_cast<size_t>(base.FindState("Reach"))];
    EXPECT_EQ(arm->clips[static_cast<size_t>(reach.clip)].name, "Reach") << "a state takes the clip of its name";
    EXPECT_EQ(reach.speedParameter, arm->FindParameter("ReachSpeed"));
    EXPECT_TRUE(base.states[static_cast<size_t>(base.FindState("Wave"))].loop);
    EXPECT_FLOAT_EQ(arm->layers[1].defaultWeight, 0.0f);

    // The machine's channel layout: the layer numbers of the rig.
    ASSERT_EQ(rig->layers.size(), 7u);
    // The first pair is spelled out because it alone fixes the element type of the list; the bare
    // braces after it convert to that type.
    for (auto [state, layer] : {std::pair{"Stick_Range", 0},
                                {"Bucket_Range", 1},
                                {"Boom_Range", 2},
                                {"Rotate_Range", 3},
                                {"Bucket_DirtFill", 4},
                                {"Stun", 6}})
        EXPECT_GE(rig->layers[static_cast<size_t>(layer)].FindState(state), 0) << state;
}

TEST_F(AnimatorControllerTest, ResourceNamesStayInsideTheAnimationFolder) {
    auto a = AnimatorControllerLibrary::Load("Animation/test/Arm");
    // Three spellings must give the same shared controller: the folder's case may differ, the
    // folder may be left out, and the .json ending may be present.
    EXPECT_EQ(AnimatorControllerLibrary::Load("animation/test/Arm"), a);
    EXPECT_EQ(AnimatorControllerLibrary::Load("test/Arm.json"), a);
    EXPECT_EQ(AnimatorControllerLibrary::FileFor("Animation/ExcavatorController"),
              AnimatorControllerLibrary::ContentRoot() / "animation" / "ExcavatorController.json");

    LogCapture log;
    for (const char* bad : {"Animation/../../etc/passwd", "/etc/passwd", "Animation/./test/Arm", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(AnimatorControllerLibrary::FileFor(bad).empty());
        EXPECT_EQ(AnimatorControllerLibrary::Load(bad), nullptr);
    }
    // Each of the four names went through both FileFor and Load, so four errors means one for each
    // name, not one for each call.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
    // A failed name is reported once.
    EXPECT_EQ(AnimatorControllerLibrary::Load("/etc/passwd"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
}

TEST_F(AnimatorControllerTest, UnreadableFilesFailAsAWhole) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The text before the brackets is 11 characters and its brace is level 1. The 128th bracket,
    // at offset 138 counting from 0, therefore opens level 129, which is the byte the expected
    // error names. The string must outlive the loop, since its case keeps only a pointer.
    const std::string deep = "{\"layers\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The first four cases fail on syntax, number range, depth and root type; the last two are
    // valid JSON objects without a usable layer. In the first, "n" could still begin null, so the
    // parser stops at the "o" in column 4.
    for (const Case c : {Case{"{ not json",
                              "Animation controller bad.json is not valid JSON: parse error at line 1, "
                              "column 4: syntax error while parsing object key - invalid literal; last "
                              "read: '{ no'; expected string literal"},
                         Case{"{\"layers\": [{\"speed\": 1e400}]}",
                              "Animation controller bad.json is not valid JSON: number overflow parsing '1e400'"},
                         Case{deep.c_str(),
                              "Animation controller bad.json is not valid JSON: nesting deeper than 128 levels at "
                              "byte 138"},
                         Case{"[1, 2]", "Animation controller bad.json must be a JSON object"},
                         Case{"{\"clips\": {}}", "Animation controller bad.json has no layers"},
                         Case{"{\"layers\": []}", "Animation controller bad.json has no layers"}}) {
        SCOPED_TRACE(c.text);
        auto parsed = AnimatorController::Parse(c.text, "bad.json");
        EXPECT_FALSE(parsed);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST_F(AnimatorControllerTest, UnusableEntriesAreSkippedWithAWarning) {
    const char* text = R"({
      "parameters": [{"name": "Go", "type": "bool"}, {"name": "Odd", "type": "vector"}],
      "clips": {
        "A": {"curves": [
          {"path": "X", "property": "wobble", "keys": [[0, 1]]},
          {"path": "X", "property": "position", "keys": [[0, [1, 2]], [1, [1, 2, 3]]]}
        ], "events": [{"normalizedTime": 1.5, "function": "Late"}]}
      },
      "layers": [{"states": [{"name": "A"}, {"name": "B", "clip": "Missing"}],
        "transitions": [
          {"from": "A", "to": "Nowhere", "conditions": [{"parameter": "Go"}]},
          {"from": "A", "to": "B", "conditions": [{"parameter": "Nope"}]},
          {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "greater"}]},
          {"from": "B", "to": "A"}
        ]}, "oops"]
    })";
    LogCapture log;
    auto parsed = AnimatorController::Parse(text, "odd.json");
    ASSERT_TRUE(parsed) << parsed.error;
    const AnimatorController& c = *parsed.controller;
    EXPECT_EQ(c.parameters.size(), 1u);
    // The sizes are asserted, not just expected, because the lines after them index into these
    // lists.
    ASSERT_EQ(c.clips.size(), 1u);
    // An unknown property costs the whole curve, but a bad key costs only itself: the position
    // curve loses the key with two numbers and keeps the one with three.
    ASSERT_EQ(c.clips[0].curves.size(), 1u);
    EXPECT_EQ(c.clips[0].curves[0].times.size(), 1u) << "the malformed key is dropped";
    EXPECT_TRUE(c.clips[0].events.empty());
    // A missing clip leaves the state in place with index -1, so transitions can still name B.
    EXPECT_EQ(c.layers[0].states[1].clip, -1);
    // Only "B -> A" survives, and it waits for the end of B.
    ASSERT_EQ(c.layers[0].transitions.size(), 1u);
    EXPECT_TRUE(c.layers[0].transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(c.layers[0].transitions[0].exitTime, 1.0f);
    // The broken second layer keeps its number with an empty state.
    ASSERT_EQ(c.layers.size(), 2u);
    EXPECT_EQ(c.layers[1].states.size(), 1u);

    // The layer has no name in the text, so messages call it by its number, "Layer 0". The other
    // faults, such as the unknown property and the late event, are checked above by their result
    // alone.
    for (
        const char* warning :
        {"Animation controller odd.json: parameter Odd: unknown type \"vector\" (float, int, bool or trigger); skipped",
         "Animation controller odd.json: clip A, curve \"X\": malformed key [0,[1,2]] skipped",
         "Animation controller odd.json: layer Layer 0, transition A -> Nowhere: unknown state; skipped",
         "Animation controller odd.json: layer Layer 0, transition A -> B: unknown parameter \"Nope\"",
         "Animation controller odd.json: layer Layer 0, transition A -> B: mode \"greater\" does not fit parameter "
         "\"Go\"",
         "Animation controller odd.json: layer Layer 0, transition B -> A: no conditions and no exit time; it fires at "
         "the end of the state"})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, warning)) << warning;
}

TEST(AnimationCurveTest, InterpolationModes) {
    AnimationCurve curve{.path = "",
                         .property = AnimatedProperty::Position,
                         .times = {0.0f, 1.0f, 2.0f},
                         .values = {{0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}}};
    struct Case {
        CurveInterpolation mode;
        float at;
        float expected;
    };
    // Smooth weighs the fraction t between two keys as t * t * (3 - 2t): 0.25 gives 0.15625, hence
    // 1.5625 of the way to 10, and 1.5 is halfway from 10 to 20. Step holds the earlier key until
    // the next time is reached exactly. Times outside the keys clamp to the first or last value.
    for (const Case c : {Case{CurveInterpolation::Linear, 0.25f, 2.5f}, Case{CurveInterpolation::Step, 0.99f, 0.0f},
                         Case{CurveInterpolation::Step, 1.0f, 10.0f}, Case{CurveInterpolation::Smooth, 0.25f, 1.5625f},
                         Case{CurveInterpolation::Smooth, 1.5f, 15.0f}, Case{CurveInterpolation::Linear, -1.0f, 0.0f},
                         Case{CurveInterpolation::Linear, 5.0f, 20.0f}}) {
        curve.interpolation = c.mode;
        EXPECT_NEAR(curve.Sample(c.at).x, c.expected, 1e-5f) << static_cast<int>(c.mode) << " at " << c.at;
    }
}

}  // namespace
