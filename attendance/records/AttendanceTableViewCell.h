#pragma once

#include "attendance/records/DayModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace vq {

// One record of the month on the day line: the day, a status dot and word on a card, the
// connectors to the neighbouring rows, and an arrow when the record has photos.
class AttendanceTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";

    explicit AttendanceTableViewCell(std::string reuseIdentifier = kReuseIdentifier);
    static std::shared_ptr<AttendanceTableViewCell> initWithNibname(const std::string& nibName);
    std::string className() const override { return "AttendanceTableViewCell"; }

    const AttendanceModel& model() const { return m_model; }
    // Day as "M月d日"; status word and dot colour by the record's type (others left as they are).
    void setModel(AttendanceModel model);

    const std::shared_ptr<platform::ui::Label>& timeLAbel() const { return m_timeLAbel; }
    const std::shared_ptr<platform::ui::View>& contenLabel() const { return m_contenLabel; }
    const std::shared_ptr<platform::ui::Label>& attendancelabel() const { return m_attendancelabel; }
    const std::shared_ptr<platform::ui::View>& cicleView() const { return m_cicleView; }
    const std::shared_ptr<platform::ui::View>& shangImage() const { return m_shangImage; }
    const std::shared_ptr<platform::ui::View>& xiaImageView() const { return m_xiaImageView; }
    const std::shared_ptr<platform::ui::Label>& detailimage() const { return m_detailimage; }

    void layoutSubviews() override;

private:
    void build();

    std::shared_ptr<platform::ui::Label> m_timeLAbel;
    std::shared_ptr<platform::ui::View> m_contenLabel;
    std::shared_ptr<platform::ui::Label> m_attendancelabel;
    std::shared_ptr<platform::ui::View> m_cicleView;
    std::shared_ptr<platform::ui::View> m_shangImage;
    std::shared_ptr<platform::ui::View> m_xiaImageView;
    std::shared_ptr<platform::ui::Label> m_detailimage;
    AttendanceModel m_model;
};

}
