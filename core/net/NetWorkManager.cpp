/*
 * Sends requests through session managers made for the single call and adapts their replies to the
 * caller's callbacks. The plain verbs other than HEAD hand over the raw body, while data and
 * upload tasks go through decodedTo, which picks success or failure. A synchronous data task holds
 * a background thread on a semaphore that its completion signals; on the main thread it starts the
 * task and returns without waiting. The two reachability methods subscribe to one shared monitor,
 * translate each status for the callback and start the monitor afterwards.
 */
#include "core/net/NetWorkManager.h"

#include "core/net/DownloadPlace.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/net/SuggestedFilename.h"
#include "platform/net/URLSessionManager.h"

#include <memory>

namespace vq {

namespace {

// Takes the callback by value and keeps it inside the returned function, which passes on the body
// alone, without status or headers.
platform::HttpSessionManager::Success bytesTo(NetWorkManager::Success success)
{
    return [success = std::move(success)](const platform::HttpResponse& response) {
        if (success)
            success(response.body);
    };
}

// Success with the decoded reply, else failure with the error.
platform::URLSessionManager::Completion decodedTo(NetWorkManager::DecodedSuccess success, NetWorkManager::Failure failure)
{
    return [success = std::move(success), failure = std::move(failure)](
               const platform::HttpResponse&, const platform::Json& decoded, const std::optional<platform::HttpError>& error) {
        // The error alone decides the branch, so at most one callback runs. With an error the
        // decoded value is dropped, even when there is no failure callback to tell.
        if (error) {
            if (failure)
                failure(*error);
        } else if (success) {
            success(decoded);
        }
    };
}

// The end of a synchronous call's wait: the first report of it releases the caller.
struct CallWait {
    // Starts at zero, so a wait blocks until the first signal. A release that comes before the
    // wait is counted, and the wait then passes at once.
    platform::dispatch::Semaphore released{0};

    void release() { released.signal(); }
};

// Keeps a background caller's thread until the wait is released, or until the main loop has
// ended and the report will never come. The main thread never waits: the releasing report needs
// that very thread, and turning its loop from here would nest it.
void waitFor(const std::shared_ptr<CallWait>& wait)
{
    if (platform::RunLoop::main().isCurrentThread())
        return;
    wait->released.waitForMainLoop();
}

// The progress callback, releasing the wait once it reports the whole total.
platform::URLSessionManager::ProgressHandler releasingAtTheEnd(NetWorkManager::Progress progress, std::shared_ptr<CallWait> wait)
{
    // An absent progress stays an empty handler instead of a wrapper, so this direction cannot
    // release the wait and the completion has to.
    if (!progress)
        return nullptr;
    return [progress = std::move(progress), wait = std::move(wait)](const platform::TransferProgress& report) {
        progress(report);
        // The caller sees the report before its thread is let go. A fraction of 0.5 keeps the
        // thread waiting, 1.0 releases it, and the completion's later release then finds nobody
        // waiting.
        if (report.fractionCompleted() == 1.0)
            wait->release();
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

void NetWorkManager::readingWithHttpMethod(long httpMethod, const std::string& url, const Parameters& params,
                                           Reading reading, Failure failure)
{
    // The index is the method code and must keep the order of the switch in requestWithHttpMethod:
    // code 2 means PUT in both places.
    static constexpr const char* kMethods[] = {"GET", "POST", "PUT", "DELETE"};
    // Must come before the table is indexed; -1 or 4 leaves here with neither callback run.
    if (httpMethod < 0 || httpMethod > 3)
        return;
    platform::HttpSessionManager().sendReading(kMethods[httpMethod], url, params,
        [reading = std::move(reading)](const platform::HttpResponse& response) -> std::function<void()> {
            // An absent reading yields an empty function, so there is no step to run afterwards.
            return reading ? reading(response.body) : nullptr;
        },
        std::move(failure));
}

void NetWorkManager::GET(const std::string& url, const Parameters& params, Success success, Failure failure)
{
    // The session manager is a temporary that is destroyed at the end of this statement, so the
    // callbacks are moved into it and must own whatever they use later. The other verbs follow the
    // same pattern.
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
    // No bytesTo here, because the callback already takes the whole response.
    platform::HttpSessionManager().HEAD(url, params, std::move(success), std::move(failure));
}

void NetWorkManager::POST(const std::string& url, const Parameters& params, const std::string& data, const std::string& name,
                          const std::string& mimeType, Success success, Failure failure)
{
    const std::string fileName = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").string(platform::Date::now());
    platform::HttpSessionManager().POST(url, params,
        [&data, &name, &mimeType, &fileName](platform::MultipartFormData& form) {
            form.appendFile(data, name, fileName, mimeType);
        },
        bytesTo(std::move(success)), std::move(failure));
}

void NetWorkManager::dataTaskRequest(const platform::HttpRequest& request, bool sync, Progress uploadProgress,
                                     Progress downloadProgress, DecodedSuccess success, Failure failure)
{
    // Shared by this frame, the completion and the progress wrappers, since callbacks can outlive
    // the call: without sync it returns at once, and with sync a progress report may end the wait
    // before the completion runs.
    auto wait = std::make_shared<CallWait>();
    auto completion = [decoded = decodedTo(std::move(success), std::move(failure)), wait](
                          const platform::HttpResponse& response, const platform::Json& reply,
                          const std::optional<platform::HttpError>& error) {
        // The caller's callback runs before the release, so a thread that was waiting for this
        // release finds the callback's results in place.
        decoded(response, reply, error);
        // Without a progress report of the whole total, the wait ends here.
        wait->release();
    };
    // Both wrappers get the same wait, so whichever direction first reports 1.0 ends it. An upload
    // that is fully sent before the reply arrives lets a synchronous caller go on without the
    // decoded reply.
    platform::URLSessionManager().dataTask(request, releasingAtTheEnd(std::move(uploadProgress), wait),
        releasingAtTheEnd(std::move(downloadProgress), wait), std::move(completion));
    if (sync)
        waitFor(wait);
}

void NetWorkManager::uploadTaskRequest(const platform::HttpRequest& request, const std::filesystem::path& fromFile,
                                       Progress progress, DecodedSuccess success, Failure failure)
{
    // The progress goes through without releasingAtTheEnd, because upload tasks have no waiting
    // caller.
    platform::URLSessionManager().uploadTask(request, fromFile, std::move(progress),
        decodedTo(std::move(success), std::move(failure)));
}

void NetWorkManager::uploadTaskRequest(const platform::HttpRequest& request, std::string fromData, Progress progress,
                                       DecodedSuccess success, Failure failure)
{
    // The bytes are a by-value parameter and are moved on, so this step makes no further copy of
    // the body.
    platform::URLSessionManager().uploadTask(request, std::move(fromData), std::move(progress),
        decodedTo(std::move(success), std::move(failure)));
}

void NetWorkManager::uploadTaskRequest(const platform::HttpRequest& streamedRequest, Progress progress,
                                       DecodedSuccess success, Failure failure)
{
    platform::URLSessionManager().uploadTask(streamedRequest, std::move(progress),
        decodedTo(std::move(success), std::move(failure)));
}

void NetWorkManager::downloadTaskRequest(const platform::HttpRequest& request, Progress progress, FileSuccess success,
                                         Failure failure)
{
    platform::URLSessionManager().downloadTask(request, std::move(progress),
        [url = request.url](const platform::HttpResponse& response) {
            // The client's own files (its databases, archives) are never a download's to replace.
            return downloadPlace(platform::Sandbox::documents(), platform::suggestedFilename(response, url));
        },
        [success = std::move(success), failure = std::move(failure)](const platform::HttpResponse&,
            const std::filesystem::path& file, const std::optional<platform::HttpError>& error) {
            // Same rule as in decodedTo: an error excludes success, and the path is then not
            // handed on.
            if (error) {
                if (failure)
                    failure(*error);
            } else if (success) {
                success(file);
            }
        });
}

void NetWorkManager::dataTaskRequest(const platform::HttpRequest& request, bool sync, DecodedSuccess success, Failure failure)
{
    // The completion holds its own share, so the semaphore stays valid even when this call returns
    // before the reply.
    auto finished = std::make_shared<platform::dispatch::Semaphore>(0);
    auto completion = [handOver = decodedTo(std::move(success), std::move(failure)), finished](
                          const platform::HttpResponse& response, const platform::Json& decoded, const std::optional<platform::HttpError>& error) {
        // The order matters: signalling first could let the waiting thread go on while success or
        // failure is still running.
        handOver(response, decoded, error);
        finished->signal();
    };
    // The main thread takes the ordinary task even with sync, because the completion needs the
    // main loop; waiting here would block the very thread that has to run it.
    if (!sync || platform::RunLoop::main().isCurrentThread()) {
        platform::URLSessionManager().dataTask(request, std::move(completion));
        return;
    }
    // This thread waits for the reply anyway: it runs the transfer itself instead of handing it
    // to the network thread and waking up again when that one is done.
    platform::URLSessionManager().performDataTask(request, std::move(completion));
    // The session's end gives the call up: its callbacks will not run.
    finished->waitForMainLoop();
}

bool NetWorkManager::reachable(platform::ReachabilityStatus status)
{
    // There is no default case: a value outside the four statuses leaves the switch and counts as
    // not reachable.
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
    // Reached only by a value outside the four statuses, so the text callback must be ready for an
    // absent name.
    return std::nullopt;
}

platform::Reachability::Subscription NetWorkManager::isReachable(std::function<void(bool)> callback)
{
    auto& monitor = platform::Reachability::shared();
    const auto subscription = monitor.subscribe([callback = std::move(callback)](platform::ReachabilityStatus status) {
        if (callback)
            callback(reachable(status));
    });
    // Started after the subscription, so the callback is already in place for the first report.
    monitor.startMonitoring();
    // This object keeps no copy of the subscription; the caller receives it.
    return subscription;
}

platform::Reachability::Subscription NetWorkManager::reachabilityStatus(std::function<void(std::optional<std::string>)> callback)
{
    auto& monitor = platform::Reachability::shared();
    // Follows the same steps as isReachable but passes on the text from statusName, so ViaWiFi
    // arrives as "WIFI".
    const auto subscription = monitor.subscribe([callback = std::move(callback)](platform::ReachabilityStatus status) {
        if (callback)
            callback(statusName(status));
    });
    monitor.startMonitoring();
    return subscription;
}

}
