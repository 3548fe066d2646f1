/*
 * Decodes a PNG from memory into a cairo surface, shrinking it by averaging square blocks of
 * pixels as the rows arrive. decode sets up libpng and hands over to readPngRows, which turns the
 * picture's format into 8-bit RGBA, asks the caller for the block side and feeds each row to a
 * BlockReducer. The reducer keeps one row of running sums and writes an output row when a block is
 * full. A libpng error jumps back into readPngRows, so whatever needs freeing is owned by objects
 * in decode's frame.
 */
#include "platform/graphics/ReducedPng.h"

#include "platform/graphics/Image.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

// Named, not anonymous: the unity build joins this file with others.
namespace reduced_png {

std::shared_ptr<cairo_surface_t> reducedSurface(int width, int height)
{
    // The limit is on the reduced size, so a larger picture still passes when its step brings it
    // under.
    if (width <= 0 || height <= 0 || width > Image::kMaxPixelSide || height > Image::kMaxPixelSide)
        return nullptr;
    std::shared_ptr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

class BlockReducer {
public:
    // The output size is rounded up, so leftover pixels get a block of their own: width 10 at step
    // 4 gives 3 columns, the last averaging 2 pixels. `out` is borrowed and must have that
    // rounded-up size.
    BlockReducer(int width, int height, int step, cairo_surface_t* out)
        : m_width(width), m_height(height), m_step(step), m_out(out)
        , m_outWidth((width + step - 1) / step), m_sums(std::size_t(m_outWidth) * 4)
    {
    }

    // One row of straight (not premultiplied) RGBA.
    void addRow(const unsigned char* rgba)
    {
        for (int x = 0; x < m_width; ++x) {
            const unsigned char* p = rgba + std::size_t(x) * 4;
            const unsigned a = p[3];
            // Colours are weighted by their alpha, so the hidden colour of a transparent pixel
            // does not bleed into the average. Alpha is multiplied by 255 to bring it to the same
            // scale, which lets one divisor serve all four sums.
            std::uint64_t* sum = &m_sums[std::size_t(x / m_step) * 4];
            sum[0] += p[0] * a;
            sum[1] += p[1] * a;
            sum[2] += p[2] * a;
            sum[3] += a * 255;
        }
        ++m_rowsInBlock;
        // The second condition closes a last block with fewer than `m_step` rows; without it the
        // bottom output row would stay unwritten.
        if (m_rowsInBlock == m_step || m_row + m_rowsInBlock == m_height)
            flush();
    }

private:
    void flush()
    {
        if (m_rowsInBlock == 0)
            return;
        auto* line = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_out)
                                                      + std::ptrdiff_t(m_outRow) * cairo_image_surface_get_stride(m_out));
        for (int x = 0; x < m_outWidth; ++x) {
            // The rightmost block may be narrower, and dividing by a full step there would darken
            // the edge and make it partly transparent.
            const int columns = std::min(m_step, m_width - x * m_step);
            const std::uint64_t cells = std::uint64_t(columns) * unsigned(m_rowsInBlock) * 255;
            std::uint64_t* sum = &m_sums[std::size_t(x) * 4];
            // Rounds to the nearest value. One opaque red and one transparent pixel give 65025 for
            // both red and alpha; with cells = 510 both become 128, which is already
            // premultiplied. No colour can exceed alpha, since its sum never does.
            auto channel = [cells](std::uint64_t value) { return std::uint32_t((value + cells / 2) / cells); };
            line[x] = channel(sum[3]) << 24 | channel(sum[0]) << 16 | channel(sum[1]) << 8 | channel(sum[2]);
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_row += m_rowsInBlock;
        m_rowsInBlock = 0;
        ++m_outRow;
    }

    int m_width;
    int m_height;
    int m_step;
    cairo_surface_t* m_out;
    int m_outWidth;
    std::vector<std::uint64_t> m_sums;
    int m_row = 0;  // rows already averaged into the output
    int m_rowsInBlock = 0;
    int m_outRow = 0;
};

// What the reading keeps across libpng's jump back on an error: nothing in readPngRows' own frame
// needs tidying.
struct PngBuffers {
    std::vector<unsigned char> rows;
    // Points into `rows`, so it is filled only after `rows` has its final size.
    std::vector<png_bytep> pointers;
    std::unique_ptr<BlockReducer> reducer;
};

struct PngSource {
    std::span<const unsigned char> bytes;
    std::size_t offset = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Runs on every way out of decode, including a failure before the info struct exists.
    ~PngSource()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void readPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // `offset` never passes the size, so the subtraction cannot wrap. png_error does not return,
    // so the copy below runs only when enough bytes are left.
    if (source->bytes.size() - source->offset < length)
        png_error(png, "cut short");
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

// libpng reports errors by jumping back to the setjmp; what the reading allocates lives in `buffers`.
bool readPngRows(PngSource& in, const ReducedPng::StepFor& stepFor, PngBuffers& buffers, std::shared_ptr<cairo_surface_t>& out)
{
    // Must be set before the first libpng call that can fail: an error in any later one arrives
    // here a second time with a nonzero value.
    if (setjmp(png_jmpbuf(in.png)))
        return false;
    // Has to come before the header is read, as that is where libpng checks the sides.
    png_set_user_limits(in.png, ReducedPng::kMaxSide, ReducedPng::kMaxSide);
    png_set_read_fn(in.png, &in, readPngBytes);
    png_read_info(in.png, in.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(in.png, in.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // The conversions from here on bring every colour type to four 8-bit channels: palette and
    // grey become RGB, and a transparency chunk becomes alpha.
    if (depth == 16)
        png_set_strip_16(in.png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(in.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(in.png);
    if (png_get_valid(in.png, in.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(in.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(in.png);
    // Adds an opaque alpha byte to pixels that have none after the conversions above.
    png_set_filler(in.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(in.png);
    png_read_update_info(in.png, in.info);
    // BlockReducer reads four bytes a pixel, so any other row size is refused before a row is
    // read.
    if (png_get_rowbytes(in.png, in.info) != std::size_t(width) * 4)
        return false;

    const int w = int(width), h = int(height);
    const int step = std::max(1, stepFor(w, h));
    out = reducedSurface((w + step - 1) / step, (h + step - 1) / step);
    if (!out)
        return false;
    cairo_surface_flush(out.get());
    buffers.reducer = std::make_unique<BlockReducer>(w, h, step, out.get());
    const std::size_t rowBytes = std::size_t(w) * 4;
    // Without interlacing each row arrives finished, so one row buffer is reused for the whole
    // picture.
    if (passes == 1) {
        buffers.rows.resize(rowBytes);
        for (int y = 0; y < h; ++y) {
            png_read_row(in.png, buffers.rows.data(), nullptr);
            buffers.reducer->addRow(buffers.rows.data());
        }
        return true;
    }
    // Checked before the allocation, which at the limit of 16777216 pixels takes 64 MiB. The
    // product is taken in long long because two sides of up to 2^18 overflow an int.
    if (static_cast<long long>(w) * h > ReducedPng::kMaxInterlacedPixels)
        return false;
    buffers.rows.resize(rowBytes * std::size_t(h));
    buffers.pointers.resize(std::size_t(h));
    for (int y = 0; y < h; ++y)
        buffers.pointers[std::size_t(y)] = buffers.rows.data() + rowBytes * std::size_t(y);
    // Runs all the passes; a row is complete only after the last one, so the averaging waits until
    // then.
    png_read_image(in.png, buffers.pointers.data());
    for (int y = 0; y < h; ++y)
        buffers.reducer->addRow(buffers.pointers[std::size_t(y)]);
    return true;
}

}

std::shared_ptr<cairo_surface_t> ReducedPng::decode(std::span<const unsigned char> bytes, const StepFor& stepFor)
{
    using namespace reduced_png;
    PngSource in;
    in.bytes = bytes;
    // Quiet: a damaged picture is reported by returning nothing.
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp png, png_const_charp) { png_longjmp(png, 1); }, [](png_structp, png_const_charp) {});
    if (!in.png)
        return nullptr;
    in.info = png_create_info_struct(in.png);
    if (!in.info)
        return nullptr;
    PngBuffers buffers;
    std::shared_ptr<cairo_surface_t> out;
    if (!readPngRows(in, stepFor, buffers, out))
        return nullptr;
    // The pixels were written straight into the surface's memory, so cairo must be told before it
    // draws from it.
    cairo_surface_mark_dirty(out.get());
    return out;
}

}
