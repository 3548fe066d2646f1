#pragma once

#include <filesystem>
#include <functional>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace platform::web {

// The browser engine's process-wide state: the toolkit on the X display, GLib served by the main
// run loop, and the one web context every page shares (its cookies, local storage and cache under
// the data folder's Caches, its web processes sandboxed where the machine allows). Main thread.
class BrowserSession {
public:
    // Starts it on first use; false when no display can be opened (then there is no browser).
    // prepareBrowserEnvironment() must have run.
    static bool start();
    static bool isStarted();
    static WebKitWebContext* context();
    // A page-less view kept for the whole session, its web process started on first use and
    // again after a crash: every page's view is made related to it, so pages share that one warm
    // process and opening one costs a page load, not a process start.
    static WebKitWebView* warmView();

    // Where the engine keeps cookies, local storage and its cache.
    static std::filesystem::path dataPath();
    // Empties it, through the engine when it runs so it forgets what it holds in memory too;
    // `done` runs on the main loop.
    static void clearData(std::function<void()> done);
};

}
