#pragma once

#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace vqtest {

// The longest a test waits for something that should happen, off the main loop as on it: only a
// hang reaches it.
inline constexpr std::chrono::seconds kHangGuard{static_cast<long>(platform::RunLoop::kHangGuardSeconds)};

}
