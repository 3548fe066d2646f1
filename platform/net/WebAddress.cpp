#include "platform/net/WebAddress.h"

#include <cctype>
#include <string_view>

namespace platform {

bool isWebAddress(const std::string& address)
{
    const auto starts = [&](std::string_view scheme) {
        if (address.size() <= scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
                return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}
