/*
 * Stores the outcome of a call and extracts the numeric status from the reply's status line, with
 * -1 standing for every case where there is none.
 */
#include "platform/net/aws_response_model.h"

#include <regex>

namespace Tarkel::Net {

AWSResponseModel::AWSResponseModel(bool isTimeout_, std::string apiHash_, std::optional<ReplyHeaders> apiHeader_,
                                   std::string apiResponse_)
    : isTimeout(isTimeout_),
      apiHash(std::move(apiHash_)),
      apiHeader(std::move(apiHeader_)),
      apiResponse(std::move(apiResponse_)) {}

int AWSResponseModel::GetStatusCode() const { return Net::GetStatusCode(apiHeader); }

int GetStatusCode(const std::optional<ReplyHeaders>& headers) {
    if (!headers) return -1;
    auto status = headers->find("STATUS");
    if (status == headers->end()) return -1;
    // Finds three digits in a row anywhere: in "HTTP/1.1 404 Not Found" the version has no such
    // run, so the match is 404.
    static const std::regex kThreeDigits("\\d{3}");
    std::smatch match;
    if (!std::regex_search(status->second, match, kThreeDigits)) return -1;
    return std::stoi(match.str());
}

}  // namespace Tarkel::Net
