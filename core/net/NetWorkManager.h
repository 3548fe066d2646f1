#pragma once

#include "platform/json/Json.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Reachability.h"
#include "platform/net/TransferProgress.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vq {

// The transport between the request engine and the HTTP client. Every call makes the session
// manager it uses and keeps nothing; completions and reachability reports arrive on the main
// thread. Absent callbacks are skipped.
class NetWorkManager {
public:
    using Parameters = platform::Json;
    // The raw reply bytes.
    using Success = std::function<void(const std::string& reply)>;
    using Failure = std::function<void(const platform::HttpError&)>;
    // HEAD gets the reply itself (status and headers) instead of bytes.
    using TaskSuccess = std::function<void(const platform::HttpResponse&)>;
    // Data tasks decode the reply as JSON (null for an empty body).
    using DecodedSuccess = std::function<void(const platform::Json&)>;
    using FilterParamsBlock = std::function<Parameters(const Parameters&)>;
    // Main thread, before the task's success or failure.
    using Progress = std::function<void(const platform::TransferProgress&)>;
    // The downloaded file's place.
    using FileSuccess = std::function<void(const std::filesystem::path& file)>;

    // Method code 0 GET, 1 POST, 2 PUT, 3 DELETE; any other code sends nothing and calls nothing.
    void requestWithHttpMethod(long httpMethod, const std::string& url, const Parameters& params, Success, Failure);
    // The same, the reply bytes read off the main thread: `reading` returns the step the main
    // thread then runs with what it read.
    using Reading = std::function<std::function<void()>(const std::string& reply)>;
    void readingWithHttpMethod(long httpMethod, const std::string& url, const Parameters& params, Reading, Failure);

    void GET(const std::string& url, const Parameters& params, Success, Failure);
    void POST(const std::string& url, const Parameters& params, Success, Failure);
    void PUT(const std::string& url, const Parameters& params, Success, Failure);
    void DELETE(const std::string& url, const Parameters& params, Success, Failure);
    void PATCH(const std::string& url, const Parameters& params, Success, Failure);
    void HEAD(const std::string& url, const Parameters& params, TaskSuccess, Failure);
    // Multipart form POST: the parameters as form fields and one file part of the bytes under the
    // field name and content type, named after the local time ("yyyy-MM-dd HH:mm:ss").
    void POST(const std::string& url, const Parameters& params, const std::string& data, const std::string& name,
              const std::string& mimeType, Success, Failure);

    // Runs a prepared request. With `sync`, a background caller's thread returns only after
    // success or failure has run on the main thread. The main thread is never held and its loop
    // never turned from here: there the call returns at once and the callbacks tell the outcome.
    void dataTaskRequest(const platform::HttpRequest&, bool sync, DecodedSuccess, Failure);
    // The same with the progress of the body sent and of the reply received. With `sync`, the
    // wait ends as soon as either progress reports its whole total (possibly before success or
    // failure has run), or else when success or failure has run.
    void dataTaskRequest(const platform::HttpRequest&, bool sync, Progress uploadProgress, Progress downloadProgress,
                         DecodedSuccess, Failure);

    // Upload tasks, replies decoded as by the data task: the body read from a file, given as
    // bytes, or streamed from the request's own body stream.
    void uploadTaskRequest(const platform::HttpRequest&, const std::filesystem::path& fromFile, Progress, DecodedSuccess, Failure);
    void uploadTaskRequest(const platform::HttpRequest&, std::string fromData, Progress, DecodedSuccess, Failure);
    void uploadTaskRequest(const platform::HttpRequest& streamedRequest, Progress, DecodedSuccess, Failure);
    // Downloads into the documents folder under the name the reply suggests (a bare name, never
    // a path), replacing a file of that name.
    void downloadTaskRequest(const platform::HttpRequest&, Progress, FileSuccess, Failure);

    // Reports whether the network is reachable (an undetermined state counts as reachable) and
    // starts monitoring. Every installed callback keeps receiving reports.
    platform::Reachability::Subscription isReachable(std::function<void(bool)>);
    // Reports "未知网络", "无网络", "3G" or "WIFI" and starts monitoring.
    platform::Reachability::Subscription reachabilityStatus(std::function<void(std::optional<std::string>)>);

    static bool reachable(platform::ReachabilityStatus);
    static std::optional<std::string> statusName(platform::ReachabilityStatus);

    const FilterParamsBlock& filterParamsBLock() const { return m_filterParamsBLock; }
    void setFilterParamsBLock(FilterParamsBlock block) { m_filterParamsBLock = std::move(block); }

private:
    FilterParamsBlock m_filterParamsBLock;
};

}
