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
    // run loop.
    static void decode(Decode decode, Delivery done);
    // Other picture work (reducing, encoding, writing photos) on the same workers: `done`
    // receives what `work` returns on the main run loop.
    template <typename Result>
    static void perform(std::function<Result()> work, std::function<void(Result)> done)
    {
        shared().async([work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            handOver([done = std::move(done), result = std::move(result)]() mutable {
                if (done)
                    done(std::move(result));
            });
        });
    }
    // From a worker: `delivery` runs on the main run loop. Pictures that finish together are
    // handed over one a turn of the loop, in the order they finished, so the window paints
    // between them; each keeps its pixels as the worker made them.
    static void handOver(dispatch::Task delivery);
    // Runs `decode` on a worker while the calling thread, which must not be the main one, waits.
    static std::shared_ptr<const Image> decodeAndWait(const Decode& decode);
};

}
