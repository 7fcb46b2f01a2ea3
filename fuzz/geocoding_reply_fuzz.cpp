// Geocoding replies: whatever the geocoding service (or something in its place) answers, the
// reply reads as a response or as none, and a postal code found is the name of one of the
// first result's own components.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "platform/net/get_zip_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Tarkel::Net::GetZipCode;
    static const bool quiet = [] {
        engine::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto response = GetZipCode::GoogleGeoCodeResponse::FromJson(text);
    if (!response) return 0;
    const auto code = GetZipCode::PostalCodeOf(*response);
    if (code.has_value() == response->results.empty()) std::abort();
    if (code && !code->empty()) {
        bool named = false;
        for (const auto& component : response->results.front().address_components)
            named = named || component.long_name == *code;
        if (!named) std::abort();
    }
    return 0;
}
