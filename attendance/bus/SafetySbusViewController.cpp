#include "attendance/bus/SafetySbusViewController.h"

#include "attendance/bus/AttendanceBusTableViewCell.h"
#include "attendance/bus/Keys.h"
#include "attendance/bus/PretermitTableViewCell.h"
#include "attendance/bus/SafetySbusBussiness.h"
#include "attendance/bus/SafetySbusDates.h"
#include "attendance/bus/SafetySbusRows.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Screen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/ui/NavigationController.h"
#include "ui/BarButtonItemFactory.h"
#include "ui/ColorHex.h"
#include "ui/Hub.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kBusNavigationBottom = 64;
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

    m_calendarContentView = SafetySbusCalendarView::make();
    root->addSubview(m_calendarContentView);

    m_titleView = platform::ui::View::make();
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
    allocCalendar();
    clearBusMessages();

    auto self = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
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
    m_errorView->loadBtnClick = [weak] {
        if (auto screen = weak.lock())
            screen->requestsafeBus(screen->m_requestedDay);
    };

    requestsafeBus(SafetySbusDates::todayText());
    m_todayView->setHidden(true);
    m_calendarHeight = weekHeight();
    m_goToday->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->goTodayClike();
    });
    saveUserDefault(platform::Value(std::string(kUserDefaultSafeBus)), kUserDefaultSafeBus);
}

void SafetySbusViewController::allocCalendar()
{
    std::weak_ptr<SafetySbusViewController> weak = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    m_calendarContentView->prepareDayView = [weak](SafetySbusDayView& day) {
        if (auto screen = weak.lock())
            screen->prepareDayView(day);
    };
    m_calendarContentView->didTouchDayView = [weak](SafetySbusDayView& day) {
        if (auto screen = weak.lock())
            screen->didTouchDayView(day);
    };
    const auto pageTurned = [weak] {
        if (auto screen = weak.lock())
            screen->calendarDidLoadPage();
    };
    m_calendarContentView->didLoadNextPage = pageTurned;
    m_calendarContentView->didLoadPreviousPage = pageTurned;

    m_menuView = platform::ui::Label::make("", platform::Font::systemFont(17));
    m_menuView->setTextAlignment(platform::TextAlignment::Center);
    m_menuView->setTextColor(busColor("#333333"));
    m_titleView->addSubview(m_menuView);

    m_calendarContentView->setDate(platform::Date::now());
    m_calendarContentView->setWeekModeEnabled(true);
    m_calendarContentView->setBackgroundColor(busColor(kColorPage));
    reloadCalendar();
}

bool SafetySbusViewController::weekModeEnabled() const
{
    return m_calendarContentView && m_calendarContentView->weekModeEnabled();
}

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
    m_calendarContentView->reload();
    m_menuView->setText(SafetySbusDates::monthTitleFormatter().string(m_calendarContentView->date()));
}

void SafetySbusViewController::prepareDayView(SafetySbusDayView& day)
{
    auto circle = day.circleView();
    circle->setBorderColor(busColor(kColorRule));
    day.setStatus("0");
    day.setHidden(false);
    const bool chosen = m_dateSelected && m_calendarContentView->isSameDay(day.date(), *m_dateSelected);
    if (day.isFromAnotherMonth()) {
        day.setHidden(true);
    } else if (day.dayText() == SafetySbusDates::todayText()) {
        circle->setHidden(false);
        circle->setBorderColor(busColor(kColorAccent));
        day.textLabel()->setTextColor(busColor(kColorAccent));
        day.textLabel()->setText(kTextToday);
    } else if (chosen) {
        circle->setHidden(false);
        day.textLabel()->setTextColor(platform::Color::black());
    } else if (!m_calendarContentView->isInPageMonth(day.date())) {
        circle->setHidden(false);
        circle->setBackgroundColor(platform::Color::white());
        day.textLabel()->setTextColor(busColor("#000000"));
    } else {
        day.textLabel()->setTextColor(platform::Color::black());
    }
    circle->setBackgroundColor(busColor("#FFFFFF"));
    if (chosen) {
        circle->setHidden(false);
        circle->setBackgroundColor(busColor(kBusColorGreen));
        day.textLabel()->setTextColor(platform::Color::black());
    }
}

void SafetySbusViewController::didTouchDayView(SafetySbusDayView& day)
{
    // A rest day or a day still to come changes nothing, not even the label of the row.
    if (day.status() != "0" || SafetySbusDates::isAfterToday(day.dayText()))
        return;
    chooseDay(day.dayText(), day.date());
    requestsafeBus(day.dayText());
    returnToWeekMode();
}

void SafetySbusViewController::chooseDay(const std::string& day, platform::Date date)
{
    m_selectedStr = day;
    m_timetext = SafetySbusDates::labelOfDay(day);
    m_dateSelected = date;
}

void SafetySbusViewController::returnToWeekMode()
{
    if (!weekModeEnabled())
        changeCalendarMode();
    reloadCalendar();
    m_titleView->setHidden(true);
    showNavigationBar(true);
}

void SafetySbusViewController::changeCalendarMode()
{
    const bool week = !weekModeEnabled();
    m_calendarContentView->setWeekModeEnabled(week);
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

void SafetySbusViewController::calendarDidLoadPage()
{
    reloadCalendar();
}

void SafetySbusViewController::goTodayClike()
{
    returnToWeekMode();
    chooseDay(SafetySbusDates::todayText(), platform::Date::now());
    requestsafeBus(m_selectedStr);
}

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

void SafetySbusViewController::requestsafeBus(const std::string& day)
{
    m_safeBusList.clear();
    m_requestedDay = day;
    const unsigned generation = ++m_dayGeneration;
    SafetySbusInterface interface;
    interface.init();
    interface.datetime = day;
    auto self = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    SafetySbusBussiness::getSafetyBusFromServer(interface,
        [self, day, generation](SafetySbusBussiness::Records records) {
            if (generation != self->m_dayGeneration)
                return;
            self->clearBusMessages();
            platform::NotificationCenter::defaultCenter().post(kNotificationSafebusNotice);
            SafetySbusRows::appendHomeRecords(records);
            self->m_safeBusList = std::move(records);
            self->m_shownDay = day;
            self->showDayError(false);
            self->m_safeBusTableview->reloadData();
            self->reloadCalendar();
        },
        [self, day, generation](const std::optional<std::string>&) {
            if (generation != self->m_dayGeneration)
                return;
            self->m_shownDay = day;
            self->showDayError(true);
            self->reloadCalendar();
        });
}

void SafetySbusViewController::confirmHome()
{
    if (m_selectedStr.empty()) {
        m_selectedStr = SafetySbusDates::todayText();
        m_timetext = SafetySbusDates::labelOfDay(m_selectedStr);
    }
    const std::string day = m_shownDay.empty() ? m_selectedStr : m_shownDay;
    const unsigned generation = m_dayGeneration;
    SafetySbusInterface interface;
    interface.init();
    interface.datetime = day;
    auto self = std::static_pointer_cast<SafetySbusViewController>(shared_from_this());
    SafetySbusBussiness::postSafetyBusConfirmHomeFromServer(interface,
        [self, generation](const RequestMethod::Reply&) {
            // Another day, or the same day read again, has replaced the list it was meant for.
            if (generation != self->m_dayGeneration)
                return;
            self->m_safeBusList.push_back(SafetySbusRows::homeRecord());
            self->m_safeBusTableview->reloadData();
        },
        [self](const std::optional<std::string>& text) {
            Hub::showError(text && !text->empty() ? *text : std::string(kTextConfirmFailed), self->view());
        });
}

void SafetySbusViewController::handleRedDotRemind()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults.stringForKey(kUserDefaultPush).value_or("") != "yes")
        return;
    clearBusMessages();
    platform::NotificationCenter::defaultCenter().post(kNotificationSafebusNotice);
    // A bus message is news of today: the row, its label and the highlight all move to today.
    chooseDay(SafetySbusDates::todayText(), platform::Date::now());
    requestsafeBus(m_selectedStr);
    saveUserDefault(platform::Value(std::string()), kUserDefaultPush);
}

void SafetySbusViewController::leftclike()
{
    if (ispush() == kBusIsPush) {
        clearBusMessages();
        platform::NotificationCenter::defaultCenter().post(kNotificationSafebusNotice);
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

double SafetySbusViewController::heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath)
{
    return SafetySbusRows::heightForRecordCount(m_safeBusList.size());
}

void SafetySbusViewController::viewDidLayoutSubviews()
{
    auto root = view();
    if (!root || !m_calendarContentView)
        return;
    const double width = root->bounds().width();
    const double height = root->bounds().height();
    const bool week = weekModeEnabled();
    double top = week ? kBusNavigationBottom : kStatusBarHeight;
    if (!week) {
        m_titleView->setFrame({0, top, width, kTitleViewHeight});
        m_menuView->setFrame({longerSide() <= 568 ? 60.0 : 100.0, 0, 200, kTitleViewHeight});
        top += kTitleViewHeight;
    }
    m_calendarContentView->setFrame({0, top, width, m_calendarHeight});
    top += m_calendarHeight;
    if (!week) {
        m_todayView->setFrame({0, top, width, kTodayBarHeight});
        m_goToday->setFrame({(width - 120) / 2, 4, 120, kTodayBarHeight - 8});
        top += kTodayBarHeight;
    }
    m_safeBusTableview->setFrame({0, top, width, std::max(0.0, height - top)});
    // The error view lays its picture out from its own top as a full page would: it starts
    // under the calendar (which stays in front) so the picture lands just below the strip.
    const double pictureTop = width > 320 ? 300 : 200;
    const double errorTop = top + kErrorPictureGap - pictureTop;
    m_errorView->setFrame({0, errorTop, width, std::max(0.0, height - errorTop)});
}

}
