// Recordings of play: files exported by players and passed around, read back from the history's
// recording column. Each must read whole or be refused with a reason, never crash or allocate
// without bound, and what it read must write and read back to the same recording.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/base/log.h"
#include "game/report/play_recording.h"
#include "game/report/replay_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    const std::optional<game::PlayRecording> read = game::PlayRecording::Decode(std::span(data, size), &error);
    if (!read) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (read->frames.size() > game::PlayRecording::MaxFrames) std::abort();
    (void)game::ReplayRunner::Describe(*read);
    (void)read->Seconds();

    const std::optional<game::PlayRecording> again = game::PlayRecording::Decode(read->Encode(), &error);
    if (!again) std::abort();
    if (again->level != read->level || again->seed != read->seed || again->contentHash != read->contentHash ||
        again->frames != read->frames || again->Stars() != read->Stars() || again->outcome != read->outcome ||
        again->stateHash != read->stateHash || again->ghost.size() != read->ghost.size())
        std::abort();
    for (size_t i = 0; i < read->ghost.size(); ++i)
        if (std::fabs(again->ghost[i].progress - read->ghost[i].progress) > 1e-3f) std::abort();
    return 0;
}
