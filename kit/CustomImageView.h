#pragma once

#include "platform/ui/ImageView.h"

namespace vq {

// The round avatar of list cells: a view wider than high becomes square, and the corners take
// half the smaller side.
class CustomImageView : public platform::ui::ImageView {
public:
    using ImageView::ImageView;
    static std::shared_ptr<CustomImageView> make(const platform::Rect& frame = {});
    std::string className() const override { return "CustomImageView"; }

    void layoutSubviews() override;
};

}
