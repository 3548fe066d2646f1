/*
 * Shows a photo library as a grid with a bar of chosen photos beneath it, and hands the chosen
 * pictures to the caller. A tap in the grid, on a bar thumbnail or a camera shot ends in a change
 * to m_picks, followed by selectionDidChange, which rebuilds the marks and the bar from that list.
 * m_selected mirrors the album part of m_picks, so the two are changed together. done() freezes
 * the choice through m_finishing and starts a PickedPhotos load; either onPicked takes it over at
 * once, or finish() runs when it is prepared and calls onDone. The picker has to be owned by a
 * shared_ptr before its view loads, because the callbacks hold it weakly through shared_from_this.
 */
#include "platform/devices/PhotoPickerController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace platform {

namespace {

constexpr int kColumns = 4;
constexpr double kGap = 2;
constexpr double kMarkSide = 22;
constexpr double kMarkInset = 4;
// Both the height of the bar and the strip layoutGrid leaves free at the bottom of the view, so
// the grid's last row is not covered.
constexpr double kBarHeight = 60;
constexpr double kBarThumbnail = 44;
constexpr double kBarGap = 8;
constexpr double kCountWidth = 76;

Color pickedTint() { return Color::hex("#1AAD19"); }

// The round mark in a photo's corner: its place in the pick order on green when chosen, an empty
// ring when it may be chosen.
std::shared_ptr<ui::Label> pickMark(int number, double side)
{
    // `side` is the side of the tile: on a tile of 92.25 points the mark starts at x = 92.25 - 22
    // - 4 = 66.25. The radius of half its side makes the square label a circle.
    auto mark = ui::Label::make(Rect(side - kMarkSide - kMarkInset, kMarkInset, kMarkSide, kMarkSide));
    mark->setCornerRadius(kMarkSide / 2);
    mark->setClipsToBounds(true);
    mark->setBorderWidth(1.5);
    mark->setBorderColor(Color::white());
    mark->setTextAlignment(TextAlignment::Center);
    mark->setFont(Font::boldSystemFont(13));
    mark->setTextColor(Color::white());
    if (number > 0) {
        mark->setBackgroundColor(pickedTint());
        mark->setText(std::to_string(number));
    } else {
        mark->setBackgroundColor(Color::black().withAlpha(0.2));
    }
    return mark;
}

// A taken photo drawn to fill the size, centred, as the album's thumbnails are.
std::shared_ptr<const Image> filled(const std::shared_ptr<const Image>& image, Size size)
{
    // Guards the divisions below; a missing or empty image yields no thumbnail.
    if (!image || size.width <= 0 || size.height <= 0 || image->size().width <= 0 || image->size().height <= 0)
        return nullptr;
    // The larger ratio covers the whole size and lets the other side overflow. A 400 by 300 image
    // in a 44 point square gets max(0.11, 0.147), is drawn about 58.7 by 44 and starts at x =
    // -7.3, so both ends are cut equally.
    const double factor = std::max(size.width / image->size().width, size.height / image->size().height);
    const Size drawn{image->size().width * factor, image->size().height * factor};
    ImageContext context(size, image->scale(), true);
    context.drawImage(*image, Rect((size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height));
    return std::move(context).takeImage();
}

}

// Feeds the grid from the picker's own state and sends taps back to it. Index paths count the
// camera item while assets and picks do not, so offset() is subtracted wherever a path becomes an
// asset index: with the camera shown, item 3 is asset 2.
class PhotoPickerController::Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
public:
    explicit Source(PhotoPickerController& owner) : m_owner(owner) {}
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(m_owner.m_assets.size()) + offset(); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view, ui::IndexPath path) override
    {
        const bool camera = path.item() < offset();
        const double side = m_owner.m_side;
        auto cell = view.dequeueReusableCell(camera ? "camera" : "photo", path);
        // A reused cell still carries the previous photo's views. Removing them also lets the old
        // image view expire, which is how a thumbnail still on its way learns that it is no longer
        // wanted. The loop walks a copy because removal changes the subview list.
        for (auto& subview : std::vector(cell->contentView()->subviews()))
            subview->removeFromSuperview();
        auto image = ui::ImageView::make(Rect(0, 0, side, side));
        if (camera) {
            cell->contentView()->setBackgroundColor(Color::gray(0.9));
            image->setImage(m_owner.m_cameraImage);
        } else {
            cell->contentView()->setBackgroundColor(Color::gray(0.93));
            showThumbnail(image, m_owner.m_assets[size_t(path.item() - offset())], {side, side});
        }
        cell->contentView()->addSubview(image);
        if (!camera) {
            const int number = m_owner.pickNumber(path.item() - offset());
            if (number > 0) {
                auto veil = ui::View::make(Rect(0, 0, side, side));
                veil->setBackgroundColor(Color::white().withAlpha(0.3));
                veil->setBorderWidth(2);
                veil->setBorderColor(pickedTint());
                cell->contentView()->addSubview(veil);
            }
            // Added after the picture and the veil, so the mark is drawn on top of both.
            cell->contentView()->addSubview(pickMark(number, side));
        }
        return cell;
    }
    // A kept thumbnail shows at once; any other is made on a worker and shows when it arrives, if
    // its cell still shows that photo.
    void showThumbnail(const std::shared_ptr<ui::ImageView>& image, const PhotoAsset& asset, Size size)
    {
        // Two levels of emptiness: no value means the thumbnail was never made, while a value
        // holding nullptr means it was tried and did not decode.
        if (auto kept = m_owner.m_library->cachedThumbnail(asset, size)) {
            // A photo deleted since it was listed shows as an empty tile, as before.
            if (*kept || !m_owner.m_library->isDeleted(asset))
                showPicture(*image, *kept);
            return;
        }
        // Only the cell's content view keeps the image view alive once the cell is filled. The
        // weak pointer therefore serves both as the test for showing the result and as the answer
        // to whether the work is still needed.
        std::weak_ptr<ui::ImageView> weak = image;
        m_owner.m_library->loadThumbnail(asset, size,
            [weak](std::shared_ptr<const Image> thumbnail) {
                if (auto shown = weak.lock())
                    showPicture(*shown, std::move(thumbnail));
            },
            [weak] { return !weak.expired(); });
    }
    // A photo that does not decode says so on its tile, so a parent knows before picking it.
    static void showPicture(ui::ImageView& tile, std::shared_ptr<const Image> picture)
    {
        if (!picture) {
            tile.addSubview(makeUnreadablePhotoMark(tile.bounds()));
            return;
        }
        tile.setImage(std::move(picture));
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) override
    {
        if (path.item() < offset())
            m_owner.openCamera();
        else
            m_owner.toggleItem(path.item() - offset());
    }

private:
    int offset() const { return m_owner.m_showsCamera ? 1 : 0; }

    // A plain reference, since the picker owns this object; it must not be used after the picker
    // is gone.
    PhotoPickerController& m_owner;
};

// The maximum is at least 1: a count of 0 or less still allows one photo.
PhotoPickerController::PhotoPickerController(std::shared_ptr<PhotoLibrary> library, int maximumCount)
    : m_library(std::move(library)), m_maximum(std::max(1, maximumCount))
{
}

// Builds the views in an order the other methods rely on: m_layout and m_collection exist before
// layoutGrid touches them, and m_bar with its strip and label before the first selectionDidChange.
void PhotoPickerController::loadView()
{
    ViewController::loadView();
    // Read once. Picks and selected items are indices into this list, so replacing it while
    // something is chosen would make them point at other photos.
    m_assets = m_library->assets();
    m_layout = std::make_shared<ui::CollectionViewFlowLayout>();
    m_layout->setMinimumInteritemSpacing(kGap);
    m_layout->setMinimumLineSpacing(kGap);
    m_collection = ui::CollectionView::make(view()->bounds(), m_layout);
    m_collection->setBackgroundColor(Color::white());
    m_collection->setAlwaysBounceVertical(true);
    layoutGrid();
    m_source = std::make_shared<Source>(*this);
    m_collection->registerCell("photo", [] { return ui::CollectionViewCell::make(); });
    m_collection->registerCell("camera", [] { return ui::CollectionViewCell::make(); });
    m_collection->setDataSource(m_source);
    m_collection->setDelegate(m_source);
    view()->addSubview(m_collection);

    m_bar = ui::View::make();
    m_bar->setBackgroundColor(Color::white());
    auto hairline = ui::View::make(Rect(0, 0, view()->bounds().width(), 0.5));
    hairline->setBackgroundColor(Color::gray(0.85));
    m_bar->addSubview(hairline);
    m_strip = ui::ScrollView::make();
    m_strip->setShowsHorizontalScrollIndicator(false);
    m_bar->addSubview(m_strip);
    m_countLabel = ui::Label::make();
    m_countLabel->setFont(Font::systemFont(15));
    m_countLabel->setTextAlignment(TextAlignment::Center);
    m_bar->addSubview(m_countLabel);
    view()->addSubview(m_bar);
    layoutSelectionBar();
    selectionDidChange();
}

void PhotoPickerController::viewDidLayoutSubviews()
{
    layoutSelectionBar();
}

// How far the navigation bar reaches into the view. A bar ending at 64 gives 64 for a view
// starting at 0, and 0 for a view that already starts at 64.
double PhotoPickerController::topBarBottom()
{
    auto stack = navigationController();
    if (!stack || stack->isNavigationBarHidden() || !stack->navigationBar())
        return 0;
    return std::max(0.0, stack->navigationBar()->frame().maxY() - view()->frame().minY());
}

// Four columns filling the width; sides in quarter points, so the columns add up exactly.
void PhotoPickerController::layoutGrid()
{
    const Rect bounds = view()->bounds();
    const double top = topBarBottom();
    m_collection->setFrame({bounds.minX(), bounds.minY() + top, bounds.width(), std::max(0.0, bounds.height() - top - kBarHeight)});
    // For a width of 375: 375 - 3 * 2 = 369, divided by 4 is 92.25, and 4 * 92.25 + 6 is 375
    // again. Rounding down keeps the four columns from exceeding the width, which would push the
    // last one to the next row.
    const double side = std::max(1.0, std::floor((bounds.width() - kGap * (kColumns - 1)) / kColumns * 4) / 4);
    // Layout passes come often; the cells are reloaded only when the tile size really changed,
    // since their contents are laid out for m_side.
    if (side != m_side) {
        m_side = side;
        m_layout->setItemSize({side, side});
        m_collection->reloadData();
    }
}

void PhotoPickerController::layoutSelectionBar()
{
    // Layout may be asked for before loadView has made the bar.
    if (!m_bar)
        return;
    const Rect bounds = view()->bounds();
    layoutGrid();
    m_bar->setFrame({bounds.minX(), bounds.maxY() - kBarHeight, bounds.width(), kBarHeight});
    m_countLabel->setFrame({bounds.width() - kCountWidth, 0, kCountWidth, kBarHeight});
    m_strip->setFrame({0, 0, std::max(0.0, bounds.width() - kCountWidth), kBarHeight});
}

// Counts taken photos in the order without matching them: after album photo 5, a camera shot and
// album photo 2, photo 2 gets number 3 and no tile shows number 2.
int PhotoPickerController::pickNumber(int item) const
{
    for (std::size_t i = 0; i < m_picks.size(); ++i)
        if (!m_picks[i].taken && m_picks[i].item == item)
            return int(i) + 1;
    return 0;
}

void PhotoPickerController::unpick(std::size_t pick)
{
    if (m_finishing || pick >= m_picks.size())
        return;
    // A taken photo has item -1 and was never in m_selected. This must come before the erase
    // below, which destroys the pick being read.
    if (!m_picks[pick].taken)
        std::erase(m_selected, m_picks[pick].item);
    m_picks.erase(m_picks.begin() + std::ptrdiff_t(pick));
    selectionDidChange();
}

// Redraws everything that depends on the choice; call it after each change to m_picks. Numbers
// after a removed pick move down, so the grid is reloaded and the bar rebuilt as a whole rather
// than patched.
void PhotoPickerController::selectionDidChange()
{
    if (!m_bar)
        return;
    m_collection->reloadData();
    for (auto& thumbnail : std::vector(m_strip->subviews()))
        thumbnail->removeFromSuperview();
    const Size side{kBarThumbnail, kBarThumbnail};
    const double top = (kBarHeight - kBarThumbnail) / 2;
    std::weak_ptr<PhotoPickerController> weak = std::static_pointer_cast<PhotoPickerController>(shared_from_this());
    for (std::size_t i = 0; i < m_picks.size(); ++i) {
        const auto& pick = m_picks[i];
        auto thumbnail = ui::Button::make();
        // Thumbnails stand 52 points apart: the third (i = 2) starts at 8 + 2 * 52 = 112.
        thumbnail->setFrame({kBarGap + double(i) * (kBarThumbnail + kBarGap), top, kBarThumbnail, kBarThumbnail});
        thumbnail->setBackgroundColor(Color::gray(0.9));
        if (pick.taken)
            thumbnail->setImage(filled(pick.taken, side));
        else
            showBarThumbnail(thumbnail, m_assets[size_t(pick.item)]);
        thumbnail->setClipsToBounds(true);
        thumbnail->setCornerRadius(3);
        // The captured index stays right only because the buttons are made anew whenever m_picks
        // changes.
        thumbnail->addTarget(ui::Control::TouchUpInside, [weak, i](ui::Control&) {
            if (auto self = weak.lock())
                self->unpick(i);
        });
        m_strip->addSubview(thumbnail);
    }
    m_strip->setContentSize({kBarGap + double(m_picks.size()) * (kBarThumbnail + kBarGap), kBarHeight});
    m_countLabel->setText("已选 " + std::to_string(m_picks.size()) + "/" + std::to_string(m_maximum));
    m_countLabel->setTextColor(int(m_picks.size()) >= m_maximum ? pickedTint() : Color::gray(0.4));
}

// The grid's thumbnail of the photo, reduced: a pick shows in the bar in the same frame as its mark.
void PhotoPickerController::showBarThumbnail(const std::shared_ptr<ui::Button>& button, const PhotoAsset& asset)
{
    const Size side{kBarThumbnail, kBarThumbnail};
    // The size must be the grid's own m_side to find the thumbnail the tile uses. Without a usable
    // one, a bar-sized thumbnail is loaded and appears later.
    if (auto grid = m_library->cachedThumbnail(asset, {m_side, m_side}); grid && *grid) {
        button->setImage(filled(*grid, side));
        return;
    }
    std::weak_ptr<ui::Button> weak = button;
    m_library->loadThumbnail(asset, side,
        [weak](std::shared_ptr<const Image> thumbnail) {
            if (auto shown = weak.lock())
                shown->setImage(std::move(thumbnail));
        },
        [weak] { return !weak.expired(); });
}

bool PhotoPickerController::toggleItem(int item)
{
    if (m_finishing || item < 0 || item >= int(m_assets.size()))
        return false;
    // Removing a pick is tried before the maximum is checked, so a full choice can still be
    // reduced.
    auto found = std::find(m_selected.begin(), m_selected.end(), item);
    if (found != m_selected.end()) {
        m_selected.erase(found);
        std::erase_if(m_picks, [item](const Pick& pick) { return !pick.taken && pick.item == item; });
        selectionDidChange();
        return true;
    }
    if (refuseAtMaximum())
        return false;
    m_selected.push_back(item);
    m_picks.push_back({item, nullptr});
    selectionDidChange();
    return true;
}

// Also reports the refusal through onMaximumReached, so ask only when a photo is really about to
// be added.
bool PhotoPickerController::refuseAtMaximum() const
{
    // Taken photos count toward the maximum as album photos do.
    if (int(m_picks.size()) < m_maximum)
        return false;
    if (onMaximumReached)
        onMaximumReached(m_maximum);
    return true;
}

void PhotoPickerController::setShowsCameraItem(bool shows, CameraFactory factory)
{
    // Safe to change with photos chosen: picks hold asset indices, which do not move when the
    // camera item shifts the grid by one.
    m_showsCamera = shows;
    m_cameraFactory = std::move(factory);
    if (m_collection)
        m_collection->reloadData();
}

bool PhotoPickerController::openCamera()
{
    if (m_finishing || !m_showsCamera || refuseAtMaximum())
        return false;
    auto camera = m_cameraFactory ? m_cameraFactory() : CameraController::make();
    if (!camera || !camera->isAvailable())
        return false;
    std::weak_ptr<PhotoPickerController> weak = std::static_pointer_cast<PhotoPickerController>(shared_from_this());
    std::weak_ptr<CameraController> weakCamera = camera;
    // The camera keeps this callback, so capturing the camera strongly would make it own itself
    // and never be freed. It is dismissed even if the picker is gone or addTaken drops the
    // picture.
    camera->onPicture = [weak, weakCamera](std::shared_ptr<const Image> picture) {
        if (auto self = weak.lock())
            self->addTaken(std::move(picture));
        if (auto shown = weakCamera.lock())
            shown->dismiss(true);
    };
    camera->onCancel = [weakCamera] {
        if (auto shown = weakCamera.lock())
            shown->dismiss(true);
    };
    present(camera, true);
    return true;
}

void PhotoPickerController::addTaken(std::shared_ptr<const Image> image)
{
    // The camera was opened with room left; the check again covers a picture that arrives late.
    if (!image || m_finishing || int(m_picks.size()) >= m_maximum)
        return;
    m_picks.push_back({-1, std::move(image)});
    selectionDidChange();
}

// Starts handing over the choice; a second call while one is under way does nothing. An empty
// choice goes through as well and yields an empty list.
void PhotoPickerController::done()
{
    if (m_finishing)
        return;
    m_finishing = true;
    std::vector<PickedPhotos::Photo> photos;
    for (const auto& pick : m_picks) {
        // The vector gets one entry per pick in pick order, which is what lets pickedImages() line
        // up with picks(). Taken photos already have their image and enter as Ready.
        if (pick.taken)
            photos.push_back({std::nullopt, pick.taken, PickedPhotos::State::Ready});
        else
            photos.push_back({m_assets[size_t(pick.item)], nullptr, PickedPhotos::State::Preparing});
    }
    auto picked = PickedPhotos::load(m_library, std::move(photos));
    if (onPicked) {
        // Handed on still being prepared: the choice stays fixed until the caller closes the picker.
        onPicked(std::move(picked));
        return;
    }
    m_loading = picked;
    std::weak_ptr<PhotoPickerController> weak = std::static_pointer_cast<PhotoPickerController>(shared_from_this());
    // The load stores this observer, so a strong capture would keep the load alive through itself.
    std::weak_ptr<PickedPhotos> loading = picked;
    auto finishWhenPrepared = [weak, loading](std::size_t) {
        auto self = weak.lock();
        // The comparison with m_loading also makes finish() run once per load: finish() empties
        // m_loading, so a further notice no longer matches.
        auto load = loading.lock();
        // A load dropped by a cancel or a later done() is not this picker's any more.
        if (self && load && self->m_finishing && self->m_loading == load && load->isPrepared())
            self->finish();
    };
    // Nothing may be left to notify an observer about, as when only taken photos were chosen.
    // Going through the main queue keeps onDone from running inside done().
    if (picked->isPrepared())
        dispatch::mainQueue().async([finishWhenPrepared] { finishWhenPrepared(0); });
    else
        picked->observe(finishWhenPrepared);
}

// Requires m_loading to be set, which done()'s check ensures. The state is reset and the results
// stored before onDone runs, so the callback can read pickedImages() and unreadableCount(), or
// call done() again.
void PhotoPickerController::finish()
{
    const auto loaded = std::exchange(m_loading, nullptr);
    m_finishing = false;
    m_pickedImages.clear();
    m_unreadableCount = loaded->unreadableCount();
    std::vector<std::shared_ptr<const Image>> images;
    for (const auto& photo : loaded->photos()) {
        m_pickedImages.push_back(photo.image);
        // A photo deleted while the picker was open is left out rather than handed back empty.
        if (photo.image)
            images.push_back(photo.image);
    }
    if (onDone)
        onDone(std::move(images));
}

// Clearing m_loading turns a late notice from the dropped load into a no-op. This is also what
// unlocks the choice after onPicked, where m_finishing stays set. The picks themselves are kept.
void PhotoPickerController::cancel()
{
    m_finishing = false;
    m_loading.reset();
    if (onCancel)
        onCancel();
}

}
