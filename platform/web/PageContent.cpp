#include "platform/web/PageContent.h"

#include "platform/web/BridgeScript.h"
#include "platform/web/RefusalScript.h"

namespace platform::web {

namespace {

// Pages scroll by drag and wheel as on the phone, without the engine's scroll bars: their fade
// after every load and scroll would repaint the page's edge at the display's rate for seconds.
constexpr const char* kWithoutScrollBars = "::-webkit-scrollbar{display:none!important}";

}

WebKitUserContentManager* newPageContent()
{
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserStyleSheet* look = webkit_user_style_sheet_new(kWithoutScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, look);
    webkit_user_style_sheet_unref(look);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeMessageHandler, kBridgeWorld);
    WebKitUserScript* relay = webkit_user_script_new_for_world(bridgeRelayScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, relay);
    webkit_user_script_unref(relay);
    WebKitUserScript* script = webkit_user_script_new(bridgeScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kRefusalMessageHandler, kBridgeWorld);
    WebKitUserScript* refusalRelay = webkit_user_script_new_for_world(refusalRelayScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, refusalRelay);
    webkit_user_script_unref(refusalRelay);
    WebKitUserScript* refusals = webkit_user_script_new(refusalScript(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, refusals);
    webkit_user_script_unref(refusals);
    return content;
}

}
