/*
 * Lists the cameras in a table and opens a player for an online one after asking for the network
 * state. The first load and taps on the empty view go through the refresh header, whose action
 * requests the list; success and failure both end the refresh. A tap on a camera subscribes to the
 * network report, uses one answer and then unsubscribes. Pending callbacks hold the screen weakly,
 * so it can go away while they wait.
 */
#include "attendance/video/VideoControlListTableViewController.h"

#include "attendance/devices/MyEquipmentBusiness.h"
#include "attendance/video/Keys.h"
#include "attendance/video/VideoControlListTableViewCell.h"
#include "attendance/video/VideoPlayViewController.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"
#include "kit/TopBars.h"

namespace vq {

namespace {

// Leaves 11 points above and below the cell's 61-point picture.
constexpr double kCameraRowHeight = 83;

platform::Color cameraListColor(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::clear());
}

platform::ui::EmptyDataSetText videoEmptyText(const char* text, const char* color)
{
    return platform::ui::EmptyDataSetText{text, platform::Font::systemFont(15), cameraListColor(color)};
}

}

VideoControlListTableViewController::~VideoControlListTableViewController()
{
    // The network monitor is shared and outlives this screen, so a subscription still open is
    // ended here.
    if (m_networkQuestion)
        platform::Reachability::shared().unsubscribe(*m_networkQuestion);
}

// The screen must be owned by a shared_ptr before its view loads, because viewDidLoad and the
// requests call shared_from_this().
std::shared_ptr<VideoControlListTableViewController> VideoControlListTableViewController::make()
{
    return std::make_shared<VideoControlListTableViewController>();
}

void VideoControlListTableViewController::viewDidLoad()
{
    setTitle(kTitleVideoList);
    view()->setBackgroundColor(cameraListColor("#f2f2f2"));
    auto table = tableView();
    table->setTableFooterView(platform::ui::View::make());
    // The table runs under the navigation bar, as the system's table screens do; rows start below it,
    // in the room the list leaves itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    table->setContentInset({kTopBarsHeight, 0, 0, 0});
    // Scrolls to minus the top inset, so the first row starts just below the bar and not under it.
    table->setContentOffset({0, -kTopBarsHeight});
    std::weak_ptr<VideoControlListTableViewController> weak =
        std::static_pointer_cast<VideoControlListTableViewController>(shared_from_this());
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &VideoControlListTableViewController::headerWithRefreshingInterface));
    m_header->attachTo(table);
    // Comes last, when the header has both its action and its table: this starts the first load.
    m_header->beginRefreshing();
}

void VideoControlListTableViewController::headerWithRefreshingInterface()
{
    VideoMonitorInterface interface;
    interface.init();
    std::weak_ptr<VideoControlListTableViewController> weak =
        std::static_pointer_cast<VideoControlListTableViewController>(shared_from_this());
    MyEquipmentBusiness::getVideoMonitorFromServerWithInterface(interface,
        [weak](const std::vector<VideoMonitorModel>& cameras) {
            auto self = weak.lock();
            if (!self)
                return;
            // The list is replaced first, since the table and the empty view take their counts
            // from it.
            self->m_listArr = cameras;
            self->tableView()->reloadData();
            self->reloadEmpty();
            self->m_header->endRefreshing();
        },
        [weak](const std::optional<std::string>&) {
            auto self = weak.lock();
            if (!self)
                return;
            // The cameras of the last good answer stay in the list. The empty view has to exist
            // before reloadEmpty(), which does nothing without it.
            self->setemptySet();
            self->reloadEmpty();
            self->m_header->endRefreshing();
        });
}

void VideoControlListTableViewController::setemptySet()
{
    // Created at the first failure and kept from then on, so later failures do not add a second
    // one.
    if (m_emptyView)
        return;
    m_emptyView = platform::ui::EmptyDataSetView::make();
    auto self = std::static_pointer_cast<VideoControlListTableViewController>(shared_from_this());
    m_emptyView->setDataSource(std::static_pointer_cast<platform::ui::EmptyDataSetSource>(self));
    m_emptyView->setDelegate(std::static_pointer_cast<platform::ui::EmptyDataSetDelegate>(self));
    tableView()->addSubview(m_emptyView);
}

void VideoControlListTableViewController::reloadEmpty()
{
    // Runs after a success too, so a view left from an earlier failure learns the new number of
    // cameras.
    if (m_emptyView)
        m_emptyView->reloadEmptyDataSet(static_cast<long>(m_listArr.size()));
}

int VideoControlListTableViewController::numberOfRowsInSection(platform::ui::TableView&, int)
{
    return static_cast<int>(m_listArr.size());
}

std::shared_ptr<platform::ui::TableViewCell> VideoControlListTableViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, platform::ui::IndexPath path)
{
    // An empty queue or a cell of another type gives null here, and a new cell is made.
    auto cell = std::dynamic_pointer_cast<VideoControlListTableViewCell>(table.dequeueReusableCell(kNibVideoControlListCell));
    if (!cell) {
        cell = VideoControlListTableViewCell::initWithNibname(kNibVideoControlListCell);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    }
    // A row outside the list leaves the cell unfilled rather than reading past the end.
    if (path.row >= 0 && path.row < static_cast<int>(m_listArr.size()))
        cell->setModel(m_listArr[static_cast<std::size_t>(path.row)]);
    return cell;
}

double VideoControlListTableViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath)
{
    return kCameraRowHeight;
}

void VideoControlListTableViewController::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path)
{
    if (path.row < 0 || path.row >= static_cast<int>(m_listArr.size()))
        return;
    // A copy, because the answer may come after a refresh has replaced m_listArr.
    const auto camera = m_listArr[static_cast<std::size_t>(path.row)];
    // Only an online camera goes on; for any other status the tap does nothing.
    if (leadingInteger(camera.status.value_or("")) != kCameraOnline)
        return;
    // One question for one tap: the answer opens the player once, and no handler stays behind.
    endNetworkQuestion();
    std::weak_ptr<VideoControlListTableViewController> weak =
        std::static_pointer_cast<VideoControlListTableViewController>(shared_from_this());
    // Lives on the heap so that copies of the handler share it. The monitor may report again
    // before the queued unsubscribe has run; that report finds true and stops.
    auto asked = std::make_shared<bool>(false);
    // The subscription is kept so that the answer, the next tap or the destructor can end it.
    m_networkQuestion = PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->reachabilityStatus(
        [weak, camera, asked](const std::optional<std::string>& state) {
            const auto self = weak.lock();
            if (!self || *asked)
                return;
            *asked = true;
            // Leave the monitor's report loop before the subscription goes.
            platform::dispatch::mainQueue().async(platform::weakAction(weak, &VideoControlListTableViewController::endNetworkQuestion));
            self->openCamera(camera, state);
        });
}

void VideoControlListTableViewController::endNetworkQuestion()
{
    if (m_networkQuestion)
        platform::Reachability::shared().unsubscribe(*m_networkQuestion);
    // Cleared so that a second call, or the destructor, does not unsubscribe the same subscription
    // twice.
    m_networkQuestion.reset();
}

void VideoControlListTableViewController::openCamera(const VideoMonitorModel& camera, const std::optional<std::string>& state)
{
    // An absent state does not equal this text, so it goes on to the player, as do all states
    // other than no network.
    if (state == kNetworkNone) {
        Hub::showError(kTextNoInternet);
        return;
    }
    auto player = VideoPlayViewController::make();
    // The address and the failure handler are set before presenting, so the player has both from
    // the start. A missing address is passed as an empty text.
    player->setUrl(camera.live_url.value_or(""));
    // A camera that cannot play closes its player at once: without a word it would look like a
    // missed tap.
    player->setFailureHandler([](const std::string&) { Hub::showError(kTextVideoCannotPlay); });
    present(player, true);
}

std::shared_ptr<const platform::Image> VideoControlListTableViewController::imageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithName(std::string("placeholder_max"));
}

std::optional<platform::ui::EmptyDataSetText> VideoControlListTableViewController::titleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return videoEmptyText(kTextVideoEmptyTitle, "#AAAAAA");
}

std::optional<platform::ui::EmptyDataSetText> VideoControlListTableViewController::descriptionForEmptyDataSet(
    platform::ui::EmptyDataSetView&)
{
    return videoEmptyText(kTextVideoEmptyDetail, "#AAAAAA");
}

std::optional<platform::ui::EmptyDataSetText> VideoControlListTableViewController::buttonTitleForEmptyDataSet(
    platform::ui::EmptyDataSetView&)
{
    return videoEmptyText(kTextVideoReload, "#FFFFFF");
}

std::shared_ptr<const platform::Image> VideoControlListTableViewController::buttonBackgroundImageForEmptyDataSet(
    platform::ui::EmptyDataSetView&)
{
    return imageWithColor(cameraListColor("#9dbf9a"), {1, 1});
}

std::optional<platform::Color> VideoControlListTableViewController::backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return cameraListColor("#F2F2F2");
}

void VideoControlListTableViewController::emptyDataSetDidTapView(platform::ui::EmptyDataSetView&)
{
    // Goes through the header and not straight to the request, so the reload shows its indicator
    // and the endRefreshing() of the answer has a refresh to end.
    m_header->beginRefreshing();
}

void VideoControlListTableViewController::emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&)
{
    m_header->beginRefreshing();
}

}
