/*
 * Wraps the shared HTTP client in data, upload and download tasks. Data and upload tasks end in
 * one completion that passes transport errors on and otherwise decodes the reply as JSON.
 * Downloads are not decoded: the body goes to a temporary file that is moved to the caller's
 * destination on success and removed on failure. Tasks that cannot start return null and report
 * their error through the main queue, so callers must check the handle before using it.
 */
#include "platform/net/URLSessionManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <array>
#include <fstream>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace platform {

namespace {

// The match is exact: the type must come in lower case and without parameters such as a charset.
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
    // An empty body finds nothing either, so it counts as blank.
    return body.find_first_not_of(" \t\r\n") == std::string::npos;
}

}

// Checks in a fixed order: status, blank body, content type, then syntax. A 404 with a JSON body
// is thus BadServerResponse, with the raw body and status in the error for the caller to read. The
// decoded value is null on every failure.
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
    // Comes before the type check, so a 204 reply with no body and no content type succeeds with a
    // null value.
    if (isBlank(response.body))
        return std::nullopt;
    if (!isJsonType(response.mimeType)) {
        error.code = HttpError::Code::UnacceptableContentType;
        error.description = "unacceptable content type: " + (response.mimeType.empty() ? "none" : response.mimeType);
        return error;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    decoded = Json::parse(response.body, nullptr, false);
    if (decoded.is_discarded()) {
        // A discarded value is not a usable JSON value, so callers get plain null.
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
        // A failed transfer is not judged by its status or body; the value passed on is still
        // null.
        if (transportError) {
            completion(response, decoded, transportError);
            return;
        }
        const auto error = URLSessionManager::decode(response, decoded);
        completion(response, decoded, error);
    };
}

HttpClient::Progress progressOf(URLSessionManager::ProgressHandler handler)
{
    // Stays empty, because a wrapper around an empty handler would throw at the first progress
    // call.
    if (!handler)
        return nullptr;
    return [handler = std::move(handler)](long long done, long long total) {
        handler(TransferProgress{done, total});
    };
}

HttpError sessionError(HttpError::Code code, std::string description)
{
    HttpError error;
    error.code = code;
    error.description = std::move(description);
    return error;
}

// A task that fails before it starts still reports on the main loop, as every task does.
void failSoon(URLSessionManager::Completion completion, HttpError error)
{
    if (!completion)
        return;
    // The completion gets an empty response and null JSON, so the error is the one thing to go by.
    dispatch::mainQueue().async([completion = std::move(completion), error = std::move(error)] {
        completion(HttpResponse{}, Json(), error);
    });
}

// A new empty file under the sandbox's temporary folder; empty path when none can be made.
std::filesystem::path makeDownloadFile()
{
    const auto folder = Sandbox::temporary();
    if (!files::makeFolders(folder))
        return {};
    // mkstemp overwrites the six X characters in this string and creates the file, so the name
    // must be a writable buffer and is final only after the call.
    std::string name = (folder / "download-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    // Only the descriptor is closed; the empty file stays and keeps the name taken until the
    // download fills it.
    return name;
}

// Moves the finished download to its destination: the error when it cannot.
std::optional<HttpError> placeDownload(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code failed;
    // An empty path means no destination was chosen and is an error. A bare file name has no
    // parent folder to make.
    if (to.empty() || (to.has_parent_path() && !files::makeFolders(to.parent_path())))
        return sessionError(HttpError::Code::CannotWriteToFile, "no folder for the download");
    // Replaces a file already at the destination. A rename cannot cross file systems, so a
    // destination on another one ends in the error below.
    std::filesystem::rename(from, to, failed);
    if (failed)
        return sessionError(HttpError::Code::CannotWriteToFile, "the download could not be put in place");
    return std::nullopt;
}

}

std::shared_ptr<HttpTask> URLSessionManager::dataTask(HttpRequest request, Completion completion)
{
    return HttpClient::shared().start(std::move(request), decoding(std::move(completion)));
}

std::shared_ptr<HttpTask> URLSessionManager::dataTask(HttpRequest request, ProgressHandler uploadProgress,
                                                      ProgressHandler downloadProgress, Completion completion)
{
    // An empty handler leaves its option empty, so callers may pass null for a direction they do
    // not follow.
    HttpClient::TransferOptions options;
    options.uploadProgress = progressOf(std::move(uploadProgress));
    options.downloadProgress = progressOf(std::move(downloadProgress));
    return HttpClient::shared().start(std::move(request), decoding(std::move(completion)), std::move(options));
}

std::shared_ptr<HttpTask> URLSessionManager::uploadTask(HttpRequest request, const std::filesystem::path& fromFile,
                                                        ProgressHandler progress, Completion completion)
{
    // Opened now and shared with the request, so the file stays readable for the transfer even if
    // its name is removed meanwhile.
    auto file = std::make_shared<std::ifstream>(fromFile, std::ios::binary);
    std::error_code notRegular;
    // Opening alone is not enough, since a folder can be opened on Linux but not read. The error
    // code overload keeps a failed lookup from throwing.
    if (!*file || !std::filesystem::is_regular_file(fromFile, notRegular)) {
        failSoon(std::move(completion), sessionError(HttpError::Code::FileDoesNotExist, "the file to upload cannot be read"));
        return nullptr;
    }
    // The request must have one source of content, so any body already set gives way to the
    // stream. The overload for data does the reverse.
    request.body.clear();
    request.bodyStream = std::move(file);
    return uploadTask(std::move(request), std::move(progress), std::move(completion));
}

std::shared_ptr<HttpTask> URLSessionManager::uploadTask(HttpRequest request, std::string fromData,
                                                        ProgressHandler progress, Completion completion)
{
    request.bodyStream.reset();
    request.body = std::move(fromData);
    return dataTask(std::move(request), std::move(progress), nullptr, std::move(completion));
}

// The file overload ends here once its stream is set; a caller with a stream of its own can come
// in directly.
std::shared_ptr<HttpTask> URLSessionManager::uploadTask(HttpRequest streamedRequest, ProgressHandler progress, Completion completion)
{
    return dataTask(std::move(streamedRequest), std::move(progress), nullptr, std::move(completion));
}

std::shared_ptr<HttpTask> URLSessionManager::downloadTask(HttpRequest request, ProgressHandler progress,
                                                          Destination destination, DownloadCompletion completion)
{
    // Made before the request starts, because the client is told where to write the body.
    const auto file = makeDownloadFile();
    // The one end for every outcome, including the case with no temporary file, so cleaning up and
    // reporting are written once.
    auto finish = [file, destination = std::move(destination), completion = std::move(completion)](
                      const HttpResponse& response, const std::optional<HttpError>& transportError) {
        std::optional<HttpError> error = transportError;
        // A refused reply may also have filled the temporary file, so it is turned into an error
        // here and the file never reaches the destination.
        if (!error && !response.isSuccessStatus()) {
            error = sessionError(HttpError::Code::BadServerResponse, "request failed with status " + std::to_string(response.status));
            error->status = response.status;
        }
        std::filesystem::path placed;
        if (!error) {
            // The destination is asked for only after success, with the response at hand to choose
            // a name from. Without a callback the path is empty, and placeDownload refuses it.
            placed = destination ? destination(response) : std::filesystem::path();
            error = placeDownload(file, placed);
        }
        // Covers a failed move as well, when the temporary file is still there. Errors of the
        // removal are ignored so that the first one is reported, and the path is cleared so that a
        // completion sees one only on success.
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            placed.clear();
        }
        if (completion)
            completion(response, placed, error);
    };
    if (file.empty()) {
        // Nothing was sent, so finish is run with an empty response; the destination callback is
        // not called.
        dispatch::mainQueue().async([finish = std::move(finish)] {
            finish(HttpResponse{}, sessionError(HttpError::Code::CannotWriteToFile, "no temporary file for the download"));
        });
        return nullptr;
    }
    HttpClient::TransferOptions options;
    options.downloadProgress = progressOf(std::move(progress));
    options.bodyFile = file;
    return HttpClient::shared().start(std::move(request), std::move(finish), std::move(options));
}

// Decodes as dataTask does but returns no handle, so the caller has nothing to cancel the request
// with.
void URLSessionManager::performDataTask(HttpRequest request, Completion completion)
{
    HttpClient::shared().perform(std::move(request), decoding(std::move(completion)));
}

}
