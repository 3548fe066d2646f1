#pragma once

#include "platform/ui/View.h"

namespace vq {

// A light grey triangle pointing up, filling its bounds.
class ZQTriangleView : public platform::ui::View {
public:
    using View::View;
    std::string className() const override { return "ZQTriangleView"; }

    void draw(platform::GraphicsContext& context, const platform::Rect& dirty) override;
};

}
