#pragma once

#include "platform/ui/View.h"
#include "platform/ui/WebPageText.h"

#include <memory>
#include <vector>

namespace platform::ui {

// The page of a web view as a text browser paints it, as tall as its blocks take: the content
// of the web view's scroll view.
class WebPageView : public View {
public:
    explicit WebPageView(const Rect& frame = {}) : View(frame) {}
    static std::shared_ptr<WebPageView> make(const Rect& frame = {});
    std::string className() const override { return "WebPageView"; }

    const std::vector<WebPageBlock>& blocks() const { return m_blocks; }
    void setBlocks(std::vector<WebPageBlock>);
    // The height the page takes painted `width` wide.
    double heightForWidth(double width) const;
    void draw(GraphicsContext&, const Rect& rect) override;

private:
    std::vector<WebPageBlock> m_blocks;
};

}
