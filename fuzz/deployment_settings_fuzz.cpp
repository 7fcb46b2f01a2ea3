// The deployment settings file: any text gives settings or none, and only origins the HTTP
// client accepts. (That warnings never carry a key is checked by the unit tests: a fuzzed key
// may be any piece of a warning's own wording.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/io/text_file.h"
#include "engine/net/url_policy.h"
#include "fuzz/scratch_folder.h"
#include "platform/net/deployment_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        engine::Log::SetEchoToStderr(false);
        const auto path = ScratchFolder("deployment-settings") / "platform.json";
        ::setenv("GB_PLATFORM_CONFIG", path.c_str(), 1);
        for (const char* name : {"GB_BACKEND_URL", "GB_BACKEND_API_KEY", "GB_GEOCODING_URL", "GB_GEOCODING_KEY"})
            ::unsetenv(name);
        return path;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!engine::TextFile::Write(file, text)) std::abort();
    const Tarkel::Net::DeploymentSettings settings = Tarkel::Net::DeploymentSettings::Load();
    for (const std::string* origin : {&settings.backendUrl, &settings.geocodingUrl})
        if (!origin->empty() && !engine::CheckRequestUrl(*origin).allowed) std::abort();
    return 0;
}
