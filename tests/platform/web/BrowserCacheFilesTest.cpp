#include "platform/web/BrowserCacheFiles.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// The engine's data folder as clearing finds it: which files count in the settings' row, and which
// may go after the engine's own clearing. The engine's own records stay, and no database it may
// hold open is ever removed under it (one removed so turns read-only: the pages' cookies or
// storage would fail for the rest of the session).
TEST(BrowserCacheFiles, CountsThePagesDataAndLeavesTheEnginesOwnFilesToIt)
{
    const struct {
        const char* path;
        bool database;
        bool counted;
        bool removed;
    } files[] = {
        {"data/cookies.sqlite", true, false, false},
        {"data/cookies.sqlite-journal", false, false, false},
        {"cache/hsts-storage.sqlite", true, false, false},
        {"data/resourcemonitorthrottler/ResourceMonitorPersistence.db-wal", false, false, false},
        {"data/storage/salt", false, false, false},
        {"data/storage/a1/a1/origin", false, false, false},
        {"cache/WebKitCache/Version 17/salt", false, false, false},
        {"data/localstorage/http_127.0.0.1_8080.localstorage", true, true, false},
        {"data/localstorage/http_127.0.0.1_8080.localstorage-wal", false, true, false},
        {"data/localstorage/http_127.0.0.1_8080.localstorage-shm", false, true, false},
        {"cache/WebKitCache/Version 17/Records/23/Resource/5C", false, true, true},
        {"cache/WebKitCache/Version 16/Records/23/Resource/77", false, true, true},
    };
    vqtest::TempDir folder;
    for (const auto& file : files) {
        const auto path = folder.path() / file.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << (file.database ? std::string("SQLite format 3", 16) : std::string("x"));
        out << std::string(100, 'k');
    }
    const auto counted = platform::web::clearableFiles(folder.path());
    platform::web::removeLeftoverFiles(folder.path());
    std::uintmax_t bytes = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        const auto path = folder.path() / file.path;
        EXPECT_EQ(std::find(counted.begin(), counted.end(), path) != counted.end(), file.counted);
        EXPECT_EQ(!std::filesystem::exists(path), file.removed);
        if (file.counted && !file.removed)
            bytes += file.database ? 116 : 101;
    }
    EXPECT_EQ(platform::web::clearableBytes(folder.path()), bytes);
}

}
