#pragma once

#include "platform/foundation/ConcurrentQueue.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>

namespace platform::ui {

// Where pictures are decoded (downloaded, cached and local files alike): never on the main thread,
// and on a few workers only, so a page of phone photos neither freezes the window nor takes every
// core.
class ImageDecodeQueue {
public:
    using Decode = std::function<std::shared_ptr<const Image>()>;
    using Delivery = std::function<void(std::shared_ptr<const Image>)>;

    static constexpr unsigned kWidth = 2;

    static dispatch::ConcurrentQueue& shared();

    // Runs `decode` on a worker; `done` receives its image (nullptr when it failed) on the main
    // run loop. Other picture work (reducing, encoding, writing photos) goes to the same workers
    // through `dispatch::workThenReply(shared(), ...)`: results that finish together are handed
    // over one a turn of the loop, in the order they finished, so the window paints between them;
    // each keeps its pixels as the worker made them.
    static void decode(Decode decode, Delivery done);
    // Runs `decode` on a worker while the calling thread, which must not be the main one, waits.
    static std::shared_ptr<const Image> decodeAndWait(const Decode& decode);
};

}
