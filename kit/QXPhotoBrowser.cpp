/*
 * Runs a paging scroll view that holds page views only for the photos on screen. Attaching to a
 * host loads the view, and from then on each scroll event recomputes the visible index range,
 * retires pages outside it to a small pool, places the missing ones and derives the current index
 * from the offset. Pages carry their photo index in their tag, which is how they are found again.
 * Closing takes two page callbacks: the tap uncovers the host screen, and the end of the zoom
 * detaches the browser.
 */
#include "kit/QXPhotoBrowser.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "kit/PhotoBrowsingMode.h"
#include "kit/QXWebCache.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

// The attendance photo screen keeps its bar above the embedded browser.
constexpr double kAttendanceFrameTop = 64;
constexpr double kToolbarHeight = 44;
constexpr double kToolbarBottomGap = 10;

// Turns a position measured in pages into a valid index: with 3 photos, -0.2 floors to -1 and
// becomes 0, while 3.4 becomes 2. A count of 0 also gives 0, so callers must rule out an empty
// list before indexing.
long clampIndex(double value, long count)
{
    return std::clamp(long(std::floor(float(value))), 0L, std::max(0L, count - 1));
}

}

// Entries must not be null. The scroll view's content size and the toolbar take the list while the
// view loads, so it has to be set before that.
void QXPhotoBrowser::setPhotos(std::vector<std::shared_ptr<QXPhoto>> photos)
{
    m_photos = std::move(photos);
    for (std::size_t i = 0; i < m_photos.size(); ++i)
        m_photos[i]->setIndex(std::int32_t(i));
    // Both setters mark the start photo, so the marking holds whichever of them is called last.
    markFirstShow();
}

void QXPhotoBrowser::setCurrentPhotoIndex(std::uint64_t index)
{
    m_currentPhotoIndex = index;
    markFirstShow();
    // Before the view loads the index is only stored; createScrollView() turns it into the first
    // offset.
    if (!isViewLoaded() || !m_photoScrollView)
        return;
    m_photoScrollView->setContentOffset({double(index) * m_photoScrollView->bounds().width(), 0});
    // Places the page even if the offset did not change; a page already showing is not added
    // twice.
    showPhotos();
}

void QXPhotoBrowser::markFirstShow()
{
    for (std::size_t i = 0; i < m_photos.size(); ++i)
        m_photos[i]->setFirstShow(i == m_currentPhotoIndex);
}

// The view goes into the key window itself, while the window's root controller becomes the parent
// that keeps the browser alive.
void QXPhotoBrowser::show()
{
    const auto window = platform::ui::Application::sharedApplication().keyWindow();
    if (!window)
        return;
    attach(window, window->rootViewController());
}

void QXPhotoBrowser::showOnView(const std::shared_ptr<platform::ui::ViewController>& host)
{
    if (host)
        attach(host->view(), host);
}

void QXPhotoBrowser::attach(const std::shared_ptr<platform::ui::View>& hostView,
                            const std::shared_ptr<platform::ui::ViewController>& hostController)
{
    // The host controller owns the browser while it shows; without one nothing would.
    if (!hostView || !hostController)
        return;
    hostView->addSubview(view());
    hostController->addChild(shared_from_this());
    // A start index other than 0 has placed its page through the scroll event already.
    if (m_currentPhotoIndex == 0)
        showPhotos();
}

void QXPhotoBrowser::loadView()
{
    auto& application = platform::ui::Application::sharedApplication();
    // Must be read before the bar is hidden, because photoViewSingleTap() puts this state back.
    m_statusBarHiddenInited = application.isStatusBarHidden();
    application.setStatusBarHidden(true);
    const platform::Size screen = platform::Screen::main().size();
    platform::Rect frame{0, 0, screen.width, screen.height};
    if (attendanceMode())
        frame = {0, kAttendanceFrameTop, screen.width, screen.height - kAttendanceFrameTop};
    auto root = platform::ui::View::make(frame);
    root->setBackgroundColor(platform::Color::black());
    setView(root);
}

void QXPhotoBrowser::viewDidLoad()
{
    createScrollView();
    createToolbar();
}

// The scroll view overhangs the screen by the padding on both sides, so the gaps between pages lie
// off screen at rest. A 390-point screen gives a frame from -10 that is 410 wide, and photo 2 then
// starts at offset 820.
void QXPhotoBrowser::createScrollView()
{
    const platform::Size screen = platform::Screen::main().size();
    platform::Rect frame{-kPadding, 0, screen.width + 2 * kPadding, screen.height};
    if (attendanceMode())
        frame.size.height -= kAttendanceFrameTop;
    m_photoScrollView = platform::ui::ScrollView::make(frame);
    m_photoScrollView->setPagingEnabled(true);
    m_photoScrollView->setShowsHorizontalScrollIndicator(false);
    m_photoScrollView->setShowsVerticalScrollIndicator(false);
    m_photoScrollView->setBackgroundColor(platform::Color::clear());
    m_photoScrollView->setDelegate(std::dynamic_pointer_cast<platform::ui::ScrollViewDelegate>(shared_from_this()));
    const double width = frame.width();
    // A content height of 0 leaves nothing to scroll vertically.
    m_photoScrollView->setContentSize({width * double(m_photos.size()), 0});
    viewIfLoaded()->addSubview(m_photoScrollView);
    // Comes last because the scroll event it raises needs the delegate, the content size and the
    // stored scroll view. The toolbar does not exist yet at that point, which updateTollbarState()
    // allows for.
    m_photoScrollView->setContentOffset({width * double(m_currentPhotoIndex), 0});
}

void QXPhotoBrowser::createToolbar()
{
    const auto root = viewIfLoaded();
    const platform::Rect bounds = root->bounds();
    m_toolbar = QXPhotoToolbar::make({0, bounds.height() - kToolbarHeight - kToolbarBottomGap, bounds.width(), kToolbarHeight});
    m_toolbar->setAttendanceMode(m_attendanceMode);
    m_toolbar->setPhotos(m_photos);
    root->addSubview(m_toolbar);
    // The toolbar missed the scroll event of the initial offset, so it gets its index here.
    updateTollbarState();
}

// Brings the pages in line with the scroll position. Retiring comes before placing, so a page that
// has just left can be reused in the same pass.
void QXPhotoBrowser::showPhotos()
{
    if (!m_photoScrollView || m_photos.empty())
        return;
    if (m_photos.size() == 1) {
        if (!isShowingPhotoViewAtIndex(0))
            showPhotoViewAtIndex(0);
        return;
    }
    const platform::Rect visible = m_photoScrollView->bounds();
    const double width = visible.width();
    if (width <= 0)
        return;
    const long count = long(m_photos.size());
    // Allows for the overhang and the gap. With pages 410 wide, resting on photo 1 gives (410 +
    // 20) / 410 = 1.05 and (820 - 21) / 410 = 1.95, so only photo 1 counts. Dragged 30 points on,
    // the second value is 829 / 410 = 2.02 and photo 2 is placed as well.
    const long first = clampIndex((visible.minX() + 2 * kPadding) / width, count);
    const long last = clampIndex((visible.maxX() - 2 * kPadding - 1) / width, count);

    std::vector<std::shared_ptr<QXPhotoView>> stillVisible;
    for (auto& page : m_visiblePhotoViews) {
        const long index = page->tag() - QXPhotoView::kTagBase;
        if (index < first || index > last) {
            page->removeFromSuperview();
            m_reusablePhotoViews.push_back(page);
        } else {
            stillVisible.push_back(page);
        }
    }
    m_visiblePhotoViews = std::move(stillVisible);
    // Pages beyond the limit are released; a later shortage is met by making new ones.
    while (m_reusablePhotoViews.size() > kReusablePages)
        m_reusablePhotoViews.pop_back();

    for (long index = first; index <= last; ++index) {
        if (!isShowingPhotoViewAtIndex(std::uint64_t(index)))
            showPhotoViewAtIndex(std::int32_t(index));
    }
}

// The index must be valid for m_photos. For index 1 and a width of 410 the page starts at 420 and
// is 390 wide, which centres it in its slot.
void QXPhotoBrowser::showPhotoViewAtIndex(std::int32_t index)
{
    const platform::Rect visible = m_photoScrollView->bounds();
    const double width = visible.width();
    const platform::Rect frame{width * index + kPadding, visible.minY(), width - 2 * kPadding, visible.height()};
    auto page = dequeueReusablePhotoView();
    if (page) {
        // A pooled page keeps its delegate and attendance mode from when it was made; only frame,
        // tag and photo change.
        page->setFrame(frame);
    } else {
        page = QXPhotoView::make(frame);
        page->setAttendanceMode(m_attendanceMode);
        page->setPhotoViewDelegate(std::dynamic_pointer_cast<QXPhotoViewDelegate>(shared_from_this()));
    }
    page->setTag(QXPhotoView::kTagBase + index);
    page->setPhoto(m_photos[std::size_t(index)]);
    m_visiblePhotoViews.push_back(page);
    m_photoScrollView->addSubview(page);
    loadImageNearIndex(index);
}

// Starts downloads for the photos on either side, skipping the missing neighbour at each end of
// the list and photos without an address.
void QXPhotoBrowser::loadImageNearIndex(std::int32_t index)
{
    const auto prefetch = [](const QXPhoto& photo) {
        if (photo.url())
            downloadWithURL(*photo.url());
    };
    if (index > 0)
        prefetch(*m_photos[std::size_t(index - 1)]);
    if (std::size_t(index) + 1 < m_photos.size())
        prefetch(*m_photos[std::size_t(index + 1)]);
}

bool QXPhotoBrowser::isShowingPhotoViewAtIndex(std::uint64_t index) const
{
    return std::any_of(m_visiblePhotoViews.begin(), m_visiblePhotoViews.end(), [index](const auto& page) {
        return page->tag() == QXPhotoView::kTagBase + long(index);
    });
}

std::shared_ptr<QXPhotoView> QXPhotoBrowser::dequeueReusablePhotoView()
{
    if (m_reusablePhotoViews.empty())
        return nullptr;
    auto page = m_reusablePhotoViews.back();
    m_reusablePhotoViews.pop_back();
    return page;
}

void QXPhotoBrowser::updateTollbarState()
{
    if (!m_photoScrollView)
        return;
    const double width = m_photoScrollView->bounds().width();
    // A bounce past either end must not name a photo that does not exist.
    const double raw = width > 0 ? m_photoScrollView->contentOffset().x / width : 0;
    // Truncation keeps the lower index until the next page is fully reached: at a width of 410,
    // offset 819 still gives 1 and 820 gives 2. Dragging back from 820 gives 1 at once.
    m_currentPhotoIndex = std::uint64_t(std::clamp(long(std::trunc(raw)), 0L, std::max(0L, long(m_photos.size()) - 1)));
    if (m_toolbar)
        m_toolbar->setCurrentPhotoIndex(m_currentPhotoIndex);
}

void QXPhotoBrowser::scrollViewDidScroll(platform::ui::ScrollView&)
{
    showPhotos();
    updateTollbarState();
}

void QXPhotoBrowser::photoViewImageFinishLoad(QXPhotoView&)
{
    if (m_toolbar)
        m_toolbar->setCurrentPhotoIndex(m_currentPhotoIndex);
}

// First half of closing: the status bar returns to its earlier state and the clear background lets
// the host screen show behind the photo. The page and the browser stay until
// photoViewDidEndZoom().
void QXPhotoBrowser::photoViewSingleTap(QXPhotoView&)
{
    platform::ui::Application::sharedApplication().setStatusBarHidden(m_statusBarHiddenInited);
    if (auto root = viewIfLoaded())
        root->setBackgroundColor(platform::Color::clear());
    if (m_toolbar)
        m_toolbar->removeFromSuperview();
}

void QXPhotoBrowser::photoViewDidEndZoom(QXPhotoView&)
{
    // The parent may hold the last strong reference, so this one keeps the browser alive until the
    // method returns.
    auto keep = shared_from_this();
    if (auto root = viewIfLoaded())
        root->removeFromSuperview();
    removeFromParent();
}

}
