#pragma once

#include <cstddef>

namespace platform {

// Buffers of a picture's size (encoded replies, decoded pixels) are made and freed on several
// threads. glibc raises its mapping threshold after the first such buffer is freed, and later
// ones then stay in the freeing thread's arena, which it never gives back: a feed scrolled
// through kept hundreds of megabytes that way. From the first call on, every buffer of
// kLargeBufferBytes or more (a downloaded photo) is mapped on its own and goes back to the system
// when freed; smaller ones (a window's frame, a picked photo at screen size), made again and again,
// stay in the arenas: mapping each afresh costs its page faults every time.
// Called as the program starts (pictures link it in); any thread, more calls do nothing.
inline constexpr std::size_t kLargeBufferBytes = std::size_t(8) << 20;
void mapLargeBuffersApart();

// Smaller blocks freed on a thread stay in that thread's arena, pinned by whatever was made after
// them: a burst of pictures on the workers left a dozen megabytes resident for good. Gives the
// arenas' free pages back to the system; a few milliseconds to tens of them, so only on a worker
// once a burst is over. Counts its calls (returnedFreedMemory) so the pool's use of it can be seen.
void returnFreedMemory();
std::size_t returnedFreedMemory();

}
