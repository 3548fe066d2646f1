#include "platform/foundation/Bundle.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

std::mutex g_mainMutex;
std::unique_ptr<Bundle> g_main;

bool isPlainRelative(const std::filesystem::path& path)
{
    if (path.empty() || path.is_absolute())
        return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}

Bundle& Bundle::mainBundle()
{
    std::lock_guard lock(g_mainMutex);
    if (!g_main)
        g_main = std::make_unique<Bundle>(Sandbox::bundle());
    return *g_main;
}

void Bundle::resetMainBundle()
{
    std::lock_guard lock(g_mainMutex);
    if (!g_main) {
        g_main = std::make_unique<Bundle>(Sandbox::bundle());
        return;
    }
    // Callers may hold the reference: reload in place.
    Bundle fresh(Sandbox::bundle());
    std::lock_guard bundleLock(g_main->m_mutex);
    g_main->m_folder = fresh.m_folder;
    g_main->m_info = fresh.m_info;
    g_main->m_subFolders.reset();
}

Bundle::Bundle(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    if (auto bytes = files::read(m_folder / "Info.plist")) {
        if (auto info = Value::fromPropertyList(*bytes); info && info->isDictionary())
            m_info = std::move(*info);
    }
    if (!m_info.isDictionary())
        m_info = Value(Value::Dictionary{});
}

Value Bundle::infoDictionary() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

Value Bundle::objectForInfoDictionaryKey(const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    return m_info[key];
}

std::string Bundle::bundleIdentifier() const
{
    return objectForInfoDictionaryKey("CFBundleIdentifier").asText();
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    std::filesystem::path fileName = type.empty() ? name : name + "." + type;
    if (!isPlainRelative(fileName))
        return std::nullopt;
    std::error_code error;
    auto direct = m_folder / fileName;
    if (std::filesystem::is_regular_file(direct, error))
        return direct;

    std::vector<std::filesystem::path> matches;
    for (const auto& folder : subFolders()) {
        auto candidate = folder / fileName;
        if (std::filesystem::is_regular_file(candidate, error))
            matches.push_back(std::move(candidate));
    }
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::vector<std::filesystem::path> Bundle::subFolders() const
{
    // Walked once: every image the first screens name is looked up here, and the shipped
    // folders do not change while the client runs.
    std::lock_guard lock(m_mutex);
    if (!m_subFolders) {
        std::vector<std::filesystem::path> folders;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(m_folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error))
                folders.push_back(it->path());
        }
        m_subFolders = std::move(folders);
    }
    return *m_subFolders;
}

void Bundle::setInfoDictionary(Value info)
{
    std::lock_guard lock(m_mutex);
    m_info = info.isDictionary() ? std::move(info) : Value(Value::Dictionary{});
}

}
