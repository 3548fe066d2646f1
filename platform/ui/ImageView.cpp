/*
 * Picks which picture a view shows and repaints as that changes. A repeating timer drives the
 * animation: startAnimating() creates it, its ticks call advanceFrame(), and displayedImage()
 * gives the current frame for measuring, placing and drawing. A timer that exists means the
 * animation is on, even while it is invalidated off screen.
 */
#include "platform/ui/ImageView.h"

#include "platform/graphics/GraphicsContext.h"

namespace platform::ui {

ImageView::ImageView(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

std::shared_ptr<ImageView> ImageView::make(std::shared_ptr<const Image> image)
{
    auto view = std::make_shared<ImageView>();
    if (image) {
        view->setFrame({{0, 0}, image->size()});
        view->setImage(std::move(image));
    }
    return view;
}

std::shared_ptr<ImageView> ImageView::make(const Rect& frame)
{
    return std::make_shared<ImageView>(frame);
}

void ImageView::setImage(std::shared_ptr<const Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<const Image>> frames)
{
    m_frames = std::move(frames);
    if (m_frames.empty())
        stopAnimating();
    setNeedsDisplay();
}

void ImageView::startAnimating()
{
    if (m_frames.empty() || m_timer)
        return;
    m_frame = 0;
    m_shown = 0;
    // Four frames over 2 s give 0.5 s a frame. The interval is fixed here, so a duration set while
    // the timer runs takes effect when a timer is next created.
    const double perFrame = m_duration > 0 ? m_duration / double(m_frames.size()) : 1.0 / 30;
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = dispatch::Timer::scheduled(perFrame, true, [weak](dispatch::Timer&) {
        if (auto self = weak.lock())
            static_cast<ImageView&>(*self).advanceFrame();
    });
    setNeedsDisplay();
}

void ImageView::stopAnimating()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
    setNeedsDisplay();
}

void ImageView::advanceFrame()
{
    if (m_frames.empty()) {
        stopAnimating();
        return;
    }
    ++m_shown;
    m_frame = std::size_t(m_shown) % m_frames.size();
    // With three frames and a repeat count of 2, the sixth tick ends the animation; the first
    // frame was already showing before any tick.
    if (m_repeatCount > 0 && m_shown >= m_repeatCount * int(m_frames.size())) {
        stopAnimating();
        return;
    }
    setNeedsDisplay();
}

std::shared_ptr<const Image> ImageView::displayedImage() const
{
    // The modulo covers frames replaced while running: index 5 into a new list of three gives 2.
    if (m_timer && !m_frames.empty())
        return m_frames[m_frame % m_frames.size()];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

Rect ImageView::imageRect() const
{
    auto image = displayedImage();
    if (!image)
        return {};
    return placeContent(contentMode(), image->size(), bounds());
}

Size ImageView::sizeThatFits(Size) const
{
    auto image = displayedImage();
    return image ? image->size() : Size{};
}

void ImageView::draw(GraphicsContext& context, const Rect&)
{
    if (auto image = displayedImage())
        context.drawImage(*image, imageRect());
}

void ImageView::didMoveToWindow()
{
    if (!m_timer)
        return;
    // Off screen the frames stop ticking (no repaints for nobody); the animation itself goes on
    // when the view is back in a window, from the frame it was showing: only stopAnimating or
    // its repeat count end it.
    if (!window()) {
        m_timer->invalidate();
        return;
    }
    if (m_timer->isValid())
        return;
    // startAnimating() returns early while a timer exists and zeroes both counters, so the old
    // timer is dropped first and the saved position is put back afterwards.
    const std::size_t frame = m_frame;
    const int shown = m_shown;
    m_timer.reset();
    startAnimating();
    m_frame = frame;
    m_shown = shown;
}

}
