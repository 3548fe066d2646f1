/*
 * Holds the two scripts that carry a page's calls to native code and the answers back. The page
 * script files the callback under a number and sends the call as JSON text in a document event;
 * the relay posts it to the message handler and sends the answer back with the same number, which
 * finds the callback. Document events are their only link, so event names and JSON fields must
 * agree in both.
 */
#include "platform/web/BridgeScript.h"

namespace platform::web {

// A second run in the same window returns at once, keeping the handlers and waiting callbacks
// already there. Data that is not a string travels as JSON, so {a: 1} arrives as the text {"a":1},
// and null as "". A waiting entry is deleted before its callback runs, so one call gets at most
// one answer.
const char* bridgeScript()
{
    return R"JS((function () {
    if (window.WebViewJavascriptBridge)
        return;
    var pageHandlers = {};
    var waiting = {};
    var nextCall = 1;
    function text(data) {
        if (data === undefined || data === null)
            return "";
        return typeof data === "string" ? data : JSON.stringify(data);
    }
    document.addEventListener("vaxiqo-bridge-answer", function (event) {
        if (typeof event.detail !== "string")
            return;
        var answer = JSON.parse(event.detail);
        var callback = waiting[answer.id];
        delete waiting[answer.id];
        if (typeof callback === "function" && typeof answer.value === "string")
            callback(answer.value);
    });
    var bridge = {
        callHandler: function (name, data, callback) {
            if (typeof data === "function") {
                callback = data;
                data = null;
            }
            var id = nextCall++;
            if (typeof callback === "function")
                waiting[id] = callback;
            var call = JSON.stringify({ id: id, handlerName: String(name), data: text(data) });
            document.dispatchEvent(new CustomEvent("vaxiqo-bridge-call", { detail: call }));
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
        var callbacks = window.WVJBCallbacks;
        delete window.WVJBCallbacks;
        if (Array.isArray(callbacks))
            callbacks.forEach(function (callback) { callback(bridge); });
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

// Events whose detail does not parse to an object with a string name and string data are dropped.
// The slices count UTF-16 units, each at least one byte in UTF-8, so a name cut to 257 still
// exceeds the 256-byte limit and is refused, not taken for a shorter name. A rejected promise
// sends no event, so the page's callback is not called.
const char* bridgeRelayScript()
{
    return R"JS((function () {
    var channel = window.webkit.messageHandlers.vaxiqoBridge;
    document.addEventListener("vaxiqo-bridge-call", function (event) {
        if (typeof event.detail !== "string")
            return;
        var call;
        try {
            call = JSON.parse(event.detail);
        } catch (e) {
            return;
        }
        if (!call || typeof call.handlerName !== "string" || typeof call.data !== "string")
            return;
        // Never more than the client takes (BridgeCallLimits), plus one: a longer call is refused there.
        var name = call.handlerName.slice(0, 257);
        var data = call.data.slice(0, 1048577);
        channel.postMessage({ handlerName: name, data: data, frame: location.href }).then(function (answer) {
            var detail = JSON.stringify({ id: call.id, value: String(answer) });
            document.dispatchEvent(new CustomEvent("vaxiqo-bridge-answer", { detail: detail }));
        }, function () {});
    });
})();)JS";
}

}
