#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// The detail screen's table footer while no homework has been handed in, or, with a text of its
// own, while there is no activity to show.
class HomeworkTableFooter : public platform::ui::View {
public:
    static constexpr double kHeight = 160;

    static std::shared_ptr<HomeworkTableFooter> homeworkTableFooter();
    static std::shared_ptr<HomeworkTableFooter> withText(const std::string& text);
    std::string className() const override { return "HomeworkTableFooter"; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> m_imageView;
    std::shared_ptr<platform::ui::Label> m_label;
};

}
