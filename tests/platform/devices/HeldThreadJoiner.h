#pragma once

#include "platform/foundation/ThreadJoiner.h"
#include "tests/support/HangGuard.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vqtest {

// Keeps the shared thread joiner busy joining a thread of the test's own until released, so a
// thread handed over meanwhile waits its turn: a caller that waited for its thread to be joined
// would wait for the test. Only a hang guard's time ends the hold unreleased.
class HeldThreadJoiner {
public:
    HeldThreadJoiner()
    {
        platform::ThreadJoiner::shared().join(std::thread([hold = m_hold] {
            std::unique_lock lock(hold->mutex);
            hold->released.wait_for(lock, kHangGuard, [&] { return hold->letGo; });
            hold->ended = true;
        }));
    }
    ~HeldThreadJoiner() { release(); }
    HeldThreadJoiner(const HeldThreadJoiner&) = delete;
    HeldThreadJoiner& operator=(const HeldThreadJoiner&) = delete;

    void release()
    {
        {
            std::lock_guard lock(m_hold->mutex);
            m_hold->letGo = true;
        }
        m_hold->released.notify_all();
    }

    // Whether the hold has ended, released or not: unreleased, only after the hang guard.
    bool ended() const
    {
        std::lock_guard lock(m_hold->mutex);
        return m_hold->ended;
    }

private:
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool letGo = false;
        bool ended = false;
    };

    std::shared_ptr<Hold> m_hold = std::make_shared<Hold>();
};

}
