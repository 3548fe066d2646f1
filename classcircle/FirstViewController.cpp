/*
 * Builds the class circle screen and keeps its row heights, table header and empty view in step
 * with the feed. make() registers the observers and creates the menu; viewDidLoad then builds the
 * table, hangs the empty view and refresh controls on it, loads the cached list and starts a
 * pull-down. Entries live in m_feed and push state in m_push, so the table callbacks ask those two
 * at the time of the call. Callbacks that may outlive the screen hold it weakly. Photo heights
 * that arrive out of sight are noted in the feed and applied by one queued reload on scrolling.
 */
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
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

#include <algorithm>

namespace vq {

using platform::ui::TableView;

namespace {

platform::Color feedHex(const char* text)
{
    // The fallback nearly matches the colour this file asks for: 0.95 of 255 is about 242, which
    // is F2 in hex.
    return colorWithHexString(text).value_or(platform::Color::gray(0.95));
}

}

// Observers and menu are set up here, not in the constructor, because weak_from_this works only
// once a shared_ptr owns the object. A screen made by the bare constructor has neither, hence the
// null checks on m_menu.
std::shared_ptr<FirstViewController> FirstViewController::make()
{
    auto screen = std::make_shared<FirstViewController>();
    screen->observeNotifications();
    std::weak_ptr<ViewController> weak = screen;
    // The screen owns the menu, so the menu's callback holds the screen weakly; a strong pointer
    // would keep both alive for good.
    screen->m_menu = FeedCategoryMenu::make([weak](long tag) {
        if (auto self = std::static_pointer_cast<FirstViewController>(weak.lock()))
            self->chooseCategory(tag);
    });
    screen->navigationItem().setTitleView(screen->m_menu->classHeadButton());
    return screen;
}

FirstViewController::~FirstViewController()
{
    // Matches the owner passed as the last argument of each registration in observeNotifications.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

// Registration happens before the view is loaded, so a notice can arrive while m_table is still
// null; handlers have to allow for that.
void FirstViewController::observeNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<ViewController> weak = weak_from_this();
    using Self = FirstViewController;
    center.addObserverForName(kNotificationUpdateRow0, platform::weakAction(weak, &Self::updateRow0), this);
    center.addObserverForName(kNotificationRefreshSendClassNews, platform::weakAction(weak, &Self::refreshSendClassNews), this);
    center.addObserverForName(kNotificationUpdateUI, platform::weakAction(weak, &Self::updateUI), this);
    center.addObserverForName(kNotificationForegroundRefreshUI, platform::weakAction(weak, &Self::refreshClassNewsTableview), this);
    center.addObserverForName(kNotificationUserChangeAccount, platform::weakAction(weak, &Self::cleanCellList), this);
}

void FirstViewController::loadView()
{
    setView(platform::ui::View::make(platform::Screen::main().bounds()));
}

void FirstViewController::viewDidLoad()
{
    m_feed->forgetUnfiltered();
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_push.buildNoticeBar(*view(), platform::weakAction(weak, &FirstViewController::checkLabelTap));
    // The table comes before the empty view and the refresh controls, since both are attached to
    // it.
    buildTable();
    if (m_menu)
        m_menu->buildBackdrop();
    view()->setBackgroundColor(feedHex("#F2F2F2"));
    buildEmptyStateHost();
    buildRefreshControls();
    loadHoistoryData();
    showActivityButtonLater();
    offerUnsentHandIns();
    // Both category labels are set before the refresh begins, so they are in place when the
    // header's callback runs.
    m_feed->setLabelType(kAllCategories);
    m_feed->setLastLabelType(kAllCategories);
    m_header->beginRefreshing();
}

void FirstViewController::buildTable()
{
    const double width = MomentScreen::width();
    const double height = MomentScreen::height();
    // The table starts 64 below the top and is shortened by as much: on a screen 667 high it is
    // 603 high and ends at the bottom edge.
    m_table = TableView::make({0, 64, width, height - 64}, TableView::Style::Grouped);
    m_table->setBackgroundColor(feedHex("#F2F2F2"));
    m_table->setSeparatorStyle(TableView::SeparatorStyle::None);
    auto self = std::static_pointer_cast<FirstViewController>(shared_from_this());
    std::weak_ptr<ViewController> weak = self;
    m_feed->setRows(self, platform::weakAction(weak, &FirstViewController::wireRow));
    m_table->setDataSource(m_feed);
    m_table->setDelegate(self);
    m_table->registerCell(kCellIdentifier, [](const std::string&) {
        return ClassNewsTableViewCell::initWithNibname(ClassNewsTableViewCell::kReuseIdentifier);
    });
    setTableHeader();
    view()->addSubview(m_table);
}

// Makes a new head view on each call. viewWillAppear uses it to replace the interaction banner
// once no interaction waits.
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
        // The refresh header is built after this callback, so it is looked up at the time of the
        // call and checked.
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
    // Queued instead of called, so that it runs after viewDidLoad has returned. A screen gone by
    // then offers nothing.
    platform::dispatch::mainQueue().async([weak] {
        if (auto self = weak.lock())
            HomeworkHandIn::offerUnsent(self);
    });
}

void FirstViewController::viewWillAppear(bool)
{
    // The saved text tells which empty view fits, and it counts only while the feed has no
    // entries; a leftover value cannot cover moments that are there.
    const auto state = userDefaultForKey(kUserDefaultClassCircle);
    const std::string emptyState = state ? state->asText() : std::string();
    if (emptyState == kEmptyStateNetworkFailed && m_feed->isEmpty()) {
        showNetworkEmptyState();
    } else if (emptyState == kEmptyStateNobodyPosted && m_feed->isEmpty()) {
        showNobodyPostedState();
        m_footer->setHidden(false);
    }
    if (!m_table)
        return;
    if (!m_feed->isEmpty())
        m_table->reloadData();
    OutsideServices::shared().pageAnalytics().beginPage(kPageClassCircle);
    // The push state is refreshed before hasInteractions is asked, so the choice between head view
    // and banner does not rest on the previous visit.
    refreshClassNewsTableview();
    if (!m_push.hasInteractions()) {
        setTableHeader();
    } else {
        setBannerHeader();
        updateVisibleClassNews();
    }
    // Under another category the shown list is a filtered one and must not be taken for the
    // unfiltered list.
    if (m_feed->label_Type() == kAllCategories)
        m_feed->shareShownAsUnfiltered();
    // Reloaded again because the steps above may have changed thumbs-ups and the section header
    // height, which depends on waiting interactions.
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
    // The record's delegate serves as the mark that this screen prepared it. The screen is
    // converted to the same base type first, so the two pointers can be compared. If 5 of 25
    // records are new, just those 5 are laid out; a record whose delegate is gone yields null and
    // is prepared again.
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
    // The section is looked up now, as the list may have changed since the photo was asked for; a
    // record no longer listed is ignored. Each entry is a section with a single row, hence row 0
    // below.
    const auto section = m_feed->sectionOf(record);
    if (!section)
        return;
    const auto shown = m_table->indexPathsForVisibleRows();
    if (std::any_of(shown.begin(), shown.end(), [&](const auto& path) { return path.section == *section; }))
        m_table->reloadRows({platform::ui::IndexPath{*section, 0}});
    else
        m_feed->noteHeightChangedOutOfSight();
}

void FirstViewController::scrollViewDidScroll(platform::ui::ScrollView&)
{
    // Rows whose photo arrived out of sight get their heights before they come into view; one
    // reload serves every arrival since the last.
    if (!m_feed->heightsOutOfDate() || m_reloadQueued)
        return;
    // Scrolling reports many times before the queued block runs; the flag lets the first report
    // queue a reload and turns the others away.
    m_reloadQueued = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    platform::dispatch::mainQueue().async([weak] {
        auto screen = std::static_pointer_cast<FirstViewController>(weak.lock());
        if (!screen)
            return;
        // Lowered before the check below, so a later arrival can queue again even if this block
        // reloads nothing.
        screen->m_reloadQueued = false;
        if (screen->m_feed->heightsOutOfDate() && screen->m_table)
            screen->m_table->reloadData();
    });
}

void FirstViewController::unfoldButtonClike(long section)
{
    const auto record = m_feed->entryAt(section);
    if (!record)
        return;
    // Folding needs no new layout and happens at once; unfolding waits for the text to be laid
    // out.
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
        // The first call goes on only while the post is still folded (true and true), a later one
        // only while it is unfolded (false and false). If the parent folds the post again before
        // the rest is ready, the late call is dropped and does not open it.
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
    const auto entry = m_feed->entryAt(path.section);
    return entry ? feedRowHeight(*entry, MomentScreen::width()) : 0;
}

double FirstViewController::heightForHeaderInSection(TableView&, int)
{
    return m_push.hasInteractions() ? 1 : 0.1;
}

double FirstViewController::heightForFooterInSection(TableView&, int)
{
    return 10;
}

// Dragging brings back the empty view that viewWillDisappear hid, provided the feed is still
// empty, and hides it otherwise.
void FirstViewController::scrollViewWillBeginDragging(platform::ui::ScrollView&)
{
    if (m_emptyState)
        m_emptyState->setHidden(!m_feed->isEmpty());
}

// The three helpers from here on do nothing until viewDidLoad has built the empty view, so they
// can be called earlier.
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
