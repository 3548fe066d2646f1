#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace vqtest {

// Every test that touches the main loop starts with an empty loop and a virtual clock.
class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::main().runUntilIdle(5);
        platform::RunLoop::main().reset();
        platform::RunLoop::main().bindToCurrentThread();
        clock = platform::VirtualClock::install();
    }

    void TearDown() override
    {
        platform::RunLoop::main().runUntilIdle(5);
        platform::RunLoop::main().reset();
        platform::Clock::useSystemClock();
    }

    platform::RunLoop& loop() { return platform::RunLoop::main(); }

    std::shared_ptr<platform::VirtualClock> clock;
};

}
