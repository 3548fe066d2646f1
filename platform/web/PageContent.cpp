#include "platform/web/PageContent.h"

#include "platform/web/BridgeScript.h"
#include "platform/web/RefusalScript.h"

namespace platform::web {

namespace {

// Pages scroll by drag and wheel as on the phone, without the engine's scroll bars: their fade
// after every load and scroll would repaint the page's edge at the display's rate for seconds.
constexpr const char* kWithoutScrollBars = "::-webkit-scrollbar{display:none!important}";

// A script run in the top frame before the page's own; no world is the page's.
void addTopFrameScript(WebKitUserContentManager* content, const char* source, const char* world)
{
    WebKitUserScript* script = world
        ? webkit_user_script_new_for_world(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
        : webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
              nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}

WebKitUserContentManager* newPageContent()
{
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserStyleSheet* look = webkit_user_style_sheet_new(kWithoutScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, look);
    webkit_user_style_sheet_unref(look);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeMessageHandler, kBridgeWorld);
    addTopFrameScript(content, bridgeRelayScript(), kBridgeWorld);
    addTopFrameScript(content, bridgeScript(), nullptr);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kRefusalMessageHandler, kBridgeWorld);
    addTopFrameScript(content, refusalRelayScript(), kBridgeWorld);
    addTopFrameScript(content, refusalScript(), nullptr);
    return content;
}

}
