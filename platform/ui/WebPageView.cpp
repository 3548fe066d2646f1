/*
 * Keeps a page's blocks and leaves both measuring and painting to WebPagePainter. New blocks ask
 * for a redraw but do not resize the view; heightForWidth gives the height they need.
 */
#include "platform/ui/WebPageView.h"

#include "platform/ui/WebPagePainter.h"

namespace platform::ui {

std::shared_ptr<WebPageView> WebPageView::make(const Rect& frame)
{
    return std::make_shared<WebPageView>(frame);
}

void WebPageView::setBlocks(std::vector<WebPageBlock> blocks)
{
    m_blocks = std::move(blocks);
    setNeedsDisplay();
}

double WebPageView::heightForWidth(double width) const
{
    return WebPagePainter::height(m_blocks, width);
}

void WebPageView::draw(GraphicsContext& context, const Rect& rect)
{
    View::draw(context, rect);
    WebPagePainter::paint(context, m_blocks, bounds());
}

}
