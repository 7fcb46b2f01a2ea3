// The flip-book shows a frame, waits one frame's time, then advances each filled array by one
// (so with both arrays filled it moves two frames at a time), holding on the last frame with
// stopOnEnd, wrapping otherwise, and removing its parent object after the last frame with
// killOnEnd.
#include "platform/util/tween/texture_animator.h"

#include <set>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace Tarkel::Jobyard {

GB_REGISTER_COMPONENT(TextureAnimator);

void TextureAnimator::TakeRenderers() {
    mRenderer = sceneObject().GetComponent<engine::MeshRenderer>();
    mSpriteRen.Find(sceneObject());
    mImg = sceneObject().GetComponent<engine::Image>();
}

void TextureAnimator::Start() {
    StopRoutine(routine);
    TakeRenderers();
    if (isPlaying) Play(useThisStopOnEnd);
}

void TextureAnimator::OnEnable() {
    StopRoutine(routine);
    TakeRenderers();
    if (isPlaying) Play(useThisStopOnEnd);
}

void TextureAnimator::Update() {
    if (isPlaying && !engine::RoutineScheduler::IsRunning(routine)) Play(useThisStopOnEnd);
}

void TextureAnimator::Play(bool stop) {
    isPlaying = true;
    stopOnEnd = stop;
    StopRoutine(routine);
    pos = 0;
    routine = StartRoutine(FrameRoutine());
}

void TextureAnimator::Stop() {
    isPlaying = false;
    StopRoutine(routine);
}

void TextureAnimator::SetTextureFrames(const std::vector<std::string>& newFrames, bool) {
    if (newFrames == textureFrames) return;
    textureFrames = newFrames;
    pos = 0;
}

void TextureAnimator::SetSpriteFrames(const std::vector<std::string>& newFrames, bool) {
    if (newFrames == spriteFrames) return;
    spriteFrames = newFrames;
    pos = 0;
}

void TextureAnimator::ShowFrame() {
    if (pos < 0) pos = 0;
    const auto at = static_cast<size_t>(pos);
    // With both arrays filled, pos can run past the shorter one; that one keeps its frame.
    if (engine::MeshRenderer* r = mRenderer->Get(); r && at < textureFrames.size()) {
        auto texture = engine::TextureLibrary::Find(textureFrames[at]);
        if (!texture) {
            static std::set<std::string> warned;
            if (warned.insert(textureFrames[at]).second)
                engine::Log::Warning("TextureAnimator on " + name() + ": texture " + textureFrames[at] + " not found");
        }
        r->material()->mainTexture = std::move(texture);
    }
    if (at < spriteFrames.size()) {
        if (engine::ISpriteRenderer* sr = mSpriteRen.Get()) sr->SetSprite(spriteFrames[at]);
        if (engine::Image* img = mImg->Get()) img->sprite = spriteFrames[at];
    }
}

engine::Routine TextureAnimator::FrameRoutine() {
    while (true) {
        ShowFrame();
        const float jitter = randomize ? static_cast<float>(engine::Random::Range(-1, 2)) : 0.0f;
        float rate = fps + jitter;
        // A rate of zero or less would never show the next frame; the jitter is dropped, and
        // without a positive fps the flip-book holds its frame until fps is set.
        if (rate <= 0.0f) rate = fps;
        if (rate <= 0.0f) {
            co_await engine::NextFrame{};
            continue;
        }
        co_await engine::Seconds(1.0 / rate);

        for (const auto* frames : {&textureFrames, &spriteFrames}) {
            if (!frames->empty() && static_cast<size_t>(pos) + 1 >= frames->size() && killOnEnd) {
                engine::Transform* parent = transform().parent();
                engine::Destroy(parent ? parent->sceneObject() : sceneObject());
                co_return;
            }
        }
        for (const auto* frames : {&textureFrames, &spriteFrames}) {
            if (frames->empty()) continue;
            if (static_cast<size_t>(pos) + 1 >= frames->size()) {
                if (!stopOnEnd) pos = 0;
            } else {
                ++pos;
            }
        }
        if (!isPlaying) co_return;
    }
}

}  // namespace Tarkel::Jobyard
