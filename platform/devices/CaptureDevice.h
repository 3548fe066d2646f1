#pragma once

#include "platform/devices/FrameSource.h"

#include <memory>

namespace platform {

// The default video capture device: the one installed (tests, the tour), else the machine's
// first V4L2 webcam, else none (as on a phone whose camera access was refused). Any thread.
class CaptureDevice {
public:
    static std::shared_ptr<FrameSource> defaultDevice();
    // Null removes it.
    static void setDefaultDevice(std::shared_ptr<FrameSource> device);
};

}
