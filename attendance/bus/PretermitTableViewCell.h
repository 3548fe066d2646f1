#pragma once

#include "attendance/bus/AttendanceTimeModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// The bus screen's row for a day without records: the date and the two halves' badges, each
// with a line saying there is nothing yet.
class PretermitTableViewCell : public platform::ui::TableViewCell {
public:
    PretermitTableViewCell();
    static std::shared_ptr<PretermitTableViewCell> initWithNibname(const std::string& nibName);
    std::string className() const override { return "PretermitTableViewCell"; }

    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::Label>& enterLabel() const { return m_enterLabel; }
    const std::shared_ptr<platform::ui::Label>& leaveLabel() const { return m_leaveLabel; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    std::shared_ptr<platform::ui::View> m_timeView;
    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<platform::ui::Label> m_enterLabel;
    std::shared_ptr<platform::ui::Label> m_enterEmpty;
    std::shared_ptr<platform::ui::Label> m_leaveLabel;
    std::shared_ptr<platform::ui::Label> m_leaveEmpty;
};

}
