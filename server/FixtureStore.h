#pragma once

#include "server/Json.h"

#include <optional>
#include <string>

namespace vq::server {

// JSON fixture files of one folder, read by name ("config_info" reads "config_info.json").
class FixtureStore {
public:
    explicit FixtureStore(std::string directory);

    // The parsed file with every "{{base_url}}" replaced; nothing when the name is not a plain
    // file name, or the file is missing or not JSON.
    std::optional<Json> load(const std::string& name, const std::string& baseUrl = {}) const;

    const std::string& directory() const { return m_directory; }

    static bool isFixtureName(const std::string& name);

private:
    std::string m_directory;
};

}
