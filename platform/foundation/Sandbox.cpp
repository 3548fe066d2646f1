/*
 * Decides where the application's data lives and hands out its folders, making them on demand. The
 * root is chosen on first use or set explicitly, and is guarded by one mutex together with a
 * generation number. Each folder request reads the root, makes the path and, if that fails, moves
 * an obstacle aside and tries once more. The bundle is found separately and does not depend on the
 * root.
 */
#include "platform/foundation/Sandbox.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::filesystem::path g_root;
unsigned long g_generation = 0;

std::filesystem::path defaultRoot()
{
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the root is
    // /data/vaxiqo.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        return std::filesystem::path(dataHome) / "vaxiqo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "vaxiqo";
    return std::filesystem::temp_directory_path() / "vaxiqo";
}

// A file (or anything but a folder) where one of the sandbox's folders belongs is moved aside, as
// a damaged store file is, so the folder can be made and what it holds written again.
void moveAsideWhatBlocks(const std::filesystem::path& root, const std::filesystem::path& relative)
{
    // Walks down from the root. If "Library" is a file when Library/Caches is wanted, "Library" is
    // moved and the walk stops, as nothing can lie beneath a file.
    auto partial = root;
    for (const auto& part : relative) {
        partial /= part;
        std::error_code error;
        // symlink_status looks at the link itself, so a dangling link counts as present and is
        // moved; a link to a folder passes the is_directory test and stays.
        const bool there = std::filesystem::exists(std::filesystem::symlink_status(partial, error));
        if (!there || std::filesystem::is_directory(partial, error))
            continue;
        const auto movedTo = files::moveAside(partial);
        Log::write("数据文件夹 " + std::filesystem::relative(partial, root, error).string() + " 的位置被占用"
            + (movedTo ? "，已移到 " + movedTo->filename().string() : "，无法移开"));
        return;
    }
}

std::filesystem::path folder(const std::filesystem::path& relative)
{
    const auto root = Sandbox::root();
    auto path = root / relative;
    if (!files::makeFolders(path)) {
        moveAsideWhatBlocks(root, relative);
        files::makeFolders(path);
    }
    // Returned whether or not the second attempt succeeded.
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
    // A relative path is fixed against the current directory now, so a later change of directory
    // does not move the root.
    g_root = root.empty() ? defaultRoot() : std::filesystem::absolute(root);
    // Counts every call, even one that sets the same root again; the lazy choice in root() does
    // not count.
    ++g_generation;
}

unsigned long Sandbox::generation()
{
    std::lock_guard lock(g_mutex);
    return g_generation;
}

void Sandbox::resetRoot()
{
    // Takes no lock here: setRoot locks the mutex, which is not recursive.
    setRoot({});
}

void Sandbox::makePrivate()
{
    const auto top = root();
    files::makeFolders(top);
    const auto shut = [](const std::filesystem::path& path) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(path, error);
        // Setting permissions follows links, so a link is skipped to leave its target, perhaps
        // outside the root, untouched.
        if (error || std::filesystem::is_symlink(status))
            return;
        // Only removes bits: 0755 becomes 0700 and 0644 becomes 0600.
        std::filesystem::permissions(path, std::filesystem::perms::group_all | std::filesystem::perms::others_all,
            std::filesystem::perm_options::remove, error);
    };
    shut(top);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(top, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        shut(it->path());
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

bool Sandbox::isInsideBundle(const std::filesystem::path& file)
{
    std::error_code bundleError;
    std::error_code fileError;
    // The weak form also resolves paths whose last parts do not exist yet.
    const auto resolvedBundle = std::filesystem::weakly_canonical(bundle(), bundleError);
    const auto resolvedFile = std::filesystem::weakly_canonical(file, fileError);
    if (bundleError || fileError || resolvedBundle.empty())
        return false;
    // Compares whole path components, so /app/resources-old/x is not inside /app/resources. The
    // bundle folder itself counts as inside.
    return std::mismatch(resolvedBundle.begin(), resolvedBundle.end(), resolvedFile.begin(), resolvedFile.end()).first == resolvedBundle.end();
}

}
