#pragma once

#include "platform/devices/PushTransport.h"

#include <mutex>

namespace platform {

// A push service for tests: payloads are handed in directly.
class FakePushTransport : public PushTransport {
public:
    void open(const std::string& alias, Receiver receiver) override;
    void close() override;

    void resume() override;
    // How often the client asked to resume.
    int resumes() const;

    // Hands the payload to the open alias's receiver; false when nothing is open.
    bool deliver(std::string payload);
    std::string openAlias() const;

private:
    mutable std::mutex m_mutex;
    std::string m_alias;
    Receiver m_receiver;
    int m_resumes = 0;
};

}
