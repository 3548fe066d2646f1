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
    bool installed = false;
    std::call_once(once, [&] {
        PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->isReachable(onReachabilityChanged);
        installed = true;
    });
    // A later launch in the same process (a relaunch) restarts the reports the flag is kept from.
    if (!installed)
        platform::Reachability::shared().startMonitoring();
}

}
