#pragma once

#include "platform/json/Json.h"

#include <optional>
#include <string>

namespace vq {

// What the request road reads from the environment configuration: the server addresses, the
// channel and the beta service's record. One process-wide tree of the configuration's groups
// ("env_configs", "thirdparty_configs", "channel_configs", ...), replaced group by group.
class RequestEnvironment {
public:
    static std::optional<std::string> apiEndpoint();
    static std::optional<std::string> zimgUploadEndpoint();
    static std::optional<std::string> zimgDownloadEndpoint();
    static std::optional<std::string> channel();
    static std::optional<std::string> firAppID();
    static std::optional<std::string> firApiToken();

    // Every group present in `data` replaces the held group whole.
    static void updateConfig(const platform::Json& data);
    static void reset();

private:
    static std::optional<std::string> text(const char* group, const char* key);
    static std::optional<std::string> text(const char* group, const char* record, const char* key);
};

}
