#include "account/UnsentAvatar.h"
#include "platform/graphics/Color.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vq::UnsentAvatar;

class UnsentAvatarTest : public vqtest::SandboxTest {};

// A confirmed avatar is kept as the child's picture until forgotten, and reads back whole.
TEST_F(UnsentAvatarTest, AConfirmedAvatarIsKeptForItsChildUntilForgotten)
{
    const auto picture = platform::Image::solid(platform::Color::hex("#20C040"), {20, 20});
    ASSERT_TRUE(UnsentAvatar::keep("10001", *picture));
    const auto kept = UnsentAvatar::kept("10001");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixelWidth(), picture->pixelWidth());
    EXPECT_EQ(kept->pixel(10, 10).green, picture->pixel(10, 10).green);
    EXPECT_FALSE(UnsentAvatar::kept("10002")) << "another child's";

    UnsentAvatar::forget("10001");
    EXPECT_FALSE(UnsentAvatar::kept("10001"));
}

// A child's id that is no plain name keeps nothing and reaches no file outside the folder; a
// picture that does not read is dropped.
TEST_F(UnsentAvatarTest, AnIdThatIsNoPlainNameKeepsNothingAndADamagedPictureIsDropped)
{
    const auto picture = platform::Image::solid(platform::Color::hex("#20C040"), {20, 20});
    for (const std::string& id : std::vector<std::string>{"", "../escape", "a/b", "10001.png", std::string(80, '1')})
        EXPECT_FALSE(UnsentAvatar::keep(id, *picture)) << id;
    EXPECT_FALSE(fs::exists(UnsentAvatar::folder().parent_path() / "escape.png"));

    fs::create_directories(UnsentAvatar::folder());
    std::ofstream(UnsentAvatar::folder() / "10001.png") << "not a picture";
    EXPECT_FALSE(UnsentAvatar::kept("10001"));
    EXPECT_FALSE(fs::exists(UnsentAvatar::folder() / "10001.png"));
}

}
