#include "core/net/NetWorkManagerReachability.h"

#include "core/Keys.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/util/Helpers.h"
#include "platform/net/Reachability.h"

#include <mutex>

namespace vq {

namespace {

std::mutex g_hookMutex;

ErrorOverlayHook& overlayHook()
{
    static ErrorOverlayHook hook;
    return hook;
}

}

void setErrorOverlayHook(ErrorOverlayHook hook)
{
    std::lock_guard lock(g_hookMutex);
    overlayHook() = std::move(hook);
}

void onReachabilityChanged(bool reachable)
{
    saveUserDefault(platform::Value(reachable), kUserDefaultNetworkState);
    if (reachable)
        return;
    ErrorOverlayHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = overlayHook();
    }
    if (hook)
        hook(kNoInternetConnectionText);
}

void installReachabilityCallback()
{
    static std::once_flag once;
    bool subscribed = false;
    std::call_once(once, [&subscribed] {
        subscribed = true;
        PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->isReachable(onReachabilityChanged);
    });
    // The callback stays subscribed for the process; a monitor stopped since then (a test's
    // clean-up, say) is started again so the flag keeps following the reports.
    auto& monitor = platform::Reachability::shared();
    if (!subscribed && !monitor.isMonitoring())
        monitor.startMonitoring();
}

}
