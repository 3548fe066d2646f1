/*
 * Feeds small solid-colour images and hand-built byte strings to the image helpers, so that
 * expected sizes and colours can be worked out by hand. The first tests run purely in memory. The
 * ImageFiles tests use the sandbox folders and the event loop, as they deal with cached and saved
 * files.
 */
#include "kit/ImageUtilities.h"

#include "platform/foundation/Sandbox.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::Size;

namespace {

// At scale 1 points and pixels are the same, so sizes can be compared directly.
vq::ImagePtr photo(Size size)
{
    return platform::Image::solid(platform::Color::rgb(0.2, 0.4, 0.6), size, 1);
}

TEST(ImageUtilities, SolidAndScaled)
{
    const auto one = vq::imageWithColor(platform::Color::rgb(1, 0, 0), {300, 40});
    // The requested 300 by 40 is not used: a solid colour needs just one pixel.
    EXPECT_EQ(one->pixelWidth(), 1);
    EXPECT_EQ(one->pixelHeight(), 1);
    EXPECT_EQ(vq::imageWithImageScaledToSize(photo({50, 80}), {200, 200})->size(), (Size{200, 200}));
}

TEST(ImageUtilities, UploadDownScalingBox)
{
    // A photo with both sides below 640 is left alone. Once a side reaches 640 the photo is scaled
    // and 50 points times the scale are added to each side, so 640 by 100 at scale 1 becomes 690
    // by 150.
    const struct {
        Size photo;
        Size result;
    } cases[] = {
        {{639, 639}, {639, 639}},
        {{640, 100}, {690, 150}},
        {{640, 480}, {690, 530}},
    };
    for (const auto& c : cases) {
        const auto original = photo(c.photo);
        const auto result = vq::imageWithImageRatioCompressToSize(original, {640, 640});
        EXPECT_EQ(result->size(), c.result);
    }
    const auto unchanged = photo({639, 639});
    // This compares pointers: a photo that needs no scaling comes back as the same object, not as
    // a copy.
    EXPECT_EQ(vq::imageWithImageRatioCompressToSize(unchanged, {640, 640}), unchanged);
    // The scale is about 0.196, so the result is near 640 + 9.8 by 480 + 9.8. The tolerance of one
    // point allows for rounding.
    const float s = 640.0f / 3264.0f;
    const auto big = vq::imageWithImageRatioCompressToSize(photo({3264, 2448}), {640, 640});
    EXPECT_NEAR(big->size().width, 3264 * s + 50 * s, 1);
    EXPECT_NEAR(big->size().height, 2448 * s + 50 * s, 1);
}

TEST(ImageUtilities, StretchableCaps)
{
    const auto icon = vq::resizableImageWithName("hub_success_icon");
    const auto size = icon->size();
    EXPECT_EQ(icon->capInsets().left, std::trunc(size.width / 2));
    EXPECT_EQ(icon->capInsets().top, std::trunc(size.height / 2));
    // A missing name stretches the 100-point avatar tile.
    EXPECT_EQ(vq::resizableImageWithName("no_such_bar", 0.49, 0.3)->capInsets().left, 49);
}

TEST(ImageUtilities, FiltersAndBlurs)
{
    const auto grey = vq::imageWithImageGrayLevelType(photo({4, 4}), 3);
    // Type 3 inverts the colour, so red 0.2 becomes 0.8.
    EXPECT_NEAR(grey->pixel(1, 1).red, 1 - 0.2, 0.01);
    const auto dark = vq::imageWithImageDarkValue(photo({4, 4}), 0.5f);
    // A dark value of 0.5 halves each sampled channel's brightness: blue goes from 0.6 to 0.3.
    EXPECT_NEAR(dark->pixel(0, 0).blue, 0.3, 0.01);
    const auto same = photo({4, 4});
    EXPECT_EQ(vq::imageWithImagePixelOperation(same, {}), same);

    // The boxes are all odd, which gives a blur a centre pixel. Levels 0.1 and 3 share the box 49,
    // while 0.11 and 2 get sizes of their own.
    const struct {
        double level;
        int box;
    } boxes[] = {{0.11, 9}, {0.55, 53}, {3, 49}, {0.1, 49}, {2, 199}};
    for (const auto& b : boxes)
        EXPECT_EQ(vq::blurBoxSize(b.level), b.box) << b.level;

    // Blurring a single colour must give that colour back, so green stays at 0.4. The Gaussian
    // version is allowed a larger rounding error.
    const auto blurred = vq::blurryImage(photo({6, 6}), 0.11);
    EXPECT_NEAR(blurred->pixel(3, 3).green, 0.4, 0.01);
    const auto gauss = vq::gaussBlur(photo({6, 6}));
    EXPECT_NEAR(gauss->pixel(3, 3).green, 0.4, 0.03);
    // Just the overlap is cut out: from (8, 8) a 10-point image has 2 by 2 left. A rectangle
    // wholly outside gives no image.
    EXPECT_EQ(vq::imageWithImageCutToRect(photo({10, 10}), {8, 8, 5, 5})->size(), (Size{2, 2}));
    EXPECT_FALSE(vq::imageWithImageCutToRect(photo({10, 10}), {20, 20, 5, 5}));
    // Fractions of a point are dropped, so 20.7 by 20.2 becomes 20 by 20.
    EXPECT_EQ(vq::imageWithImageRoundRect(photo({10, 10}), {20.7, 20.2})->size(), (Size{20, 20}));
}

TEST(ImageUtilities, ProbeReplies)
{
    std::string png(8, '\0');
    // Width and then height, high byte first: 0x0280 is 640 and 0x01E0 is 480.
    png[2] = 0x02, png[3] = 0x80, png[6] = 0x01, png[7] = 0xE0;
    std::string jpegLong(210, '\0');
    jpegLong[21] = '\xDB';
    // In a JPEG reply the height comes before the width: bytes 94 and 95 give 0x00C8 = 200, bytes
    // 96 and 97 give 0x012C = 300.
    jpegLong[96] = 0x01, jpegLong[97] = 0x2C, jpegLong[94] = 0x00, jpegLong[95] = 0xC8;
    std::string jpegTwoTables = jpegLong;
    // A second 0xDB at 90 moves the size to bytes 163 to 166, here 0x0258 = 600 high and 0x0320 =
    // 800 wide. The old values at 94 to 97 remain and must not be used.
    jpegTwoTables[90] = '\xDB';
    jpegTwoTables[165] = 0x03, jpegTwoTables[166] = 0x20, jpegTwoTables[163] = 0x02, jpegTwoTables[164] = 0x58;
    std::string jpegShort(120, '\0');
    jpegShort[96] = 0x00, jpegShort[97] = 0x10, jpegShort[95] = 0x08;
    // GIF sizes have the low byte first, so 40 01 reads as 0x0140 = 320. Replies of an unexpected
    // length give a zero size and are never read past their end.
    const struct {
        const char* extension;
        std::string reply;
        Size size;
    } cases[] = {
        {"png", png, {640, 480}},
        {"png", png + png, {0, 0}},  // the server ignored "Range"
        {"gif", std::string("\x40\x01\xF0\x00", 4), {320, 240}},
        {"gif", "abc", {0, 0}},
        {"jpg", jpegLong, {300, 200}},
        {"jpg", jpegTwoTables, {800, 600}},
        {"jpg", jpegShort, {16, 8}},
        {"jpg", std::string(89, '\x7F'), {0, 0}},  // too short to hold the size bytes
        {"jpg", std::string(97, '\x7F'), {0, 0}},
        {"jpg", std::string(210, '\0'), {0, 0}},
        {"jpg", "", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::imageSizeFromProbeReply(c.extension, c.reply), c.size) << c.extension << " " << c.reply.size();
}

class ImageFiles : public vqtest::SandboxTest {};

TEST_F(ImageFiles, ProbeFallsBackToTheWholeImageAndKeepsIt)
{
    platform::ui::ImageCache cache("probe", root / "probe-cache");
    const auto whole = photo({12, 7})->pngData();
    std::vector<std::string> ranges;
    const auto fetch = [&](const std::string&, const std::string& range) -> std::optional<std::string> {
        ranges.push_back(range);
        return std::string(whole.begin(), whole.end());  // ignores "Range"
    };
    // The upper-case extension and the query must not hide that this is a PNG, which decides the
    // byte range asked for.
    const std::string url = "http://img.example/a.PNG?x=1";
    EXPECT_EQ(vq::downloadImageSizeWithURL(url, fetch, cache), (Size{12, 7}));
    // The reply to the first request is longer than the eight bytes asked for, so a second request
    // without a range fetches the whole image.
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=16-23", ""}));
    loop().runUntilIdle();  // the disk write runs on the cache's queue
    EXPECT_TRUE(cache.diskImageExists(url));
    // Emptied so that a further fetch would be noticed.
    ranges.clear();
    EXPECT_EQ(vq::downloadImageSizeWithURL(url, fetch, cache), (Size{12, 7}));
    EXPECT_TRUE(ranges.empty()) << "the cached copy answers";

    // A fetch that returns nothing leads to a zero size, and so does an empty address.
    const auto failing = [](const std::string&, const std::string&) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(vq::downloadImageSizeWithURL("http://img.example/b.jpg", failing, cache), (Size{0, 0}));
    EXPECT_EQ(vq::downloadImageSizeWithURL("", failing, cache), (Size{0, 0}));
}

TEST_F(ImageFiles, RemoteNamesAreHashedNeverPaths)
{
    const auto image = photo({3, 3});
    const std::string name = std::string(vq::kVideoThumbnailPrefix) + "../../../etc/evil";
    ASSERT_TRUE(vq::saveImage(image, name));
    const auto path = vq::videoThumbnailPath(name);
    // The parent must be the folder itself, so the slashes and dots in the name have no effect on
    // where the file lands.
    EXPECT_EQ(path.parent_path(), platform::Sandbox::caches() / "videosImage");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(vq::readImage(name)->size(), (Size{3, 3}));
    EXPECT_FALSE(vq::readImage("never saved"));

    ASSERT_TRUE(vq::saveToFileName(image, "cover", "jpg"));
    const auto written = platform::Sandbox::caches() / "cover.jpg";
    std::ifstream in(written, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    // The suffix only names the file: the bytes are PNG even under "jpg". An empty suffix becomes
    // "png".
    EXPECT_EQ(head, "\x89PNG");
    EXPECT_TRUE(vq::saveToFileName(image, "plain", ""));
    EXPECT_TRUE(std::filesystem::exists(platform::Sandbox::caches() / "plain.png"));
    // A slash or a parent step is refused in the name as well as in the suffix.
    for (const auto& [file, suffix] : {std::pair{"../up", "png"}, {"a/b", "png"}, {"ok", "../x"}, {"..", ""}})
        EXPECT_FALSE(vq::saveToFileName(image, file, suffix)) << file << suffix;
}

}
