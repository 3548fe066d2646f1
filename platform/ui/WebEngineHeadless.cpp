/*
 * Loads one page at a time without a browser and keeps its text, title and links for callers to
 * read. A load asks shouldStartLoad, ends any load in flight, then either posts a local result
 * (about:blank, a bundled file, an unsupported scheme) to the main run loop or fetches over HTTP.
 * Both routes end in finish, which replaces the stored page, or in fail, which leaves it as it
 * was. The shared counter m_generation ties a pending callback to its load: stop and the
 * destructor raise it, and a callback holding the older value returns without touching the engine.
 */
#include "platform/ui/WebEngineHeadless.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/WebPageParser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <variant>

namespace platform::ui {

namespace {

bool hasScheme(const std::string& url, const char* scheme)
{
    const std::string prefix = std::string(scheme) + "://";
    if (url.size() <= prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
            return false;
    }
    return true;
}

WebError localError(int code, const char* description)
{
    WebError error;
    error.code = code;
    error.description = description;
    return error;
}

// A file page is read only from inside the application bundle, never from elsewhere on disk.
std::variant<std::string, WebError> readBundledPage(const std::string& url)
{
    const std::filesystem::path file(url.substr(std::string("file://").size()));
    // Tested before the read, so a path outside the bundle gives the same error whether or not a
    // file is there.
    if (!Sandbox::isInsideBundle(file))
        return localError(WebError::kNoPermissionsToReadFile, "file outside the application");
    auto html = files::read(file);
    if (!html)
        return localError(WebError::kFileDoesNotExist, "file does not exist");
    return std::move(*html);
}

// Leaves status at 0; startFetch sets it when a reply arrives with a refusing status.
WebError webError(const HttpError& error)
{
    WebError out;
    out.description = error.description;
    switch (error.code) {
    case HttpError::Code::TimedOut: out.code = WebError::kTimedOut; break;
    case HttpError::Code::CannotConnectToHost: out.code = WebError::kCannotConnectToHost; break;
    case HttpError::Code::CannotFindHost: out.code = WebError::kCannotFindHost; break;
    case HttpError::Code::NetworkConnectionLost: out.code = WebError::kNetworkConnectionLost; break;
    case HttpError::Code::SecureConnectionFailed: out.code = WebError::kSecureConnectionFailed; break;
    case HttpError::Code::BadURL: out.code = WebError::kBadURL; break;
    case HttpError::Code::Cancelled: out.code = WebError::kCancelled; break;
    case HttpError::Code::BadServerResponse: out.code = WebError::kBadServerResponse; break;
    default: out.code = WebError::kUnknown; break;
    }
    return out;
}

}

WebEngineHeadless::~WebEngineHeadless()
{
    // The callbacks capture this but hold their own reference to the counter, so they can still
    // compare it once the engine is gone.
    ++*m_generation;
    if (m_task)
        m_task->cancel();
}

void WebEngineHeadless::load(const HttpRequest& request, WebNavigationType type)
{
    if (m_events.shouldStartLoad && !m_events.shouldStartLoad(request, type))
        return;
    // Comes after shouldStartLoad, so a refused request leaves the old load running, and before
    // didStartLoad, so the old load's cancellation is reported before the new one starts.
    if (isLoading())
        stop();
    if (m_events.didStartLoad)
        m_events.didStartLoad(request, type);
    if (m_events.progress)
        m_events.progress(0);
    if (request.url == "about:blank") {
        // Keeps isLoading true until the posted step runs, so stop can end a local load too.
        m_localLoadPending = true;
        RunLoop::main().post([this, generation = m_generation, expected = *m_generation, request] {
            if (*generation != expected)
                return;
            m_localLoadPending = false;
            finish(request, {});
        });
        return;
    }
    if (hasScheme(request.url, "file")) {
        m_localLoadPending = true;
        RunLoop::main().post([this, generation = m_generation, expected = *m_generation, request] {
            if (*generation != expected)
                return;
            m_localLoadPending = false;
            auto page = readBundledPage(request.url);
            if (auto* error = std::get_if<WebError>(&page))
                fail(*error);
            else
                finish(request, std::move(std::get<std::string>(page)));
        });
        return;
    }
    if (!hasScheme(request.url, "http") && !hasScheme(request.url, "https")) {
        WebError error = localError(WebError::kUnsupportedURL, "unsupported URL");
        m_localLoadPending = true;
        RunLoop::main().post([this, generation = m_generation, expected = *m_generation, error] {
            if (*generation != expected)
                return;
            m_localLoadPending = false;
            fail(error);
        });
        return;
    }
    startFetch(request);
}

void WebEngineHeadless::startFetch(const HttpRequest& request)
{
    HttpRequest fetch = request;
    fetch.method = request.method.empty() ? "GET" : request.method;
    const std::uint64_t expected = *m_generation;
    auto generation = m_generation;
    m_task = HttpClient::shared().start(
        fetch,
        [this, generation, expected, request](const HttpResponse& response, const std::optional<HttpError>& error) {
            if (*generation != expected)
                return;
            // Cleared before the outcome is reported, so isLoading is already false in the
            // handlers and a load started there does not cancel this finished one.
            m_task.reset();
            if (error) {
                fail(webError(*error));
                return;
            }
            // A 404 fails with kBadServerResponse and status 404; its body is not parsed.
            if (!response.isSuccessStatus()) {
                WebError refused;
                refused.code = WebError::kBadServerResponse;
                refused.status = response.status;
                refused.description = "the server answered " + std::to_string(response.status);
                fail(refused);
                return;
            }
            finish(request, response.body);
        },
        [this, generation, expected](long long received, long long total) {
            // Without a known total there is no fraction to report. Otherwise 50 of 200 bytes
            // gives 0.9 * 0.25 = 0.225, and the clamp holds the value at 0.9 if more arrives than
            // announced.
            if (*generation != expected || !m_events.progress || total <= 0)
                return;
            // The last step belongs to the parse, reported by finish().
            m_events.progress(0.9 * std::clamp(static_cast<double>(received) / static_cast<double>(total), 0.0, 1.0));
        });
}

void WebEngineHeadless::finish(const HttpRequest& request, std::string html)
{
    // The whole page is stored before the events run, so their handlers read the new address,
    // title and links.
    m_url = request.url;
    m_html = std::move(html);
    m_title = WebPageParser::title(m_html);
    m_links = WebPageParser::links(m_html);
    m_textLines = WebPageParser::textLines(m_html);
    if (m_events.progress)
        m_events.progress(1);
    if (m_events.didFinishLoad)
        m_events.didFinishLoad(request);
}

void WebEngineHeadless::fail(const WebError& error)
{
    // A failed load also ends at 1, so progress does not stay at a partial value.
    if (m_events.progress)
        m_events.progress(1);
    if (m_events.didFailLoad)
        m_events.didFailLoad(error);
}

void WebEngineHeadless::stop()
{
    if (!isLoading())
        return;
    // Raised before the cancel, so a callback the task still makes is dropped and the cancellation
    // is reported once, by fail below.
    ++*m_generation;
    if (m_task)
        m_task->cancel();
    m_task.reset();
    m_localLoadPending = false;
    WebError cancelled;
    cancelled.code = WebError::kCancelled;
    cancelled.description = "cancelled";
    fail(cancelled);
}

std::string WebEngineHeadless::evaluateScript(const std::string& script)
{
    std::string trimmed;
    // Whitespace goes first, wherever it stands, so that trailing semicolons are last:
    // "document.title ; " becomes "document.title;" and then matches.
    for (char c : script) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            trimmed += c;
    }
    while (!trimmed.empty() && trimmed.back() == ';')
        trimmed.pop_back();
    return trimmed == "document.title" ? m_title : std::string();
}

// True means the link resolved and was passed to load; shouldStartLoad may still have refused it.
bool WebEngineHeadless::followLink(std::size_t index)
{
    if (index >= m_links.size())
        return false;
    const std::string target = WebPageParser::resolve(m_url, m_links[index]);
    if (target.empty())
        return false;
    HttpRequest request;
    request.url = target;
    load(request, WebNavigationType::LinkClicked);
    return true;
}

bool WebEngineHeadless::followLink(const std::string& href)
{
    // When several links share an href, the first in page order is followed.
    const auto found = std::find(m_links.begin(), m_links.end(), href);
    return found != m_links.end() && followLink(static_cast<std::size_t>(found - m_links.begin()));
}

bool WebEngineHeadless::callHandler(const std::string& name, const std::string& data, ResponseCallback response)
{
    return m_events.scriptMessage && m_events.scriptMessage(name, data, url(), std::move(response));
}

}
