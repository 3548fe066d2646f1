#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// BENCH_LOAD=N: N threads that keep a core busy each while the benchmarks run, so the figures
// can be read under contention as well as on a quiet machine.
class BenchLoad {
public:
    BenchLoad()
    {
        for (int i = 0; i < requested(); ++i)
            m_threads.emplace_back([this] { spin(); });
    }

    ~BenchLoad()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
    }

    BenchLoad(const BenchLoad&) = delete;
    BenchLoad& operator=(const BenchLoad&) = delete;

    int threads() const { return static_cast<int>(m_threads.size()); }

    // The busy threads BENCH_LOAD asks for: aims that differ quiet and loaded read it.
    static int requested()
    {
        const char* text = std::getenv("BENCH_LOAD");
        return text ? std::max(0, std::atoi(text)) : 0;
    }

private:
    void spin()
    {
        // Work the optimiser cannot drop, touching a little memory as real work would.
        std::vector<unsigned> scratch(16 * 1024, 1);
        unsigned value = 1;
        while (!m_stop.load(std::memory_order_relaxed)) {
            for (auto& cell : scratch)
                cell = value = value * 1664525u + 1013904223u + cell;
        }
        m_sink = value;
    }

    std::atomic<bool> m_stop{false};
    std::atomic<unsigned> m_sink{0};
    std::vector<std::thread> m_threads;
};
