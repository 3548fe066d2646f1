/*
 * Shows the current child's contact book as a table in which section 0 is the summary and each
 * later section is one day of records. The server reads are chained, the summary first and the
 * records from its success callback, and a failed summary leads to the cached copy instead. Either
 * way the results land in m_contactScore and m_cellList, from which the table callbacks answer
 * after a reload. The keyboard handlers move the comment bar and shift the table's frame.
 * Meanwhile a nonzero m_keyboardHeight keeps the layout pass from putting that frame back.
 */
#include "contacts/contactbook/HomeContactViewController.h"

#include "contacts/BarInsets.h"
#include "contacts/FailureText.h"
#include "contacts/contactbook/HomeContactBussiness.h"
#include "contacts/contactbook/HomeContactFirstTableViewCell.h"
#include "contacts/contactbook/HomeContactTagTableViewCell.h"
#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/SummaryViews.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/DateExtension.h"
#include "kit/Hub.h"

#include <cstdio>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr double kPushAnimation = 0.1;
constexpr double kRestoreAnimation = 0.2;

}

HomeContactViewController::HomeContactViewController() = default;

HomeContactViewController::~HomeContactViewController()
{
    // Observers are registered under this address, so they must go before the object does. This
    // also covers a screen destroyed without having disappeared first.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

std::shared_ptr<HomeContactViewController> HomeContactViewController::make()
{
    // The screen has to be owned by a shared_ptr, since configView and the server loads call
    // shared_from_this or weak_from_this.
    return std::make_shared<HomeContactViewController>();
}

void HomeContactViewController::loadView()
{
    ViewController::loadView();
    // The table has to exist before viewDidLoad, where configView sets it up. The full bounds are
    // only a first frame; viewDidLayoutSubviews replaces it with listFrame.
    m_homeContactTableview = TableView::make(view()->bounds(), TableView::Style::Plain);
    view()->addSubview(m_homeContactTableview);
}

void HomeContactViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    DBBusinessUtil::clearGeTuiInfoByServiceType(kPushServiceHomeContact, std::string(kPushOperateHomeContactRecord));
    configView();
    loadHomeContactServerData();
}

void HomeContactViewController::configView()
{
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    const std::string name = child ? child->user_display_name.value_or("") : std::string();
    // The spare 64 bytes are for the fixed text of the format and the terminator. snprintf cuts a
    // longer title short rather than write past the buffer.
    std::vector<char> title(name.size() + 64);
    std::snprintf(title.data(), title.size(), kHomeContactTitleFormat, name.c_str());
    setTitle(title.data());
    // The screen owns the back button and the refresh header, so their actions hold it weakly; a
    // strong pointer would make a cycle and the screen would never be freed.
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kImageBack), std::string(kImageBack), platform::weakAction(weak, &HomeContactViewController::popClick)));
    auto self = std::static_pointer_cast<HomeContactViewController>(shared_from_this());
    m_homeContactTableview->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    m_homeContactTableview->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    m_homeContactTableview->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_homeContactTableview->setAlwaysBounceVertical(false);
    m_homeContactTableview->setBackgroundColor(platform::Color::white());
    m_homeContactTableview->setContentInset({kContactsListTopInset, 0, 0, 0});
    // The inset alone only makes room above the first row. The list is also scrolled to minus the
    // inset, so that it opens with that room in sight.
    m_homeContactTableview->setContentOffset({0, -kContactsListTopInset});
    view()->setBackgroundColor(platform::Color::white());
    m_header = platform::ui::RefreshHeader::make(platform::weakAction(weak, &HomeContactViewController::loadHomeContactServerData));
    m_header->attachTo(m_homeContactTableview);
    // The bar is added after the table so that it lies on top of it.
    initCommentInputView();
}

void HomeContactViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kHomeContactPageName);
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The screen can appear again without having fully disappeared, for example after a back swipe
    // that is given up. Removing first keeps each handler registered once.
    center.removeObserversOfOwner(this);
    center.addObserverForName(platform::ui::Keyboard::kWillShowNotification, platform::weakAction(weak, &HomeContactViewController::handleKeyboardWillShow), this);
    center.addObserverForName(platform::ui::Keyboard::kWillHideNotification, platform::weakAction(weak, &HomeContactViewController::handleKeyboardWillHidden), this);
}

void HomeContactViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kHomeContactPageName);
}

void HomeContactViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    // Removal waits until the screen is gone, so a keyboard that closes during the transition
    // still gets its handler run and the table's frame restored.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

void HomeContactViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // While the keyboard is up the table may be shifted by pushTableView, which itself forces a
    // layout. Setting the frame here would undo that shift.
    if (m_keyboardHeight == 0)
        m_homeContactTableview->setFrame(listFrame());
}

// The top moves down and the height shrinks by the same amount, so the bottom edge stays at the
// bottom of the view.
platform::Rect HomeContactViewController::listFrame()
{
    auto frame = view()->bounds();
    frame.origin.y += kContactsStatusBarHeight;
    frame.size.height = std::max(0.0, frame.size.height - kContactsStatusBarHeight);
    return frame;
}

HomeContactInterface HomeContactViewController::currentChildInterface() const
{
    HomeContactInterface interface;
    interface.init();
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    // Without a current child the id stays empty and the reads are still sent; callers do not
    // check for it.
    interface.student_id = child ? child->user_id : std::nullopt;
    return interface;
}

void HomeContactViewController::loadHomeContactServerData()
{
    // The pull-down closes at once: no waiting overlay while the two reads run.
    if (m_header)
        m_header->endRefreshing();
    // The interface is built once and captured, so the records are asked for the same child as the
    // summary even if the current child changes in between.
    const auto interface = currentChildInterface();
    std::weak_ptr<HomeContactViewController> weak = std::static_pointer_cast<HomeContactViewController>(shared_from_this());
    HomeContactBussiness::getOneStudentScoreFromServer(interface,
        [weak, interface](const HomeContactScoreModel& score) {
            const auto self = weak.lock();
            if (!self)
                return;
            // Nothing is redrawn yet; the reload after the records have come shows both results
            // together.
            self->m_contactScore = score;
            HomeContactBussiness::getOneStudentHomContactFromServer(interface,
                [weak](const HomeContactBussiness::Sections& sections) {
                    if (const auto screen = weak.lock()) {
                        screen->m_cellList = sections;
                        screen->m_homeContactTableview->reloadData();
                    }
                },
                [weak](const std::optional<std::string>& text) {
                    // A failed record read leaves m_cellList as it was, so the earlier records
                    // stay under the error text.
                    if (const auto screen = weak.lock())
                        Hub::showError(failureTextOf(text), screen->view());
                });
        },
        [weak](const std::optional<std::string>& text) {
            const auto self = weak.lock();
            if (!self)
                return;
            self->loadHomeContactDBData();
            Hub::showError(failureTextOf(text), self->view());
        });
}

void HomeContactViewController::syncData()
{
    const auto interface = currentChildInterface();
    const auto waiting = Hub::showMessage(kTextSyncLoading, view());
    std::weak_ptr<HomeContactViewController> weak = std::static_pointer_cast<HomeContactViewController>(shared_from_this());
    // Both reads go out at once; the list is redrawn when the second has answered. Only the
    // waiting overlay goes then: a failure's text stays its usual time.
    auto pending = std::make_shared<int>(2);
    // Both reads share one counter through the shared_ptr: the first answer takes it from 2 to 1
    // and returns, the second reaches 0 and finishes. This relies on each read answering exactly
    // once, and on the answers not running at the same time, as the counter is a plain int.
    const auto answered = [weak, pending, waiting] {
        if (--*pending > 0)
            return;
        // The overlay is hidden before the screen is looked up, so it goes away even if the screen
        // has been closed meanwhile.
        if (waiting)
            waiting->hide(false);
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_homeContactTableview->reloadData();
        if (self->m_header)
            self->m_header->endRefreshing();
    };
    const auto failed = [weak, answered](const std::optional<std::string>&) {
        if (const auto self = weak.lock()) {
            Hub::showError(kTextSyncFailed, self->view());
            if (self->m_header)
                self->m_header->endRefreshing();
        }
        // A failure counts as an answer too; without this call the counter would never reach 0 and
        // the overlay would stay.
        answered();
    };
    HomeContactBussiness::getOneStudentScoreFromServer(interface,
        [weak, answered](const HomeContactScoreModel& score) {
            if (const auto self = weak.lock())
                self->m_contactScore = score;
            // Called outside the check, so that the count goes on when the screen no longer
            // exists.
            answered();
        },
        failed);
    HomeContactBussiness::getOneStudentHomContactFromServer(interface,
        [weak, answered](const HomeContactBussiness::Sections& sections) {
            if (const auto self = weak.lock())
                self->m_cellList = sections;
            answered();
        },
        failed);
}

// Each read stores its result and redraws by itself, so a cached summary shows even when no
// records are found, and the other way round.
void HomeContactViewController::loadHomeContactDBData()
{
    const auto interface = currentChildInterface();
    HomeContactBussiness::getOneStudentScoreFromDB(interface, [this](const HomeContactScoreModel& score) {
        m_contactScore = score;
        m_homeContactTableview->reloadData();
    }, nullptr);
    HomeContactBussiness::getOneStudentHomContactFromDB(interface, [this](const HomeContactBussiness::Sections& sections) {
        m_cellList = sections;
        m_homeContactTableview->reloadData();
    }, nullptr);
}

void HomeContactViewController::popClick()
{
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void HomeContactViewController::initCommentInputView()
{
    const auto screen = platform::Screen::main().size();
    // The pass through float rounds the height to single precision, so the bar can differ minutely
    // from oneLineHeight.
    const double height = double(float(ZQCommentInputView::oneLineHeight()));
    m_zqCommentInputView = ZQCommentInputView::initWithFrame({0, screen.height - height, screen.width, height});
    view()->addSubview(m_zqCommentInputView);
    m_zqCommentInputView->setInputViewDelegate(
        std::weak_ptr<ZQCommentInputViewDelegate>(std::static_pointer_cast<HomeContactViewController>(shared_from_this())));
    m_zqCommentInputView->setHidden(true);
}

void HomeContactViewController::showInputView()
{
    m_zqCommentInputView->show();
}

void HomeContactViewController::handleKeyboardWillShow(const platform::Notification& note)
{
    const auto info = platform::ui::Keyboard::infoOf(note);
    if (!info)
        return;
    // The height is stored before anything moves. The calls that follow force a layout, and
    // viewDidLayoutSubviews would reset the table if it still read 0 there.
    m_keyboardHeight = info->endFrame.height();
    changeInputViewLocation(m_keyboardHeight);
}

// The bar is set directly on top of the keyboard. With a view 800 high, a keyboard of 300 and a
// bar of 50, the bar's top is at 450 and the table is told that 350 points are covered.
void HomeContactViewController::changeInputViewLocation(double keyboardHeight)
{
    const auto bounds = view()->bounds();
    const double barHeight = m_zqCommentInputView->frame().height();
    m_zqCommentInputView->setFrame({0, bounds.height() - keyboardHeight - barHeight, bounds.width(), barHeight});
    view()->layoutIfNeeded();
    pushTableView(barHeight + keyboardHeight, 0);
}

// Works in two ways. A nonzero increment slides the table up by that amount, or down if negative,
// and height is ignored. With increment 0 the table is moved so that the bottom of the chosen row
// meets the top of the bar.
void HomeContactViewController::pushTableView(double height, double increment)
{
    auto table = m_homeContactTableview;
    if (increment != 0) {
        platform::ui::View::animate(kPushAnimation, [table, increment] {
            auto frame = table->frame();
            frame.origin.y -= increment;
            table->setFrame(frame);
        });
        view()->layoutIfNeeded();
        return;
    }
    // Without a record to answer, the table stays where it is.
    if (!m_currentClickCell)
        return;
    const auto row = table->rectForRow(*m_currentClickCell);
    // rectForRow answers in the table's own coordinates, which scroll; the conversion gives the
    // row's place in the view, where the free height is measured.
    const double rowBottom = table->convertRect(row, view().get()).maxY();
    // A height of 0 means the caller gave none, so the covered part is worked out from the stored
    // keyboard height and the bar's present frame.
    const double freeHeight = height != 0 ? view()->bounds().height() - height
        : platform::Screen::main().size().height - m_keyboardHeight - m_zqCommentInputView->frame().height();
    // With 450 points free, a row ending at 600 gives -150 and the table goes up; one ending at
    // 300 gives +150 and it goes down. The row is measured where the table now stands, so a
    // repeated call adds no further shift once the row is in place.
    const double shift = freeHeight - rowBottom;
    platform::ui::View::animate(kRestoreAnimation, [table, shift] {
        auto frame = table->frame();
        frame.origin.y += shift;
        table->setFrame(frame);
    });
    view()->layoutIfNeeded();
}

void HomeContactViewController::handleKeyboardWillHidden()
{
    auto table = m_homeContactTableview;
    // The table goes back to a freshly computed frame instead of having its shifts undone one by
    // one, so it does not matter how many there were.
    const auto frame = listFrame();
    platform::ui::View::animate(kRestoreAnimation, [table, frame] { table->setFrame(frame); });
    view()->layoutIfNeeded();
    const auto screen = platform::Screen::main().size();
    const double barHeight = m_zqCommentInputView->frame().height();
    m_zqCommentInputView->setFrame({0, screen.height - barHeight, screen.width, barHeight});
    m_zqCommentInputView->setHidden(true);
    // Cleared last: the layout forced above still sees the keyboard as up and leaves the table's
    // frame to the animation.
    m_keyboardHeight = 0;
}

void HomeContactViewController::inputViewHeightChanged(double change)
{
    // The change is passed as the increment, so the table only follows the bar's growth. A change
    // of 0 would instead line up the chosen row again.
    pushTableView(0, change);
}

// Sections are one ahead of the list because of the summary, so section 2, row 0 is the first
// record of m_cellList[1]. Nothing is checked here: callers must deal with section 0 first, as its
// index would wrap round to a huge number.
const HomeContact& HomeContactViewController::recordAt(IndexPath path) const
{
    return m_cellList[std::size_t(path.section - 1)].setionArray[std::size_t(path.row)];
}

int HomeContactViewController::numberOfSectionsInTableView(TableView&)
{
    // The summary adds one, so the table has a section even when there are no records.
    return int(m_cellList.size()) + 1;
}

int HomeContactViewController::numberOfRowsInSection(TableView&, int section)
{
    // The summary row is there before any score has arrived; its cell is then handed an empty
    // optional.
    if (section == 0)
        return 1;
    return int(m_cellList[std::size_t(section - 1)].setionArray.size());
}

std::shared_ptr<platform::ui::TableViewCell> HomeContactViewController::cellForRowAtIndexPath(TableView& table, IndexPath path)
{
    if (path.section == 0) {
        auto cell = std::dynamic_pointer_cast<HomeContactFirstTableViewCell>(table.dequeueReusableCell(kCellHomeContactFirst));
        if (!cell)
            cell = HomeContactFirstTableViewCell::initWithNibname(kCellHomeContactFirst);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        cell->setHomeContactScore(m_contactScore);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<HomeContactTagTableViewCell>(table.dequeueReusableCell(kCellHomeContactTag));
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // type; a new one is made in either case.
    if (!cell) {
        cell = HomeContactTagTableViewCell::initWithNibname(kCellHomeContactTag);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    }
    // Done for new and reused cells alike, since a reused one still holds the record of another
    // row.
    cell->setHomeContact(recordAt(path));
    return cell;
}

double HomeContactViewController::heightForRowAtIndexPath(TableView&, IndexPath path)
{
    if (path.section == 0)
        return HomeContactFirstTableViewCell::kRowHeight;
    // The height must come from the same record that cellForRowAtIndexPath shows, so both look it
    // up through recordAt.
    return HomeContactTagTableViewCell::calculateCellHeight(recordAt(path));
}

double HomeContactViewController::heightForHeaderInSection(TableView&, int section)
{
    return section == 0 ? 0 : HeadDateView::kHeight;
}

double HomeContactViewController::heightForFooterInSection(TableView&, int)
{
    return 0;
}

std::shared_ptr<platform::ui::View> HomeContactViewController::viewForHeaderInSection(TableView&, int section)
{
    // No view is made for the summary, in step with the zero height that heightForHeaderInSection
    // gives it.
    if (section == 0)
        return nullptr;
    const auto& day = m_cellList[std::size_t(section - 1)].setiontime;
    auto header = HeadDateView::makeHeadDateView();
    // A day that cannot be formatted is shown as its raw text, so the header is not left blank.
    header->dateLabel()->setText(getContactFormatTime(day).value_or(day));
    return header;
}

// The summary cell fails the cast and is passed over; only record cells on screen are asked to
// fill in their comments.
void HomeContactViewController::scrollViewDidScroll(platform::ui::ScrollView&)
{
    // A record with a long comment list has cells only for the comments in sight.
    for (const auto& cell : m_homeContactTableview->visibleCells())
        if (auto record = std::dynamic_pointer_cast<HomeContactTagTableViewCell>(cell))
            record->richTextView()->showCommentsInSight();
}

}
