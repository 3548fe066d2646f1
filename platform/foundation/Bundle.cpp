/*
 * Gives access to the client's resource folder: its Info.plist values and its files by name. The
 * main bundle is made on first use and later reloaded in place, so references to it stay valid.
 * Lookups go through an index from file name to paths, built on the first lookup and dropped by a
 * reload. One mutex guards the main bundle's creation and reload, another each bundle's fields;
 * where both are needed, the main one is taken first.
 */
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
    // Refuses ".." as a whole component, so a name like "a..b" still passes.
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
    // The next lookup lists the new folder; a lookup already under way keeps its old index through
    // its shared pointer.
    g_main->m_files.reset();
}

Bundle::Bundle(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    if (auto bytes = files::read(m_folder / "Info.plist")) {
        if (auto info = Value::fromPropertyList(*bytes); info && info->isDictionary())
            m_info = std::move(*info);
    }
    // m_info is a dictionary from here on, an empty one when Info.plist is missing or does not
    // parse.
    if (!m_info.isDictionary())
        m_info = Value(Value::Dictionary{});
}

std::filesystem::path Bundle::bundlePath() const
{
    std::lock_guard lock(m_mutex);
    return m_folder;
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
    const auto index = files();
    const auto found = index->find(fileName.filename().string());
    if (found == index->end())
        return std::nullopt;
    // The name may hold folders ("pages/terms.html"): a file matches when its path ends with them.
    const std::vector<std::filesystem::path> wanted(fileName.begin(), fileName.end());
    const std::filesystem::path direct = bundlePath() / fileName;
    std::optional<std::filesystem::path> first;
    // A file directly at the asked path wins; otherwise the first match in sorted order is
    // returned, after all candidates have been seen.
    for (const auto& file : found->second) {
        if (file == direct)
            return file;
        const std::vector<std::filesystem::path> parts(file.begin(), file.end());
        // Compares whole components from the end: "pages/terms.html" matches "en/pages/terms.html"
        // but not "mypages/terms.html".
        if (!first && parts.size() > wanted.size() && std::equal(wanted.rbegin(), wanted.rend(), parts.rbegin()))
            first = file;
    }
    return first;
}

std::shared_ptr<const Bundle::FileIndex> Bundle::files() const
{
    // Listed once: lists look up an image for every row, often names the bundle does not have
    // (a person's name before their initials are drawn), and the shipped folders do not change
    // while the client runs.
    std::lock_guard lock(m_mutex);
    if (!m_files) {
        FileIndex index;
        std::error_code error;
        // An error while walking ends the listing, and what was found until then is kept as the
        // index.
        for (auto it = std::filesystem::recursive_directory_iterator(m_folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error))
                index[it->path().filename().string()].push_back(it->path());
        }
        // Directory order is unspecified; sorting makes the same file win on every run.
        for (auto& [name, paths] : index)
            std::sort(paths.begin(), paths.end());
        m_files = std::make_shared<const FileIndex>(std::move(index));
    }
    return m_files;
}

void Bundle::setInfoDictionary(Value info)
{
    std::lock_guard lock(m_mutex);
    if (info.isDictionary())
        m_info = std::move(info);
    else
        m_info = Value(Value::Dictionary{});
}

}
