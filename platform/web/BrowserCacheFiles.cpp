#include "platform/web/BrowserCacheFiles.h"

#include <string>
#include <string_view>

namespace platform::web {

namespace {

// The engine's own databases (with their journals): open for as long as it runs.
bool isEngineBookkeeping(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    for (std::string_view database : {"cookies.sqlite", "hsts-storage.sqlite", "ResourceMonitorPersistence.db"}) {
        if (name.rfind(database, 0) == 0)
            return true;
    }
    return false;
}

}

std::vector<std::filesystem::path> clearableFiles(const std::filesystem::path& dataFolder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(dataFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !isEngineBookkeeping(it->path()))
            files.push_back(it->path());
    }
    return files;
}

std::uintmax_t clearableBytes(const std::filesystem::path& dataFolder)
{
    std::uintmax_t total = 0;
    for (const auto& file : clearableFiles(dataFolder)) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        if (!error)
            total += size;
    }
    return total;
}

void removeClearableFiles(const std::filesystem::path& dataFolder)
{
    for (const auto& file : clearableFiles(dataFolder)) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

}
