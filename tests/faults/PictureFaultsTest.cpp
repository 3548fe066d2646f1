// Pictures as a broken or hostile server may send them, fetched the way every picture of the client
// is (the image downloader over the real transport): small files whose headers claim huge sizes
// must not make the client allocate what they claim.
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageDownloader.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/StandInServer.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::HttpError;
using platform::Image;

std::string pictureBigEndian32(std::uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::uint32_t pictureCrc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::string picturePngChunk(const std::string& type, const std::string& data)
{
    const std::string typed = type + data;
    return pictureBigEndian32(static_cast<std::uint32_t>(data.size())) + typed + pictureBigEndian32(pictureCrc32(typed));
}

// A well-formed PNG start that claims the size, with a few bytes of pixels only.
std::string tinyPngClaiming(std::uint32_t width, std::uint32_t height)
{
    const std::string header = pictureBigEndian32(width) + pictureBigEndian32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + picturePngChunk("IHDR", header) + picturePngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9))
        + picturePngChunk("IEND", "");
}

// A whole, valid PNG of one bit a pixel: a few kilobytes for millions of pixels.
std::string bilevelPng(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// A small JPEG whose frame header is rewritten to claim the size: its data ends long before such a
// picture would, which the decoder only warns about.
std::string tinyJpegClaiming(int width, int height, bool progressive)
{
    std::string bytes = vqtest::greyJpegOf(16, 16, progressive);
    const auto frame = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
    if (frame == std::string::npos)
        return {};
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width);
    return bytes;
}

struct PictureRow {
    const char* name;
    std::string bytes;
    // None: refused as undecodable. Else the picture's size in points, whatever pixels it was
    // decoded into.
    std::optional<platform::Size> points;
};

class PictureFaults : public vqtest::StandInServerTest {
protected:
    struct Outcome {
        bool done = false;
        std::shared_ptr<const Image> image;
        std::optional<HttpError> error;
    };

    Outcome download(const std::string& path, const platform::DecodeTarget& target = platform::DecodeTarget::whole(),
                     const std::string& query = "")
    {
        Outcome outcome;
        platform::ui::ImageDownloader::sharedDownloader().downloadImage(stub().url(path) + query, target, {},
            [&outcome](std::shared_ptr<const Image> image, std::shared_ptr<const std::string>, const std::optional<HttpError>& error) {
                outcome.done = true;
                outcome.image = std::move(image);
                outcome.error = error;
            });
        EXPECT_TRUE(loop().runUntil([&] { return outcome.done; }));
        return outcome;
    }
};

TEST_F(PictureFaults, HugeClaimsAreRefusedOrDecodedWithinWhatAScreenShows)
{
    const std::vector<PictureRow> rows{
        {"TinyPngClaimingTwentyThousandSquare", tinyPngClaiming(20000, 20000), std::nullopt},
        {"TinyPngClaimingTheLargestSize", tinyPngClaiming(0x7FFFFFFF, 0x7FFFFFFF), std::nullopt},
        {"PngOfTooManyPixelsWithinTheSideLimit", bilevelPng(5000, 5000), std::nullopt},
        {"TinyJpegClaimingSixteenThousandSquare", tinyJpegClaiming(16384, 16384, false), platform::Size{16384, 16384}},
        {"TinyProgressiveJpegClaimingSixteenThousandSquare", tinyJpegClaiming(16384, 16384, true), std::nullopt},
        {"TinyJpegClaimingMoreThanTheSideLimit", tinyJpegClaiming(20000, 20000, false), std::nullopt},
        {"JpegOfTooManyPixels", vqtest::greyJpegOf(4500, 4000, false), platform::Size{4500, 4000}},
        {"ProgressiveJpegOfTooManyScans", vqtest::progressiveJpegOfScans(64, 64, 1000), std::nullopt},
        {"PngTooTallButNarrow", bilevelPng(16, 20000), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        const std::string path = std::string("/img/") + row.name;
        stub().forceReply(path, vqtest::reply(200, row.bytes, "image/png"));
        const Outcome outcome = download(path);
        ASSERT_TRUE(outcome.done);
        if (!row.points) {
            EXPECT_FALSE(outcome.image);
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, HttpError::Code::CannotDecodeContent);
            continue;
        }
        ASSERT_TRUE(outcome.image);
        EXPECT_FALSE(outcome.error);
        EXPECT_LE(static_cast<long long>(outcome.image->pixelWidth()) * outcome.image->pixelHeight(), Image::kMaxPixels);
        EXPECT_NEAR(outcome.image->size().width, row.points->width, row.points->width / 100);
        EXPECT_NEAR(outcome.image->size().height, row.points->height, row.points->height / 100);
        // The picture itself, not a blank: the grey the file was made of.
        EXPECT_NEAR(outcome.image->pixel(3, 3).red, 0.5, 0.05);
    }
}

TEST_F(PictureFaults, PhoneSizedPicturesAreDecodedToThePixelsTheViewNeeds)
{
    const std::vector<PictureRow> rows{
        {"PhonePhoto", vqtest::greyJpegOf(4032, 3024, false), platform::Size{4032, 3024}},
        {"SquarePngAtTheBound", bilevelPng(4096, 4096), platform::Size{4096, 4096}},
        {"PanoramaPng", bilevelPng(16384, 1024), platform::Size{16384, 1024}},
        {"TinyJpegClaimingSixteenThousandSquare", tinyJpegClaiming(16384, 16384, false), platform::Size{16384, 16384}},
    };
    // A thumbnail of 90 points at scale 2.
    const auto target = platform::DecodeTarget::forView({90, 90}, 2, platform::DecodeTarget::Fit::Cover);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = std::string("/img/thumb-") + row.name;
        stub().forceReply(path, vqtest::reply(200, row.bytes, "image/jpeg"));
        const Outcome outcome = download(path, target);
        ASSERT_TRUE(outcome.image);
        const int width = int(row.points->width), height = int(row.points->height);
        const double share = target.reductionFor(width, height);
        EXPECT_GE(outcome.image->pixelWidth(), std::floor(width * share) - 1);
        EXPECT_GE(outcome.image->pixelHeight(), std::floor(height * share) - 1);
        EXPECT_LE(outcome.image->pixelWidth(), 2 * std::ceil(width * share) + 2);
        EXPECT_LE(outcome.image->pixelHeight(), 2 * std::ceil(height * share) + 2);
        EXPECT_NEAR(outcome.image->size().width, width, width / 100.0);
        EXPECT_NEAR(outcome.image->size().height, height, height / 100.0);
    }
}

TEST_F(PictureFaults, ARefusedPictureLeavesOneLineNamingItsAddressWithoutItsQuery)
{
    const std::string png = bilevelPng(64, 64);
    const std::vector<PictureRow> rows{
        {"TooLarge", tinyPngClaiming(20000, 20000), std::nullopt},
        {"NoPicture", "<html>not a picture</html>", std::nullopt},
        {"CutShort", png.substr(0, png.size() / 2), std::nullopt},
    };
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lines.clear();
        const std::string path = std::string("/img/refused-") + row.name;
        stub().forceReply(path, vqtest::reply(200, row.bytes, "image/png"));
        const Outcome outcome = download(path, platform::DecodeTarget::whole(), "?token=secret-token");
        EXPECT_FALSE(outcome.image);
        std::size_t naming = 0;
        for (const auto& line : lines) {
            naming += line.find(path) != std::string::npos ? 1 : 0;
            EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
        }
        EXPECT_EQ(naming, 1u);
    }
    platform::Log::setSink({});
}

}
