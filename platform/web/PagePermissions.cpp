/*
 * Refuses each permission request the web view signals and logs what was asked for. A second path,
 * a script message on the view's content manager, reports refusals the engine made itself. Both
 * end in refused, which keeps the kinds already logged until the next page load commits.
 */
#include "platform/web/PagePermissions.h"

#include "platform/foundation/Log.h"
#include "platform/web/RefusalScript.h"

#include <webkit2/webkit2.h>

namespace platform::web {

namespace {

// The text is both the log wording and the key that refused remembers, so requests with the same
// text share one line. Other kinds fall back to their GObject type name.
std::string whatIsAsked(WebKitPermissionRequest* request)
{
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return "its location";
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return kRefusedNotifications;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request))
        return "the camera or microphone";
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        return "the list of cameras and microphones";
    return G_OBJECT_TYPE_NAME(request);
}

}

PagePermissions::PagePermissions(WebKitWebView* view) : m_view(view)
{
    g_signal_connect(view, "permission-request", G_CALLBACK(request), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
    // The part after "::" is the signal's detail, so only messages posted to this one handler
    // arrive.
    const std::string refused = std::string("script-message-received::") + kRefusalMessageHandler;
    g_signal_connect(webkit_web_view_get_user_content_manager(view), refused.c_str(), G_CALLBACK(refusedByEngine), this);
}

// The handlers carry this pointer, so they must go before the object does. The view must still be
// alive here: the content manager is fetched from it.
PagePermissions::~PagePermissions()
{
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_view), this);
    g_signal_handlers_disconnect_by_data(m_view, this);
}

int PagePermissions::request(WebKitWebView*, WebKitPermissionRequest* request, PagePermissions* permissions)
{
    permissions->refused(whatIsAsked(request));
    webkit_permission_request_deny(request);
    // TRUE tells WebKit the request is handled and keeps its default handler from running.
    return TRUE;
}

void PagePermissions::refusedByEngine(WebKitUserContentManager*, JSCValue*, PagePermissions* permissions)
{
    // The page's script can say no more than the one thing the relay passes on.
    permissions->refused(kRefusedNotifications);
}

void PagePermissions::refused(const std::string& asked)
{
    // insert reports true only for a kind not yet in the set, so a page asking ten times for its
    // location logs once.
    if (m_logged.insert(asked).second)
        Log::write("web: the page asked for " + asked + "; refused");
}

void PagePermissions::loadChanged(WebKitWebView*, int event, PagePermissions* permissions)
{
    // Cleared at the commit, not at the load's start: until then the old page is still the one
    // asking.
    if (event == WEBKIT_LOAD_COMMITTED)
        permissions->m_logged.clear();
}

}
