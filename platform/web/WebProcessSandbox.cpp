/*
 * Tries out the sandbox for web processes and clears away the folders left under this process's
 * id.
 */
#include "platform/web/WebProcessSandbox.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform::web {

bool webProcessSandboxWorks()
{
    // Kept for the life of the process: a bwrap installed later is not noticed.
    static const bool works = [] {
        gchar* bwrap = g_find_program_in_path("bwrap");
        if (!bwrap)
            return false;
        const gchar* argv[] = {bwrap, "--unshare-all", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "true", nullptr};
        gint status = -1;
        const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, nullptr, nullptr, &status, nullptr);
        g_free(bwrap);
        // A successful spawn says only that bwrap started; its exit status must be zero too.
        return ran && g_spawn_check_wait_status(status, nullptr);
    }();
    return works;
}

void removeSandboxInstanceFolders()
{
    const std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / ".flatpak";
    // The closing dash keeps process 12 from matching the folders of process 123.
    const std::string ours = "webkit-" + std::to_string(::getpid()) + "-";
    std::error_code error;
    // A missing folder sets `error`, and the loop does not run.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string number = name.rfind(ours, 0) == 0 ? name.substr(ours.size()) : std::string();
        // For process 12, "webkit-12-3" is removed and "webkit-12-3a" stays.
        if (number.empty() || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry->path(), ignored);
    }
}

}
