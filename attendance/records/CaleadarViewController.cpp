/*
 * Runs a screen that shows one month of attendance: a calendar, a summary strip, a leave bar with
 * its popup, and a record list that folds away. viewDidLoad builds the views, viewWillAppear
 * attaches the floating ones to the window and loads the month, and paging goes through
 * pageChanged. m_currentkey names the month on show, and a server reply for another month must not
 * touch m_month. Data flows from cache or reply into m_month, and from there to the strip, the
 * list and the day views.
 */
#include "attendance/records/CaleadarViewController.h"

#include "attendance/calendar/ChinaTime.h"
#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/records/AskLeaveViewController.h"
#include "attendance/records/AttendanceColor.h"
#include "attendance/records/AttendanceDayRules.h"
#include "attendance/records/AttendanceImageViewController.h"
#include "attendance/records/AttendanceParentsBussiness.h"
#include "attendance/records/AttendanceTableViewCell.h"
#include "attendance/records/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "core/util/UIHelpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/WeakAction.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/OutsideServices.h"
#include "kit/BarButtonItemFactory.h"
#include "kit/Hub.h"
#include "kit/ImageNamed.h"
#include "kit/TopBars.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kFoldDuration = 0.3;
constexpr double kLeaveBarDelay = 0.2;
constexpr double kMessageDelay = 3;
constexpr double kRowHeight = 55;
constexpr double kListHeaderHeight = 5;
// The alpha the dimming button is built with. Opening the popup animates to kDimShownAlpha and
// closing it to 0, so this value is only the starting point of the first opening.
constexpr double kDimAlpha = 0.6;
constexpr double kDimShownAlpha = 0.65;

platform::Size screenSize()
{
    return platform::Screen::main().bounds().size;
}

// Taking the longer side gives the same size class in portrait and landscape.
double longerSide()
{
    const auto size = screenSize();
    return std::max(size.width, size.height);
}

// A longer side of 480 counts as small, one of exactly 568 does not. Small screens lose the fold
// button and get a leave item in the navigation bar.
bool isSmallPhone()
{
    return longerSide() < 568;
}

std::string monthKeyOf(platform::Date date)
{
    return chinatime::monthKey().string(date);
}

bool isRestStatus(const std::string& status)
{
    return status == kAttPlanRest || status == kAttPlanRestToo;
}

}

// These views are attached to the window when there is one, so they would stay on display after
// the screen is gone unless removed here. The null check covers a screen destroyed before
// viewDidLoad created them.
CaleadarViewController::~CaleadarViewController()
{
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_bgButton, m_attendanceView, m_askPopView, m_upbutton, m_askLeaveView})
        if (view)
            view->removeFromSuperview();
}

std::weak_ptr<CaleadarViewController> CaleadarViewController::weakSelf()
{
    return std::static_pointer_cast<CaleadarViewController>(shared_from_this());
}

// Prefers the key window, so that the floating views can cover the navigation bar too, and falls
// back to the screen's own view. The result is null when there is no window and the view isn't
// loaded.
std::shared_ptr<platform::ui::View> CaleadarViewController::windowView() const
{
    if (auto window = platform::ui::Application::sharedApplication().keyWindow())
        return window;
    return viewIfLoaded();
}

// The strip, fold button, leave bar, dimming button and popup are created here but not attached;
// buildWindowViews does that on appearing. Only the calendar and the list become subviews of the
// screen's own view.
void CaleadarViewController::viewDidLoad()
{
    const auto size = screenSize();
    const auto self = std::static_pointer_cast<CaleadarViewController>(shared_from_this());

    m_attendanceView = AttendanceView::initWithNibname("AttendanceView");
    m_attendanceView->setAttendanceDelegate(self);
    m_attendanceView->setIsSelected(false);
    m_upbutton = platform::ui::Button::make();
    // The arrows keep to the part of the button above the summary strip.
    m_upbutton->setImage(imageWithName(kAttImageFoldUp));
    m_upbutton->setImage(imageWithName(kAttImageFoldDown), platform::ui::Control::Selected);
    // Button handlers capture this weak pointer instead of self, since the screen owns the buttons
    // and a strong capture would form a cycle.
    std::weak_ptr<CaleadarViewController> weak = self;
    m_upbutton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->upButton();
    });

    m_calendarManager = QZCalendarManager::make();
    m_calendarManager->setDelegate(self);
    m_calendarManager->settings().pageViewHaveWeekDaysView = true;
    m_menuView = QZCalendarMenuView::make({0, 0, 200, 25});
    m_menuView->scrollView()->setScrollEnabled(false);
    navigationItem().setTitleView(m_menuView);
    m_calendarManager->setMenuView(m_menuView);
    m_calendarContentView = QZHorizontalCalendarView::make({0, kTopBarsHeight, size.width, QZHorizontalCalendarView::pageHeight()});
    m_calendarContentView->setBackgroundColor(attendanceColor(kAttColorPage));
    view()->addSubview(m_calendarContentView);
    m_calendarManager->setContentView(m_calendarContentView);
    m_calendarManager->setDate(platform::Date::now());

    m_askLeaveView = platform::ui::View::make();
    m_lineView = platform::ui::View::make();
    m_lineView->setBackgroundColor(attendanceColor(kAttColorRule));
    m_infolabel = platform::ui::Label::make(kAttTextLeaveHint);
    m_infolabel->setTextAlignment(platform::TextAlignment::Center);
    m_infolabel->setNumberOfLines(0);
    m_infolabel->setTextColor(attendanceColor("#999999"));
    m_attendanceButton = platform::ui::Button::make();
    m_attendanceButton->setBackgroundColor(attendanceColor(kAttColorAccent));
    m_attendanceButton->setTitle(std::string(kAttTextAskLeave));
    m_attendanceButton->setTitleColor(platform::Color::white());
    m_attendanceButton->titleLabel()->setFont(platform::Font::systemFont(15));
    m_attendanceButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->attendanceClike();
    });
    for (const auto& part : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_lineView, m_infolabel, m_attendanceButton})
        m_askLeaveView->addSubview(part);
    // Must follow the creation of the strip, the fold button and the bar's parts, because it sets
    // frames on all of them.
    layoutLeaveBar();

    m_bgButton = platform::ui::Button::make({0, 0, size.width, size.height});
    m_bgButton->setBackgroundColor(platform::Color::black());
    m_bgButton->setAlpha(kDimAlpha);
    m_bgButton->setHidden(true);
    m_bgButton->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->bgClike();
    });
    m_askPopView = AskLeavePopView::askLeavePopView();
    m_askPopView->setAskLeaveDelegate(self);
    m_askPopView->setBackgroundColor(platform::Color::white());
    // Centres the popup on the top edge, at y 0. closeLeavePopup slides it back to the same point,
    // so each opening starts from there.
    m_askPopView->setFrame({size.width / 2 - AskLeavePopView::kWidth / 2, -AskLeavePopView::kHeight / 2,
        AskLeavePopView::kWidth, AskLeavePopView::kHeight});
    m_askPopView->setHidden(true);

    // The list starts just below the bottom edge, out of sight, until applyFold slides it up.
    m_attendanceListView = platform::ui::TableView::make({0, size.height, size.width, size.height - 114});
    m_attendanceListView->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    m_attendanceListView->setBackgroundColor(attendanceColor(kAttColorPage));
    m_attendanceListView->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
    m_attendanceListView->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
    view()->addSubview(m_attendanceListView);
    view()->setBackgroundColor(attendanceColor(kAttColorPage));
    m_month.resetCounts();
    if (isSmallPhone())
        navigationItem().setRightBarButtonItems({itemWithTitle(kAttTextAskLeave, [weak] {
            if (auto screen = weak.lock())
                screen->attendanceClike();
        })});
}

// Places the folded layout by size class. At a height of 667 the leave bar covers 447 to 577, the
// fold button starts at 585 and the strip at 607, so the three don't overlap. The class comes from
// the longer side, the positions from the current height.
void CaleadarViewController::layoutLeaveBar()
{
    const auto size = screenSize();
    const double W = size.width;
    const double H = size.height;
    const double side = longerSide();
    m_attendanceView->setFrame({0, H - AttendanceView::kHeight, W, AttendanceView::kHeight});
    m_upbutton->setFrame({W / 2 - 27, H - 82, 55, 30});
    m_upbutton->setHidden(isSmallPhone());
    if (side < 568) {
        m_askLeaveView->setFrame({0, H - 100, W, 40});
        m_infolabel->setFrame({0, 5, W, 30});
        m_infolabel->setFont(platform::Font::systemFont(12));
        // On small screens the round button has no size, and leave is asked for through the
        // navigation bar item.
        m_attendanceButton->setFrame({(W - 38) / 2, 30, 0, 0});
    } else if (side == 568) {
        m_askLeaveView->setFrame({0, H - 185, W, 120});
        m_infolabel->setFrame({0, 5, W, 40});
        m_infolabel->setFont(platform::Font::systemFont(13));
        m_attendanceButton->setFrame({W / 2 - 25, 50, 50, 50});
    } else {
        m_askLeaveView->setFrame({0, side >= 736 ? H - 250 : H - 220, W, 130});
        m_infolabel->setFrame({0, 10, W, 40});
        m_infolabel->setFont(platform::Font::systemFont(14));
        m_attendanceButton->setFrame({W / 2 - 28, 70, 56, 56});
    }
    m_lineView->setFrame({5, 0, W - 10, 1});
    // Half the width makes the square button a circle, so this has to come after the frame is
    // chosen.
    m_attendanceButton->setCornerRadius(m_attendanceButton->frame().size.width / 2);
}

// Attaches the floating views once per host: a repeated appearance in the same window returns
// early, and a different window receives them all.
void CaleadarViewController::buildWindowViews()
{
    auto host = windowView();
    if (!host || m_windowHost.lock() == host)
        return;
    m_windowHost = host;
    // Added from back to front. The dimming button must come after the strip, fold button and
    // leave bar to cover them, and the popup after the dimming button to stay above it.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
             m_attendanceView, m_upbutton, m_askLeaveView, m_bgButton, m_askPopView})
        host->addSubview(view);
}

void CaleadarViewController::viewWillAppear(bool)
{
    OutsideServices::shared().pageAnalytics().beginPage(kAttPageCaleadar);
    buildWindowViews();
    m_askLeaveView->setHidden(false);
    // Only the first appearance picks today's month. Coming back from a pushed screen keeps the
    // month that was paged to.
    if (!m_currentkey) {
        m_currentDate = platform::Date::now();
        m_currentkey = monthKeyOf(*m_currentDate);
    }
    // The stored mark says that a leave request was sent. It is overwritten with an empty text
    // below, so the success message shows once and not on each return.
    if (userDefaultForKey(kAttDefaultAbsent).value_or(platform::Value()).asText() == kAttDefaultAbsentSent)
        Hub::showSuccess(kAttTextLeaveSent, view());
    m_month.forgetRecords();
    saveUserDefault(platform::Value(std::string()), kAttDefaultAbsent);
    m_attendanceView->setHidden(false);
    m_upbutton->setHidden(isSmallPhone());
    // A strip above its folded place means that the list is unfolded, and the leave bar must stay
    // hidden. At a height of 667 the folded top is 607 and the unfolded one 200.
    if (m_attendanceView->frame().origin.y < screenSize().height - AttendanceView::kHeight)
        m_askLeaveView->setHidden(true);
    m_month.resetCounts();
    showCounts();
    // The month last seen shows at once; the server's answer replaces it.
    getLocalDate(*m_currentkey);
    loadMonth(*m_currentkey, *m_currentDate);
    // The right items are the page's business: appearing keeps the ones the screen was built or
    // last paged with.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// The floating views don't belong to the screen's own view, so they would lie over the next screen
// if they weren't hidden here. viewWillAppear shows them again.
void CaleadarViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kAttPageCaleadar);
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{m_attendanceView, m_upbutton, m_askLeaveView})
        view->setHidden(true);
}

// Starts two independent requests, the holiday plan and the attendance records. Either may answer
// first, so each reply refreshes what it affects without waiting for the other.
void CaleadarViewController::loadMonth(const std::string& month, platform::Date date)
{
    requestHolidays(month, date);
    requestOneMonthAttendanceInfo(month);
}

// A reply is used only while its month is still on show. Success replaces the plan; failure falls
// back to the cached month, or expects attendance on every day when the month has no cached plan.
void CaleadarViewController::requestHolidays(const std::string& month, platform::Date date)
{
    // Worked out now and captured, because by the time of the reply m_currentDate may belong to
    // another month.
    const int days = chinatime::daysInMonth(date);
    AttendanceParentsInterface interface;
    interface.init();
    interface.date = month;
    const auto weak = weakSelf();
    AttendanceParentsBussiness::getAttendanceVacationListFromServerWithInterface(interface,
        [weak, month, days](const std::optional<HolidayModel>& plan) {
            auto self = weak.lock();
            // Counted before the month check, so successes, failures and late replies for another
            // month all add one.
            if (self)
                ++self->m_monthAnswers;
            // A month no longer shown keeps its answer to itself.
            if (!self || self->m_currentkey != month)
                return;
            self->m_month.setPlan(plan, days);
            self->showCounts();
            self->redraw();
        },
        [weak, month, days](const std::optional<std::string>&) {
            auto self = weak.lock();
            if (self)
                ++self->m_monthAnswers;
            if (!self || self->m_currentkey != month)
                return;
            // An archive that can't be read counts as empty, which leads to the same path as a
            // month that was never cached.
            const bool cached = HolidayModel::unarchive().value_or(std::map<std::string, HolidayModel>{}).count(month) > 0;
            self->getLocalDate(month);
            // Counts worked out from the cache stay; without one the month's days are expected.
            if (!cached)
                self->m_month.expectEveryDay(days);
            self->showCounts();
            self->redraw();
        });
}

// Success replaces the month's records and refreshes strip, list and calendar. Failure shows what
// the cache holds and leaves the stored month key alone.
void CaleadarViewController::requestOneMonthAttendanceInfo(const std::string& month)
{
    AttendanceParentsInterface interface;
    interface.init();
    interface.date = month;
    const auto weak = weakSelf();
    AttendanceParentsBussiness::getOneMonthAttendanceInfoFromServerWithInterface(interface,
        [weak, month](const DayModel& records) {
            auto self = weak.lock();
            if (self)
                ++self->m_monthAnswers;
            if (!self || self->m_currentkey != month)
                return;
            self->m_month.setRecords(records.dayArr);
            // calendarDidTouchDayView compares a tapped day with this key, so days of a month
            // react to taps only after its records have arrived.
            saveUserDefault(platform::Value(month), kAttDefaultAttendanceMonth);
            self->showCounts();
            self->m_attendanceListView->reloadData();
            self->createRandomEvents();
        },
        [weak, month](const std::optional<std::string>&) {
            auto self = weak.lock();
            if (self)
                ++self->m_monthAnswers;
            if (!self || self->m_currentkey != month)
                return;
            self->getLocalDate(month);
            self->redraw();
        });
}

// When the cache has nothing for the month this returns early and leaves the screen as it is.
// Callers that need a clean start clear m_month beforehand.
void CaleadarViewController::getLocalDate(const std::string& month)
{
    if (!m_month.loadCached(month))
        return;
    showCounts();
    m_attendanceListView->reloadData();
    createRandomEvents();
}

void CaleadarViewController::showCounts()
{
    m_attendanceView->setModel(m_month.counts());
}

// Nothing here is random: the marked days come from the month's records. The redraw is needed
// because day views pick up their event only in calendarPrepareDayView.
void CaleadarViewController::createRandomEvents()
{
    m_month.markRecordDays();
    redraw();
}

// Safe to call before viewDidLoad has made the manager; it then does nothing.
void CaleadarViewController::redraw()
{
    if (m_calendarManager)
        m_calendarManager->reload();
}

// Styles a day in layers, and the order matters: first the ordinary or today look, then the rest
// status, then the attendance event. A later layer overrides an earlier one, so moving a block
// changes which state wins.
void CaleadarViewController::calendarPrepareDayView(QZCalendarManager&, QZCalendarDayView& day)
{
    // The month is asked with two spellings of the same date: the display form finds the event,
    // the key form finds the status. Swapping them would miss the entries.
    const std::string display = chinatime::displayDay().string(day.date());
    const std::string key = chinatime::dayKey().string(day.date());
    const std::string today = chinatime::dayKey().string(platform::Date::now());
    const auto rule = attendanceColor(kAttColorRule);
    const auto accent = attendanceColor(kAttColorAccent);
    day.circleView()->setBorderColor(rule);
    day.status = m_month.dayStatus(key);
    day.setHidden(day.isFromAnotherMonth());
    if (!day.isFromAnotherMonth()) {
        day.circleView()->setHidden(false);
        day.dotView()->setBackgroundColor(platform::Color::white());
        if (key == today) {
            day.circleView()->setBorderColor(accent);
            day.textLabel()->setTextColor(accent);
            day.textLabel()->setText(kAttTextToday);
        } else {
            day.circleView()->setBackgroundColor(platform::Color::white());
            day.textLabel()->setTextColor(platform::Color::black());
        }
    }
    // Runs after the today branch, so a rest day that is also today loses the accent colours and
    // keeps only the today text.
    if (isRestStatus(day.status)) {
        day.dotView()->setHidden(true);
        day.textLabel()->setTextColor(attendanceColor(kAttColorRestNumber));
        day.circleView()->setBackgroundColor(platform::Color::clear());
        day.circleView()->setBorderColor(rule);
        day.dotView()->setBackgroundColor(platform::Color::clear());
    } else {
        // Also gives today its white circle, since the today branch above sets no background.
        day.circleView()->setBackgroundColor(platform::Color::white());
    }
    if (const auto event = m_month.eventOn(display)) {
        day.event = *event;
        if (day.event == kAttTypeSignedIn || day.event == kAttTypeSignedOut)
            day.dotView()->setBackgroundColor(attendanceColor(kAttColorChosen));
        else if (day.event == kAttTypeAbsent)
            day.dotView()->setBackgroundColor(attendanceColor(kAttColorAbsent));
        else if (day.event == kAttTypeLeave)
            day.dotView()->setBackgroundColor(attendanceColor(kAttColorLeave));
        // The event has the last word on the dot, so a rest day with an event shows its dot again.
        // A type that matches none of the colours above keeps the background set earlier, white on
        // ordinary days and clear on rest days.
        day.dotView()->setHidden(false);
    } else {
        day.dotView()->setHidden(true);
        day.event = kNoEvent;
    }
}

// Ignores taps until the records of the day's month have been loaded. After that attendanceDayTap
// decides from status, event and distance to today whether the leave popup opens or messages
// appear.
void CaleadarViewController::calendarDidTouchDayView(QZCalendarManager&, QZCalendarDayView& day)
{
    const auto loaded = userDefaultForKey(kAttDefaultAttendanceMonth).value_or(platform::Value()).asText();
    if (loaded != monthKeyOf(day.date()))
        return;
    const auto now = platform::Date::now();
    const auto tap = attendanceDayTap(day.status, day.event, chinatime::compareDays(day.date(), now),
        chinatime::monthsBetween(now, day.date()));
    if (tap.opensPopup) {
        openLeavePopup(day);
        return;
    }
    for (const auto& message : tap.messages)
        Hub::showMessageWithNoneIcon(message, kMessageDelay, view());
}

// Keeps the day in two forms: m_selectedDay for display and for marking the leave, m_selectedDate
// for the request. okBtnClike reads them after the popup has closed, so closing must not clear
// them.
void CaleadarViewController::openLeavePopup(QZCalendarDayView& day)
{
    const auto size = screenSize();
    m_selectedDay = chinatime::displayDay().string(day.date());
    m_selectedDate = chinatime::dayKey().string(day.date());
    m_askPopView->askTimeLabel()->setText(m_selectedDay);
    day.circleView()->setBackgroundColor(attendanceColor(kAttColorChosen));
    // Remembered so that closing can take back the highlight set above.
    m_selectedDayView = std::static_pointer_cast<QZCalendarDayView>(day.shared_from_this());
    if (auto host = m_windowHost.lock()) {
        // Dimming first, popup second: the one raised last ends up on top, and the popup has to
        // stay above the dimming.
        host->bringSubviewToFront(m_bgButton.get());
        host->bringSubviewToFront(m_askPopView.get());
    }
    // The animation works on copies of the pointers, so it needs no access to the screen and can
    // finish without it.
    const auto popup = m_askPopView;
    const auto dimming = m_bgButton;
    popup->setHidden(false);
    dimming->setHidden(false);
    platform::ui::View::animate(kFoldDuration, [popup, dimming, size] {
        popup->setCenter({size.width / 2, size.height / 2});
        dimming->setAlpha(kDimShownAlpha);
    });
}

// Cancel and OK hide the popup at once, while a tap on the dimming lets it slide up first. In both
// cases the completion step hides both views, and the day's highlight is removed without waiting
// for the animation.
void CaleadarViewController::closeLeavePopup(bool fromDimming)
{
    const auto size = screenSize();
    const auto popup = m_askPopView;
    const auto dimming = m_bgButton;
    if (!fromDimming)
        popup->setHidden(true);
    platform::ui::View::animate(kFoldDuration,
        [popup, dimming, size] {
            dimming->setAlpha(0);
            popup->setCenter({size.width / 2, 0});
        },
        [popup, dimming](bool) {
            dimming->setHidden(true);
            popup->setHidden(true);
        });
    seletedDayViewChangeColor();
}

// White is only a stopgap; the redraw then restores the proper look, such as a clear circle on a
// rest day. If the day view no longer exists, the redraw alone is enough.
void CaleadarViewController::seletedDayViewChangeColor()
{
    if (auto day = m_selectedDayView.lock())
        day->circleView()->setBackgroundColor(platform::Color::white());
    redraw();
}

void CaleadarViewController::cancelbtnClike(platform::ui::Button&)
{
    closeLeavePopup(false);
}

void CaleadarViewController::bgClike()
{
    closeLeavePopup(true);
}

// Closes the popup whether or not the request can be sent; without a network the user gets an
// alert and has to open the popup again.
void CaleadarViewController::okBtnClike(platform::ui::Button&)
{
    closeLeavePopup(false);
    if (networkIsReachable())
        requestAskLeave(m_selectedDate);
    else
        showNoNetworkAlert();
}

// Index 0 means sick leave and any other index personal leave. The choice is kept in m_askType
// after the popup closes.
void CaleadarViewController::segClike(long index)
{
    m_askType = index == 0 ? kAttLeaveSick : kAttLeavePersonal;
}

// Sends a leave request for one day, given in key form. The reply handler takes the first seven
// characters as the month, so "2024-05-17" belongs to "2024-05" and is added to m_month only while
// that month is on show.
void CaleadarViewController::requestAskLeave(const std::string& day)
{
    // The day marked on success is the one asked for, whatever the popup shows by then.
    const std::string shownDay = m_selectedDay;
    AttendanceParentsInterface interface;
    interface.init();
    // The interface takes a list of days; this screen sends exactly one.
    interface.attendances = std::vector<std::string>{day};
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    // Without a current child the name stays unset, and the request still goes out.
    interface.user_name = child ? child->user_display_name : std::nullopt;
    // Sick leave is the default until the user has touched the selector.
    interface.leave_type = m_askType.value_or(kAttLeaveSick);
    const auto weak = weakSelf();
    AttendanceParentsBussiness::PutAskLeaveFromServerWithInterface(interface,
        [weak, day, shownDay](const RequestMethod::Reply&) {
            auto self = weak.lock();
            if (!self)
                return;
            // The message comes before the month check, so the user learns of the success even
            // after paging away.
            Hub::showSuccess(kAttTextLeaveSent, self->view());
            // Another month came on screen meanwhile: its list and counts are not this leave's,
            // and its own reply lists the leave when that month is shown again.
            if (self->m_currentkey != day.substr(0, 7))
                return;
            // The leave goes into m_month first, because the list, the counts and the calendar
            // below all read from it.
            self->m_month.addLeave(shownDay, day);
            self->m_attendanceListView->reloadData();
            self->showCounts();
            self->redraw();
        },
        [weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self)
                return;
            self->redraw();
            // Uses the text that came with the failure unless it is absent or empty, so the user
            // doesn't get a blank message.
            Hub::showError(text && !text->empty() ? *text : std::string(kAttTextLeaveFailed), self->view());
        });
}

// Decides from the calendar manager's date, not from m_currentDate, so the manager must already be
// on the new page when this is called.
void CaleadarViewController::goTodayButtonhidden()
{
    const auto now = platform::Date::now();
    // Year and month both: the same month a year away is not today's.
    if (monthKeyOf(m_calendarManager->date()) == monthKeyOf(now)) {
        navigationItem().setRightBarButtonItems({});
        return;
    }
    const auto weak = weakSelf();
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> items{itemWithTitle(kAttTextToday, platform::weakAction(weak, &CaleadarViewController::goToday))};
    if (isSmallPhone())
        items.push_back(itemWithTitle(kAttTextAskLeave, platform::weakAction(weak, &CaleadarViewController::attendanceClike)));
    navigationItem().setRightBarButtonItems(items);
}

// A new month clears the old one, shows the cached data and then asks the server. A page inside
// the same month keeps what is on show and only asks again, so the list doesn't flash empty.
void CaleadarViewController::pageChanged()
{
    const auto date = m_calendarManager->date();
    const std::string month = monthKeyOf(date);
    goTodayButtonhidden();
    if (m_currentkey != month) {
        m_month.forgetMonth();
        // The key has to change before loadMonth starts, since replies are checked against it;
        // from here on, late answers for the previous month are dropped.
        m_currentkey = month;
        m_currentDate = date;
        showCounts();
        m_attendanceListView->reloadData();
        getLocalDate(month);
    }
    m_currentkey = month;
    m_currentDate = date;
    loadMonth(month, date);
}

void CaleadarViewController::calendarDidLoadNextPage(QZCalendarManager&)
{
    pageChanged();
}

void CaleadarViewController::calendarDidLoadPreviousPage(QZCalendarManager&)
{
    pageChanged();
}

// The manager's date is set first because goTodayButtonhidden reads it, and m_currentkey before
// loadMonth because replies for any other month are ignored.
void CaleadarViewController::goToday()
{
    const auto now = platform::Date::now();
    m_calendarManager->setDate(now);
    m_currentDate = now;
    m_currentkey = monthKeyOf(now);
    goTodayButtonhidden();
    loadMonth(*m_currentkey, now);
    redraw();
}

void CaleadarViewController::attendanceClike()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(AskLeaveViewController::make(), true);
}

// Toggles the fold from the strip's flag, while upButton toggles it from the button's. Each writes
// the result to the other, and both must keep doing so or the next toggle would go the wrong way.
void CaleadarViewController::popAttendancelistView()
{
    m_attendanceView->setIsSelected(!m_attendanceView->isSelected());
    m_upbutton->setSelected(m_attendanceView->isSelected());
    applyFold(m_attendanceView->isSelected());
}

void CaleadarViewController::upButton()
{
    m_upbutton->setSelected(!m_upbutton->isSelected());
    m_attendanceView->setIsSelected(m_upbutton->isSelected());
    applyFold(m_upbutton->isSelected());
}

// Moves the fold button, strip and list together and switches the calendar between week and month
// mode. Both fold toggles end here, after they have updated their flags.
void CaleadarViewController::applyFold(bool unfolded)
{
    const auto size = screenSize();
    const double W = size.width;
    const double H = size.height;
    const double side = longerSide();
    const auto strip = m_attendanceView;
    const auto fold = m_upbutton;
    const auto list = m_attendanceListView;
    if (unfolded) {
        // The strip sits 22 below the button's top and is 60 high, hence the 82 to the list. With
        // a longer side and height of 667, the button goes to 178, the strip to 200 and the list
        // to 260, which leaves it 407 high. The comparisons are exact, so any size other than 736
        // or 568 uses 178.
        const double foldTop = side == 736 ? 188 : (side == 568 ? 158 : 178);
        const double listTop = foldTop + 82;
        platform::ui::View::animate(kFoldDuration, [=] {
            fold->setFrame({fold->frame().origin.x, foldTop, fold->frame().size.width, fold->frame().size.height});
            strip->setFrame({0, foldTop + 22, W, AttendanceView::kHeight});
            list->setFrame({0, listTop, W, H - listTop});
        });
        // The leave bar lies in the area the unfolded list takes up, so it has to go.
        m_askLeaveView->setHidden(true);
        // The mode must be set before the redraw, which is what makes the calendar take it up.
        m_calendarManager->settings().weekModeEnabled = true;
        redraw();
        m_attendanceListView->reloadData();
        return;
    }
    platform::ui::View::animate(kFoldDuration, [=] {
        fold->setFrame({fold->frame().origin.x, H - 82, fold->frame().size.width, fold->frame().size.height});
        strip->setFrame({0, H - AttendanceView::kHeight, W, AttendanceView::kHeight});
        list->setFrame({0, H, W, 0});
    });
    m_calendarManager->settings().weekModeEnabled = false;
    redraw();
    const auto weak = weakSelf();
    // The leave bar comes back 0.2 seconds into a 0.3 second animation, when the list has mostly
    // left its place. The action holds the screen weakly and does nothing if it is gone.
    platform::dispatch::after(kLeaveBarDelay, platform::weakAction(weak, &CaleadarViewController::askleaveHidden));
}

// In spite of its name this shows the leave bar, as the delayed last step of folding.
void CaleadarViewController::askleaveHidden()
{
    m_askLeaveView->setHidden(false);
}

int CaleadarViewController::numberOfRowsInSection(platform::ui::TableView&, int)
{
    return int(m_month.records().size());
}

// A dequeued cell may still carry the state of another row, so the colours and hidden flags are
// set on each call and in both directions.
std::shared_ptr<platform::ui::TableViewCell> CaleadarViewController::cellForRowAtIndexPath(platform::ui::TableView& table,
    platform::ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AttendanceTableViewCell>(table.dequeueReusableCell(AttendanceTableViewCell::kReuseIdentifier));
    if (!cell)
        cell = AttendanceTableViewCell::initWithNibname("AttendanceTableViewCell");
    cell->setBackgroundColor(attendanceColor(kAttColorPage));
    cell->contentView()->setBackgroundColor(attendanceColor(kAttColorPage));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    const auto& records = m_month.records();
    const auto& record = records[std::size_t(path.row)];
    cell->setModel(record);
    // shangImage is hidden on the first row and xiaImageView on the last, so a list with a single
    // record hides both.
    cell->shangImage()->setHidden(path.row == 0);
    cell->xiaImageView()->setHidden(path.row + 1 == int(records.size()));
    // Uses the same condition as didSelectRowAtIndexPath, present and with images, so the mark
    // appears on the rows that open photos. Change the two together.
    cell->detailimage()->setHidden(!(AttendanceMonth::isPresent(record) && !record.images.empty()));
    return cell;
}

double CaleadarViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath)
{
    return kRowHeight;
}

double CaleadarViewController::heightForHeaderInSection(platform::ui::TableView&, int)
{
    return kListHeaderHeight;
}

double CaleadarViewController::heightForFooterInSection(platform::ui::TableView&, int)
{
    return 0;
}

std::shared_ptr<platform::ui::View> CaleadarViewController::viewForHeaderInSection(platform::ui::TableView&, int)
{
    auto header = platform::ui::View::make();
    header->setBackgroundColor(attendanceColor(kAttColorPage));
    return header;
}

void CaleadarViewController::didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path)
{
    const auto& records = m_month.records();
    // A row outside the current records is ignored, as m_month can be cleared or refilled while
    // the table is on screen.
    if (path.row < 0 || std::size_t(path.row) >= records.size())
        return;
    const auto& record = records[std::size_t(path.row)];
    if (!AttendanceMonth::isPresent(record) || record.images.empty())
        return;
    // Checked only after the row is known to have photos, so tapping a row without any never
    // raises the network alert.
    if (!networkIsReachable()) {
        showNoNetworkAlert();
        return;
    }
    auto photos = AttendanceImageViewController::make();
    // The photo screen gets its images and date before it is pushed, so they are in place when it
    // appears. A record without a day passes an empty date.
    photos->imageViews = record.images;
    photos->dateStr = record.attendance_day.value_or("");
    if (auto navigation = navigationController())
        navigation->pushViewController(photos, true);
}

}
