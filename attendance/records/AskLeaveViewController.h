/*
 * Declares the controller for choosing several days of leave, which is also the data source and
 * delegate of its own day grid. Its state falls into three groups: the day lists behind the cells,
 * the rest and attendance days gathered from server replies, and the user's current choice.
 * Replies and accepted taps reload the grid so that the cells are repainted from this state.
 * Create it through make() so that a shared_ptr owns it, and expect the views to be null and the
 * lists empty until viewDidLoad has run.
 */
#pragma once

#include "attendance/records/HolidayModel.h"
#include "attendance/records/TimeSectionModel.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The multi-day leave: a grid from the Sunday of this week to the end of the month after next,
// with past days, rest days and recorded days greyed out. Two taps choose a range (its free days
// go), a leave type is required, and the screen closes once the server has the leave. Days are
// China time.
class AskLeaveViewController : public platform::ui::ViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate {
public:
    static std::shared_ptr<AskLeaveViewController> make() { return std::make_shared<AskLeaveViewController>(); }
    std::string className() const override { return "AskLeaveViewController"; }

    const std::vector<std::string>& arr() const { return m_arr; }
    const std::vector<std::string>& vacationList() const { return m_vacationList; }
    // The chosen days as day keys in ascending order, with recorded and rest days taken out when
    // the range was made.
    const std::vector<std::string>& selectedArr() const { return m_selectedArr; }
    const std::vector<std::string>& monthKeys() const { return m_monthKeys; }
    // Has no value until one of the two leave type buttons has been tapped.
    const std::optional<std::string>& attendanceType() const { return m_attendanceType; }
    const std::shared_ptr<platform::ui::CollectionView>& absentcollectionView() const { return m_absentcollectionView; }
    const std::shared_ptr<platform::ui::Label>& selectStartTime() const { return m_selectStartTime; }
    const std::shared_ptr<platform::ui::Label>& selectFinishedTime() const { return m_selectFinishedTime; }
    const std::shared_ptr<platform::ui::Button>& sendAbsentBtn() const { return m_sendAbsentBtn; }
    const std::shared_ptr<platform::ui::Button>& bingJiaBtn() const { return m_bingJiaBtn; }
    const std::shared_ptr<platform::ui::Button>& shijiaBtn() const { return m_shijiaBtn; }
    // The height the panel is meant to have, not the one on screen: it is already 0 while the
    // animation of hideCalendar still runs.
    double calendarHeight() const { return m_calendarHeight; }

    // Whether a tap on the cell counts, and what it does.
    bool shouldSelectItem(std::size_t index) const;
    void tapItem(std::size_t index);
    void shijiaBtnClike(platform::ui::Button& button);
    void senderBtnClike();
    void startSingleTap();
    void FinishSingleTap();
    void hideCalendar();
    // Steps the stored month pair; nothing else reads it.
    void next();
    int month() const { return m_month; }
    int year() const { return m_year; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    std::optional<platform::Size> sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;

private:
    void buildViews();
    void buildGrid();
    void requestHolidays(const std::string& month);
    void requestOneMonthAttendanceInfo(const std::string& month);
    void requestAskLeave(const std::vector<std::string>& days);
    void paintSendButton();
    void showPanel(const char* end);
    bool isRecorded(const std::string& display) const;
    bool isRestDay(const std::string& key) const;
    std::weak_ptr<AskLeaveViewController> weakSelf();

    std::shared_ptr<platform::ui::View> m_bgView;
    std::shared_ptr<platform::ui::View> m_shuLine;
    std::shared_ptr<platform::ui::View> m_startView;
    std::shared_ptr<platform::ui::View> m_FinishedView;
    std::shared_ptr<platform::ui::Label> m_selectStartTime;
    std::shared_ptr<platform::ui::Label> m_selectFinishedTime;
    std::shared_ptr<platform::ui::View> m_absentView;
    std::shared_ptr<platform::ui::Button> m_bingJiaBtn;
    std::shared_ptr<platform::ui::Button> m_shijiaBtn;
    std::shared_ptr<platform::ui::Button> m_sendAbsentBtn;
    std::shared_ptr<platform::ui::View> m_menuView;
    std::shared_ptr<platform::ui::View> m_calendarView;
    std::shared_ptr<platform::ui::CollectionView> m_absentcollectionView;
    double m_calendarHeight = 0;

    // m_arr, m_dateArr and m_vacationList are parallel: index i is cell i in all three, as cell
    // text, display day and day key. Change them together.
    std::vector<std::string> m_arr;
    std::vector<std::string> m_dateArr;
    std::vector<std::string> m_vacationList;
    std::vector<std::string> m_monthKeys;
    // The last plan received; the cells take their rest days from m_stateArr instead.
    std::optional<HolidayModel> m_holidaymodel;
    // Rest days from all the holiday replies. Here showStr is the day key, but in m_attendanceArr
    // it is the display form.
    std::vector<TimeSectionModel> m_stateArr;
    std::vector<TimeSectionAttendanceModel> m_attendanceArr;
    // The tapped days in display form, in tap order, two at most.
    std::vector<std::string> m_selArr;
    std::vector<std::string> m_selectedArr;
    std::optional<std::string> m_attendanceType;
    // Weak because m_bingJiaBtn and m_shijiaBtn hold the ownership; empty until the first tap on
    // either.
    std::weak_ptr<platform::ui::Button> m_currentButoon;
    // Zero until viewDidLoad sets the pair; next() counts months from 1 to 12.
    int m_month = 0;
    int m_year = 0;
};

}
