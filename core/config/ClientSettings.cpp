#include "core/config/ClientSettings.h"

#include <plist/plist.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace vq {

namespace {

constexpr const char* kFileName = "ClientSettings.plist";

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string environmentName(const std::string& key)
{
    std::string name = "VQ_";
    for (char c : key)
        name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return name;
}

}

const ClientSettings& ClientSettings::shared()
{
    static const ClientSettings settings = load(resourcesDirectory() + "/" + kFileName);
    return settings;
}

ClientSettings ClientSettings::load(const std::string& path)
{
    ClientSettings settings;
    std::optional<std::string> content = readFile(path);
    plist_t root = nullptr;
    if (content && content->size() < UINT32_MAX)
        plist_from_memory(content->data(), static_cast<uint32_t>(content->size()), &root);
    std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        std::fprintf(stderr, "无法读取客户端设置: %s\n", path.c_str());
        return settings;
    }

    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, iterator, &key, &value);
        if (!key)
            break;
        if (value && plist_get_node_type(value) == PLIST_STRING) {
            char* text = nullptr;
            plist_get_string_val(value, &text);
            if (text)
                settings.m_texts[key] = text;
            std::free(text);
        }
        std::free(key);
    }
    std::free(iterator);
    return settings;
}

std::string ClientSettings::resourcesDirectory()
{
    if (const char* directory = std::getenv("VQ_RESOURCES_DIR"); directory && *directory)
        return directory;
    return std::string(VQ_SOURCE_DIR) + "/resources";
}

std::optional<std::string> ClientSettings::text(const std::string& key) const
{
    if (const char* overridden = std::getenv(environmentName(key).c_str()); overridden && *overridden)
        return std::string(overridden);
    auto found = m_texts.find(key);
    if (found == m_texts.end())
        return std::nullopt;
    return found->second;
}

}
