#pragma once

#include <string>

namespace Tarkel::Net {

// A random identifier made once per installation and kept in the stored settings under "uuid".
class GenerateUUID {
public:
    static inline std::string uuid;

    static void Init();
    // The stored identifier; "" when none was made.
    static std::string GetUUID();
};

}  // namespace Tarkel::Net
