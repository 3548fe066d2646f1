/*
 * Shows one photo fitted to the page, lets the scroll view zoom it up to three times and passes
 * single taps to a weakly held delegate. The page acts as its own scroll delegate, so that wiring
 * is done in make(), once a shared pointer to it exists. A new photo resets the zoom, and layout
 * then refits the image view.
 */
#include "kit/PickerPhotoScrollView.h"

namespace vq {

PickerPhotoScrollView::PickerPhotoScrollView(const platform::Rect& frame)
    : ScrollView(frame)
    , m_imageView(platform::ui::ImageView::make(platform::Rect{{0, 0}, frame.size}))
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setMinimumZoomScale(1);
    setMaximumZoomScale(kMaximumZoomScale);
    m_imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
}

std::shared_ptr<PickerPhotoScrollView> PickerPhotoScrollView::make(const platform::Rect& frame)
{
    auto page = std::make_shared<PickerPhotoScrollView>(frame);
    page->addSubview(page->m_imageView);
    page->setDelegate(std::static_pointer_cast<platform::ui::ScrollViewDelegate>(page));
    // The page owns the recognizer, so a strong capture would keep the page alive through its own
    // handler.
    std::weak_ptr<PickerPhotoScrollView> weak = page;
    page->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->pickerPhotoScrollViewDidSingleClick(*self);
    }));
    return page;
}

void PickerPhotoScrollView::setPhoto(std::shared_ptr<const platform::Image> photo)
{
    m_photo = std::move(photo);
    m_imageView->setImage(m_photo);
    // layoutSubviews() refits only at scale 1, so a zoom left from the previous photo would block
    // it.
    setZoomScale(1);
    setNeedsLayout();
}

void PickerPhotoScrollView::layoutSubviews()
{
    // While zoomed, the image view's frame and the content size belong to the zoom; resetting them
    // would undo it.
    if (zoomScale() == 1) {
        m_imageView->setFrame({{0, 0}, bounds().size});
        setContentSize(bounds().size);
    }
}

std::shared_ptr<platform::ui::View> PickerPhotoScrollView::viewForZoomingInScrollView(platform::ui::ScrollView&)
{
    return m_imageView;
}

}
