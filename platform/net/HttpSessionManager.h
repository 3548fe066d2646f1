#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/MultipartFormData.h"

#include "platform/json/Json.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Session manager for a JSON API: parameters go as a percent-encoded query (GET, HEAD, DELETE) or
// as a JSON body (POST, PUT, PATCH); replies are handed over as raw bytes, any content type,
// and only statuses 200 to 299 count as success. Completions run on the main loop.
class HttpSessionManager {
public:
    static constexpr double kStandardTimeoutSeconds = 15.0;

    using Parameters = Json;
    using Success = std::function<void(const HttpResponse&)>;
    using Failure = std::function<void(const HttpError&)>;
    // Appends the parts that follow the parameters' fields.
    using ConstructingBody = std::function<void(MultipartFormData&)>;

    HttpSessionManager();

    std::shared_ptr<HttpTask> GET(const std::string& url, const Parameters&, Success, Failure);
    std::shared_ptr<HttpTask> HEAD(const std::string& url, const Parameters&, Success, Failure);
    std::shared_ptr<HttpTask> POST(const std::string& url, const Parameters&, Success, Failure);
    std::shared_ptr<HttpTask> PUT(const std::string& url, const Parameters&, Success, Failure);
    std::shared_ptr<HttpTask> PATCH(const std::string& url, const Parameters&, Success, Failure);
    std::shared_ptr<HttpTask> DELETE(const std::string& url, const Parameters&, Success, Failure);
    // Multipart form POST: the parameters as form fields, then what `constructingBody` appends.
    std::shared_ptr<HttpTask> POST(const std::string& url, const Parameters&, const ConstructingBody&, Success, Failure);
    std::shared_ptr<HttpTask> send(const std::string& method, const std::string& url, const Parameters&, Success, Failure);
    // Off the main thread, reads an accepted reply and returns the step the main loop runs with
    // what it read (HttpClient::ReplyReader); failure runs on the main loop as above.
    using Reading = std::function<std::function<void()>(const HttpResponse&)>;
    std::shared_ptr<HttpTask> sendReading(const std::string& method, const std::string& url, const Parameters&, Reading,
                                          Failure);

    // The request as it will be sent.
    HttpRequest makeRequest(const std::string& method, const std::string& url, const Parameters&) const;
    HttpRequest makeMultipartRequest(const std::string& url, const Parameters&, const ConstructingBody&) const;

    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // What new session managers start with: 15 seconds; tests shorten it.
    static double defaultTimeoutInterval();
    static void setDefaultTimeoutInterval(double seconds);

private:
    // The method, address, time limit and the standard headers.
    HttpRequest baseRequest(const std::string& method, const std::string& url) const;

    double m_timeoutInterval;
};

}
