#include "platform/foundation/LargeBuffers.h"

#include <malloc.h>
#include <atomic>
#include <mutex>

namespace platform {

void mapLargeBuffersApart()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBufferBytes)); });
}

// Named, not anonymous: the unity build joins this file with others.
namespace large_buffers {
std::atomic<std::size_t> returns{0};
}

void returnFreedMemory()
{
    malloc_trim(0);
    ++large_buffers::returns;
}

std::size_t returnedFreedMemory()
{
    return large_buffers::returns.load();
}

}
