/*
 * Runs the bus screen: a calendar on top, and below it either a table row for one day or an error
 * view. A tap on a day, the today button, a push message or a retry leads to requestsafeBus, which
 * empties the record list and numbers the request; a reply that is still current refills the list
 * and reloads table and calendar. Rest days come separately, by month, through requestHolidays.
 * Week and month mode share one layout method, and the mode is kept in the calendar manager's
 * settings.
 */
#include "attendance/bus/SafetySbusViewController.h"

#include "attendance/bus/AttendanceBusTableViewCell.h"
#include "attendance/bus/Keys.h"
#include "attendance/bus/PretermitTableViewCell.h"
#include "attendance/bus/SafetySbusBussiness.h"
#include "attendance/bus/SafetySbusDates.h"
#include "attendance/bus/SafetySbusRows.h"
#include "attendance/calendar/QZCalendarPageView.h"
#include "attendance/records/AttendanceParentsBussiness.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "shell/ShellNotices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/ColorHex.h"
#include "kit/TopBars.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kTitleViewHeight = 40;
constexpr double kTodayBarHeight = 44;
constexpr double kErrorPictureGap = 60;

platform::Color busColor(const char* text)
{
    return colorWithHexString(text).value_or(platform::Color::clear());
}

double longerSide()
{
    const auto size = platform::Screen::main().bounds().size;
    return std::max(size.width, size.height);
}

}

SafetySbusViewController::SafetySbusViewController() = default;

SafetySbusViewController::~SafetySbusViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

std::shared_ptr<SafetySbusViewController> SafetySbusViewController::make()
{
    return std::make_shared<SafetySbusViewController>();
}

void SafetySbusViewController::loadView()
{
    auto root = platform::ui::View::make(platform::Screen::main().bounds());
    root->setBackgroundColor(busColor(kColorPage));
    setView(root);

    m_safeBusTableview = platform::ui::TableView::make();
    m_safeBusTableview->setBackgroundColor(platform::Color::white());
    root->addSubview(m_safeBusTableview);

    m_errorView = CostomErrorView::make({}, kTextDayFailed, std::string(kTextDayFailedDetail), kTextRetry);
    m_errorView->setHidden(true);
    root->addSubview(m_errorView);

    m_calendarContentView = QZHorizontalCalendarView::make();
    root->addSubview(m_calendarContentView);

    m_titleView = platform::ui::View::make();
    // Laid out only while the month is open: the month title stays out of the week's way.
    m_titleView->setClipsToBounds(true);
    m_titleView->setBackgroundColor(busColor(kColorPage));
    root->addSubview(m_titleView);

    m_todayView = platform::ui::View::make();
    m_todayView->setBackgroundColor(busColor(kColorPage));
    m_goToday = platform::ui::Button::make();
    m_goToday->setTitle(std::string(kTextBackToToday));
    m_goToday->setTitleColor(busColor(kColorAccent));
    m_goToday->titleLabel()->setFont(platform::Font::systemFont(15));
    m_todayView->addSubview(m_goToday);
    root->addSubview(m_todayView);
}

void SafetySbusViewController::viewDidLoad()
{
    setTitle(kTextSafetyBusTitle);
    // Comes before the requests and handlers below because they use m_calendarManager, which is
    // created here, without a null check.
    allocCalendar();
    clearBusMessages();

    auto self = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    // The handlers below are held by the notification centre, the bar buttons and views the screen
    // owns, so they capture it weakly and do nothing once it is gone.
    std::weak_ptr<SafetySbusViewController> weak = self;
    platform::NotificationCenter::defaultCenter().addObserverForName(kNotificationForegroundRefreshUI,
        [weak](const platform::Notification&) {
            if (auto screen = weak.lock())
                screen->handleRedDotRemind();
        }, this);
    view()->bringSubviewToFront(m_calendarContentView.get());
    m_safeBusTableview->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    m_safeBusTableview->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    m_safeBusTableview->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);

    const auto accent = busColor(kColorAccent);
    navigationItem().setRightBarButtonItem(itemWithTitle(std::nullopt, std::string(kImageCalendar), std::nullopt,
        [weak] {
            if (auto screen = weak.lock())
                screen->calendarbig();
        }, accent));
    navigationItem().setLeftBarButtonItem(itemWithTitle(std::nullopt, std::string(kImageBack), std::nullopt,
        [weak] {
            if (auto screen = weak.lock())
                screen->leftclike();
        }, accent));
    // What failed with the day may be the month's rest days too: without them the weekend
    // looks like school days open to a tap.
    m_errorView->loadBtnClick = [weak] {
        if (auto screen = weak.lock()) {
            screen->requestHolidays(SafetySbusDates::hhdateFormatter().string(screen->m_calendarManager->date()));
            // Retries the day last asked for, which need not be the chosen one: before a first
            // choice m_selectedStr is still empty.
            screen->requestsafeBus(screen->m_requestedDay);
        }
    };

    requestsafeBus(SafetySbusDates::todayText());
    m_todayView->setHidden(true);
    m_calendarHeight = weekHeight();
    m_goToday->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->goTodayClike();
    });
    // The key's own text serves as the stored value; viewWillDisappear overwrites it with an empty
    // text.
    saveUserDefault(platform::Value(std::string(kUserDefaultSafeBus)), kUserDefaultSafeBus);
}

void SafetySbusViewController::allocCalendar()
{
    auto self = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    m_calendarManager = QZCalendarManager::make();
    m_calendarManager->setDelegate(std::weak_ptr<QZCalendarDelegate>(std::static_pointer_cast<QZCalendarDelegate>(self)));
    m_calendarManager->settings().pageViewHaveWeekDaysView = true;

    m_menuView = QZCalendarMenuView::make({longerSide() <= 568 ? 60.0 : 100.0, 0, 200, kTitleViewHeight});
    m_titleView->addSubview(m_menuView);
    m_calendarManager->setMenuView(m_menuView);

    m_calendarManager->setContentView(m_calendarContentView);
    m_calendarManager->setDate(platform::Date::now());
    m_calendarManager->settings().weekModeEnabled = true;
    m_calendarContentView->setBackgroundColor(busColor(kColorPage));
    requestHolidays(SafetySbusDates::hhdateFormatter().string(m_calendarManager->date()));
}

bool SafetySbusViewController::weekModeEnabled() const
{
    return m_calendarManager && m_calendarManager->settings().weekModeEnabled;
}

// Picked by the screen's longer side: 568 and less gives 100, 736 gives 113 and the rest, such as
// 667 or 812, gives 107.
double SafetySbusViewController::weekHeight() const
{
    const double side = longerSide();
    if (side <= 568)
        return 100;
    if (side == 736)
        return 113;
    return 107;
}

double SafetySbusViewController::monthHeight() const
{
    const double side = longerSide();
    // Unlike in weekHeight, 568 has a value of its own here: 480 gives 330, 568 gives 420, 736
    // gives 530, and 667 or 812 falls through to 460.
    if (side < 568)
        return 330;
    if (side == 568)
        return 420;
    if (side == 736)
        return 530;
    return 460;
}

void SafetySbusViewController::reloadCalendar()
{
    m_calendarManager->reload();
}

// Searches the pager's centre page and skips hidden weeks and hidden cells, so a day that
// calendarPrepareDayView has hidden as belonging to another month is not returned. Gives null when
// there is no centre page of the expected type or no match.
std::shared_ptr<QZCalendarDayView> SafetySbusViewController::dayView(const std::string& dayText) const
{
    auto page = m_calendarContentView ? std::dynamic_pointer_cast<QZCalendarPageView>(m_calendarContentView->centerView()) : nullptr;
    if (!page)
        return nullptr;
    for (const auto& row : page->weekViews()) {
        auto week = std::dynamic_pointer_cast<QZCalendarWeekView>(row);
        if (!week || row->isHidden())
            continue;
        for (const auto& cell : week->dayViews())
            if (!cell->isHidden() && SafetySbusDates::dayText(cell->date()) == dayText)
                return cell;
    }
    return nullptr;
}

// Styles a day in layers, and their order decides what wins: first the base look for today, the
// chosen day or a plain day, then the rest-day colours, last the green fill of the chosen day. A
// school day that is both today and chosen thus keeps its "今天" text and accent border, but in
// black on green.
void SafetySbusViewController::calendarPrepareDayView(QZCalendarManager& manager, QZCalendarDayView& day)
{
    const std::string dayText = SafetySbusDates::dayText(day.date());
    auto circle = day.circleView();
    circle->setBorderColor(busColor(kColorRule));
    // A day starts as a school day, and a match among the rest days below overrides that. Month
    // and day are joined as text, so the day needs two digits: "3" would never equal a text ending
    // in "-03". If a day is listed twice the last entry counts, and an entry without a status
    // yields empty text, which calendarDidTouchDayView refuses like a rest day.
    day.status = "0";
    // Only the month last loaded is known; its days are matched by their "yyyy-MM-dd" text.
    if (m_holidaymodel)
        for (const auto& vacation : m_vacationArr)
            if (m_holidaymodel->date.value_or("") + "-" + vacation.day.value_or("") == dayText)
                day.status = vacation.status.value_or("");
    day.setHidden(false);
    const bool chosen = m_dateSelected && manager.dateHelper().dateIsTheSameDayThan(day.date(), *m_dateSelected);
    if (day.isFromAnotherMonth()) {
        day.setHidden(true);
    } else if (dayText == SafetySbusDates::todayText()) {
        circle->setHidden(false);
        circle->setBorderColor(busColor(kColorAccent));
        day.textLabel()->setTextColor(busColor(kColorAccent));
        day.textLabel()->setText(kTextToday);
    } else if (chosen) {
        circle->setHidden(false);
        day.textLabel()->setTextColor(platform::Color::black());
    } else if (!manager.dateHelper().dateIsTheSameMonthThan(day.date(), m_calendarContentView->date())) {
        circle->setHidden(false);
        circle->setBackgroundColor(platform::Color::white());
        day.textLabel()->setTextColor(busColor("#000000"));
    } else {
        day.textLabel()->setTextColor(platform::Color::black());
    }
    // Applies to today as well, so on a rest day the accent border and text give way to the
    // rest-day colours.
    if (day.status == "1" || day.status == "2") {
        day.dotView()->setHidden(true);
        day.textLabel()->setTextColor(busColor(kColorRestDay));
        circle->setBackgroundColor(platform::Color::clear());
        circle->setBorderColor(busColor(kColorRule));
    } else {
        circle->setBackgroundColor(busColor("#FFFFFF"));
    }
    if (chosen) {
        circle->setHidden(false);
        circle->setBackgroundColor(busColor(kBusColorGreen));
        day.textLabel()->setTextColor(platform::Color::black());
    }
}

void SafetySbusViewController::calendarDidTouchDayView(QZCalendarManager&, QZCalendarDayView& day)
{
    // A rest day (any status but "0") or a day still to come changes nothing, not even the
    // label of the row.
    const std::string dayText = SafetySbusDates::dayText(day.date());
    if (day.status != "0" || SafetySbusDates::isAfterToday(dayText))
        return;
    // The choice is stored before returnToWeekMode reloads the calendar, so that reload already
    // paints the new day as chosen.
    chooseDay(dayText, day.date());
    requestsafeBus(dayText);
    // The week strip shows the chosen day's week, not the one the month was opened from.
    m_calendarManager->setDate(day.date());
    returnToWeekMode();
}

// Text, label and date must change together: confirmHome falls back on the text, and
// calendarPrepareDayView highlights by the date. Nothing is fetched or redrawn here; callers see
// to that.
void SafetySbusViewController::chooseDay(const std::string& day, platform::Date date)
{
    m_selectedStr = day;
    m_timetext = SafetySbusDates::labelOfDay(day);
    m_dateSelected = date;
}

// changeCalendarMode is a toggle, so it is called in month mode alone; from week mode it would
// open the month. The reload runs in both cases because the chosen day may have changed.
void SafetySbusViewController::returnToWeekMode()
{
    if (!weekModeEnabled())
        changeCalendarMode();
    reloadCalendar();
    m_titleView->setHidden(true);
    showNavigationBar(true);
}

// Flips the mode and adapts what depends on it: strip height, title, today bar and navigation bar.
// The setting is written before the layout calls, which read it back through weekModeEnabled. The
// calendar's pages are not reloaded here, so both callers do it next.
void SafetySbusViewController::changeCalendarMode()
{
    const bool week = !weekModeEnabled();
    m_calendarManager->settings().weekModeEnabled = week;
    m_calendarHeight = week ? weekHeight() : monthHeight();
    m_titleView->setHidden(week);
    m_todayView->setHidden(week);
    showNavigationBar(week);
    if (auto root = view())
        root->setNeedsLayout();
    viewDidLayoutSubviews();
}

void SafetySbusViewController::calendarbig()
{
    changeCalendarMode();
    reloadCalendar();
    showNavigationBar(false);
}

// Every page turn, a week within one month too, asks for the month of the new page.
void SafetySbusViewController::calendarDidLoadNextPage(QZCalendarManager& manager)
{
    requestHolidays(SafetySbusDates::hhdateFormatter().string(manager.date()));
}

void SafetySbusViewController::calendarDidLoadPreviousPage(QZCalendarManager& manager)
{
    requestHolidays(SafetySbusDates::hhdateFormatter().string(manager.date()));
}

void SafetySbusViewController::requestHolidays(const std::string& month)
{
    AttendanceParentsInterface interface;
    interface.init();
    interface.date = month;
    std::weak_ptr<SafetySbusViewController> weak = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    AttendanceParentsBussiness::getAttendanceVacationListFromServerWithInterface(interface,
        [weak, month](const std::optional<HolidayModel>& plan) {
            const auto self = weak.lock();
            if (!self)
                return;
            // A late plan of a month paged away from would leave the shown month's rest days
            // open to taps: only the page's month is taken.
            if (SafetySbusDates::hhdateFormatter().string(self->m_calendarManager->date()) == month) {
                // A reply without a plan for the page's month empties the rest days, unlike a
                // failure, which keeps them.
                self->m_holidaymodel = plan;
                self->m_vacationArr = plan ? plan->vacations : std::vector<VacationModel>{};
            }
            self->reloadCalendar();
        },
        // The rest days already held stay.
        [weak](const std::optional<std::string>&) {
            if (auto self = weak.lock())
                self->reloadCalendar();
        });
}

void SafetySbusViewController::goTodayClike()
{
    returnToWeekMode();
    chooseDay(SafetySbusDates::todayText(), platform::Date::now());
    requestsafeBus(m_selectedStr);
}

// Lays out at once, with or without a navigation controller, because the strip's top edge depends
// on the mode that goes with the bar: kTopBarsHeight in week mode, below the status bar and title
// in month mode.
void SafetySbusViewController::showNavigationBar(bool shown)
{
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(!shown, false);
    viewDidLayoutSubviews();
}

void SafetySbusViewController::clearBusMessages()
{
    DBBusinessUtil::clearGeTuiInfoByServiceType(kBusPushService, std::nullopt);
}

void SafetySbusViewController::showDayError(bool shown)
{
    m_errorView->setHidden(!shown);
    m_safeBusTableview->setHidden(shown);
}

// Loads a day in place of the current one. The old records go at once, while m_shownDay, which
// labels the row, changes when the answer arrives. Each call raises m_dayGeneration and its
// callbacks carry that number: if day A was asked for as 4 and day B as 5, A's late answer finds 5
// and is dropped, success or failure.
void SafetySbusViewController::requestsafeBus(const std::string& day)
{
    m_safeBusList.clear();
    m_requestedDay = day;
    const unsigned generation = ++m_dayGeneration;
    SafetySbusInterface interface;
    interface.init();
    interface.datetime = day;
    // Reading the records clears the stored bus messages and the tab's dot even when the parent
    // has left meanwhile; only the showing needs the screen.
    std::weak_ptr<SafetySbusViewController> weak = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    SafetySbusBussiness::getSafetyBusFromServer(interface,
        [weak, day, generation](SafetySbusBussiness::Records records) {
            const auto self = weak.lock();
            if (self && generation != self->m_dayGeneration)
                return;
            clearBusMessages();
            postSafebusNotice();
            if (!self)
                return;
            // Added before the table reloads, because the row's height is computed from the list's
            // size.
            SafetySbusRows::appendHomeRecords(records);
            self->m_safeBusList = std::move(records);
            self->m_shownDay = day;
            self->showDayError(false);
            self->m_safeBusTableview->reloadData();
            self->reloadCalendar();
        },
        [weak, day, generation](const std::optional<std::string>&) {
            const auto self = weak.lock();
            if (!self || generation != self->m_dayGeneration)
                return;
            self->m_shownDay = day;
            self->showDayError(true);
            self->reloadCalendar();
        });
}

void SafetySbusViewController::confirmHome()
{
    // One tap is one confirmation: a second tap while the first is on its way sends nothing.
    if (m_confirmingHome)
        return;
    if (m_selectedStr.empty()) {
        m_selectedStr = SafetySbusDates::todayText();
        m_timetext = SafetySbusDates::labelOfDay(m_selectedStr);
    }
    // Confirms for the day on show, not the day last tapped, whose records may still be on their
    // way; the choice is used when no day has been shown yet. The generation is read but not
    // raised, since the list stays in place, and a load started meanwhile makes the reply skip its
    // added record.
    const std::string day = m_shownDay.empty() ? m_selectedStr : m_shownDay;
    const unsigned generation = m_dayGeneration;
    SafetySbusInterface interface;
    interface.init();
    interface.datetime = day;
    std::weak_ptr<SafetySbusViewController> weak = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    m_confirmingHome = true;
    SafetySbusBussiness::postSafetyBusConfirmHomeFromServer(interface,
        [weak, generation](const RequestMethod::Reply&) {
            const auto self = weak.lock();
            if (!self)
                return;
            // Cleared ahead of the generation check: otherwise a change of day during the request
            // would block confirmations from then on.
            self->m_confirmingHome = false;
            // Another day, or the same day read again, has replaced the list it was meant for.
            if (generation != self->m_dayGeneration)
                return;
            self->m_safeBusList.push_back(SafetySbusRows::homeRecord());
            self->m_safeBusTableview->reloadData();
        },
        // A failed confirmation changes nothing and says nothing: the button stays for another tap.
        [weak](const std::optional<std::string>&) {
            if (auto self = weak.lock())
                self->m_confirmingHome = false;
        });
}

// Acts when the stored push mark reads "yes", and blanks the mark at the end so that the next
// foreground notice does not repeat the work.
void SafetySbusViewController::handleRedDotRemind()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.stringForKey(kUserDefaultPush).value_or("") != "yes")
        return;
    clearBusMessages();
    postSafebusNotice();
    // A bus message is news of today: the row, its label and the highlight all move to today.
    chooseDay(SafetySbusDates::todayText(), platform::Date::now());
    requestsafeBus(m_selectedStr);
    saveUserDefault(platform::Value(std::string()), kUserDefaultPush);
}

// Leaves by one of two routes: with the push mark set, it clears the stored messages and dismisses
// the whole navigation controller, or itself without one; otherwise it is popped from the stack.
void SafetySbusViewController::leftclike()
{
    if (ispush() == kBusIsPush) {
        clearBusMessages();
        postSafebusNotice();
        if (auto navigation = navigationController())
            navigation->dismiss(true);
        else
            dismiss(true);
        return;
    }
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void SafetySbusViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    saveUserDefault(platform::Value(std::string()), kUserDefaultSafeBus);
}

// An empty list gives the no-records cell, otherwise the full one; a new cell is made on each
// call, so no slot keeps a record from an earlier day. The label names the day whose answer was
// taken last, or today before a first answer.
std::shared_ptr<platform::ui::TableViewCell> SafetySbusViewController::cellForRowAtIndexPath(platform::ui::TableView&,
                                                                                             platform::ui::IndexPath)
{
    const std::string label = SafetySbusDates::labelOfDay(m_shownDay.empty() ? SafetySbusDates::todayText() : m_shownDay);
    if (m_safeBusList.empty()) {
        auto cell = PretermitTableViewCell::initWithNibname(kNibPretermitCell);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        cell->timeLabel()->setText(label);
        return cell;
    }
    auto cell = AttendanceBusTableViewCell::initWithNibname(kNibAttendanceBusCell);
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->setDelegate(std::weak_ptr<confirmHomeDelegate>(std::static_pointer_cast<SafetySbusViewController>(shared_from_this())));
    cell->timeLabel()->setText(label);
    SafetySbusRows::fillCell(*cell, m_safeBusList);
    return cell;
}

// Home records count too: a leave list of one boarding and one alighting becomes 3 records and a
// height of 800.
double SafetySbusViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath)
{
    return SafetySbusRows::heightForRecordCount(m_safeBusList.size());
}

// Stacks the parts downwards with a running top: strip, then table, with the title above the strip
// and the today bar below it in month mode. There the strip starts at 20 + 40 = 60.
// changeCalendarMode and showNavigationBar also call this directly, so it returns early while the
// views do not exist.
void SafetySbusViewController::viewDidLayoutSubviews()
{
    auto root = view();
    if (!root || !m_calendarContentView)
        return;
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    const bool week = weekModeEnabled();
    double top = week ? kTopBarsHeight : kStatusBarHeight;
    if (!week) {
        m_titleView->setFrame({0, top, width, kTitleViewHeight});
        top += kTitleViewHeight;
    }
    // Every page of the pager is QZHorizontalCalendarView::pageHeight() high: an opened month
    // ends there, and the today bar follows it rather than a grey band.
    const double shownHeight = week ? m_calendarHeight : std::min(m_calendarHeight, QZHorizontalCalendarView::pageHeight());
    m_calendarContentView->setFrame({0, top, width, shownHeight});
    top += shownHeight;
    if (!week) {
        m_todayView->setFrame({0, top, width, kTodayBarHeight});
        m_goToday->setFrame({(width - 120) / 2, 4, 120, kTodayBarHeight - 8});
        top += kTodayBarHeight;
    }
    m_safeBusTableview->setFrame({0, top, width, std::max(0.0, height - top)});
    // The error view lays its picture out from its own top as a full page would: it starts
    // under the calendar (which stays in front) so the picture lands just below the strip.
    const double pictureTop = width > 320 ? 300 : 200;
    // At a width of 375 this is top + 60 - 300, 240 above the table's top, so a picture 300 down
    // lands 60 below it; at 320 the view starts 140 above.
    const double errorTop = top + kErrorPictureGap - pictureTop;
    m_errorView->setFrame({0, errorTop, width, std::max(0.0, height - errorTop)});
}

}
