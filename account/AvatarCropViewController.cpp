/*
 * Shows a picture behind a fixed square frame and cuts out the part the frame covers. loadView
 * stacks the scroll view, the dimmed bands and the outline; viewDidLoad then sets the zoom limits
 * and centres the picture. Panning and zooming change only the scroll view's offset and scale, and
 * cropRect turns those two back into picture points whenever a crop is asked for. finish and
 * cancel only call the callbacks, so closing the screen is up to their owner.
 */
#include "account/AvatarCropViewController.h"

#include "account/MineKeys.h"
#include "platform/devices/SquareCropper.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/GestureRecognizer.h"
#include "kit/BarButtonItemFactory.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kDimmedAlpha = 0.55;

}

AvatarCropViewController::AvatarCropViewController(Picture picture, platform::Rect cropFrame, double maximumZoom)
    : m_picture(std::move(picture)), m_cropFrame(cropFrame), m_maximumZoom(maximumZoom)
{
}

std::shared_ptr<AvatarCropViewController> AvatarCropViewController::make(Picture picture, platform::Rect cropFrame,
                                                                         double maximumZoom)
{
    return std::make_shared<AvatarCropViewController>(std::move(picture), cropFrame, maximumZoom);
}

// The scale at which the picture's shorter side equals the frame's width. A 1200 x 900 picture in
// a 300-point frame rests at 300 / 900 = 1/3 and is shown at 400 x 300. No picture, or one with an
// empty side, gives 1, which avoids a division by zero.
double AvatarCropViewController::restingZoom() const
{
    if (!m_picture)
        return 1;
    const auto size = m_picture->size();
    const double shortSide = std::min(size.width, size.height);
    return shortSide > 0 ? m_cropFrame.width() / shortSide : 1;
}

std::shared_ptr<platform::ui::View> AvatarCropViewController::dimmedBand(const platform::Rect& frame) const
{
    auto band = platform::ui::View::make(frame);
    band->setBackgroundColor(platform::Color::black().withAlpha(kDimmedAlpha));
    band->setUserInteractionEnabled(false);
    return band;
}

void AvatarCropViewController::loadView()
{
    const auto screen = platform::Screen::main().bounds();
    auto root = platform::ui::View::make(screen);
    root->setBackgroundColor(platform::Color::black());
    root->setClipsToBounds(true);
    setView(root);

    m_scrollView = platform::ui::ScrollView::make(m_cropFrame);
    // The scroll view is only as large as the frame, so it must not clip, or the picture around
    // the frame would vanish. The root view clips at the screen's edge instead.
    m_scrollView->setClipsToBounds(false);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_imageView = platform::ui::ImageView::make();
    m_imageView->setImage(m_picture);
    if (m_picture)
        m_imageView->setFrame({{0, 0}, m_picture->size()});
    m_scrollView->addSubview(m_imageView);
    root->addSubview(m_scrollView);

    // The picture outside the frame is dimmed; the frame itself is a white line.
    root->addSubview(dimmedBand({0, screen.minY(), screen.width(), m_cropFrame.minY() - screen.minY()}));
    // The top and bottom bands span the full width and the side bands only the frame's height, so
    // no two overlap and the corners are not dimmed twice.
    root->addSubview(dimmedBand({0, m_cropFrame.maxY(), screen.width(), screen.maxY() - m_cropFrame.maxY()}));
    root->addSubview(dimmedBand({0, m_cropFrame.minY(), m_cropFrame.minX(), m_cropFrame.height()}));
    root->addSubview(dimmedBand({m_cropFrame.maxX(), m_cropFrame.minY(), screen.width() - m_cropFrame.maxX(), m_cropFrame.height()}));
    auto outline = platform::ui::View::make(m_cropFrame);
    outline->setBorderWidth(1);
    outline->setBorderColor(platform::Color::white());
    // The outline lies over the whole scroll view; if it took touches, they would not reach the
    // picture.
    outline->setUserInteractionEnabled(false);
    root->addSubview(outline);
}

void AvatarCropViewController::viewDidLoad()
{
    setTitle(kTextCropTitle);
    // Needs an object owned by a shared_ptr, as make() provides. The button and gesture closures
    // hold it weakly, because the screen owns them and a strong capture would keep it alive for
    // good.
    const auto self = std::static_pointer_cast<AvatarCropViewController>(shared_from_this());
    std::weak_ptr<AvatarCropViewController> weak = self;
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::string(kTextCancel), std::nullopt, std::nullopt, [weak] {
        if (auto screen = weak.lock())
            screen->cancel();
    }));
    navigationItem().setRightBarButtonItem(itemWithTitle(std::string(kTextCropDone), std::nullopt, std::nullopt, [weak] {
        if (auto screen = weak.lock())
            screen->finish();
    }));

    m_scrollView->setDelegate(std::weak_ptr<platform::ui::ScrollViewDelegate>(self));
    if (m_picture)
        m_scrollView->setContentSize(m_picture->size());
    const double resting = restingZoom();
    m_scrollView->setMinimumZoomScale(resting);
    // The maximum is a multiple of the resting scale, not an absolute one: with a resting scale of
    // 1/3 and a maximum zoom of 3, the limit is 1.
    m_scrollView->setMaximumZoomScale(resting * m_maximumZoom);
    m_scrollView->setZoomScale(resting);
    const auto content = m_scrollView->contentSize();
    // Read after the zoom is set, since the content size scales with it. For the 400 x 300 content
    // in a 300-point frame the offset is (50, 0). It is set last, so it replaces any offset the
    // zoom callback left.
    m_scrollView->setContentOffset({(content.width - m_cropFrame.width()) / 2, (content.height - m_cropFrame.height()) / 2});

    auto doubleTap = platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->toggleZoom();
    });
    doubleTap->setNumberOfTapsRequired(2);
    m_scrollView->addGestureRecognizer(doubleTap);
}

std::shared_ptr<platform::ui::View> AvatarCropViewController::viewForZoomingInScrollView(platform::ui::ScrollView&)
{
    return m_imageView;
}

void AvatarCropViewController::scrollViewWillBeginZooming(platform::ui::ScrollView&, platform::ui::View*)
{
    // Taken before the scale changes, while the scroll view still describes the square shown to
    // the user.
    m_zoomCentre = cropRect().center();
}

void AvatarCropViewController::scrollViewDidZoom(platform::ui::ScrollView& scrollView)
{
    const double zoom = scrollView.zoomScale();
    const double half = m_cropFrame.width() / 2;
    const auto content = scrollView.contentSize();
    // The kept point times the new scale is its place in the content; taking off half the frame
    // puts it in the middle. Centre (600, 450) at scale 1 with a 300-point frame gives (450, 300).
    // One half serves both axes because the frame is square.
    const platform::Point wanted{m_zoomCentre.x * zoom - half, m_zoomCentre.y * zoom - half};
    // The clamp keeps the frame inside the picture near its edges. The inner max stops the upper
    // bound from falling below 0, which std::clamp does not allow.
    scrollView.setContentOffset({std::clamp(wanted.x, 0.0, std::max(0.0, content.width - m_cropFrame.width())),
        std::clamp(wanted.y, 0.0, std::max(0.0, content.height - m_cropFrame.height()))});
}

void AvatarCropViewController::toggleZoom()
{
    // Anything short of the largest scale, a half-finished pinch included, zooms in; only the
    // largest goes back to rest.
    const bool atLargest = m_scrollView->zoomScale() >= m_scrollView->maximumZoomScale();
    m_scrollView->setZoomScale(atLargest ? m_scrollView->minimumZoomScale() : m_scrollView->maximumZoomScale(), true);
}

platform::Rect AvatarCropViewController::cropRect() const
{
    if (!m_picture || !m_scrollView)
        return {};
    const double zoom = m_scrollView->zoomScale() > 0 ? m_scrollView->zoomScale() : 1;
    const auto size = m_picture->size();
    // Dividing by the scale turns screen lengths into picture lengths: 300 / (1/3) = 900, and
    // offset (50, 0) becomes (150, 0). Limiting the side to both picture dimensions absorbs
    // rounding and keeps the clamp bounds below from going negative.
    const double side = std::min({m_cropFrame.width() / zoom, size.width, size.height});
    const auto offset = m_scrollView->contentOffset();
    return {std::clamp(offset.x / zoom, 0.0, size.width - side), std::clamp(offset.y / zoom, 0.0, size.height - side), side, side};
}

AvatarCropViewController::Picture AvatarCropViewController::croppedImage() const
{
    if (!m_picture)
        return nullptr;
    // Before loadView there is no pan or zoom to read, so the centre square stands for the choice.
    if (!m_scrollView)
        return platform::SquareCropper::cropCentre(*m_picture);
    return platform::SquareCropper::crop(*m_picture, cropRect());
}

void AvatarCropViewController::finish()
{
    const auto square = croppedImage();
    // Without a square neither callback runs and the screen stays as it is.
    if (square && m_onFinish)
        m_onFinish(square);
}

void AvatarCropViewController::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

}
