#include "platform/ui/ImageDecodeQueue.h"

#include "platform/foundation/Dispatch.h"

namespace platform::ui {

dispatch::ConcurrentQueue& ImageDecodeQueue::shared()
{
    // Never destroyed: decodes still queued at exit must not outlive what they post to.
    static auto* queue = new dispatch::ConcurrentQueue("ImageDecode", kWidth);
    return *queue;
}

void ImageDecodeQueue::decode(Decode decode, Delivery done)
{
    shared().async([decode = std::move(decode), done = std::move(done)]() mutable {
        auto image = decode ? decode() : nullptr;
        dispatch::mainQueue().async([done = std::move(done), image = std::move(image)] {
            if (done)
                done(image);
        });
    });
}

std::shared_ptr<const Image> ImageDecodeQueue::decodeAndWait(const Decode& decode)
{
    auto finished = std::make_shared<dispatch::Semaphore>(0);
    auto image = std::make_shared<std::shared_ptr<const Image>>();
    shared().async([decode, finished, image] {
        if (decode)
            *image = decode();
        finished->signal();
    });
    finished->wait();
    return *image;
}

}
