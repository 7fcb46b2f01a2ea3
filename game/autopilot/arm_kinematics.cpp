// The rig has no closed-form arm: its bones follow animation clips, one per channel. So the
// forward kinematics shows a pose on the animator (no time passing) and reads the bucket's
// transforms, and the inverse kinematics searches those shown poses: the swing that points the
// arm at the target, a coarse grid of boom and reach, then shrinking steps on all three. The
// pose shown before is put back after every search.
#include "game/autopilot/arm_kinematics.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "game/dirt/bucket_dig_and_drop_controller.h"
#include "game/excavator/excavator_animator_controller.h"

namespace game {

namespace {

float Azimuth(engine::Vector3 from, engine::Vector3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 6.2831853f);
    return d > 3.14159265f ? 6.2831853f - d : d;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsDumping(const engine::Transform& bucketVolume) {
    const engine::Transform* bone = bucketVolume.parent();
    return BucketDigAndDropController::IsDumpingAngle((bone ? bone : &bucketVolume)->eulerAngles().z);
}

OrientedBox WorldBox(const engine::Transform& t, const engine::BoxCollider* box) {
    OrientedBox out;
    const engine::Vector3 center = box ? box->center : engine::Vector3{};
    const engine::Vector3 size = box ? box->size : engine::Vector3{};
    out.center = t.TransformPoint(center);
    const engine::Vector3 units[3] = {{size.x * 0.5f, 0, 0}, {0, size.y * 0.5f, 0}, {0, 0, size.z * 0.5f}};
    for (int k = 0; k < 3; ++k) {
        const engine::Vector3 v = t.TransformVector(units[k]);
        out.extent[static_cast<size_t>(k)] = v.magnitude();
        out.axis[static_cast<size_t>(k)] = v.magnitude() > 0.0f ? v.normalized() : out.axis[static_cast<size_t>(k)];
    }
    return out;
}

}  // namespace

void ArmKinematics::Bind(ExcavatorAnimatorController* rig_, BucketDigAndDropController* bucket_) {
    rig = rig_;
    bucket = bucket_;
}

void ArmKinematics::BindTool(ExcavatorAnimatorController* rig_, engine::Transform* tool_) {
    rig = rig_;
    bucket.Reset();
    tool = tool_;
}

ArmPose ArmKinematics::Current() const {
    ArmPose p;
    if (const ExcavatorAnimatorController* r = rig.Get()) {
        p.boom = r->boom.NormalizedTime();
        p.reach = r->stickAndBucket.NormalizedTime();
        p.swing = r->rotate.NormalizedTime();
    }
    return p;
}

void ArmKinematics::Show(const ArmPose& pose) {
    ExcavatorAnimatorController* r = rig.Get();
    engine::Animator* anim = r ? r->animator.Get() : nullptr;
    if (!anim) return;
    anim->Play(r->boom.clipName, r->boom.layer, pose.boom);
    anim->Play(r->stickAndBucket.clipName, r->stickAndBucket.layer, pose.reach);
    anim->Play(r->rotate.clipName, r->rotate.layer, pose.swing);
    anim->Update(0.0f);
}

engine::Vector3 ArmKinematics::BucketAt(const ArmPose& pose) {
    Show(pose);
    if (const engine::Transform* t = tool.Get()) return t->position();
    const BucketDigAndDropController* b = bucket.Get();
    if (!b) return {};
    if (const engine::Transform* centre = b->rayCenter.Get()) return centre->position();
    return b->transform().position();
}

engine::Vector3 ArmKinematics::Pivot() const {
    const ExcavatorAnimatorController* r = rig.Get();
    const engine::Transform* twist = r->transform().Find("Bone_Base/Bone_Twist");
    return twist ? twist->position() : r->transform().position();
}

ArmPose ArmKinematics::Solve(engine::Vector3 target, float* residual) {
    const ArmPose shown = Current();
    ArmPose best = shown;
    if (!rig.Get()) return best;
    // The swing first: the swing channel that points the arm at the target.
    const engine::Vector3 pivot = Pivot();
    const float wanted = Azimuth(pivot, target);
    float bestAngle = 1e9f;
    for (int i = 0; i <= 100; ++i) {
        ArmPose p{0.5f, 0.5f, i / 100.0f};
        const float a = AngleBetween(Azimuth(pivot, BucketAt(p)), wanted);
        if (a < bestAngle) bestAngle = a, best.swing = p.swing;
    }
    // Then boom and stick on a coarse grid, refined by shrinking steps on all three.
    float bestDistance = 1e9f;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            ArmPose p{i / 20.0f, j / 20.0f, best.swing};
            const float d = Distance(BucketAt(p), target);
            if (d < bestDistance) bestDistance = d, best = p;
        }
    for (float step = 0.025f; step > 0.001f; step *= 0.5f) {
        bool improved = true;
        while (improved) {
            improved = false;
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.0f, 1.0f}) {
                    ArmPose p = best;
                    float& v = axis == 0 ? p.boom : axis == 1 ? p.reach : p.swing;
                    v = std::clamp(v + sign * step, 0.0f, 1.0f);
                    const float d = Distance(BucketAt(p), target);
                    if (d + 1e-5f < bestDistance) bestDistance = d, best = p, improved = true;
                }
        }
    }
    Show(shown);
    if (residual) *residual = bestDistance;
    return best;
}

OrientedBox ArmKinematics::LiveBox() const {
    const BucketDigAndDropController* b = bucket.Get();
    if (!b) return {};
    return WorldBox(b->transform(), b->sceneObject().GetComponent<engine::BoxCollider>());
}

OrientedBox ArmKinematics::LiveBack() const {
    const BucketDigAndDropController* b = bucket.Get();
    const engine::Transform* bone = b ? b->transform().parent() : nullptr;
    const engine::Transform* back = bone ? bone->Find("BucketShape/BoundsBack") : nullptr;
    if (!back) return {};
    return WorldBox(*back, back->GetComponent<engine::BoxCollider>());
}

bool ArmKinematics::BuildTable(ReachTable& table) {
    ExcavatorAnimatorController* r = rig.Get();
    BucketDigAndDropController* b = bucket.Get();
    if (!r || !b || !b->sceneObject().GetComponent<engine::BoxCollider>()) {
        engine::Log::Warning("Autopilot: the bucket has no dig volume to plan with");
        return false;
    }
    const engine::Vector3 pivot = Pivot();
    const ArmPose shown = Current();
    const float reference = shown.swing;
    auto read = [this, b]() {
        ReachTable::Sample s;
        s.box = LiveBox();
        s.back = LiveBack();
        s.ray = b->rayCenter ? b->rayCenter->position() : b->transform().position();
        s.dumping = IsDumping(b->transform());
        return s;
    };
    // Which way a higher swing turns the arm.
    Show({0.5f, 0.5f, reference});
    const engine::Vector3 a = LiveBox().center;
    Show({0.5f, 0.5f, reference + 0.05f});
    const engine::Vector3 c = LiveBox().center;
    const float turned = std::atan2(c.x - pivot.x, c.z - pivot.z) - std::atan2(a.x - pivot.x, a.z - pivot.z);
    const float sign = std::sin(turned) >= 0.0f ? 1.0f : -1.0f;
    table.Build(
        [&](float boom, float reach) {
            Show({boom, reach, reference});
            return read();
        },
        pivot, reference, sign);
    Show(shown);
    return true;
}

}  // namespace game
