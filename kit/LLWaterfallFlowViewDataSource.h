#pragma once

#include <memory>
#include <optional>

namespace vq {

class LLWaterfallFlowView;
class LLWaterfallFlowViewCell;

// Where the waterfall grid's cells come from. The column count is optional (3 without it).
class LLWaterfallFlowViewDataSource {
public:
    virtual ~LLWaterfallFlowViewDataSource() = default;
    virtual unsigned numberOfCellsInWaterfallFlowView(LLWaterfallFlowView&) = 0;
    virtual std::shared_ptr<LLWaterfallFlowViewCell> cellAtIndex(LLWaterfallFlowView&, unsigned index) = 0;
    virtual std::optional<unsigned> numberOfColumnsInWaterfallFlowView(LLWaterfallFlowView&) { return std::nullopt; }
};

}
