#include "platform/devices/WebcamFrameSource.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(WebcamFrameSource, ACameraThatCannotOpenDeliversNothingAndStopsAtOnce)
{
    platform::WebcamFrameSource camera("/dev/vq-no-such-video");
    std::atomic<int> frames{0};
    camera.setFrameHandler([&](std::shared_ptr<const platform::Image>) { ++frames; });
    camera.start();
    camera.start();  // one reading thread at a time
    camera.stop();
    camera.stop();
    camera.start();
    EXPECT_EQ(frames.load(), 0);
    // Destroyed while started: the thread ends with it.
}

}
