#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <atomic>
#include <memory>
#include <utility>

namespace vqtest {

// Every worker of the picture decode queue taken until release: what is queued behind waits, so a
// test sees what the window does while pictures decode.
class HeldDecodeQueue {
public:
    HeldDecodeQueue()
    {
        for (unsigned i = 0; i < platform::ui::ImageDecodeQueue::kWidth; ++i) {
            platform::ui::ImageDecodeQueue::shared().async([gate = m_gate, started = m_started, taken = m_taken] {
                ++*started;
                taken->signal();
                platform::dispatch::mainQueue().async([] {});
                gate->wait();
            });
        }
    }
    ~HeldDecodeQueue() { release(); }
    HeldDecodeQueue(const HeldDecodeQueue&) = delete;
    HeldDecodeQueue& operator=(const HeldDecodeQueue&) = delete;

    bool allTaken() const { return *m_started == platform::ui::ImageDecodeQueue::kWidth; }
    // Blocks this thread, the main loop left unturned, until every worker is taken: what was
    // queued before this hold has finished and handed its result to the main loop.
    bool waitUntilAllTaken() const
    {
        for (unsigned i = 0; i < platform::ui::ImageDecodeQueue::kWidth; ++i)
            if (!m_taken->wait(platform::RunLoop::kHangGuardSeconds))
                return false;
        return true;
    }
    void release()
    {
        if (std::exchange(m_released, true))
            return;
        for (unsigned i = 0; i < platform::ui::ImageDecodeQueue::kWidth; ++i)
            m_gate->signal();
    }

private:
    std::shared_ptr<platform::dispatch::Semaphore> m_gate = std::make_shared<platform::dispatch::Semaphore>(0);
    std::shared_ptr<std::atomic<unsigned>> m_started = std::make_shared<std::atomic<unsigned>>(0);
    std::shared_ptr<platform::dispatch::Semaphore> m_taken = std::make_shared<platform::dispatch::Semaphore>(0);
    bool m_released = false;
};

}
