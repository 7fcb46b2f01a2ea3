/*
 * Writes and takes apart the line-based text of waiting requests, and checks where a stored
 * request would go. TakeFirst() works on text alone: the caller gets the request, the remaining
 * text and the refused lines, and has to store what should be kept.
 */
#include "platform/net/request_cache_file.h"

#include "engine/net/url_policy.h"

namespace Tarkel::Net {

std::string RequestCacheText::Line(const AWSRequestModel& request, std::string_view leaveOut) {
    return request.ToJson(leaveOut) + "\n";
}

RequestCacheText::Taken RequestCacheText::TakeFirst(std::string_view text,
                                                    const std::function<bool(const AWSRequestModel&)>& replayable) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // With "<=" a text that ends in a line feed yields one last empty line, which the loops below
    // skip.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    Taken taken;
    std::size_t index = 0;
    for (; index < lines.size(); ++index) {
        if (lines[index].empty()) continue;
        std::optional<AWSRequestModel> request = AWSRequestModel::FromJson(lines[index]);
        // Without a replayable function the first readable request is taken.
        if (request && (!replayable || replayable(*request))) {
            taken.request = std::move(request);
            break;
        }
        taken.setAside.emplace_back(lines[index]);
    }
    // Later lines are copied unread; a damaged one is found only when its turn comes.
    for (std::size_t i = index + 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        taken.rest.append(lines[i]);
        taken.rest.push_back('\n');
    }
    return taken;
}

bool RequestCacheText::StaysOnBackend(const AWSRequestModel& request, std::string_view rootUrl) {
    const std::string suffix = request.apiUrl + request.apiParameters;
    // Without the leading "/" the suffix could extend the host: "api" followed by ".other" would
    // name the host "api.other".
    if (suffix.empty() || suffix.front() != '/' || suffix.rfind("//", 0) == 0) return false;
    for (const char c : suffix) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\') return false;
    }
    const engine::UrlCheck root = engine::CheckRequestUrl(rootUrl);
    const engine::UrlCheck joined = engine::CheckRequestUrl(std::string(rootUrl) + suffix);
    // The test for an empty root host keeps two URLs without a host from counting as a match.
    return !root.host.empty() && joined.scheme == root.scheme && joined.host == root.host;
}

}  // namespace Tarkel::Net
