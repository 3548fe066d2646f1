#include "platform/web/RefusalScript.h"

namespace platform::web {

const char* refusalScript()
{
    return R"JS((function () {
    if (typeof Notification !== "function" || typeof Notification.requestPermission !== "function")
        return;
    var ask = Notification.requestPermission;
    function told(permission) {
        if (permission !== "granted")
            document.dispatchEvent(new CustomEvent("vaxiqo-refused", { detail: "notifications" }));
    }
    Notification.requestPermission = function () {
        var answer = ask.apply(Notification, arguments);
        if (answer && typeof answer.then === "function")
            answer.then(told, function () {});
        return answer;
    };
})();)JS";
}

const char* refusalRelayScript()
{
    return R"JS((function () {
    var channel = window.webkit.messageHandlers.vaxiqoRefusal;
    document.addEventListener("vaxiqo-refused", function (event) {
        if (event.detail === "notifications")
            channel.postMessage("notifications");
    });
})();)JS";
}

}
