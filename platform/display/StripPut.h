#pragma once

#include "platform/render/FrameDamage.h"

#include <memory>
#include <vector>

struct SDL_Window;

namespace platform::display {

// Sends strips of the frame (32-bit XRGB, the window's size) into an X window as plain image
// requests, flushed without waiting: SDL's window update waits a round trip to the X server after
// every frame, which a request that carries its pixels whole does not need. Large areas still go
// SDL's way, through shared memory.
class StripPut {
public:
    // None when the window is not on X or its pixels are not laid out as the frame's.
    static std::unique_ptr<StripPut> forWindow(SDL_Window*);
    ~StripPut();
    StripPut(const StripPut&) = delete;
    StripPut& operator=(const StripPut&) = delete;

    // Whether an area this large goes as strips.
    static bool carries(const std::vector<PixelRect>&);
    // Sends the rectangles of the frame's pixels now.
    void put(unsigned char* pixels, int width, int height, int stride, const std::vector<PixelRect>&);

private:
    StripPut() = default;

    void* m_display = nullptr;
    unsigned long m_window = 0;
    void* m_gc = nullptr;
    void* m_visual = nullptr;
};

}
