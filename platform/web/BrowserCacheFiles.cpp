#include "platform/web/BrowserCacheFiles.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace platform::web {

namespace {

// The engine's own records, kept while it runs and emptied by its clearing, never pages' data:
// its databases (with their journals), and the salts and origin records its storage and cache
// folders are named by, which it reads once as it starts.
bool isEngineBookkeeping(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    for (std::string_view database : {"cookies.sqlite", "hsts-storage.sqlite", "ResourceMonitorPersistence.db"}) {
        if (name.rfind(database, 0) == 0)
            return true;
    }
    return name == "salt" || name == "origin";
}

bool isDatabaseFile(const std::filesystem::path& file)
{
    static constexpr char kHeader[] = "SQLite format 3";
    std::array<char, sizeof kHeader> start{};
    std::ifstream in(file, std::ios::binary);
    return in.read(start.data(), start.size()) && std::memcmp(start.data(), kHeader, sizeof kHeader) == 0;
}

// A database of the engine's (a page's storage) or a journal beside one: the engine may have it
// open, and a database removed under an open connection turns read-only for the rest of the
// session. Only the engine's clearing removes those.
bool isOpenToTheEngine(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    for (std::string_view journal : {"-wal", "-shm", "-journal"}) {
        if (name.size() > journal.size() && name.compare(name.size() - journal.size(), journal.size(), journal) == 0)
            return true;
    }
    return isDatabaseFile(file);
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

void removeLeftoverFiles(const std::filesystem::path& dataFolder)
{
    for (const auto& file : clearableFiles(dataFolder)) {
        if (isOpenToTheEngine(file))
            continue;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
}

}
