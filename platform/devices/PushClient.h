#pragma once

#include "platform/devices/PushTransport.h"
#include "platform/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The push-notification client: started with the application's id, key and secret, it listens on
// the push service for one alias and hands the payloads (JSON objects) to the handler on the main
// queue, in order, a slice at a time: what arrived together, at most kPayloadsPerSlice, one slice
// a turn of the main loop, so a flood of any size leaves the window painting between. A payload
// that is not a JSON object is dropped with a log line.
class PushClient {
public:
    using PayloadHandler = std::function<void(const Json& payload)>;
    using SliceHandler = std::function<void(const std::vector<Json>& payloads)>;

    static constexpr std::size_t kPayloadsPerSlice = 64;

    explicit PushClient(std::shared_ptr<PushTransport> transport);
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // False (and not started) when any of the three is empty.
    bool start(const std::string& appId, const std::string& appKey, const std::string& appSecret);
    bool isStarted() const { return m_started; }
    const std::string& appId() const { return m_appId; }

    // The token the system handed the device, kept as lower-case hex of its bytes.
    void registerDeviceToken(const std::vector<std::uint8_t>& tokenBytes);
    const std::string& deviceToken() const { return m_deviceToken; }

    // Main thread. Binding needs a started client and a non-empty alias; it replaces an earlier
    // alias. Unbinding an alias other than the bound one changes nothing.
    bool bindAlias(const std::string& alias);
    void unbindAlias(const std::string& alias);
    const std::string& alias() const { return m_alias; }

    // One payload at a time (each slice's in order), or whole slices; the later call replaces the other.
    void setPayloadHandler(PayloadHandler handler);
    void setSliceHandler(SliceHandler handler);

    // Main thread. A bound client whose connection is down listens again at once instead of
    // waiting out its retry pause (as when the system wakes the application to fetch).
    void resume();

    // Never below zero.
    void setBadge(int badge);
    int badge() const { return m_badge; }

    void setBackgroundMode(bool enabled) { m_backgroundMode = enabled; }
    bool isBackgroundMode() const { return m_backgroundMode; }

    // With push-off mode on, the service's payloads are not handed over (they are dropped); off by
    // default.
    void setPushModeForOff(bool off);
    bool isPushModeOff() const;

private:
    struct Delivery;

    std::shared_ptr<PushTransport> m_transport;
    std::shared_ptr<Delivery> m_delivery;
    bool m_started = false;
    std::string m_appId;
    // The key and secret sign the device in to the service; they are never logged.
    std::string m_appKey;
    std::string m_appSecret;
    std::string m_deviceToken;
    std::string m_alias;
    int m_badge = 0;
    bool m_backgroundMode = false;
};

}
