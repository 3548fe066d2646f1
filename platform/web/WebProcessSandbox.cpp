#include "platform/web/WebProcessSandbox.h"

#include <glib.h>

namespace platform::web {

bool webProcessSandboxWorks()
{
    static const bool works = [] {
        gchar* bwrap = g_find_program_in_path("bwrap");
        if (!bwrap)
            return false;
        const gchar* argv[] = {bwrap, "--unshare-all", "--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "true", nullptr};
        gint status = -1;
        const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr, nullptr, nullptr, &status, nullptr);
        g_free(bwrap);
        return ran && g_spawn_check_wait_status(status, nullptr);
    }();
    return works;
}

}
