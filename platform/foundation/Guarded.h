#pragma once

#include <mutex>
#include <utility>

namespace platform {

// A value any thread may read or replace, one at a time: reads answer a copy, so a replaced
// callback can be called outside the lock. Meant for process-wide hooks that tests replace.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value)
        : m_value(std::move(value))
    {
    }

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

}
