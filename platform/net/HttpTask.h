#pragma once

#include <cstdint>

namespace platform {

// Handle of one request in flight.
class HttpTask {
public:
    explicit HttpTask(std::uint64_t identifier) : m_identifier(identifier) {}
    virtual ~HttpTask() = default;

    std::uint64_t taskIdentifier() const { return m_identifier; }
    // Ends the request; its completion still arrives, with HttpError::Code::Cancelled,
    // unless it had already finished. A handle for one of several waiters on a shared request
    // ends that waiter only.
    virtual void cancel();

private:
    std::uint64_t m_identifier;
};

}
