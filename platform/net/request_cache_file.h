#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
        // Lines before it that are no request record, or a request that `replayable` refused,
        // as they were written (without their line feed). The caller keeps them aside.
        std::vector<std::string> setAside;
    };
    // Takes the first request out of the text. Lines before it that cannot be read as a request,
    // or whose request `replayable` refuses, are set aside so that one damaged line cannot block
    // the ones after it.
    [[nodiscard]] static Taken TakeFirst(std::string_view text,
                                         const std::function<bool(const AWSRequestModel&)>& replayable = {});

    // True when a replay of the request can only go to the backend at rootUrl: its path and query
    // start with "/" (not "//") and hold no space, control character or backslash, so nothing in
    // them can name another host or user, and the joined URL has rootUrl's scheme and host.
    [[nodiscard]] static bool StaysOnBackend(const AWSRequestModel& request, std::string_view rootUrl);
};

}  // namespace Tarkel::Net
