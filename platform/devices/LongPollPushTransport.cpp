/*
 * Keeps one long poll running against the push channel and hands the payloads of each answer to
 * the receiver. A poll's answer goes through answered; a body is read on a worker queue, returns
 * to the main thread and is handed over in slices, after which the next poll starts. Failures go
 * to failed, which schedules the retry instead. Callbacks hold a weak pointer and the generation
 * they were started under, so what arrives after open, close or destruction is ignored. Parsing
 * first tries the whole body and falls back to an element-by-element scan when the parser refuses
 * it.
 */
#include "platform/devices/LongPollPushTransport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryString.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

namespace {

std::string secondsText(double seconds)
{
    // The fraction is cut off, which loses nothing for the retry delays, as they are whole
    // seconds.
    return std::to_string(static_cast<long>(seconds)) + " s";
}

// What one answer holds, read off the main thread.
struct ReadAnswer {
    bool wellFormed = false;
    std::size_t bytes = 0;
    std::vector<std::string> payloads;
    // Why each payload dropped alone was dropped.
    std::vector<std::string> dropped;
    std::size_t pastLimit = 0;

    // One element of the answer's "payloads", in order: a JSON text.
    void take(std::optional<std::string> payload, std::string_view whyNot)
    {
        // Dropped payloads count against the bound too: with 250 kept and 6 dropped the 256 places
        // are taken, and the next element only raises pastLimit, whether it is good or bad.
        if (payloads.size() + dropped.size() >= platform::LongPollPushTransport::kMaxPayloadsPerAnswer)
            ++pastLimit;
        else if (payload)
            payloads.push_back(std::move(*payload));
        else
            dropped.emplace_back(whyNot);
    }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

// Where the JSON value starting at `at` ends, by its quotes and brackets alone (what lies between
// is not judged); npos when it runs past the end.
std::size_t valueEnd(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return std::string_view::npos;
    // A number or a literal has no closing mark, so it ends at a space, comma or closing bracket,
    // or at the end of the text. If such a mark stands first, the result equals the start, which
    // callers take as a missing value.
    if (text[at] != '"' && text[at] != '[' && text[at] != '{') {
        while (at < text.size() && !isSpace(text[at]) && text[at] != ',' && text[at] != ']' && text[at] != '}')
            ++at;
        return at;
    }
    // Brackets inside quotes must not count. In [{"a":"]"}] the depth goes 1, 2, stays 2 across
    // the quoted bracket, then 1 and 0, and the value ends just past the last bracket. The kinds
    // of bracket are not matched against each other.
    std::size_t depth = 0;
    bool inText = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inText) {
            if (c == '\\') {
                // Steps over the escaped character, so that \" does not close the text.
                ++at;
            } else if (c == '"') {
                // At depth 0 the value is itself a text and ends here; deeper down, the text is
                // only part of a list or object.
                inText = false;
                if (depth == 0)
                    return at + 1;
            }
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

// One element of "payloads" read alone: its text, or why it is dropped.
void takeElement(ReadAnswer& answer, std::string_view element)
{
    // Anything not starting with a quote is dropped without being parsed, so a deeply nested
    // element costs no more than the scan that found its end.
    if (element.empty() || element.front() != '"')
        return answer.take(std::nullopt, "not text");
    auto parsed = platform::json::parse(element);
    if (parsed && parsed->is_string())
        return answer.take(std::move(parsed->get_ref<std::string&>()), {});
    answer.take(std::nullopt, platform::utf16::isValidUtf8(element) ? "not JSON text" : "not UTF-8 text");
}

// An answer the parser refuses whole, read by its structure: an object whose "payloads" is a list,
// each element then read alone, so a bad one (invalid UTF-8, a bad escape, a nesting too deep)
// spoils only itself. A structure that does not hold is malformed.
ReadAnswer readElementByElement(std::string_view body)
{
    ReadAnswer answer;
    answer.bytes = body.size();
    // Starts from a fresh answer so that payloads already taken are discarded when the structure
    // breaks later on; only the byte count is kept, for the log line.
    const auto malformed = [&body] {
        ReadAnswer bad;
        bad.bytes = body.size();
        return bad;
    };
    std::size_t at = skipSpace(body, 0);
    if (at >= body.size() || body[at] != '{')
        return answer;
    bool found = false;
    at = skipSpace(body, at + 1);
    if (at < body.size() && body[at] == '}')
        return answer;
    for (;;) {
        const std::size_t keyEnd = body[at] == '"' ? valueEnd(body, at) : std::string_view::npos;
        if (keyEnd == std::string_view::npos)
            return answer;
        const auto key = platform::json::parse(body.substr(at, keyEnd - at));
        at = skipSpace(body, keyEnd);
        if (at >= body.size() || body[at] != ':')
            return answer;
        at = skipSpace(body, at + 1);
        // The key is parsed rather than compared as raw bytes, so an escaped spelling of the name
        // matches as well. Once a list has been found, a second "payloads" key is stepped over
        // like any other value.
        const bool payloads = !found && key && key->is_string() && key->get_ref<const std::string&>() == "payloads";
        if (payloads) {
            if (at >= body.size() || body[at] != '[')
                return answer;
            found = true;
            at = skipSpace(body, at + 1);
            if (at < body.size() && body[at] == ']') {
                ++at;
            } else {
                for (;;) {
                    // An end equal to the start means no value stood there, as after the last
                    // comma in ["a",], and makes the whole answer malformed rather than dropping
                    // one element.
                    const std::size_t end = valueEnd(body, at);
                    if (end == std::string_view::npos || end == at)
                        return malformed();
                    takeElement(answer, body.substr(at, end - at));
                    at = skipSpace(body, end);
                    if (at < body.size() && body[at] == ',') {
                        at = skipSpace(body, at + 1);
                        continue;
                    }
                    if (at < body.size() && body[at] == ']') {
                        ++at;
                        break;
                    }
                    return malformed();
                }
            }
        } else {
            const std::size_t end = valueEnd(body, at);
            if (end == std::string_view::npos || end == at)
                return malformed();
            at = end;
        }
        at = skipSpace(body, at);
        if (at < body.size() && body[at] == ',') {
            at = skipSpace(body, at + 1);
            if (at >= body.size())
                return malformed();
            continue;
        }
        // The answer counts as well formed only when the list was found and nothing but space
        // follows the closing brace.
        if (at < body.size() && body[at] == '}' && skipSpace(body, at + 1) == body.size() && found) {
            answer.wellFormed = true;
            return answer;
        }
        return malformed();
    }
}

ReadAnswer readAnswerBody(std::string body)
{
    // The usual path: a body that parses whole needs no scan. A body that parses but has no
    // "payloads" list is malformed straight away.
    auto parsed = platform::json::parse(body);
    if (!parsed)
        return readElementByElement(body);
    ReadAnswer answer;
    answer.bytes = body.size();
    if (!parsed->is_object() || !parsed->contains("payloads") || !parsed->at("payloads").is_array())
        return answer;
    answer.wellFormed = true;
    for (auto& payload : parsed->at("payloads")) {
        if (payload.is_string())
            answer.take(std::move(payload.get_ref<std::string&>()), {});
        else
            answer.take(std::nullopt, "not text");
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
    // Stopping comes before the new state is set, and the generation is raised before poll
    // captures it, so callbacks of the earlier channel no longer match.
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
    // A timer id of 0 means that no retry is waiting. The doubled delay is left as it is, so if
    // this early poll fails too, the backing off carries on from there.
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
    // Clearing this also makes the reply of a body still being read on the worker queue return
    // without effect.
    m_takingAnswer = false;
    m_handOver.clear();
    m_handed = 0;
}

void LongPollPushTransport::poll()
{
    HttpRequest request;
    // The token is asked for anew at each poll, so a changed session takes effect with the next
    // request.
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
            // Released before the answer is handled, because answered may start a new poll that
            // stores its own task here.
            self->m_task.reset();
            self->answered(response, error);
        });
}

void LongPollPushTransport::answered(const HttpResponse& response, const std::optional<HttpError>& error)
{
    if (error)
        return failed("transport error: " + error->description);
    // With a wait of 25 seconds, an empty answer after 10 seconds is a failure, being under 12.5,
    // while one after 13 seconds renews the poll at once.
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
    // The work owns the body and touches no member of the transport; state is read and changed
    // only in the reply.
    dispatch::workThenReply<ReadAnswer>(dispatch::globalQueue(), weak,
        [body = std::move(body)]() mutable { return readAnswerBody(std::move(body)); },
        [weak, generation](ReadAnswer answer) {
            auto self = weak.lock();
            if (!self || self->m_generation != generation || !self->m_takingAnswer)
                return;
            if (!answer.wellFormed) {
                self->m_takingAnswer = false;
                return self->failed("malformed answer (" + std::to_string(answer.bytes) + " bytes)");
            }
            for (const auto& why : answer.dropped)
                Log::write("push: dropped a malformed payload (" + why + ")");
            if (answer.pastLimit > 0)
                Log::write("push: dropped " + std::to_string(answer.pastLimit) + " payloads past the "
                    + std::to_string(kMaxPayloadsPerAnswer) + " one answer may hand over");
            self->handOver(std::move(answer.payloads));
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
    // The strong pointer keeps the transport alive should the receiver release the last other one.
    // Forty payloads go out as 16, 16 and 8, with a pause after each of the first two slices.
    auto self = shared_from_this();
    const std::uint64_t generation = m_generation;
    const std::size_t end = std::min(m_handed + kPayloadsPerSlice, m_handOver.size());
    while (m_handed < end) {
        // The index moves on before the receiver runs, so no payload is handed over twice.
        auto payload = std::move(m_handOver[m_handed++]);
        // The receiver is called through a copy, since close() called from inside it empties
        // m_receiver. Such a call also clears m_handOver, which is why the generation is checked
        // before the next element is touched.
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
    // Held true until the last payload is out, so isPolling() stays true during the pauses between
    // slices.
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
    // The delay in use is taken before doubling: failures in a row wait 1, 2, 4, 8, 16, 32 and
    // then 60 seconds, where the ceiling holds.
    const double delay = m_retryDelay;
    // Only a reason that differs from the previous one is logged, so a run whose reason changes
    // writes a line at each change.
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
        // The timer has fired, so its id is cleared before polling; otherwise resume() would still
        // see a retry waiting.
        self->m_retry = 0;
        self->poll();
    });
}

}
