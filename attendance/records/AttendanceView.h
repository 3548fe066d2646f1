/*
 * Declares a strip of three monthly counts and the interface through which its gestures reach the
 * owner. The figures go in through setModel and come out as label text after layout, while taps
 * and swipes leave through the delegate.
 */
#pragma once

#include "attendance/records/CountAttendanceModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// Receives the summary strip's gestures.
class AttendanceViewDelegate {
public:
    virtual ~AttendanceViewDelegate() = default;
    virtual void singleTap() = 0;
    virtual void swipUp() = 0;
    virtual void swipDown() = 0;
};

// The summary strip under the calendar: expected, present and absent days of the month. A tap or
// a swipe asks the screen to fold or unfold the record list.
class AttendanceView : public platform::ui::View {
public:
    // The owner places the strip with this height, both folded at the bottom edge and unfolded
    // under the calendar.
    static constexpr double kHeight = 60;

    static std::shared_ptr<AttendanceView> initWithNibname(const std::string& nibName);
    std::string className() const override { return "AttendanceView"; }

    const CountAttendanceModel& model() const { return m_model; }
    void setModel(CountAttendanceModel model);
    // A plain flag kept for the owner, which uses it as the unfolded state; setting it redraws
    // nothing here.
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    void setAttendanceDelegate(std::weak_ptr<AttendanceViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<platform::ui::Label>& yingdaoLabel() const { return m_yingdaoLabel; }
    const std::shared_ptr<platform::ui::Label>& yidaoLabel() const { return m_yidaoLabel; }
    const std::shared_ptr<platform::ui::Label>& absentLabel() const { return m_absentLabel; }

    void SingleTap();
    void handleSwipeUpFrom();
    void handleSwipeDownFrom();
    void layoutSubviews() override;

private:
    void build();

    std::shared_ptr<platform::ui::Label> m_yingdaoLabel;
    std::shared_ptr<platform::ui::Label> m_yidaoLabel;
    std::shared_ptr<platform::ui::Label> m_absentLabel;
    // Left to right, with the same index as the count above each caption.
    std::vector<std::shared_ptr<platform::ui::Label>> m_captions;
    CountAttendanceModel m_model;
    bool m_isSelected = false;
    // Weak because the delegate can be the screen that owns this strip; a strong pointer would
    // keep both alive.
    std::weak_ptr<AttendanceViewDelegate> m_delegate;
};

}
