#pragma once

#include "platform/foundation/Dispatch.h"

#include <memory>
#include <string>

namespace platform::dispatch {

// A fixed number of workers taking tasks first in, first out: at most `width` run at once, so
// heavy work queued here never takes every core. Tasks still queued run before it is destroyed.
class ConcurrentQueue : public Queue {
public:
    ConcurrentQueue(std::string label, unsigned width);
    ~ConcurrentQueue() override;
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    void async(Task) override;
    unsigned width() const { return m_width; }
    // Tasks queued that no worker has taken yet.
    std::size_t waiting() const;
    const std::string& label() const { return m_label; }

private:
    struct State;
    std::string m_label;
    unsigned m_width;
    std::shared_ptr<State> m_state;
};

}
