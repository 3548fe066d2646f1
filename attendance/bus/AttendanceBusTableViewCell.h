/*
 * Declares a timeline cell whose state is kept apart from its frames: event slots in an array
 * indexed by Slot, a separate home record, and stored heights and sizes from which layoutSubviews
 * works out positions. A caller gets a cell from initWithNibname, sets the delegate and the day's
 * records, then lets the layout run. The accessors hand out views and stored values for reading; a
 * stored height of 0 means that the part is closed.
 */
#pragma once

#include "attendance/bus/AttendanceTimeModel.h"
#include "attendance/bus/confirmHomeDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace vq {

// One day of the safety bus as a timeline: the morning from boarding to entering the
// kindergarten, the afternoon from leaving it to arriving home, the latest event highlighted,
// and a button that confirms the arrival home. Slots without a record collapse to height 0.
class AttendanceBusTableViewCell : public platform::ui::TableViewCell {
public:
    // The six event slots, in timeline order.
    enum Slot { EnterUp, EnterDown, Enter, SafeLeave, LeaveUp, LeaveDown, SlotCount };

    // One event's views and data. The slot view holds the box and the node, and the box holds the
    // time label.
    struct EventSlot {
        std::shared_ptr<platform::ui::View> view;
        std::shared_ptr<platform::ui::View> now;
        std::shared_ptr<platform::ui::View> node;
        std::shared_ptr<platform::ui::Label> time;
        // Height before stretching, so the laid-out row can be up to 30 taller than this value.
        double height = 0;
        // Empty means no record was given, which is different from a record without a time: the
        // first also hides the view at layout.
        std::optional<AttendanceTimeModel> model;
    };

    AttendanceBusTableViewCell();
    // The way to get a cell whose confirm button responds; the constructor alone does not connect
    // it. The name passed in is not used.
    static std::shared_ptr<AttendanceBusTableViewCell> initWithNibname(const std::string& nibName);
    std::string className() const override { return "AttendanceBusTableViewCell"; }

    void setDelegate(std::weak_ptr<confirmHomeDelegate> delegate) { m_delegate = std::move(delegate); }
    // These setters do not compare the record's half or type with the slot, so the caller must
    // choose the right one. A record of type "1" given to setEnterdownModel would be shown as
    // alighting.
    void setEnterUpModel(const AttendanceTimeModel& model) { fillSlot(EnterUp, model); }
    void setEnterdownModel(const AttendanceTimeModel& model) { fillSlot(EnterDown, model); }
    void setEnterModel(const AttendanceTimeModel& model) { fillSlot(Enter, model); }
    void setSafeLeaveModel(const AttendanceTimeModel& model) { fillSlot(SafeLeave, model); }
    void setLeaveUpModel(const AttendanceTimeModel& model) { fillSlot(LeaveUp, model); }
    void setLeaveDownModel(const AttendanceTimeModel& model) { fillSlot(LeaveDown, model); }
    void setSafeHomeModel(const AttendanceTimeModel& model);
    // The confirm button's action.
    void confirmHome();

    // Takes any Slot except SlotCount, which is the array's size and lies one past its end.
    const EventSlot& slot(Slot slot) const { return m_slots[slot]; }
    const std::optional<AttendanceTimeModel>& safeHomeModel() const { return m_safeHomeModel; }
    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::Label>& enterLabel() const { return m_enterLabel; }
    const std::shared_ptr<platform::ui::Label>& leaveLabel() const { return m_leaveLabel; }
    const std::shared_ptr<platform::ui::ImageView>& goImage() const { return m_goImage; }
    const std::string& goImageName() const { return m_goImageName; }
    const std::shared_ptr<platform::ui::Label>& goLabel() const { return m_goLabel; }
    const std::shared_ptr<platform::ui::View>& witeEnter() const { return m_witeEnter; }
    // The unstretched height: 44 while the child is still awaited, 0 once the waiting line is
    // gone.
    double witeEnterHeight() const { return m_witeEnterHeight; }
    const std::shared_ptr<platform::ui::View>& witeLeave() const { return m_witeLeave; }
    double witeLeaveHeight() const { return m_witeLeaveHeight; }
    const std::shared_ptr<platform::ui::ImageView>& homeImage() const { return m_homeImage; }
    const std::string& homeImageName() const { return m_homeImageName; }
    const std::shared_ptr<platform::ui::Label>& homeLabel() const { return m_homeLabel; }
    const std::shared_ptr<platform::ui::Label>& babySafelabel() const { return m_babySafelabel; }
    const std::shared_ptr<platform::ui::Button>& confirmHomeButton() const { return m_confirmHomeButton; }
    double confirmWidth() const { return m_confirmWidth; }
    double confirmHeight() const { return m_confirmHeight; }

    void layoutSubviews() override;

private:
    void awakeFromNib();
    void fillSlot(Slot slot, const AttendanceTimeModel& model);
    void applyHomeSlot();
    void setGoImage(const char* name);
    void setHomeImage(const char* name);
    // Returns y plus height, so calls can be chained down the cell.
    double placeRow(const std::shared_ptr<platform::ui::View>& row, double y, double height);

    // Held weakly: the cell does not keep its delegate alive, and confirmHome checks that it still
    // exists.
    std::weak_ptr<confirmHomeDelegate> m_delegate;
    std::array<EventSlot, SlotCount> m_slots;
    // Kept outside m_slots because the home row has a fixed height and takes no part in the
    // stretching.
    std::optional<AttendanceTimeModel> m_safeHomeModel;
    std::shared_ptr<platform::ui::View> m_line;
    std::shared_ptr<platform::ui::View> m_timeView;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<platform::ui::View> m_enterView;
    std::shared_ptr<platform::ui::Label> m_enterLabel;
    std::shared_ptr<platform::ui::View> m_goView;
    std::shared_ptr<platform::ui::ImageView> m_goImage;
    // Set together with the picture by setGoImage, so the two stay in step as long as changes go
    // through that method.
    std::string m_goImageName;
    std::shared_ptr<platform::ui::Label> m_goLabel;
    std::shared_ptr<platform::ui::View> m_witeEnter;
    double m_witeEnterHeight = 0;
    std::shared_ptr<platform::ui::View> m_leaveView;
    std::shared_ptr<platform::ui::Label> m_leaveLabel;
    std::shared_ptr<platform::ui::View> m_witeLeave;
    double m_witeLeaveHeight = 0;
    std::shared_ptr<platform::ui::View> m_safehome;
    std::shared_ptr<platform::ui::ImageView> m_homeImage;
    std::string m_homeImageName;
    std::shared_ptr<platform::ui::Label> m_homeLabel;
    std::shared_ptr<platform::ui::Label> m_babySafelabel;
    std::shared_ptr<platform::ui::Button> m_confirmHomeButton;
    // Both sizes are set by the constructor and return to 0 when a home record arrives; the layout
    // reads a zero width as confirmed.
    double m_confirmWidth = 0;
    double m_confirmHeight = 0;
};

}
