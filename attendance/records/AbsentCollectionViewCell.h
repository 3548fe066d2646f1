/*
 * Pairs a day's label with the data belonging to that day. The fields are public and filled from
 * outside; the cell's own code neither reads them nor updates the label from them.
 */
#pragma once

#include "attendance/records/TimeSectionModel.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One day of the leave grid.
class AbsentCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AbsentCollectionViewCell";

    static std::shared_ptr<AbsentCollectionViewCell> make();
    std::string className() const override { return "AbsentCollectionViewCell"; }

    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    // This text and vacationStr are set separately, so a reused cell needs both replaced.
    std::string dateStr;      // "yyyy年M月d日"
    std::string vacationStr;  // "yyyy-MM-dd"
    std::optional<TimeSectionAttendanceModel> attendanceModel;
    std::optional<TimeSectionModel> stateModel;

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Label> m_timeLabel;
};

}
