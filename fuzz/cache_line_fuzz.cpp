// The request-cache reader: any text may sit in "request-cache.json" after a crash or a hand edit.
// Taking the first request must never fail, and a record that is read back must write the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/net/aws_request_model.h"
#include "platform/net/request_cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tarkel::Net::RequestCacheText::Taken taken = Tarkel::Net::RequestCacheText::TakeFirst(text);
    if (taken.request) {
        const std::string line = taken.request->ToJson();
        const auto again = Tarkel::Net::AWSRequestModel::FromJson(line);
        if (!again || again->ToJson() != line) std::abort();
    }
    // What is left is a cache file too; reading it must not fail either, whatever it yields.
    (void)Tarkel::Net::RequestCacheText::TakeFirst(taken.rest);
    return 0;
}
