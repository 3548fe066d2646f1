#pragma once

#include <string>

namespace platform::web {

// Where the page waits for the answer of one bridge call: the engine's reply to the script
// message, or whatever stands in for the page.
class BridgeReply {
public:
    virtual ~BridgeReply() = default;

    virtual void answer(const std::string& value) = 0;
    // The call ends without an answer: the page's promise is rejected with the message.
    virtual void reject(const std::string& message) = 0;
};

}
