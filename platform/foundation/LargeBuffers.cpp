#include "platform/foundation/LargeBuffers.h"

#include <malloc.h>
#include <mutex>

namespace platform {

void mapLargeBuffersApart()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBufferBytes)); });
}

}
