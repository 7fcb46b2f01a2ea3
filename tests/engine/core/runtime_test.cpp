#include "engine/core/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/single_instance.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

class Recorder : public Component {
    GB_COMPONENT(Recorder, Component)
public:
    std::string label;
    int counter = 0;
    Handle<SceneObject> buddy;
    GB_FIELDS(label, counter, buddy)
    GB_METHODS(Bump, Add)

    void Bump() { ++counter; }
    void Add(int n) { counter += n; }

    void Awake() override { journal.push_back("Awake " + label); }
    void OnEnable() override { journal.push_back("OnEnable " + label); }
    void Start() override { journal.push_back("Start " + label); }
    void Update() override { journal.push_back("Update " + label); }
    void LateUpdate() override { journal.push_back("LateUpdate " + label); }
    void OnDisable() override { journal.push_back("OnDisable " + label); }
    void OnDestroy() override { journal.push_back("OnDestroy " + label); }
};

class Manager : public Component {
    GB_COMPONENT(Manager, Component)
public:
    void Awake() override { SingleInstance<Manager>::Claim(this); }
};

Recorder* MakeRecorder(const std::string& name, Transform* parent = nullptr) {
    auto* o = SceneObject::Create(name, parent);
    auto* r = o->AddComponent<Recorder>();
    r->label = name;
    return r;
}

class Spawner : public Component {
    GB_COMPONENT(Spawner, Component)
public:
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        MakeRecorder("Late");
    }
};

class Thrower : public Component {
    GB_COMPONENT(Thrower, Component)
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Steps from several component types, to check the frame visits them in creation order.
class LateOnly : public Component {
    GB_COMPONENT(LateOnly, Component)
public:
    std::string label;
    void LateUpdate() override { journal.push_back("LateUpdate " + label); }
};

class FixedOnly : public Component {
    GB_COMPONENT(FixedOnly, Component)
public:
    std::string label;
    void FixedUpdate() override { journal.push_back("FixedUpdate " + label); }
};

// Declares its step after the macro, so it is private.
class PrivateStep : public Component {
    GB_COMPONENT(PrivateStep, Component)
    void Update() override { journal.push_back("Update private"); }
};

class Quiet : public Component {
    GB_COMPONENT(Quiet, Component)
};

// A subclass without its own macro still gets the steps it adds.
class LoudQuiet : public Quiet {
public:
    void Update() override { journal.push_back("Update loud"); }
};

// Destroys its victim during Update and frees it at once.
class Flusher : public Component {
    GB_COMPONENT(Flusher, Component)
public:
    Handle<SceneObject> victim;
    void Update() override {
        journal.push_back("Update flusher");
        if (victim) {
            Destroy(victim.Get());
            Runtime::FlushDestroys();
        }
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Runtime::Reset();
        journal.clear();
    }
    void TearDown() override { Runtime::Reset(); }
};

std::vector<std::string> Filter(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& line : journal)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

}  // namespace

TEST_F(RuntimeTest, EveryCreationStepOfASceneRunsBeforeAnyStart) {
    SceneManager::SetSceneBuilder([](const std::string&) {
        // Fields set after AddComponent, as a scene file does, are seen by Awake because
        // the load is one creation batch.
        for (const char* name : {"A", "B", "C"}) MakeRecorder(name);
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
    Runtime::Step(1.0f / 60);
    const std::vector<std::string> expected = {
        "Awake A", "OnEnable A", "Awake B",  "OnEnable B", "Awake C",      "OnEnable C",   "Start A",     "Start B",
        "Start C", "Update A",   "Update B", "Update C",   "LateUpdate A", "LateUpdate B", "LateUpdate C"};
    EXPECT_EQ(journal, expected);
}

TEST_F(RuntimeTest, EachStepVisitsTheComponentsThatHaveItInCreationOrder) {
    MakeRecorder("A");
    auto* late = SceneObject::Create("L")->AddComponent<LateOnly>();
    late->label = "L";
    auto* fixed = SceneObject::Create("F")->AddComponent<FixedOnly>();
    fixed->label = "F";
    SceneObject::Create("P")->AddComponent<PrivateStep>();
    SceneObject::Create("Q")->AddComponent<Quiet>();
    SceneObject::Create("Loud")->AddComponent<LoudQuiet>();
    MakeRecorder("B");
    Runtime::Step(0.02f);
    const std::vector<std::string> steps = Filter("FixedUpdate"), updates = Filter("Update"),
                                   lates = Filter("LateUpdate");
    EXPECT_EQ(steps, std::vector<std::string>{"FixedUpdate F"});
    EXPECT_EQ(updates, (std::vector<std::string>{"Update A", "Update private", "Update loud", "Update B"}));
    EXPECT_EQ(lates, (std::vector<std::string>{"LateUpdate A", "LateUpdate L", "LateUpdate B"}));

    // Disabled and re-enabled in the middle of the list: skipped, then back in its place.
    late->SetEnabled(false);
    journal.clear();
    Runtime::Step(0.02f);
    EXPECT_EQ(Filter("LateUpdate"), (std::vector<std::string>{"LateUpdate A", "LateUpdate B"}));
    late->SetEnabled(true);
    journal.clear();
    Runtime::Step(0.02f);
    EXPECT_EQ(Filter("LateUpdate"), (std::vector<std::string>{"LateUpdate A", "LateUpdate L", "LateUpdate B"}));
}

TEST_F(RuntimeTest, ObjectsFreedDuringUpdateDoNotMakeTheFrameSkipOthers) {
    // The victim comes first in the frame, so freeing it would shift everything after the flusher.
    Recorder* victim = MakeRecorder("Victim");
    auto* flusher = SceneObject::Create("Flusher")->AddComponent<Flusher>();
    MakeRecorder("After");
    Runtime::Step(1.0f / 60);
    journal.clear();
    flusher->victim = &victim->sceneObject();
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Update"), (std::vector<std::string>{"Update Victim", "Update flusher", "Update After"}));
    EXPECT_EQ(Filter("LateUpdate"), std::vector<std::string>{"LateUpdate After"});
    EXPECT_EQ(Filter("OnDestroy"), std::vector<std::string>{"OnDestroy Victim"});
    journal.clear();
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Update"), (std::vector<std::string>{"Update flusher", "Update After"}));
}

TEST_F(RuntimeTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
    SceneObject::Create("S")->AddComponent<Spawner>();
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Start"), std::vector<std::string>{});
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Start"), std::vector<std::string>{"Start Late"});
    const auto updates = Filter("Update");
    ASSERT_EQ(updates.size(), 1u);
}

TEST_F(RuntimeTest, DestroyedObjectHandleReadsEmptyInTheSameFrame) {
    Recorder* r = MakeRecorder("Doomed");
    auto* child = MakeRecorder("Child", &r->transform());
    Handle<SceneObject> handle(&r->sceneObject());
    Handle<Recorder> childHandle(child);
    Runtime::Step(1.0f / 60);
    journal.clear();

    Destroy(&r->sceneObject());
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(SceneObject::Find("Doomed"), nullptr);
    EXPECT_TRUE(journal.empty()) << "OnDestroy waits for the end of the frame";

    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Update").size(), 0u);
    EXPECT_EQ(Filter("OnDestroy"), (std::vector<std::string>{"OnDestroy Doomed", "OnDestroy Child"}));
    EXPECT_EQ(Runtime::ObjectCount(), 0);
}

TEST_F(RuntimeTest, DelayedDestroyWaitsForScaledTime) {
    Recorder* r = MakeRecorder("Later");
    Handle<SceneObject> handle(&r->sceneObject());
    Destroy(&r->sceneObject(), 0.5f);
    Runtime::Simulate(0.4f);
    EXPECT_TRUE(handle);
    Runtime::Simulate(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(RuntimeTest, SceneLoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    SceneManager::SetBuildList({"First", "Second"});
    SceneManager::SetSceneBuilder([](const std::string& name) {
        MakeRecorder(name + "Object");
        return true;
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("First"));
    Recorder* keeper = MakeRecorder("Keeper");
    DontDestroyOnLoad(&keeper->sceneObject());
    Handle<Recorder> keeperHandle(keeper);
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);

    SceneManager::LoadScene(1);
    EXPECT_NE(SceneObject::Find("FirstObject"), nullptr) << "the load waits for the end of the frame";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_EQ(SceneObject::Find("FirstObject"), nullptr);
    EXPECT_NE(SceneObject::Find("SecondObject"), nullptr);
    EXPECT_TRUE(keeperHandle);
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
}

TEST_F(RuntimeTest, ADuplicateSingleInstanceDestroysItself) {
    auto* first = SceneObject::Create("First")->AddComponent<Manager>();
    auto* second = SceneObject::Create("Second")->AddComponent<Manager>();
    Handle<SceneObject> secondObject(&second->sceneObject());
    EXPECT_EQ(SingleInstance<Manager>::Get(), first);
    EXPECT_FALSE(secondObject);

    Destroy(&first->sceneObject());
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(SingleInstance<Manager>::Get(), nullptr) << "a destroyed instance counts as absent";
    auto* third = SceneObject::Create("Third")->AddComponent<Manager>();
    EXPECT_EQ(SingleInstance<Manager>::Get(), third);
}

TEST_F(RuntimeTest, AClonedTemplateCarriesItsFieldsAndItsInnerReferences) {
    SceneObject* templ = CreateTemplate("Cell");
    auto* inner = SceneObject::Create("Inner", &templ->transform());
    auto* r = templ->AddComponent<Recorder>();
    r->label = "template";
    r->counter = 7;
    r->buddy = inner;
    templ->tag = "Dirt";
    templ->layer = 9;
    EXPECT_TRUE(journal.empty()) << "templates are never created";
    EXPECT_EQ(SceneObject::Find("Cell"), nullptr);

    SceneObject* clone = Instantiate(*templ, Vector3{1, 2, 3}, Quaternion::identity());
    auto* cr = clone->GetComponent<Recorder>();
    ASSERT_NE(cr, nullptr);
    EXPECT_NE(cr, r);
    EXPECT_EQ(cr->label, "template");
    EXPECT_EQ(cr->counter, 7);
    EXPECT_EQ(clone->tag, "Dirt");
    EXPECT_EQ(clone->layer, 9);
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_EQ(clone->transform().position(), (Vector3{1, 2, 3}));
    ASSERT_TRUE(cr->buddy);
    EXPECT_EQ(cr->buddy.Get(), &clone->transform().GetChild(0)->sceneObject()) << "points into the clone";
    EXPECT_EQ(Filter("Awake"), std::vector<std::string>{"Awake template"});
}

TEST_F(RuntimeTest, DeactivationDisablesTheSubtreeAndReactivationEnablesIt) {
    Recorder* parent = MakeRecorder("P");
    Recorder* child = MakeRecorder("C", &parent->transform());
    Runtime::Step(1.0f / 60);
    journal.clear();
    parent->sceneObject().SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDisable P", "OnDisable C"}));
    EXPECT_FALSE(child->sceneObject().activeInHierarchy());
    EXPECT_TRUE(child->sceneObject().activeSelf());
    Runtime::Step(1.0f / 60);
    EXPECT_TRUE(Filter("Update").empty());
    parent->sceneObject().SetActive(true);
    Runtime::Step(1.0f / 60);
    EXPECT_EQ(Filter("Update"), (std::vector<std::string>{"Update P", "Update C"}));
}

TEST_F(RuntimeTest, ObjectCreatedInactiveIsAwokenOnlyWhenActivated) {
    Runtime::BeginCreationBatch();
    Recorder* r = MakeRecorder("Sleeper");
    r->sceneObject().SetActive(false);
    Runtime::EndCreationBatch();
    EXPECT_TRUE(journal.empty());
    r->sceneObject().SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake Sleeper", "OnEnable Sleeper"}));
}

TEST_F(RuntimeTest, MessagesByNameReachRegisteredMethods) {
    LogCapture log;
    Recorder* r = MakeRecorder("Target");
    EXPECT_TRUE(r->sceneObject().SendMessage("Bump"));
    EXPECT_TRUE(r->sceneObject().SendMessage("Add", 5));
    EXPECT_EQ(r->counter, 6);
    EXPECT_FALSE(r->sceneObject().SendMessage("Nothing", {}, true));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SendMessage Nothing has no receiver on Target!"));
}

TEST_F(RuntimeTest, InvokeCallsAfterScaledDelayAndCancels) {
    Recorder* r = MakeRecorder("Inv");
    r->Invoke("Bump", 0.5f);
    EXPECT_TRUE(r->IsInvoking("Bump"));
    Runtime::Simulate(0.45f);
    EXPECT_EQ(r->counter, 0);
    Runtime::Simulate(0.1f);
    EXPECT_EQ(r->counter, 1);
    EXPECT_FALSE(r->IsInvoking("Bump"));

    r->InvokeRepeating("Bump", 0.1f, 0.1f);
    Runtime::Simulate(0.35f);
    r->CancelInvoke("Bump");
    const int afterCancel = r->counter;
    EXPECT_GE(afterCancel, 3);
    Runtime::Simulate(0.5f);
    EXPECT_EQ(r->counter, afterCancel);
}

TEST_F(RuntimeTest, ExceptionsInAStepAreLoggedNotThrown) {
    LogCapture log;
    SceneObject::Create("T")->AddComponent<Thrower>();
    Recorder* r = MakeRecorder("After");
    EXPECT_NO_THROW(Runtime::Step(1.0f / 60));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Thrower.Update on T: boom"));
    EXPECT_EQ(Filter("Update After").size(), 1u);
    (void)r;
}

TEST_F(RuntimeTest, FindByNamePathTagAndType) {
    Recorder* root = MakeRecorder("Excavator");
    auto* twist = SceneObject::Create("Bone_Twist", &root->transform());
    twist->tag = "Bone";
    MakeRecorder("Inactive")->sceneObject().SetActive(false);
    EXPECT_EQ(SceneObject::Find("Excavator/Bone_Twist"), twist);
    EXPECT_EQ(SceneObject::Find("Bone_Twist"), twist);
    EXPECT_EQ(SceneObject::FindWithTag("Bone"), twist);
    EXPECT_EQ(SceneObject::Find("Inactive"), nullptr);
    EXPECT_NE(SceneObject::FindIncludingInactive("Inactive"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    EXPECT_EQ(FindObjectOfType<Recorder>(), root);
    // By type name: only live, active and enabled ones count.
    EXPECT_EQ(FindObjectOfTypeName("Recorder"), root);
    EXPECT_EQ(FindObjectOfTypeName("NoSuchType"), nullptr);
    root->SetEnabled(false);
    EXPECT_EQ(FindObjectOfTypeName("Recorder"), nullptr);
}
