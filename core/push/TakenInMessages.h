#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace vq {

// The push messages this process has stored, by item id: one push reaches the client by two
// roads (the push client's payload and the system's notification, clicked perhaps much later),
// and is stored once whichever comes first. Main thread.
class TakenInMessages {
public:
    // As many as the push-message table keeps.
    static constexpr std::size_t kRemembered = 50;

    // Whether the message was new; an empty id is never remembered.
    bool takeIn(const std::string& itemId);
    bool contains(const std::string& itemId) const;

private:
    std::deque<std::string> m_itemIds;
};

}
