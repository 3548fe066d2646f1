#include "platform/devices/LongPollPushTransport.h"

#include "platform/foundation/Log.h"
#include "platform/json/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryString.h"

namespace platform {

std::shared_ptr<LongPollPushTransport> LongPollPushTransport::create(std::string baseUrl, int waitSeconds)
{
    return std::shared_ptr<LongPollPushTransport>(new LongPollPushTransport(std::move(baseUrl), waitSeconds));
}

LongPollPushTransport::LongPollPushTransport(std::string baseUrl, int waitSeconds)
    : m_baseUrl(std::move(baseUrl)), m_waitSeconds(waitSeconds < 0 ? 0 : waitSeconds)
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
    poll();
}

void LongPollPushTransport::close()
{
    stopCurrent();
    ++m_generation;
    m_alias.clear();
    m_receiver = nullptr;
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
    request.url = m_baseUrl + "/push/channel?alias=" + percentEncode(m_alias) + "&wait=" + std::to_string(m_waitSeconds);
    // The server answers within the wait; the margin covers a slow machine.
    request.timeoutSeconds = m_waitSeconds + 15.0;
    std::weak_ptr<LongPollPushTransport> weak = weak_from_this();
    const std::uint64_t generation = m_generation;
    m_task = HttpClient::shared().start(std::move(request),
        [weak, generation](const HttpResponse& response, const std::optional<HttpError>& error) {
            auto self = weak.lock();
            if (!self || self->m_generation != generation)
                return;
            self->m_task.reset();
            if (error || (response.status != 200 && response.status != 204)) {
                Log::write("push: channel poll failed (" + (error ? std::string("transport error") : "status " + std::to_string(response.status)) + "), retrying");
                self->m_retry = RunLoop::main().schedule(kRetryDelaySeconds, [weak, generation] {
                    auto again = weak.lock();
                    if (!again || again->m_generation != generation)
                        return;
                    again->m_retry = 0;
                    again->poll();
                });
                return;
            }
            if (response.status == 200) {
                const auto body = json::parse(response.body);
                const ParsedJson* payloads = body && body->is_object() && body->contains("payloads") ? &body->at("payloads") : nullptr;
                if (!payloads || !payloads->is_array()) {
                    Log::write("push: dropped a malformed channel answer (" + std::to_string(response.body.size()) + " bytes)");
                } else {
                    for (const auto& payload : *payloads) {
                        if (!payload.is_string()) {
                            Log::write("push: dropped a malformed payload (not text)");
                            continue;
                        }
                        // The receiver may close or reopen; stop handing out this poll's answers then.
                        if (self->m_generation != generation)
                            return;
                        if (auto receiver = self->m_receiver)
                            receiver(payload.get<std::string>());
                    }
                }
            }
            if (self->m_generation == generation)
                self->poll();
        });
}

}
