#pragma once

#include "platform/ui/Label.h"

namespace vq {

// A rounded, centred label 10 points wider than its text.
class CustomLabel : public platform::ui::Label {
public:
    CustomLabel();
    static std::shared_ptr<CustomLabel> make(const platform::Rect& frame = {});
    std::string className() const override { return "CustomLabel"; }

    void layoutSubviews() override;
};

}
