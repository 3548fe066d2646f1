/*
 * Loads a JSON fixture by name from one folder: the name is checked, the file read whole, the base
 * URL filled into the raw text, and the result parsed. Nothing is cached, so an edited file shows
 * on the next load.
 */
#include "server/FixtureStore.h"

#include "server/TemplateText.h"

#include <fstream>
#include <sstream>

namespace vq::server {

FixtureStore::FixtureStore(std::string directory) : m_directory(std::move(directory)) {}

bool FixtureStore::isFixtureName(const std::string& name)
{
    // Refusing a leading dot rules out ".."; slashes fail the character check below.
    if (name.empty() || name.front() == '.')
        return false;
    for (unsigned char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<Json> FixtureStore::load(const std::string& name, const std::string& baseUrl) const
{
    if (!isFixtureName(name))
        return std::nullopt;
    std::ifstream file(m_directory + "/" + name + ".json", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    fillIn(text, "{{base_url}}", baseUrl);
    return platform::json::parseOrdered(text);
}

}
