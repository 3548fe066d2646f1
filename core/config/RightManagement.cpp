/*
 * Keeps one optional rights tree behind a mutex and moves it between JSON, memory and an XML
 * property list. Loading turns the file into JSON and passes it to parseConfig, the same entry a
 * server reply can use. Saving goes the other way through dictionary(). Loading and saving are
 * separate calls: parsing does not write the file, and resetting does not delete it.
 */
#include "core/config/RightManagement.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Value.h"
#include "platform/json/JsonMapper.h"


namespace vq {

namespace {

constexpr const char* kRightsFile = "RightsManagementConfig.plist";
constexpr const char* kDataKey = "data";

// The tree holds only dictionaries and texts.
platform::Value valueOf(const platform::Json& json)
{
    if (json.is_object()) {
        platform::Value::Dictionary dictionary;
        for (const auto& [key, value] : json.items())
            dictionary[key] = valueOf(value);
        return platform::Value(std::move(dictionary));
    }
    if (json.is_string())
        return platform::Value(json.get<std::string>());
    // Anything else is stored as its JSON text, so the number 3 becomes "3".
    return platform::Value(json.dump());
}

platform::Json jsonOf(const platform::Value& value)
{
    if (value.isDictionary()) {
        platform::Json object = platform::Json::object();
        for (const auto& [key, inner] : value.asDictionary())
            object[key] = jsonOf(inner);
        return object;
    }
    // Numbers and booleans come back as texts because the model's leaf fields are texts.
    if (value.isText() || value.isNumber() || value.isBool())
        return value.asText();
    return nullptr;
}

}

RightManagement& RightManagement::sharedRightManagement()
{
    static RightManagement shared;
    return shared;
}

std::optional<ModuleControl> RightManagement::moduleControl() const
{
    std::lock_guard lock(m_mutex);
    return m_moduleControl;
}

std::filesystem::path RightManagement::configPath()
{
    return platform::Sandbox::caches() / kRightsFile;
}

void RightManagement::readRightsConfig()
{
    instanceConfig();
}

void RightManagement::instanceConfig()
{
    const auto bytes = platform::files::read(configPath());
    // A file that is missing or not a dictionary leaves the current tree untouched.
    if (!bytes)
        return;
    const auto value = platform::Value::fromPropertyList(*bytes);
    if (value && value->isDictionary())
        parseConfig(jsonOf(*value));
}

void RightManagement::parseConfig(const platform::Json& dictionary)
{
    const auto data = platform::json::mapMember<platform::Json>(dictionary, kDataKey);
    if (!data)
        return;
    // The new tree replaces the old one whole, with no merging: a module absent from the new data
    // is absent afterwards.
    auto tree = platform::json::mapObject<ModuleControl>(*data);
    std::lock_guard lock(m_mutex);
    m_moduleControl = std::move(tree);
}

platform::Json RightManagement::dictionary() const
{
    platform::Json dictionary = platform::Json::object();
    // The lock covers keyValues too, since it reads the tree in place and not from a copy.
    std::lock_guard lock(m_mutex);
    if (m_moduleControl)
        dictionary[kDataKey] = platform::json::keyValues(*m_moduleControl);
    return dictionary;
}

void RightManagement::saveRightsConfig() const
{
    // dictionary() releases the lock before it returns, so readers do not wait for the disk.
    const std::string xml = valueOf(dictionary()).toXml();
    platform::files::makeFolders(configPath().parent_path());
    platform::files::writeAtomically(configPath(), xml);
}

void RightManagement::reset()
{
    // Only memory is cleared; a later readRightsConfig brings back what the file holds.
    std::lock_guard lock(m_mutex);
    m_moduleControl.reset();
}

bool isFeatureHidden(const std::optional<FeatureControl>& feature)
{
    // An absent feature is not hidden, so entries show until a tree says otherwise.
    return feature && !feature->isDisplay();
}

}
