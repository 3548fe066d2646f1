#pragma once

#include <set>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPermissionRequest WebKitPermissionRequest;

namespace platform::web {

// What a page asks the engine to be allowed (the parent's location, notifications, the camera and
// microphone, and the rest): a parent's pages need none of it, so every request is refused here,
// never left to the engine's default, with one log line a kind and page.
class PagePermissions {
public:
    explicit PagePermissions(WebKitWebView*);
    ~PagePermissions();
    PagePermissions(const PagePermissions&) = delete;
    PagePermissions& operator=(const PagePermissions&) = delete;

private:
    static int request(WebKitWebView*, WebKitPermissionRequest*, PagePermissions*);
    static void loadChanged(WebKitWebView*, int event, PagePermissions*);

    WebKitWebView* m_view;
    std::set<std::string> m_logged;
};

}
