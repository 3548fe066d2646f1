#include "platform/devices/CameraController.h"

#include <gtest/gtest.h>

namespace {

TEST(PhotoCamera, WithoutAFixtureItSaysUnavailableAndWithOneHandsItBack)
{
    auto camera = platform::CameraController::make();
    int unavailable = 0;
    std::shared_ptr<const platform::Image> taken;
    camera->onUnavailable = [&] { ++unavailable; };
    camera->onPicture = [&](auto image) { taken = image; };

    EXPECT_EQ(camera->status(), "unavailable");
    EXPECT_FALSE(camera->takePicture());
    EXPECT_EQ(unavailable, 1);
    EXPECT_FALSE(taken);

    auto fixture = platform::Image::solid(platform::Color(1, 1, 0, 1), {3, 3});
    camera->setFixtureImage(fixture);
    EXPECT_EQ(camera->status(), "ready");
    EXPECT_TRUE(camera->takePicture());
    EXPECT_EQ(taken, fixture);
    EXPECT_EQ(unavailable, 1);
}

}
