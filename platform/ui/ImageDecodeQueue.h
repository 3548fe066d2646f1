#pragma once

#include "platform/foundation/ConcurrentQueue.h"

namespace platform::ui {

// Where downloaded and cached pictures are decoded: never on the main thread, and on a few
// workers only, so a page of phone photos neither freezes the window nor takes every core.
class ImageDecodeQueue {
public:
    static constexpr unsigned kWidth = 2;

    static dispatch::ConcurrentQueue& shared();
};

}
