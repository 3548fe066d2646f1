/*
 * Declares the screen that ties a calendar, a summary strip, a leave popup and a record list
 * together by acting as the delegate of each. Their events come in through the overrides; the
 * private helpers and members are what those overrides share. The month's data sits in one
 * AttendanceMonth, while the selected day and the leave type are kept beside it. The screen owns
 * its views through shared pointers but holds the window host and the selected day view only
 * weakly. An instance has to live in a shared_ptr, or weakSelf() has nothing to refer to.
 */
#pragma once

#include "attendance/calendar/QZCalendarDelegate.h"
#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarMenuView.h"
#include "attendance/calendar/QZHorizontalCalendarView.h"
#include "attendance/records/AskLeavePopView.h"
#include "attendance/records/AttendanceMonth.h"
#include "attendance/records/AttendanceView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The parent's attendance calendar for the current child: one month with each day's school
// status and record, the month counts, a record list that folds up over the calendar (which then
// shows one week), photos of sign-ins and sign-outs, a one-day leave from a tapped day, and the
// way to the multi-day leave screen. Months fall back to their caches when the server fails.
// Every day and month text is China time. The month's plan, records and counts are its
// AttendanceMonth.
class CaleadarViewController : public platform::ui::ViewController,
                               public QZCalendarDelegate,
                               public AttendanceViewDelegate,
                               public AskLeavePopViewDelegate,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
public:
    // No constructor is declared, so a new screen starts with null view pointers, empty texts and
    // no selected day. The view getters return null until the views are built.
    static std::shared_ptr<CaleadarViewController> make() { return std::make_shared<CaleadarViewController>(); }
    ~CaleadarViewController() override;
    std::string className() const override { return "CaleadarViewController"; }

    // The screen's parts and state, for tests and the tour.
    const std::shared_ptr<QZCalendarManager>& calendarManager() const { return m_calendarManager; }
    // These getters hand out the shared pointer by const reference: a caller cannot replace the
    // part but can change it, and a copied pointer keeps the view alive past the screen.
    const std::shared_ptr<QZHorizontalCalendarView>& calendarContentView() const { return m_calendarContentView; }
    const std::shared_ptr<QZCalendarMenuView>& menuView() const { return m_menuView; }
    const std::shared_ptr<AttendanceView>& attendanceView() const { return m_attendanceView; }
    const std::shared_ptr<platform::ui::Button>& upbutton() const { return m_upbutton; }
    const std::shared_ptr<platform::ui::View>& askLeaveView() const { return m_askLeaveView; }
    const std::shared_ptr<platform::ui::Button>& attendanceButton() const { return m_attendanceButton; }
    const std::shared_ptr<platform::ui::Button>& bgButton() const { return m_bgButton; }
    const std::shared_ptr<AskLeavePopView>& askPopView() const { return m_askPopView; }
    const std::shared_ptr<platform::ui::TableView>& attendanceListView() const { return m_attendanceListView; }
    // This getter and the next two read m_month at the call and keep nothing here, so their
    // content changes with m_month. Take a copy to compare before and after a load.
    const CountAttendanceModel& countModel() const { return m_month.counts(); }
    const std::vector<AttendanceModel>& stateArr() const { return m_month.records(); }
    const std::vector<std::string>& eventsArr() const { return m_month.eventDays(); }
    // No value is a different state from an empty text; test for a value before reading it.
    const std::optional<std::string>& currentkey() const { return m_currentkey; }
    const std::optional<std::string>& askType() const { return m_askType; }
    // Month answers (plan or records, success or failure) that reached the screen, dropped ones too.
    std::size_t monthAnswers() const { return m_monthAnswers; }

    // Actions.
    void goToday();
    void attendanceClike();
    void upButton();
    void bgClike();
    void popAttendancelistView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The calendar.
    void calendarPrepareDayView(QZCalendarManager&, QZCalendarDayView&) override;
    // The manager and the day view come by reference, without ownership. Anything kept past the
    // call needs a pointer of its own, as m_selectedDayView is.
    void calendarDidTouchDayView(QZCalendarManager&, QZCalendarDayView&) override;
    void calendarDidLoadNextPage(QZCalendarManager&) override;
    void calendarDidLoadPreviousPage(QZCalendarManager&) override;

    // The summary strip and the popup.
    void singleTap() override { popAttendancelistView(); }
    // Both swipes and the tap end in the same call, which is not told which gesture came. It has
    // to decide from the screen's own state.
    void swipUp() override { popAttendancelistView(); }
    void swipDown() override { popAttendancelistView(); }
    void cancelbtnClike(platform::ui::Button&) override;
    void okBtnClike(platform::ui::Button&) override;
    void segClike(long index) override;

    // The record list.
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    void buildWindowViews();
    void layoutLeaveBar();
    // The month travels as text because the month caches are keyed by the requested month text. It
    // has to be written the same way each time, or a cached month is not found.
    void loadMonth(const std::string& month, platform::Date date);
    void requestHolidays(const std::string& month, platform::Date date);
    void requestOneMonthAttendanceInfo(const std::string& month);
    void requestAskLeave(const std::string& day);
    void getLocalDate(const std::string& month);
    void showCounts();
    void createRandomEvents();
    void goTodayButtonhidden();
    void pageChanged();
    void openLeavePopup(QZCalendarDayView& day);
    void closeLeavePopup(bool fromDimming);
    void seletedDayViewChangeColor();
    void askleaveHidden();
    void applyFold(bool unfolded);
    void redraw();
    std::shared_ptr<platform::ui::View> windowView() const;
    // For callbacks that may outlive the screen: lock it and stop on null. A strong pointer in a
    // pending request would keep the screen alive until the answer.
    std::weak_ptr<CaleadarViewController> weakSelf();

    std::shared_ptr<QZCalendarManager> m_calendarManager;
    std::shared_ptr<QZHorizontalCalendarView> m_calendarContentView;
    std::shared_ptr<QZCalendarMenuView> m_menuView;
    std::shared_ptr<AttendanceView> m_attendanceView;
    std::shared_ptr<platform::ui::Button> m_upbutton;
    std::shared_ptr<platform::ui::View> m_askLeaveView;
    std::shared_ptr<platform::ui::View> m_lineView;
    std::shared_ptr<platform::ui::Label> m_infolabel;
    std::shared_ptr<platform::ui::Button> m_attendanceButton;
    std::shared_ptr<platform::ui::Button> m_bgButton;
    std::shared_ptr<AskLeavePopView> m_askPopView;
    std::shared_ptr<platform::ui::TableView> m_attendanceListView;
    // Weak, so this screen does not keep the host alive; it has to be locked and checked at each
    // use.
    std::weak_ptr<platform::ui::View> m_windowHost;

    AttendanceMonth m_month;
    // These two texts live as long as the screen, while the day view below is weak and may be gone
    // when they are read.
    std::string m_selectedDay;
    std::string m_selectedDate;
    std::weak_ptr<QZCalendarDayView> m_selectedDayView;
    std::optional<std::string> m_askType;
    std::optional<std::string> m_currentkey;
    std::optional<platform::Date> m_currentDate;
    // Plan and records count into the same number: a month for which both have been answered adds
    // 2, even where one of them failed.
    std::size_t m_monthAnswers = 0;
};

}
