/*
 * Keeps a list of entries and a parallel list of layout records, and fills the table from both.
 * Cached entries come in when the view loads; after that the header path replaces or merges
 * entries and the footer path appends them. Each path updates both lists before reloadRows, since
 * rows are looked up in both by the same index. The header and footer each give way while the
 * other is refreshing. Callbacks hold the controller weakly and do nothing to the screen once it
 * is gone, while a hand-in already being prepared is still sent.
 */
#include "classcircle/familyactive/FamilyActiveTableViewController.h"

#include "classcircle/familyactive/CoursePage.h"
#include "classcircle/familyactive/FamilyActiveBussiness.h"
#include "classcircle/familyactive/FamilyActiveDetailTableViewController.h"
#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/FamilyActiveTableViewCell.h"
#include "classcircle/familyactive/FamilySourceTableViewCell.h"
#include "classcircle/familyactive/HandInButtons.h"
#include "classcircle/familyactive/HomeworkHandIn.h"
#include "classcircle/familyactive/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/DateExtension.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/ImageUtilities.h"

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

FamilyActiveTableViewController::FamilyActiveTableViewController() = default;

// The controller must be owned by a shared_ptr, because viewDidLoad and the loading methods call
// shared_from_this.
std::shared_ptr<FamilyActiveTableViewController> FamilyActiveTableViewController::make()
{
    return std::make_shared<FamilyActiveTableViewController>();
}

void FamilyActiveTableViewController::viewDidLoad()
{
    TableViewController::viewDidLoad();
    DBBusinessUtil::clearGeTuiInfoByServiceType(kPushServiceFamilyActive, std::string(kPushOperateFamilyActive));
    m_isSyncToClass = true;
    setTitle(kTextFamilyActiveTitle);
    auto table = tableView();
    view()->setBackgroundColor(familyColor(kColorBackground));
    table->setBackgroundColor(familyColor(kColorBackground));
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(platform::ui::View::make());

    // The controller owns the header and footer, which keep these blocks; a strong capture would
    // form a cycle and the screen would never be freed.
    std::weak_ptr<FamilyActiveTableViewController> weak =
        std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    m_header = platform::ui::RefreshHeader::make([weak] {
        if (auto self = weak.lock())
            self->headerWithRefreshingInterface();
    });
    m_footer = platform::ui::RefreshFooter::make([weak] {
        if (auto self = weak.lock())
            self->footerWithRefreshingInterface();
    });
    // The rows start 5 points below the bars: the list leaves that room itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    table->setContentInset({kTopBarsHeight + 5, 0, 0, 0});
    // The offset is the inset negated, so the list opens at its very top: with bars of 64 points,
    // the inset would be 69 and the offset -69.
    table->setContentOffset({0, -(kTopBarsHeight + 5)});
    m_header->attachTo(table);
    m_footer->attachTo(table);
    // Comes last, and before the first viewWillAppear, so that cached rows are already there when
    // the server is asked; with rows present, no loading overlay is put up.
    loadHistoryData();
}

void FamilyActiveTableViewController::viewWillAppear(bool animated)
{
    TableViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageFamilyActiveList);
    // The first page is about to replace the list, so an earlier "no more data" state no longer
    // holds and would keep older entries from being loaded again.
    m_footer->resetNoMoreData();
    FamilyActiveInterface interface;
    interface.init();
    interface.max_pos = "";
    // Goes straight to the request, not through the pull-down block, so the answer replaces the
    // list instead of being merged into it.
    headerWithRefreshing(interface, Direction::Appearance);
}

void FamilyActiveTableViewController::viewWillDisappear(bool animated)
{
    TableViewController::viewWillDisappear(animated);
    // Must name the same page that viewWillAppear began, or the two calls do not pair up.
    OutsideServices::shared().pageAnalytics().endPage(kPageFamilyActiveList);
}

void FamilyActiveTableViewController::loadHistoryData()
{
    const auto cached = FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt);
    const auto frames = FamilyActiveFrame::stausFramesWithStatuses(cached);
    // Appends without clearing or looking for duplicates, so a second call would show the cached
    // entries twice.
    m_familyActiveData.insert(m_familyActiveData.end(), cached.begin(), cached.end());
    m_familyActiveFrame.insert(m_familyActiveFrame.end(), frames.begin(), frames.end());
    reloadRows();
}

void FamilyActiveTableViewController::reloadRows()
{
    // A footer hidden over an empty list could never trigger again: rows bring it back.
    if (m_footer && !m_familyActiveData.empty())
        m_footer->setHidden(false);
    tableView()->reloadData();
    if (m_emptyView)
        m_emptyView->reloadEmptyDataSet(long(m_familyActiveData.size()));
}

void FamilyActiveTableViewController::headerWithRefreshing(const FamilyActiveInterface& interface, Direction direction)
{
    // Stays null unless an appearance finds no rows. Both callbacks hold it, so whichever one runs
    // can take it down.
    std::shared_ptr<platform::ui::ProgressHUD> hud;
    // Over the list only, not the whole window: back stays in reach while the server is slow,
    // and the overlay leaves with the screen.
    if (direction == Direction::Appearance && m_familyActiveData.empty())
        hud = Hub::showMessage(kTextLoading, view());
    std::weak_ptr<FamilyActiveTableViewController> weak =
        std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    FamilyActiveBussiness::getFamilyActivitiesFromServerWithInterface(interface,
        [weak, hud, direction](const FamilyActiveBussiness::Entries& page) {
            // Done before the screen is looked up, so the overlay is hidden even when the screen
            // has gone.
            if (hud)
                hud->hide(true);
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_header->endRefreshing();
            if (direction == Direction::Appearance) {
                // The page replaces everything, including older pages that load-more had added;
                // scrolling down fetches those again.
                screen->m_familyActiveData = page;
            } else {
                // A pull-down works on the current list in place, so the rows already loaded are
                // not thrown away.
                FamilyActiveBussiness::compareNewFamilyActiveList(page, screen->m_familyActiveData);
            }
            // New entries shift the rows below them, so all layout records are rebuilt; adding
            // only the new ones at the end would pair rows with the wrong frames.
            screen->m_familyActiveFrame = FamilyActiveFrame::stausFramesWithStatuses(screen->m_familyActiveData);
            screen->reloadRows();
            if (screen->m_familyActiveData.empty())
                screen->showEmptyState(kTextNoFamilyActive, "", "");
        },
        [weak, hud, direction](const std::optional<std::string>&) {
            if (hud)
                hud->hide(true);
            const auto self = weak.lock();
            if (!self)
                return;
            self->m_header->endRefreshing();
            // With rows on screen a failure is only announced and the rows stay. With none, an
            // appearance shows the reload state, and a failed pull-down leaves the empty view as
            // it was.
            if (!self->m_familyActiveData.empty())
                Hub::showError(kTextLoadFailed, self->view());
            else if (direction == Direction::Appearance)
                self->showEmptyState(kTextNetworkPoor, kFamilyTextTryLater, kFamilyTextReload);
        });
}

void FamilyActiveTableViewController::headerWithRefreshingInterface()
{
    // A pull-down while a load-more runs is skipped; its spinner stops at once.
    if (m_footer->isRefreshing()) {
        m_header->endRefreshing();
        return;
    }
    FamilyActiveInterface interface;
    interface.init();
    interface.max_pos = "";
    // Takes the time of the first entry that has one, the list being read from the top. With times
    // of none, "200" and "150", max_pos becomes "200"; if no entry has a time, it stays as set
    // above.
    for (const auto& entry : m_familyActiveData) {
        if (entry.updated_at) {
            interface.max_pos = entry.updated_at;
            break;
        }
    }
    headerWithRefreshing(interface, Direction::PullDown);
}

void FamilyActiveTableViewController::footerWithRefreshingInterface()
{
    // Hidden while there are no rows, as there is no last entry to continue from; reloadRows shows
    // it again once rows arrive.
    m_footer->setHidden(m_familyActiveData.empty());
    // A load-more while the header loads is skipped; its spinner stops at once.
    if (m_header->isRefreshing()) {
        m_footer->endRefreshing();
        return;
    }
    FamilyActiveInterface interface;
    interface.init();
    // Older entries are asked for from the last row on: with times "300", "200" and "100", min_pos
    // is "100". The check also guards back(), which must not be called on an empty vector.
    if (!m_familyActiveData.empty())
        interface.min_pos = m_familyActiveData.back().updated_at;
    footerWithRefreshing(interface);
}

void FamilyActiveTableViewController::footerWithRefreshing(const FamilyActiveInterface& interface)
{
    std::weak_ptr<FamilyActiveTableViewController> weak =
        std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    FamilyActiveBussiness::getFamilyActivitiesFromServerWithInterface(interface,
        [weak](const FamilyActiveBussiness::Entries& page) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_footer->endRefreshing();
            // Nothing older is left. The rows stay untouched, and the footer keeps its "no more
            // data" state until viewWillAppear resets it.
            if (page.empty()) {
                screen->m_footer->endRefreshingWithNoMoreData();
                return;
            }
            // Appending moves no existing row, so only the new page needs layout records. They go
            // on the end in the same order as the entries, which keeps both lists in step.
            const auto frames = FamilyActiveFrame::stausFramesWithStatuses(page);
            screen->m_familyActiveData.insert(screen->m_familyActiveData.end(), page.begin(), page.end());
            screen->m_familyActiveFrame.insert(screen->m_familyActiveFrame.end(), frames.begin(), frames.end());
            screen->reloadRows();
        },
        [weak](const std::optional<std::string>&) {
            // The last row has not changed, so the next load-more asks from the same position
            // again.
            if (const auto self = weak.lock()) {
                self->m_footer->endRefreshing();
                Hub::showError(kTextLoadFailed, self->view());
            }
        });
}

int FamilyActiveTableViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_familyActiveData.size());
}

std::shared_ptr<platform::ui::TableViewCell> FamilyActiveTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    // The cast turns a negative row into a huge number, so the single upper-bound check below
    // rejects it too.
    const auto row = std::size_t(path.row);
    if (row >= m_familyActiveData.size())
        return nullptr;
    const auto& entry = m_familyActiveData[row];
    switch (entry.typeValue()) {
    case kFamilyActiveTypeActivity: {
        auto cell = FamilyActiveTableViewCell::cellWithTableView(table);
        cell->setFamilyActiveFrame(m_familyActiveFrame[row]);
        // A reused cell would keep another row's look: every row shows the screen's one switch.
        showSyncToClass(*cell->footerView()->synClassBtn(), m_isSyncToClass);
        // Set on each fill, as a reused cell still holds the blocks of the entry it showed before.
        selectFamliyActiveCell(*cell, entry, path);
        return cell;
    }
    case kFamilyActiveTypeCourse: {
        auto cell = FamilySourceTableViewCell::cellWithTableView(table);
        cell->setModel(entry);
        return cell;
    }
    default: {
        // A type this client does not know still gets a row of its own.
        auto cell = FamilySourceTableViewCell::plainCellWithTableView(table);
        cell->setModel(entry);
        return cell;
    }
    }
}

double FamilyActiveTableViewController::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    const auto row = std::size_t(path.row);
    if (row >= m_familyActiveData.size())
        return 0;
    // Must split the types as cellForRowAtIndexPath does: activity rows take their height from the
    // layout record, while course rows and unknown types share the fixed height.
    if (m_familyActiveData[row].typeValue() == kFamilyActiveTypeActivity)
        return m_familyActiveFrame[row].cellHeight;
    return FamilySourceTableViewCell::kRowHeight;
}

void FamilyActiveTableViewController::didSelectRowAtIndexPath(TableView& table, IndexPath path)
{
    table.deselectRow(path, true);
    const auto row = std::size_t(path.row);
    if (row >= m_familyActiveData.size())
        return;
    // A copy, so the entry stays valid even if the list changes while the next screen opens.
    const auto entry = m_familyActiveData[row];
    if (entry.typeValue() == kFamilyActiveTypeCourse) {
        // The type alone does not promise a course; hasCourse must hold before the optional list
        // is opened and its first element read.
        if (entry.hasCourse())
            CoursePage::open(shared_from_this(), (*entry.courses)[0]);
        else
            Hub::showError(kTextNoCourse);
        return;
    }
    pushDetail(entry);
}

void FamilyActiveTableViewController::pushDetail(const FamilyActiveModel& entry)
{
    // Without a navigation controller there is nothing to push onto, and the call does nothing.
    // That can matter after a hand-in, which ends here some time after the tap.
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto detail = FamilyActiveDetailTableViewController::make();
    detail->setModel(entry);
    detail->setTitle(getYMDFromTimestamp(entry.updated_at.value_or(""), false));
    navigation->pushViewController(detail, true);
}

void FamilyActiveTableViewController::selectFamliyActiveCell(FamilyActiveTableViewCell& cell, const FamilyActiveModel& entry,
    IndexPath path)
{
    // The table holds the cells and the cells hold these blocks, so a strong capture would tie the
    // controller to its own rows.
    std::weak_ptr<FamilyActiveTableViewController> weak =
        std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    cell.setFamilyActiveLinkBlock([weak](const FamilyActiveCourse& course) {
        if (auto self = weak.lock())
            CoursePage::open(self, course);
    });
    // Captures the entry by value: a refresh may move or replace rows while photos are being
    // picked, and the hand-in must still go to the activity that was tapped.
    cell.footerView()->setFooterBlock([weak, entry, path](long, platform::ui::Button* button) {
        auto self = weak.lock();
        if (!self)
            return;
        // The footer uses one block for both controls: a button means the sync switch was tapped,
        // null means a hand-in was asked for.
        if (button) {
            // One flag for the whole screen, which every row shows: a hand-in sends what its row shows.
            self->m_isSyncToClass = toggleSyncToClassButton(*button);
            // Only visible rows need updating here, as the others read the flag when
            // cellForRowAtIndexPath fills them. The cast skips course rows, which have no switch.
            for (const auto& shown : self->tableView()->visibleCells())
                if (auto row = std::dynamic_pointer_cast<FamilyActiveTableViewCell>(shown))
                    showSyncToClass(*row->footerView()->synClassBtn(), self->m_isSyncToClass);
            return;
        }
        HomeworkHandIn::pickPhotos(self, HomeworkHandIn::publishInterface(entry, self->m_isSyncToClass),
            [weak, entry, path](std::vector<PublishMedia> items) {
            if (auto screen = weak.lock())
                screen->sendHomeworkWithIndexPath(path, entry, items);
        });
    });
}

void FamilyActiveTableViewController::sendHomeworkWithIndexPath(IndexPath, const FamilyActiveModel& entry,
    const std::vector<PublishMedia>& assets)
{
    // Built anew from the flag as it stands once the photos are back; the request passed to the
    // picker is not reused.
    auto interface = HomeworkHandIn::publishInterface(entry, m_isSyncToClass);
    std::weak_ptr<FamilyActiveTableViewController> weak =
        std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    // The request moves into the callback and waits there for its image records; the lambda is
    // mutable because it fills in the images and then moves the request on.
    HomeworkHandIn::prepareImageRecords(assets, shared_from_this(),
        [weak, entry, interface = std::move(interface)](std::vector<FamilyActivePublishInterfaceImageModel> images) mutable {
            // The hand-in goes out whether or not the list is still there; only its next screen waits on it.
            interface.images = std::move(images);
            HomeworkHandIn::send(std::move(interface), [weak, entry] {
                if (auto self = weak.lock())
                    self->pushDetail(entry);
            });
        });
}

void FamilyActiveTableViewController::setemptySet()
{
    // One view serves all later empty outcomes; without this check each of them would stack
    // another view on the table.
    if (m_emptyView)
        return;
    m_emptyView = platform::ui::EmptyDataSetView::make();
    auto self = std::static_pointer_cast<FamilyActiveTableViewController>(shared_from_this());
    m_emptyView->setDataSource(std::static_pointer_cast<platform::ui::EmptyDataSetSource>(self));
    m_emptyView->setDelegate(std::static_pointer_cast<platform::ui::EmptyDataSetDelegate>(self));
    tableView()->addSubview(m_emptyView);
}

void FamilyActiveTableViewController::showEmptyState(std::string title, std::string description, std::string button)
{
    // The texts must be stored before the reload below, because the data source methods read them
    // from these members.
    m_titleForEmptyDataSet = std::move(title);
    m_descriptionForEmptyDataSet = std::move(description);
    m_buttonTitleForEmptyDataSet = std::move(button);
    setemptySet();
    m_emptyView->reloadEmptyDataSet(long(m_familyActiveData.size()));
}

std::shared_ptr<const platform::Image> FamilyActiveTableViewController::imageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithName(std::string(kImageEmpty));
}

std::optional<platform::ui::EmptyDataSetText> FamilyActiveTableViewController::titleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::ui::EmptyDataSetText{m_titleForEmptyDataSet, platform::Font::systemFont(15), familyColor(kColorEmptyText)};
}

std::optional<platform::ui::EmptyDataSetText> FamilyActiveTableViewController::descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return platform::ui::EmptyDataSetText{m_descriptionForEmptyDataSet, platform::Font::systemFont(15), familyColor(kColorEmptyText)};
}

std::optional<platform::ui::EmptyDataSetText> FamilyActiveTableViewController::buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    // White, to stand out on the green background image given below.
    return platform::ui::EmptyDataSetText{m_buttonTitleForEmptyDataSet, platform::Font::systemFont(15), platform::Color::white()};
}

std::shared_ptr<const platform::Image> FamilyActiveTableViewController::buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return imageWithColor(familyColor(kFamilyColorGreen), {100, 100});
}

std::optional<platform::Color> FamilyActiveTableViewController::backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&)
{
    return familyColor("#F2F2F2");
}

void FamilyActiveTableViewController::emptyDataSetDidTapView(platform::ui::EmptyDataSetView&)
{
    // Starts the header instead of requesting directly, so the spinner shows and the pull-down
    // rules apply, including the skip while a load-more runs.
    m_header->beginRefreshing();
}

void FamilyActiveTableViewController::emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&)
{
    // Same path as a tap beside the button, so both retry in the same way.
    m_header->beginRefreshing();
}

}
