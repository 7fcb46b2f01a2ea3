#pragma once
// The binding table: which bone (or colour target) of the model each curve of the controller's
// clips drives, and each bound property's rest value. Private to engine/anim.
#include <functional>
#include <string>

#include "engine/anim/animator_playback.h"

namespace engine::detail::anim {

// Builds the table for pb's controller on self's model. warn(key, text) reports a missing
// bone once per key.
void Bind(Animator& self, Animator::Playback& pb,
          const std::function<void(const std::string&, const std::string&)>& warn);
// Writes a value into the bound property, touching the bone only where the value changed.
void Write(Animator::Playback::Binding& b, const Vector4& v);

}  // namespace engine::detail::anim
