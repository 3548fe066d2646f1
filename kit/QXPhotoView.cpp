/*
 * Runs one zoomable photo page from its opening animation through loading to its closing
 * animation. setPhoto starts it: on a first show adjustFrame grows the image from the thumbnail's
 * place to its fitted frame and then hands over to photoStartLoad, while later shows go there
 * directly. Load callbacks hold the page weakly and compare m_photo with the photo they were
 * started for, because a page is reused. setImageFrame does the placing for layout, zoom and both
 * animations. A single tap schedules hide, which shrinks the image back and tells the delegate.
 */
#include "kit/QXPhotoView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/ImageViewWebCache.h"
#include "platform/ui/WebImageManager.h"
#include "kit/PhotoBrowsingMode.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

constexpr unsigned kLoadOptions = platform::ui::WebImageManager::RetryFailed | platform::ui::WebImageManager::LowPriority;
// A photo taller than its page starts this far down in the attendance browser.
constexpr double kAttendanceTop = 64;

}

QXPhotoView::QXPhotoView(const platform::Rect& frame)
    : ScrollView(frame)
    , m_imageView(platform::ui::ImageView::make(platform::Rect{}))
    , m_loadingView(QXPhotoLoadingView::make())
{
    setClipsToBounds(true);
    setBackgroundColor(platform::Color::clear());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
}

std::shared_ptr<QXPhotoView> QXPhotoView::make(const platform::Rect& frame)
{
    // The delegate pointer and the weak captures need a shared_ptr that already owns the page,
    // which the constructor does not have. A page built by the constructor alone has no image
    // subview, no zoom delegate and no taps.
    auto page = std::make_shared<QXPhotoView>(frame);
    page->addSubview(page->m_imageView);
    page->setDelegate(std::static_pointer_cast<platform::ui::ScrollViewDelegate>(page));
    const auto weak = page->weakSelf();
    // The single tap does not wait for the double tap: a double tap sets a flag that the
    // delayed hide of its first tap finds.
    page->m_singleTap = platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handleSingleTap();
    });
    page->m_doubleTap = platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->handleDoubleTap(tap.locationIn(self.get()));
    });
    page->m_doubleTap->setNumberOfTapsRequired(2);
    page->addGestureRecognizer(page->m_singleTap);
    page->addGestureRecognizer(page->m_doubleTap);
    return page;
}

QXPhotoView::~QXPhotoView()
{
    platform::ui::cancelCurrentImageLoad(*m_imageView);
}

std::weak_ptr<QXPhotoView> QXPhotoView::weakSelf()
{
    return std::static_pointer_cast<QXPhotoView>(shared_from_this());
}

void QXPhotoView::setPhoto(std::shared_ptr<QXPhoto> photo)
{
    // A reused page must neither receive the image nor keep the pie of the photo it showed before.
    platform::ui::cancelCurrentImageLoad(*m_imageView);
    m_loadingView->removeFromSuperview();
    m_photo = std::move(photo);
    showImage();
}

void QXPhotoView::showImage()
{
    if (!m_photo)
        return;
    if (m_photo->firstShow()) {
        m_imageView->setImage(m_photo->thumbnailImage());
        const auto weak = weakSelf();
        const auto photo = m_photo;
        platform::ui::setImageWithURL(m_imageView, photo->url().value_or(""), photo->placeholder(), kLoadOptions,
            [weak, photo](std::shared_ptr<const platform::Image> image, const auto&, auto, const auto&) {
                // The photo receives the result even when the page is gone or shows another photo;
                // only the steps after the check touch the page.
                photo->setImage(std::move(image));
                auto self = weak.lock();
                if (!self || self->m_photo != photo)
                    return;
                self->tellFinishLoad();
                self->adjustFrame();
            });
    } else {
        photoStartLoad();
    }
    // Lays the page out with whatever image is at hand, without waiting for the load. On a first
    // show this is the call that can start the opening animation.
    adjustFrame();
}

void QXPhotoView::photoStartLoad()
{
    setScrollEnabled(true);
    // An image the photo already holds is shown at once, without a pie, a request or a finish
    // message to the delegate.
    if (m_photo->image()) {
        m_imageView->setImage(m_photo->image());
        return;
    }
    m_loadingView->showLoading();
    addSubview(m_loadingView);
    const auto weak = weakSelf();
    const auto photo = m_photo;
    platform::ui::setImageWithURL(m_imageView, photo->url().value_or(""), photo->thumbnailImage(), kLoadOptions,
        [weak, photo](std::shared_ptr<const platform::Image> image, const auto&, auto, const auto&) {
            if (photo->url())
                photo->setImage(image);
            auto self = weak.lock();
            if (!self || self->m_photo != photo)
                return;
            if (photo->url()) {
                self->photoDidFinishLoadWithImage(std::move(image));
                return;
            }
            // A picture held as an image keeps the thumbnail's image, without an error.
            self->m_loadingView->removeFromSuperview();
            self->tellFinishLoad();
        },
        [weak, photo](long long received, long long expected) {
            auto self = weak.lock();
            // Without a known total there is no fraction, so the pie stays where it is. 300 of
            // 1200 bytes set it to 0.25.
            if (!self || self->m_photo != photo || received < 1 || expected <= 0)
                return;
            self->m_loadingView->setProgress(float(received) / float(expected));
        });
}

void QXPhotoView::photoDidFinishLoadWithImage(std::shared_ptr<const platform::Image> image)
{
    if (image) {
        setScrollEnabled(true);
        m_photo->setImage(std::move(image));
        m_loadingView->removeFromSuperview();
        tellFinishLoad();
    } else {
        addSubview(m_loadingView);
        m_loadingView->showFailure();
    }
    adjustFrame();
}

void QXPhotoView::adjustFrame()
{
    // With no image to measure, nothing is placed and firstShow stays set, so the load's
    // completion, which calls here again, can still run the opening animation.
    const auto image = m_imageView->image();
    if (!image || !m_photo)
        return;
    const double screenWidth = platform::Screen::main().size().width;
    const platform::Size size = image->size();
    // An empty image has no shape to fit.
    if (size.width <= 0 || size.height <= 0)
        return;

    setMaximumZoomScale(kMaximumZoomScale);
    // On a screen 375 wide, an image 1500 wide gets 375 / 750 = 0.5 and one 300 wide gets 2.5,
    // capped to 1.
    const double minimum = std::min(1.0, screenWidth / (size.width / 2));
    setMinimumZoomScale(minimum);
    // The scale has to be set before the frame, since setImageFrame divides by the current scale.
    setZoomScale(minimum);

    // An image of 750 by 1000 on a screen 375 wide is fitted to a height of 500. On a page 667
    // high it is centred at floor(83.5) = 83, in attendance mode too; only a photo at least as
    // tall as the page starts at the fixed top.
    const double fitted = screenWidth * size.height / size.width;
    setContentSize({0, fitted});
    const double pageHeight = bounds().height();
    double y = attendanceMode() ? kAttendanceTop : 0;
    if (fitted < pageHeight)
        y = std::floor(float((pageHeight - fitted) / 2));
    const platform::Rect target{0, y, screenWidth, fitted};

    if (!m_photo->firstShow()) {
        setImageFrame(target);
        return;
    }
    // Cleared before the animation starts, so a load that finishes while it runs takes the branch
    // above instead of starting the opening a second time.
    m_photo->setFirstShow(false);
    setImageFrame(thumbnailFrameInWindow());
    const auto weak = weakSelf();
    const auto photo = m_photo;
    platform::ui::View::animate(kOpenDuration, [weak, target] {
        if (auto self = weak.lock())
            self->setImageFrame(target);
    },
        [weak, photo](bool) {
            // The thumbnail gets its placeholder whatever became of the page; the load itself goes
            // on only if the page still shows this photo.
            if (photo->srcImageView())
                photo->srcImageView()->setImage(photo->placeholder());
            auto self = weak.lock();
            if (self && self->m_photo == photo)
                self->photoStartLoad();
        });
}

void QXPhotoView::setImageFrame(const platform::Rect& frame)
{
    // The zoom scales the image view: its bounds are the frame at scale 1.
    const double scale = zoomScale() > 0 ? zoomScale() : 1;
    // At scale 0.5 a frame 375 wide needs bounds 750 wide, which the zoom then shows as 375.
    // Bounds and centre are set rather than the frame because the zoom works as a transform on
    // this view.
    m_imageView->setBounds({{0, 0}, {frame.width() / scale, frame.height() / scale}});
    m_imageView->setCenter(frame.center());
}

platform::Rect QXPhotoView::thumbnailFrameInWindow() const
{
    const auto& thumbnail = m_photo ? m_photo->srcImageView() : nullptr;
    if (!thumbnail) {
        // Without a source view the photo grows out of, and shrinks into, an empty rectangle at
        // the middle of the screen.
        const auto screen = platform::Screen::main().bounds();
        return {screen.center(), {0, 0}};
    }
    return thumbnail->convertRect(thumbnail->bounds(), nullptr);
}

std::shared_ptr<platform::ui::View> QXPhotoView::viewForZoomingInScrollView(platform::ui::ScrollView&)
{
    return m_imageView;
}

void QXPhotoView::scrollViewDidZoom(platform::ui::ScrollView&)
{
    platform::Rect frame = m_imageView->frame();
    const double screenHeight = platform::Screen::main().size().height;
    // Keeps a photo lower than the screen centred while it is zoomed: 400 high on a screen of 800
    // starts at 200, and one of 1000 starts at 0 and scrolls.
    frame.origin.y = frame.height() > screenHeight ? 0 : (screenHeight - frame.height()) / 2;
    setImageFrame(frame);
    // The zoomed photo is the content, as far as it reaches.
    setContentSize({frame.maxX(), std::max(frame.maxY(), frame.height())});
}

void QXPhotoView::handleDoubleTap(platform::Point pointInPage)
{
    m_doubleTapped = true;
    if (zoomScale() == maximumZoomScale()) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    // The tapped point of the photo comes to the middle of the page at the maximum scale.
    const platform::Point onImage = m_imageView->convertPointFrom(pointInPage, this);
    setZoomScale(maximumZoomScale(), true);
    // The image's own coordinates do not change with the scale, so the point found before the zoom
    // can be converted back after it to learn where it now lies. At x = 500 on a page 375 wide the
    // offset asked for is 312.5, before clamping.
    const platform::Point zoomed = m_imageView->convertPoint(onImage, this);
    setContentOffset(clampedOffset({zoomed.x - bounds().width() / 2, zoomed.y - bounds().height() / 2}));
}

void QXPhotoView::handleSingleTap()
{
    // Cleared on a single tap so that an earlier double tap does not block this hide; a double tap
    // within the delay sets it again.
    m_doubleTapped = false;
    if (attendanceMode())
        return;
    const auto weak = weakSelf();
    platform::dispatch::after(kHideDelay, [weak] {
        if (auto self = weak.lock())
            self->hide();
    });
}

void QXPhotoView::hide()
{
    if (m_doubleTapped || !m_photo)
        return;
    m_loadingView->removeFromSuperview();
    // The target below is in window coordinates but is applied inside the page's content, so the
    // content must be back at its origin for the two to agree.
    setContentOffset({0, 0});
    const auto thumbnail = m_photo->srcImageView();
    // The thumbnail is emptied while the photo flies back to it; the completion puts its
    // placeholder back.
    if (thumbnail)
        thumbnail->setImage(nullptr);
    const auto weak = weakSelf();
    // A clipping thumbnail may show only part of its picture, so 0.15 s into the 0.25 s shrink the
    // page changes to the photo's capture, if it has one.
    if (thumbnail && thumbnail->clipsToBounds()) {
        platform::dispatch::after(kCaptureDelay, [weak] {
            if (auto self = weak.lock())
                self->reset();
        });
    }
    const platform::Rect target = thumbnailFrameInWindow();
    platform::ui::View::animate(kCloseDuration, [weak, target] {
        auto self = weak.lock();
        if (!self)
            return;
        self->setImageFrame(target);
        // A picture that plays as a series of images is stopped at its first frame for the shrink.
        const auto& frames = self->m_imageView->animationImages();
        if (!frames.empty()) {
            auto first = frames.front();
            self->m_imageView->setAnimationImages({});
            self->m_imageView->setImage(std::move(first));
        }
        // Called inside the animation block, so view changes the delegate makes here can animate
        // together with the shrink.
        if (auto delegate = self->m_delegate.lock())
            delegate->photoViewSingleTap(*self);
    },
        [weak, photo = m_photo](bool) {
            // The photo is captured on its own, so the thumbnail is restored even if the page is
            // destroyed during the animation; only the delegate call needs the page.
            if (photo->srcImageView())
                photo->srcImageView()->setImage(photo->placeholder());
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->m_delegate.lock())
                delegate->photoViewDidEndZoom(*self);
        });
}

void QXPhotoView::reset()
{
    if (m_photo && m_photo->capture())
        m_imageView->setImage(m_photo->capture());
}

void QXPhotoView::tellFinishLoad()
{
    if (auto delegate = m_delegate.lock())
        delegate->photoViewImageFinishLoad(*this);
}

bool QXPhotoView::attendanceMode() const
{
    return m_attendanceMode || isAttendanceBrowsing();
}

}
