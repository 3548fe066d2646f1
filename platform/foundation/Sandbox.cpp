#include "platform/foundation/Sandbox.h"

#include "platform/foundation/FileUtil.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::filesystem::path g_root;
unsigned long g_generation = 0;

std::filesystem::path defaultRoot()
{
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return std::filesystem::path(dataHome) / "vaxiqo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vaxiqo";
    return std::filesystem::temp_directory_path() / "vaxiqo";
}

std::filesystem::path folder(const std::filesystem::path& relative)
{
    auto path = Sandbox::root() / relative;
    files::makeFolders(path);
    return path;
}

}

std::filesystem::path Sandbox::root()
{
    std::lock_guard lock(g_mutex);
    if (g_root.empty())
        g_root = defaultRoot();
    return g_root;
}

void Sandbox::setRoot(std::filesystem::path root)
{
    std::lock_guard lock(g_mutex);
    g_root = root.empty() ? defaultRoot() : std::filesystem::absolute(root);
    ++g_generation;
}

unsigned long Sandbox::generation()
{
    std::lock_guard lock(g_mutex);
    return g_generation;
}

void Sandbox::resetRoot()
{
    setRoot({});
}

std::filesystem::path Sandbox::documents()
{
    return folder("Documents");
}

std::filesystem::path Sandbox::caches()
{
    return folder(std::filesystem::path("Library") / "Caches");
}

std::filesystem::path Sandbox::preferences()
{
    return folder(std::filesystem::path("Library") / "Preferences");
}

std::filesystem::path Sandbox::temporary()
{
    return folder("tmp");
}

std::filesystem::path Sandbox::bundle()
{
    if (const char* resources = std::getenv("VQ_RESOURCES_DIR"); resources && *resources)
        return resources;
#ifdef VQ_SOURCE_DIR
    return std::filesystem::path(VQ_SOURCE_DIR) / "resources";
#else
    return std::filesystem::current_path() / "resources";
#endif
}

}
