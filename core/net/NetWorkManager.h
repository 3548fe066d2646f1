#pragma once

#include "platform/json/Json.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Reachability.h"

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

    // Method code 0 GET, 1 POST, 2 PUT, 3 DELETE; any other code sends nothing and calls nothing.
    void requestWithHttpMethod(long httpMethod, const std::string& url, const Parameters& params, Success, Failure);

    void GET(const std::string& url, const Parameters& params, Success, Failure);
    void POST(const std::string& url, const Parameters& params, Success, Failure);
    void PUT(const std::string& url, const Parameters& params, Success, Failure);
    void DELETE(const std::string& url, const Parameters& params, Success, Failure);
    void PATCH(const std::string& url, const Parameters& params, Success, Failure);
    void HEAD(const std::string& url, const Parameters& params, TaskSuccess, Failure);

    // Runs a prepared request. With `sync`, returns only after success or failure has run on the
    // main thread: a background caller blocks; a caller on the main thread keeps the main loop
    // turning meanwhile instead of waiting forever.
    void dataTaskRequest(const platform::HttpRequest&, bool sync, DecodedSuccess, Failure);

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
