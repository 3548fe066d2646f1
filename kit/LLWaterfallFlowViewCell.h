#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace vq {

// A cell of the waterfall grid; cells that scroll out wait for reuse under their identifier.
class LLWaterfallFlowViewCell : public platform::ui::View {
public:
    using View::View;
    static std::shared_ptr<LLWaterfallFlowViewCell> make(std::string indentifier = {});
    std::string className() const override { return "LLWaterfallFlowViewCell"; }

    const std::string& indentifier() const { return m_indentifier; }
    void setIndentifier(std::string indentifier) { m_indentifier = std::move(indentifier); }

private:
    std::string m_indentifier;
};

}
