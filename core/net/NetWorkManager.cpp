#include "core/net/NetWorkManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/net/URLSessionManager.h"

#include <atomic>
#include <memory>

namespace vq {

namespace {

platform::HttpSessionManager::Success bytesTo(NetWorkManager::Success success)
{
    return [success = std::move(success)](const platform::HttpResponse& response) {
        if (success)
            success(response.body);
    };
}

}

void NetWorkManager::requestWithHttpMethod(long httpMethod, const std::string& url, const Parameters& params,
                                           Success success, Failure failure)
{
    switch (httpMethod) {
    case 0:
        GET(url, params, std::move(success), std::move(failure));
        break;
    case 1:
        POST(url, params, std::move(success), std::move(failure));
        break;
    case 2:
        PUT(url, params, std::move(success), std::move(failure));
        break;
    case 3:
        DELETE(url, params, std::move(success), std::move(failure));
        break;
    default:
        break;
    }
}

void NetWorkManager::GET(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    platform::HttpSessionManager().GET(url, params, bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::POST(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    platform::HttpSessionManager().POST(url, params, bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::PUT(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    platform::HttpSessionManager().PUT(url, params, bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::DELETE(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    platform::HttpSessionManager().DELETE(url, params, bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::PATCH(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    platform::HttpSessionManager().PATCH(url, params, bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::HEAD(const std::string& url, const Parameters& params, TaskSuccess success, Failure failure)
{
    platform::HttpSessionManager().HEAD(url, params, std::move(success), std::move(failure));
}

void NetWorkManager::dataTaskRequest(const platform::HttpRequest& request, bool sync, DecodedSuccess success, Failure failure)
{
    auto finished = std::make_shared<platform::dispatch::Semaphore>(0);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto completion = [success = std::move(success), failure = std::move(failure), finished, done](
                          const platform::HttpResponse&, const platform::Json& decoded, const std::optional<platform::HttpError>& error) {
        if (error) {
            if (failure)
                failure(*error);
        } else if (success) {
            success(decoded);
        }
        *done = true;
        finished->signal();
    };
    auto& mainLoop = platform::RunLoop::main();
    if (!sync) {
        platform::URLSessionManager().dataTask(request, std::move(completion));
        return;
    }
    if (mainLoop.isCurrentThread()) {
        platform::URLSessionManager().dataTask(request, std::move(completion));
        // The completion needs this very thread: turn the loop until it has run.
        while (!*done)
            mainLoop.runUntil([&done] { return done->load(); }, request.timeoutSeconds + 1);
        return;
    }
    // This thread waits for the reply anyway: it runs the transfer itself instead of handing it
    // to the network thread and waking up again when that one is done.
    platform::URLSessionManager().performDataTask(request, std::move(completion));
    finished->wait();
}

bool NetWorkManager::reachable(platform::ReachabilityStatus status)
{
    switch (status) {
    case platform::ReachabilityStatus::Undetermined:
    case platform::ReachabilityStatus::ViaWWAN:
    case platform::ReachabilityStatus::ViaWiFi:
        return true;
    case platform::ReachabilityStatus::NotReachable:
        break;
    }
    return false;
}

std::optional<std::string> NetWorkManager::statusName(platform::ReachabilityStatus status)
{
    switch (status) {
    case platform::ReachabilityStatus::Undetermined:
        return "未知网络";
    case platform::ReachabilityStatus::NotReachable:
        return "无网络";
    case platform::ReachabilityStatus::ViaWWAN:
        return "3G";
    case platform::ReachabilityStatus::ViaWiFi:
        return "WIFI";
    }
    return std::nullopt;
}

platform::Reachability::Subscription NetWorkManager::isReachable(std::function<void(bool)> callback)
{
    auto& monitor = platform::Reachability::shared();
    const auto subscription = monitor.subscribe([callback = std::move(callback)](platform::ReachabilityStatus status) {
        if (callback)
            callback(reachable(status));
    });
    monitor.startMonitoring();
    return subscription;
}

platform::Reachability::Subscription NetWorkManager::reachabilityStatus(std::function<void(std::optional<std::string>)> callback)
{
    auto& monitor = platform::Reachability::shared();
    const auto subscription = monitor.subscribe([callback = std::move(callback)](platform::ReachabilityStatus status) {
        if (callback)
            callback(statusName(status));
    });
    monitor.startMonitoring();
    return subscription;
}

}
