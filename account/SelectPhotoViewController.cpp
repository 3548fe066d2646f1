/*
 * Shows a grid with a camera tile followed by the album's photos, and turns one choice into a
 * small square avatar. A tapped photo is decoded at reduced size by the library, while a camera
 * shot is saved and scaled here; both then meet in pushCropper. The cropper answers through
 * cropperDidFinish, which makes the avatar and hands it to the two blocks, or through
 * cropperDidCancel, which returns to the grid. The photo list and the library are set by
 * readAlbumList, and item numbers run one ahead of the list because of the camera tile.
 */
#include "account/SelectPhotoViewController.h"

#include "account/AvatarCropViewController.h"
#include "account/MineKeys.h"
#include "account/SelectPhotoCollectionViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/NavigationController.h"
#include "shell/AlbumPicker.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kMaxSide = 640;
constexpr double kAvatarSide = 200;
// What a photo's tile shows until its thumbnail arrives, as the publish picker's.
const platform::Color kPlaceholderGrey = platform::Color::gray(0.93);

// A static inside the function is built at the first call, so a factory can be set at any point of
// start-up. It is shared by all pickers in the process.
platform::Guarded<SelectPhotoViewController::CameraFactory>& cameraFactory()
{
    static platform::Guarded<SelectPhotoViewController::CameraFactory> factory;
    return factory;
}

platform::Guarded<SelectPhotoViewController::PhotoLibraryFactory>& libraryFactory()
{
    static platform::Guarded<SelectPhotoViewController::PhotoLibraryFactory> factory;
    return factory;
}

}

std::shared_ptr<SelectPhotoViewController> SelectPhotoViewController::make()
{
    return std::make_shared<SelectPhotoViewController>();
}

void SelectPhotoViewController::setCameraFactory(CameraFactory factory)
{
    cameraFactory().set(std::move(factory));
}

void SelectPhotoViewController::setPhotoLibraryFactory(PhotoLibraryFactory factory)
{
    libraryFactory().set(std::move(factory));
}

// The shorter side becomes 640 and the longer follows: 1200 x 800 gives 960 x 640, and 800 x 1200
// gives 640 x 960. A null picture, or one less than 640 pixels wide, comes back as the same
// pointer without being redrawn.
SelectPhotoViewController::Picture SelectPhotoViewController::imageByScalingToMaxSize(const Picture& picture)
{
    if (!picture || picture->pixelWidth() < kMaxSide)
        return picture;
    const double width = picture->pixelWidth();
    const double height = picture->pixelHeight();
    const platform::Size target = width > height ? platform::Size{width * kMaxSide / height, kMaxSide}
                                                 : platform::Size{kMaxSide, height * kMaxSide / width};
    return imageByScalingAndCroppingForSourceImage(picture, target);
}

SelectPhotoViewController::Picture SelectPhotoViewController::imageByScalingAndCroppingForSourceImage(
    const Picture& picture, platform::Size targetSize)
{
    // An empty target or a missing picture gives null after a log line, so callers have to test
    // the result.
    if (!picture || targetSize.width <= 0 || targetSize.height <= 0) {
        platform::Log::write("could not scale image");
        return nullptr;
    }
    const double width = picture->pixelWidth();
    const double height = picture->pixelHeight();
    // The larger of the two ratios makes the picture cover the target on both sides. For 1200 x
    // 800 into 200 x 200 the ratios are 0.167 and 0.25, so it is drawn at 300 x 200 from x = -50,
    // losing 50 on the left and on the right.
    const double factor = std::max(targetSize.width / width, targetSize.height / height);
    const double drawnWidth = width * factor;
    const double drawnHeight = height * factor;
    platform::ImageContext context(targetSize, 1, false);
    context.drawImage(*picture, platform::Rect{(targetSize.width - drawnWidth) / 2, (targetSize.height - drawnHeight) / 2,
                                               drawnWidth, drawnHeight});
    auto scaled = context.image();
    if (!scaled)
        platform::Log::write("could not scale image");
    return scaled;
}

void SelectPhotoViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::white());
    setView(root);
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(1);
    layout->setMinimumInteritemSpacing(1);
    // Created with an empty frame; viewDidLayoutSubviews gives it its place once the root view has
    // its bounds.
    m_selectPhotoCollectView = platform::ui::CollectionView::make({}, layout);
    m_selectPhotoCollectView->setBackgroundColor(platform::Color::white());
    root->addSubview(m_selectPhotoCollectView);
}

void SelectPhotoViewController::viewDidLayoutSubviews()
{
    const auto b = view()->bounds();
    // The top 64 points stay free, and the height shrinks by the same amount so that the grid
    // still ends at the bottom edge.
    m_selectPhotoCollectView->setFrame({0, 64, b.width(), b.height() - 64});
}

void SelectPhotoViewController::viewDidLoad()
{
    // Taking shared_from_this needs a controller already owned by a shared pointer, as make()
    // provides. The weak form keeps the grid and the button from owning the controller that owns
    // them.
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    // The cell type must be registered before the grid first asks for a cell under this
    // identifier.
    m_selectPhotoCollectView->registerCell(kSelectPhotoCellIdentifier, [] { return SelectPhotoCollectionViewCell::make(); });
    m_selectPhotoCollectView->setDataSource(weak);
    m_selectPhotoCollectView->setDelegate(weak);
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::string(kTextCancel), std::nullopt, std::nullopt, platform::weakAction(weak, &SelectPhotoViewController::popClick)));
    readAlbumList();
}

void SelectPhotoViewController::readAlbumList()
{
    const auto factory = libraryFactory().get();
    // Each call builds its library anew, from the factory if one is set. The member keeps it alive
    // for the thumbnail and decoding requests that come later.
    m_library = factory ? factory() : std::make_shared<platform::PhotoLibrary>();
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    m_library->requestAuthorization([weak](platform::PhotoLibrary::AuthorizationStatus status) {
        auto self = weak.lock();
        // Without permission the photo list stays as it was, empty on a first run, so the grid
        // offers just the camera tile.
        if (!self || status != platform::PhotoLibrary::AuthorizationStatus::Authorized)
            return;
        // The list must be replaced before the reload, since the item count and the cells are read
        // from it.
        self->m_photos = self->m_library->assets();
        self->m_selectPhotoCollectView->reloadData();
        self->m_selectPhotoCollectView->setAlpha(1);
        if (!self->m_photos.empty())
            self->m_selectPhotoCollectView->scrollToItem(platform::ui::IndexPath::forItem(0, 0), false);
    });
}

// Dismisses the navigation controller as a whole rather than going back one screen. Outside a
// navigation controller it does nothing.
void SelectPhotoViewController::popClick()
{
    if (auto navigation = navigationController())
        navigation->dismiss(true);
}

int SelectPhotoViewController::numberOfItemsInSection(platform::ui::CollectionView&, int)
{
    // The extra item is the camera tile, so an empty album still gives one item.
    return static_cast<int>(m_photos.size()) + 1;
}

std::shared_ptr<platform::ui::CollectionViewCell> SelectPhotoViewController::cellForItemAtIndexPath(
    platform::ui::CollectionView& collection, platform::ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SelectPhotoCollectionViewCell>(
        collection.dequeueReusableCell(kSelectPhotoCellIdentifier, path));
    if (!cell)
        return cell;
    // The token is renewed before the camera tile is told apart, so a thumbnail still on its way
    // for the cell's earlier photo cannot land on the camera picture either.
    const auto shown = cell->showPhoto();
    // A reused cell may still carry the mark of the photo it showed before.
    cell->setUnreadable(false);
    if (path.item() == 0) {
        cell->iconImageView()->setBackgroundColor(platform::Color::clear());
        cell->iconImageView()->setImage(imageWithName(std::string(kImageEditCamera)));
        return cell;
    }
    cell->iconImageView()->setBackgroundColor(kPlaceholderGrey);
    // Item 1 is the first photo, at index 0. Item 0 has already returned above, so the subtraction
    // cannot go below zero.
    const auto& asset = m_photos[static_cast<std::size_t>(path.item() - 1)];
    const double side = platform::Screen::main().bounds().width() / static_cast<double>(columns());
    // A thumbnail already at hand is shown at once, without a pass through the grey tile. The size
    // asked for is the same as in the load below.
    if (auto kept = m_library->cachedThumbnail(asset, {side, side})) {
        showThumbnail(*cell, asset, std::move(*kept));
        return cell;
    }
    // Clears the picture left from the cell's earlier use, so the grey shows while the new one
    // loads.
    cell->iconImageView()->setImage(nullptr);
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    std::weak_ptr<SelectPhotoCollectionViewCell> weakCell = cell;
    // Neither callback keeps the controller or the cell alive. The first shows the result if both
    // still exist and the token is current; the second lets the library ask whether the thumbnail
    // is still wanted.
    m_library->loadThumbnail(asset, {side, side},
        [weak, weakCell, shown, asset](std::shared_ptr<const platform::Image> thumbnail) {
            auto self = weak.lock();
            auto tile = weakCell.lock();
            if (self && tile && !shown.expired())
                self->showThumbnail(*tile, asset, std::move(thumbnail));
        },
        [shown] { return !shown.expired(); });
    return cell;
}

void SelectPhotoViewController::showThumbnail(SelectPhotoCollectionViewCell& cell, const platform::PhotoAsset& asset,
                                              std::shared_ptr<const platform::Image> thumbnail)
{
    // A photo deleted since it was listed shows as an empty tile; one that is there but does not
    // decode says so before it is tapped.
    cell.setUnreadable(!thumbnail && !m_library->isDeleted(asset));
    // The move empties the pointer, so the test for a missing thumbnail has to come first. A null
    // image clears the tile.
    cell.iconImageView()->setImage(std::move(thumbnail));
}

std::optional<platform::Size> SelectPhotoViewController::sizeForItemAtIndexPath(platform::ui::CollectionView&,
                                                                                platform::ui::IndexPath)
{
    const double width = platform::Screen::main().bounds().width() / static_cast<double>(columns());
    // One point less in width leaves room for the spacing. At 375 points and three columns each
    // tile is 124 x 125, and three tiles with two gaps of 1 take 374.
    return platform::Size{width - 1, width};
}

void SelectPhotoViewController::didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath path)
{
    if (path.item() == 0) {
        openCamera();
        return;
    }
    const auto index = static_cast<std::size_t>(path.item() - 1);
    // One photo at a time: a second tap while the first decodes would push a second cropper.
    if (index >= m_photos.size() || m_decodingChoice)
        return;
    // Set before the request and cleared first thing in its answer, so a photo that fails to
    // decode does not block the next tap.
    m_decodingChoice = true;
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    // The cropper works on the 640 rule's picture: a short side of 640 pixels is all it needs.
    m_library->loadImages({m_photos[index]}, platform::DecodeTarget::forView({kMaxSide, kMaxSide}, 1, platform::DecodeTarget::Fit::Cover),
        [weak, asset = m_photos[index]](std::vector<std::shared_ptr<const platform::Image>> reduced) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_decodingChoice = false;
            if (!reduced.empty() && reduced.front())
                self->pushCropper(reduced.front());
            else if (!self->m_library->isDeleted(asset))
                AlbumPicker::tellUnreadable(1);
        },
        imageByScalingToMaxSize);
}

void SelectPhotoViewController::openCamera()
{
    // A factory may return null, and a device may have no camera; in both cases the tap has no
    // effect.
    const auto factory = cameraFactory().get();
    auto camera = factory ? factory() : platform::CameraController::make();
    if (!camera || !camera->isAvailable())
        return;
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    std::weak_ptr<platform::CameraController> weakCamera = camera;
    // The camera stores these handlers itself, so a strong pointer to it inside them would keep it
    // alive for good.
    camera->onPicture = [weak, weakCamera](std::shared_ptr<const platform::Image> picture) {
        if (auto self = weak.lock())
            self->cameraDidTake(weakCamera.lock(), picture);
    };
    camera->onCancel = [weakCamera] {
        if (auto shown = weakCamera.lock())
            shown->dismiss(true);
    };
    present(camera, true);
}

void SelectPhotoViewController::cameraDidTake(const std::shared_ptr<platform::CameraController>& camera, const Picture& picture)
{
    if (!picture)
        return;
    // The shot goes to the album at full size, before it is reduced for the cropper.
    if (m_library)
        m_library->save(*picture);
    const auto reduced = imageByScalingToMaxSize(picture);
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    // The cropper is pushed from the dismissal's completion, once the camera has left the screen.
    // If the camera object is already gone there is nothing to wait for and the push follows
    // directly.
    const auto afterCamera = [weak, reduced] {
        if (auto self = weak.lock())
            self->pushCropper(reduced);
    };
    if (camera)
        camera->dismiss(true, afterCamera);
    else
        afterCamera();
}

void SelectPhotoViewController::pushCropper(const Picture& picture)
{
    // Scaling can fail and give null, and then no cropper opens.
    if (!picture)
        return;
    const double width = view()->bounds().width();
    // The crop area is a square as wide as the view, starting kCropTop points from its top.
    auto cropper = AvatarCropViewController::make(picture, platform::Rect{0, kCropTop, width, width}, kMaximumZoom);
    std::weak_ptr<SelectPhotoViewController> weak = std::static_pointer_cast<SelectPhotoViewController>(shared_from_this());
    cropper->setOnFinish(platform::weakAction(weak, &SelectPhotoViewController::cropperDidFinish));
    cropper->setOnCancel(platform::weakAction(weak, &SelectPhotoViewController::cropperDidCancel));
    if (auto navigation = navigationController())
        navigation->pushViewController(cropper, true);
}

void SelectPhotoViewController::cropperDidFinish(const Picture& square)
{
    const auto avatar = imageWithImageScaledToSize(square, {kAvatarSide, kAvatarSide});
    // This block runs before the dismissal starts, the other one after it has ended, and both get
    // the same picture.
    if (m_confirmedPhotoBlock)
        m_confirmedPhotoBlock(avatar);
    // The completion holds its own copies of the block and the avatar, so it does not depend on
    // the picker still existing when the closing ends.
    auto block = m_selectPhotoBlock;
    auto navigation = navigationController();
    if (!navigation) {
        if (block)
            block(avatar);
        return;
    }
    navigation->dismiss(true, [block, avatar] {
        if (block)
            block(avatar);
    });
}

void SelectPhotoViewController::cropperDidCancel()
{
    // Goes back one screen, to the grid, where another photo can be chosen.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

}
