/*
 * Checks how a JSON scene text becomes live objects, and how prefab files are turned into
 * templates, cloned and overridden. Two registered components receive the fields, and a temporary
 * folder set in SetUp supplies the prefab files, which a test has to write before a scene or the
 * library asks for them. Loading resolves references before Awake runs, and a text with problems
 * builds no objects but returns the full list. A shared counter of Awake calls shows which probes
 * really came to life.
 */
#include "engine/reflect/scene_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/prefab_library.h"
#include "tests/support/headless_test.h"
#include "tests/support/temp_folder.h"

using namespace engine;

namespace {

GB_ENUM(Gear, Low, High)

struct Tuning {
    float gain = 1.0f;
    std::vector<std::string> names;
    GB_RECORD(gain, names)
};

// Shared by all probes of the process, so SetUp clears it, and the table of bad files clears it
// again for each case.
int awakeCount = 0;

// Has a field for the kinds of value a scene file can hold, so one component is enough to test how
// they are read, refused and cloned.
class Probe : public Component {
    GB_COMPONENT(Probe, Component)
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string text;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion rot;
    Color tint;
    Gear gear = Gear::Low;
    Handle<SceneObject> object;
    Handle<Transform> xform;
    Handle<Probe> other;
    // It has the same type as object above. What it points to is decided by the text: "@" is a
    // path to an object, "#" names a prefab.
    Handle<SceneObject> prefab;
    std::vector<Handle<Transform>> route;
    std::vector<Vector3> points;
    Tuning tuning;
    // The names listed here are the keys accepted under "fields". seenInAwake is not listed, as it
    // is a result of the test and not an input.
    GB_FIELDS(flag, count, speed, precise, text, v2, v3, v4, rot, tint, gear, object, xform, other, prefab, route,
              points, tuning)

    // What Awake could see of the references.
    std::string seenInAwake;
    void Awake() override {
        ++awakeCount;
        // The handles may be empty, so both are checked before use. The text of the other probe is
        // already there only if fields are filled before the first Awake.
        seenInAwake = std::string(other ? other->text : "none") + "/" + (xform ? xform->name() : "none");
    }
};
// Registration lets a file name the component by its type string. An unregistered name is reported
// as an unknown component type.
GB_REGISTER_COMPONENT(Probe);

// A second type, used for references that point to the wrong component and for components added to
// a prefab instance.
class Extra : public Component {
    GB_COMPONENT(Extra, Component)
public:
    int level = 0;
    GB_FIELDS(level)
};
GB_REGISTER_COMPONENT(Extra);

// Prefab names may contain folders, such as "Site/Stake", so the parent folders are made first.
// The stream is a temporary that closes at the end of its statement, so the file is complete when
// the function returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Looks for a part of a message, so a case can leave out the file name or the end of the text.
bool HasProblem(const SceneFileResult& r, const std::string& part) {
    for (const auto& p : r.problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

std::string AllProblems(const SceneFileResult& r) {
    std::string all;
    for (const auto& p : r.problems) all += p + "\n";
    return all;
}

class SceneFileTest : public testing_support::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The prefab library is global. It has to point at this test's folder before a scene
        // mentions a prefab.
        PrefabLibrary::SetFolder(folder.path);
        awakeCount = 0;
    }
    void TearDown() override {
        // The folder member is destroyed after TearDown, so the library lets go of the path first
        // and does not carry it into the next test.
        PrefabLibrary::SetFolder({});
        HeadlessTest::TearDown();
    }
    testing_support::TempFolder folder;
};

TEST_F(SceneFileTest, EveryFieldKindIsSet) {
    // The second argument is the name used in messages. The scene itself comes from the text, so
    // no file of that name has to exist.
    auto r = SceneFile::LoadText(R"({"objects": [{
        "name": "Rig", "tag": "Player", "layer": 3,
        "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": {"x": 2, "y": 2, "z": 2}},
        "components": [{"type": "Probe", "fields": {
            "flag": true, "count": -4, "speed": 1.5, "precise": 0.125, "text": "hello",
            "v2": [1, 2], "v3": {"x": 3, "y": 4}, "v4": [1, 2, 3, 4], "rot": [90, 0, 0],
            "tint": "#FF000080", "gear": "High",
            "points": [[0, 0, 1], [0, 0, 2]],
            "tuning": {"gain": 3, "names": ["a", "b"]}
        }}]
    }]})",
                                 "scenes/Kinds.json");
    ASSERT_TRUE(r.ok) << AllProblems(r);
    ASSERT_EQ(r.roots.size(), 1u);
    SceneObject& rig = *r.roots[0];
    EXPECT_EQ(rig.name, "Rig");
    EXPECT_EQ(rig.tag, "Player");
    EXPECT_EQ(rig.layer, 3);
    EXPECT_EQ(rig.transform().localPosition(), (Vector3{1, 2, 3}));
    // Rotations are given as angles in degrees but stored as quaternions, so reading the angle
    // back needs a tolerance.
    EXPECT_NEAR(rig.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(rig.transform().localScale(), (Vector3{2, 2, 2}));

    auto* p = rig.GetComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -4);
    EXPECT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->precise, 0.125);
    EXPECT_EQ(p->text, "hello");
    EXPECT_EQ(p->v2, (Vector2{1, 2}));
    // The file gave only x and y, and the missing z ends as 0.
    EXPECT_EQ(p->v3, (Vector3{3, 4, 0}));
    EXPECT_EQ(p->v4, (Vector4{1, 2, 3, 4}));
    EXPECT_NEAR(p->rot.eulerAngles().x, 90.0f, 1e-3f);
    EXPECT_EQ(p->tint.r, 1.0f);
    // The last pair of hex digits is the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(p->gear, Gear::High);
    EXPECT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->tuning.gain, 3.0f);
    EXPECT_EQ(p->tuning.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(awakeCount, 1);
}

TEST_F(SceneFileTest, ReferencesResolveBeforeAwake) {
    WriteFile(folder / "Crate.json", R"({"name": "Crate", "components": [{"type": "Extra"}]})");
    // A refers to B, which comes later in the file, and B refers back to A. Neither order of
    // building could satisfy both, so references have to wait until the objects exist.
    auto r = SceneFile::LoadText(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {
            "text": "a",
            "object": "@B/Child",
            "xform": "@B/Child",
            "other": "@B",
            "prefab": "#Crate",
            "route": ["@A", "@B:Transform", "@B/Child", null]
        }}]},
        {"name": "B", "components": [{"type": "Probe", "fields": {"text": "b", "other": "@A:Probe", "xform": ""}}],
         "children": [{"name": "Child"}]}
    ]})",
                                 "scenes/Refs.json");
    ASSERT_TRUE(r.ok) << AllProblems(r);
    auto* a = r.roots[0]->GetComponent<Probe>();
    auto* b = r.roots[1]->GetComponent<Probe>();
    SceneObject* child = &r.roots[1]->transform().GetChild(0)->sceneObject();
    // The same text "@B/Child" gives the object here and its transform on the next line. The type
    // of the field decides which is taken when no type is written.
    EXPECT_EQ(a->object.Get(), child);
    EXPECT_EQ(a->xform.Get(), &child->transform());
    EXPECT_EQ(a->other.Get(), b);
    EXPECT_EQ(b->other.Get(), a);
    // A "#" reference gives the library's own template, the same object that Get returns, not a
    // clone of it.
    EXPECT_EQ(a->prefab.Get(), PrefabLibrary::Get("Crate"));
    ASSERT_EQ(a->route.size(), 4u);
    EXPECT_EQ(a->route[0].Get(), &r.roots[0]->transform());
    EXPECT_EQ(a->route[1].Get(), &r.roots[1]->transform());
    EXPECT_EQ(a->route[2].Get(), &child->transform());
    // Inside an array null keeps its place as an empty handle, so the route still has four
    // entries. An empty string, as in B's xform, clears a reference too.
    EXPECT_FALSE(a->route[3]);
    EXPECT_FALSE(b->xform);
    EXPECT_EQ(a->seenInAwake, "b/Child") << "Awake runs after every reference of the file is resolved";
    EXPECT_EQ(b->seenInAwake, "a/none");
}

TEST_F(SceneFileTest, ProblemsNameFileObjectAndFieldAndNothingIsBuilt) {
    struct Case {
        const char* objects;
        const char* problem;
    };
    // The full messages give the file, the object's path from its root, the component and the
    // field, with an index or member for nested values such as "points[0]" or "tuning.gain". Some
    // cases check just the part that matters to them.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "Nope"}]})",
         R"(scenes/Bad.json: object "A": unknown component type "Nope")"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]})",
         R"(scenes/Bad.json: object "A", component Probe, field "sped": unknown field)"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})",
         R"(scenes/Bad.json: object "A/B", component Probe, field "speed": expected a number, got a string)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"other": "@Missing/Thing"}}]})",
         R"(object "A", component Probe, field "other": missing reference "@Missing/Thing": no object at "Missing/Thing")"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"other": "@A:Extra"}}]})",
         R"(field "other": missing reference "@A:Extra": the object has no component Extra)"},
        {R"({"name": "A", "components": [{"type": "Extra"}, {"type": "Probe", "fields": {"other": "@A:Extra"}}]})",
         R"(field "other": missing reference "@A:Extra": a Extra does not fit a field that holds a Probe)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"other": "@A/Nothing"}}]})",
         R"(no object at "A/Nothing")"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"prefab": "#NoSuchPrefab"}}]})",
         R"(field "prefab": missing reference "#NoSuchPrefab": prefab "NoSuchPrefab" has no file prefabs/NoSuchPrefab.json)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"gear": "Reverse"}}]})",
         R"(field "gear": unknown enum member "Reverse" (expected one of Low, High))"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"tuning": {"gain": true}}}]})",
         R"(field "tuning.gain": expected a number, got a boolean)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"points": [[1, 2]]}}]})",
         R"(field "points[0]": expected 3 numbers, got 2)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"tint": "#GG0000"}}]})",
         R"(field "tint": expected a colour)"},
        {R"({"name": "A", "components": [{"type": "Probe", "fields": {"object": "A"}}]})",
         R"(field "object": a reference is "@Path", "@Path:Type" or "#Prefab", got "A")"},
        {R"({"name": "A", "colour": "red"})", R"(object "A": unknown member "colour")"},
        {R"({"name": "A", "transform": {"position": [1, 2]}})",
         R"(object "A", field "transform.position": expected 3 numbers)"},
        {R"({"name": "A", "layer": 40})", R"(object "A", field "layer": expected an integer from 0 to 31)"},
        {R"({"prefab": "Ghost"})", R"(scenes/Bad.json: object "Ghost": prefab "Ghost" has no file prefabs/Ghost.json)"},
    };
    for (const auto& c : cases) {
        // Objects left over from an earlier case would spoil the count of zero below, so each case
        // starts with an empty runtime.
        Runtime::Reset();
        awakeCount = 0;
        LogCapture log;
        auto r = SceneFile::LoadText(std::string(R"({"objects": [)") + c.objects + "]}", "scenes/Bad.json");
        EXPECT_FALSE(r.ok) << c.objects;
        EXPECT_TRUE(HasProblem(r, c.problem)) << c.objects << "\n" << AllProblems(r);
        EXPECT_TRUE(r.roots.empty());
        // Each problem returned is also logged as one error, so the two counts must agree.
        EXPECT_EQ(log.CountLevel(LogLevel::Error), static_cast<int>(r.problems.size()));
        // Destroyed objects may still be waiting for removal, so they are flushed before counting.
        Runtime::FlushDestroys();
        EXPECT_EQ(Runtime::ObjectCount(), 0) << "a bad file builds nothing: " << c.objects;
        EXPECT_EQ(awakeCount, 0) << c.objects;
    }
}

TEST_F(SceneFileTest, OneLoadReportsEveryProblemAndMalformedJson) {
    auto r = SceneFile::LoadText(R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "Probe", "fields": {"count": 1.5, "other": "@Gone"}}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "Probe", "fields": {"speed": []}}]}]}
    ], "extra": 1})",
                                 "scenes/Many.json");
    EXPECT_FALSE(r.ok);
    // The five are the unknown type Nope, the fraction in count, the reference to Gone, the array
    // given for speed, and the unknown member extra. Loading goes on past a problem, even into
    // nested children.
    EXPECT_EQ(r.problems.size(), 5u) << AllProblems(r);

    auto broken = SceneFile::LoadText("{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scenes/Broken.json");
    EXPECT_FALSE(broken.ok);
    ASSERT_EQ(broken.problems.size(), 1u);
    // The closing brace after the stray comma is the 16th character of the second line, counting
    // its two leading spaces.
    EXPECT_TRUE(broken.problems[0].starts_with("scenes/Broken.json: malformed JSON: parse error at line 2, column 16"))
        << broken.problems[0];

    auto missing = SceneFile::Load(folder / "nothing.json", "scenes/Nothing.json");
    EXPECT_FALSE(missing.ok);
    // The message uses the name passed in, not the path on disk.
    EXPECT_EQ(missing.problems, std::vector<std::string>{"scenes/Nothing.json: no such file"});
}

TEST_F(SceneFileTest, HugeNumbersAndDeepNestingAreProblemsOfTheFile) {
    const std::string deepValue = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        std::string fields;
        const char* problem;
    };
    // 1e400 is too big for a double and already fails in the parser. 1e300 and 1e39 parse but do
    // not fit a float, so they are reported with the name of the field.
    const Case cases[] = {
        {R"({"speed": 1e400})", "malformed JSON: number overflow parsing '1e400'"},
        {R"({"speed": 1e300})", "field \"speed\": number out of range"},
        {R"({"v3": [0, 1e39, 0]})", "field \"v3\": element 1 is out of range, expected a number"},
        {R"({"text": )" + deepValue + "}", "malformed JSON: nesting deeper than 128 levels at byte"},
        {R"({"tuning": {"names": )" + deepValue + "}}", "malformed JSON: nesting deeper than 128 levels"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string text =
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": )" + c.fields + "}]}]}";
        SCOPED_TRACE(c.fields.substr(0, 40));
        auto r = SceneFile::LoadText(text, "scenes/Odd.json");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(HasProblem(r, c.problem)) << AllProblems(r);
        EXPECT_FALSE(SceneObject::Find("A")) << "nothing is built";

        // The same text checked as a scene file and taken as a prefab.
        const std::string name = "Odd" + std::to_string(++n);
        WriteFile(folder / (name + ".json"), text);
        const auto checked = SceneFile::Check(folder / (name + ".json"), "scenes/" + name + ".json");
        // Exactly one problem is expected from the check and from the library, so a refusal must
        // not bring follow-up messages with it.
        ASSERT_EQ(checked.size(), 1u);
        EXPECT_NE(checked[0].find(c.problem), std::string::npos) << checked[0];
        std::vector<std::string> problems;
        EXPECT_FALSE(PrefabLibrary::Get(name, &problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

TEST_F(SceneFileTest, PrefabInstancesCarryFieldsAndTakeOverrides) {
    WriteFile(folder / "Truck.json", R"({
        "name": "Truck", "tag": "Truck",
        "components": [{"type": "Probe", "fields": {"text": "truck", "count": 7, "xform": "@Bed", "object": "@.",
                                                   "tuning": {"gain": 4}}}],
        "children": [{"name": "Bed", "transform": {"position": [0, 1, -2]},
                      "components": [{"type": "Probe", "fields": {"text": "bed", "other": "@.:Probe"}}]}]
    })");
    // The first truck is a plain instance. The second changes a field of its probe, adds a
    // component, moves the existing Bed and adds a Cab. The driver refers to the second truck by
    // the name given in the scene.
    auto r = SceneFile::LoadText(R"({"objects": [
        {"prefab": "Truck"},
        {"prefab": "Truck", "name": "Truck2", "transform": {"position": [5, 0, 0]},
         "components": [{"type": "Probe", "fields": {"count": 9}}, {"type": "Extra", "fields": {"level": 2}}],
         "children": [{"name": "Bed", "transform": {"position": [0, 3, 0]}}, {"name": "Cab"}]},
        {"name": "Driver", "components": [{"type": "Probe", "fields": {"xform": "@Truck2/Bed", "other": "@Truck2"}}]}
    ]})",
                                 "scenes/Yard.json");
    ASSERT_TRUE(r.ok) << AllProblems(r);
    ASSERT_EQ(r.roots.size(), 3u);

    // The template comes from the library and is not one of the three roots, although loading the
    // scene already needed it.
    SceneObject* tmpl = PrefabLibrary::Get("Truck");
    ASSERT_TRUE(tmpl);
    EXPECT_FALSE(tmpl->activeSelf()) << "the template is inactive";
    EXPECT_EQ(SceneObject::Find("Truck"), r.roots[0]) << "the template is not found among scene objects";

    SceneObject& first = *r.roots[0];
    auto* probe = first.GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(first.tag, "Truck");
    EXPECT_EQ(probe->text, "truck");
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->tuning.gain, 4.0f);
    Transform* bed = first.transform().Find("Bed");
    ASSERT_TRUE(bed);
    EXPECT_EQ(probe->xform.Get(), bed) << "references inside the prefab point into the clone";
    EXPECT_EQ(probe->object.Get(), &first);
    // The path "@.:Probe" starts at the prefab's root, so the probe on the bed finds the one on
    // its own truck, not the template's or the other truck's.
    EXPECT_EQ(bed->GetComponent<Probe>()->other.Get(), probe);

    SceneObject& second = *r.roots[1];
    EXPECT_EQ(second.name, "Truck2");
    EXPECT_EQ(second.transform().localPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(second.GetComponents<Probe>().size(), 1u) << "a component entry of the prefab's type changes it";
    EXPECT_EQ(second.GetComponent<Probe>()->count, 9);
    // The override names count alone, so the text still comes from the prefab.
    EXPECT_EQ(second.GetComponent<Probe>()->text, "truck");
    ASSERT_TRUE(second.GetComponent<Extra>());
    EXPECT_EQ(second.GetComponent<Extra>()->level, 2);
    EXPECT_EQ(second.transform().childCount(), 2) << "Bed is changed, Cab is added";
    EXPECT_EQ(second.transform().Find("Bed")->localPosition(), (Vector3{0, 3, 0}));
    ASSERT_TRUE(second.transform().Find("Cab"));

    auto* driver = r.roots[2]->GetComponent<Probe>();
    // Scene references find children that came from a prefab, after the instance has been renamed
    // and its overrides applied.
    EXPECT_EQ(driver->xform.Get(), second.transform().Find("Bed"));
    EXPECT_EQ(driver->other.Get(), second.GetComponent<Probe>());
    EXPECT_EQ(awakeCount, 5) << "two trucks with two probes each, and the driver; none for the template";

    // Runtime clones of the template carry the same fields.
    SceneObject* third = Instantiate(*tmpl);
    EXPECT_EQ(third->GetComponent<Probe>()->count, 7);
    EXPECT_EQ(third->GetComponent<Probe>()->xform.Get(), third->transform().Find("Bed"));
}

TEST_F(SceneFileTest, PlacementsOverrideFieldsOfNestedChildrenOfTheirOwnInstanceOnly) {
    // A site prop laid out as a placement: its parts sit two levels down.
    WriteFile(folder / "Site/Stake.json", R"({"name": "Stake", "children": [
        {"name": "Post", "transform": {"position": [0, 0.45, 0]}, "children": [
            {"name": "HitVolume", "components": [{"type": "Probe", "fields": {"text": "post", "count": 1, "object": "@Post"}}]}]},
        {"name": "Flag", "components": [{"type": "Extra", "fields": {"level": 3}}]}]})");
    // Nested entries are matched to the prefab's children by name at each level, so Post and then
    // HitVolume lead to the existing probe. Stake2 has no overrides and serves as the comparison.
    auto r = SceneFile::LoadText(R"({"objects": [
        {"name": "Marker"},
        {"name": "Site", "children": [
            {"prefab": "Site/Stake", "name": "Stake1", "transform": {"position": [2, 0, -4]},
             "children": [{"name": "Post", "children": [{"name": "HitVolume",
                             "components": [{"type": "Probe", "fields": {"count": 5, "xform": "@Marker"}}]}]},
                          {"name": "Flag", "components": [{"type": "Extra", "enabled": false}]}]},
            {"prefab": "Site/Stake", "name": "Stake2", "transform": {"position": [3, 0, -4]}}]}
    ]})",
                                 "scenes/Yard.json");
    ASSERT_TRUE(r.ok) << AllProblems(r);
    Transform* stake1 = r.roots[1]->transform().Find("Stake1");
    Transform* stake2 = r.roots[1]->transform().Find("Stake2");
    // Both pointers are followed below, so the test stops here if a placement is missing.
    ASSERT_TRUE(stake1 && stake2);
    EXPECT_EQ(stake1->childCount(), 2) << "the entries change the prefab's children, they add none";
    auto* changed = stake1->Find("Post/HitVolume")->GetComponent<Probe>();
    auto* plain = stake2->Find("Post/HitVolume")->GetComponent<Probe>();
    ASSERT_TRUE(changed && plain);
    EXPECT_EQ(changed->count, 5);
    EXPECT_EQ(changed->text, "post") << "fields the placement does not name keep the prefab's values";
    EXPECT_EQ(changed->xform.Get(), &r.roots[0]->transform()) << "a placement's paths start at the scene's roots";
    EXPECT_EQ(changed->object.Get(), &stake1->Find("Post")->sceneObject()) << "the prefab's own paths stay its own";
    EXPECT_FALSE(stake1->Find("Flag")->GetComponent<Extra>()->enabled());
    // The entry for Flag switches the component off without listing fields, so the level of 3 from
    // the prefab remains.
    EXPECT_EQ(stake1->Find("Flag")->GetComponent<Extra>()->level, 3);

    EXPECT_EQ(plain->count, 1) << "another placement of the same prefab is untouched";
    EXPECT_FALSE(plain->xform);
    EXPECT_TRUE(stake2->Find("Flag")->GetComponent<Extra>()->enabled());
    // A change written into the shared template would also reach later clones, so it is checked
    // apart from the second placement.
    auto* tmplProbe = PrefabLibrary::Get("Site/Stake")->transform().Find("Post/HitVolume")->GetComponent<Probe>();
    EXPECT_EQ(tmplProbe->count, 1) << "and so is the template";
    // The override passes through Post without giving it a transform, so Post keeps its 0.45
    // height, added to the placement's (2, 0, -4).
    EXPECT_EQ(stake1->Find("Post")->position(), (Vector3{2, 0.45f, -4}));
}

TEST_F(SceneFileTest, PrefabsAreBuiltOnceAndRebuiltAfterAReset) {
    // A prefab file may also have the scene form, an "objects" list, instead of a single object at
    // the top.
    WriteFile(folder / "UI/Button.json", R"({"objects": [{"name": "Button", "components": [{"type": "Extra"}]}]})");
    SceneObject* first = PrefabLibrary::Get("UI/Button");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "Button");
    // The second request returns the same template, so pointers to it can be compared, as other
    // tests here do.
    EXPECT_EQ(PrefabLibrary::Get("UI/Button"), first);
    // A prefab's name is its path below the folder without the extension.
    EXPECT_EQ(PrefabLibrary::Names(), std::vector<std::string>{"UI/Button"});
    // The reset ends the life of the first template, so the old pointer is not used again. The
    // library has to build a new one instead of handing out the old.
    Runtime::Reset();
    SceneObject* again = PrefabLibrary::Get("UI/Button");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsAlive());

    LogCapture log;
    // A name that climbs out of the prefab folder gives no prefab.
    EXPECT_FALSE(PrefabLibrary::Get("../Button"));
    WriteFile(folder / "Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
    std::vector<std::string> problems;
    // The file asks for itself while it is still being built. Without a check for this the
    // building would never end, so it is reported at the inner object, "Loop/Loop".
    EXPECT_FALSE(PrefabLibrary::Get("Loop", &problems));
    EXPECT_EQ(problems,
              std::vector<std::string>{
                  R"(prefabs/Loop.json: object "Loop/Loop": prefab "Loop" contains itself (prefabs/Loop.json))"});

    // A broken prefab reports its own problems once; each use of it names it.
    WriteFile(folder / "Bent.json", R"({"name": "Bent", "components": [{"type": "Extra", "fields": {"level": "x"}}]})");
    auto r =
        SceneFile::LoadText(R"({"objects": [{"prefab": "Bent"}, {"prefab": "Bent", "name": "Two"}]})", "scenes/B.json");
    // The whole list is compared, in order: the prefab's own problem comes first, at its first
    // use, followed by one line for each of the two placements. The second placement does not
    // repeat the details.
    EXPECT_EQ(
        r.problems,
        (std::vector<std::string>{
            R"(prefabs/Bent.json: object "Bent", component Extra, field "level": expected an integer, got a string)",
            R"(scenes/B.json: object "Bent": prefab "Bent" has problems (prefabs/Bent.json))",
            R"(scenes/B.json: object "Two": prefab "Bent" has problems (prefabs/Bent.json))"}));
}

}  // namespace
