#pragma once

#include "platform/foundation/Value.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A posted notification. The object is whatever the poster hands over (std::any: a number, a
// text, a shared_ptr to a model...); observers any_cast it to the type the name promises. The
// user info is a property-list value (a dictionary, or null when none).
struct Notification {
    std::string name;
    std::any object;
    Value userInfo;
};

// Observers are blocks run on the main thread. A post on the main thread delivers at once, before
// post() returns, in the order the observers were added; a post from any other thread is handed
// to the main queue and delivered there. An observer removed during a delivery is not called
// afterwards (observers are added and removed on the main thread only, which Debug builds check:
// a removal elsewhere could not keep that promise). post() may come from any thread.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification. `owner` (optional) groups observers so that an
    // owner can remove all of its observers at once, as a screen does when it goes away.
    Token addObserverForName(const std::string& name, Block block, const void* owner = nullptr);
    void removeObserver(Token token);
    void removeObserversOfOwner(const void* owner);
    void removeObserversOfOwner(const void* owner, const std::string& name);

    void post(const std::string& name, std::any object = {}, Value userInfo = {});

    std::size_t observerCount() const;
    // Forgets every observer (test isolation).
    void removeAllObservers();

private:
    struct Entry {
        Token token;
        std::string name;
        const void* owner;
        std::shared_ptr<Block> block;
    };

    void deliver(const Notification& notification);
    bool isRegistered(Token token) const;

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    Token m_nextToken = 1;
};

}
