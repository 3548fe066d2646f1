#include "platform/devices/LongPollPushTransport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryString.h"

#include <algorithm>

namespace platform {

namespace {

std::string secondsText(double seconds)
{
    return std::to_string(static_cast<long>(seconds)) + " s";
}

}

std::shared_ptr<LongPollPushTransport> LongPollPushTransport::create(std::string baseUrl, TokenSource token, int waitSeconds)
{
    return std::shared_ptr<LongPollPushTransport>(new LongPollPushTransport(std::move(baseUrl), std::move(token), waitSeconds));
}

LongPollPushTransport::LongPollPushTransport(std::string baseUrl, TokenSource token, int waitSeconds)
    : m_baseUrl(std::move(baseUrl)), m_token(std::move(token)), m_waitSeconds(waitSeconds < 0 ? 0 : waitSeconds)
{
}

LongPollPushTransport::~LongPollPushTransport()
{
    stopCurrent();
}

void LongPollPushTransport::open(const std::string& alias, Receiver receiver)
{
    stopCurrent();
    ++m_generation;
    m_alias = alias;
    m_receiver = std::move(receiver);
    m_retryDelay = kFirstRetryDelaySeconds;
    m_failure.clear();
    m_failuresInRun = 0;
    poll();
}

void LongPollPushTransport::close()
{
    stopCurrent();
    ++m_generation;
    m_alias.clear();
    m_receiver = nullptr;
}

void LongPollPushTransport::resume()
{
    if (m_alias.empty() || m_task || !m_retry)
        return;
    RunLoop::main().cancel(m_retry);
    m_retry = 0;
    poll();
}

void LongPollPushTransport::stopCurrent()
{
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
    if (m_retry) {
        RunLoop::main().cancel(m_retry);
        m_retry = 0;
    }
}

void LongPollPushTransport::poll()
{
    HttpRequest request;
    request.url = m_baseUrl + "/push/channel?alias=" + percentEncode(m_alias) + "&wait=" + std::to_string(m_waitSeconds)
        + "&access_token=" + percentEncode(m_token ? m_token() : std::string());
    // The server answers within the wait; the margin covers a slow machine.
    request.timeoutSeconds = m_waitSeconds + 15.0;
    m_pollStarted = Clock::shared().now();
    ++m_pollsStarted;
    std::weak_ptr<LongPollPushTransport> weak = weak_from_this();
    const std::uint64_t generation = m_generation;
    m_task = HttpClient::shared().start(std::move(request),
        [weak, generation](const HttpResponse& response, const std::optional<HttpError>& error) {
            auto self = weak.lock();
            if (!self || self->m_generation != generation)
                return;
            self->m_task.reset();
            const auto failure = self->takeAnswer(response, error, generation);
            // The receiver may close or reopen; this poll's road ends then.
            if (self->m_generation != generation)
                return;
            if (failure) {
                self->failed(*failure);
                return;
            }
            self->succeeded();
            self->poll();
        });
}

std::optional<std::string> LongPollPushTransport::takeAnswer(const HttpResponse& response, const std::optional<HttpError>& error,
    std::uint64_t generation)
{
    if (error)
        return "transport error: " + error->description;
    if (response.status == 204) {
        // An empty answer long before the wait is up is no wait at all: polling again at once would spin.
        if (m_waitSeconds > 0 && Clock::shared().now() - m_pollStarted >= m_waitSeconds / 2.0)
            return std::nullopt;
        return std::string("empty answer before the wait ended");
    }
    if (response.status != 200)
        return "status " + std::to_string(response.status);
    if (response.body.empty())
        return std::string("empty answer");
    const auto body = json::parse(response.body);
    const ParsedJson* payloads = body && body->is_object() && body->contains("payloads") ? &body->at("payloads") : nullptr;
    if (!payloads || !payloads->is_array())
        return "malformed answer (" + std::to_string(response.body.size()) + " bytes)";
    for (const auto& payload : *payloads) {
        if (!payload.is_string()) {
            Log::write("push: dropped a malformed payload (not text)");
            continue;
        }
        if (m_generation != generation)
            break;
        if (auto receiver = m_receiver)
            receiver(payload.get<std::string>());
    }
    return std::nullopt;
}

void LongPollPushTransport::succeeded()
{
    if (m_failuresInRun > 0)
        Log::write("push: channel answers again after " + std::to_string(m_failuresInRun) + " failed polls");
    m_failure.clear();
    m_failuresInRun = 0;
    m_retryDelay = kFirstRetryDelaySeconds;
}

void LongPollPushTransport::failed(const std::string& reason)
{
    const double delay = m_retryDelay;
    if (reason != m_failure)
        Log::write("push: channel poll failed (" + reason + "), retrying in " + secondsText(delay) + ", backing off up to "
            + secondsText(kMaxRetryDelaySeconds));
    m_failure = reason;
    ++m_failuresInRun;
    m_retryDelay = std::min(delay * 2, kMaxRetryDelaySeconds);
    std::weak_ptr<LongPollPushTransport> weak = weak_from_this();
    const std::uint64_t generation = m_generation;
    m_retry = RunLoop::main().schedule(delay, [weak, generation] {
        auto self = weak.lock();
        if (!self || self->m_generation != generation)
            return;
        self->m_retry = 0;
        self->poll();
    });
}

}
