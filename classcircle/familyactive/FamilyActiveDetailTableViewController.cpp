/*
 * Shows one family activity as a table with a title row, a finish row and one row for each
 * homework. The opener's record, if there is one, fills it first, and show() replaces everything
 * when the server answers. m_homeWorks and m_familyHomeWorkFrame are matched by index, so they
 * must change together and before the table reloads. The finish row leads through photo picking to
 * sendHomeworkWithAssets and then a new request, while a deletion is taken out of both lists
 * locally. Stored callbacks hold the screen weakly and do nothing to it once it is gone.
 */
#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"

#include "classcircle/familyactive/CoursePage.h"
#include "classcircle/familyactive/FamilyActiveBussiness.h"
#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/FamilyActiveTitleTableViewCell.h"
#include "classcircle/familyactive/FamilyHomeWorksTableViewCell.h"
#include "classcircle/familyactive/FinishingTableViewCell.h"
#include "classcircle/familyactive/HandInButtons.h"
#include "classcircle/familyactive/HomeworkHandIn.h"
#include "classcircle/familyactive/HomeworkTableFooter.h"
#include "classcircle/familyactive/Keys.h"
#include "core/Keys.h"
#include "platform/ui/AlertController.h"
#include "shell/OutsideServices.h"
#include "kit/DateExtension.h"
#include "kit/Hub.h"
#include "kit/QXPhotoBrowser.h"

#include <algorithm>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr int kFamilyTitleRow = 0;
constexpr int kFamilyFinishingRow = 1;
// Homework i sits in row i + 2, so three homeworks fill rows 2 to 4.
constexpr int kFamilyFirstHomeworkRow = 2;

}

FamilyActiveDetailTableViewController::FamilyActiveDetailTableViewController() = default;

// The screen calls shared_from_this from viewDidLoad on, so a shared_ptr must own it before its
// view loads.
std::shared_ptr<FamilyActiveDetailTableViewController> FamilyActiveDetailTableViewController::make()
{
    return std::make_shared<FamilyActiveDetailTableViewController>();
}

void FamilyActiveDetailTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(familyColor(kColorBackground));
    view()->setBackgroundColor(familyColor(kColorBackground));
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The request starts while m_header is not yet set, which is why the reply handlers test it
    // before use.
    headerWithRefreshingInterface();
    // The screen owns the header and the header keeps this block, so a strong capture would keep
    // both alive for good.
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    m_header = platform::ui::RefreshHeader::make([weak] {
        if (auto self = weak.lock())
            self->headerWithRefreshingInterface();
    });
    // The list leaves the bars' room itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    table->setContentInset({kTopBarsHeight, 0, 0, 0});
    // The offset matches the inset, so the first row starts below the bars and not underneath
    // them.
    table->setContentOffset({0, -kTopBarsHeight});
    m_header->attachTo(table);
    // A hand-in is shared with the class unless the user switches this off in the finish row.
    m_isSyncToClass = true;
    if (m_model) {
        // The opener's record shows before the server answers.
        m_familyActiveData = {*m_model};
        m_familyActiveFrame = FamilyDetailFrame::stausFramesWithStatuses(m_familyActiveData);
        // A record without a homework list counts as one with no homework.
        m_homeWorks = m_model->homeworks.value_or(std::vector<Homework>{});
        m_familyHomeWorkFrame = FamilyHomeWorkFrame::stausFramesWithHomeStatuses(m_homeWorks);
        showNo(m_homeWorks);
        table->reloadData();
    }
}

void FamilyActiveDetailTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    // Paired with endPage in viewWillDisappear, which must pass the same page name.
    OutsideServices::shared().pageAnalytics().beginPage(kPageFamilyActiveDetail);
}

void FamilyActiveDetailTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageFamilyActiveDetail);
}

void FamilyActiveDetailTableViewController::headerWithRefreshingInterface()
{
    // The first load, a pull-down and a finished hand-in all come through here.
    getData();
}

void FamilyActiveDetailTableViewController::getData()
{
    FamilyActiveDetailInterface interface;
    interface.init();
    // Once a record is held its own id is used; m_activityId serves only until then.
    interface.activity_id = m_model ? m_model->_id : m_activityId;
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    FamilyActiveBussiness::getFamilyActiveDetailToServerWithInterface(interface,
        [weak](const std::optional<FamilyActiveModel>& record) {
            auto self = weak.lock();
            if (!self)
                return;
            // A reply without a usable record keeps what shows.
            if (record)
                self->show(*record);
            else
                self->showNothingLoaded(kTextActivityGone);
            // Runs for a usable and an unusable record alike, as the failure handler does too;
            // otherwise the pull-down header would keep spinning.
            if (self->m_header)
                self->m_header->endRefreshing();
        },
        [weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_activityId)
                self->setTitle(kTextDetailFallbackTitle);
            // The network's own trouble is said as such (a pull-down tries again); any other
            // refusal means the server has no such activity.
            const bool network = text && (*text == kBusyText || *text == kOfflineText);
            // The texts are compared exactly, so this relies on FamilyActiveBussiness handing them
            // on unchanged. A failure without a text counts as a missing activity.
            self->showNothingLoaded(network ? *text : std::string(kTextActivityGone));
            if (self->m_header)
                self->m_header->endRefreshing();
        });
}

void FamilyActiveDetailTableViewController::show(const FamilyActiveModel& record)
{
    // From now on this record supplies the id for reloads and the data for hand-ins.
    m_model = record;
    m_familyActiveData = {record};
    m_familyActiveFrame = FamilyDetailFrame::stausFramesWithStatuses(m_familyActiveData);
    m_homeWorks = record.homeworks.value_or(std::vector<Homework>{});
    m_familyHomeWorkFrame = FamilyHomeWorkFrame::stausFramesWithHomeStatuses(m_homeWorks);
    setTitle(getYMDFromTimestamp(record.updated_at.value_or(""), false));
    showNo(m_homeWorks);
    // Comes last, because the row count, cells and heights are read from the fields set above.
    tableView()->reloadData();
}

void FamilyActiveDetailTableViewController::showNothingLoaded(const std::string& text)
{
    // Rows already shown stay; an empty page says why it is empty instead of staying blank.
    if (!m_familyActiveFrame.empty())
        return;
    // The text stays until a record arrives, when showNo replaces the footer.
    tableView()->setTableFooterView(HomeworkTableFooter::withText(text));
}

void FamilyActiveDetailTableViewController::showNo(const std::vector<Homework>& homeworks)
{
    if (homeworks.empty())
        tableView()->setTableFooterView(HomeworkTableFooter::homeworkTableFooter());
    else
        tableView()->setTableFooterView(platform::ui::View::make());
}

int FamilyActiveDetailTableViewController::numberOfRowsInSection(TableView&, int)
{
    // Without a record there are no rows; a record without homework has 2 and one with three
    // homeworks has 5. The count comes from m_homeWorks but the cells from m_familyHomeWorkFrame,
    // so their sizes must agree.
    return m_familyActiveFrame.empty() ? 0 : int(m_homeWorks.size()) + kFamilyFirstHomeworkRow;
}

std::shared_ptr<platform::ui::TableViewCell> FamilyActiveDetailTableViewController::cellForRowAtIndexPath(TableView& table,
    IndexPath path)
{
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    if (path.row == kFamilyTitleRow && !m_familyActiveFrame.empty()) {
        auto cell = FamilyActiveTitleTableViewCell::cellWithTableView(table);
        cell->setFamilyDetailFrame(m_familyActiveFrame[0]);
        // The table keeps the cell and the cell keeps this block, so the screen is captured weakly
        // here and in the blocks below.
        cell->setActiveLinkBlock([weak](const FamilyActiveModel& record) {
            auto self = weak.lock();
            // hasCourse() guards the access to the first element; only the first course opens.
            if (self && record.hasCourse())
                CoursePage::open(self, (*record.courses)[0]);
        });
        return cell;
    }
    if (path.row == kFamilyFinishingRow && m_model) {
        // Deletions made here count for the finish button's title.
        m_model->homeworks = m_homeWorks;
        auto cell = FinishingTableViewCell::cellWithTableView(table);
        cell->setModel(*m_model);
        selectFinishingTableViewCell(*cell);
        return cell;
    }
    // For rows 0 and 1 the subtraction is negative and wraps to a huge index, so the next line
    // also tests the row itself. Row 2 gives index 0.
    const auto index = std::size_t(path.row - kFamilyFirstHomeworkRow);
    if (path.row < kFamilyFirstHomeworkRow || index >= m_familyHomeWorkFrame.size())
        return nullptr;
    auto cell = FamilyHomeWorksTableViewCell::cellWithTableView(table);
    cell->setHomeWorkFrame(m_familyHomeWorkFrame[index]);
    cell->photosView()->setFamilyActivePhotosViewSelectBlock(
        [weak](const std::vector<std::string>& urls, platform::ui::GestureRecognizer& tap, FamilyActivePhotosView& grid) {
            if (auto self = weak.lock())
                self->tapImage(urls, tap, grid);
        });
    // The block receives the homework itself, not a row number, so it stays right when rows move.
    cell->setDeleteBlock([weak](const Homework& homework) {
        if (auto self = weak.lock())
            self->confirmDeletion(homework);
    });
    return cell;
}

double FamilyActiveDetailTableViewController::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    // The row mapping must stay the same as in cellForRowAtIndexPath. The two fixed rows return
    // first, so the index below starts at 0 for row 2.
    if (path.row == kFamilyTitleRow)
        return m_familyActiveFrame.empty() ? 0 : m_familyActiveFrame[0].cellHeight;
    if (path.row == kFamilyFinishingRow)
        return FinishingTableViewCell::kRowHeight;
    const auto index = std::size_t(path.row - kFamilyFirstHomeworkRow);
    return index < m_familyHomeWorkFrame.size() ? m_familyHomeWorkFrame[index].cellHeight : 0;
}

void FamilyActiveDetailTableViewController::selectFinishingTableViewCell(FinishingTableViewCell& cell)
{
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    cell.setFinishTableViewBtnClick([weak](long code, platform::ui::Button& button) {
        auto self = weak.lock();
        if (!self)
            return;
        if (code == FinishingTableViewCell::kSyncTag) {
            // The toggle's result is kept on the screen, because the hand-in is built from it
            // later.
            self->m_isSyncToClass = toggleSyncToClassButton(button);
            return;
        }
        if (code != FinishingTableViewCell::kFinishTag)
            return;
        const auto handIn = self->m_model ? HomeworkHandIn::publishInterface(*self->m_model, self->m_isSyncToClass)
                                          : FamilyActivePublishInterface{};
        // If the screen is gone when the picker answers, the chosen photos are dropped and nothing
        // is sent.
        HomeworkHandIn::pickPhotos(self, handIn, [weak](std::vector<PublishMedia> items) {
            if (auto screen = weak.lock())
                screen->sendHomeworkWithAssets(items);
        });
    });
}

void FamilyActiveDetailTableViewController::sendHomeworkWithAssets(const std::vector<PublishMedia>& assets)
{
    if (!m_model)
        return;
    // Built again after the picking, so the record and the sync choice are taken as they stand
    // now.
    auto interface = HomeworkHandIn::publishInterface(*m_model, m_isSyncToClass);
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    // The callback moves the interface out of its capture, so it can serve one call only.
    HomeworkHandIn::prepareImageRecords(assets, shared_from_this(),
        [weak, interface = std::move(interface)](std::vector<FamilyActivePublishInterfaceImageModel> images) mutable {
            // The hand-in goes out whether or not the screen is still there; only its reload waits on it.
            interface.images = std::move(images);
            // No row is added here; the new homework appears through the reload after the send.
            HomeworkHandIn::send(std::move(interface), [weak] {
                if (auto self = weak.lock())
                    self->headerWithRefreshingInterface();
            });
        });
}

void FamilyActiveDetailTableViewController::confirmDeletion(const Homework& homework)
{
    auto alert = platform::ui::AlertController::make(std::string(kTextAskDelete), std::nullopt);
    alert->addAction(platform::ui::AlertAction::make(kCancelTitle, platform::ui::AlertAction::Style::Cancel));
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    // The homework is copied into the action, because the caller's reference need not last until
    // the user answers.
    alert->addAction(platform::ui::AlertAction::make(kConfirmTitle, platform::ui::AlertAction::Style::Default,
        [weak, homework](platform::ui::AlertAction&) {
            if (auto self = weak.lock())
                self->deleteCellModel(homework);
        }));
    present(alert, true);
}

void FamilyActiveDetailTableViewController::deleteCellModel(const Homework& homework)
{
    auto hud = Hub::showMessage(kTextDeleting);
    FamilyActiveDeleteInterface interface;
    interface.init();
    interface.homework_id = homework._id;
    std::weak_ptr<FamilyActiveDetailTableViewController> weak =
        std::static_pointer_cast<FamilyActiveDetailTableViewController>(shared_from_this());
    // Copied for the reply, which can come after the caller's homework is gone.
    const auto id = homework._id;
    FamilyActiveBussiness::deleteFamilyActiveHomeworkToServerWithInterface(interface,
        [weak, hud, id](const RequestBaseResult&) {
            // The overlay is finished before the screen is tested, so it also goes away when the
            // screen has been closed.
            if (hud) {
                Hub::changeHubType(*hud, 0);
                hud->setLabelText(kFamilyTextDeleted);
                hud->hide(true, kOverlayHideDelay);
            }
            auto self = weak.lock();
            if (!self)
                return;
            // Removed by its id: a reload since the tap may have moved the rows.
            for (std::size_t i = 0; i < self->m_homeWorks.size(); ++i) {
                // Two missing ids would compare equal, so without the first test a homework
                // without an id could remove an unrelated row.
                if (id && self->m_homeWorks[i]._id == id) {
                    self->m_homeWorks.erase(self->m_homeWorks.begin() + long(i));
                    // Erased at the same index to keep both lists in step. Removing index 1 of
                    // three moves the last homework to index 1 in each.
                    self->m_familyHomeWorkFrame.erase(self->m_familyHomeWorkFrame.begin() + long(i));
                    break;
                }
            }
            // Brings back the footer for an empty list when the last homework has gone. The reload
            // then also copies the shorter list into m_model through the finish row.
            self->showNo(self->m_homeWorks);
            self->tableView()->reloadData();
        },
        [hud](const std::optional<std::string>&) {
            // The rows are changed only on success, so after a failure just the overlay needs an
            // update.
            if (!hud)
                return;
            Hub::changeHubType(*hud, 1);
            hud->setLabelText(kFamilyTextDeleteFailed);
            hud->hide(true, kOverlayHideDelay);
        });
}

void FamilyActiveDetailTableViewController::tapImage(const std::vector<std::string>& imageUrls,
    platform::ui::GestureRecognizer& tap, FamilyActivePhotosView&)
{
    // Null when the tapped view is no image view; the browser then starts at index 0.
    auto thumbnail = std::dynamic_pointer_cast<platform::ui::ImageView>(tap.view());
    std::vector<std::shared_ptr<QXPhoto>> photos;
    for (const auto& url : imageUrls) {
        auto photo = QXPhoto::make();
        photo->setUrl(url);
        // Each photo gets the tapped thumbnail as its source view, whichever photo it is.
        photo->setSrcImageView(thumbnail);
        photos.push_back(photo);
    }
    auto browser = QXPhotoBrowser::make();
    // The thumbnail's tag is used as the start index, so tag 2 gives index 2. A negative tag is
    // raised to 0 first, since the unsigned conversion would turn -1 into a huge index.
    browser->setCurrentPhotoIndex(thumbnail ? std::uint64_t(std::max(0L, thumbnail->tag())) : 0);
    browser->setPhotos(std::move(photos));
    browser->show();
}

}
