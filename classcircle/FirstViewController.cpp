#include "classcircle/FirstViewController.h"

#include "classcircle/ClassNewsHeadView.h"
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FeedRowHeight.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentLayout.h"
#include "classcircle/MomentScreen.h"
#include "classcircle/familyactive/HomeworkHandIn.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "shell/OutsideServices.h"
#include "ui/ColorHex.h"
#include "ui/ImageNamed.h"

#include <algorithm>

namespace vq {

using platform::ui::TableView;

namespace {

platform::Color feedHex(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::gray(0.95));
}

}

std::shared_ptr<FirstViewController> FirstViewController::make()
{
    auto screen = std::make_shared<FirstViewController>();
    screen->observeNotifications();
    std::weak_ptr<ViewController> weak = screen;
    screen->m_menu = FeedCategoryMenu::make([weak](long tag) {
        if (auto self = std::static_pointer_cast<FirstViewController>(weak.lock()))
            self->chooseCategory(tag);
    });
    screen->navigationItem().setTitleView(screen->m_menu->classHeadButton());
    return screen;
}

FirstViewController::~FirstViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

void FirstViewController::observeNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<FirstViewController>(weak.lock()); };
    center.addObserverForName(kNotificationUpdateRow0, [self](const platform::Notification&) {
        if (auto screen = self())
            screen->updateRow0();
    }, this);
    center.addObserverForName(kNotificationRefreshSendClassNews, [self](const platform::Notification& n) {
        if (auto screen = self())
            screen->refreshSendClassNews(n);
    }, this);
    center.addObserverForName(kNotificationUpdateUI, [self](const platform::Notification& n) {
        if (auto screen = self())
            screen->updateUI(n);
    }, this);
    center.addObserverForName(kNotificationForegroundRefreshUI, [self](const platform::Notification&) {
        if (auto screen = self())
            screen->refreshClassNewsTableview();
    }, this);
    center.addObserverForName(kNotificationUserChangeAccount, [self](const platform::Notification&) {
        if (auto screen = self())
            screen->cleanCellList();
    }, this);
}

void FirstViewController::loadView()
{
    setView(platform::ui::View::make(platform::Screen::main().bounds()));
}

void FirstViewController::viewDidLoad()
{
    m_yuanshiArr = std::make_shared<ClassNewsList>();
    buildCheckLabel();
    m_checkLabel->setHidden(true);
    buildTable();
    if (m_menu)
        m_menu->buildBackdrop();
    view()->setBackgroundColor(feedHex("#F2F2F2"));
    buildEmptyStateHost();
    buildRefreshControls();
    loadHoistoryData();
    showActivityButtonLater();
    offerUnsentHandIns();
    m_labelType = kAllCategories;
    m_lastLabelType = kAllCategories;
    m_header->beginRefreshing();
}

void FirstViewController::buildTable()
{
    const double width = MomentScreen::width();
    const double height = MomentScreen::height();
    m_table = TableView::make({0, 64, width, height - 64}, TableView::Style::Grouped);
    m_table->setBackgroundColor(feedHex("#F2F2F2"));
    m_table->setSeparatorStyle(TableView::SeparatorStyle::None);
    auto self = std::static_pointer_cast<FirstViewController>(shared_from_this());
    m_table->setDataSource(self);
    m_table->setDelegate(self);
    m_table->registerCell(kCellIdentifier, [](const std::string&) {
        return ClassNewsTableViewCell::initWithNibname(ClassNewsTableViewCell::kReuseIdentifier);
    });
    setTableHeader();
    view()->addSubview(m_table);
}

void FirstViewController::setTableHeader()
{
    auto header = ClassNewsHeadView::initWithNibname("ClassNewsHeadView");
    header->setFrame({0, 0, MomentScreen::width(), ClassNewsHeadView::kHeight});
    header->setBackgroundColor(platform::Color::white());
    m_table->setTableHeaderView(header);
}

void FirstViewController::buildEmptyStateHost()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_emptyState = FeedEmptyState::make(*m_table, std::static_pointer_cast<FirstViewController>(shared_from_this()), [weak] {
        auto screen = std::static_pointer_cast<FirstViewController>(weak.lock());
        if (screen && screen->m_header)
            screen->m_header->beginRefreshing();
    });
}

void FirstViewController::buildRefreshControls()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &FirstViewController::headerWithRefreshingInterface));
    m_header->attachTo(m_table);
    m_footer = platform::ui::RefreshFooter::make(platform::weakAction(weak, &FirstViewController::footerWithRefreshingInterface));
    m_footer->attachTo(m_table);
}

// A hand-in an earlier session confirmed and did not send is offered once the feed is on screen.
void FirstViewController::offerUnsentHandIns()
{
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock())
            HomeworkHandIn::offerUnsent(self);
    });
}

void FirstViewController::viewWillAppear(bool)
{
    const auto state = userDefaultForKey(kUserDefaultClassCircle);
    const std::string emptyState = state ? state->asText() : std::string();
    if (emptyState == kEmptyStateNetworkFailed && m_cellList->empty()) {
        showNetworkEmptyState();
    } else if (emptyState == kEmptyStateNobodyPosted && m_cellList->empty()) {
        showNobodyPostedState();
        m_footer->setHidden(false);
    }
    if (!m_table)
        return;
    if (!m_cellList->empty())
        m_table->reloadData();
    OutsideServices::shared().pageAnalytics().beginPage(kPageClassCircle);
    refreshClassNewsTableview();
    if (m_GeTuiArray.empty()) {
        setTableHeader();
    } else {
        setBannerHeader();
        updateVisibleClassNews();
    }
    if (m_labelType == kAllCategories)
        m_yuanshiArr = m_cellList;
    m_table->reloadData();
}

void FirstViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kPageClassCircle);
    hideEmptyState();
    if (m_footer)
        m_footer->resetNoMoreData();
}

void FirstViewController::calculateHeight(const ClassNewsList& list)
{
    auto self = std::static_pointer_cast<FirstViewController>(shared_from_this());
    const ImageHeightDelegate* screen = this;
    for (const auto& record : list) {
        // Records change by being replaced (or say so themselves): one prepared here keeps its values.
        if (record->mydelegate.lock().get() != screen)
            prepareMomentLayout(record, std::weak_ptr<ImageHeightDelegate>(self));
    }
    if (m_table)
        m_table->reloadData();
}

void FirstViewController::finishedImageHeight(const ClassNewsModel& record)
{
    if (!m_table)
        return;
    const auto at = std::find_if(m_cellList->begin(), m_cellList->end(), [&](const auto& r) { return r.get() == &record; });
    if (at == m_cellList->end())
        return;
    const int section = static_cast<int>(at - m_cellList->begin());
    const auto shown = m_table->indexPathsForVisibleRows();
    if (std::any_of(shown.begin(), shown.end(), [&](const auto& path) { return path.section == section; }))
        m_table->reloadRows({platform::ui::IndexPath{section, 0}});
    else
        m_heightsChangedOutOfSight = true;
}

void FirstViewController::scrollViewDidScroll(platform::ui::ScrollView&)
{
    // Rows whose photo arrived out of sight get their heights before they come into view; one
    // reload serves every arrival since the last.
    if (!m_heightsChangedOutOfSight || m_reloadQueued)
        return;
    m_reloadQueued = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::mainQueue().async([weak] {
        auto screen = std::static_pointer_cast<FirstViewController>(weak.lock());
        if (!screen)
            return;
        screen->m_reloadQueued = false;
        if (screen->m_heightsChangedOutOfSight && screen->m_table)
            screen->m_table->reloadData();
    });
}

int FirstViewController::numberOfSectionsInTableView(TableView&)
{
    // The table asks for every height again after this: none is out of date any more.
    m_heightsChangedOutOfSight = false;
    return static_cast<int>(m_cellList->size());
}

int FirstViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<platform::ui::TableViewCell> FirstViewController::cellForRowAtIndexPath(TableView& table, platform::ui::IndexPath path)
{
    auto cell = std::static_pointer_cast<ClassNewsTableViewCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = ClassNewsTableViewCell::initWithNibname(ClassNewsTableViewCell::kReuseIdentifier);
    const auto index = static_cast<std::size_t>(path.section);
    if (index >= m_cellList->size())
        return cell;
    const auto& record = (*m_cellList)[index];
    cell->setClassNenwsModel(record);
    cell->setDelegate(std::static_pointer_cast<FirstViewController>(shared_from_this()));
    cell->topView->setHidden(path.section == 0);
    for (const auto& control : {cell->unfoldButton, cell->praiseButton, cell->deleteButton, cell->retryButton,
             cell->relationHomeWork, cell->confirmBtn})
        control->setTag(path.section);
    if (record->isUnsent() || record->creator_role == "2")
        cell->praiseButton->setImage(imageWithName(std::string(kImageThumbupPlain)));
    cell->retryButton->setHidden(!record->retry);
    cell->retryButton->setEnabled(!record->retrySending);
    cell->deleteButton->setEnabled(!(record->isUnsent() && record->retrySending));
    wireRow(*cell);
    return cell;
}

void FirstViewController::unfoldButtonClike(long section)
{
    if (section < 0 || static_cast<std::size_t>(section) >= m_cellList->size())
        return;
    const auto record = (*m_cellList)[static_cast<std::size_t>(section)];
    if (!record->foldOrNot) {
        record->foldOrNot = true;
        m_table->reloadData();
        return;
    }
    // A long text is laid out off the main thread first: the post unfolds once its first lines are
    // there, and grows as the rest comes without moving what the parent is looking at.
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    ClassNewsModel::layOutUnfoldedAhead(record, [weak, record](bool first) {
        auto screen = weak.lock();
        if (!screen || first != record->foldOrNot)
            return;
        record->foldOrNot = false;
        if (first)
            screen->m_table->reloadData();
        else
            screen->m_table->reloadDataKeepingPlace();
    });
}

double FirstViewController::heightForRowAtIndexPath(TableView&, platform::ui::IndexPath path)
{
    const auto index = static_cast<std::size_t>(path.section);
    if (index >= m_cellList->size())
        return 0;
    return feedRowHeight(*(*m_cellList)[index], MomentScreen::width());
}

double FirstViewController::heightForHeaderInSection(TableView&, int)
{
    return m_GeTuiArray.empty() ? 0.1 : 1;
}

double FirstViewController::heightForFooterInSection(TableView&, int)
{
    return 10;
}

void FirstViewController::scrollViewWillBeginDragging(platform::ui::ScrollView&)
{
    if (m_emptyState)
        m_emptyState->setHidden(!m_cellList->empty());
}

void FirstViewController::showNetworkEmptyState()
{
    if (m_emptyState)
        m_emptyState->showNetworkFailed();
}

void FirstViewController::showNobodyPostedState()
{
    if (m_emptyState)
        m_emptyState->showNobodyPosted();
}

void FirstViewController::hideEmptyState()
{
    if (m_emptyState)
        m_emptyState->setHidden(true);
}

}
