#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/DecodeTarget.h"
#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// An immutable bitmap with a scale (pixels per point), shared as std::shared_ptr<const Image>.
// A stretchable image keeps cap insets (points) and is drawn as nine slices: corners as they
// are, edges stretched along one axis, the middle along both.
class Image {
public:
    // PNG or JPEG bytes; nullptr when the bytes are neither or are corrupt. The size in the
    // header is checked before any pixel is decoded. Decoded into the pixels the target needs
    // (JPEG scaled while decoding, PNG reduced row by row); the scale shrinks with the pixels, so
    // the size in points stays the picture's.
    // A JPEG damaged past its header (cut short, say) shows what it holds, the rest grey, as on
    // the phone; bytes that can be fetched again whole (a cache file) or a parent's own photo
    // refuse it instead (a file cut short before any decoding).
    enum class Damaged { Shown, Refused };
    static std::shared_ptr<const Image> decode(std::span<const unsigned char> bytes, double scale = 1,
                                               const DecodeTarget& target = DecodeTarget::whole(),
                                               Damaged damaged = Damaged::Shown);
    // A PNG or JPEG file; the scale is read from an "@2x" / "@3x" suffix of the file name.
    static std::shared_ptr<const Image> fromFile(const std::string& path);
    // An image of one colour.
    static std::shared_ptr<const Image> solid(Color, Size size = {1, 1}, double scale = 1);
    // Wraps an ARGB32 image surface (takes a reference of its own).
    static std::shared_ptr<const Image> fromSurface(cairo_surface_t*, double scale = 1);

    Size size() const { return {m_pixelWidth / m_scale, m_pixelHeight / m_scale}; }
    double scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    bool isStretchable() const { return m_caps != EdgeInsets{}; }
    EdgeInsets capInsets() const { return m_caps; }
    // Left cap width and top cap height as the phone platform takes them: the right and bottom
    // caps are what remains after one stretched point; a cap of 0 stretches the whole axis.
    std::shared_ptr<const Image> stretchable(double leftCapWidth, double topCapHeight) const;
    std::shared_ptr<const Image> resizable(EdgeInsets caps) const;
    std::shared_ptr<const Image> withScale(double scale) const;
    // The image scaled down once to the pixels `target` needs (the scale shrinks with them, so
    // the size in points stays); the image itself when it has no more than that. Picture work:
    // run it off the main thread.
    static std::shared_ptr<const Image> reduced(std::shared_ptr<const Image> image, const DecodeTarget& target);

    // Encoded bytes; empty on failure. Transparency is dropped by JPEG (the colour over black).
    std::vector<unsigned char> jpegData(double quality) const;
    std::vector<unsigned char> pngData() const;
    bool writePng(const std::string& path) const;

    // The colour of one device pixel, not premultiplied; clear outside the image.
    Color pixel(int x, int y) const;

    cairo_surface_t* surface() const { return m_surface.get(); }

    // Bitmaps larger than this many pixels a side are refused: a hostile header must not make
    // us allocate gigabytes.
    static constexpr int kMaxPixelSide = 16384;
    // A decoded picture holds at most this many pixels (64 MiB), about twice what a 4K desktop
    // screen shows at once. A larger JPEG is decoded scaled down to fit (its scale shrinks with it,
    // so its size in points stays); a larger PNG, or a progressive JPEG (whose decoder holds the
    // whole picture whatever the output size), is refused. A JPEG of more scans than
    // libjpeg-turbo's limit is refused too, counted from its markers before decoding: each scan is
    // another pass over the whole picture, so a decode's work is bounded by its pixels and that limit.
    static constexpr long long kMaxPixels = 4096LL * 4096;
    static constexpr int kMaxScans = 500;

    Image(std::shared_ptr<cairo_surface_t>, double scale, EdgeInsets caps);

private:
    std::shared_ptr<cairo_surface_t> m_surface;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    double m_scale = 1;
    EdgeInsets m_caps;
};

}
