/*
 * Builds a waterfall cell that already carries the identifier it is reused under.
 */
#include "kit/LLWaterfallFlowViewCell.h"

namespace vq {

std::shared_ptr<LLWaterfallFlowViewCell> LLWaterfallFlowViewCell::make(std::string indentifier)
{
    auto cell = std::make_shared<LLWaterfallFlowViewCell>();
    cell->setIndentifier(std::move(indentifier));
    return cell;
}

}
