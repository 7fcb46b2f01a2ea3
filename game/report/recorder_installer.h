#pragma once
#include "engine/core/runtime.h"

namespace game {

// Puts an attempt recorder into every level scene as it loads (a scene with a score manager),
// so the level scenes need no entry of their own. A fresh game (Runtime::Reset) drops the scene
// listeners, so the installer registers its listener again then. Lives as long as the process.
class RecorderInstaller : public engine::EngineSystem {
public:
    // The process's installer, listening from its first use on.
    static RecorderInstaller& Install();
    void OnReset() override;

private:
    RecorderInstaller();
    static void Listen();
};

}  // namespace game
