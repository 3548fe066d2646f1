/*
 * Builds the scene in which the photo browser tests run and takes it down again. SetUp ties the
 * shared services (rights, album, save reporter) to objects owned by the fixture, and TearDown
 * unhooks them before those objects go. A test usually calls makePhotos, open and settle in that
 * order, then reads the pages through pageAt and visibleTags. A photo's position in the list also
 * gives its address, its thumbnail's slot and its page's tag, which is what lets the helpers work
 * from a plain index.
 */
#pragma once

#include "core/config/RightManagement.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"
#include "tests/support/StandInServer.h"
#include "kit/QXPhotoBrowser.h"
#include "kit/QXPhotoSaveReport.h"
#include "kit/SavedPhotosAlbum.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vqtest {

// A host screen with a row of thumbnails in a key window; photos whose addresses point at the
// stand-in server, those that should be at hand put in the image cache's memory first.
class PhotoBrowserTest : public StandInServerTest {
protected:
    void SetUp() override
    {
        // The base goes first because the album below is placed under its root directory.
        StandInServerTest::SetUp();
        vq::RightManagement::sharedRightManagement().reset();
        host = platform::ui::ViewController::make();
        window = platform::ui::Window::make();
        window->setRootViewController(host);
        // show() is handed no host, yet isAttached() expects the browser under this one, so the
        // window must be key, with its root set, before a test calls open().
        window->makeKeyAndVisible();
        tester = std::make_unique<platform::testing::ScreenTester>(window);
        album = std::make_shared<platform::PhotoLibrary>(root / "Album");
        vq::SavedPhotosAlbum::setLibrary(album);
        // The callback captures the fixture and is held outside it, so TearDown has to replace it
        // before the fixture is destroyed.
        vq::QXPhotoSaveReport::setReporter([this](const std::string& md5) { reported.push_back(md5); });
    }

    void TearDown() override
    {
        vq::QXPhotoSaveReport::setReporter({});
        vq::SavedPhotosAlbum::setLibrary(nullptr);
        // Images stored for one test would otherwise answer the next test's loads without a
        // request.
        platform::ui::ImageCache::sharedImageCache().clearMemory();
        vq::RightManagement::sharedRightManagement().reset();
        tester.reset();
        window.reset();
        host.reset();
        platform::ui::Application::sharedApplication().reset();
        StandInServerTest::TearDown();
    }

    std::string photoPath(int index) const { return "/photos/" + std::to_string(index) + ".jpg"; }
    std::string photoUrl(int index) const { return server->url(photoPath(index)); }

    void putInCache(int index, platform::Size size = {1000, 800})
    {
        platform::ui::ImageCache::sharedImageCache().storeImage(platform::Image::solid(platform::Color::white(), size),
                                                                nullptr, photoUrl(index), false);
    }

    std::shared_ptr<platform::ui::ImageView> thumbnail(int index)
    {
        // Four thumbnails to a row, 90 points apart: index 5 falls in column 1 of row 1, at {100,
        // 190}.
        auto view = platform::ui::ImageView::make(platform::Rect{10.0 + 90 * (index % 4), 100.0 + 90 * (index / 4), 80, 80});
        view->setImage(platform::Image::solid(platform::Color::rgb(0.2, 0.4, 0.6), {80, 80}));
        view->setClipsToBounds(true);
        host->view()->addSubview(view);
        return view;
    }

    // `count` photos with addresses; the ones in `cached` are in memory.
    std::vector<std::shared_ptr<vq::QXPhoto>> makePhotos(int count, const std::set<int>& cached)
    {
        std::vector<std::shared_ptr<vq::QXPhoto>> photos;
        for (int i = 0; i < count; ++i) {
            // The image has to be stored under the same address the photo gets below, or the
            // browser would not find it in memory.
            if (cached.count(i))
                putInCache(i);
            auto photo = vq::QXPhoto::make();
            photo->setUrl(photoUrl(i));
            photo->setSrcImageView(thumbnail(i));
            photos.push_back(photo);
        }
        return photos;
    }

    std::shared_ptr<vq::QXPhotoBrowser> open(std::vector<std::shared_ptr<vq::QXPhoto>> photos, std::uint64_t start)
    {
        auto browser = vq::QXPhotoBrowser::make();
        // The start index is set before show(), so the browser opens on that photo.
        browser->setCurrentPhotoIndex(start);
        browser->setPhotos(std::move(photos));
        browser->show();
        return browser;
    }

    // The opening animation ends and the page settles.
    void settle() { tester->advance(0.5); }

    std::shared_ptr<vq::QXPhotoView> pageAt(const vq::QXPhotoBrowser& browser, int index) const
    {
        // Page views are reused for other photos, so the tag rather than the view tells which
        // position a page stands for. The result is null when that position is not on screen.
        for (const auto& page : browser.visiblePhotoViews())
            if (page->tag() == vq::QXPhotoView::kTagBase + index)
                return page;
        return nullptr;
    }

    std::vector<long> visibleTags(const vq::QXPhotoBrowser& browser) const
    {
        std::vector<long> tags;
        for (const auto& page : browser.visiblePhotoViews())
            tags.push_back(page->tag());
        // Sorted so that expectations do not depend on the order in which the browser holds its
        // pages.
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    bool isAttached(const vq::QXPhotoBrowser& browser) const
    {
        // viewIfLoaded() lets the check run without loading a view as a side effect.
        return browser.parent() == host && browser.viewIfLoaded() && browser.viewIfLoaded()->superview() == window;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> host;
    std::unique_ptr<platform::testing::ScreenTester> tester;
    std::shared_ptr<platform::PhotoLibrary> album;
    // Image ids in the order they were reported, repeats included.
    std::vector<std::string> reported;
};

}
