#pragma once

#include "attendance/bus/AttendanceTimeModel.h"
#include "attendance/bus/confirmHomeDelegate.h"
#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/calendar/QZCalendarDelegate.h"
#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarMenuView.h"
#include "attendance/calendar/QZHorizontalCalendarView.h"
#include "attendance/records/HolidayModel.h"
#include "core/push/SafetyBusScreenFields.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "kit/CostomErrorView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The parent's day view of the safety school bus: the month calendar shown one week at a time,
// opened out to a month, and one row with the chosen day's timeline, on which the parent
// confirms the arrival home. Rest days of the month plan refuse taps. The mine page pushes it;
// the push intake presents it for a bus message ("ispush" "yes").
//
// Every day request carries its day and a generation: a reply for anything but the latest
// request is dropped, so the row and its date label always show the same day. A failed day
// shows an error view with a retry over the row, never the no-record row.
class SafetySbusViewController : public platform::ui::ViewController,
                                 public SafetyBusScreenFields,
                                 public QZCalendarDelegate,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public confirmHomeDelegate {
public:
    SafetySbusViewController();
    ~SafetySbusViewController() override;
    static std::shared_ptr<SafetySbusViewController> make();
    std::string className() const override { return "SafetySbusViewController"; }

    const std::vector<AttendanceTimeModel>& safeBusList() const { return m_safeBusList; }
    const std::string& selectedStr() const { return m_selectedStr; }
    const std::string& timetext() const { return m_timetext; }
    // The day whose records the row shows (today until another day is loaded).
    const std::string& shownDay() const { return m_shownDay; }
    bool weekModeEnabled() const;
    bool showsDayError() const { return m_errorView && !m_errorView->isHidden(); }
    // An arrival-home confirmation is on its way: the button sends nothing until it is answered.
    bool confirmingHome() const { return m_confirmingHome; }

    const std::shared_ptr<QZCalendarManager>& calendarManager() const { return m_calendarManager; }
    const std::shared_ptr<QZHorizontalCalendarView>& calendarContentView() const { return m_calendarContentView; }
    // The shown cell of that "yyyy-MM-dd" day on the page in view; none when the page lacks it.
    std::shared_ptr<QZCalendarDayView> dayView(const std::string& dayText) const;
    const std::optional<HolidayModel>& holidaymodel() const { return m_holidaymodel; }
    const std::shared_ptr<platform::ui::TableView>& safeBusTableview() const { return m_safeBusTableview; }
    const std::shared_ptr<platform::ui::View>& todayView() const { return m_todayView; }
    const std::shared_ptr<platform::ui::Button>& goToday() const { return m_goToday; }
    const std::shared_ptr<platform::ui::View>& titleView() const { return m_titleView; }
    const std::shared_ptr<QZCalendarMenuView>& menuView() const { return m_menuView; }
    const std::shared_ptr<CostomErrorView>& errorView() const { return m_errorView; }
    double calendarHeight() const { return m_calendarHeight; }

    // Actions.
    void leftclike();
    void calendarbig();
    void goTodayClike();
    void handleRedDotRemind();
    void confirmHome() override;

    // Calendar delegate.
    void calendarPrepareDayView(QZCalendarManager&, QZCalendarDayView& day) override;
    void calendarDidTouchDayView(QZCalendarManager&, QZCalendarDayView& day) override;
    void calendarDidLoadNextPage(QZCalendarManager&) override;
    void calendarDidLoadPreviousPage(QZCalendarManager&) override;

    // Table.
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int) override { return 0; }
    double heightForFooterInSection(platform::ui::TableView&, int) override { return 0; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void allocCalendar();
    void requestsafeBus(const std::string& day);
    void requestHolidays(const std::string& month);
    void chooseDay(const std::string& day, platform::Date date);
    void returnToWeekMode();
    void changeCalendarMode();
    void reloadCalendar();
    void showNavigationBar(bool shown);
    void showDayError(bool shown);
    static void clearBusMessages();
    double weekHeight() const;
    double monthHeight() const;

    std::vector<AttendanceTimeModel> m_safeBusList;
    std::string m_selectedStr;
    std::string m_timetext;
    std::optional<platform::Date> m_dateSelected;
    std::string m_requestedDay;
    std::string m_shownDay;
    unsigned m_dayGeneration = 0;
    bool m_confirmingHome = false;
    double m_calendarHeight = 0;
    std::optional<HolidayModel> m_holidaymodel;
    std::vector<VacationModel> m_vacationArr;
    std::shared_ptr<QZCalendarManager> m_calendarManager;
    std::shared_ptr<QZHorizontalCalendarView> m_calendarContentView;
    std::shared_ptr<platform::ui::TableView> m_safeBusTableview;
    std::shared_ptr<platform::ui::View> m_todayView;
    std::shared_ptr<platform::ui::Button> m_goToday;
    std::shared_ptr<platform::ui::View> m_titleView;
    std::shared_ptr<QZCalendarMenuView> m_menuView;
    std::shared_ptr<CostomErrorView> m_errorView;
};

}
