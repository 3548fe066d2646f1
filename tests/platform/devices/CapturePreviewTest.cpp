/*
 * Drives a capture session from a source that the test feeds by hand, and checks which source
 * counts as the default camera. Pushed frames reach the preview and metadata handlers through the
 * main loop, so a result is read only after the loop is pumped. The default device is process-wide
 * state, so the test that replaces it also puts it back.
 */
#include "platform/devices/CaptureDevice.h"
#include "platform/devices/CaptureSession.h"
#include "platform/devices/CodeImage.h"
#include "platform/devices/ImageFileFrameSource.h"
#include "platform/devices/WebcamFrameSource.h"
#include "tests/support/MainLoopFixture.h"

namespace {

class CapturePreviewTest : public vqtest::MainLoopTest {};

TEST_F(CapturePreviewTest, ThePreviewSeesEveryFrameWhileRunningAndNothingAfter)
{
    auto camera = std::make_shared<platform::ImageFileFrameSource>();
    platform::CaptureSession session(camera);
    session.setMetadataObjectTypes({platform::MetadataObjectType::QRCode});
    std::vector<std::shared_ptr<const platform::Image>> previewed;
    std::vector<std::string> read;
    session.setPreviewHandler([&](std::shared_ptr<const platform::Image> frame) { previewed.push_back(frame); });
    session.setMetadataHandler([&](platform::MetadataObjectType, const std::string& text) { read.push_back(text); });
    session.startRunning();

    const auto blank = platform::Image::solid(platform::Color::white(), {200, 100});
    const auto code = platform::qrCodeImage({{"W100200", {40, 20}}}, {200, 200});
    ASSERT_TRUE(camera->push(blank));
    ASSERT_TRUE(camera->push(code));
    loop().pump();
    ASSERT_EQ(previewed.size(), 2u);
    // Compares shared pointers, so the preview must receive the very image that was pushed, not an
    // equal copy.
    EXPECT_EQ(previewed[0], blank);
    EXPECT_EQ(read, std::vector<std::string>{"W100200"}) << "the generated label decodes";

    session.stopRunning();
    // Starts the source directly, since stopping the session leaves it refusing frames; silence
    // afterwards then comes from the session.
    camera->start();
    camera->push(code);
    loop().pump();
    EXPECT_EQ(previewed.size(), 2u);
}

TEST(CaptureDevice, TheInstalledCameraComesFirstThenTheMachinesWebcamThenNone)
{
    const auto webcam = platform::WebcamFrameSource::firstDevice();
    const auto expectMachinesOwn = [&] {
        const auto device = platform::CaptureDevice::defaultDevice();
        EXPECT_EQ(device != nullptr, webcam.has_value()) << "without a webcam there is no camera";
        if (const auto* found = dynamic_cast<platform::WebcamFrameSource*>(device.get())) {
            EXPECT_EQ(found->devicePath(), *webcam);
        }
    };
    expectMachinesOwn();
    auto camera = std::make_shared<platform::ImageFileFrameSource>();
    platform::CaptureDevice::setDefaultDevice(camera);
    EXPECT_EQ(platform::CaptureDevice::defaultDevice(), camera);
    // Null removes the installed camera, and the lookup falls back to the machine's own webcam or
    // none.
    platform::CaptureDevice::setDefaultDevice(nullptr);
    expectMachinesOwn();
}

}
