#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/net/aws_request_model.h"

namespace Tarkel::Net {

// The text of the offline request cache: one compact JSON request record per line, each ended by
// a line feed; empty lines carry nothing.
struct RequestCacheText {
    // The line of one request (the API key header named by leaveOut is not written).
    static std::string Line(const AWSRequestModel& request, std::string_view leaveOut);

    struct Taken {
        std::optional<AWSRequestModel> request;  // the first request, or none
        std::string rest;                        // the other lines, each ended by a line feed
        int dropped = 0;                         // lines before it that were no request record
    };
    // Takes the first request out of the text. Lines before it that cannot be read as a request
    // are dropped (and counted) so that one damaged line cannot block the ones after it.
    [[nodiscard]] static Taken TakeFirst(std::string_view text);
};

}  // namespace Tarkel::Net
