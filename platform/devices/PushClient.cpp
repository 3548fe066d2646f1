#include "platform/devices/PushClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <mutex>

namespace platform {

// What a payload arriving on another thread needs, outliving the client if it must.
struct PushClient::Delivery {
    std::mutex mutex;
    PayloadHandler handler;
    // Changes when the alias changes or is unbound; payloads for an earlier binding are not delivered.
    std::uint64_t binding = 0;
    bool pushOff = false;
};

PushClient::PushClient(std::shared_ptr<PushTransport> transport)
    : m_transport(std::move(transport)), m_delivery(std::make_shared<Delivery>())
{
}

PushClient::~PushClient()
{
    if (m_transport && !m_alias.empty())
        m_transport->close();
    std::lock_guard lock(m_delivery->mutex);
    ++m_delivery->binding;
    m_delivery->handler = nullptr;
}

bool PushClient::start(const std::string& appId, const std::string& appKey, const std::string& appSecret)
{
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
        if (alias != m_alias)
            ++m_delivery->binding;
        binding = m_delivery->binding;
    }
    m_alias = alias;
    std::weak_ptr<Delivery> weak = m_delivery;
    m_transport->open(alias, [weak, binding](std::string payload) {
        RunLoop::main().post([weak, binding, payload = std::move(payload)] {
            auto delivery = weak.lock();
            if (!delivery)
                return;
            PayloadHandler handler;
            {
                std::lock_guard lock(delivery->mutex);
                if (delivery->binding != binding || delivery->pushOff)
                    return;
                handler = delivery->handler;
            }
            const auto parsed = json::parse(payload);
            if (!parsed || !parsed->is_object()) {
                Log::write("push: dropped a malformed payload (" + std::to_string(payload.size()) + " bytes)");
                return;
            }
            if (handler)
                handler(*parsed);
        });
    });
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
    std::lock_guard lock(m_delivery->mutex);
    m_delivery->handler = std::move(handler);
}

void PushClient::setPushModeForOff(bool off)
{
    std::lock_guard lock(m_delivery->mutex);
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
