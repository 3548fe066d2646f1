/*
 * Saves small black PNGs and one text that is no image into the news image folder of a sandbox,
 * then loads them back by relative path. A path may name a directory or a single file, and both
 * answer with a list, so a file that does not decode, a missing path and a path outside the folder
 * each show as an empty list.
 */
#include "classcircle/TempClassNewsImages.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Image.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vq;

namespace {

class TempClassNewsImagesTest : public vqtest::SandboxTest {
protected:
    void savePng(const std::string& relativePath, platform::Size size)
    {
        const auto bytes = platform::Image::solid(platform::Color::black(), size)->pngData();
        saveTempClassNewsImage(platform::Bytes(bytes.begin(), bytes.end()), relativePath);
    }
};

}

TEST_F(TempClassNewsImagesTest, LoadsADirectoryOrOneFileAndSkipsWhatDoesNotDecode)
{
    savePng("1765612800/0.png", {10, 10});
    savePng("1765612800/1.png", {20, 20});
    saveTempClassNewsImage(std::string_view("not an image"), "1765612800/2.png");

    EXPECT_EQ(loadTempClassNewsImages("1765612800").size(), 2u);
    auto one = loadTempClassNewsImages("1765612800/1.png");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->size(), (platform::Size{20, 20}));
    EXPECT_TRUE(loadTempClassNewsImages("1765612800/2.png").empty());
    EXPECT_TRUE(loadTempClassNewsImages("missing").empty());
}

TEST_F(TempClassNewsImagesTest, PathsOutsideTheFolderLoadNothing)
{
    savePng("1765612800/0.png", {10, 10});
    const auto outside = root / "outside.png";
    // A real 5 by 5 PNG, so undecodable bytes cannot be the reason for an empty answer.
    const auto bytes = platform::Image::solid(platform::Color::black(), {5, 5})->pngData();
    std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(loadTempClassNewsImages("../../outside.png").empty());
    // Tried apart from "../", because joining an absolute path with std::filesystem replaces the
    // folder in front of it.
    EXPECT_TRUE(loadTempClassNewsImages(outside.string()).empty());
}
