#pragma once

#include <map>
#include <optional>
#include <string>

namespace Tarkel::Net {

using ReplyHeaders = std::map<std::string, std::string>;

// The result of a call, as the transport's listeners receive it.
class AWSResponseModel {
public:
    bool isTimeout = false;                 // the call produced no usable reply
    std::string apiHash;                    // the hash ApiCall returned
    std::optional<ReplyHeaders> apiHeader;  // none when isTimeout
    std::string apiResponse;                // "" when isTimeout
    bool isCached = false;                  // always false in results given to listeners

    AWSResponseModel() = default;
    AWSResponseModel(bool isTimeout, std::string apiHash, std::optional<ReplyHeaders> apiHeader,
                     std::string apiResponse);

    // The status code of this reply's headers (see the free GetStatusCode).
    int GetStatusCode() const;
};

// The first three digits in the "STATUS" header (the HTTP status line, such as
// "HTTP/1.1 404 Not Found"), or -1 when there are no headers, no such entry or no three digits.
int GetStatusCode(const std::optional<ReplyHeaders>& headers);

}  // namespace Tarkel::Net
