#include "platform/display/StripPut.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <bit>
#include <cstdint>

namespace platform::display {

namespace {

// Past this many pixels a frame's change goes through shared memory: a request carrying them
// would cost the server more to read than the round trip saves.
constexpr std::int64_t kStripPixels = 256 * 256;

}

std::unique_ptr<StripPut> StripPut::forWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) || attributes.depth != 24 || !attributes.visual)
        return nullptr;
    const Visual* visual = attributes.visual;
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return nullptr;
    // The server must keep 24-bit pixels in 32 bits, as the frame does.
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fits = false;
    for (int i = 0; i < count; ++i)
        fits = fits || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats)
        XFree(formats);
    if (!fits)
        return nullptr;
    std::unique_ptr<StripPut> put(new StripPut());
    put->m_display = display;
    put->m_window = info.info.x11.window;
    put->m_visual = attributes.visual;
    put->m_gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    if (!put->m_gc)
        return nullptr;
    return put;
}

StripPut::~StripPut()
{
    if (m_gc)
        XFreeGC(static_cast<Display*>(m_display), static_cast<GC>(m_gc));
}

bool StripPut::carries(const std::vector<PixelRect>& area)
{
    std::int64_t pixels = 0;
    for (const PixelRect& r : area)
        pixels += static_cast<std::int64_t>(r.width) * r.height;
    return pixels <= kStripPixels;
}

void StripPut::put(unsigned char* pixels, int width, int height, int stride, const std::vector<PixelRect>& area)
{
    auto* display = static_cast<Display*>(m_display);
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels);
    // The frame's pixels are 32-bit words in the machine's order; Xlib swaps them for a server
    // of the other order.
    image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    const auto* visual = static_cast<const Visual*>(m_visual);
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!XInitImage(&image))
        return;
    for (const PixelRect& r : area)
        XPutImage(display, m_window, static_cast<GC>(m_gc), &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.width), static_cast<unsigned>(r.height));
    XFlush(display);
}

}
