#pragma once

#include <array>
#include <optional>
#include <string>

namespace vq {

// The discover tab's home address and the followed-page test of the addresses it is asked to load.
class DiscoverAddress {
public:
    static constexpr std::size_t kValueCount = 16;
    using Values = std::array<std::optional<std::string>, kValueCount>;

    // The 16 query values of the signed-in parent and the current child, in query order.
    static Values sessionValues();
    // The page's endpoint with the 16 query keys; each value percent-encoded on its own, an unset
    // one written "(null)". The address carries the access token: never log it.
    static std::string homeAddress(const std::optional<std::string>& endpoint, const Values& values);
    // The configured endpoint with the session's values.
    static std::string homeAddress();

    // Whether the address's path (not its query) names a followed page.
    static bool isAttentionAddress(const std::string& address);
};

}
