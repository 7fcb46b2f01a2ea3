#include "platform/net/request_cache_file.h"

#include <vector>

namespace Tarkel::Net {

std::string RequestCacheText::Line(const AWSRequestModel& request, std::string_view leaveOut) {
    return request.ToJson(leaveOut) + "\n";
}

RequestCacheText::Taken RequestCacheText::TakeFirst(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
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
        taken.request = AWSRequestModel::FromJson(lines[index]);
        if (taken.request) break;
        ++taken.dropped;
    }
    for (std::size_t i = index + 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        taken.rest.append(lines[i]);
        taken.rest.push_back('\n');
    }
    return taken;
}

}  // namespace Tarkel::Net
