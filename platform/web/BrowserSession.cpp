#include "platform/web/BrowserSession.h"

#include "platform/display/XDisplayErrors.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/GLibMainContext.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/web/BrowserCacheFiles.h"
#include "platform/web/WebProcessSandbox.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <memory>

namespace platform::web {

namespace {

constexpr double kMemoryPollSeconds = 30;

struct Session {
    bool tried = false;
    bool started = false;
    WebKitWebContext* context = nullptr;
    WebKitWebView* warmView = nullptr;
    std::filesystem::path dataPath;
};

Session& session()
{
    static Session state;
    return state;
}

// Downloads are not something a parent's pages do: any the engine starts is cancelled.
void refuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    Log::write("web: a download was refused");
    webkit_download_cancel(download);
}

WebKitWebContext* makeContext(const std::filesystem::path& data)
{
    const std::string base = (data / "data").string();
    const std::string cache = (data / "cache").string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    // Each web process looks at its own memory, seldom: a page at rest is not woken for it.
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryPollSeconds);
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    const std::string cookies = (data / "data" / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
        cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    g_object_unref(manager);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    // Pages see the phone's language: dates in Chinese order, Chinese first in Accept-Language.
    const char* const languages[] = {"zh-CN", nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
    if (webProcessSandboxWorks()) {
        webkit_web_context_set_sandbox_enabled(context, TRUE);
        // The service terms are file pages of the bundle.
        webkit_web_context_add_path_to_sandbox(context, Sandbox::bundle().c_str(), TRUE);
        // The engine leaves each web process's sandbox folder behind; they go with this process.
        std::atexit(removeSandboxInstanceFolders);
    }
    else
        Log::write("web: the web process sandbox cannot start on this machine (bubblewrap or user namespaces missing); pages load without it");
    g_signal_connect(context, "download-started", G_CALLBACK(refuseDownload), nullptr);
    return context;
}

// The warm view holds an empty page of the bundle. The engine ends outright a web process that
// never showed a file page when that process reports a file address, as it does when a server
// redirects a page to one; a process that showed one has the load refused instead. The process's
// reach is unchanged: its sandbox, and the engine's rule that a web page never loads a file, stay.
void loadWarmPage(WebKitWebView* view)
{
    gchar* uri = g_filename_to_uri((Sandbox::bundle() / "pages" / "empty.html").c_str(), nullptr, nullptr);
    webkit_web_view_load_uri(view, uri ? uri : "about:blank");
    g_free(uri);
}

}

bool BrowserSession::start()
{
    auto& state = session();
    if (state.started)
        return true;
    // Tried again on the next web view: a display may have come since.
    if (!gtk_init_check(nullptr, nullptr)) {
        if (!state.tried)
            Log::write("web: no display for the browser engine: pages cannot be shown");
        state.tried = true;
        return false;
    }
    if (GdkDisplay* toolkit = gdk_display_get_default(); GDK_IS_X11_DISPLAY(toolkit))
        display::keepXErrorsBesideToolkit(gdk_x11_display_get_xdisplay(toolkit));
    state.dataPath = Sandbox::caches() / "WebKit";
    state.context = makeContext(state.dataPath);
    GLibMainContext::shared().serve();
    state.started = true;
    return true;
}

bool BrowserSession::isStarted() { return session().started; }

WebKitWebContext* BrowserSession::context() { return session().context; }

std::uintmax_t BrowserSession::clearableBytes() { return web::clearableBytes(dataPath()); }

WebKitWebView* BrowserSession::warmView()
{
    auto& state = session();
    if (!state.warmView && state.started) {
        state.warmView = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.context, nullptr)));
        // Loaded on the next turn: a load asked for while the engine reports the ended process can
        // land in the next process without the engine counting the file page for it.
        g_signal_connect(state.warmView, "web-process-terminated", G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
            // Ended by the client, the responsiveness watcher has said why.
            if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
                Log::write("web: the web process ended unexpectedly");
            g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) {
                loadWarmPage(WEBKIT_WEB_VIEW(data));
                return G_SOURCE_REMOVE;
            }, g_object_ref(view), g_object_unref);
        }), nullptr);
        loadWarmPage(state.warmView);
    }
    return state.warmView;
}

std::filesystem::path BrowserSession::dataPath()
{
    return session().started ? session().dataPath : Sandbox::caches() / "WebKit";
}

void BrowserSession::clearData(std::function<void()> done)
{
    auto& state = session();
    if (!state.started) {
        std::error_code ignored;
        std::filesystem::remove_all(dataPath(), ignored);
        if (done)
            dispatch::mainQueue().async(std::move(done));
        return;
    }
    auto* callback = new std::function<void()>(std::move(done));
    webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(state.context), WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void()>> finished(static_cast<std::function<void()>*>(data));
            webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
            // What the engine's clearing leaves on disk (files it no longer uses) goes too; its
            // own files, the cookie database first, stay: the pages' cookies go on working.
            removeLeftoverFiles(session().dataPath);
            if (*finished)
                (*finished)();
        },
        callback);
}

}
