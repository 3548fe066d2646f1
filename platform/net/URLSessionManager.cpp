#include "platform/net/URLSessionManager.h"

#include <array>

namespace platform {

namespace {

bool isJsonType(const std::string& mimeType)
{
    static const std::array<const char*, 3> accepted{"application/json", "text/json", "text/javascript"};
    for (const char* type : accepted) {
        if (mimeType == type)
            return true;
    }
    return false;
}

bool isBlank(const std::string& body)
{
    return body.find_first_not_of(" \t\r\n") == std::string::npos;
}

}

std::optional<HttpError> URLSessionManager::decode(const HttpResponse& response, Json& decoded)
{
    decoded = nullptr;
    HttpError error;
    error.status = response.status;
    error.body = response.body;
    if (!response.isSuccessStatus()) {
        error.code = HttpError::Code::BadServerResponse;
        error.description = "request failed with status " + std::to_string(response.status);
        return error;
    }
    if (isBlank(response.body))
        return std::nullopt;
    if (!isJsonType(response.mimeType)) {
        error.code = HttpError::Code::UnacceptableContentType;
        error.description = "unacceptable content type: " + (response.mimeType.empty() ? "none" : response.mimeType);
        return error;
    }
    decoded = Json::parse(response.body, nullptr, false);
    if (decoded.is_discarded()) {
        decoded = nullptr;
        error.code = HttpError::Code::CannotDecodeContent;
        error.description = "the reply is not valid JSON";
        return error;
    }
    return std::nullopt;
}

namespace {

// The client's completion: transport errors pass through, replies are decoded.
HttpClient::Completion decoding(URLSessionManager::Completion completion)
{
    return [completion = std::move(completion)](const HttpResponse& response, const std::optional<HttpError>& transportError) {
        if (!completion)
            return;
        Json decoded;
        if (transportError) {
            completion(response, decoded, transportError);
            return;
        }
        const auto error = URLSessionManager::decode(response, decoded);
        completion(response, decoded, error);
    };
}

}

std::shared_ptr<HttpTask> URLSessionManager::dataTask(HttpRequest request, Completion completion)
{
    return HttpClient::shared().start(std::move(request), decoding(std::move(completion)));
}

void URLSessionManager::performDataTask(HttpRequest request, Completion completion)
{
    HttpClient::shared().perform(std::move(request), decoding(std::move(completion)));
}

}
