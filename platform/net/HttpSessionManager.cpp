/*
 * Builds requests from a method, a URL and JSON parameters, starts them on the shared HTTP client
 * and sorts each outcome into success or failure. The plain verbs go through one sending path,
 * while multipart uploads build their body separately and then join the same reply handling. A
 * second path lets a reader work on the reply before the main run loop gets the result. Both reply
 * paths use the same test for refusal, so they agree on what counts as a failure. The default time
 * limit is the only state shared between managers.
 */
#include "platform/net/HttpSessionManager.h"

#include "platform/net/QueryString.h"

#include <atomic>

namespace platform {

namespace {

// Atomic, so threads may read and set it without a lock.
std::atomic<double> g_defaultTimeout{HttpSessionManager::kStandardTimeoutSeconds};

// The comparison is case-sensitive: "get" would have its parameters sent as a JSON body.
bool parametersGoInQuery(const std::string& method)
{
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

// Why a reply is not taken: the transport's error, or a status outside 200 to 299.
std::optional<HttpError> refusalOf(const HttpResponse& response, const std::optional<HttpError>& transportError)
{
    // The transport error goes first, because after a failed transfer the status does not decide
    // the outcome.
    if (transportError)
        return transportError;
    if (response.isSuccessStatus())
        return std::nullopt;
    // A 404, for example, becomes BadServerResponse with status 404 and a copy of the reply body,
    // so the failure handler can still read what the server said. An unfollowed 302 is refused in
    // the same way.
    HttpError error;
    error.code = HttpError::Code::BadServerResponse;
    error.status = response.status;
    error.body = response.body;
    error.description = "request failed with status " + std::to_string(response.status);
    return error;
}

// Hands the raw reply to success for a status of 200 to 299, else the error to failure.
HttpClient::Completion accepting(HttpSessionManager::Success success, HttpSessionManager::Failure failure)
{
    // Exactly one of the two handlers is chosen for each reply, and an empty one is skipped, since
    // calling an empty std::function throws.
    return [success = std::move(success), failure = std::move(failure)](const HttpResponse& response,
                                                                      const std::optional<HttpError>& transportError) {
        if (auto refusal = refusalOf(response, transportError)) {
            if (failure)
                failure(*refusal);
            return;
        }
        if (success)
            success(response);
    };
}

}

double HttpSessionManager::defaultTimeoutInterval()
{
    return g_defaultTimeout.load();
}

void HttpSessionManager::setDefaultTimeoutInterval(double seconds)
{
    // Managers that already exist keep the limit they copied when they were constructed.
    g_defaultTimeout = seconds;
}

HttpSessionManager::HttpSessionManager() : m_timeoutInterval(defaultTimeoutInterval()) {}

// Both the JSON and the multipart builders start here, so the time limit and the common headers
// are the same for both.
HttpRequest HttpSessionManager::baseRequest(const std::string& method, const std::string& url) const
{
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.timeoutSeconds = m_timeoutInterval;
    request.setHeader("Accept-Language", "zh-Hans-CN;q=1");
    request.setHeader("User-Agent", "Vaxiqo (Linux)");
    return request;
}

HttpRequest HttpSessionManager::makeRequest(const std::string& method, const std::string& url,
                                            const Parameters& parameters) const
{
    HttpRequest request = baseRequest(method, url);
    // Query parameters are joined with "?" or, when the URL already has one, with "&": "/a?x=1"
    // and "y=2" give "/a?x=1&y=2". An empty query leaves the URL as it was.
    if (parametersGoInQuery(method)) {
        const std::string query = queryString(parameters);
        if (!query.empty())
            request.url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    } else if (!parameters.is_null()) {
        // Null parameters send neither a body nor a content type, whereas an empty object is still
        // sent as "{}".
        request.setHeader("Content-Type", "application/json");
        // Text that is not valid UTF-8 is replaced rather than thrown about.
        request.body = parameters.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return request;
}

std::shared_ptr<HttpTask> HttpSessionManager::send(const std::string& method, const std::string& url,
                                                   const Parameters& parameters, Success success, Failure failure)
{
    return HttpClient::shared().start(makeRequest(method, url, parameters), accepting(std::move(success), std::move(failure)));
}

std::shared_ptr<HttpTask> HttpSessionManager::sendReading(const std::string& method, const std::string& url,
                                                          const Parameters& parameters, Reading reading, Failure failure)
{
    // The outer function runs where the transfer ends, off the main thread, so the reading
    // callback must not touch state that belongs to the main thread. Only the step it returns runs
    // on the main run loop.
    return HttpClient::shared().startReading(makeRequest(method, url, parameters),
        [reading = std::move(reading), failure = std::move(failure)](const HttpResponse& response,
            const std::optional<HttpError>& transportError) -> std::function<void()> {
            if (auto refusal = refusalOf(response, transportError)) {
                // With no failure handler there is nothing to run later, so an empty step is
                // returned.
                if (!failure)
                    return nullptr;
                // The handler is not called here but packed into the step, so that it runs on the
                // main run loop. The step owns its copy of the handler and the error, because it
                // outlives this call and the reply it was given.
                return [failure, refusal = std::move(*refusal)] { failure(refusal); };
            }
            return reading ? reading(response) : nullptr;
        });
}

std::shared_ptr<HttpTask> HttpSessionManager::GET(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("GET", url, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpSessionManager::HEAD(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("HEAD", url, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpSessionManager::POST(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("POST", url, parameters, std::move(success), std::move(failure));
}

HttpRequest HttpSessionManager::makeMultipartRequest(const std::string& url, const Parameters& parameters,
                                                     const ConstructingBody& constructingBody) const
{
    HttpRequest request = baseRequest("POST", url);
    MultipartFormData form;
    // The fields are added before the callback runs, so the callback adds its parts to a form that
    // already holds them. It runs on the calling thread, before the request starts.
    form.appendFields(parameters);
    if (constructingBody)
        constructingBody(form);
    // Type and body must come from the same form, since a multipart content type names the
    // boundary that separates the parts in the body.
    request.setHeader("Content-Type", form.contentType());
    request.body = form.body();
    return request;
}

std::shared_ptr<HttpTask> HttpSessionManager::POST(const std::string& url, const Parameters& parameters,
                                                   const ConstructingBody& constructingBody, Success success, Failure failure)
{
    return HttpClient::shared().start(makeMultipartRequest(url, parameters, constructingBody),
                                      accepting(std::move(success), std::move(failure)));
}

std::shared_ptr<HttpTask> HttpSessionManager::PUT(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("PUT", url, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpSessionManager::PATCH(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("PATCH", url, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HttpTask> HttpSessionManager::DELETE(const std::string& url, const Parameters& parameters, Success success, Failure failure)
{
    return send("DELETE", url, parameters, std::move(success), std::move(failure));
}

}
