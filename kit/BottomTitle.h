#pragma once

#include "platform/ui/Button.h"

namespace vq {

// Picture in the top 70 % (resting on its bottom edge), title in the bottom 30 %, centred by its
// text width. The parts follow the button's own size.
class BottomTitle : public platform::ui::Button {
public:
    explicit BottomTitle(const platform::Rect& frame = {});
    static std::shared_ptr<BottomTitle> make(const platform::Rect& frame = {});
    std::string className() const override { return "BottomTitle"; }

    platform::Rect imageRectForContentRect(const platform::Rect& content) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& content) const override;
    void layoutSubviews() override;
};

}
