#include "platform/web/BridgeScript.h"

namespace platform::web {

const char* bridgeScript()
{
    return R"JS((function () {
    if (window.WebViewJavascriptBridge || !window.webkit || !window.webkit.messageHandlers)
        return;
    var channel = window.webkit.messageHandlers.vaxiqoBridge;
    var pageHandlers = {};
    function text(data) {
        if (data === undefined || data === null)
            return "";
        return typeof data === "string" ? data : JSON.stringify(data);
    }
    var bridge = {
        callHandler: function (name, data, callback) {
            if (typeof data === "function") {
                callback = data;
                data = null;
            }
            channel.postMessage({ handlerName: String(name), data: text(data) }).then(function (answer) {
                if (typeof callback === "function")
                    callback(answer);
            }, function () {});
        },
        registerHandler: function (name, handler) {
            pageHandlers[String(name)] = handler;
        },
        _callPageHandler: function (name, data) {
            var handler = pageHandlers[name];
            if (typeof handler === "function")
                handler(data, function () {});
        }
    };
    Object.defineProperty(window, "WebViewJavascriptBridge", { value: bridge, writable: false, configurable: false });
    function ready() {
        var waiting = window.WVJBCallbacks;
        delete window.WVJBCallbacks;
        if (Array.isArray(waiting))
            waiting.forEach(function (callback) { callback(bridge); });
        var event = document.createEvent("Events");
        event.initEvent("WebViewJavascriptBridgeReady");
        event.bridge = bridge;
        document.dispatchEvent(event);
    }
    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", ready);
    else
        ready();
})();)JS";
}

}
