/*
 * Opens the browser engine's library on first need and keeps its entry table in g_loaded. The data
 * functions look only at g_loaded, so asking for the folder or clearing it does not open the
 * library.
 */
#include "platform/web/WebModule.h"

#include "platform/foundation/LoadableModule.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/web/BrowserCacheFiles.h"

#include <atomic>
#include <system_error>

namespace platform::web {

namespace {

std::atomic<const WebModule*> g_loaded{nullptr};

}

const WebModule* webModule()
{
    if (const auto* loaded = g_loaded.load())
        return loaded;
    // A failed load leaves g_loaded null, so the next call asks again.
    const auto* module = static_cast<const WebModule*>(loadModuleEntry("libvaxiqo-web.so", "vq_web_module"));
    g_loaded = module;
    return module;
}

bool startBrowser()
{
    const auto* module = webModule();
    return module && module->start();
}

std::filesystem::path browserDataPath()
{
    if (const auto* module = g_loaded.load())
        return module->dataPath();
    return Sandbox::caches() / "WebKit";
}

std::uintmax_t browserClearableBytes() { return clearableBytes(browserDataPath()); }

void clearBrowserData(std::function<void()> done)
{
    if (const auto* module = g_loaded.load()) {
        module->clearData(std::move(done));
        return;
    }
    // A failed removal is not reported; `done` is queued either way.
    std::error_code ignored;
    std::filesystem::remove_all(browserDataPath(), ignored);
    if (done)
        dispatch::mainQueue().async(std::move(done));
}

}
