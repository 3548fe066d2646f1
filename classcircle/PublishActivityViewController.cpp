/*
 * Builds a class-circle post from text and picked photos, then hands it to the outbox and the
 * feed. A send runs in stages: sendAction checks the input through buildPost, whenPrepared waits
 * for pictures still decoding, prepareFiles makes the photo files off the main thread, and
 * photosPrepared either publishes or returns to editing. m_phase gates these stages, so a second
 * tap does nothing while a send is under way. The stages carry their own post and photos and hold
 * the page weakly, which lets a send finish without it. The grid is rebuilt from m_photos by
 * layoutGrid.
 */
#include "classcircle/PublishActivityViewController.h"

#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsPhotoEntries.h"
#include "classcircle/FeedNotices.h"
#include "classcircle/FirstViewController.h"
#include "classcircle/Keys.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Graphemes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecodeQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/AlbumPicker.h"
#include "shell/OutsideServices.h"
#include "shell/TabJumpNotice.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"
#include "kit/DateExtension.h"
#include "kit/DismissKeyboard.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace vq {

namespace {

// The inset surrounds the cells inside the grid, while kGridTop also fixes the text view's height
// in viewDidLoad, so moving the grid resizes the text field with it.
constexpr double kGridInset = 15;
constexpr double kGridSpacing = 10;
constexpr double kGridTop = 140;

// Result of the file work. An empty optional means the files could not be made, and only then does
// `why` decide what the page does next.
struct PreparedPhotos {
    std::optional<std::vector<SendCLassNewsImageModel>> images;
    PhotoEntriesFailure why = PhotoEntriesFailure::None;
};

// A post whose page went while its photos were prepared still goes out (the outbox keeps it until
// sent); only the page's own steps are skipped. Photos that could not be prepared say so.
void sendWithoutPage(SendClassNewsInterface post, PreparedPhotos prepared)
{
    post.images = std::move(prepared.images);
    if (!post.images) {
        Hub::showError(kTextPhotosNotSaved);
        return;
    }
    // Saved before sending starts, the same order photosPrepared and publish follow, so the outbox
    // already holds the post if sending is cut short.
    ClassNewsBusiness::saveUnsentPost(post);
    ClassNewsBusiness::sendNewPostInBackground(post);
}

// The photos with every picture still being prepared in place, those that came to nothing (gone
// from the album, unreadable) left out.
std::vector<PublishMedia> withPreparedPictures(std::vector<PublishMedia> photos)
{
    std::vector<PublishMedia> ready;
    for (auto& item : photos) {
        if (item.preparing) {
            const auto& photo = item.preparing->photos()[item.slot];
            if (!photo.image)
                continue;
            item.image = photo.image;
            item.preparing.reset();
        }
        ready.push_back(std::move(item));
    }
    return ready;
}

bool stillPreparing(const std::vector<PublishMedia>& photos)
{
    return std::any_of(photos.begin(), photos.end(), [](const PublishMedia& item) { return item.preparing && !item.preparing->isPrepared(); });
}

// Runs `then` once no photo is still being prepared (at once when none is). The wait holds the
// photos itself, so a post whose page went meanwhile still goes.
void whenPrepared(std::vector<PublishMedia> photos, std::function<void(std::vector<PublishMedia>)> then)
{
    if (!stillPreparing(photos)) {
        then(withPreparedPictures(std::move(photos)));
        return;
    }
    struct Wait {
        std::vector<PublishMedia> photos;
        std::function<void(std::vector<PublishMedia>)> then;
    };
    // Shared by the callbacks of every observed group, so whichever group finishes last sees the
    // same photos and the same continuation.
    auto wait = std::make_shared<Wait>(Wait{std::move(photos), std::move(then)});
    std::vector<platform::PickedPhotos*> observed;
    for (const auto& item : wait->photos) {
        // Photos picked together share one group, told apart by slot. Observing the group once is
        // enough, since each callback checks all the photos again.
        if (!item.preparing || std::find(observed.begin(), observed.end(), item.preparing.get()) != observed.end())
            continue;
        observed.push_back(item.preparing.get());
        item.preparing->observe([wait](std::size_t) {
            // An empty `then` means the continuation has already run; without this test a later
            // callback would run it a second time with no photos.
            if (!wait->then || stillPreparing(wait->photos))
                return;
            // Taking the photos out lets the picked photos, which hold this wait, go.
            auto next = std::exchange(wait->then, nullptr);
            next(withPreparedPictures(std::exchange(wait->photos, {})));
        });
    }
}

// Strips spaces and tabs at both ends but leaves line breaks, which buildPost removes itself. Text
// made only of blanks gives an empty string.
std::string trimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}

// The page must be owned by a shared_ptr, because viewDidLoad and the asynchronous callbacks use
// shared_from_this and weak_from_this.
std::shared_ptr<PublishActivityViewController> PublishActivityViewController::make()
{
    return std::make_shared<PublishActivityViewController>();
}

// One, two or three rows of four cells. Nine photos and the add cell make ten items, so three rows
// are the most needed.
double PublishActivityViewController::gridHeightFor(std::size_t items)
{
    if (items <= 4)
        return 80;
    if (items <= 8)
        return 160;
    return 220;
}

std::string PublishActivityViewController::cutToLimit(const std::string& text)
{
    // Whole characters only (an accent stays with its letter, a family emoji stays whole), and
    // bytes that are no text never reach the post.
    return platform::graphemes::prefixWithin(text, kMaxCharacters);
}

// Adds photos in the order given and drops those past the ninth. It may run before the view is
// loaded: layoutGrid then does nothing, and viewDidLoad picks up the stored photos and height.
void PublishActivityViewController::insertMediaImage(const std::vector<PublishMedia>& media)
{
    std::vector<std::shared_ptr<platform::PickedPhotos>> preparing;
    for (const auto& item : media) {
        if (m_photos.size() >= kMaxPhotos)
            break;
        m_photos.push_back(item);
        if (item.preparing && std::find(preparing.begin(), preparing.end(), item.preparing) == preparing.end())
            preparing.push_back(item.preparing);
    }
    // Observers are added after the photos are in m_photos, so a callback can find its item. The
    // group keeps the callback, so capturing the group strongly would make it hold itself alive;
    // the page is weak so that decoding does not prolong its life.
    std::weak_ptr<ViewController> weak = weak_from_this();
    for (const auto& picked : preparing) {
        std::weak_ptr<platform::PickedPhotos> weakPicked = picked;
        picked->observe([weak, weakPicked](std::size_t slot) {
            auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
            if (auto photos = weakPicked.lock(); page && photos)
                page->photoPrepared(*photos, slot);
        });
    }
    m_gridHeight = gridHeightFor(gridItemCount());
    layoutGrid();
}

void PublishActivityViewController::photoPrepared(const platform::PickedPhotos& picked, std::size_t slot)
{
    // Matched by group and slot rather than by grid index, because removing an earlier photo
    // shifts the indexes. Nothing is found when the user removed the photo meanwhile or it was
    // past the limit.
    auto found = std::find_if(m_photos.begin(), m_photos.end(),
        [&picked, slot](const PublishMedia& item) { return item.preparing.get() == &picked && item.slot == slot; });
    if (found != m_photos.end()) {
        // A photo that came to nothing leaves the grid: gone from the album, or unreadable (said below).
        if (const auto& image = picked.photos()[slot].image) {
            found->image = image;
            // May drop the page's last hold on the group. The caller's locked pointer keeps
            // `picked` valid for the checks below.
            found->preparing.reset();
        } else {
            m_photos.erase(found);
        }
        m_gridHeight = gridHeightFor(gridItemCount());
        layoutGrid();
    }
    // Runs even when no item was found, so the count of unreadable photos is reported once the
    // whole group is done, whichever slot finishes last.
    if (picked.isPrepared())
        AlbumPicker::tellUnreadable(picked.unreadableCount());
}

bool PublishActivityViewController::isWaitingForPhotos() const
{
    return std::any_of(m_photos.begin(), m_photos.end(), [](const PublishMedia& item) { return item.isPreparing(); });
}

void PublishActivityViewController::loadView()
{
    setView(platform::ui::View::make(platform::Screen::main().bounds()));
}

void PublishActivityViewController::viewDidLoad()
{
    view()->setBackgroundColor(platform::Color::white());
    const double width = platform::Screen::main().bounds().size.width;
    // Starts at 74 and is 140 - 84 = 56 high, so it ends at 130 and leaves 10 points above the
    // grid.
    m_textView = CustomTextView::make(platform::Rect{10, 74, width - 20, kGridTop - 84});
    m_textView->setPlaceHolder(kTextPublishPlaceholder);
    m_textView->setPlaceHolderColor(colorWithHexString("b8b8b8"));
    m_textView->setFont(platform::Font::systemFont(15));
    m_textView->setDelegate(std::static_pointer_cast<PublishActivityViewController>(shared_from_this()));
    view()->addSubview(m_textView);
    m_grid = platform::ui::View::make(platform::Rect{0, kGridTop, width, m_gridHeight});
    view()->addSubview(m_grid);
    setupForDismissKeyboard(shared_from_this());
    std::weak_ptr<ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kImageNavBack), std::string(kImageNavBack), platform::weakAction(weak, &PublishActivityViewController::backAction)));
    navigationItem().setRightBarButtonItem(itemWithTitle(std::string(kTextPublishSend), platform::weakAction(weak, &PublishActivityViewController::sendAction)));
    layoutGrid();
}

void PublishActivityViewController::viewWillAppear(bool)
{
    OutsideServices::shared().pageAnalytics().beginPage(kPagePublish);
    // removePhotoAt lays out the grid without changing its height, so the height catches up here
    // on return from the preview. Going from five items to four takes it from 160 to 80.
    m_gridHeight = gridHeightFor(gridItemCount());
    layoutGrid();
}

void PublishActivityViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPagePublish);
    if (m_textView)
        m_textView->resignFirstResponder();
}

// Rebuilds all cells from m_photos. Cell i shows photo i and the add cell comes last;
// showThumbnail and the tap handlers rely on that order.
void PublishActivityViewController::layoutGrid()
{
    if (!m_grid)
        return;
    const double width = m_grid->superview() ? m_grid->superview()->bounds().size.width : platform::Screen::main().bounds().size.width;
    m_grid->setFrame({0, kGridTop, width, m_gridHeight});
    // Walks a copy of the list, since removing a view changes the grid's own list during the loop.
    for (const auto& old : std::vector<std::shared_ptr<platform::ui::View>>(m_grid->subviews()))
        old->removeFromSuperview();
    // Cells as tall as the one-row grid leaves room for, so every row stays inside the grid's
    // height and so within reach of a tap.
    const double side = std::min((width - 2 * kGridInset - 3 * kGridSpacing) / 4, gridHeightFor(1) - 2 * kGridInset);
    // Stored before any thumbnail is requested, because cellTarget sizes the request from it.
    m_cellSide = side;
    m_thumbnails.keepOnly(m_photos);
    const auto waiting = imageWithName(std::string(kImagePlaceHolderBack));
    std::weak_ptr<ViewController> weak = weak_from_this();
    for (std::size_t i = 0; i < gridItemCount(); ++i) {
        const double x = kGridInset + static_cast<double>(i % 4) * (side + kGridSpacing);
        const double y = kGridInset + static_cast<double>(i / 4) * (side + kGridSpacing);
        auto cell = platform::ui::ImageView::make(platform::Rect{x, y, side, side});
        cell->setClipsToBounds(true);
        if (i == m_photos.size())
            cell->setImage(imageWithName(std::string(kImageAddPicture)));
        else if (const auto& photo = m_photos[i].image) {
            // Null while the reduction is still running. The placeholder stands in until
            // m_thumbnails reports the photo ready and showThumbnail fills the cell.
            auto thumbnail = m_thumbnails.thumbnail(photo, cellTarget());
            cell->setImage(thumbnail ? thumbnail : waiting);
        } else if (m_photos[i].isPreparing()) {
            cell->setImage(waiting);
        }
        cell->setUserInteractionEnabled(true);
        // The handler keeps only an index, which stays right because changes to m_photos are
        // followed by a rebuild with new handlers.
        cell->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak, i](platform::ui::GestureRecognizer&) {
            if (auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock()))
                page->gridCellTapped(i);
        }));
        m_grid->addSubview(cell);
    }
}

platform::DecodeTarget PublishActivityViewController::cellTarget() const
{
    return platform::DecodeTarget::forView({m_cellSide, m_cellSide}, platform::Screen::main().scale(), platform::DecodeTarget::Fit::Cover);
}

// Updates cells in place instead of rebuilding the grid. It goes on after a match, since the same
// photo can sit in more than one cell.
void PublishActivityViewController::showThumbnail(const std::shared_ptr<const platform::Image>& photo)
{
    if (!m_grid)
        return;
    const auto& cells = m_grid->subviews();
    // Checks both sizes because the grid may not be loaded out yet for the current photos; the
    // cell count also includes the add cell.
    for (std::size_t i = 0; i < m_photos.size() && i < cells.size(); ++i) {
        if (m_photos[i].image != photo)
            continue;
        if (auto cell = std::dynamic_pointer_cast<platform::ui::ImageView>(cells[i]))
            if (auto thumbnail = m_thumbnails.thumbnail(photo, cellTarget()))
                cell->setImage(std::move(thumbnail));
    }
}

// Works out the text as it would be after the edit. The range counts UTF-16 units while the string
// holds UTF-8 bytes, so both ends are converted before cutting.
bool PublishActivityViewController::textViewShouldChangeTextInRange(platform::ui::TextView& textView, platform::Range range,
                                                                    const std::string& replacement)
{
    const std::string& text = textView.text();
    const std::size_t start = platform::utf16::byteOffset(text, range.location);
    const std::size_t end = platform::utf16::byteOffset(text, range.end());
    const std::string result = text.substr(0, start) + replacement + text.substr(std::min(end, text.size()));
    // Below the limit the text view makes the edit itself. From 600 on, the text is set here and
    // the edit refused: 598 units plus 2 fit whole, while 598 plus 5 lose the excess from the end
    // of the text, even when the insertion was in the middle.
    if (platform::utf16::length(result) < kMaxCharacters)
        return true;
    textView.setText(cutToLimit(result));
    return false;
}

void PublishActivityViewController::backAction()
{
    // The post is on its way once its photos are being prepared.
    if (m_phase != Phase::Editing)
        return;
    view()->endEditing(true);
    // Text or photos count as work to lose and bring up the question; an untouched page closes at
    // once.
    const bool edited = !m_photos.empty() || (m_textView && !m_textView->text().empty());
    if (!edited)
        return close();
    auto alert = platform::ui::AlertController::make(std::nullopt, std::string(kTextLeaveEditing));
    alert->addAction(platform::ui::AlertAction::make(kTextCircleCancel, platform::ui::AlertAction::Style::Cancel));
    std::weak_ptr<ViewController> weak = weak_from_this();
    alert->addAction(platform::ui::AlertAction::make(kTextCircleConfirm, platform::ui::AlertAction::Style::Default, platform::weakAction(weak, &PublishActivityViewController::close)));
    present(alert, true);
}

void PublishActivityViewController::close()
{
    if (auto stack = navigationController())
        stack->dismiss(true);
    else
        dismiss(true);
}

// Returns nothing after showing the first failed check, and leaves m_phase alone so the user can
// correct the input. Empty text is accepted, but at least one photo is required.
std::optional<SendClassNewsInterface> PublishActivityViewController::buildPost()
{
    const std::string text = m_textView ? m_textView->text() : std::string();
    std::string flat = trimBlanks(text);
    flat.erase(std::remove(flat.begin(), flat.end(), '\n'), flat.end());
    // The second trim catches blanks between line breaks: "\n \n" survives the first trim, becomes
    // " " once the breaks are gone, and is empty after this one. The flattened copy serves only
    // this check; the post keeps the text as typed.
    if (trimBlanks(flat).empty() && !text.empty()) {
        Hub::showError(kTextOnlySpaces, view());
        return std::nullopt;
    }
    if (platform::utf16::length(text) > kMaxCharacters) {
        Hub::showError(kTextTooLong, view());
        return std::nullopt;
    }
    if (m_photos.empty()) {
        Hub::showError(kTextChoosePhotos, view());
        return std::nullopt;
    }
    SendClassNewsInterface post;
    // Comes before the creator fields are filled, since those are copied from the post's own user
    // fields.
    post.init();
    post.label_type = std::to_string(m_classNewsType);
    post.content = text;
    post.creator_display_name = post.user_display_name;
    post.creator_avatar = post.user_avatar;
    post.creator_role = post.client_role;
    post.creat_at = getNowTimeStamp();
    post.resource_type = "0";
    return post;
}

void PublishActivityViewController::photosPrepared(SendClassNewsInterface post, std::optional<std::vector<SendCLassNewsImageModel>> images,
                                                   PhotoEntriesFailure why)
{
    post.images = std::move(images);
    if (!post.images) {
        // Reopens the page before any alert appears, because backAction and sendAction, which the
        // alert's buttons call, ignore taps in other phases.
        m_phase = Phase::Editing;
        // A file the disk refused is no photo gone from the album: the page keeps everything
        // and "发送" tries again.
        if (why == PhotoEntriesFailure::NotWritten)
            Hub::showError(kTextPhotosNotSaved, view());
        else
            askAboutDeletedPhotos();
        return;
    }
    // Final phase: nothing sets it back, so the closing page takes no further send, back or grid
    // tap.
    m_phase = Phase::Sent;
    ClassNewsBusiness::saveUnsentPost(post);
    publish(post);
}

void PublishActivityViewController::askAboutDeletedPhotos()
{
    auto alert = platform::ui::AlertController::make(std::string(kTextDeletedPhotosTitle), std::string(kTextDeletedPhotosMessage));
    std::weak_ptr<ViewController> weak = weak_from_this();
    alert->addAction(platform::ui::AlertAction::make(kTextCircleCancel, platform::ui::AlertAction::Style::Cancel, [weak](platform::ui::AlertAction&) {
        auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
        if (!page)
            return;
        page->m_textView->setText("");
        // With text and photos both cleared, backAction finds nothing edited and closes without
        // asking again.
        page->m_photos.clear();
        page->backAction();
    }));
    // Escape neither throws the post away nor sends it: the parent stays on it.
    alert->setEscapeAction(nullptr);
    alert->addAction(platform::ui::AlertAction::make(kTextDeletedPhotosConfirm, platform::ui::AlertAction::Style::Default, [weak](platform::ui::AlertAction&) {
        auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
        if (!page)
            return;
        auto& photos = page->m_photos;
        // Drops the photos that have no picture and are not being decoded, then sends again from
        // the start. If none remain, buildPost asks for photos.
        photos.erase(std::remove_if(photos.begin(), photos.end(), [](const PublishMedia& m) { return !m.image && !m.isPreparing(); }), photos.end());
        page->layoutGrid();
        page->sendAction();
    }));
    present(alert, true);
}

// Looks for the bottom screen of the first tab's navigation stack, starting from the root handed
// in or else the key window's. Returns null when the hierarchy has another shape, and publish then
// skips the feed insertion.
std::shared_ptr<platform::ui::ViewController> PublishActivityViewController::feedScreen() const
{
    auto root = m_root.lock();
    if (!root)
        if (auto window = platform::ui::Application::sharedApplication().keyWindow())
            root = window->rootViewController();
    auto tabs = std::dynamic_pointer_cast<platform::ui::TabBarController>(root);
    if (!tabs || tabs->viewControllers().empty())
        return nullptr;
    auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(tabs->viewControllers().front());
    if (!stack || stack->viewControllers().empty())
        return nullptr;
    return stack->viewControllers().front();
}

void PublishActivityViewController::sendAction()
{
    if (m_phase != Phase::Editing)
        return;
    auto post = buildPost();
    if (!post)
        return;
    // Set before whenPrepared, which can run its continuation at once. Set afterwards, it would
    // overwrite a return to Editing and leave the page locked.
    m_phase = Phase::Preparing;
    // Photos still being prepared since "完成" are waited for first, then each is reduced and
    // encoded (seconds for nine phone photos): off the main thread, with the time of the tap.
    const auto now = platform::Date::now();
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The post joins its outbox only once its photos are prepared: an end of the session meanwhile
    // waits for that, so what the parent sent is not lost.
    auto confirmed = std::make_shared<platform::dispatch::ConfirmedWork>();
    // The wait gets its own copy of the photos, so photos leaving the grid meanwhile do not
    // disturb it. `confirmed` travels with the post through the later stages and is let go when
    // the last callback holding it is destroyed.
    whenPrepared(m_photos, [weak, now, post = std::move(*post), confirmed](std::vector<PublishMedia> photos) mutable {
        auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
        if (photos.empty()) {
            // Every photo came to nothing (the parent was told which): nothing to send.
            if (page) {
                page->m_phase = Phase::Editing;
                Hub::showError(kTextChoosePhotos, page->view());
            }
            return;
        }
        prepareFiles(weak, std::move(post), std::move(photos), now, std::move(confirmed));
    });
}

// Static so that it can run without a page. The work receives only values, and the page is looked
// up again in the reply.
void PublishActivityViewController::prepareFiles(std::weak_ptr<ViewController> weak, SendClassNewsInterface post,
                                                 std::vector<PublishMedia> photos, platform::Date now,
                                                 std::shared_ptr<platform::dispatch::ConfirmedWork> confirmed)
{
    // Copied out because the post moves into the reply while the work also needs the time. Relies
    // on creat_at being set, which buildPost does.
    const std::string createTime = *post.creat_at;
    platform::dispatch::workThenReply<PreparedPhotos>(platform::ui::ImageDecodeQueue::shared(),
        [createTime, photos = std::move(photos), now, confirmed] {
            PreparedPhotos prepared;
            prepared.images = prepareImageEntries(createTime, photos, prepared.why, now);
            return prepared;
        },
        [weak, post = std::move(post), confirmed](PreparedPhotos prepared) mutable {
            auto page = std::static_pointer_cast<PublishActivityViewController>(weak.lock());
            if (!page) {
                sendWithoutPage(std::move(post), std::move(prepared));
                return;
            }
            page->photosPrepared(std::move(post), std::move(prepared.images), prepared.why);
        });
}

// Shows the post in the feed before sending starts, so the parent sees it without waiting for the
// network. photosPrepared has already saved it to the outbox.
void PublishActivityViewController::publish(const SendClassNewsInterface& post)
{
    if (auto feed = std::dynamic_pointer_cast<FirstViewController>(feedScreen()))
        feed->setModel(ClassNewsBusiness::interfaceConvertToModel(post));
    postTabJump(0);
    postUpdateRow0();
    close();
    ClassNewsBusiness::sendNewPostInBackground(post);
}

}
