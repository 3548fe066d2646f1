#pragma once

#include "platform/ui/WebEngine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace platform::web {

// The browser engine is a module of its own (vaxiqo-web: WebKitGTK, GTK, libsoup and what they
// load), opened on the first web view: the client starts and paints its first screen without it.
// This is the module's entry, the symbol vq_web_module.
struct WebModule {
    // BrowserSession::start: false without a display.
    bool (*start)();
    // A page of the started session.
    std::unique_ptr<ui::WebEngine> (*makeEngine)();
    std::filesystem::path (*dataPath)();
    void (*clearData)(std::function<void()> done);
};

// Loads the module on first use; null when it cannot be had (logged).
const WebModule* webModule();

// Starts the browser session, loading the module; false without it or without a display.
bool startBrowser();

// The engine's data folder (cookies, local storage, cache), what clearing it frees, and clearing
// it: through the engine when it runs, so it forgets what it holds in memory too, else on disk
// alone (the module is not loaded for it). `done` runs on the main loop. Main thread.
std::filesystem::path browserDataPath();
std::uintmax_t browserClearableBytes();
void clearBrowserData(std::function<void()> done);

}
