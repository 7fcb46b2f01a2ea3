#pragma once

namespace engine::backend {

// Opens the machine's sound output for the windowed game. Without one the game stays on the
// null device and says once that it runs silent. False then.
bool OpenSoundOutput();

}  // namespace engine::backend
