/*
 * Runs a calendar screen on which the user picks a range of days and a kind of leave and sends
 * them to the server. Loading builds the views, asks for three months of holiday plans and
 * attendance records, then fills three index-aligned day lists that feed the grid. Replies arrive
 * separately, append to m_stateArr or m_attendanceArr and reload the grid; the cell painting and
 * the tap checks both read those arrays. A tap goes through tapItem, which rebuilds m_selectedArr,
 * and the send button passes that list to requestAskLeave. Callbacks given to controls and
 * requests never own the controller.
 */
#include "attendance/records/AskLeaveViewController.h"

#include "attendance/calendar/ChinaTime.h"
#include "attendance/records/AbsentCollectionViewCell.h"
#include "attendance/records/AttendanceColor.h"
#include "attendance/records/AttendanceParentsBussiness.h"
#include "attendance/records/Keys.h"
#include "attendance/records/Tool.h"
#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "kit/Hub.h"
#include "kit/TopBars.h"

#include <algorithm>
#include <cstdlib>

namespace vq {

namespace {

constexpr long kSickTag = 1000;
constexpr long kPersonalTag = 2000;
constexpr double kLeaveHideDelay = 0.75;
constexpr double kPanelDuration = 0.3;
constexpr double kPanelHideDelay = 0.75;
constexpr double kGridInset = 5;
constexpr const char* kWeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"};

// Takes the larger of the two dimensions, so the result is the same in portrait and landscape.
double gridLongerSide()
{
    const auto size = platform::Screen::main().bounds().size;
    return std::max(size.width, size.height);
}

// The panel is as tall as the screen class allows.
double panelHeightForScreen()
{
    // 568 and 667 are matched exactly and other sides above 568 fall through to 320: a side of 480
    // gives 120, 568 gives 200, 667 gives 270 and 736 gives 320.
    const double side = gridLongerSide();
    if (side < 568)
        return 120;
    if (side == 568)
        return 200;
    if (side == 667)
        return 270;
    return 320;
}

std::shared_ptr<platform::ui::Label> captionLabel(const char* text, double size, const char* colour)
{
    auto label = platform::ui::Label::make(text, platform::Font::systemFont(size));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(attendanceColor(colour));
    return label;
}

bool contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}

std::weak_ptr<AskLeaveViewController> AskLeaveViewController::weakSelf()
{
    // shared_from_this needs the controller to be owned by a shared_ptr already, which make()
    // ensures.
    return std::static_pointer_cast<AskLeaveViewController>(shared_from_this());
}

// Views come first because the request callbacks reload m_absentcollectionView, which buildViews
// creates. The day lists are filled last; until then the data source reports zero items.
void AskLeaveViewController::viewDidLoad()
{
    setTitle(kAttTextAskLeave);
    buildViews();
    const auto parts = chinatime::calendar().components(platform::Date::now());
    m_year = Tool::getYear();
    m_month = Tool::getMonth();
    // Months are counted from the 1st, a day that exists in every month, whereas a step from the
    // 31st may have no matching date. In November this yields the keys of November, December and
    // January.
    for (int i = 0; i < 3; ++i)
        m_monthKeys.push_back(chinatime::monthKey().string(chinatime::addingMonths(chinatime::calendar().date(parts.year, parts.month, 1), i)));
    for (const auto& month : m_monthKeys)
        requestHolidays(month);
    for (const auto& month : m_monthKeys)
        requestOneMonthAttendanceInfo(month);
    buildGrid();
}

void AskLeaveViewController::buildViews()
{
    const auto size = platform::Screen::main().bounds().size;
    const double W = size.width;
    view()->setBackgroundColor(attendanceColor(kAttColorPage));
    const auto self = std::static_pointer_cast<AskLeaveViewController>(shared_from_this());
    // The controls belong to this controller, so a handler that captured a shared_ptr to it would
    // form a cycle and keep both alive. The handlers take this weak pointer and do nothing once
    // the screen has gone.
    std::weak_ptr<AskLeaveViewController> weak = self;

    m_bgView = platform::ui::View::make({10, kTopBarsHeight + 10, W - 20, 80});
    m_bgView->setBackgroundColor(platform::Color::white());
    m_bgView->setCornerRadius(7);
    m_bgView->setBorderColor(attendanceColor(kAttColorRule));
    m_bgView->setBorderWidth(1);
    const double half = (W - 20) / 2;
    m_startView = platform::ui::View::make({0, 0, half, 80});
    m_FinishedView = platform::ui::View::make({half, 0, half, 80});
    m_shuLine = platform::ui::View::make({half, 15, 1, 50});
    m_shuLine->setBackgroundColor(attendanceColor(kAttColorRule));
    m_selectStartTime = captionLabel(kAttTextChooseTime, 16, "#333333");
    m_selectFinishedTime = captionLabel(kAttTextChooseTime, 16, "#333333");
    const std::pair<std::shared_ptr<platform::ui::View>, std::shared_ptr<platform::ui::Label>> ends[] = {
        {m_startView, m_selectStartTime}, {m_FinishedView, m_selectFinishedTime}};
    for (const auto& [holder, label] : ends) {
        holder->setCornerRadius(7);
        auto caption = captionLabel(holder == m_startView ? kAttTextFirstDay : kAttTextLastDay, 13, "#999999");
        caption->setFrame({0, 12, half, 20});
        label->setFrame({0, 38, half, 28});
        holder->addSubview(caption);
        holder->addSubview(label);
        m_bgView->addSubview(holder);
    }
    m_bgView->addSubview(m_shuLine);
    m_startView->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->startSingleTap();
    }));
    m_FinishedView->addGestureRecognizer(platform::ui::TapGestureRecognizer::make([weak](platform::ui::GestureRecognizer&) {
        if (auto screen = weak.lock())
            screen->FinishSingleTap();
    }));

    // The grid is (W - 40) / 7 a cell with an inset of 5: W - 30 wide, centred.
    m_menuView = platform::ui::View::make({15, kTopBarsHeight + 98, W - 30, 26});
    // Each name sits above its grid column: with W = 320 a column is 280 / 7 = 40 wide, so the
    // names start at 5, 45 and so on up to 245. Change this together with sizeForItemAtIndexPath
    // and the section inset.
    for (int i = 0; i < 7; ++i) {
        auto name = captionLabel(kWeekdayNames[i], 13, "#666666");
        name->setFrame({kGridInset + i * (W - 40) / 7, 0, (W - 40) / 7, 26});
        m_menuView->addSubview(name);
    }

    // Needed before the frames below, which are all placed from it, and kept because
    // viewDidLayoutSubviews applies it again.
    m_calendarHeight = panelHeightForScreen();
    m_calendarView = platform::ui::View::make({15, kTopBarsHeight + 124, W - 30, m_calendarHeight});
    m_calendarView->setClipsToBounds(true);
    auto layout = std::make_shared<platform::ui::CollectionViewFlowLayout>();
    // With no spacing seven cells fill a row exactly: at W = 320, 7 * 40 plus two insets of 5 is
    // the grid's width of 290. A gap would leave no room for the seventh cell and move days away
    // from their weekday headers.
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    layout->setSectionInset({kGridInset, kGridInset, kGridInset, kGridInset});
    m_absentcollectionView = platform::ui::CollectionView::make({0, 0, W - 30, m_calendarHeight}, layout);
    m_absentcollectionView->setBackgroundColor(attendanceColor(kAttColorPage));
    m_absentcollectionView->registerCell(AbsentCollectionViewCell::kReuseIdentifier, [] { return AbsentCollectionViewCell::make(); });
    m_absentcollectionView->setDataSource(std::static_pointer_cast<platform::ui::CollectionViewDataSource>(self));
    m_absentcollectionView->setDelegate(std::static_pointer_cast<platform::ui::CollectionViewDelegate>(self));
    m_calendarView->addSubview(m_absentcollectionView);

    // The panel starts at kTopBarsHeight + 124, so 134 leaves a gap of 10 below it.
    const double typesTop = kTopBarsHeight + 134 + m_calendarHeight;
    m_absentView = platform::ui::View::make({10, typesTop, W - 20, 56});
    m_absentView->setBackgroundColor(platform::Color::white());
    m_absentView->setCornerRadius(7);
    m_absentView->setBorderColor(attendanceColor(kAttColorRule));
    m_absentView->setBorderWidth(1);
    m_bingJiaBtn = platform::ui::Button::make({0, 0, half, 56});
    m_bingJiaBtn->setTag(kSickTag);
    m_bingJiaBtn->setTitle(std::string(kAttTextSick));
    m_shijiaBtn = platform::ui::Button::make({half, 0, half, 56});
    m_shijiaBtn->setTag(kPersonalTag);
    m_shijiaBtn->setTitle(std::string(kAttTextPersonal));
    // Both buttons share one handler, which tells them apart by tag.
    for (const auto& button : {m_bingJiaBtn, m_shijiaBtn}) {
        button->setTitleColor(attendanceColor("#666666"));
        m_absentView->addSubview(button);
        button->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control& control) {
            if (auto screen = weak.lock())
                screen->shijiaBtnClike(static_cast<platform::ui::Button&>(control));
        });
    }

    m_sendAbsentBtn = platform::ui::Button::make({10, typesTop + 68, W - 20, 44});
    m_sendAbsentBtn->setBackgroundColor(attendanceColor(kAttColorRule));
    m_sendAbsentBtn->setCornerRadius(7);
    m_sendAbsentBtn->setTitle(std::string(kAttTextSend));
    m_sendAbsentBtn->setTitleColor(platform::Color::white());
    m_sendAbsentBtn->addTarget(platform::ui::Control::TouchUpInside, [weak](platform::ui::Control&) {
        if (auto screen = weak.lock())
            screen->senderBtnClike();
    });
    for (const auto& part : {m_bgView, m_menuView, m_calendarView, m_absentView})
        view()->addSubview(part);
    view()->addSubview(m_sendAbsentBtn);
}

void AskLeaveViewController::buildGrid()
{
    const auto today = chinatime::startOfDay(platform::Date::now());
    // The weekday counts from 1 for Sunday, so a Wednesday (4) goes back 3 days and a Sunday stays
    // put. The grid has to start there for its columns to match the weekday headers.
    const auto parts = chinatime::calendar().components(today);
    // From the Sunday of this week to the last day of the month after next, one civil day a cell.
    const auto first = chinatime::addingDays(today, -(parts.weekday - 1));
    // Day 0 is the day before the 1st, so month + 3 with day 0 is the last day of month + 2: in
    // March, month 6 day 0 is 31 May. Late in the year the month passes 12, as 14 does in
    // November, and relies on the calendar to carry it into the next year.
    const auto last = chinatime::calendar().date(parts.year, parts.month + 3, 0);
    for (auto day = first; chinatime::compareDays(day, last) <= 0; day = chinatime::addingDays(day, 1)) {
        // The three lists grow together, one entry each per day, so an index names the same day in
        // all of them.
        m_vacationList.push_back(chinatime::dayKey().string(day));
        m_dateArr.push_back(chinatime::displayDay().string(day));
        const auto components = chinatime::calendar().components(day);
        // Tested before the first of the month, so on the 1st the cell reads as today and not as
        // the month.
        if (chinatime::compareDays(day, today) == 0)
            m_arr.push_back(kAttTextToday);
        else if (components.day == 1)
            m_arr.push_back(std::to_string(components.month) + kAttTextMonthSuffix);
        else
            m_arr.push_back(std::to_string(components.day));
    }
}

void AskLeaveViewController::viewWillAppear(bool)
{
    OutsideServices::shared().pageAnalytics().beginPage(kAttPageAskLeave);
}

void AskLeaveViewController::viewWillDisappear(bool)
{
    OutsideServices::shared().pageAnalytics().endPage(kAttPageAskLeave);
}

void AskLeaveViewController::viewDidLayoutSubviews()
{
    // Layout passes reset both frames from m_calendarHeight, so code that resizes the panel must
    // also store the new height or the next pass undoes it.
    m_calendarView->setFrame({m_calendarView->frame().origin.x, m_calendarView->frame().origin.y,
        m_calendarView->frame().size.width, m_calendarHeight});
    m_absentcollectionView->setFrame(m_calendarView->bounds());
}

// Appends the month's rest days to m_stateArr and repaints. The replies may come in any order,
// since entries are matched by day; m_holidaymodel keeps just the latest plan to arrive. No
// failure handler is given, so a month that fails adds no rest days and shows no message from
// here.
void AskLeaveViewController::requestHolidays(const std::string& month)
{
    AttendanceParentsInterface interface;
    interface.init();
    interface.date = month;
    const auto weak = weakSelf();
    AttendanceParentsBussiness::getAttendanceVacationListFromServerWithInterface(interface,
        [weak](const std::optional<HolidayModel>& plan) {
            auto self = weak.lock();
            if (!self || !plan)
                return;
            self->m_holidaymodel = plan;
            for (const auto& vacation : plan->vacations) {
                const auto status = vacation.status.value_or("");
                if (status != kAttPlanRest && status != kAttPlanRestToo)
                    continue;
                // The joined text is compared with the dayKey strings, so it must have the same
                // form: a plan date of "2024-05" and a day of "01" give "2024-05-01".
                self->m_stateArr.push_back({plan->date.value_or("") + "-" + vacation.day.value_or(""), status, {}});
            }
            self->m_absentcollectionView->reloadData();
        },
        nullptr);
}

void AskLeaveViewController::requestOneMonthAttendanceInfo(const std::string& month)
{
    AttendanceParentsInterface interface;
    interface.init();
    interface.date = month;
    const auto weak = weakSelf();
    AttendanceParentsBussiness::getOneMonthAttendanceInfoFromServerWithInterface(interface,
        [weak](const DayModel& records) {
            auto self = weak.lock();
            if (!self)
                return;
            // The values go in the order requestAskLeave also uses: type, day key, display text.
            // Absent ones become empty strings.
            for (const auto& record : records.dayArr)
                self->m_attendanceArr.push_back({record.attendance_type.value_or(""), record.attendance_day2.value_or(""),
                    record.attendance_day.value_or("")});
            self->m_absentcollectionView->reloadData();
        },
        nullptr);
}

bool AskLeaveViewController::isRecorded(const std::string& display) const
{
    // Matches the display form of a day, as held in m_dateArr, while isRestDay matches the key
    // form from m_vacationList. Both are strings, so the compiler will not catch a mix-up.
    return std::any_of(m_attendanceArr.begin(), m_attendanceArr.end(),
        [&](const TimeSectionAttendanceModel& day) { return day.showStr == display; });
}

bool AskLeaveViewController::isRestDay(const std::string& key) const
{
    return std::any_of(m_stateArr.begin(), m_stateArr.end(), [&](const TimeSectionModel& day) {
        return day.showStr == key && (day.vacationState == kAttPlanRest || day.vacationState == kAttPlanRestToo);
    });
}

int AskLeaveViewController::numberOfItemsInSection(platform::ui::CollectionView&, int)
{
    return int(m_vacationList.size());
}

std::optional<platform::Size> AskLeaveViewController::sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath)
{
    const double side = (platform::Screen::main().bounds().size.width - 40) / 7;
    return platform::Size{side, side};
}

std::shared_ptr<platform::ui::CollectionViewCell> AskLeaveViewController::cellForItemAtIndexPath(
    platform::ui::CollectionView& grid, platform::ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<AbsentCollectionViewCell>(grid.dequeueReusableCell(AbsentCollectionViewCell::kReuseIdentifier, path));
    if (!cell)
        cell = AbsentCollectionViewCell::make();
    const std::size_t i = std::size_t(path.item());
    const auto rule = attendanceColor(kAttColorRule);
    auto content = cell->contentView();
    auto label = cell->timeLabel();
    // A reused cell still carries the look and models of the day it showed before, so whatever the
    // passes below may alter is set back first. They run in the order today, past, rest, recorded,
    // chosen, and a later pass overrides the colours of an earlier one.
    content->setBackgroundColor(platform::Color::white());
    content->setCornerRadius(5);
    content->setBorderColor(rule);
    content->setBorderWidth(1);
    label->setTextColor(platform::Color::black());
    label->setText(m_arr[i]);
    cell->dateStr = m_dateArr[i];
    cell->vacationStr = m_vacationList[i];
    cell->attendanceModel.reset();
    cell->stateModel.reset();
    if (m_arr[i] == kAttTextToday) {
        content->setBorderColor(attendanceColor(kAttColorAccent));
        label->setTextColor(attendanceColor(kAttColorAccent));
    }
    const auto day = chinatime::dayKey().date(cell->vacationStr);
    if (day && chinatime::compareDays(*day, platform::Date::now()) < 0) {
        content->setBackgroundColor(platform::Color::clear());
        label->setTextColor(rule);
        content->setBorderColor(rule);
    }
    // The border is left alone here, so today keeps its accent border when it is a rest day.
    for (const auto& rest : m_stateArr)
        if (rest.showStr == cell->vacationStr && (rest.vacationState == kAttPlanRest || rest.vacationState == kAttPlanRestToo)) {
            label->setTextColor(rule);
            content->setBackgroundColor(platform::Color::clear());
            cell->stateModel = rest;
        }
    for (const auto& recorded : m_attendanceArr)
        if (recorded.showStr == cell->dateStr) {
            cell->attendanceModel = recorded;
            content->setBackgroundColor(platform::Color::clear());
            label->setTextColor(rule);
            content->setBorderColor(rule);
        }
    // Last, so that the chosen colours win. With a single chosen day front and back are the same,
    // and the first test marks it as the start.
    if (contains(m_selectedArr, cell->vacationStr)) {
        content->setBackgroundColor(attendanceColor(kAttColorChosen));
        label->setTextColor(platform::Color::white());
        if (cell->vacationStr == m_selectedArr.front())
            label->setText(kAttTextStart);
        else if (cell->vacationStr == m_selectedArr.back())
            label->setText(kAttTextEnd);
    }
    return cell;
}

bool AskLeaveViewController::shouldSelectItem(std::size_t index) const
{
    if (index >= m_vacationList.size())
        return false;
    // Days before today are refused; today itself compares as 0 and may be chosen. A key that
    // cannot be parsed is refused too.
    const auto day = chinatime::dayKey().date(m_vacationList[index]);
    if (!day || chinatime::compareDays(*day, platform::Date::now()) < 0)
        return false;
    return !isRestDay(m_vacationList[index]) && !isRecorded(m_dateArr[index]);
}

void AskLeaveViewController::didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath path)
{
    if (path.item() >= 0)
        tapItem(std::size_t(path.item()));
}

// Turns taps into a list of day keys. m_selArr holds the tapped days in tap order, and
// m_selectedArr the free days from one to the other, rebuilt on each accepted tap. A third tap
// starts a new range: after the 10th and 14th, tapping the 20th leaves just the 20th.
void AskLeaveViewController::tapItem(std::size_t index)
{
    if (!shouldSelectItem(index))
        return;
    if (m_selArr.size() == 2)
        m_selArr.clear();
    m_selArr.push_back(m_dateArr[index]);
    const auto first = chinatime::displayDay().date(m_selArr.front());
    const auto last = chinatime::displayDay().date(m_selArr.back());
    if (!first || !last)
        return;
    // The taps may come in either order: the 14th and then the 10th give a negative order and are
    // turned into 10 to 14. After one tap front and back are the same entry, so order is 0 and the
    // end label keeps its prompt.
    const int order = chinatime::compareDays(*last, *first);
    const auto start = order < 0 ? *last : *first;
    const auto end = order < 0 ? *first : *last;
    m_selectStartTime->setText(chinatime::displayDay().string(start));
    m_selectFinishedTime->setText(order == 0 ? std::string(kAttTextChooseTime) : chinatime::displayDay().string(end));

    m_selectedArr.clear();
    for (auto day = start; chinatime::compareDays(day, end) <= 0; day = chinatime::addingDays(day, 1))
        m_selectedArr.push_back(chinatime::dayKey().string(day));
    // Recorded and rest days inside the range drop out: 10 to 14 with a rest day on the 12th
    // leaves 10, 11, 13 and 14. The list holds day keys, hence attendanceDay and not showStr for
    // the records.
    std::erase_if(m_selectedArr, [this](const std::string& key) {
        return std::any_of(m_attendanceArr.begin(), m_attendanceArr.end(),
                   [&](const TimeSectionAttendanceModel& day) { return day.attendanceDay == key; })
            || std::any_of(m_stateArr.begin(), m_stateArr.end(), [&](const TimeSectionModel& day) { return day.showStr == key; });
    });
    paintSendButton();
    // A second tap on the same day cancels the choice. m_selArr still holds two entries, so the
    // next tap begins afresh. The button has already been painted as not ready, because one day is
    // below the two it needs.
    if (m_selArr.size() == 2 && !m_selectedArr.empty() && m_selectedArr.front() == m_selectedArr.back()) {
        m_selectedArr.clear();
        m_selectStartTime->setText(kAttTextChooseTime);
        m_selectFinishedTime->setText(kAttTextChooseTime);
    }
    m_absentcollectionView->reloadData();
}

void AskLeaveViewController::paintSendButton()
{
    // This drives the colour alone; the button is not disabled, so senderBtnClike checks the day
    // count itself.
    const bool ready = m_selectedArr.size() >= 2 && m_attendanceType;
    m_sendAbsentBtn->setBackgroundColor(attendanceColor(ready ? kAttColorAccent : kAttColorRule));
}

void AskLeaveViewController::shijiaBtnClike(platform::ui::Button& button)
{
    // Deselecting comes first: on a second tap on the same button, previous is that button, and
    // the reverse order would leave it unselected.
    if (auto previous = m_currentButoon.lock())
        previous->setSelected(false);
    button.setSelected(true);
    m_currentButoon = std::static_pointer_cast<platform::ui::Button>(button.shared_from_this());
    if (button.tag() == kSickTag) {
        m_bingJiaBtn->setTitleColor(attendanceColor(kAttColorAccent), platform::ui::Control::Selected);
        m_attendanceType = kAttLeaveSick;
    } else if (button.tag() == kPersonalTag) {
        m_attendanceType = kAttLeavePersonal;
        m_shijiaBtn->setTitleColor(attendanceColor(kAttColorAccent), platform::ui::Control::Selected);
    }
    paintSendButton();
}

void AskLeaveViewController::senderBtnClike()
{
    // Checked before the day count, so without a network the alert appears even when nothing is
    // chosen.
    if (!networkIsReachable()) {
        showNoNetworkAlert();
        return;
    }
    // No type is needed: without one the request carries none.
    if (m_selectedArr.size() < 2)
        return;
    requestAskLeave(m_selectedArr);
}

void AskLeaveViewController::requestAskLeave(const std::vector<std::string>& days)
{
    AttendanceParentsInterface interface;
    interface.init();
    interface.attendances = days;
    interface.leave_type = m_attendanceType;
    auto hud = Hub::showMessage(kAttTextSending);
    const auto weak = weakSelf();
    // The success callback copies days, because the reference is to m_selectedArr, which a further
    // tap may rebuild before the reply arrives. It also holds the hud, so the message is finished
    // even if the screen has gone by then.
    AttendanceParentsBussiness::PutAskLeaveFromServerWithInterface(interface,
        [weak, hud, days](const RequestMethod::Reply&) {
            if (hud) {
                Hub::changeHubType(*hud, 0);
                hud->setLabelText(kAttTextLeaveDone);
                hud->hide(true, kLeaveHideDelay);
            }
            auto self = weak.lock();
            if (!self)
                return;
            // Marks the sent days as recorded locally, so the grid greys them out and refuses taps
            // on them without another request.
            for (const auto& day : days)
                self->m_attendanceArr.push_back({kAttTypeLeave, day, chinatime::displayFromDayKey(day).value_or("")});
            // Popping can drop the navigation's hold on the controller; the locked self keeps it
            // alive for the reload below.
            if (auto navigation = self->navigationController())
                navigation->popViewController(true);
            self->m_absentcollectionView->reloadData();
        },
        [hud](const std::optional<std::string>&) {
            if (!hud)
                return;
            // The selection is not touched on failure, so the same days can be sent again.
            Hub::changeHubType(*hud, 1);
            hud->setLabelText(kAttTextLeaveFailed);
            hud->hide(true, kLeaveHideDelay);
        });
}

void AskLeaveViewController::showPanel(const char* end)
{
    // Stores which end opened the panel, then gives it a height from a shorter scale than
    // panelHeightForScreen: 120 below 568 and 200 otherwise, so a panel that began at 270 goes to
    // 200.
    saveUserDefault(platform::Value(std::string(end)), kAttDefaultLeaveTime);
    const double height = gridLongerSide() < 568 ? 120 : 200;
    // Stored before the animation, so a layout pass during it arrives at the same height.
    m_calendarHeight = height;
    const auto panel = m_calendarView;
    const auto grid = m_absentcollectionView;
    platform::ui::View::animate(kPanelDuration, [panel, grid, height] {
        panel->setFrame({panel->frame().origin.x, panel->frame().origin.y, panel->frame().size.width, height});
        grid->setFrame(panel->bounds());
    });
    // Undoes the hiding that hideCalendar does when its animation ends.
    panel->setHidden(false);
    m_absentcollectionView->reloadData();
}

void AskLeaveViewController::hideCalendar()
{
    // The panel shrinks to zero height over 0.3 seconds after a wait of 0.75, and is hidden in the
    // completion so that the shrinking can be seen. The blocks capture the panel and not the
    // controller, so they do not depend on the screen living on.
    const auto panel = m_calendarView;
    platform::ui::View::animate(kPanelDuration, kPanelHideDelay,
        [panel] { panel->setFrame({panel->frame().origin.x, panel->frame().origin.y, panel->frame().size.width, 0}); },
        [panel](bool) { panel->setHidden(true); });
    m_calendarHeight = 0;
}

void AskLeaveViewController::next()
{
    // December rolls over: month 12 of 2024 becomes month 1 of 2025, while 11 still steps to 12.
    if (m_month > 11) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
}

void AskLeaveViewController::startSingleTap()
{
    showPanel(kAttTextStart);
}

void AskLeaveViewController::FinishSingleTap()
{
    showPanel(kAttTextEnd);
}

}
