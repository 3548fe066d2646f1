#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace vq {

// What the request road reads from the shared environment configuration: the server addresses,
// the channel and the beta service's record.
class RequestEnvironment {
public:
    static std::optional<std::string> apiEndpoint();
    static std::optional<std::string> zimgUploadEndpoint();
    static std::optional<std::string> zimgDownloadEndpoint();
    static std::optional<std::string> channel();
    static std::optional<std::string> firAppID();
    static std::optional<std::string> firApiToken();

    // Every group present in `data` replaces the held group whole (nothing is saved).
    static void updateConfig(const platform::Json& data);
    // Forgets every group.
    static void reset();
};

}
