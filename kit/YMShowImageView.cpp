/*
 * Builds a paged scroll view with one zoomable inner scroll view per picture, and keeps the page
 * number, label and zoom in step with taps and swipes. make assembles everything and opens the
 * chosen page while the view is still transparent; show then adds it to a parent and fades it in.
 * The outer scroll view and the inner pages share this object as delegate, so callbacks tell them
 * apart by identity or tag. Closing is left to the callback given to show.
 */
#include "kit/YMShowImageView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImageViewWebCache.h"
#include "kit/ImageNamed.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

constexpr double kFadeInDuration = 0.4;

}

YMShowImageView::YMShowImageView(const platform::Rect& frame)
    : View(frame)
{
}

std::shared_ptr<YMShowImageView> YMShowImageView::make(const platform::Rect& frame, long clickTag,
                                                       std::vector<Picture> appendArray)
{
    // The view must be owned by a shared_ptr before configScrollView runs, as that calls
    // shared_from_this. This is why the setup is here and not in the constructor.
    auto view = std::make_shared<YMShowImageView>(frame);
    view->m_appendArray = std::move(appendArray);
    view->setAlpha(0);
    view->setBackgroundColor(platform::Color::rgb(1, 0, 0));
    const platform::Rect bounds = view->bounds();

    view->m_scrollView = platform::ui::ScrollView::make(bounds);
    view->m_scrollView->setPagingEnabled(true);
    view->m_scrollView->setBackgroundColor(platform::Color::white());
    view->m_scrollView->setDelegate(std::static_pointer_cast<platform::ui::ScrollViewDelegate>(view));
    view->addSubview(view->m_scrollView);

    view->m_label = platform::ui::Label::make(platform::Rect{0, bounds.height() - 40, bounds.width(), 30});
    view->m_label->setTextAlignment(platform::TextAlignment::Center);
    view->m_label->setFont(platform::Font::systemFont(16));
    view->m_label->setTextColor(platform::Color::white());
    view->m_label->setBackgroundColor(platform::Color::clear());
    view->addSubview(view->m_label);

    // Comes after the label is made, because it ends by writing the label's text.
    view->configScrollView(clickTag);

    // The view keeps its recognizers, so a strong capture in their handlers would form an
    // ownership cycle and the view would never be freed.
    std::weak_ptr<YMShowImageView> weak = view;
    auto doubleTap = platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->changeBig(tap.locationIn(self.get()));
    });
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->disappear();
    });
    // Without this the first tap of a double tap would already close the pager.
    singleTap->requireToFail(doubleTap);
    view->addGestureRecognizer(singleTap);
    view->addGestureRecognizer(doubleTap);
    return view;
}

void YMShowImageView::configScrollView(long clickTag)
{
    const platform::Rect bounds = this->bounds();
    const double width = bounds.width();
    const long count = long(m_appendArray.size());
    // Pages lie side by side: three pictures at width 375 give a content width of 1125, with pages
    // at 0, 375 and 750.
    m_scrollView->setContentSize({width * double(count), bounds.height()});
    const auto placeholder = imageWithName(std::string(kPlaceholderImage));
    const auto self = std::static_pointer_cast<platform::ui::ScrollViewDelegate>(
        std::static_pointer_cast<YMShowImageView>(shared_from_this()));
    for (long i = 0; i < count; ++i) {
        auto page = platform::ui::ScrollView::make(platform::Rect{width * double(i), 0, width, bounds.height()});
        page->setBackgroundColor(platform::Color::black());
        page->setContentSize(bounds.size);
        page->setMinimumZoomScale(1);
        page->setMaximumZoomScale(kMaximumZoomScale);
        // The page and its image get tags a fixed distance apart, which viewForZoomingInScrollView
        // uses to get from one to the other.
        page->setTag(kPageTagBase + i);
        page->setDelegate(self);
        auto imageView = platform::ui::ImageView::make(platform::Rect{{0, 0}, bounds.size});
        imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
        imageView->setTag(kImageTagBase + i);
        page->addSubview(imageView);
        if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&m_appendArray[std::size_t(i)]))
            imageView->setImage(*image);
        else
            platform::ui::setImageWithURL(imageView, std::get<std::string>(m_appendArray[std::size_t(i)]), placeholder);
        m_scrollView->addSubview(page);
        m_pages.push_back(page);
    }
    // The tapped picture's tag names the opening page; a tag out of range opens the nearest one.
    m_page = count > 0 ? std::clamp(clickTag - kFirstPictureTag, 0L, count - 1) : 0;
    m_scrollView->setContentOffset({width * double(m_page), 0}, true);
    updateLabel();
}

void YMShowImageView::show(const std::shared_ptr<platform::ui::View>& parent, std::function<void()> didFinish)
{
    if (!parent)
        return;
    // With no parent the method has already returned, so `didFinish` is neither stored nor run.
    parent->addSubview(shared_from_this());
    removeImg = std::move(didFinish);
    std::weak_ptr<View> weak = weak_from_this();
    platform::ui::View::animate(kFadeInDuration, [weak] {
        if (auto self = weak.lock())
            self->setAlpha(1);
    });
}

// Only runs the stored callback. The view does not leave its parent by itself, so the callback has
// to remove it.
void YMShowImageView::disappear()
{
    if (removeImg)
        removeImg();
}

std::shared_ptr<platform::ui::ScrollView> YMShowImageView::pageScrollView(long index) const
{
    // An index outside the pages gives null, which lets callers ask for the neighbours of the
    // first and last page without a check.
    return index >= 0 && index < long(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

void YMShowImageView::changeBig(platform::Point pointInView)
{
    const auto page = pageScrollView(m_page);
    if (!page)
        return;
    // True means the next double tap zooms in; the flag flips after each one that finds a page.
    if (m_doubleClick) {
        // The tap is in this view's coordinates, while the zoom rectangle is centred in the
        // page's.
        const platform::Point onPage = page->convertPointFrom(pointInView, this);
        zoomToRect(*page, zoomRectForScale(kDoubleTapScale, onPage, *page));
    } else {
        // The page's frame is as wide as its bounds, so the scale comes out as 1.
        zoomToRect(*page, page->frame());
    }
    m_doubleClick = !m_doubleClick;
}

platform::Rect YMShowImageView::zoomRectForScale(double scale, platform::Point center, const platform::ui::ScrollView& scrollView)
{
    // A page of 380 by 760 at scale 1.9 gives 200 by 400; centred on (190, 380), its origin is
    // (90, 180).
    const platform::Size size{scrollView.frame().width() / scale, scrollView.frame().height() / scale};
    return {{center.x - size.width / 2, center.y - size.height / 2}, size};
}

void YMShowImageView::zoomToRect(platform::ui::ScrollView& page, const platform::Rect& rect)
{
    // The width is a divisor below.
    if (rect.width() <= 0)
        return;
    // The rectangle fills the page: its width gives the scale, its origin the offset.
    const double scale = page.bounds().width() / rect.width();
    page.setZoomScale(scale, true);
    // Read back from the page, so the offset matches the scale it really holds and not the one
    // asked for.
    const double applied = page.zoomScale();
    // The offset is in zoomed units: x 90 at scale 1.9 becomes 171. Clamping keeps the view inside
    // the content, and the inner max keeps the upper bound from going below 0 when the content is
    // smaller than the page.
    page.setContentOffset({std::clamp(rect.x() * applied, 0.0, std::max(0.0, page.contentSize().width - page.bounds().width())),
                           std::clamp(rect.y() * applied, 0.0, std::max(0.0, page.contentSize().height - page.bounds().height()))});
}

std::shared_ptr<platform::ui::View> YMShowImageView::viewForZoomingInScrollView(platform::ui::ScrollView& scrollView)
{
    // The distance is 900, so page tag 102 leads to image tag 1002.
    return scrollView.viewWithTag(scrollView.tag() + (kImageTagBase - kPageTagBase));
}

void YMShowImageView::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView)
{
    // A zoomed page that settles is not a page change.
    if (&scrollView != m_scrollView.get())
        return;
    const double width = bounds().width();
    if (width <= 0)
        return;
    // An offset of 750 at width 375 is page 2, counted from 0.
    m_page = long(std::trunc(m_scrollView->contentOffset().x / width));
    // After a swipe by one page, the page just left is a neighbour of the new one, so it is back
    // at scale 1 when the user returns.
    for (const long beside : {m_page - 1, m_page + 1}) {
        if (auto page = pageScrollView(beside); page && page->zoomScale() != 1)
            page->setZoomScale(1);
    }
    updateLabel();
    platform::Log::write("当前页:" + std::to_string(m_page));
}

void YMShowImageView::updateLabel()
{
    // m_page counts from 0, the label from 1.
    m_label->setText(std::to_string(m_page + 1) + "/" + std::to_string(m_appendArray.size()));
}

}
