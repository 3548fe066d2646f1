#pragma once

#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

namespace vq {

// The top band of an activity row: the date on the left, the done or waiting badge on the right
// and the band's heading below them.
class FamilyActiveHeaderView : public platform::ui::View {
public:
    static std::shared_ptr<FamilyActiveHeaderView> headerView();
    std::string className() const override { return "FamilyActiveHeaderView"; }

    const std::shared_ptr<platform::ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::ui::Button>& waitingFinish() const { return m_waitingFinish; }

    // Date and badge of the entry.
    void fill(const FamilyActiveModel& entry);

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::Label> m_timeLabel;
    std::shared_ptr<platform::ui::Button> m_waitingFinish;
    std::shared_ptr<platform::ui::Label> m_heading;
    std::shared_ptr<platform::ui::View> m_line;
};

}
