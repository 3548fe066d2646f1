#pragma once

#include <cstdint>

typedef struct _cairo cairo_t;

namespace platform::web {

// Engine work-around, seen on WebKitGTK 2.50.6 with GTK 3's scroll bar theme.
// The engine's scroll bar theme paints the one-pixel border of the page's scroll corner even when
// the page has no corner, at the view's top-left: a speck of black at 38 of 255 (white on a dark
// page) each time the engine repaints that pixel, which its scroll copy then carries down the
// page's left column. The page never drew it: such a pixel is given back the colour beside it.

// Whether `shown` is the colour `beside` under the engine's speck.
bool isCornerSpeck(std::uint32_t shown, std::uint32_t beside);

// Gives the page's left column back its own colours where the engine's speck lies, in the image the
// context draws into, the page having just been drawn there at the context's origin, `height`
// pixels high, one of its pixels to one of the image's.
void coverCornerSpecks(cairo_t*, int height);

}
