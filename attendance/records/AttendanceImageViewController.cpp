/*
 * Shows a list of photo addresses in an embedded photo browser over a black view, and keeps a
 * browsing mark in the user defaults while the screen is up. The addresses and the title are read
 * once, when the view loads, so they must be set before that.
 */
#include "attendance/records/AttendanceImageViewController.h"

#include "attendance/records/Keys.h"
#include "core/util/Helpers.h"
#include "platform/graphics/Screen.h"
#include "kit/ImageNamed.h"
#include "kit/PhotoBrowsingMode.h"
#include "kit/QXPhoto.h"

namespace vq {

namespace {

constexpr double kPlaceholderHeight = 300;

void setBrowsing(const std::string& value)
{
    saveUserDefault(platform::Value(value), kAttDefaultPhotoBrowsing);
}

}

AttendanceImageViewController::~AttendanceImageViewController()
{
    // Covers a controller released without having disappeared, which would otherwise leave the
    // mark set.
    setBrowsing("");
}

void AttendanceImageViewController::viewDidLoad()
{
    const auto screen = platform::Screen::main().bounds().size;
    view()->setBackgroundColor(platform::Color::black());
    // The top is where a centred square of the screen's width would begin: 227 on a 390 by 844
    // screen.
    m_placeholder = platform::ui::ImageView::make({0, (screen.height - screen.width) / 2, screen.width, kPlaceholderHeight});
    m_placeholder->setImage(imageWithName("placeHolderBackImage"));
    view()->addSubview(m_placeholder);
    setBrowsing(kPhotoBrowsingAttendance);
    setTitle(dateStr);

    std::vector<std::shared_ptr<QXPhoto>> photos;
    for (const auto& address : imageViews) {
        auto photo = QXPhoto::make();
        photo->setUrl(address);
        // Every photo shares this one source view.
        photo->setSrcImageView(m_placeholder);
        photos.push_back(photo);
    }
    m_browser = QXPhotoBrowser::make();
    // The mode is the browser's own: the application clearing "图片浏览" does not end it.
    m_browser->setAttendanceMode(true);
    m_browser->setCurrentPhotoIndex(0);
    m_browser->setPhotos(std::move(photos));
    m_browser->showOnView(shared_from_this());
}

void AttendanceImageViewController::viewWillDisappear(bool)
{
    setBrowsing("");
}

}
