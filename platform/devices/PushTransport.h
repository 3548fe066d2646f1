#pragma once

#include <functional>
#include <string>

namespace platform {

// Where push payloads come from: the push service's connection for one alias at a time.
class PushTransport {
public:
    // Called with each payload's raw text, on any thread.
    using Receiver = std::function<void(std::string payload)>;

    virtual ~PushTransport() = default;

    // Starts listening for the alias, replacing any earlier one.
    virtual void open(const std::string& alias, Receiver receiver) = 0;
    // Stops listening; nothing more reaches the receiver.
    virtual void close() = 0;
    // Listens again at once when the connection is down and waiting to retry; nothing otherwise.
    virtual void resume() {}
};

}
