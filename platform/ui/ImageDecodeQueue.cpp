#include "platform/ui/ImageDecodeQueue.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SequenceChecker.h"

#include <cstdint>

namespace platform::ui {

namespace {

// Main thread: one delivery a turn, the others wait for the next turns in their order.
void deliver(dispatch::Task delivery)
{
    static std::uint64_t deliveredInTurn = 0;
    auto& loop = RunLoop::main();
    if (deliveredInTurn == loop.turn()) {
        loop.postNextTurn([delivery = std::move(delivery)]() mutable { deliver(std::move(delivery)); });
        return;
    }
    deliveredInTurn = loop.turn();
    delivery();
}

// The picture workers, whose replies are paced.
class PictureWorkers final : public dispatch::ConcurrentQueue {
public:
    PictureWorkers() : ConcurrentQueue("ImageDecode", ImageDecodeQueue::kWidth) {}
    void reply(dispatch::Task delivery) override
    {
        dispatch::mainQueue().async([delivery = std::move(delivery)]() mutable { deliver(std::move(delivery)); });
    }
};

}

dispatch::ConcurrentQueue& ImageDecodeQueue::shared()
{
    // Never destroyed: decodes still queued at exit must not outlive what they post to.
    static auto* queue = new PictureWorkers;
    return *queue;
}

void ImageDecodeQueue::decode(Decode decode, Delivery done)
{
    dispatch::workThenReply<std::shared_ptr<const Image>>(shared(),
        [decode = std::move(decode)]() -> std::shared_ptr<const Image> { return decode ? decode() : nullptr; }, std::move(done));
}

std::shared_ptr<const Image> ImageDecodeQueue::decodeAndWait(const Decode& decode)
{
    VQ_DCHECK_NOT_ON_MAIN_THREAD();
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
