#include "platform/devices/LongPollPushTransport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryString.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {

namespace {

std::string secondsText(double seconds)
{
    return std::to_string(static_cast<long>(seconds)) + " s";
}

// What one answer holds, read off the main thread.
struct ReadAnswer {
    bool wellFormed = false;
    std::size_t bytes = 0;
    std::vector<std::string> payloads;
    std::size_t notText = 0;
    std::size_t pastLimit = 0;
};

// The body with each JSON text of invalid UTF-8 written as null: the parser refuses the whole
// body for one bad text, and a bad payload must spoil only itself.
std::string withBadTextsAsNull(std::string_view body)
{
    std::string out;
    out.reserve(body.size());
    std::size_t at = 0;
    while (at < body.size()) {
        if (body[at] != '"') {
            out.push_back(body[at++]);
            continue;
        }
        std::size_t end = at + 1;
        while (end < body.size() && body[end] != '"')
            end += body[end] == '\\' ? 2 : 1;
        if (end >= body.size()) {
            out.append(body.substr(at));
            break;
        }
        const auto text = body.substr(at, end + 1 - at);
        out.append(platform::utf16::isValidUtf8(text) ? text : std::string_view("null"));
        at = end + 1;
    }
    return out;
}

ReadAnswer readAnswerBody(std::string body)
{
    ReadAnswer answer;
    answer.bytes = body.size();
    if (!platform::utf16::isValidUtf8(body))
        body = withBadTextsAsNull(body);
    auto parsed = platform::json::parse(body);
    if (!parsed || !parsed->is_object() || !parsed->contains("payloads") || !parsed->at("payloads").is_array())
        return answer;
    answer.wellFormed = true;
    for (auto& payload : parsed->at("payloads")) {
        if (!payload.is_string())
            ++answer.notText;
        else if (answer.payloads.size() == platform::LongPollPushTransport::kMaxPayloadsPerAnswer)
            ++answer.pastLimit;
        else
            answer.payloads.push_back(std::move(payload.get_ref<std::string&>()));
    }
    return answer;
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
    if (m_slice) {
        RunLoop::main().cancel(m_slice);
        m_slice = 0;
    }
    m_takingAnswer = false;
    m_handOver.clear();
    m_handed = 0;
}

void LongPollPushTransport::poll()
{
    HttpRequest request;
    request.url = m_baseUrl + "/push/channel?alias=" + percentEncode(m_alias) + "&wait=" + std::to_string(m_waitSeconds)
        + "&access_token=" + percentEncode(m_token ? m_token() : std::string());
    // The server answers within the wait; the margin covers a slow machine.
    request.timeoutSeconds = m_waitSeconds + 15.0;
    request.longPoll = true;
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
            self->answered(response, error);
        });
}

void LongPollPushTransport::answered(const HttpResponse& response, const std::optional<HttpError>& error)
{
    if (error)
        return failed("transport error: " + error->description);
    if (response.status == 204) {
        // An empty answer long before the wait is up is no wait at all: polling again at once would spin.
        if (m_waitSeconds <= 0 || Clock::shared().now() - m_pollStarted < m_waitSeconds / 2.0)
            return failed("empty answer before the wait ended");
        succeeded();
        return poll();
    }
    if (response.status != 200)
        return failed("status " + std::to_string(response.status));
    if (response.body.empty())
        return failed("empty answer");
    readAnswer(response.body);
}

void LongPollPushTransport::readAnswer(std::string body)
{
    m_takingAnswer = true;
    std::weak_ptr<LongPollPushTransport> weak = weak_from_this();
    const std::uint64_t generation = m_generation;
    dispatch::globalQueue().async([weak, generation, body = std::move(body)]() mutable {
        auto answer = std::make_shared<ReadAnswer>(readAnswerBody(std::move(body)));
        RunLoop::main().post([weak, generation, answer] {
            auto self = weak.lock();
            if (!self || self->m_generation != generation || !self->m_takingAnswer)
                return;
            if (!answer->wellFormed) {
                self->m_takingAnswer = false;
                return self->failed("malformed answer (" + std::to_string(answer->bytes) + " bytes)");
            }
            for (std::size_t i = 0; i < answer->notText; ++i)
                Log::write("push: dropped a malformed payload (not UTF-8 text)");
            if (answer->pastLimit > 0)
                Log::write("push: dropped " + std::to_string(answer->pastLimit) + " payloads past the "
                    + std::to_string(kMaxPayloadsPerAnswer) + " one answer may hand over");
            self->handOver(std::move(answer->payloads));
        });
    });
}

void LongPollPushTransport::handOver(std::vector<std::string> payloads)
{
    m_handOver = std::move(payloads);
    m_handed = 0;
    handSlice();
}

void LongPollPushTransport::handSlice()
{
    auto self = shared_from_this();
    const std::uint64_t generation = m_generation;
    const std::size_t end = std::min(m_handed + kPayloadsPerSlice, m_handOver.size());
    while (m_handed < end) {
        auto payload = std::move(m_handOver[m_handed++]);
        if (auto receiver = m_receiver)
            receiver(std::move(payload));
        // The receiver may close or reopen; this answer's road ends then.
        if (m_generation != generation)
            return;
    }
    if (m_handed < m_handOver.size()) {
        std::weak_ptr<LongPollPushTransport> weak = self;
        m_slice = RunLoop::main().schedule(kSlicePauseSeconds, [weak, generation] {
            auto transport = weak.lock();
            if (!transport || transport->m_generation != generation)
                return;
            transport->m_slice = 0;
            transport->handSlice();
        });
        return;
    }
    m_handOver.clear();
    m_handed = 0;
    m_takingAnswer = false;
    succeeded();
    poll();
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
