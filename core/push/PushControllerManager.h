#pragma once

#include "platform/json/Json.h"

namespace vq {

// Opens the safety-bus screen for a bus message (service 7, operate 1 or 2) on the navigation
// stack in front: the root's own, or the selected tab's. Nothing calls it today.
class PushControllerManager {
public:
    PushControllerManager() = delete;

    // True when the payload is a bus message and the screen was pushed.
    static bool doActionForTarget(const platform::Json& payload);
};

}
