// The report's stored inputs: the expert reference shipped with the content and the JSON lists
// the history keeps in its cycles and damage columns (a database edited by hand or written by a
// newer game). Each must read or give nothing, never fail, and what it read must write and read
// back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/io/content.h"
#include "engine/io/text_file.h"
#include "engine/reflect/json_utility.h"
#include "fuzz/scratch_folder.h"
#include "game/report/attempt_history.h"
#include "game/report/expert_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        engine::Log::SetEchoToStderr(false);
        const auto made = ScratchFolder("report-file");
        engine::Content::SetRoot(made);
        return made;
    }();
    ClearFolder(folder);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(folder / "report" / "expert.json", text)) std::abort();

    game::ExpertReference::Reload();
    if (const game::AttemptMetrics* expert = game::ExpertReference::For("Dirt1")) {
        const std::string written = engine::JsonUtility::ToJson(*expert);
        const auto again = engine::JsonUtility::FromJson<game::AttemptMetrics>(written);
        if (!again || engine::JsonUtility::ToJson(*again) != written) std::abort();
        // The derived figures the report shows stay finite for any counts.
        (void)expert->MeanCycleSeconds();
        (void)expert->SpillPercent();
    }
    for (const game::CycleMetrics& c : game::AttemptHistory::CyclesFromJson(text)) (void)c.TotalSeconds();
    (void)game::AttemptHistory::DamageFromJson(text);
    return 0;
}
