#pragma once

#include "kit/CustomButton.h"

namespace vq {

// Title over the left 70 % but centred on the whole button, picture right of it in a square of
// the button's height.
class LeftTitle : public CustomButton {
public:
    enum class MadeFrom { code, interfaceFile };

    explicit LeftTitle(const platform::Rect& frame = {}, MadeFrom madeFrom = MadeFrom::code);
    static std::shared_ptr<LeftTitle> make(const platform::Rect& frame = {}, MadeFrom madeFrom = MadeFrom::code);
    std::string className() const override { return "LeftTitle"; }

    platform::Rect imageRectForContentRect(const platform::Rect& content) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& content) const override;
    void layoutSubviews() override;
};

}
