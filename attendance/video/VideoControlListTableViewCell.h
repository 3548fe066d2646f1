#pragma once

#include "attendance/devices/VideoMonitorModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vq {

// One camera of the list: its still picture, its name and whether it is online; a camera that
// is offline or out of order is veiled. The nib "VideoControlListTableViewCell".
class VideoControlListTableViewCell : public platform::ui::TableViewCell {
public:
    VideoControlListTableViewCell();
    // The nib's first top-level object in place of a new cell.
    static std::shared_ptr<VideoControlListTableViewCell> initWithNibname(const std::string& nibName);
    std::string className() const override { return "VideoControlListTableViewCell"; }

    const std::optional<VideoMonitorModel>& model() const { return m_model; }
    // A status outside 1 to 3 clears the state label and the veil.
    void setModel(const VideoMonitorModel& model);

    const std::shared_ptr<platform::ui::ImageView>& coverImageView() const { return m_coverImageView; }
    const std::shared_ptr<platform::ui::Label>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<platform::ui::Label>& stausLabel() const { return m_stausLabel; }
    const std::shared_ptr<platform::ui::View>& coverView() const { return m_coverView; }

    void layoutSubviews() override;

private:
    std::optional<VideoMonitorModel> m_model;
    std::shared_ptr<platform::ui::ImageView> m_coverImageView;
    std::shared_ptr<platform::ui::Label> m_descriptionLabel;
    std::shared_ptr<platform::ui::Label> m_stausLabel;
    std::shared_ptr<platform::ui::View> m_coverView;
};

}
