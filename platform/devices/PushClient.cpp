/*
 * Carries push payloads from the transport's thread to a handler on the main thread. receive()
 * queues the raw text with the number of the binding it came in on and posts a hand-over if none
 * is waiting; handOver() takes a slice, drops what is stale, parses the rest and calls the
 * handler. The queue, handler and binding number live in a shared Delivery under its mutex, which
 * the transport's callback holds weakly, so a late payload finds either a live Delivery or
 * nothing.
 */
#include "platform/devices/PushClient.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <deque>
#include <mutex>
#include <utility>

namespace platform {

// What a payload arriving on another thread needs, outliving the client if it must.
struct PushClient::Delivery : std::enable_shared_from_this<PushClient::Delivery> {
    struct Arrived {
        std::uint64_t binding;
        std::string payload;
    };

    std::mutex mutex;
    SliceHandler handler;
    // Changes when the alias changes or is unbound; payloads for an earlier binding are not delivered.
    std::uint64_t binding = 0;
    bool pushOff = false;
    // Arrived, not yet handed over; a hand-over is posted while any wait.
    std::deque<Arrived> arrived;
    bool handOverPosted = false;

    static void receive(const std::weak_ptr<Delivery>& weak, std::uint64_t binding, std::string payload);
    static void postHandOver(const std::shared_ptr<Delivery>&, bool nextTurn);
    // Main thread: hands over the next slice, and posts the one after for the next turn.
    void handOver();
};

void PushClient::Delivery::receive(const std::weak_ptr<Delivery>& weak, std::uint64_t binding, std::string payload)
{
    auto delivery = weak.lock();
    if (!delivery)
        return;
    std::lock_guard lock(delivery->mutex);
    delivery->arrived.push_back({binding, std::move(payload)});
    // The flag keeps one hand-over pending at a time: three payloads that arrive before the main
    // thread gets there post a single task.
    if (!std::exchange(delivery->handOverPosted, true))
        postHandOver(delivery, false);
}

void PushClient::Delivery::postHandOver(const std::shared_ptr<Delivery>& delivery, bool nextTurn)
{
    // Held weakly, so a task still in the queue does not keep the Delivery alive.
    std::weak_ptr<Delivery> weak = delivery;
    auto task = [weak] {
        if (auto live = weak.lock())
            live->handOver();
    };
    if (nextTurn)
        RunLoop::main().postNextTurn(std::move(task));
    else
        dispatch::mainQueue().async(std::move(task));
}

void PushClient::Delivery::handOver()
{
    std::vector<std::string> slice;
    SliceHandler sliceHandler;
    bool more = false;
    {
        std::lock_guard lock(mutex);
        // 150 current payloads go out as 64, 64 and 22 over three turns. Stale ones are removed
        // without counting towards the slice.
        while (!arrived.empty() && slice.size() < kPayloadsPerSlice) {
            auto next = std::move(arrived.front());
            arrived.pop_front();
            if (next.binding == binding && !pushOff)
                slice.push_back(std::move(next.payload));
        }
        // The rest waits for the next turn: the window paints between slices.
        more = !arrived.empty();
        // Set under the same lock as the emptiness check, so receive() either sees a hand-over
        // still due or posts its own; otherwise a payload could be left waiting with no task.
        handOverPosted = more;
        // Copied so that it runs outside the lock: a handler that calls bindAlias() or
        // setSliceHandler() would otherwise deadlock on the mutex.
        sliceHandler = handler;
    }
    if (more)
        postHandOver(shared_from_this(), true);
    std::vector<Json> payloads;
    payloads.reserve(slice.size());
    for (const auto& payload : slice) {
        auto parsed = json::parse(payload);
        if (!parsed || !parsed->is_object()) {
            Log::write("push: dropped a malformed payload (" + std::to_string(payload.size()) + " bytes)");
            continue;
        }
        payloads.push_back(std::move(*parsed));
    }
    // A slice whose payloads were all dropped does not reach the handler.
    if (sliceHandler && !payloads.empty())
        sliceHandler(payloads);
}

PushClient::PushClient(std::shared_ptr<PushTransport> transport)
    : m_transport(std::move(transport)), m_delivery(std::make_shared<Delivery>())
{
}

PushClient::~PushClient()
{
    if (m_transport && !m_alias.empty())
        m_transport->close();
    // A hand-over in progress may hold the Delivery past this point. The new number makes queued
    // payloads stale, and the cleared handler stops later calls.
    std::lock_guard lock(m_delivery->mutex);
    ++m_delivery->binding;
    m_delivery->handler = nullptr;
}

bool PushClient::start(const std::string& appId, const std::string& appKey, const std::string& appSecret)
{
    // A refused call leaves the values and the started state of an earlier successful one as they
    // were.
    if (appId.empty() || appKey.empty() || appSecret.empty()) {
        Log::write("push: not started, the app id, key or secret is missing");
        return false;
    }
    m_appId = appId;
    m_appKey = appKey;
    m_appSecret = appSecret;
    m_started = true;
    return true;
}

void PushClient::registerDeviceToken(const std::vector<std::uint8_t>& tokenBytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(tokenBytes.size() * 2);
    for (const std::uint8_t byte : tokenBytes) {
        // High half first, then low: byte 0xaf becomes "af", and 0x05 keeps its leading zero as
        // "05".
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    m_deviceToken = std::move(hex);
}

bool PushClient::bindAlias(const std::string& alias)
{
    if (!m_started || alias.empty() || !m_transport)
        return false;
    std::uint64_t binding;
    {
        // Binding the alias already bound (each start-up and return to the foreground does) keeps
        // delivering what arrived on the channel before: those payloads are still this parent's.
        std::lock_guard lock(m_delivery->mutex);
        // Compared before m_alias is updated below. Going from one alias to another raises the
        // number, so payloads still queued for the first are dropped at hand-over.
        if (alias != m_alias)
            ++m_delivery->binding;
        binding = m_delivery->binding;
    }
    m_alias = alias;
    std::weak_ptr<Delivery> weak = m_delivery;
    // Opened after the lock is released, because the receiver takes the same mutex and may be
    // called on this very thread. It carries the number of its own binding, so a late call from an
    // earlier receiver is recognised as stale.
    m_transport->open(alias, [weak, binding](std::string payload) { Delivery::receive(weak, binding, std::move(payload)); });
    return true;
}

void PushClient::unbindAlias(const std::string& alias)
{
    if (alias.empty() || alias != m_alias)
        return;
    {
        std::lock_guard lock(m_delivery->mutex);
        ++m_delivery->binding;
    }
    m_alias.clear();
    if (m_transport)
        m_transport->close();
}

void PushClient::resume()
{
    if (m_started && !m_alias.empty() && m_transport)
        m_transport->resume();
}

void PushClient::setPayloadHandler(PayloadHandler handler)
{
    // An empty handler must not be wrapped: the lambda would count as a set handler, and calling
    // the empty std::function inside it throws.
    if (!handler)
        return setSliceHandler(nullptr);
    setSliceHandler([handler = std::move(handler)](const std::vector<Json>& payloads) {
        for (const auto& payload : payloads)
            handler(payload);
    });
}

void PushClient::setSliceHandler(SliceHandler handler)
{
    std::lock_guard lock(m_delivery->mutex);
    m_delivery->handler = std::move(handler);
}

void PushClient::setPushModeForOff(bool off)
{
    std::lock_guard lock(m_delivery->mutex);
    // Read at hand-over, not on arrival: a payload queued before the mode goes on is dropped if it
    // is still waiting, and one that came while it was on is delivered if the mode is off again by
    // then.
    m_delivery->pushOff = off;
}

bool PushClient::isPushModeOff() const
{
    std::lock_guard lock(m_delivery->mutex);
    return m_delivery->pushOff;
}

void PushClient::setBadge(int badge)
{
    m_badge = badge < 0 ? 0 : badge;
}

}
