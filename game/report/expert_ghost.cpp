/*
 * Shows a recorded expert run as a see-through copy of the player's machine and tells how far the
 * player is ahead or behind. A scene hook adds the component to levels that have a recording with
 * ghost samples; Start looks that recording up by scene name and Build copies the machine once.
 * From then on Update advances one clock, which drives both the pose taken from the samples and
 * the comparison of job progress. Without a recording nothing is built or updated.
 */
#include "game/report/expert_ghost.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loaded_hook.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/io/player_prefs.h"
#include "engine/reflect/prefab_library.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/time.h"
#include "engine/ui/core/canvas.h"
#include "game/excavator/excavator_animator_controller.h"
#include "game/excavator/hydraulic_cylinder.h"
#include "game/localization/game_texts.h"
#include "game/objectives/job_progress.h"
#include "game/report/expert_reference.h"
#include "game/report/play_tape.h"
#include "game/report/report_texts.h"
#include "game/scoring/score_manager.h"

namespace game {

GB_REGISTER_COMPONENT(ExpertGhost);

namespace {

// Copies the machine's parts under parent: the same names, local poses and active states, the
// same meshes in see-through materials; cameras and canvases stay behind. copies maps each part
// to its copy.
void Mirror(const engine::Transform& from, engine::Transform& parent, float opacity, int depth,
            std::unordered_map<const engine::Transform*, engine::Transform*>& copies) {
    // Bounds the recursion; parts nested deeper than this are left out of the copy.
    if (depth > 64) return;
    for (const engine::Transform* child : from.Children()) {
        const engine::SceneObject& source = child->sceneObject();
        // Skips the whole branch, so parts below a camera or canvas get no copy and no entry in
        // copies.
        if (source.GetComponent<engine::Camera>() || source.GetComponent<engine::Canvas>()) continue;
        engine::SceneObject* copy = engine::SceneObject::Create(source.name, &parent);
        copies[child] = &copy->transform();
        copy->transform().SetLocalPose(child->localPosition(), child->localRotation());
        copy->transform().SetLocalScale(child->localScale());
        const engine::MeshFilter* filter = source.GetComponent<engine::MeshFilter>();
        const engine::MeshRenderer* renderer = source.GetComponent<engine::MeshRenderer>();
        // A part without a mesh still has its bare copy, because its children hang from it and a
        // cylinder may use it as an anchor.
        if (filter && renderer && filter->sharedMesh()) {
            copy->AddComponent<engine::MeshFilter>()->SetSharedMesh(filter->sharedMesh());
            auto* drawn = copy->AddComponent<engine::MeshRenderer>();
            // Cloned because the material is shared: tinting it directly would turn the player's
            // own machine to glass as well.
            std::shared_ptr<engine::Material> material = renderer->sharedMaterial()
                                                             ? renderer->sharedMaterial()->Clone()
                                                             : engine::MaterialLibrary::Default()->Clone();
            // A pale blue glass of the machine, whatever its paint.
            material->color = engine::Color{0.55f, 0.8f, 1.0f, opacity};
            material->emission = engine::Color{0.08f, 0.16f, 0.25f, 1.0f};
            material->blend = engine::MaterialBlend::Transparent;
            // Without the texture the tint alone decides the look.
            material->mainTexture.reset();
            drawn->SetSharedMaterial(std::move(material));
            drawn->castShadows = false;
            drawn->receiveShadows = false;
        }
        Mirror(*child, copy->transform(), opacity, depth + 1, copies);
        // Uses the part's own flag, not the state inherited from its parents; the copied parents
        // pass theirs on in the same way.
        if (!source.activeSelf()) copy->SetActive(false);
    }
}

// The cylinders stretch between the copied anchors as the machine's do between its own.
void MirrorCylinders(const engine::Transform& machine,
                     const std::unordered_map<const engine::Transform*, engine::Transform*>& copies) {
    // Gives null for an anchor that is unset or lies in a branch Mirror skipped. The map must be
    // complete by now, since an anchor can sit anywhere in the machine.
    auto copyOf = [&copies](const engine::Handle<engine::Transform>& part) -> engine::Transform* {
        const auto it = copies.find(part.Get());
        return it == copies.end() ? nullptr : it->second;
    };
    for (const HydraulicCylinder* cylinder : machine.sceneObject().GetComponentsInChildren<HydraulicCylinder>(true)) {
        const auto it = copies.find(&cylinder->transform());
        // Mirror enters only the parts below the machine, so a cylinder on the machine object
        // itself, or in a skipped branch, has no copy to go on.
        if (it == copies.end()) continue;
        auto* copy = it->second->sceneObject().AddComponent<HydraulicCylinder>();
        copy->baseAnchor = copyOf(cylinder->baseAnchor);
        copy->rodAnchor = copyOf(cylinder->rodAnchor);
        copy->barrel = copyOf(cylinder->barrel);
        copy->rod = copyOf(cylinder->rod);
        copy->barrelLength = cylinder->barrelLength;
        copy->barrelDiameter = cylinder->barrelDiameter;
        copy->rodLength = cylinder->rodLength;
        copy->rodDiameter = cylinder->rodDiameter;
    }
}

}  // namespace

// An unset choice reads as 0, so the ghost is off until the player turns it on.
bool ExpertGhost::Enabled() { return engine::PlayerPrefs::GetInt(SettingKey, 0) == 1; }

void ExpertGhost::SetEnabled(bool on) { engine::PlayerPrefs::SetInt(SettingKey, on ? 1 : 0); }

void ExpertGhost::InstallForLevels() {
    // Being a local static, the hook is made on the first call only; further calls do not add a
    // second one. The setting is read at each scene load, so a change takes effect with the next
    // level.
    static engine::SceneLoadedHook installer([](engine::Scene& scene) {
        if (!ExpertGhost::Enabled() || PlayTape::Instance().Replaying()) return;
        // A scene counts as a level only when it has both a score manager and a rig.
        if (!ScoreManager::instance() || !ExcavatorAnimatorController::instance()) return;
        if (engine::FindObjectOfType<ExpertGhost>()) return;
        const PlayRecording* expert = ExpertReference::RecordingFor(scene.name);
        if (!expert || expert->ghost.empty()) return;
        engine::SceneObject* holder = nullptr;
        if (const engine::SceneObject* prefab = engine::PrefabLibrary::Get(ExpertGhost::LabelPrefab))
            holder = engine::Instantiate(*prefab);
        // Falls back to a bare object when there is no prefab; the ghost then still runs, and
        // Update passes over a missing label.
        if (!holder) holder = engine::SceneObject::Create("ExpertGhost");
        if (!holder->GetComponent<ExpertGhost>()) holder->AddComponent<ExpertGhost>();
    });
}

// Gives the pose at a time in seconds, blended linearly between the two samples around it. Times
// up to zero give the first sample, and times past the end hold the last one reached. It walks the
// frames from the start on each call, because their steps vary in length.
GhostSample ExpertGhost::SampleAt(const PlayRecording& r, double at) {
    if (r.ghost.empty()) return {};
    // Sample i is the pose before frame i * GhostInterval; the frames' steps say when that was.
    double t = 0.0;
    double previousTime = 0.0;
    size_t previous = 0;
    for (size_t frame = 0; frame < r.frames.size(); ++frame) {
        if (frame % PlayRecording::GhostInterval == 0) {
            const size_t i = frame / PlayRecording::GhostInterval;
            if (i >= r.ghost.size()) break;
            if (t >= at) {
                // Besides the first sample, this catches two samples at the same time, where the
                // share below would divide by zero.
                if (i == 0 || t <= previousTime) return r.ghost[i];
                // With samples at 1.0 and 1.2 seconds, a time of 1.05 gives a share of 0.25, so a
                // channel going from 0.4 to 0.8 reads 0.5.
                const float share = static_cast<float>((at - previousTime) / (t - previousTime));
                GhostSample s;
                for (size_t c = 0; c < s.channels.size(); ++c)
                    s.channels[c] = r.ghost[previous].channels[c] +
                                    (r.ghost[i].channels[c] - r.ghost[previous].channels[c]) * share;
                s.progress = r.ghost[previous].progress + (r.ghost[i].progress - r.ghost[previous].progress) * share;
                return s;
            }
            previous = i;
            previousTime = t;
        }
        // Added after the sample check, so that t there is the time before the frame, as the
        // samples are.
        t += r.frames[frame].step;
    }
    return r.ghost[std::min(previous, r.ghost.size() - 1)];
}

// Compares when both reached the same progress: if the player is at half the job after 40 seconds
// and the expert was there after 30, the result is 10; at 25 seconds it would be -5. Positive
// means behind.
std::optional<double> ExpertGhost::SecondsBehind(const PlayRecording& r, float progress, double at) {
    // At zero progress the expert's first sample would already match and the player would seem to
    // fall behind from the start, so there is no answer yet. The negated test also turns away NaN.
    if (r.ghost.empty() || !(progress > 0.0f)) return std::nullopt;
    double t = 0.0;
    for (size_t frame = 0; frame < r.frames.size(); ++frame) {
        if (frame % PlayRecording::GhostInterval == 0) {
            const size_t i = frame / PlayRecording::GhostInterval;
            // Takes the first sample that has got this far, without blending, so the result moves
            // in steps of the sample spacing.
            if (i < r.ghost.size() && r.ghost[i].progress >= progress) return at - t;
        }
        t += r.frames[frame].step;
    }
    // Further than the expert's samples reach: ahead of the expert's whole run.
    return at - t;
}

std::string ExpertGhost::Describe(double behind) {
    // Whole seconds only: 0.4 either way reads as level with the expert, 2.6 as 3.
    const long whole = std::lround(std::fabs(behind));
    if (whole == 0) return GameTexts::Tr(report_texts::LevelWithExpert);
    std::string text = GameTexts::Tr(behind > 0 ? report_texts::BehindExpert : report_texts::AheadOfExpert);
    const std::string mark = "{0}";
    // The translation decides where the number stands; a text without the mark is shown as it is.
    if (const size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), std::to_string(whole));
    return text;
}

void ExpertGhost::Start() {
    const std::string level = sceneObject().scene() ? sceneObject().scene()->name : std::string();
    recording = ExpertReference::RecordingFor(level);
    Build();
}

void ExpertGhost::Build() {
    const ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance();
    // Without a rig there is no model, but Update still keeps the label going from the recording.
    if (!rig || !recording) return;
    const engine::Transform& machine = rig->transform();
    engine::SceneObject* root = engine::SceneObject::Create("ExpertGhostModel");
    // The copy is an object of its own, posed once here; it does not follow the player's machine
    // afterwards.
    root->transform().SetPosition(machine.position());
    root->transform().SetRotation(machine.rotation());
    root->transform().SetLocalScale(machine.localScale());
    std::unordered_map<const engine::Transform*, engine::Transform*> copies;
    // The order matters: Mirror fills copies, which MirrorCylinders reads, and the animator is
    // added and rebound only once the parts it moves exist.
    Mirror(machine, root->transform(), opacity, 0, copies);
    MirrorCylinders(machine, copies);
    auto* anim = root->AddComponent<engine::Animator>();
    // Follows the scheme the expert played with, not the player's, since the recorded channels fit
    // that controller.
    anim->SetController(recording->controls == 0 ? ExcavatorAnimatorController::SimpleControllerResource
                                                 : ExcavatorAnimatorController::RealisticControllerResource);
    anim->Rebind();
    model = &root->transform();
    animator = anim;
}

void ExpertGhost::Update() {
    if (!recording) return;
    // Starts with the ghost's own first update and runs on game time, so it stands still while
    // that is stopped.
    seconds += engine::Time::deltaTime;
    pose = SampleAt(*recording, seconds);
    const ExcavatorAnimatorController* rig = ExcavatorAnimatorController::instance();
    if (engine::Animator* anim = animator.Get(); anim && rig) {
        // The channels as the rig plays them: boom, stick, bucket, swing, stick-and-bucket.
        const AnimationValues* channels[5] = {&rig->boom, &rig->stick, &rig->bucket, &rig->rotate,
                                              &rig->stickAndBucket};
        // The Simple scheme plays stick and bucket as one channel, the Realistic one apart.
        const bool realistic = recording->controls != 0;
        // In the order of the recorded channels. Controls 0 plays channels 0, 3 and 4, anything
        // else 0 to 3; playing both kinds would let two clips fight over the stick and bucket.
        const bool played[5] = {true, realistic, realistic, true, !realistic};
        // The clip names and layers come from the player's rig, the position within each clip from
        // the recording. Setting it anew each frame makes the copy follow the samples instead of
        // running the clips by itself.
        for (size_t c = 0; c < 5; ++c)
            if (played[c]) anim->Play(channels[c]->clipName, channels[c]->layer, pose.channels[c]);
    }
    if (engine::Text* text = label.Get()) {
        const JobProgress* job = JobProgress::Current();
        // Without a job, or before it has made any progress, there is nothing to compare, and the
        // label just says that the ghost is shown.
        const std::optional<double> behind =
            job ? SecondsBehind(*recording, ProgressFraction(job->Progress()), seconds) : std::nullopt;
        text->text = behind ? Describe(*behind) : GameTexts::Tr(report_texts::GhostShown);
    }
}

}  // namespace game
