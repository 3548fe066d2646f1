#pragma once

#include <set>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _JSCValue JSCValue;

namespace platform::web {

// What a page asks the engine to be allowed (the parent's location, notifications, the camera and
// microphone, and the rest): a parent's pages need none of it, so every request is refused here,
// never left to the engine's default, with one log line a kind and page. What the engine refuses
// on its own (notifications asked for outside a tap) gets the same line.
class PagePermissions {
public:
    explicit PagePermissions(WebKitWebView*);
    ~PagePermissions();
    PagePermissions(const PagePermissions&) = delete;
    PagePermissions& operator=(const PagePermissions&) = delete;

private:
    static int request(WebKitWebView*, WebKitPermissionRequest*, PagePermissions*);
    static void refusedByEngine(WebKitUserContentManager*, JSCValue*, PagePermissions*);
    static void loadChanged(WebKitWebView*, int event, PagePermissions*);
    // Logs the kind once a page.
    void refused(const std::string& asked);

    WebKitWebView* m_view;
    std::set<std::string> m_logged;
};

}
