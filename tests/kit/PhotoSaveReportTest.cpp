/*
 * Follows a photo save from the browser's button to the request the server receives. Signing in
 * supplies the access token, connectPhotoBrowserSaveReport joins the browser's reporter to the
 * class circle's request, and openPhoto shows a photo whose id that request must carry. The second
 * test calls the request directly, to see both a success and a refusal reach the caller's
 * callbacks.
 */
#include "classcircle/ClassNewsBusiness.h"
#include "core/net/RequestPaths.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "tests/support/RequestRoadFixture.h"
#include "kit/QXPhotoBrowser.h"
#include "kit/QXPhotoSaveReport.h"
#include "kit/SavedPhotosAlbum.h"

#include <gtest/gtest.h>

using platform::Json;

// The browser's save report travels the class circle's request to the stand-in server.
class PhotoSaveReportTest : public vqtest::RequestRoadTest {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
        // Sets the shared reporter that the browser calls on saving. TearDown puts an empty one
        // back, so later tests do not send requests through it.
        vq::ClassNewsBusiness::connectPhotoBrowserSaveReport();
        album = std::make_shared<platform::PhotoLibrary>(root / "Album");
        vq::SavedPhotosAlbum::setLibrary(album);
        host = platform::ui::ViewController::make();
        window = platform::ui::Window::make();
        // The window needs its root and key status before openPhoto, as show() is given no host to
        // attach to.
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        tester = std::make_unique<platform::testing::ScreenTester>(window);
    }

    void TearDown() override
    {
        // The shared hooks are released first, while the album and window they may serve still
        // exist.
        vq::QXPhotoSaveReport::setReporter({});
        vq::SavedPhotosAlbum::setLibrary(nullptr);
        platform::ui::ImageCache::sharedImageCache().clearMemory();
        tester.reset();
        window.reset();
        host.reset();
        platform::ui::Application::sharedApplication().reset();
        RequestRoadTest::TearDown();
    }

    std::shared_ptr<vq::QXPhotoBrowser> openPhoto(const std::string& md5)
    {
        const std::string url = stub().url("/photos/" + md5 + ".jpg");
        // Stored under the address the photo is given below, so the image is at hand and the save
        // does not wait for a download.
        platform::ui::ImageCache::sharedImageCache().storeImage(platform::Image::solid(platform::Color::white(), {600, 400}),
                                                                nullptr, url, false);
        auto thumbnail = platform::ui::ImageView::make(platform::Rect{20, 120, 80, 80});
        host->view()->addSubview(thumbnail);
        auto photo = vq::QXPhoto::make();
        photo->setUrl(url);
        // The id travels separately from the address, and it is the id that the report sends as
        // img_path.
        photo->setImageMd5(md5);
        photo->setLabel("1");
        photo->setSrcImageView(thumbnail);
        auto browser = vq::QXPhotoBrowser::make();
        browser->setPhotos({photo});
        browser->show();
        // Lets the opening animation end, so the toolbar button is in place when a test taps it.
        tester->advance(0.5);
        return browser;
    }

    std::shared_ptr<platform::PhotoLibrary> album;
    std::shared_ptr<platform::ui::ViewController> host;
    std::shared_ptr<platform::ui::Window> window;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_F(PhotoSaveReportTest, OneSaveSendsOneReportWithTheImageId)
{
    auto browser = openPhoto("5d41402abc4b2a76b9719d911017c592");
    ASSERT_TRUE(tester->tap(browser->toolbar()->saveImageBtn()));
    // The report and the album write finish independently, so the test waits for both.
    ASSERT_TRUE(loop().runUntil([&] { return !stub().requestLog().entriesFor(vq::kPathMomentsImage).empty(); }));
    ASSERT_TRUE(loop().runUntil([&] { return album->assets().size() == 1; }));
    // Extra time and an idle loop give a second, unwanted report the chance to show up before the
    // reports are counted.
    tester->advance(2);
    tester->pumpUntilIdle();

    const auto reports = stub().requestLog().entriesFor(vq::kPathMomentsImage);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].method, "POST");
    const auto body = Json::parse(reports[0].body);
    EXPECT_EQ(body.value("img_path", ""), "5d41402abc4b2a76b9719d911017c592");
    EXPECT_EQ(body.value("access_token", ""), "token-a");
}

TEST_F(PhotoSaveReportTest, TheRequestPassesTheServersAnswerOn)
{
    vq::SaveImageInterface interface;
    interface.init();
    interface.img_path = "abc";
    // Stays empty until the callback runs, which is what the loop waits for. Either callback may
    // be null, as the two calls in this test show.
    std::optional<vq::RequestBaseResult> reply;
    vq::ClassNewsBusiness::postSaveImageWithInterface(interface, [&](const vq::RequestBaseResult& r) { reply = r; }, nullptr);
    ASSERT_TRUE(loop().runUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->return_code, "0");

    // A report without an image id is refused by the server and the text reaches the caller.
    std::optional<std::string> failure;
    // Removes the id altogether, which is a different case from sending an empty one.
    interface.img_path.reset();
    vq::ClassNewsBusiness::postSaveImageWithInterface(interface, nullptr,
        [&](const std::optional<std::string>& text) { failure = text.value_or("(none)"); });
    ASSERT_TRUE(loop().runUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(*failure, "图片不存在");
}
