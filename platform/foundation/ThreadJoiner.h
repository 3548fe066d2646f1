#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

// Joins threads handed to it, on a thread of its own: a caller that must not wait (the main
// thread ending a video decoder) still has its thread joined, never detached. A thread in hand
// counts as pending work, so RunLoop::runUntilIdle waits for it; at exit the joiner joins what it
// still holds. Any thread.
class ThreadJoiner {
public:
    static ThreadJoiner& shared();

    ThreadJoiner();
    ~ThreadJoiner();
    ThreadJoiner(const ThreadJoiner&) = delete;
    ThreadJoiner& operator=(const ThreadJoiner&) = delete;

    // Takes the thread (a thread that was never started is ignored); it should already have been
    // told to end.
    void join(std::thread thread);
    // Blocks until every thread handed over so far has been joined, or the real-time limit
    // passes (negative: no limit). True when all were joined.
    bool waitUntilJoined(double timeoutSeconds = -1);
    // Threads joined since the joiner began.
    std::size_t joinedCount() const;

private:
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_handed;
    std::condition_variable m_joined;
    std::deque<std::thread> m_threads;
    std::size_t m_joining = 0;
    std::size_t m_joinedCount = 0;
    bool m_ending = false;
    std::thread m_worker;
};

}
