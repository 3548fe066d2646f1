#pragma once

#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::web {

// The engine's scroll bar theme paints the one-pixel border of the page's scroll corner even when
// the page has no corner, at the view's top-left: a speck of black at 38 of 255 (white on a dark
// page) each time the engine repaints that pixel, which its scroll copy then carries down the
// page's left column. The page never drew it: such a pixel is given back the colour beside it.

// Whether `shown` is the colour `beside` under the engine's speck.
bool isCornerSpeck(std::uint32_t shown, std::uint32_t beside);

// Paints the page's left column again without specks, over what `page`, `height` pixels high, was
// just painted with in the context's current transform.
void coverCornerSpecks(cairo_t*, cairo_surface_t* page, int height);

}
