#pragma once

#include <map>
#include <string>

namespace Tarkel::Net {

// The backend's result codes and their messages.
class APIErrorMessages {
public:
    static inline std::map<int, std::string> errorCodeDict;

    static void Init();
    static void UnInit();
    // The code's message, or "Unknown Error Code".
    static std::string GetErrorMessage(int code);
};

}  // namespace Tarkel::Net
