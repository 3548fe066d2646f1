#include "platform/graphics/ScaledImageFile.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/ImageHeader.h"

#include <cairo.h>
#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace scaled_file {

// What the caller needs: at least width x height (cover), or at most width on the longer side.
struct Target {
    bool cover = true;
    int width = 0;
    int height = 0;
};

// Wider than this a PNG row is not read at all: one row is what the reduction keeps in memory.
constexpr int kMaxPngSide = 1 << 18;
// An interlaced PNG arrives in passes over the whole picture, so it is read whole: up to this many pixels.
constexpr long long kMaxInterlacedPixels = 4096LL * 4096;

std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface)
{
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

std::shared_ptr<cairo_surface_t> newSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > Image::kMaxPixelSide || height > Image::kMaxPixelSide)
        return nullptr;
    auto surface = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::shared_ptr<const Image> imageOf(std::shared_ptr<cairo_surface_t> surface)
{
    if (!surface)
        return nullptr;
    cairo_surface_mark_dirty(surface.get());
    return std::make_shared<const Image>(std::move(surface), 1, EdgeInsets{});
}

// The last step of `within` when the decoder's own reduction could not go far enough.
std::shared_ptr<const Image> shrunkWithin(std::shared_ptr<const Image> image, int maximumSide)
{
    if (!image)
        return nullptr;
    const int longer = std::max(image->pixelWidth(), image->pixelHeight());
    if (longer <= maximumSide)
        return image;
    const double factor = double(maximumSide) / longer;
    const int w = std::max(1, int(std::lround(image->pixelWidth() * factor)));
    const int h = std::max(1, int(std::lround(image->pixelHeight() * factor)));
    auto surface = newSurface(w, h);
    if (!surface)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, double(w) / image->pixelWidth(), double(h) / image->pixelHeight());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return imageOf(std::move(surface));
}

// ---- JPEG: the decoder scales by eighths while decoding.

tjscalingfactor jpegFactor(const Target& target, int width, int height, bool& farEnough)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen{1, 1};
    farEnough = true;
    if (target.cover) {
        const int wantedW = std::min(target.width, width), wantedH = std::min(target.height, height);
        for (int i = 0; i < count; ++i) {
            const tjscalingfactor f = factors[i];
            if (f.num > f.denom)
                continue;
            if (TJSCALED(width, f) >= wantedW && TJSCALED(height, f) >= wantedH
                && double(f.num) / f.denom < double(chosen.num) / chosen.denom)
                chosen = f;
        }
        return chosen;
    }
    tjscalingfactor best{0, 1}, smallest{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;
        const double value = double(f.num) / f.denom;
        if (value < double(smallest.num) / smallest.denom)
            smallest = f;
        if (std::max(TJSCALED(width, f), TJSCALED(height, f)) <= target.width && value > double(best.num) / best.denom)
            best = f;
    }
    if (best.num > 0)
        return best;
    farEnough = false;
    return smallest;
}

std::shared_ptr<const Image> decodeJpeg(const fs::path& file, const Target& target)
{
    const std::optional<std::string> bytes = files::read(file);
    if (!bytes)
        return nullptr;
    // The bounds a decoded picture keeps: a header of a few bytes must not make us decode for
    // seconds (more pixels a side) or allocate gigabytes (a progressive JPEG holds them all).
    const auto header = ImageHeader::read(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
    if (!header || header->width > Image::kMaxPixelSide || header->height > Image::kMaxPixelSide
        || (header->progressive && header->pixels() > Image::kMaxPixels))
        return nullptr;
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return nullptr;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes->data()));
    const auto size = static_cast<unsigned long>(bytes->size());
    std::shared_ptr<const Image> result;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    bool farEnough = true;
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) == 0 && width > 0 && height > 0) {
        const tjscalingfactor factor = jpegFactor(target, width, height, farEnough);
        const int w = TJSCALED(width, factor), h = TJSCALED(height, factor);
        if (auto surface = newSurface(w, h)) {
            cairo_surface_flush(surface.get());
            const int rc = tjDecompress2(handle, data, size, cairo_image_surface_get_data(surface.get()), w,
                cairo_image_surface_get_stride(surface.get()), h, TJPF_BGRA, 0);
            // A warning (a truncated tail, say) still leaves a usable picture.
            if (rc == 0 || tjGetErrorCode(handle) == TJERR_WARNING)
                result = imageOf(std::move(surface));
        }
    }
    tjDestroy(handle);
    return farEnough ? result : shrunkWithin(result, target.width);
}

// ---- PNG: rows are read one at a time and averaged in blocks of `step` x `step` pixels.

class BlockReducer {
public:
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
            std::uint64_t* sum = &m_sums[std::size_t(x / m_step) * 4];
            sum[0] += p[0] * a;
            sum[1] += p[1] * a;
            sum[2] += p[2] * a;
            sum[3] += a * 255;
        }
        ++m_rowsInBlock;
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
            const int columns = std::min(m_step, m_width - x * m_step);
            const std::uint64_t cells = std::uint64_t(columns) * unsigned(m_rowsInBlock) * 255;
            std::uint64_t* sum = &m_sums[std::size_t(x) * 4];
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

int pngStep(const Target& target, int width, int height)
{
    if (target.cover)
        return std::max(1, std::min(width / std::max(1, target.width), height / std::max(1, target.height)));
    const int longer = std::max(width, height);
    return std::max(1, (longer + target.width - 1) / target.width);
}

// What the reading keeps across libpng's jump back on an error: nothing in readPngRows' own frame
// needs tidying.
struct PngBuffers {
    std::vector<unsigned char> rows;
    std::vector<png_bytep> pointers;
    std::unique_ptr<BlockReducer> reducer;
};

struct PngFile {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

// libpng reports errors by jumping back to the setjmp; what the reading allocates lives in `buffers`.
bool readPngRows(PngFile& in, const Target& target, PngBuffers& buffers, std::shared_ptr<cairo_surface_t>& out)
{
    if (setjmp(png_jmpbuf(in.png)))
        return false;
    png_set_user_limits(in.png, kMaxPngSide, kMaxPngSide);
    png_init_io(in.png, in.file);
    png_read_info(in.png, in.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(in.png, in.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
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
    png_set_filler(in.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(in.png);
    png_read_update_info(in.png, in.info);
    if (png_get_rowbytes(in.png, in.info) != std::size_t(width) * 4)
        return false;

    const int w = int(width), h = int(height);
    const int step = pngStep(target, w, h);
    out = newSurface((w + step - 1) / step, (h + step - 1) / step);
    if (!out)
        return false;
    cairo_surface_flush(out.get());
    buffers.reducer = std::make_unique<BlockReducer>(w, h, step, out.get());
    const std::size_t rowBytes = std::size_t(w) * 4;
    if (passes == 1) {
        buffers.rows.resize(rowBytes);
        for (int y = 0; y < h; ++y) {
            png_read_row(in.png, buffers.rows.data(), nullptr);
            buffers.reducer->addRow(buffers.rows.data());
        }
        return true;
    }
    if (static_cast<long long>(w) * h > kMaxInterlacedPixels)
        return false;
    buffers.rows.resize(rowBytes * std::size_t(h));
    buffers.pointers.resize(std::size_t(h));
    for (int y = 0; y < h; ++y)
        buffers.pointers[std::size_t(y)] = buffers.rows.data() + rowBytes * std::size_t(y);
    png_read_image(in.png, buffers.pointers.data());
    for (int y = 0; y < h; ++y)
        buffers.reducer->addRow(buffers.pointers[std::size_t(y)]);
    return true;
}

std::shared_ptr<const Image> decodePng(const fs::path& file, const Target& target)
{
    PngFile in;
    in.file = std::fopen(file.c_str(), "rb");
    if (!in.file)
        return nullptr;
    // Quiet: a damaged file is reported by returning nothing.
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
        [](png_structp png, png_const_charp) { png_longjmp(png, 1); }, [](png_structp, png_const_charp) {});
    if (!in.png)
        return nullptr;
    in.info = png_create_info_struct(in.png);
    if (!in.info)
        return nullptr;
    PngBuffers buffers;
    std::shared_ptr<cairo_surface_t> out;
    if (!readPngRows(in, target, buffers, out))
        return nullptr;
    auto image = imageOf(std::move(out));
    return target.cover ? image : shrunkWithin(image, target.width);
}

enum class Kind { None, Png, Jpeg };

Kind kindOf(const fs::path& file)
{
    std::array<unsigned char, 4> head{};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return Kind::None;
    const std::size_t got = std::fread(head.data(), 1, head.size(), in);
    std::fclose(in);
    if (got == 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G')
        return Kind::Png;
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Kind::Jpeg;
    return Kind::None;
}

std::shared_ptr<const Image> decode(const fs::path& file, const Target& target)
{
    if (target.width <= 0 || target.height <= 0)
        return nullptr;
    switch (kindOf(file)) {
    case Kind::Png:
        return decodePng(file, target);
    case Kind::Jpeg:
        return decodeJpeg(file, target);
    case Kind::None:
        break;
    }
    return nullptr;
}

}

std::shared_ptr<const Image> ScaledImageFile::covering(const fs::path& file, int pixelWidth, int pixelHeight)
{
    return scaled_file::decode(file, {true, pixelWidth, pixelHeight});
}

std::shared_ptr<const Image> ScaledImageFile::within(const fs::path& file, int maximumSide)
{
    return scaled_file::decode(file, {false, maximumSide, maximumSide});
}

bool ScaledImageFile::looksLikeImage(const fs::path& file)
{
    return scaled_file::kindOf(file) != scaled_file::Kind::None;
}

}
