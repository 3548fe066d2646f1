#pragma once

#include "platform/foundation/Value.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What ships with the client: the folder Sandbox::bundle() names, with its information
// dictionary read from "Info.plist" (an unreadable file gives an empty dictionary).
class Bundle {
public:
    static Bundle& mainBundle();
    // Reads the main bundle again from Sandbox::bundle() (tests that point it elsewhere).
    static void resetMainBundle();

    explicit Bundle(std::filesystem::path folder);

    // A copy: tests may read the bundle again while a worker looks a picture up in it.
    std::filesystem::path bundlePath() const;
    Value infoDictionary() const;
    // The member of the information dictionary, or null.
    Value objectForInfoDictionaryKey(const std::string& key) const;
    std::string bundleIdentifier() const;

    // The file "<name>.<type>" (or "<name>" when type is empty) in the bundle folder or, failing
    // that, in one of its sub-folders (the first in name order). Names that climb out of the
    // bundle ("..", absolute paths) find nothing. The bundle's files are listed on the first look-up.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type = {}) const;

    // Replaces the information dictionary in memory (tests of version logic).
    void setInfoDictionary(Value info);

private:
    // Every file by its own name, each list in path order.
    using FileIndex = std::map<std::string, std::vector<std::filesystem::path>>;
    std::shared_ptr<const FileIndex> files() const;

    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    Value m_info;
    mutable std::shared_ptr<const FileIndex> m_files;
};

}
