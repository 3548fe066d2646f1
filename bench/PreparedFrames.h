#pragma once

#include "bench/FrameTimes.h"

#include "platform/display/DesktopWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The floor of a window's frame benchmark: `frames` prepared full frames shown again, each timed.
inline void showPreparedFrames(benchmark::State& state, platform::display::DesktopWindow* display, int frames, FrameTimes& times)
{
    if (!display) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            display->showFrame();
            times.milliseconds.push_back(millisecondsSince(start));
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
