/*
 * Pages through the picked photos in a horizontal collection and removes the one on screen after a
 * confirmation. setPhotos stores the list and reloads the collection, whose cells wrap each photo
 * in a scroll view. When scrolling settles, m_currentPage and m_index take the page at rest; the
 * delete button raises an alert, and its answer removes the photo at m_index. The remaining photos
 * are then reported and reloaded, or the screen is popped when none are left. The start page must
 * be set before the view loads, because viewDidLoad copies it to m_index.
 */
#include "kit/DeletePhotoBrowserViewController.h"

#include "core/Keys.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "kit/ImageNamed.h"

#include <algorithm>
#include <cmath>

namespace vq {

namespace {

// Matches deleteAsset, where the confirm title follows the cancel title; the alert callback
// ignores other indexes.
constexpr long kConfirmIndex = 1;

}

void DeletePhotoBrowserViewController::viewDidLoad()
{
    m_index = m_currentPage;
    m_isEditing = true;
    view()->setBackgroundColor(platform::Color::black());
    // Each photo fills the screen behind the bar, which a tap hides and shows.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setbtn();
}

void DeletePhotoBrowserViewController::setbtn()
{
    m_deleleBtn = platform::ui::Button::make({0, 0, 30, 30});
    m_deleleBtn->titleLabel()->setFont(platform::Font::systemFont(16));
    m_deleleBtn->setImage(imageWithName(std::string(kDeleteImage)));
    m_deleleBtn->setAccessibilityIdentifier("DeletePhotoBrowser.delete");
    // The controller owns the button and the button holds this handler, so a shared capture would
    // form a cycle that keeps them all alive.
    std::weak_ptr<DeletePhotoBrowserViewController> weak
        = std::static_pointer_cast<DeletePhotoBrowserViewController>(shared_from_this());
    m_deleleBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto self = weak.lock())
            self->deleteAsset();
    });
    navigationItem().setRightBarButtonItem(platform::ui::BarButtonItem::withCustomView(m_deleleBtn));
}

std::shared_ptr<platform::ui::CollectionView> DeletePhotoBrowserViewController::collectionView()
{
    // The view hierarchy keeps the collection alive and this class holds a weak reference, so it
    // is built on first use and found again on later calls.
    if (auto existing = m_collectionView.lock())
        return existing;
    const platform::Rect bounds = view()->bounds();
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    // Item width plus line spacing equals the collection's width, so one paging step is one photo.
    // In a 375-point view the items are 375 wide, the gap is 20 and the collection is 395.
    layout->setMinimumLineSpacing(kPageGap);
    layout->setItemSize(bounds.size);
    layout->setScrollDirection(platform::ui::CollectionViewFlowLayout::ScrollDirection::Horizontal);
    auto collection = platform::ui::CollectionView::make({0, 0, bounds.width() + kPageGap, bounds.height()}, layout);
    collection->setPagingEnabled(true);
    collection->setShowsHorizontalScrollIndicator(false);
    collection->setShowsVerticalScrollIndicator(false);
    collection->setBounces(true);
    collection->setBackgroundColor(platform::Color::clear());
    auto self = std::static_pointer_cast<DeletePhotoBrowserViewController>(shared_from_this());
    collection->setDataSource(std::static_pointer_cast<platform::ui::CollectionViewDataSource>(self));
    collection->setDelegate(std::static_pointer_cast<platform::ui::CollectionViewDelegate>(self));
    collection->registerCell(kCellIdentifier, [] { return platform::ui::CollectionViewCell::make(); });
    view()->addSubview(collection);
    m_collectionView = collection;
    return collection;
}

void DeletePhotoBrowserViewController::setSheet(std::shared_ptr<platform::ui::AlertController> sheet)
{
    m_sheet = std::move(sheet);
    if (!m_sheet)
        m_isShowShowSheet = false;
}

void DeletePhotoBrowserViewController::setPhotos(std::vector<Photo> photos)
{
    m_photos = std::move(photos);
    reloadData();
}

void DeletePhotoBrowserViewController::reloadData()
{
    auto collection = collectionView();
    collection->reloadData();
    // The offset counts whole collection widths, gap included: index 2 at width 395 gives 790. A
    // negative index, left behind when the only remaining photo is deleted, moves nothing.
    if (m_index >= 0) {
        const platform::Rect frame = collection->frame();
        placeCollectionView(m_index == lastPage() && m_index >= 1 ? -kPageGap : 0, frame.width());
        collection->setContentOffset({double(m_index) * frame.width(), 0});
    }
    setPageLabelPage();
}

void DeletePhotoBrowserViewController::placeCollectionView(double x, double width)
{
    auto collection = collectionView();
    const platform::Rect frame = collection->frame();
    collection->setFrame({x, frame.y(), width, frame.height()});
}

void DeletePhotoBrowserViewController::setPageLabelPage()
{
    setTitle(std::to_string(m_index + 1) + " / " + std::to_string(m_photos.size()));
}

int DeletePhotoBrowserViewController::numberOfItemsInSection(platform::ui::CollectionView&, int)
{
    return int(m_photos.size());
}

std::shared_ptr<platform::ui::CollectionViewCell> DeletePhotoBrowserViewController::cellForItemAtIndexPath(
    platform::ui::CollectionView& collection, platform::ui::IndexPath path)
{
    auto cell = collection.dequeueReusableCell(kCellIdentifier, path);
    const auto item = std::size_t(path.item());
    if (!cell || item >= m_photos.size())
        return cell;
    cell->setBackgroundColor(platform::Color::clear());
    const auto& content = cell->contentView();
    // A reused cell still carries the container of its earlier photo, which would otherwise stay
    // beneath the new one.
    if (!content->subviews().empty())
        content->subviews().back()->removeFromSuperview();
    // A fresh cell is sized by the layout only after it is handed back.
    const platform::Size size = cell->bounds().isEmpty() ? view()->bounds().size : cell->bounds().size;
    auto container = platform::ui::View::make({0, cell->frame().y(), size.width, size.height});
    auto page = PickerPhotoScrollView::make(platform::Screen::main().bounds());
    page->setBackgroundColor(platform::Color::clear());
    page->setPhotoDelegate(std::static_pointer_cast<PickerPhotoScrollViewDelegate>(
        std::static_pointer_cast<DeletePhotoBrowserViewController>(shared_from_this())));
    if (m_sheet || m_isShowShowSheet)
        page->setSheet(m_sheet);
    page->setPhoto(m_photos[item]);
    if (m_photos.size() > 1 && m_currentPage == lastPage() && page->frame().x() >= 0 && !collection.isDragging()) {
        platform::Rect frame = page->frame();
        frame.origin.x = -kPageGap;
        page->setFrame(frame);
    }
    m_photoScrollView = page;
    container->addSubview(page);
    content->addSubview(container);
    // The page on screen is set where scrolling settles, not by whichever cell was made last:
    // the collection makes cells beside the one shown.
    return cell;
}

void DeletePhotoBrowserViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView)
{
    auto collection = m_collectionView.lock();
    if (!collection || &scrollView != collection.get() || scrollView.bounds().width() <= 0)
        return;
    const double width = std::max(collection->frame().width(), platform::Screen::main().size().width);
    // Rounding changes the page at the halfway point: offset 600 over a width of 395 is 1.52 and
    // counts as page 2. With three photos that is the last page, so a drag puts the collection at
    // x -20; without a drag it keeps its present x.
    const auto page = std::int64_t(std::lround(scrollView.contentOffset().x / scrollView.bounds().width()));
    double x = collection->frame().x();
    if (page < lastPage() || m_photos.size() == 1)
        x = 0;
    else if (scrollView.isDragging())
        x = -kPageGap;
    placeCollectionView(x, width);
}

void DeletePhotoBrowserViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView)
{
    const double pageWidth = scrollView.bounds().width() - kPageGap;
    // lastPage() is -1 for an empty list, and std::clamp needs a lower bound no greater than the
    // upper one, so an empty list has to leave here.
    if (pageWidth <= 0 || m_photos.empty())
        return;
    const auto page = std::int64_t(std::trunc(scrollView.contentOffset().x / pageWidth));
    m_currentPage = std::clamp<std::int64_t>(page, 0, lastPage());
    m_index = m_currentPage;
    m_currentIndexPath = platform::ui::IndexPath{0, int(m_index)};
    setPageLabelPage();
}

void DeletePhotoBrowserViewController::deleteAsset()
{
    auto self = std::static_pointer_cast<DeletePhotoBrowserViewController>(shared_from_this());
    platform::ui::AlertView::make(std::string(kDeleteTitle), std::nullopt,
        std::static_pointer_cast<platform::ui::AlertViewDelegate>(self), std::string(kCancelTitle), {kConfirmTitle})
        ->show();
}

void DeletePhotoBrowserViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView&, long index)
{
    // The range check keeps the erase valid even if the photos were replaced while the alert was
    // open.
    if (index != kConfirmIndex || m_index < 0 || m_index > lastPage())
        return;
    m_photos.erase(m_photos.begin() + m_index);
    // Runs before m_index is corrected, and also receives the empty list when the last photo goes.
    if (imageBlock)
        imageBlock(m_photos);
    // Deleting index 2 of three photos leaves lastPage() at 1, so m_index steps back to 1.
    // Deleting index 0 keeps 0, which now names the photo that followed.
    if (m_index > lastPage())
        --m_index;
    if (!m_photos.empty()) {
        reloadData();
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void DeletePhotoBrowserViewController::pickerPhotoScrollViewDidSingleClick(PickerPhotoScrollView&)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
}

void DeletePhotoBrowserViewController::viewWillDisappear(bool)
{
    // The bar belongs to the navigation controller, so one hidden by a tap here would stay hidden
    // on the next screen.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

}
