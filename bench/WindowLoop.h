#pragma once

// The main loop run as the client runs it (RunLoop::run, the desktop window its event source:
// it reads the window's input and paints the frames, which runUntil and pump do not) until a
// condition holds, looked at every 5 ms, or the time is out. Whether the condition held.
#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>

namespace vqbench {

inline bool runWindowUntil(const std::function<bool()>& done, double seconds)
{
    auto& loop = platform::RunLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool met = false;
    std::function<void()> look = [&] {
        met = done();
        if (met || std::chrono::steady_clock::now() >= deadline)
            loop.stop();
        else
            loop.schedule(0.005, look);
    };
    loop.schedule(0, look);
    loop.run();
    return met;
}

}
