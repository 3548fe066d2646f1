#include "platform/ui/ImageDecodeQueue.h"

namespace platform::ui {

dispatch::ConcurrentQueue& ImageDecodeQueue::shared()
{
    // Never destroyed: decodes still queued at exit must not outlive what they post to.
    static auto* queue = new dispatch::ConcurrentQueue("ImageDecode", kWidth);
    return *queue;
}

}
