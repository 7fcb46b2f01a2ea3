#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine.h"
#include "engine/ui/core/interface_ref.h"
#include "engine/ui/core/transient.h"
#include "engine/ui/sprites/i_sprite_renderer.h"
#include "engine/ui/widgets/image.h"

namespace Tarkel::Jobyard {

// A flip-book: shows textures (on its mesh renderer's material) and sprites (on its sprite
// renderer and UI image) one after another, fps frames per second of game time.
class TextureAnimator : public engine::Component {
    GB_COMPONENT(TextureAnimator, engine::Component)
public:
    bool isPlaying = false;
    float fps = 10.0f;
    // Texture names from the texture library.
    std::vector<std::string> textureFrames;
    // Sprite names from the sprite registry.
    std::vector<std::string> spriteFrames;
    // Jitter the rate by a whole frame per second either way, frame by frame.
    bool randomize = false;
    // Kept for scenes; it does not change the order of the frames.
    bool reverse = false;
    bool stopOnEnd = false;
    // Remove the parent object once the last frame has been shown.
    bool killOnEnd = false;
    // The stopOnEnd used when the animator starts itself.
    bool useThisStopOnEnd = false;
    // The frame shown.
    int pos = 0;
    GB_FIELDS(isPlaying, fps, textureFrames, spriteFrames, randomize, reverse, stopOnEnd, killOnEnd, useThisStopOnEnd,
              pos)
    GB_METHODS(Play, Stop)

    engine::RoutineHandle routine;

    void Play(bool stopOnEnd);
    void Stop();
    // Replaces the frames unless they are the same names in the same order; starts from the
    // first frame. forceReload has no effect.
    void SetTextureFrames(const std::vector<std::string>& newFrames, bool forceReload);
    void SetSpriteFrames(const std::vector<std::string>& newFrames, bool forceReload);

    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void TakeRenderers();
    void ShowFrame();
    engine::Routine FrameRoutine();

    engine::Transient<engine::Handle<engine::MeshRenderer>> mRenderer;
    engine::InterfaceRef<engine::ISpriteRenderer> mSpriteRen;
    engine::Transient<engine::Handle<engine::Image>> mImg;
};

}  // namespace Tarkel::Jobyard
