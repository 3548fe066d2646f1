#pragma once

#include "kit/CustomButton.h"

namespace vq {

// Title in the top half, picture in the bottom half resting on its bottom edge.
class TopTitle : public CustomButton {
public:
    explicit TopTitle(const platform::Rect& frame = {});
    static std::shared_ptr<TopTitle> make(const platform::Rect& frame = {});
    std::string className() const override { return "TopTitle"; }

    platform::Rect imageRectForContentRect(const platform::Rect& content) const override;
    platform::Rect titleRectForContentRect(const platform::Rect& content) const override;
};

}
