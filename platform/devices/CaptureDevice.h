#pragma once

#include "platform/devices/FrameSource.h"

#include <memory>

namespace platform {

// The default video capture device. This machine has no camera: there is none (as on a phone
// whose camera access was refused) until one is installed (tests, the tour). Any thread.
class CaptureDevice {
public:
    static std::shared_ptr<FrameSource> defaultDevice();
    // Null removes it.
    static void setDefaultDevice(std::shared_ptr<FrameSource> device);
};

}
