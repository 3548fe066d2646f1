#pragma once

#include "platform/ui/ScrollViewDelegate.h"

#include <optional>

namespace vq {

class LLWaterfallFlowView;

// Heights, margins and selection of the waterfall grid; all optional (70 high, 8 apart).
class LLWaterfallFlowViewDelegate : public platform::ui::ScrollViewDelegate {
public:
    enum MarginType : int { Top = 0, Left = 1, Bottom = 2, Right = 3, Column = 4, Row = 5 };

    virtual std::optional<double> heightAtIndex(LLWaterfallFlowView&, unsigned /*index*/) { return std::nullopt; }
    virtual std::optional<double> marginForType(LLWaterfallFlowView&, int /*type*/) { return std::nullopt; }
    virtual void didSelectedAtIndex(LLWaterfallFlowView&, unsigned /*index*/) {}
};

}
