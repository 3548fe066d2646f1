/*
 * Writes pictures into the sandbox folder and checks what the scaled decoder makes of them: large
 * ones come back reduced, damaged ones come back as nothing. The fixture builds a grey JPEG and a
 * two-coloured PNG, whose known pixels show whether the reduced picture still holds the right
 * content. Each file must be on disk before the decoder is called, since it is handed a path. The
 * JPEG case also goes through the photo library, opened on the same folder.
 */
#include "platform/devices/PhotoLibrary.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/ScaledImageFile.h"
#include "tests/support/AlbumThumbnail.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using platform::ScaledImageFile;

class ScaledImageFileTest : public vqtest::SandboxTest {
protected:
    // A grey JPEG of the given size, made from one plane of bytes (no colour bitmap of that size).
    std::filesystem::path hugeJpeg(int width, int height)
    {
        // One byte a pixel: 8192 by 8192 takes 64 MB here, a quarter of what four bytes a pixel
        // would.
        std::vector<unsigned char> grey(std::size_t(width) * std::size_t(height), 0x80);
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // With a null buffer and no flags, the encoder allocates the output itself, which is why
        // it is released with tjFree below. The second width is the row pitch in bytes, equal to
        // the width for one grey byte a pixel.
        EXPECT_EQ(tjCompress2(handle, grey.data(), width, width, height, TJPF_GRAY, &out, &size, TJSAMP_GRAY, 50, 0), 0);
        const auto file = root / "huge.jpg";
        // The length is passed along because JPEG data holds zero bytes, at which a plain C string
        // would end.
        EXPECT_TRUE(platform::files::writeAtomically(file, std::string(reinterpret_cast<const char*>(out), size)));
        tjFree(out);
        tjDestroy(handle);
        return file;
    }

    // A PNG written one row at a time: red on the left half, blue on the right.
    std::filesystem::path widePng(int width, int height)
    {
        const auto file = root / "wide.png";
        std::FILE* out = std::fopen(file.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, out);
        // The lowest level that still compresses, to keep the writing of millions of pixels quick.
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The row starts as zeros, so the loop sets one channel a pixel. At width 6000, pixels 0
        // to 2999 get byte 0, red, and the rest byte 2, blue.
        std::vector<unsigned char> row(std::size_t(width) * 3);
        for (int x = 0; x < width; ++x)
            row[std::size_t(x) * 3 + (x < width / 2 ? 0 : 2)] = 0xFF;
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // Closed last and by hand: libpng writes its end through this handle and does not close a
        // file given to png_init_io.
        std::fclose(out);
        return file;
    }
};

TEST_F(ScaledImageFileTest, AHugeJpegIsDecodedNoLargerThanAsked)
{
    const auto file = hugeJpeg(8192, 8192);  // 256 MB as a full bitmap
    auto thumbnail = ScaledImageFile::covering(file, 150, 150);
    ASSERT_TRUE(thumbnail);
    // 8192 / 8 = 1024, which still covers the 150 asked for.
    EXPECT_EQ(thumbnail->pixelWidth(), 1024);  // an eighth, as the decoder scales
    EXPECT_EQ(thumbnail->pixelHeight(), 1024);
    // The grey byte 0x80 is 128 / 255, about 0.502.
    EXPECT_NEAR(thumbnail->pixel(512, 512).red, 0.5, 0.05);

    auto picture = ScaledImageFile::within(file, 3000);
    ASSERT_TRUE(picture);
    // The bounds leave room for how the size is reached: a quarter of 8192 is 2048, while three
    // eighths would be 3072, already over 3000.
    EXPECT_LE(std::max(picture->pixelWidth(), picture->pixelHeight()), 3000);
    EXPECT_GE(picture->pixelWidth(), 2048);

    // Through the album: the pick's picture and its thumbnail stay bounded too.
    platform::PhotoLibrary library(root);
    // The library is opened on the folder the JPEG was written to, so that file is its one asset.
    auto assets = library.assets();
    ASSERT_EQ(assets.size(), 1u);
    auto full = library.fullImage(assets[0]);
    ASSERT_TRUE(full);
    EXPECT_LE(full->pixelWidth(), platform::PhotoLibrary::kMaxPictureSide);
    auto cell = vqtest::loadedThumbnail(library, assets[0], {75, 75});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->size().width, 75);
}

TEST_F(ScaledImageFileTest, AWidePngIsReducedRowByRowKeepingItsColours)
{
    const auto file = widePng(6000, 3000);
    for (auto [wantW, wantH] : {std::pair{150, 150}, std::pair{600, 100}, std::pair{10000, 10000}}) {
        auto image = ScaledImageFile::covering(file, wantW, wantH);
        ASSERT_TRUE(image) << wantW;
        // The file's own size caps what can be asked: for 10000 by 10000 at least 6000 by 3000
        // must come back.
        EXPECT_GE(image->pixelWidth(), std::min(wantW, 6000)) << wantW;
        EXPECT_GE(image->pixelHeight(), std::min(wantH, 3000)) << wantW;
        EXPECT_LT(image->pixelHeight(), std::max(2 * wantH, 3001)) << wantW;
        // A quarter and three quarters of the width lie in the middle of each colour, away from
        // the seam, where reducing may mix red and blue.
        EXPECT_GT(image->pixel(image->pixelWidth() / 4, image->pixelHeight() / 2).red, 0.99) << wantW;
        EXPECT_GT(image->pixel(image->pixelWidth() * 3 / 4, image->pixelHeight() / 2).blue, 0.99) << wantW;
    }
    auto fitted = ScaledImageFile::within(file, 1000);
    ASSERT_TRUE(fitted);
    // 6000 / 1000 is a factor of 6, and 3000 / 6 = 500 keeps the shape.
    EXPECT_EQ(fitted->pixelWidth(), 1000);
    EXPECT_EQ(fitted->pixelHeight(), 500);
}

TEST_F(ScaledImageFileTest, DamagedFilesGiveNothing)
{
    const auto png = widePng(64, 64);
    auto bytes = platform::files::read(png);
    ASSERT_TRUE(bytes);
    const std::string phone = vqtest::orientedPhotoJpeg(6);
    // The damage goes from coarse to fine: eight bytes are just the PNG signature, and a JPEG
    // short of its last two bytes lacks only its end marker.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"cut.png", bytes->substr(0, bytes->size() / 2)},
        {"header.png", bytes->substr(0, 8)},
        {"cut.jpg", "\xFF\xD8\xFF\xE0 nothing more"},
        {"text.png", "hello"},
        // A phone photo cut short: its top decodes, the rest would be grey.
        {"phone cut at half.jpg", phone.substr(0, phone.size() / 2)},
        {"phone without its end.jpg", phone.substr(0, phone.size() - 2)},
        // Refused from its markers, before any scan is decoded.
        {"many scans.jpg", vqtest::progressiveJpegOfScans(64, 64, 759)},
    };
    for (const auto& [name, content] : cases) {
        ASSERT_TRUE(platform::files::writeAtomically(root / name, content));
        // All three ways of decoding must refuse each file, so that none hands back a partly
        // filled picture.
        EXPECT_FALSE(ScaledImageFile::covering(root / name, 10, 10)) << name;
        EXPECT_FALSE(ScaledImageFile::within(root / name, 10)) << name;
        EXPECT_FALSE(ScaledImageFile::forTarget(root / name, platform::DecodeTarget::whole())) << name;
    }
}

// Stray bytes before a marker lose no pixel: the photo is read as a whole one.
TEST_F(ScaledImageFileTest, StrayBytesBeforeTheEndStillDecodeWhole)
{
    std::string stray = vqtest::orientedPhotoJpeg(1, 640, 480);
    // The last two bytes are the end marker, so the three stray ones land between the picture data
    // and it.
    stray.insert(stray.size() - 2, "\x12\x34\x56");
    ASSERT_TRUE(platform::files::writeAtomically(root / "stray.jpg", stray));
    const auto within = ScaledImageFile::within(root / "stray.jpg", 640);
    ASSERT_TRUE(within);
    EXPECT_EQ(within->pixelWidth(), 640);
    // Row 400 of 480 is near the bottom, where a decode that gave up early would show; a middle
    // grey of about 0.5 fails the check.
    EXPECT_GT(within->pixel(320, 400).green, 0.6) << "the bottom decoded, not grey";
    EXPECT_TRUE(ScaledImageFile::forTarget(root / "stray.jpg", platform::DecodeTarget::whole()));
}

}
